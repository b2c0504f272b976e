/*
 * Lists the account's signed-in sessions and ends them singly, all but the current one, or by
 * signing this client out. Rows live in m_sessions with their keys at the same positions in
 * m_keys, so both lists must change together. Work that needs the service runs in coroutines,
 * which check after an await that the model still exists before they touch a member. Ending one
 * session takes two steps: askRevoke leads to a stored token and a question, and revoke uses that
 * token up. Row and flag changes end in stateChanged, because count and hasCurrent notify through
 * it too.
 */
#include "features/me/widgets/sessions_model.h"

#include "core/session/auth_service.h"
#include "core/utils/clock.h"

#include <algorithm>

namespace {

const QString kSessionSuccess = QStringLiteral("success");
const QString kSessionError = QStringLiteral("error");
const QString kSessionInfo = QStringLiteral("info");

} // namespace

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
    // The text depends on the moment of reading, so it is worked out from the clock on each call
    // and not stored.
    case ActiveRole: return s.lastActiveLabel(Clock::system().now().toLocalTime());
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

// Takes over the list and gives each row a fresh key. Keys count on across lists: if three rows
// had keys 1 to 3, a reload of the same three gives 4 to 6, so a key kept from the older list
// finds no row in askRevoke.
void SessionsModel::replace(QList<AuthSession> sessions)
{
    beginResetModel();
    m_sessions = std::move(sessions);
    m_keys.clear();
    for (qsizetype i = 0; i < m_sessions.size(); ++i)
        m_keys.append(m_nextKey++);
    endResetModel();
}

void SessionsModel::load()
{
    loadNow();
}

// Gives true when the list was read or a newer load has taken over, false when reading failed or
// the model is gone. Each call takes the next generation number: if load 2 starts while load 1
// waits, the answer to 1 finds 1 != 2 and changes nothing.
QCoro::Task<bool> SessionsModel::loadNow()
{
    const QPointer<SessionsModel> self(this);
    const int generation = ++m_generation;
    std::optional<QList<AuthSession>> sessions;
    try {
        auto fetched = fetchSessions(client());
        sessions = co_await std::move(fetched);
    } catch (...) {
    }
    if (!self)
        co_return false;
    // A newer load owns what the card shows; this answer is not a failure of the caller's.
    if (generation != m_generation)
        co_return true;
    if (sessions) {
        replace(std::move(*sessions));
        m_loaded = true;
        m_loadFailed = false;
        m_reloadFailed = false;
    } else {
        m_loadFailed = true; // the older list, if any, stays
    }
    emit stateChanged();
    co_return sessions.has_value();
}

void SessionsModel::retry()
{
    // The rows and flags are cleared before the load starts, so the card does not show the older
    // list while it waits.
    replace({});
    m_loaded = false;
    m_loadFailed = false;
    m_reloadFailed = false;
    emit stateChanged();
    loadNow();
}

void SessionsModel::askRevoke(int key)
{
    const qsizetype row = m_keys.indexOf(key);
    if (row < 0)
        return;
    const AuthSession &session = m_sessions.at(row);
    // A row marked as current means this device is known, so the question can go out without a
    // request.
    if (hasCurrent()) {
        // Stored before the signal, because a directly connected handler may call revoke(key) at
        // once.
        m_asked.insert(key, session.token);
        emit confirmRevoke(key, session.label() + QStringLiteral(" will be signed out immediately."));
        return;
    }
    // Without a current session in the list this device may be the row itself: ask first.
    askRevokeNow(key, session);
}

// Takes the session by value: the list may be replaced during the await, and a reference into it
// would then dangle.
QCoro::Task<void> SessionsModel::askRevokeNow(int key, AuthSession session)
{
    const QPointer<SessionsModel> self(this);
    auto asked = fetchCurrentSessionToken(client());
    const std::optional<QString> current = co_await std::move(asked);
    if (!self)
        co_return;
    const QString label = session.label();
    if (current && *current == session.token) {
        emit message(kSessionInfo, QStringLiteral("That's the device you're on"),
                     QStringLiteral("Use Log out below to end this session."));
        co_return;
    }
    QString text = label + QStringLiteral(" will be signed out immediately.");
    if (!current)
        text += QStringLiteral(" This device could not be identified, so if you're reading this on ") + label
                + QStringLiteral(", it will be signed out too.");
    m_asked.insert(key, session.token);
    emit confirmRevoke(key, text);
}

void SessionsModel::revoke(int key)
{
    // Taking the token out makes a second revoke(key) find nothing and send nothing. The rows are
    // not consulted, so a reload between question and answer does not change which session ends.
    const QString token = m_asked.take(key);
    if (token.isEmpty())
        return;
    revokeNow(token);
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
    if (!ok) {
        emit message(kSessionError, QStringLiteral("Failed to revoke session"), QString());
        co_return;
    }
    // Every row of that token goes, without a new request; the rest keep their order.
    for (qsizetype row = m_sessions.size() - 1; row >= 0; --row) {
        // The loop runs backwards because a removal shifts the rows after it. With tokens A, B, A
        // and A revoked, row 2 goes, then row 0, and B keeps its key.
        if (m_sessions.at(row).token != token)
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_sessions.removeAt(row);
        m_keys.removeAt(row);
        endRemoveRows();
    }
    emit stateChanged();
    emit message(kSessionSuccess, QStringLiteral("Session revoked"), QString());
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
    if (!ok) {
        emit message(kSessionError, QStringLiteral("Failed to revoke sessions"), QString());
        co_return;
    }
    QList<AuthSession> current;
    if (m_loaded)
        for (const AuthSession &s : std::as_const(m_sessions))
            if (s.isCurrent)
                current.append(s);
    if (current.isEmpty()) {
        // This client's own session was not known: only the service can tell what is left.
        auto reloading = loadNow();
        const bool reloaded = co_await std::move(reloading);
        if (!self)
            co_return;
        if (!reloaded) {
            // The older rows may name sessions that have just ended, so they are dropped. loadNow
            // has already set m_loadFailed; clearing it leaves reloadFailed alone to describe this
            // case.
            replace({});
            m_loaded = false;
            m_loadFailed = false;
            m_reloadFailed = true;
            emit stateChanged();
        }
    } else {
        replace(std::move(current));
        emit stateChanged();
    }
    // The sessions were ended even if reading the list afterwards failed, so success is reported
    // on both paths.
    emit message(kSessionSuccess, QStringLiteral("All other sessions revoked"), QString());
}

void SessionsModel::signOut()
{
    if (m_signingOut)
        return;
    signOutNow();
}

QCoro::Task<void> SessionsModel::signOutNow()
{
    const QPointer<SessionsModel> self(this);
    // Set before the first await: the coroutine runs that far within signOut(), so a second call
    // already meets the flag.
    m_signingOut = true;
    emit stateChanged();
    auto signingOut = AuthService::instance().signOut();
    co_await std::move(signingOut);
    if (!self)
        co_return;
    m_signingOut = false;
    emit stateChanged();
}

#include "moc_sessions_model.cpp"
