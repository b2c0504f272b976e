#pragma once

#include "core/api/api_client.h"
#include "features/me/data/settings_api.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The sessions card's rows. Tokens stay here: a row shows its texts and an opaque key, and
// revoking resolves the key to the token inside, so no token reaches QML or a log line.
class SessionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY stateChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, DeviceRole, AddressRole, ActiveRole, CurrentRole };

    explicit SessionsModel(QObject *parent = nullptr);
    void setClient(ApiClient *client) { m_client = client; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool hasCurrent() const;

    Q_INVOKABLE void reload();
    // Ends the session of the row with this key; finished(ok) follows.
    Q_INVOKABLE void revoke(int key);
    Q_INVOKABLE void revokeOthers();

signals:
    void stateChanged();
    void finished(bool ok);

private:
    QCoro::Task<void> reloadNow();
    QCoro::Task<void> revokeNow(QString token);
    QCoro::Task<void> revokeOthersNow();
    ApiClient &client() { return m_client ? *m_client : api(); }

    QPointer<ApiClient> m_client;
    QList<AuthSession> m_sessions;
    QList<int> m_keys;
    int m_nextKey = 1;
    int m_generation = 0;
    bool m_loading = false;
    bool m_failed = false;
};
