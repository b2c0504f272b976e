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

QString serviceOrigin()
{
    static const QString origin = [] {
        const QString compiled = acceptedOrigin(QStringLiteral(QUINTARO_SERVICE_ORIGIN));
        const QString fromEnv = qEnvironmentVariable("QUINTARO_SERVICE_ORIGIN");
        if (fromEnv.isEmpty())
            return compiled;
        const QString accepted = acceptedOrigin(fromEnv);
        if (accepted.isEmpty()) {
            qCWarning(lcApi) << "ignored QUINTARO_SERVICE_ORIGIN: it must be an https origin, or "
                                "http on a loopback address";
            return compiled;
        }
        return accepted;
    }();
    return origin;
}

QStringList siteDomains()
{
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
