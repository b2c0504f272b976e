#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The width buckets of the image CDN. Views ask for the smallest rendition that covers the
// painted size; neighbouring buckets meet at the geometric mean of their widths.
class CdnBucket
{
public:
    enum Value : quint8 { w160, w200, w320, w640, w1280 };

    constexpr CdnBucket(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    constexpr int width() const
    {
        constexpr int widths[] = {160, 200, 320, 640, 1280};
        return widths[m_value];
    }

    // px: the painted width in physical pixels (logical width times device pixel ratio, rounded).
    static CdnBucket forPixels(qint64 px);

    friend constexpr bool operator==(CdnBucket a, CdnBucket b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};

// A poster or backdrop reference sized for one bucket: the URL to fetch, the cache key (the
// image's path without resize options, derivative prefix and extension, its query and the width
// asked for) and the width at which the image is decoded into memory.
struct CdnRef {
    int decodeWidth = 1;
    std::optional<QString> key;
    QString url;

    friend bool operator==(const CdnRef &, const CdnRef &) = default;
};

CdnRef cdnRef(const QString &url, CdnBucket bucket, std::optional<double> paintedPixels = std::nullopt);
QString cdnImage(const QString &url, qint64 px);
int cdnDecodeWidth(CdnBucket bucket, std::optional<double> paintedPixels);

// The CDN's authority ("host" or "host:port"): the build's QUINTARO_CDN_HOST unless the
// environment variable of that name or setCdnHost says otherwise. Only URLs on it are rewritten.
QString cdnHost();
// Whether cdnRef would answer from its memo; the memo keeps the 512 newest lookups.
bool cdnRefIsMemoised(const QString &url, CdnBucket bucket, std::optional<double> paintedPixels = std::nullopt);

// For development and tests (the stand-in serves as the CDN on a loopback port); an empty text
// restores the build's host. Clears the memo.
void setCdnHost(const QString &authority);
