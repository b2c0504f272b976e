/*
 * Deletes a directory tree through open directory handles, so that a step acts on the folder that
 * was opened, whatever its path names by then. removeOwnFolder notes the target's device and
 * inode, opens it through the parent's handle and has ownFolder compare the two before empty
 * clears it. Sub-folders get the same look, open and compare inside empty, which recurses and then
 * unlinks them by name. A failure does not stop the sweep of the siblings; it travels up as false.
 */
#include "core/images/folder_sweep.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace foldersweep {

namespace {

// The target is depth 0, so folders down to 32 levels below it are emptied and one at level 33
// makes the sweep answer false. Each level keeps its handle open while its children are handled,
// so this bounds the open descriptors too.
constexpr int kMaxDepth = 32;

int openFolderAt(int parent, const char *name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool ownFolder(int fd, const struct stat *expected)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // The folder opened is the one that was looked at, not one put in its place since.
    return !expected || (st.st_dev == expected->st_dev && st.st_ino == expected->st_ino);
}

// Empties the open folder fd; false when anything stayed.
bool empty(int fd, const QString &path, const BeforeEnter &beforeEnter, int depth)
{
    if (depth > kMaxDepth)
        return false;
    // closedir also closes the descriptor it was given, so the listing gets a duplicate and fd
    // stays usable for the calls below.
    const int listing = ::dup(fd);
    if (listing < 0)
        return false;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    // Names are collected before anything is unlinked, since readdir promises little about a
    // directory that changes while it is listed.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);

    bool all = true;
    for (const std::string &name : names) {
        struct stat st{};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished since the listing counts as removed.
            all = all && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            // A file, or a link itself (never what it points to).
            if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
                all = false;
            continue;
        }
        const QString childPath = path + QLatin1Char('/') + QString::fromLocal8Bit(name.c_str());
        if (beforeEnter)
            beforeEnter(childPath);
        const int child = openFolderAt(fd, name.c_str());
        if (child < 0) {
            all = false; // swapped for a link, or gone: not ours to follow
            continue;
        }
        const bool mine = ownFolder(child, &st);
        const bool emptied = mine && empty(child, childPath, beforeEnter, depth + 1);
        ::close(child);
        if (!emptied || (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT))
            all = false;
    }
    return all;
}

} // namespace

bool removeOwnFolder(const QString &path, const BeforeEnter &beforeEnter)
{
    const QFileInfo info(path);
    // "/tmp/a/b" splits into "/tmp/a" and "b"; a trailing slash leaves the name empty, and nothing
    // is removed.
    const QByteArray parentPath = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.isEmpty())
        return false;
    const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    struct stat st{};
    if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Read before close, which may overwrite errno.
        const bool absent = errno == ENOENT;
        ::close(parent);
        return absent;
    }
    bool removed = false;
    if (S_ISDIR(st.st_mode)) {
        const int folder = openFolderAt(parent, name.constData());
        if (folder >= 0) {
            const bool emptied = ownFolder(folder, &st) && empty(folder, path, beforeEnter, 0);
            ::close(folder);
            removed = emptied && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
        }
    }
    // Anything else under that name (a link, another user's folder) is not ours to touch.
    ::close(parent);
    return removed;
}

} // namespace foldersweep
