#include "features/circle/circle_unread.h"

#include "core/api/api_client.h"
#include "core/api/cookie_jar.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"

#include <QJSEngine>
#include <QPointer>

#include <algorithm>
#include <limits>

CircleUnread::CircleUnread(ApiClient &client, AuthService &auth, CookieJar &jar, CircleCache &cache, QObject *parent)
    : QObject(parent), m_client(client), m_auth(auth), m_jar(jar), m_cache(cache)
{
}

CircleUnread &CircleUnread::instance()
{
    static auto *unread = new CircleUnread(api(), AuthService::instance(), CookieJar::instance(), CircleCache::instance());
    return *unread;
}

CircleUnread *CircleUnread::create(QQmlEngine *, QJSEngine *)
{
    auto *unread = &instance();
    QJSEngine::setObjectOwnership(unread, QJSEngine::CppOwnership);
    return unread;
}

CircleUnread::Asker CircleUnread::askerNow() const
{
    const auto &user = m_auth.user();
    return {user ? std::optional<QString>(user->id) : std::nullopt, m_auth.session(), m_generation};
}

QCoro::Task<void> CircleUnread::refresh()
{
    if (!m_auth.isSignedIn()) {
        setCount(0);
        co_return;
    }
    const Asker asker = askerNow();
    // A refresh asked for by an earlier user or before a clear is not this one's answer.
    if (!m_inFlight.isValid() || m_inFlight.isFinished() || !(m_inFlightFor == asker)) {
        m_inFlightFor = asker;
        m_inFlight = SharedTask<void>(fetch(asker));
    }
    const SharedTask<void> running = m_inFlight;
    co_await running;
}

QCoro::Task<void> CircleUnread::fetch(Asker asker)
{
    QPointer<CircleUnread> self(this);
    try {
        auto request = CircleApi::unread(m_client);
        const qint64 total = co_await std::move(request);
        if (!self)
            co_return;
        if (!(askerNow() == asker)) {
            qCInfo(lcCircle) << "an unread count for an earlier sign-in is dropped";
            co_return;
        }
        setCount(total);
    } catch (const std::exception &e) {
        qCInfo(lcCircle) << "unread count not refreshed:" << e.what();
    }
}

void CircleUnread::clear()
{
    ++m_generation;
    setCount(0);
    if (!m_jar.hasSession())
        runInBackground(m_cache.clear(), lcCircle, "circle copy not cleared");
}

void CircleUnread::setCount(qint64 count)
{
    const int next = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    if (next == m_count)
        return;
    m_count = next;
    emit countChanged();
}

#include "moc_circle_unread.cpp"
