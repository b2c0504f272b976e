/*
 * Keeps the task list in memory and in the store, and carries out the commands that change it. The
 * commands await load() first; it reads the stored list and settles tasks whose transfer ended
 * with an earlier run of the program. A command then changes m_tasks, persists the whole list and,
 * where it reports anything, queues an event. New and reissued tasks are listed and stored before
 * start(), because the transfer looks its task up by id. m_transfers holds the transfers under way
 * by those same ids.
 */
#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/desktop_download_transfer.h"

#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "features/download/engine/download_files.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_paths.h"
#include "features/download/engine/download_store.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <stdexcept>

namespace {

// The extension keeps its dot, and a dot at the very start does not count: "a.tar.gz" splits into
// "a.tar" and ".gz", while ".profile" stays whole with no extension.
QString splitExtension(const QString &name, QString &extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        extension.clear();
        return name;
    }
    extension = name.mid(dot);
    return name.left(dot);
}

} // namespace

DesktopDownloadEngine::DesktopDownloadEngine(Config config, DownloadStore &store, Clock &clock, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_store(store), m_clock(clock)
{
    // A queued connection to events() needs the type known to the meta-object system.
    qRegisterMetaType<DesktopDownloadEvent>();
}

DesktopDownloadEngine::~DesktopDownloadEngine()
{
    // Taken out first: an abort resumes the transfer at once, and it lets go of its entry.
    const auto transfers = std::exchange(m_transfers, {});
    for (const TransferPtr &transfer : transfers) {
        // Set before the abort, because run() may resume inside it and must see a stop, not a
        // failure to report.
        transfer->stop = true;
        if (transfer->reply)
            transfer->reply->abort();
        transfer->file.close();
    }
}

DesktopDownloadEngine &DesktopDownloadEngine::instance()
{
    // Never deleted, so no destructor runs at exit: tasks still stored as running are settled by
    // readStored() at the next start.
    static auto *engine = new DesktopDownloadEngine(Config{}, DownloadStore::instance(), Clock::system());
    return *engine;
}

QCoro::Task<void> DesktopDownloadEngine::load()
{
    // Callers that arrive during or after the read await the same shared task, so the stored list
    // is not read a second time over a live m_tasks.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DesktopDownloadEngine::readStored()
{
    const QPointer<DesktopDownloadEngine> self(this);
    co_await m_store.open();
    // The engine may be destroyed while the store opens; no member is touched before this check.
    if (!self)
        co_return;
    const auto raw = m_store.read(QLatin1String(kStoreKey));
    QList<DesktopTask> tasks;
    bool damaged = false;
    // Missing or empty text is a list with no tasks, not damage.
    if (raw && !raw->isEmpty()) {
        Json doc;
        try {
            doc = parseJson(raw->toUtf8());
        } catch (const std::exception &) {
            damaged = true;
        }
        if (!damaged && !doc.is_array())
            damaged = true;
        if (!damaged) {
            for (const Json &element : doc) {
                if (!element.is_object())
                    continue;
                try {
                    tasks.append(DesktopTask::fromJson(element));
                } catch (const FormatError &e) {
                    // One bad element costs that element, not the whole list.
                    damaged = true;
                    qCWarning(lcDownload).noquote() << "dropped a stored task:" << QString::fromUtf8(e.what());
                }
            }
        }
    }
    if (damaged) {
        qCWarning(lcDownload) << "the stored download list was damaged; its text is kept aside";
        // The damage flag is raised only where raw holds text, so the dereference is valid here.
        // The copy is made before persist() below overwrites the key.
        m_store.keepBackup(QLatin1String(kStoreKey), *raw);
    }
    // Tasks added while the list was read stay behind the stored ones.
    const QList<DesktopTask> early = std::exchange(m_tasks, tasks);
    m_tasks.append(early);

    // Starts from the damage flag so that the surviving tasks replace the bad text even when no
    // status needs settling.
    bool changed = damaged;
    for (DesktopTask &task : m_tasks) {
        // A transfer of this run already owns the task's status.
        if (m_transfers.contains(task.id))
            continue;
        if (task.status != DownloadStatus::running && task.status != DownloadStatus::enqueued)
            continue;
        // The partial file is looked at first: while one is there the download counts as
        // unfinished, even if some file stands at the target. With neither file there is nothing
        // to continue.
        if (downloadfiles::isOwnPart(task.partPath()))
            task.status = DownloadStatus::paused;
        else if (QFileInfo(task.target()).isFile())
            task.status = DownloadStatus::complete; // renamed, then the program ended
        else
            task.status = DownloadStatus::failed;
        if (task.status == DownloadStatus::complete)
            task.progress = 100;
        changed = true;
    }
    if (changed)
        persist();
}

QCoro::Task<QList<DownloadTaskInfo>> DesktopDownloadEngine::loadTasks()
{
    co_await load();
    QList<DownloadTaskInfo> out;
    out.reserve(m_tasks.size());
    for (const DesktopTask &task : std::as_const(m_tasks))
        out.append(task.info());
    co_return out;
}

std::optional<DesktopTask> DesktopDownloadEngine::task(const QString &id) const
{
    for (const DesktopTask &task : m_tasks)
        if (task.id == id)
            return task;
    return std::nullopt;
}

// The pointer leads into m_tasks and dies with the next append, removal or replacement of the
// list. Look the task up again after a co_await.
DesktopTask *DesktopDownloadEngine::find(const QString &id)
{
    for (DesktopTask &task : m_tasks)
        if (task.id == id)
            return &task;
    return nullptr;
}

QString DesktopDownloadEngine::newId()
{
    // Microseconds from a millisecond clock: the count keeps ids of one millisecond apart, and a
    // step forward keeps them apart after removals.
    qint64 micros = m_clock.nowMs() * 1000;
    QString id;
    // At 1700 ms with three tasks listed the first try is dt_1700000_3; if a task has that id, the
    // next is dt_1700001_3.
    do {
        id = QStringLiteral("dt_%1_%2").arg(micros).arg(m_tasks.size());
        ++micros;
    } while (find(id));
    return id;
}

// Writes the whole list each time. When this throws, m_tasks already holds the change. The
// commands let the exception reach their caller, while the transfer code catches it.
void DesktopDownloadEngine::persist()
{
    Json list = Json::array();
    for (const DesktopTask &task : std::as_const(m_tasks))
        list.push_back(task.toJson());
    if (!m_store.writeNow(QLatin1String(kStoreKey), QString::fromUtf8(dumpJson(list))))
        throw std::runtime_error("the download list could not be stored");
}

void DesktopDownloadEngine::send(DesktopDownloadEvent event)
{
    // The event is copied, so later changes to the task do not alter it, and the call is dropped
    // if the engine is destroyed before it is delivered.
    QMetaObject::invokeMethod(
        this, [this, event] { emit events(event); }, Qt::QueuedConnection);
}

bool DesktopDownloadEngine::sharedWithOther(const DesktopTask &task, const QString &path) const
{
    for (const DesktopTask &other : m_tasks) {
        if (other.id == task.id)
            continue;
        // Both paths count: the partial file of "a.zip" is "a.zip.part", which another task could
        // have as its target.
        if (other.target() == path || other.partPath() == path)
            return true;
    }
    return false;
}

void DesktopDownloadEngine::deleteFile(const DesktopTask &task, const QString &path)
{
    // Only a file of this task's folder, and never one another task stands for.
    if (!downloadpaths::isInside(task.dir, task.name) || sharedWithOther(task, path))
        return;
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

// Tries "a.zip", "a (2).zip", "a (3).zip" and so on, and returns the first name that neither a
// file nor another request holds. Nothing is created or reserved, so the caller has to list the
// task before anyone else asks.
QString DesktopDownloadEngine::freeName(const QString &name, const QString &dir, const Request &request,
                                        bool &continuePart) const
{
    QString extension;
    const QString stem = splitExtension(name, extension);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        const QString target = downloadpaths::join(dir, candidate);
        const QString part = downloadpaths::partOf(target);
        bool taken = QFileInfo::exists(target); // a file this request did not make
        // The kept partial file carries the plain name, so the caller's claim does not reach the
        // numbered candidates.
        bool ownPart = n == 1 && request.keptPart;
        for (const DesktopTask &task : m_tasks) {
            if (task.target() != target)
                continue;
            // Without an owner two requests cannot be known to be the same, so a listed task with
            // this target then takes the name.
            const bool sameRequest = request.owner && task.owner == request.owner;
            // A complete task is not idle: its name stays taken even when its file has since been
            // deleted.
            const bool idle = task.status == DownloadStatus::paused || task.status == DownloadStatus::failed
                              || task.status == DownloadStatus::canceled;
            if (sameRequest && idle)
                ownPart = true;
            else
                taken = true;
        }
        // A partial file that this request does not own blocks the name too, or two downloads
        // would mix in one file.
        if (!taken && QFileInfo::exists(part) && !ownPart)
            taken = true;
        if (!taken) {
            // A claim alone is not enough: the file on disk must pass the check as well, otherwise
            // the transfer begins at zero.
            continuePart = ownPart && downloadfiles::isOwnPart(part);
            return candidate;
        }
    }
}

// The arguments are taken by value because the coroutine outlives the caller's temporaries once it
// waits.
QCoro::Task<QString> DesktopDownloadEngine::enqueue(QString name, QString dir, QString url, Request request)
{
    const QPointer<DesktopDownloadEngine> self(this);
    co_await load();
    if (!self)
        throw std::runtime_error("the download engine is gone");
    if (!downloadpaths::isInside(dir, name))
        throw std::runtime_error("download name or folder refused");
    if (request.bytes && (*request.bytes < 0 || *request.bytes > kMaxFileBytes))
        throw std::runtime_error("download size refused");
    bool continuePart = false;
    DesktopTask task;
    task.id = newId();
    task.t = m_clock.nowMs();
    task.url = url;
    task.dir = dir;
    // Chosen before the task is appended, or the task would find its own entry in the list and
    // count its name as taken.
    task.name = freeName(name, dir, request, continuePart);
    task.status = DownloadStatus::enqueued;
    task.owner = request.owner;
    task.bytes = request.bytes;
    if (continuePart) {
        // The validator of the request's earlier task goes on with its partial file.
        for (const DesktopTask &earlier : std::as_const(m_tasks))
            if (earlier.target() == task.target() && earlier.owner == task.owner && earlier.validator) {
                // When several earlier tasks fit, the last one in the list wins.
                task.validator = earlier.validator;
                task.total = earlier.total;
            }
    }
    m_tasks.append(task);
    // A throw here leaves the transfer unstarted, and a program that ends after it finds the task
    // in the stored list.
    persist();
    send({task.id, DownloadStatus::enqueued, 0, std::nullopt, std::nullopt});
    start(task.id, continuePart);
    co_return task.id;
}

QCoro::Task<void> DesktopDownloadEngine::pause(QString id)
{
    co_await load();
    DesktopTask *task = find(id);
    // An enqueued task has no accepted answer yet and is left alone; cancel() takes both states.
    if (!task || task->status != DownloadStatus::running)
        co_return;
    // A run() that resumes inside the abort sees the stop and leaves m_tasks as it is, so the task
    // pointer stays good.
    abort(id);
    task->status = DownloadStatus::paused;
    const int progress = task->progress;
    persist();
    send({id, DownloadStatus::paused, progress, std::nullopt, std::nullopt});
}

QCoro::Task<void> DesktopDownloadEngine::cancel(QString id)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task || (task->status != DownloadStatus::running && task->status != DownloadStatus::enqueued))
        co_return;
    abort(id);
    // A run() that resumes later reads this status and deletes the partial file itself; the
    // deletion below covers one that has already ended.
    task->status = DownloadStatus::canceled;
    deleteFile(*task, task->partPath());
    const int progress = task->progress;
    persist();
    send({id, DownloadStatus::canceled, progress, std::nullopt, std::nullopt});
}

