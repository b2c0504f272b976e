/*
 * Decides which folder downloads go to, lets the viewer pick another, and moves finished downloads
 * after a change. The choice is read from the store once and kept in m_custom; when that is unset,
 * a default under the system's folders is used. Picking a folder runs choose, which stores it and
 * starts the move if the resolved root differs. Much of this runs in coroutines that can resume
 * after the object is gone, so they hold a QPointer to it and check that before touching members
 * again.
 */
#include "features/download/engine/download_location.h"

#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_files.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_store.h"

#include <algorithm>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A rename, which across devices becomes a copy and a delete; on a worker, as that copy may
// take minutes. Never replaces a file that is already at the target.
bool moveFile(QString source, QString target)
{
    // The arguments are copies because this runs on a worker thread. QFile::rename also refuses an
    // existing target, so a file that appears after this check is not overwritten.
    if (QFileInfo::exists(target))
        return false;
    return QFile::rename(source, target);
}

DownloadLocation *&installedLocation()
{
    static DownloadLocation *location = nullptr;
    return location;
}

} // namespace

DownloadLocation::DownloadLocation(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

DownloadLocation &DownloadLocation::instance()
{
    // An installed object wins on every call, even after the built-in one was made. setInstance
    // takes no ownership, so its caller must keep the object alive and pass null before destroying
    // it.
    if (DownloadLocation *installed = installedLocation())
        return *installed;
    static auto *location = new DownloadLocation(Deps{DownloadStore::instance(), AppStorage::instance(),
                                                      DesktopDownloadEngine::instance(), DownloadMetaStore::instance(),
                                                      Clock::system()});
    return *location;
}

void DownloadLocation::setInstance(DownloadLocation *location)
{
    installedLocation() = location;
}

QCoro::Task<void> DownloadLocation::load()
{
    // Callers that arrive while the read is under way wait for the same task, so the store is read
    // once per object.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DownloadLocation::readStored()
{
    const QPointer<DownloadLocation> self(this);
    co_await m_deps.store.open();
    if (!self)
        co_return;
    const auto stored = m_deps.store.read(QLatin1String(kRootKey));
    // A stored empty text counts as no choice, so code elsewhere can treat a set m_custom as a
    // real path.
    m_custom = stored && !stored->isEmpty() ? stored : std::nullopt;
    emit changed();
}

// Tries the downloads folder, then the documents folder, and last the bare folder name, which is a
// relative path.
QCoro::Task<QString> DownloadLocation::defaultRoot()
{
    const QString name = QLatin1String(kFolderName);
    const std::optional<QString> downloads = co_await m_deps.storage.downloads();
    if (downloads)
        co_return downloadpaths::join(*downloads, name);
    const std::optional<QString> documents = co_await m_deps.storage.documents();
    if (documents)
        co_return downloadpaths::join(*documents, name);
    co_return name;
}

// For callers that cannot wait, such as displayPath. It goes from the downloads folder straight to
// the bare name and does not try documents as defaultRoot does.
QString DownloadLocation::defaultRootSync() const
{
    const QString downloads = m_deps.displayDownloads.isEmpty()
                                  ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                  : m_deps.displayDownloads;
    if (downloads.isEmpty())
        return QLatin1String(kFolderName);
    return downloadpaths::join(QDir::toNativeSeparators(downloads), QLatin1String(kFolderName));
}

// Gives an empty text when the object was destroyed during the load, so callers must check for
// that before using the result as a folder.
QCoro::Task<QString> DownloadLocation::resolveRoot()
{
    const QPointer<DownloadLocation> self(this);
    co_await load();
    if (!self)
        co_return QString();
    // Not a conditional around the co_await: GCC 12 miscompiles that.
    QString root;
    if (m_custom && !m_custom->isEmpty())
        root = *m_custom;
    else
        root = co_await defaultRoot();
    m_deps.storage.ensureSync(root); // a folder that cannot be made is caught by folderReady
    co_return root;
}

QCoro::Task<QString> DownloadLocation::resolveFor(bool isSeries, std::optional<QString> title)
{
    const QString root = co_await resolveRoot();
    if (!isSeries)
        co_return root;
    // A title that yields no folder name sends the series into the root, as a missing one may.
    const auto name = sanitizeFolderName(title);
    if (!name)
        co_return root;
    const QString folder = downloadpaths::join(root, *name);
    // In a download folder others can write to, a link or a folder of another account at the
    // series' name would take the files elsewhere: the series then goes into the root itself.
    QString refusal;
    if (!downloadfiles::ensureOwnFolder(folder, refusal)) {
        qCWarning(lcDownload).noquote() << QStringLiteral("series folder refused: ") + refusal;
        co_return root;
    }
    co_return folder;
}

QString DownloadLocation::displayPath() const
{
    return m_custom ? *m_custom : defaultRootSync();
}

QString DownloadLocation::displayLabel() const
{
    return shortLabel(displayPath());
}

QString DownloadLocation::defaultLabel() const
{
    return shortLabel(defaultRootSync());
}

// Creates a real file, because permission bits alone do not show a read-only mount or a full disk.
// NewOnly makes the open fail on an existing name instead of emptying that file.
bool DownloadLocation::canCreateFilesIn(const QString &folder) const
{
    const QString probe = downloadpaths::join(
        folder, QLatin1String(kWriteTestPrefix) + QString::number(m_deps.clock.nowMs() * 1000));
    QFile file(probe);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.flush();
    file.close();
    if (QFileInfo::exists(probe))
        QFile::remove(probe);
    return written;
}

QCoro::Task<FolderPickOutcome> DownloadLocation::pickFolder()
{
    const QPointer<DownloadLocation> self(this);
    FilePick &pick = m_deps.pick ? *m_deps.pick : FilePick::instance();
    FilePicker &picker = m_deps.picker ? *m_deps.picker : static_cast<FilePicker &>(QuickFilePicker::instance());
    const QString start = displayPath();
    // Named, not a temporary of the co_await expression: GCC 12 destroys that twice.
    const auto open = [&picker, start]() {
        return picker.pickFolder(PickRequest{QStringLiteral("Download folder"), {}, start});
    };
    const std::optional<QString> chosen = co_await pick.once(open);
    // The dialog can stay open for long; if this object is gone by then, the answer counts as
    // cancelled and nothing is stored.
    if (!self)
        co_return FolderPickOutcome::cancelled;
    if (!chosen || chosen->isEmpty())
        co_return FolderPickOutcome::cancelled;
    const QString path = *chosen;
    if (path == QLatin1String("/") || path.startsWith(QLatin1String("content://")))
        co_return FolderPickOutcome::unusable;
    if (!downloadpaths::isAbsoluteFolder(path) || !canCreateFilesIn(path))
        co_return FolderPickOutcome::unusable;
    // The outcome is reported after the choice is stored and any move has ended, so a caller may
    // wait through large copies.
    co_await choose(path);
    co_return FolderPickOutcome::chosen;
}

QCoro::Task<void> DownloadLocation::choose(std::optional<QString> path)
{
    const QPointer<DownloadLocation> self(this);
    // The old root has to be resolved before m_custom changes; afterwards both calls would give
    // the new folder and nothing would be moved.
    const QString oldRoot = co_await resolveRoot();
    if (!self)
        co_return;
    // A missing or empty path goes back to the default folder.
    m_custom = path && !path->isEmpty() ? path : std::nullopt;
    emit changed();
    // A failed write is only logged: the new folder is already in use for this run.
    if (m_deps.store.available() && !m_deps.store.writeNow(QLatin1String(kRootKey), m_custom))
        qCWarning(lcDownload) << "the download folder could not be stored";
    const QString newRoot = co_await resolveRoot();
    if (!self)
        co_return;
    // Resolved paths are compared, not the settings, so explicitly choosing the folder that was
    // already the default moves nothing.
    if (newRoot != oldRoot)
        co_await migrateCompletedDownloads(oldRoot);
}

QCoro::Task<void> DownloadLocation::migrateIfNeeded()
{
    // The first call starts the move and later ones wait for that same run, so two of them never
    // handle the same files at once through here.
    if (!m_migration.isValid())
        m_migration = SharedTask<void>(runMigration());
    co_await m_migration;
}

QCoro::Task<void> DownloadLocation::runMigration()
{
    const QPointer<DownloadLocation> self(this);
    co_await load();
    if (!self)
        co_return;
    try {
        // The flag does not skip the pass, which runs whatever it says; it only decides whether
        // the flag still has to be written.
        const bool migrated = m_deps.store.readBool(QLatin1String(kMigratedKey)).value_or(false);
        co_await migrateCompletedDownloads();
        if (self && !migrated)
            m_deps.store.writeBoolNow(QLatin1String(kMigratedKey), true);
    } catch (const std::exception &e) {
        // An error ends the move but does not reach the caller through this handler, and the flag
        // stays unwritten.
        qCWarning(lcDownload).noquote() << "the move of finished downloads stopped:" << QString::fromUtf8(e.what());
    }
}

// Gives the number of files both moved and recorded in the engine. Problems with one file are
// logged or passed over and the loop goes on. The hint is the former root, used only for tidying
// up: the files are found through each task's own saved folder.
QCoro::Task<int> DownloadLocation::migrateCompletedDownloads(std::optional<QString> fromHint)
{
    const QPointer<DownloadLocation> self(this);
    const QList<DownloadTaskInfo> tasks = co_await m_deps.engine.loadTasks();
    // Nothing finished and no old root to tidy: the root folder is not made before the first
    // download needs it.
    const bool anyComplete = std::any_of(tasks.begin(), tasks.end(), [](const DownloadTaskInfo &task) {
        return task.status == DownloadStatus::complete;
    });
    if (!anyComplete && !fromHint)
        co_return 0;
    const QString root = co_await resolveRoot();
    if (!self)
        co_return 0;
    int moved = 0;
    if (!tasks.isEmpty()) {
        const auto meta = co_await m_deps.meta.all();
        for (const DownloadTaskInfo &task : tasks) {
            if (!self)
                co_return moved;
            if (task.status != DownloadStatus::complete || !task.filename || task.filename->isEmpty())
                continue;
            const auto record = meta.value(task.taskId);
            // Resolved per task, since a series has its own folder: with the new root /b, an
            // episode saved in /a/Show goes to /b/Show and a single film to /b. A task already in
            // its folder is skipped, so running this again moves nothing twice.
            const QString folder = co_await resolveFor(record.series, record.title);
            if (!self || task.savedDir == folder)
                continue;
            const QString source = downloadpaths::join(task.savedDir, *task.filename);
            // A finished task whose file has since been deleted is passed over without a warning.
            if (!downloadpaths::isInside(task.savedDir, *task.filename) || !QFileInfo(source).isFile())
                continue;
            const QString target = downloadpaths::join(folder, *task.filename);
            // Only into the current root; a file already there stays, and so does this one.
            if (!downloadpaths::liesUnder(target, root) || QFileInfo::exists(target)) {
                qCWarning(lcDownload).noquote() << "left a finished download where it was:" << *task.filename;
                continue;
            }
            // Files are moved one after another; waiting on the worker keeps the calling thread
            // free during a long copy.
            const bool ok = co_await QtConcurrent::run(moveFile, source, target);
            if (!self)
                co_return moved;
            if (!ok) {
                qCWarning(lcDownload).noquote() << "could not move a finished download:" << *task.filename;
                continue;
            }
            try {
                // The record changes only once the file is in place, so a failed move leaves the
                // task pointing at the old folder, where the file still is.
                co_await m_deps.engine.updateSavedDir(task.taskId, folder);
            } catch (const std::exception &) {
                qCWarning(lcDownload).noquote() << "could not record the new folder of" << *task.filename;
                continue;
            }
            ++moved;
        }
    }
    // Comes after the loop, since the old root can only be empty once its files have left.
    if (self)
        dropEmptyOldRoot(fromHint, root);
    co_return moved;
}

void DownloadLocation::dropEmptyOldRoot(const std::optional<QString> &old, const QString &current)
{
    if (!old || *old == current)
        return;
    QDir folder(*old);
    if (!folder.exists())
        return;
    // Hidden and system entries count as content, so a leftover dot file keeps the folder. rmdir
    // also refuses a folder that is not empty, which covers a file added after the listing.
    if (folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        QDir().rmdir(*old);
}

#include "moc_download_location.cpp"
