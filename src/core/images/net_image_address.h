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

    QUrl toSource() const;
    // From the provider's id (the address after "image://net/").
    static std::optional<NetImageAddress> fromId(const QString &id);
};
