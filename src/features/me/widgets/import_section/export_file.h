#pragma once

#include "core/utils/capped_file.h"

// An export file the viewer attached, read through the capped reader.
namespace ExportFile {

// What the service takes in one upload.
inline constexpr qint64 kLimit = qint64(200) << 20;

using Outcome = CappedFile::Outcome;
using Read = CappedFile::Read;

// Blocking: run it off the interface thread. limit: the most bytes this file may hold.
inline Read read(const QString &path, qint64 limit = kLimit)
{
    return CappedFile::read(path, limit);
}

// Lets go of an export's bytes off the interface thread.
inline void release(QByteArray bytes)
{
    CappedFile::release(std::move(bytes));
}

} // namespace ExportFile
