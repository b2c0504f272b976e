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

// A trailer page's WebRTC sends no UDP around the proxy and names no local interface: without
// it a page could send UDP to any address it names. Set before the first profile starts the
// engine, after any flags the environment already gives (the engine takes the last).
void restrictWebRtc()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char *flag : {"--webrtc-ip-handling-policy=disable_non_proxied_udp",
                             "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"}) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace

// An off-the-record profile (nothing kept on disk, no cookies across runs) whose every request
// passes the guard. Owned by parent.
extern "C" Q_DECL_EXPORT QObject *quintaroTrailerProfile(QObject *parent, const QString &wrapperAddress,
                                                         const QString &embedOrigin, const QStringList &mediaHosts)
{
    restrictWebRtc();
    auto *profile = new QQuickWebEngineProfile(parent);
    profile->setOffTheRecord(true);
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile->setUrlRequestInterceptor(
        new TrailerRequestGuard(TrailerRequestPolicy{wrapperAddress, embedOrigin, mediaHosts}, profile));
    return profile;
}
