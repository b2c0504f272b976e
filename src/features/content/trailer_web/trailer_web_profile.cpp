// The trailer's web profile, built as a library of its own that the program loads only when a
// title page first shows a trailer: linking the web engine into the program would load it (a
// third of a second) in every run and every test, trailer or not.

#include "features/content/trailer_page.h"

#include <QtWebEngineCore/QWebEngineUrlRequestInfo>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

// Refuses every request outside the wrapper, the embed origin and the player's media hosts.
class TrailerRequestGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    TrailerRequestGuard(TrailerRequestPolicy policy, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent), m_policy(std::move(policy))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!trailerRequestAllowed(m_policy, info.requestUrl()))
            info.block(true);
    }

private:
    const TrailerRequestPolicy m_policy;
};

} // namespace

// An off-the-record profile (nothing kept on disk, no cookies across runs) whose every request
// passes the guard. Owned by parent.
extern "C" Q_DECL_EXPORT QObject *quintaroTrailerProfile(QObject *parent, const QString &wrapperAddress,
                                                         const QString &embedOrigin, const QStringList &mediaHosts)
{
    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setOffTheRecord(true);
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setUrlRequestInterceptor(
        new TrailerRequestGuard(TrailerRequestPolicy{wrapperAddress, embedOrigin, mediaHosts}, profile));
    return profile;
}