QCoro::Task<void> DesktopDownloadEngine::remove(QString id, bool deleteTarget, bool keepPart)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task)
        co_return;
    abort(id);
    // Set after the abort: a run() that resumes inside it still sees the old status and so leaves
    // a partial file that keepPart wants.
    task->status = DownloadStatus::canceled;
    const DesktopTask gone = *task;
    if (!keepPart)
        deleteFile(gone, gone.partPath());
    if (deleteTarget)
        deleteFile(gone, gone.target());
    // Once the entry is gone, a run() that resumes late finds no task and deletes nothing. No
    // event is sent for a removal.
    m_tasks.removeIf([&](const DesktopTask &t) { return t.id == id; });
    persist();
}

QCoro::Task<void> DesktopDownloadEngine::updateSavedDir(QString id, QString dir)
{
    co_await load();
    DesktopTask *task = find(id);
    if (!task)
        co_return;
    // Only the record changes here; no file is moved.
    task->dir = dir;
    persist();
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::resume(QString id, std::optional<QString> url)
{
    return reissue(std::move(id), true, std::move(url));
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::retry(QString id, std::optional<QString> url)
{
    return reissue(std::move(id), false, std::move(url));
}

QCoro::Task<std::optional<QString>> DesktopDownloadEngine::reissue(QString id, bool resuming, std::optional<QString> url)
{
    co_await load();
    const DesktopTask *old = find(id);
    if (!old)
        co_return std::nullopt;
    // Resume takes a paused task, retry a failed or canceled one. For other states the answer is
    // empty and nothing changes.
    const bool accepted = resuming ? old->status == DownloadStatus::paused
                                   : old->status == DownloadStatus::failed || old->status == DownloadStatus::canceled;
    if (!accepted)
        co_return std::nullopt;
    // An intact partial file is continued by a retry too: the validator and the answer's range
    // confirm it, and an answer of the whole file starts it again from zero.
    const bool keep = downloadfiles::isOwnPart(old->partPath());
    // A copy, because the old pointer dangles after the removal below.
    DesktopTask next = *old;
    // Made while the old entry is still listed, so the new id cannot equal the old one.
    next.id = newId();
    next.url = url ? *url : old->url;
    next.status = DownloadStatus::enqueued;
    next.progress = keep ? old->progress : 0;
    next.t = m_clock.nowMs();
    next.refused.reset();
    if (!keep) {
        // Both describe the partial file, and there is none to continue.
        next.validator.reset();
        next.total.reset();
    }
    m_tasks.removeIf([&](const DesktopTask &t) { return t.id == id; });
    m_tasks.append(next);
    persist();
    send({next.id, DownloadStatus::enqueued, next.progress, std::nullopt, std::nullopt});
    start(next.id, keep);
    co_return next.id;
}

#include "moc_desktop_download_engine.cpp"
