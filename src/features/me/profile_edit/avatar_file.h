#pragma once

#include "core/utils/capped_file.h"

#include <QString>

#include <optional>

// The avatar the viewer picked, checked before it is read: only a regular file (no FIFO, device
// or folder, also not through a link) of at most kLimit bytes, and never more than kLimit + 1
// bytes read, so a huge or endless pick costs no memory.
namespace AvatarFile {

inline constexpr qint64 kLimit = 5'242'880;

using Outcome = CappedFile::Outcome;
using Read = CappedFile::Read;

// "image/jpeg", "image/png", "image/webp" or "image/gif" by the last dot piece of the name, in any
// case; none for anything else.
std::optional<QString> contentType(const QString &fileName);
// Blocking: run it off the interface thread.
inline Read read(const QString &path)
{
    return CappedFile::read(path, kLimit);
}

} // namespace AvatarFile
