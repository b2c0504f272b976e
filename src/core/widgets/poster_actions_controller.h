#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class AuthService;
class InteractionsStore;
enum class Interaction;

// The state and actions of a poster's buttons: the viewer's marks come from the interactions
// store on every read (so all cards of a title agree), `busy` covers a playback start.
class PosterActionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY contentChanged)
    Q_PROPERTY(QString contentType MEMBER m_contentType NOTIFY contentChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY contentChanged)
    Q_PROPERTY(QString posterUrl MEMBER m_posterUrl NOTIFY contentChanged)
    Q_PROPERTY(int runtime MEMBER m_runtime NOTIFY contentChanged)
    // The view that messages and sheets belong to.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool inList READ inList NOTIFY marksChanged)
    Q_PROPERTY(bool watched READ watched NOTIFY marksChanged)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY contentChanged)

public:
    explicit PosterActionsController(QObject *parent = nullptr);
    // Tests build their own store and sign-in.
    PosterActionsController(InteractionsStore &store, AuthService &auth, QObject *parent = nullptr);
    // The store and sign-in that controllers made from QML use (the process-wide ones unless set;
    // tests set their own; null restores).
    static void setDefaultServices(InteractionsStore *store, AuthService *auth);

    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool busy() const { return m_busy; }
    bool inList() const;
    bool watched() const;
    // A missing type counts as a film.
    bool isSeries() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void toggleWatchlist();
    Q_INVOKABLE void toggleWatched();
    Q_INVOKABLE void openDownloadSheet();

signals:
    void contentChanged();
    void viewChanged();
    void busyChanged();
    void marksChanged();

private:
    QCoro::Task<void> runPlay();
    QCoro::Task<void> runToggle(Interaction kind);
    void setBusy(bool busy);

    InteractionsStore &m_store;
    AuthService &m_auth;
    qint64 m_contentId = 0;
    QString m_contentType;
    QString m_title;
    QString m_posterUrl;
    int m_runtime = 0;
    QPointer<QQuickItem> m_view;
    bool m_busy = false;
};
