/*
 * Turns compiled-in addresses, with optional environment overrides, into checked origins, a join
 * page and host tests. Origins pass through overriddenOrigin() and acceptedOrigin(), the join page
 * through acceptedJoinUrl(). Their getters keep the result in a function-local static, so a
 * variable must be set before the first call; later changes have no effect.
 */
#include "core/site/site.h"

#include "core/utils/log.h"

#include <QHostAddress>
#include <QUrl>

QString acceptedOrigin(const QString &candidate)
{
    const QUrl url(candidate.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    const QString path = url.path();
    // A lone "/" is tolerated and removed on return, while a path such as "/api" rejects the
    // candidate.
    if (!path.isEmpty() && path != QLatin1String("/"))
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        // Plain HTTP only where nothing leaves the machine.
        const QHostAddress address(url.host());
        if (address.isNull() || !address.isLoopback())
            return {};
    } else if (scheme != QLatin1String("https")) {
        return {};
    }
    return url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded);
}

namespace {

// The compiled-in origin unless the environment variable names an acceptable one.
QString overriddenOrigin(const char *compiled, const char *variable)
{
    // The compiled value must pass the same test, so the result is empty when neither source is
    // acceptable.
    const QString fallback = acceptedOrigin(QString::fromLatin1(compiled));
    const QString fromEnv = qEnvironmentVariable(variable);
    if (fromEnv.isEmpty())
        return fallback;
    const QString accepted = acceptedOrigin(fromEnv);
    if (accepted.isEmpty()) {
        qCWarning(lcApi).nospace() << "ignored " << variable
                                   << ": it must be an https origin, or http on a loopback address";
        return fallback;
    }
    return accepted;
}

} // namespace

QString serviceOrigin()
{
    static const QString origin = overriddenOrigin(QUINTARO_SERVICE_ORIGIN, "QUINTARO_SERVICE_ORIGIN");
    return origin;
}

QString episodeGuideOrigin()
{
    static const QString origin = overriddenOrigin(QUINTARO_EPISODE_GUIDE_ORIGIN, "QUINTARO_EPISODE_GUIDE_ORIGIN");
    return origin;
}

QString tvMazeOrigin()
{
    static const QString origin = overriddenOrigin(QUINTARO_TVMAZE_ORIGIN, "QUINTARO_TVMAZE_ORIGIN");
    return origin;
}

QString youTubeOrigin()
{
    static const QString origin = overriddenOrigin(QUINTARO_YOUTUBE_ORIGIN, "QUINTARO_YOUTUBE_ORIGIN");
    return origin;
}

QStringList youTubeMediaHosts()
{
    // Empty pieces vanish but spaces are kept: "a,,b" gives two hosts, "a, b" gives " b" as the
    // second.
    return QString::fromLatin1(QUINTARO_YOUTUBE_MEDIA_HOSTS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString tvMazeImageOrigin()
{
    static const QString origin = overriddenOrigin(QUINTARO_TVMAZE_IMAGE_ORIGIN, "QUINTARO_TVMAZE_IMAGE_ORIGIN");
    return origin;
}

QStringList siteDomains()
{
    // Lower-cased because isSiteHost() compares lower-cased text exactly.
    return QStringLiteral(QUINTARO_SITE_HOSTS).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool isSiteHost(const QString &host)
{
    QString h = host.toLower();
    if (h.endsWith(QLatin1Char('.')))
        h.chop(1);
    if (h.startsWith(QLatin1String("www.")))
        h.remove(0, 4);
    return siteDomains().contains(h);
}

QString acceptedJoinUrl(const QString &candidate)
{
    // Unlike acceptedOrigin(), this keeps path, query and fragment, and has no loopback exception
    // for http.
    const QUrl url(candidate.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString patreonJoinUrl()
{
    // The lambda runs once, so a refused override is logged a single time.
    static const QString address = [] {
        const QString compiled = acceptedJoinUrl(QString::fromLatin1(QUINTARO_PATREON_JOIN_URL));
        const QString fromEnv = qEnvironmentVariable("QUINTARO_PATREON_JOIN_URL");
        if (fromEnv.isEmpty())
            return compiled;
        const QString accepted = acceptedJoinUrl(fromEnv);
        if (accepted.isEmpty()) {
            qCWarning(lcApi) << "ignored QUINTARO_PATREON_JOIN_URL: it must be an https address";
            return compiled;
        }
        return accepted;
    }();
    return address;
}
