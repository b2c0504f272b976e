/*
 * Makes paths owner-only: makeOwnerOnlyPath climbs from the target to the nearest existing
 * ancestor, then creates the missing folders from the top down.
 */
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

bool makeOwnerOnlyPath(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    QStringList missing;
    QString at = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    while (!QFileInfo(at).exists()) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        // The root is its own parent, so without this the climb might never end.
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &folder : missing) {
        // Another process may have made it meanwhile; that is not a failure.
        if (!QDir().mkdir(folder, kOwnerOnlyFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(dir).isDir();
}

void restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    // Changing permissions follows a link, so links are skipped to leave their targets' modes
    // alone.
    if (!info.exists() || info.isSymLink())
        return;
    QFile::setPermissions(path, info.isDir() ? kOwnerOnlyFolder : kOwnerOnlyFile);
}
