#pragma once

#include "core/session/auth_user.h"
#include "core/utils/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class AuthService;

// The trailer autoplay switch and the four privacy rows: each change shows at once on the
// signed-in user and goes to the service as one key. A refusal puts back that one field, and only
// while the account that made the change is still signed in and the field still shows the
// refused value: a later save of the same row, or another account, is left alone. A save that
// outlives its card still completes and still puts back; only the snack needs the card.
class AccountPrefsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool trailerBusy READ trailerBusy NOTIFY busyChanged)
    // The privacy key being saved, or empty.
    Q_PROPERTY(QString savingKey READ savingKey NOTIFY busyChanged)
    // Where the snacks show.
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    explicit AccountPrefsController(QObject *parent = nullptr);
    AccountPrefsController(ApiClient &client, AuthService &auth, QObject *parent = nullptr);

    bool trailerBusy() const { return m_trailerBusy; }
    QString savingKey() const { return m_savingKey; }

    Q_INVOKABLE void toggleTrailer(bool value);
    // Nothing when the choice is the value shown.
    Q_INVOKABLE void setPrivacy(const QString &key, const QString &value, const QString &current);
    QCoro::Task<void> saveTrailer(bool value);
    QCoro::Task<void> savePrivacy(QString key, QString value, QString current);

    // "privacyWatched", "privacyReviews", "privacyWatchlist"; any other key names privacyLikes.
    static QString privacyField(const AuthUser &user, const QString &key);
    static AuthUser withPrivacy(const AuthUser &user, const QString &key, const QString &value);
    // "Everyone", "Friends only", "Only me", else the code itself.
    Q_INVOKABLE static QString visibilityLabel(const QString &code);

signals:
    void busyChanged();
    void viewChanged();
    // A save was refused (the snack shows it too).
    void refusedSave(const QString &key);

private:
    // One key to the service; true when it took it.
    QCoro::Task<bool> send(Json changes);
    void refused(const QString &key);

    ApiClient &m_client;
    AuthService &m_auth;
    bool m_trailerBusy = false;
    QString m_savingKey;
    QPointer<QQuickItem> m_view;
};
