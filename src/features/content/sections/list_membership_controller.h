#pragma once

#include "features/content/sections/list_rows_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ApiClient;

// The state of the "Add to List" sheet: loads the viewer's lists (the first 100) and which of
// them hold the title, adds or removes the title per list (one request per list at a time), and
// creates a new list that holds the title. Membership and counts change only once the service
// has confirmed.
class ListMembershipController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 contentId READ contentId WRITE setContentId NOTIFY contentIdChanged)
    // Where failure messages are shown.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    // "loading", "failed", "empty" or "ready".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(bool anyMember READ anyMember NOTIFY membershipChanged)

public:
    static constexpr int kListLimit = 100;

    explicit ListMembershipController(QObject *parent = nullptr);

    // Tests point the controller at their own client; otherwise the process-wide one.
    void setClient(ApiClient *client) { m_client = client; }

    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    QString phase() const { return m_phase; }
    QAbstractItemModel *rows() { return &m_rows; }
    ListRowsModel &rowsModel() { return m_rows; }
    bool creating() const { return m_creating; }
    bool anyMember() const { return m_rows.anyMember(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(qint64 listId);
    // The Create button and Enter in the name field; nothing for a blank name or while creating.
    Q_INVOKABLE void create(const QString &name);
    Q_INVOKABLE bool canCreate(const QString &name) const { return !m_creating && !name.trimmed().isEmpty(); }

    QCoro::Task<void> loadNow();
    QCoro::Task<void> toggleNow(qint64 listId);
    QCoro::Task<void> createNow(QString name);

signals:
    void contentIdChanged();
    void viewChanged();
    void phaseChanged();
    void creatingChanged();
    void membershipChanged();
    // A new list was made and holds the title: the name field empties.
    void created();

private:
    ApiClient &client() const;
    void setPhase(const QString &phase);
    void failed(const QString &title, const QString &detail);

    ListRowsModel m_rows;
    ApiClient *m_client = nullptr;
    QPointer<QQuickItem> m_view;
    qint64 m_contentId = 0;
    QString m_phase = QStringLiteral("loading");
    bool m_creating = false;
    int m_loadGeneration = 0;
};
