/*
 * Percent-encodes values for URL paths and form queries and checks links before they are opened;
 * withQuery builds on formQuery, which runs each key and value through formEncode.
 */
#include "core/utils/url.h"

#include <QUrl>

std::optional<QString> pathSegment(const QString &value)
{
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString formEncode(const QString &value)
{
    // toPercentEncoding keeps only the unreserved set; a space becomes %20, then "+".
    QByteArray encoded = QUrl::toPercentEncoding(value);
    // A literal "%" is already "%25" here, so each "%20" stands for a real space: "a b+c" becomes
    // "a+b%2Bc".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

QString formQuery(const QueryItems &items)
{
    QString out;
    for (const auto &[key, value] : items) {
        // Even an empty pair appends "=", so out is empty only before the first item.
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += formEncode(key) + QLatin1Char('=') + formEncode(value);
    }
    return out;
}

QString withQuery(const QString &path, const QueryItems &items)
{
    if (items.isEmpty())
        return path;
    return path + QLatin1Char('?') + formQuery(items);
}

bool isLaunchableUrl(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return false;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("tg");
}
