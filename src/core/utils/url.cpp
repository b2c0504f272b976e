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
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

QString formQuery(const QueryItems &items)
{
    QString out;
    for (const auto &[key, value] : items) {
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
