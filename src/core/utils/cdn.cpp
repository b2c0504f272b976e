/*
 * Rewrites image URLs on the configured CDN to a width that suits the bucket, and derives a cache
 * key shared by differently written addresses of one picture. A lookup settles the decode width,
 * tries the memo under its mutex, and on a miss parses the host and builds the result. That is a
 * fixed width under /d/, an existing resize address with its width changed, or a new resize
 * address. URLs on other hosts come back unchanged and without a key.
 */
#include "core/utils/cdn.h"

#include <QHash>
#include <QMutex>
#include <QQueue>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <cmath>
#include <span>

#ifndef QUINTARO_CDN_HOST
#define QUINTARO_CDN_HOST "cdn.quintaro.app"
#endif

namespace {

constexpr int kMemoCapacity = 512;
constexpr char kResizeMarker[] = "/cdn-cgi/image/";

struct BakedFamily {
    const char *name;
    std::span<const int> widths; // increasing
};

constexpr std::array kPosterWidths{160, 320, 640};
constexpr std::array kBackdropWidths{640, 1280};
constexpr std::array kPersonWidths{200};
constexpr std::array kStillWidths{320};
constexpr std::array kStudioWidths{160};

const std::array<BakedFamily, 5> kBakedFamilies{{
    {"poster", kPosterWidths},
    {"backdrop", kBackdropWidths},
    {"person", kPersonWidths},
    {"still", kStillWidths},
    {"studio", kStudioWidths},
}};

// entries and order hold the same keys and change together under the mutex, which also guards the
// host override.
struct Memo {
    QMutex mutex;
    QHash<QString, CdnRef> entries;
    QQueue<QString> order; // insertion order; a hit does not refresh
    QString hostOverride;
    bool hostOverrideSet = false;
};

Memo &memo()
{
    static Memo m;
    return m;
}

QString configuredHost()
{
    // Read again on each call, so a change of the variable reaches new lookups but not memoised
    // ones. A blank value counts as unset.
    const QString env = qEnvironmentVariable("QUINTARO_CDN_HOST").trimmed();
    return env.isEmpty() ? QStringLiteral(QUINTARO_CDN_HOST) : env;
}

// The CDN's host and, when the setting names one, its port.
struct Authority {
    QString host;
    int port = -1;
};

Authority parseAuthority(const QString &authority)
{
    // The leading "//" makes QUrl read the text as an authority: "localhost:8080" gives host
    // "localhost" and port 8080, not a scheme "localhost". Without a port, port() is -1.
    const QUrl parsed(QStringLiteral("//") + authority);
    return {parsed.host().toLower(), parsed.port()};
}

bool onCdn(const QUrl &url, const Authority &cdn)
{
    // An empty CDN host must match nothing; otherwise URLs without a host would count as being on
    // it.
    if (cdn.host.isEmpty() || url.host().toLower() != cdn.host)
        return false;
    // Without a configured port any port matches. A configured one must be spelled out in the URL,
    // as port() does not fill in the scheme's default.
    return cdn.port == -1 || url.port() == cdn.port;
}

std::optional<int> bakedRung(const QString &family, int bucketWidth)
{
    for (const auto &f : kBakedFamilies) {
        if (family != QLatin1String(f.name))
            continue;
        // Relies on the increasing order: the first width that covers the bucket wins. A poster at
        // 200 gets 320; at 1280 none covers it, and the largest, 640, is used.
        for (int w : f.widths)
            if (w >= bucketWidth)
                return w;
        return f.widths.back();
    }
    return std::nullopt;
}

// The text from the last "." on, when that "." comes after the last "/".
QString withoutExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // In "v1.2/abc" the last dot belongs to a folder, so the path stays whole.
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return path;
    return path.left(dot);
}

QString encodedQuery(const QUrl &url)
{
    return url.hasQuery() ? QStringLiteral("?") + url.query(QUrl::FullyEncoded) : QString();
}

// Scheme, host and port of the URL: a rebuilt URL stays on the authority it came from.
QString origin(const QUrl &url)
{
    QUrl o;
    o.setScheme(url.scheme());
    o.setHost(url.host());
    o.setPort(url.port());
    return o.toString(QUrl::FullyEncoded);
}

// Paths are taken encoded: a decoded path would turn "%2F" or "%3F" into other paths or queries.
std::optional<QString> canonicalKey(const QUrl &url, int width)
{
    // Reduces the different address forms to the picture's own path:
    // "/cdn-cgi/image/width=640/poster/a.jpg" and "/d/320/poster/a.webp", both asked for with
    // width 320, give "poster/a@320".
    QString rest = url.path(QUrl::FullyEncoded);
    const qsizetype marker = rest.indexOf(QLatin1String(kResizeMarker));
    if (marker >= 0) {
        // sizeof counts the terminating zero, hence the 1 less; this is the first character of the
        // options.
        const qsizetype optionsEnd = marker + qsizetype(sizeof(kResizeMarker) - 1);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), optionsEnd);
        if (slash < 0)
            return std::nullopt;
        rest = rest.mid(slash);
    }
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    if (rest.startsWith(QLatin1String("d/"))) {
        // Searching from 2 skips the slash of "d/" and finds the one after the width.
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
        if (slash < 0)
            return std::nullopt;
        rest = rest.mid(slash + 1);
    }
    if (rest.isEmpty())
        return std::nullopt;
    return withoutExtension(rest) + encodedQuery(url) + QLatin1Char('@') + QString::number(width);
}

