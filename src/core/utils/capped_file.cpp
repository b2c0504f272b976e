#include "core/utils/capped_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace CappedFile {

#ifdef Q_OS_UNIX

constexpr qint64 kStep = qint64(4) << 20;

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
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > limit)
                return {Outcome::tooLarge, {}};
            // Bigger than announced (a file still being written, or one that tells no size).
            bytes.resize(std::min<qint64>(std::max<qint64>(total * 2, 64 * 1024), limit + 1));
        }
        // In steps, so that the pages this read faults in are taken a few at a time.
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(std::min<qint64>(bytes.size() - total, kStep)));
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

} // namespace CappedFile
