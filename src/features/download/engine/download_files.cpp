/*
 * Opens, writes and creates things in a folder that other accounts may also write to. On Unix the
 * checks are made on an open descriptor where one is held, because the name could point elsewhere
 * between a check by path and the open. New files are created exclusively, and failures come back
 * as a false or -1 result with the reason in error.
 */
#include "features/download/engine/download_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace downloadfiles {

namespace {

#ifdef Q_OS_UNIX
// Reads errno, so call it right after the failing call, before a close or another call can
// overwrite it.
QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A link count above 1 means the same file also has another name, and writing here would change it
// there too.
bool isOwnRegular(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}
#endif

} // namespace

bool isOwnPart(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st{};
    // lstat looks at the link itself where stat would follow it, so a link to one of the user's
    // own files is still refused.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && isOwnRegular(st);
#else
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
#endif
}

int openPart(const QString &path, bool append, QString &error)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    if (append) {
        // There is no O_CREAT, so a missing partial file is an error here and not a fresh start.
        // O_APPEND puts each write at the end of the file, where a continued download has to go
        // on.
        const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error = systemError("cannot open the partial file");
            return -1;
        }
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !isOwnRegular(st)) {
            ::close(fd);
            error = QStringLiteral("the partial file is not the download's own");
            return -1;
        }
        return fd;
    }
    // unlink removes a link itself, not its target. A name that was already free (ENOENT) is as
    // good as one just freed.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        error = systemError("cannot replace the partial file");
        return -1;
    }
    // With O_EXCL the open fails if something took the name again since the unlink, so the
    // descriptor belongs to a file created by this call.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        error = systemError("cannot create the partial file");
    return fd;
#else
    Q_UNUSED(append);
    Q_UNUSED(path);
    error = QStringLiteral("not supported here");
    return -1;
#endif
}

bool writeWhole(const QString &folder, const QString &name, const QByteArray &bytes, QString &error)
{
    const QString target = QDir(folder).filePath(name);
#ifdef Q_OS_UNIX
    // Another random name is tried only when the name is taken; other errors end the attempt at
    // once, as a new name would not cure them.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Temporary names look like ".cover.jpg.1a2b3c.tmp". They lie in the target's own folder
        // because rename cannot cross file systems, and the name's part is cut to 64 characters to
        // keep the whole short.
        const QString temporary = QDir(folder).filePath(
            QLatin1Char('.') + name.left(64) + QLatin1Char('.')
            + QString::number(QRandomGenerator::system()->generate(), 16) + QStringLiteral(".tmp"));
        const QByteArray temporaryName = QFile::encodeName(temporary);
        const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = systemError("cannot create the file");
            return false;
        }
        QFile file;
        bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        // The flush brings out buffered write errors, such as a full disk, while the old file at
        // the target is still untouched.
        written = written && file.write(bytes) == bytes.size() && file.flush();
        if (!written)
            error = file.errorString();
        file.close();
        if (written && ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
            error = systemError("cannot rename the file");
            written = false;
        }
        // After a failed write or rename the temporary is removed, so failed attempts do not pile
        // up in the folder.
        if (!written)
            ::unlink(temporaryName.constData());
        return written;
    }
    error = QStringLiteral("no free temporary name");
    return false;
#else
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
#endif
}

bool ensureOwnFolder(const QString &path, QString &error)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // EEXIST is no failure yet: what already lies at the name is judged below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        error = systemError("cannot create the folder");
        return false;
    }
    // Opened without following a link at its name, then judged on what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("the folder is not a folder of its own");
        return false;
    }
    struct stat st{};
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    ::close(fd);
    if (!own)
        error = QStringLiteral("the folder belongs to another account");
    return own;
#else
    if (!QDir().mkpath(path)) {
        error = QStringLiteral("cannot create the folder");
        return false;
    }
    return true;
#endif
}

} // namespace downloadfiles
