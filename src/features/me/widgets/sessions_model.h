#pragma once

#include "core/api/api_client.h"
#include "features/me/data/settings_api.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The sessions card's state and rows. Tokens stay here: a row shows its texts and an opaque key,
// and ending a session resolves the key to the token inside, so no token reaches QML, a message
// or a log line. The card asks (confirmRevoke), the viewer confirms, the card calls revoke().
class SessionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A list has answered (it may be empty); false before the first answer and after a retry.
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY stateChanged)
    // The other sessions were ended but the list that followed could not be read.
    Q_PROPERTY(bool reloadFailed READ reloadFailed NOTIFY stateChanged)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY stateChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DeviceRole, AddressRole, ActiveRole, CurrentRole };

    explicit SessionsModel(QObject *parent = nullptr);
    // Tests point the model at their own client; the program uses the process-wide one.
    void setClient(ApiClient *client) { m_client = client; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool reloadFailed() const { return m_reloadFailed; }
    bool signingOut() const { return m_signingOut; }
    int count() const { return int(m_sessions.size()); }
    bool hasCurrent() const;

    // Reads the list; the older one stays on a failure.
    Q_INVOKABLE void load();
    // From the loading row again.
    Q_INVOKABLE void retry();
    // Works out the question for ending the session of this row: confirmRevoke follows, or an
    // info message when the row turns out to be this device.
    Q_INVOKABLE void askRevoke(int key);
    // Ends the session asked about with askRevoke(key); a message follows.
    Q_INVOKABLE void revoke(int key);
    Q_INVOKABLE void revokeOthers();
    // Signs this client out; the Me screen follows the sign-in service to its signed-out page.
    Q_INVOKABLE void signOut();

signals:
    void stateChanged();
    void confirmRevoke(int key, const QString &message);
    // kind: "success", "error" or "info".
    void message(const QString &kind, const QString &title, const QString &detail);

private:
    QCoro::Task<bool> loadNow();
    QCoro::Task<void> askRevokeNow(int key, AuthSession session);
    QCoro::Task<void> revokeNow(QString token);
    QCoro::Task<void> revokeOthersNow();
    QCoro::Task<void> signOutNow();
    ApiClient &client() { return m_client ? *m_client : api(); }
    void replace(QList<AuthSession> sessions);

    QPointer<ApiClient> m_client;
    QList<AuthSession> m_sessions;
    QList<int> m_keys;
    QHash<int, QString> m_asked; // row key -> token, from askRevoke until revoke
    int m_nextKey = 1;
    int m_generation = 0;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_reloadFailed = false;
    bool m_signingOut = false;
};
