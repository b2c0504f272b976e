/*
 * Derives an avatar's image type from its file name alone; the bytes are not looked at.
 */
#include "features/me/profile_edit/avatar_file.h"


namespace AvatarFile {

std::optional<QString> contentType(const QString &fileName)
{
    // split yields at least one piece, even for an empty name; a dotless "png" counts as PNG.
    const QString last = fileName.toLower().split(u'.').constLast();
    if (last == QLatin1String("jpg") || last == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (last == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (last == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (last == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    return std::nullopt;
}

} // namespace AvatarFile
