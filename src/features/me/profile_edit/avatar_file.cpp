#include "features/me/profile_edit/avatar_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace AvatarFile {

std::optional<QString> contentType(const QString &fileName)
{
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

#ifdef Q_OS_UNIX

// The checks run on the opened file, so a name swapped between check and read changes nothing;
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
Read read(const QString &path)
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
    if (info.st_size > kLimit)
        return {Outcome::tooLarge, {}};
    QByteArray bytes(kLimit + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0)
            return {};
        if (n == 0)
            break;
        total += n;
    }
    if (total > kLimit)
        return {Outcome::tooLarge, {}};
    bytes.truncate(total);
    return {Outcome::ok, std::move(bytes)};
}

#else

Read read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    if (info.size() > kLimit)
        return {Outcome::tooLarge, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(kLimit + 1);
    if (bytes.size() > kLimit)
        return {Outcome::tooLarge, {}};
    if (file.error() != QFileDevice::NoError)
        return {};
    return {Outcome::ok, std::move(bytes)};
}

#endif

} // namespace AvatarFile
