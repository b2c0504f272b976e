#include "core/utils/capped_file.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace CappedFile {

#ifdef Q_OS_UNIX

constexpr qint64 kStep = qint64(4) << 20;
constexpr quintptr kPage = 4096;
constexpr quintptr kHugePage = quintptr(2) << 20;

// A buffer of many megabytes is asked for in huge pages where the system grants them: filled in
// a few hundred faults rather than tens of thousands, and given back (by whichever thread lets
// go of it last) in one short unmap. Only the whole huge pages inside the buffer are advised;
// without huge pages nothing changes.
void preferHugePages(char *data, qint64 size)
{
#ifdef MADV_HUGEPAGE
    if (size < qint64(4 * kHugePage))
        return;
    const quintptr first = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Faults the pages of the next step in from here rather than inside read(): a fault taken while
// the kernel copies into the buffer holds the whole process's memory map lock, and every other
// thread that maps or protects memory meanwhile (the scene graph's renderer, and the interface
// thread waiting on it) stands still until the page is in. Faults taken here lock only the
// buffer's own mapping.
void touchPages(char *data, qint64 size)
{
    volatile char *const bytes = data;
    const quintptr base = quintptr(data);
    for (quintptr at = (base + kPage - 1) & ~(kPage - 1); at < base + quintptr(size); at += kPage)
        bytes[at - base] = 0;
    if (size > 0)
        bytes[0] = 0;
}

// The checks run on the opened file, so a name swapped between check and read changes nothing;
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The buffer starts at the size
// the file announces and grows only while the file keeps giving bytes, up to limit + 1.
Read read(const QString &path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    if (info.st_size > limit)
        return {Outcome::tooLarge, {}};
    QByteArray bytes(std::min<qint64>(std::max<qint64>(info.st_size, 0), limit) + 1, Qt::Uninitialized);
    preferHugePages(bytes.data(), bytes.size());
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > limit)
                return {Outcome::tooLarge, {}};
            // Bigger than announced (a file still being written, or one that tells no size).
            bytes.resize(std::min<qint64>(std::max<qint64>(total * 2, 64 * 1024), limit + 1));
            preferHugePages(bytes.data() + total, bytes.size() - total);
        }
        const qint64 step = std::min<qint64>(bytes.size() - total, kStep);
        touchPages(bytes.data() + total, step);
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(step));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > limit)
        return {Outcome::tooLarge, {}};
    bytes.truncate(total);
    return {Outcome::ok, std::move(bytes)};
}

#else

Read read(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    if (info.size() > limit)
        return {Outcome::tooLarge, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {Outcome::tooLarge, {}};
    if (file.error() != QFileDevice::NoError)
        return {};
    return {Outcome::ok, std::move(bytes)};
}

#endif

void release(QByteArray bytes)
{
    if (bytes.size() < (qsizetype(8) << 20))
        return;
    QThreadPool::globalInstance()->start([held = std::move(bytes)]() mutable { held = QByteArray(); });
}

} // namespace CappedFile
