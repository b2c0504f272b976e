/*
 * Holds the last launchable support link it was given and opens that one, or the default, through
 * the injected URL opener. The link is checked both when it is stored and when it is opened, and
 * open() returns false if the check or the desktop refuses it.
 */
#include "core/platform/support_channel.h"

#include "core/platform/platform_log.h"
#include "core/platform/url_opener.h"
#include "core/utils/url.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUrl>

#ifndef QUINTARO_SUPPORT_URL
#define QUINTARO_SUPPORT_URL "https://t.me/quintaro_support"
#endif

namespace {
// This build's client surface (the "X-Quintaro-App" surface).
constexpr char kSurface[] = "windows";
} // namespace

SupportChannel::SupportChannel(UrlOpener &opener, QString surface, QString defaultLink, QObject *parent)
    : QObject(parent), m_opener(opener), m_surface(std::move(surface)), m_defaultLink(std::move(defaultLink))
{
}

SupportChannel &SupportChannel::instance()
{
    // The application object becomes the parent, so the first use belongs after its construction.
    static SupportChannel *channel = new SupportChannel(SystemUrlOpener::instance(), QString::fromLatin1(kSurface),
                                                        QStringLiteral(QUINTARO_SUPPORT_URL), qApp);
    return *channel;
}

SupportChannel *SupportChannel::create(QQmlEngine *, QJSEngine *)
{
    SupportChannel *channel = &instance();
    QQmlEngine::setObjectOwnership(channel, QQmlEngine::CppOwnership);
    return channel;
}

void SupportChannel::remember(const QString &url)
{
    // A rejected link leaves the one remembered earlier in place.
    if (isLaunchableUrl(url))
        m_remembered = url;
}

bool SupportChannel::open()
{
    const QString target = link();
    // The default link never passed through remember(), so it is checked here.
    if (!isLaunchableUrl(target))
        return false;
    if (m_opener.openExternal(QUrl(target, QUrl::StrictMode)))
        return true;
    qCWarning(lcPlatform, "the desktop did not open the support link");
    return false;
}

#include "moc_support_channel.cpp"
