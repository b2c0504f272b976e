#include "core/images/net_image_address.h"

#include "core/images/net_image_provider.h"
#include "core/utils/cdn.h"

#include <QUrlQuery>

#include <cmath>

namespace {
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString encode(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64(kBase64));
}

std::optional<QString> decode(const QString &text)
{
    // With the abort flag a stray character fails the decode; without it, it would be skipped and
    // yield a different text.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return QString::fromUtf8(*result);
}
} // namespace

std::optional<NetImageAddress> NetImageAddress::forView(const QString &url, double paintedWidth, double pixelRatio,
                                                        int bucketWidth, int exactWidth)
{
    if (url.isEmpty())
        return std::nullopt;
    // The painted width is not consulted here, so an exact address exists even before layout.
    if (exactWidth > 0)
        return NetImageAddress{url, QString(), exactWidth};
    const double pixels = paintedPixels(paintedWidth, pixelRatio);
    // Stops NaN and infinity before llround(), which has no defined result for them.
    if (!std::isfinite(pixels) || pixels <= 0)
        return std::nullopt;
    CdnBucket bucket = CdnBucket::forPixels(std::llround(pixels));
    // A bucketWidth that matches none of these, 0 included, keeps the bucket chosen from the
    // pixels.
    for (const CdnBucket fixed : {CdnBucket::w160, CdnBucket::w200, CdnBucket::w320, CdnBucket::w640, CdnBucket::w1280})
        if (fixed.width() == bucketWidth)
            bucket = fixed;
    const CdnRef ref = cdnRef(url, bucket, pixels);
    return NetImageAddress{ref.url, ref.key.value_or(QString()), ref.decodeWidth};
}

double NetImageAddress::paintedPixels(double paintedWidth, double pixelRatio)
{
    // For example, 33 logical pixels at ratio 1.5 are 49.5, which gives 50.
    return std::floor(paintedWidth * pixelRatio + 0.5);
}

QUrl NetImageAddress::toSource() const
{
    QString text = QStringLiteral("image://") + QLatin1String(NetImageProvider::kId) + QLatin1Char('/') + encode(url);
    QStringList query;
    // Parts left out here come back as the defaults fromId() starts from: an empty key and width
    // 0.
    if (!key.isEmpty())
        query += QStringLiteral("key=") + encode(key);
    if (decodeWidth > 0)
        query += QStringLiteral("w=") + QString::number(decodeWidth);
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return QUrl(text);
}

std::optional<NetImageAddress> NetImageAddress::fromId(const QString &id)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const auto url = decode(mark < 0 ? id : id.left(mark));
    if (!url || url->isEmpty())
        return std::nullopt;
    NetImageAddress address{*url, {}, 0};
    if (mark < 0)
        return address;
    // Splitting is safe because base64url text contains neither '&' nor '?'. Unknown items and bad
    // widths are ignored, but an undecodable key rejects the whole address.
    const QStringList items = id.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        if (item.startsWith(QLatin1String("key="))) {
            const auto key = decode(item.mid(4));
            if (!key)
                return std::nullopt;
            address.key = *key;
        } else if (item.startsWith(QLatin1String("w="))) {
            bool ok = false;
            const int w = item.mid(2).toInt(&ok);
            if (ok && w > 0)
                address.decodeWidth = w;
        }
    }
    return address;
}
