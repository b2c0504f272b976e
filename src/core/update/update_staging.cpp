/*
 * Prepares the folder an installer is staged in and handles the file itself: owner check, digest,
 * sealing, removal. The functions share no state and take paths, so each looks at the file system
 * afresh. What blocks staging is thrown as std::runtime_error, while discard passes over its
 * failures.
 */
#include "core/update/update_staging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace updatestaging {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                       | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

std::optional<QString> privateFolder(const QString &path, bool create)
{
    QFileInfo info(path);
    // exists() follows links and reports a dangling one as missing; the second test sends it to
    // the refusal below instead of to mkdir.
    if (!info.exists() && !info.isSymLink()) {
        if (!create)
            return std::nullopt;
        if (!QDir().mkdir(path, kOwnerOnly))
            throw std::runtime_error("cannot create the staging folder");
        // QFileInfo caches what it read, so without this the checks below would still see no
        // folder.
        info.refresh();
    }
    // isDir() also follows links, so a link to a folder has to be refused by its own test.
    if (info.isSymLink() || !info.isDir())
        throw std::runtime_error("the staging folder is not a plain folder");
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::geteuid())
        throw std::runtime_error("the staging folder belongs to another user");
#endif
    // A folder with mode 0750, for example, becomes 0700.
    if (info.permissions() & kOthers) {
        if (!QFile::setPermissions(path, kOwnerOnly))
            throw std::runtime_error("cannot make the staging folder private");
    }
    return path;
}

bool isOwnFile(const QString &path)
{
#ifdef Q_OS_UNIX
    return QFileInfo(path).ownerId() == ::geteuid();
#else
    Q_UNUSED(path);
    return true; // the temporary folder is the user's own there
#endif
}

QString sha256Of(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the installer");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        throw std::runtime_error("cannot read the installer");
    return QString::fromLatin1(hash.result().toHex());
}

void sealInstaller(const QString &file)
{
    if (!QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner))
        throw std::runtime_error("cannot seal the installer");
}

void discard(const QString &file)
{
    // A dangling link does not "exist" but is still removed.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return;
    // Undoes the read-only mode of sealInstaller first, since Windows refuses to delete a
    // read-only file.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(file);
}

} // namespace updatestaging
