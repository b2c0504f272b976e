#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// How a view names an image to the "net" provider:
// image://net/<URL, base64url>?key=<cache key, base64url>&w=<decode width>.
// base64url keeps the URL intact through the engine's URL handling, which would otherwise
// decode percent-escapes in it.
struct NetImageAddress {
    QString url;
    QString key; // empty: the URL is the key
    int decodeWidth = 0; // 0: as the image comes

    // What a NetImage asks for: the stored URL painted paintedWidth logical pixels wide at a
    // pixel ratio, in a fixed bucket (bucketWidth > 0) or the smallest that covers it, or as
    // given at exactWidth (> 0). Empty while there is no URL or nothing is painted. The view and
    // whatever fetches ahead of it name an image through this one function: the same address
    // is the same cache entry.
    static std::optional<NetImageAddress> forView(const QString &url, double paintedWidth, double pixelRatio,
                                                  int bucketWidth = 0, int exactWidth = 0);

    // The painted width in physical pixels, rounded as QML's Math.round rounds (half up).
    static double paintedPixels(double paintedWidth, double pixelRatio);

    QUrl toSource() const;
    // From the provider's id (the address after "image://net/").
    static std::optional<NetImageAddress> fromId(const QString &id);
};