CdnRef build(const QString &text, CdnBucket bucket, int decodeWidth, const Authority &cdn)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !onCdn(url, cdn))
        return {decodeWidth, std::nullopt, text};

    const QString encodedPath = url.path(QUrl::FullyEncoded);
    // Already a derivative, so the address is fetched as it stands; only the key is worked out,
    // with the bucket's width rather than the one in the path.
    if (encodedPath.startsWith(QLatin1String("/d/")))
        return {decodeWidth, canonicalKey(url, bucket.width()), text};

    const QString path = encodedPath.startsWith(QLatin1Char('/')) ? encodedPath.mid(1) : encodedPath;
    const qsizetype firstSlash = path.indexOf(QLatin1Char('/'));
    const QString family = firstSlash > 0 ? path.left(firstSlash) : QString();
    const auto baked = family.isEmpty() ? std::nullopt : bakedRung(family, bucket.width());

    QString rewritten;
    int keyWidth = bucket.width();
    // "/poster/a.jpg" in w200 becomes "/d/320/poster/a.webp" with the key "poster/a@320". Keying
    // by the width served lets w200 and w320 share one cached image.
    if (baked) {
        rewritten = origin(url) + QStringLiteral("/d/") + QString::number(*baked) + QLatin1Char('/')
                    + withoutExtension(path) + QStringLiteral(".webp");
        keyWidth = *baked;
    } else if (text.contains(QLatin1String(kResizeMarker))) {
        static const QRegularExpression width(QStringLiteral("width=[0-9]+"));
        rewritten = text;
        // Only the first "width=" number is replaced and the other options stay; an address
        // without one is kept as it is.
        const auto match = width.match(rewritten);
        if (match.hasMatch())
            rewritten.replace(match.capturedStart(), match.capturedLength(),
                              QStringLiteral("width=") + QString::number(bucket.width()));
    } else {
        rewritten = origin(url) + QStringLiteral("/cdn-cgi/image/width=") + QString::number(bucket.width())
                    + QStringLiteral(",quality=78,format=auto/") + path + encodedQuery(url);
    }
    return {decodeWidth, canonicalKey(url, keyWidth), rewritten};
}

QString memoKeyOf(const QString &url, CdnBucket bucket, int decodeWidth)
{
    // The two numbers come first, so a "|" inside the URL cannot make two different lookups share
    // a key.
    return QString::number(bucket.width()) + QLatin1Char('|') + QString::number(decodeWidth) + QLatin1Char('|')
           + url;
}

} // namespace

CdnBucket CdnBucket::forPixels(qint64 px)
{
    constexpr std::array<CdnBucket::Value, 5> all{w160, w200, w320, w640, w1280};
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        // Comparing squares avoids a square root. Between w160 and w200 the product is 32000: 178
        // px (31684) still gets w160, 179 px (32041) moves on to w200.
        const qint64 mean2 = qint64(CdnBucket(all[i]).width()) * CdnBucket(all[i + 1]).width();
        // Past ~3e9 px the square would overflow; such widths are w1280 anyway.
        if (px < 3'000'000'000LL && px * px <= mean2)
            return all[i];
    }
    return w1280;
}

int cdnDecodeWidth(CdnBucket bucket, std::optional<double> paintedPixels)
{
    if (!paintedPixels || std::isnan(*paintedPixels))
        return bucket.width();
    const double rounded = std::round(*paintedPixels);
    if (rounded < 1)
        return 1;
    // Compared as doubles before the cast, because an infinite or huge value does not fit an int.
    if (rounded > bucket.width())
        return bucket.width();
    return int(rounded);
}

CdnRef cdnRef(const QString &url, CdnBucket bucket, std::optional<double> paintedPixels)
{
    const int decodeWidth = cdnDecodeWidth(bucket, paintedPixels);
    if (url.isEmpty())
        return {decodeWidth, std::nullopt, QString()};

    const QString memoKey = memoKeyOf(url, bucket, decodeWidth);
    Memo &m = memo();
    // Held through build, so the host cannot change between reading it and storing the result. The
    // mutex is not recursive: calling cdnHost() from here would deadlock.
    QMutexLocker lock(&m.mutex);
    if (const auto hit = m.entries.constFind(memoKey); hit != m.entries.constEnd())
        return *hit;

    const QString authority = m.hostOverrideSet ? m.hostOverride : configuredHost();
    CdnRef ref = build(url, bucket, decodeWidth, parseAuthority(authority));
    // Drops the entry inserted longest ago, even if it was hit a moment before.
    if (m.entries.size() >= kMemoCapacity)
        m.entries.remove(m.order.dequeue());
    m.entries.insert(memoKey, ref);
    m.order.enqueue(memoKey);
    return ref;
}

bool cdnRefIsMemoised(const QString &url, CdnBucket bucket, std::optional<double> paintedPixels)
{
    Memo &m = memo();
    QMutexLocker lock(&m.mutex);
    return m.entries.contains(memoKeyOf(url, bucket, cdnDecodeWidth(bucket, paintedPixels)));
}

QString cdnImage(const QString &url, qint64 px)
{
    return cdnRef(url, CdnBucket::forPixels(px)).url;
}

QString cdnHost()
{
    Memo &m = memo();
    QMutexLocker lock(&m.mutex);
    return m.hostOverrideSet ? m.hostOverride : configuredHost();
}

void setCdnHost(const QString &authority)
{
    Memo &m = memo();
    QMutexLocker lock(&m.mutex);
    m.hostOverride = authority.trimmed();
    m.hostOverrideSet = !m.hostOverride.isEmpty();
    // The stored results were built for the previous host. Both containers must be emptied, or
    // eviction would dequeue keys that are no longer stored.
    m.entries.clear();
    m.order.clear();
}
