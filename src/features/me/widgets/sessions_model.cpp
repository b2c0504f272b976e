#include "features/me/widgets/sessions_model.h"

#include <algorithm>

SessionsModel::SessionsModel(QObject *parent) : QAbstractListModel(parent) {}

int SessionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sessions.size());
}

QVariant SessionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sessions.size())
        return {};
    const AuthSession &s = m_sessions.at(index.row());
    switch (role) {
    case KeyRole: return m_keys.at(index.row());
    case LabelRole: return s.label();
    case DeviceRole: return s.device();
    case AddressRole: return s.ipAddress.value_or(QString());
    case ActiveRole: return s.lastActiveLabel();
    case CurrentRole: return s.isCurrent;
    }
    return {};
}

QHash<int, QByteArray> SessionsModel::roleNames() const
{
    return {{KeyRole, "key"},         {LabelRole, "label"},   {DeviceRole, "device"},
            {AddressRole, "address"}, {ActiveRole, "active"}, {CurrentRole, "current"}};
}

bool SessionsModel::hasCurrent() const
{
    return std::any_of(m_sessions.begin(), m_sessions.end(), [](const AuthSession &s) { return s.isCurrent; });
}

void SessionsModel::reload()
{
    reloadNow();
}

QCoro::Task<void> SessionsModel::reloadNow()
{
    const QPointer<SessionsModel> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    emit stateChanged();
    std::optional<QList<AuthSession>> sessions;
    try {
        auto fetched = fetchSessions(client());
        sessions = co_await std::move(fetched);
    } catch (...) {
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_failed = !sessions;
    if (sessions) {
        beginResetModel();
        m_sessions = std::move(*sessions);
        m_keys.clear();
        for (qsizetype i = 0; i < m_sessions.size(); ++i)
            m_keys.append(m_nextKey++);
        endResetModel();
    }
    emit stateChanged();
}

void SessionsModel::revoke(int key)
{
    const qsizetype row = m_keys.indexOf(key);
    if (row < 0) {
        emit finished(false);
        return;
    }
    revokeNow(m_sessions.at(row).token);
}

QCoro::Task<void> SessionsModel::revokeNow(QString token)
{
    const QPointer<SessionsModel> self(this);
    bool ok = true;
    try {
        auto sent = revokeSession(token, client());
        co_await std::move(sent);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        // The row goes at once; the token's row may have moved meanwhile.
        const auto at = std::find_if(m_sessions.begin(), m_sessions.end(),
                                     [&](const AuthSession &s) { return s.token == token; });
        if (at != m_sessions.end()) {
            const int row = int(at - m_sessions.begin());
            beginRemoveRows({}, row, row);
            m_sessions.removeAt(row);
            m_keys.removeAt(row);
            endRemoveRows();
            emit stateChanged();
        }
    }
    emit finished(ok);
}

void SessionsModel::revokeOthers()
{
    revokeOthersNow();
}

QCoro::Task<void> SessionsModel::revokeOthersNow()
{
    const QPointer<SessionsModel> self(this);
    bool ok = true;
    try {
        auto sent = revokeOtherSessions(client());
        co_await std::move(sent);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (ok)
        reload();
    emit finished(ok);
}
