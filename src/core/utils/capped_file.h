#pragma once

#include <QByteArray>
#include <QString>

// A file the viewer picked, checked before it is read: only a regular file (no FIFO, device or
// folder, also not through a link) of at most the limit, and never more than limit + 1 bytes
// read, so a huge, endless or growing file costs no more memory than the limit.
namespace CappedFile {

enum class Outcome { ok, unreadable, tooLarge };

struct Read {
    Outcome outcome = Outcome::unreadable;
    QByteArray bytes;
};

// Blocking: run it off the interface thread. limit: the most bytes this file may hold.
Read read(const QString &path, qint64 limit);

// Lets go of a read's bytes on a worker thread: where they were the last copy, handing back a
// buffer of hundreds of megabytes can take tens of milliseconds (more where the system granted
// no huge pages), which the interface thread must not spend. Small ones go at once.
void release(QByteArray bytes);

} // namespace CappedFile
