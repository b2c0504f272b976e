#include "core/stream/stream_address.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

namespace streamaddress {

bool isStreamAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > 8192)
        return false;
    // Characters a URL never holds as they are (spaces, controls, anything outside ASCII) are
    // refused rather than repaired.
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return false;
    const QString scheme = address.left(schemeEnd).toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    // The authority as written: a host (and port), never user info, not even an empty one.
    const QString rest = address.mid(schemeEnd + 3);
    qsizetype authorityEnd = rest.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#'), QLatin1Char('\\')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const QString authority = rest.left(authorityEnd);
    if (authority.isEmpty() || authority.contains(QLatin1Char('@')))
        return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool isLocalCopy(const QString &path, const QString &root)
{
    if (path.isEmpty() || root.isEmpty() || !QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(root))
        return false;
    if (path.contains(QChar(0)))
        return false;
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile())
        return false;
    // Compared once resolved, so neither a ".." nor a link in between leads out of the folder.
    const QString realFile = file.canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realFile.isEmpty() || realRoot.isEmpty())
        return false;
    const QString prefix = realRoot.endsWith(QLatin1Char('/')) ? realRoot : realRoot + QLatin1Char('/');
    return realFile.startsWith(prefix);
}

} // namespace streamaddress
