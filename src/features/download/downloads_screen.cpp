/*
 * Keeps the Downloads list in step with the download manager. refresh() runs readOnce(), which
 * reads tasks and records, groups them and patches or rebuilds the rows. Between reads, progress
 * events and file sizes measured on each poll go into m_live, m_onDisk and m_meter, and only the
 * rows of the groups concerned are made again. Row plans hold indexes into m_groups and match the
 * model's rows by position, so new groups or a changed fold have to be followed by rebuildRows().
 * start() sets the work going, and setActive() decides whether it polls.
 */
#include "features/download/downloads_screen.h"

#include "core/navigation/navigator.h"
#include "core/utils/clock.h"
#include "core/utils/format.h"
#include "core/widgets/app_snack_bar.h"
#include "features/download/downloads_screen_count.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_reveal.h"
#include "features/player/open_player.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Not owned. A controller made without its own dependencies copies what this points to, so the
// object has to live as long as it is set here; controllers that already exist keep their copy.
// Null selects the production set.
const DownloadsScreenController::Deps *g_defaultDeps = nullptr;

DownloadsScreenController::Deps productionDeps()
{
    return {DownloadManager::instance(), Clock::system(), Scheduler::system(),
            [](const QString &path) { revealDownload(path); }};
}

// The (id, status, progress) of each task in order: when it is unchanged, nothing visible moved.
bool sameSignature(const QList<DownloadTaskInfo> &a, const QList<DownloadTaskInfo> &b)
{
    // The loop indexes both lists by the same i, which needs equal sizes. The same tasks in
    // another order count as different.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].taskId != b[i].taskId || a[i].status != b[i].status || a[i].progress != b[i].progress)
            return false;
    return true;
}

// Same downloads in the same order; a changed state or percentage does not matter here.
bool sameIds(const QList<DownloadTaskInfo> &a, const QList<DownloadTaskInfo> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].taskId != b[i].taskId)
            return false;
    return true;
}

// Looks for the finished file, then for the same path with ".part" added. None means the task has
// no file name yet, 0 that neither file exists.
std::optional<qint64> fileSizeOf(const DownloadTaskInfo &task)
{
    const QString path = downloadFilePath(task);
    if (path.isEmpty())
        return std::nullopt;
    QFileInfo file(path);
    // Without caching, each question goes to the file system, so a growing file shows its present
    // size.
    file.setCaching(false);
    if (file.isFile())
        return file.size();
    QFileInfo part(path + QStringLiteral(".part"));
    part.setCaching(false);
    if (part.isFile())
        return part.size();
    return 0;
}

} // namespace

void DownloadsScreenController::setDefaultDeps(const Deps *deps)
{
    g_defaultDeps = deps;
}

DownloadsScreenController::DownloadsScreenController(QObject *parent)
    : DownloadsScreenController(g_defaultDeps ? *g_defaultDeps : productionDeps(), parent)
{
}

DownloadsScreenController::DownloadsScreenController(Deps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)), m_rows(this)
{
}

// The progress handler uses members that are already gone when QObject's own destructor would cut
// the connection, so it is cut here, after the pending poll is cancelled. Lowering the count does
// nothing if this controller never raised it.
DownloadsScreenController::~DownloadsScreenController()
{
    stopPolling();
    disconnect(m_progress);
    setCounted(false);
}

void DownloadsScreenController::setCounted(bool counted)
{
    // Only a screen on show keeps the toasts quiet: a kept tab or a covered page is not seen.
    if (m_counted == counted)
        return;
    // The flag makes each raise pair with exactly one lower, however often the screen changes
    // state.
    m_counted = counted;
    if (counted)
        DownloadsScreenCount::instance().raise();
    else
        DownloadsScreenCount::instance().lower();
}

QString DownloadsScreenController::heading() const
{
    if (m_selected.isEmpty())
        return QStringLiteral("Downloads");
    return QStringLiteral("%1 selected").arg(m_selected.size());
}

bool DownloadsScreenController::canGoBack() const
{
    Navigator *navigator = m_view ? Navigator::of(m_view) : nullptr;
    QQuickItem *stack = navigator ? navigator->stack() : nullptr;
    if (!stack)
        return false;
    // There is a way back when the page holding this view is not the bottom item of the stack.
    QObject *page = navigator->objectOf(navigator->routeIdHolding(m_view));
    QQuickItem *first = nullptr;
    // get() is called by name; if the call fails, first stays null and the answer is false.
    QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    return page && first && page != static_cast<QObject *>(first);
}

void DownloadsScreenController::goBack()
{
    if (Navigator *navigator = m_view ? Navigator::of(m_view) : nullptr)
        navigator->pop();
}

void DownloadsScreenController::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewItemChanged();
}

// Works once; later calls do nothing. A setActive() that came earlier has only stored its flag,
// which is applied here.
void DownloadsScreenController::start()
{
    if (m_started)
        return;
    m_started = true;
    setCounted(m_active);
    // Connected before the first read, so progress reported while that read is waiting is already
    // recorded.
    listen();
    detach(refresh(), "the download list");
    if (m_active)
        startPolling();
}

void DownloadsScreenController::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Both directions read the list once more. Going inactive stops the polling only: the progress
    // connection stays, so events still reach the rows.
    if (m_started) {
        setCounted(m_active);
        detach(refresh(), "the download list");
        if (m_active)
            startPolling();
        else
            stopPolling();
    }
    emit activeChanged();
}

std::optional<qint64> DownloadsScreenController::onDiskOf(const QString &taskId) const
{
    const auto found = m_onDisk.constFind(taskId);
    return found == m_onDisk.constEnd() ? std::nullopt : std::optional(*found);
}

// --- Reading ---------------------------------------------------------------------------------

void DownloadsScreenController::listen()
{
    m_progress = connect(&m_deps.manager, &DownloadManager::progress, this, [this](const DownloadProgress &event) {
        // Stored before the rows are made again, because statusOf() and progressOf() read it from
        // m_live.
        m_live.insert(event.taskId, event);
        refreshRowsOf({event.taskId});
        // These states lead to a new read of the whole list. Any other event touches only the rows
        // of its group, and none if the task is not in the list yet.
        if (event.status == DownloadStatus::complete || event.status == DownloadStatus::failed
            || event.status == DownloadStatus::enqueued)
            detach(refresh(), "the download list");
    });
}

QCoro::Task<void> DownloadsScreenController::refresh()
{
    // A refresh asked for while one runs is folded into one more pass.
    if (m_refreshing) {
        m_again = true;
        co_return;
    }
    // The controller can be destroyed while a read is suspended; self then turns null, and no
    // member may be touched after that.
    const QPointer<DownloadsScreenController> self(this);
    m_refreshing = true;
    do {
        // Cleared before the read, so a request arriving during it is kept. Three requests during
        // one pass still cost a single further pass.
        m_again = false;
        co_await readOnce();
        if (!self)
            co_return;
    } while (m_again);
    m_refreshing = false;
}

// Reads everything into locals and touches the members only after the last wait, so a read that
// fails halfway never mixes old and new data.
QCoro::Task<void> DownloadsScreenController::readOnce()
{
    const QPointer<DownloadsScreenController> self(this);
    // Bound before the first wait, so the later calls do not go through this object, which may be
    // gone by then.
    DownloadManager &manager = m_deps.manager;
    QList<DownloadTaskInfo> tasks;
    QMap<QString, DownloadMeta> records;
    QMap<QString, qint64> sizes;
    QMap<QString, QString> posters;
    bool read = true;
    try {
        co_await manager.ensureReady();
        tasks = co_await manager.tasks();
        records = co_await manager.metaStore().all();
        sizes = co_await manager.sizes();
        posters = co_await manager.posters();
    } catch (const std::exception &e) {
        read = false;
        if (self)
            qCWarning(lcDownload).noquote() << "the download list could not be read:" << QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!read) {
        // A list already shown stays; only a first load that fails shows the failure.
        if (m_loading || m_tasks.isEmpty()) {
            // Leaving the loading state and setting the failure together also makes the next good
            // read skip every shortcut below and build the list in full.
            m_loading = false;
            m_failed = true;
            emit viewChanged();
        }
        co_return;
    }
    // groupDownloads() expects the newest first. The stable sort leaves tasks of the same creation
    // time in the order they were read.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const DownloadTaskInfo &a, const DownloadTaskInfo &b) { return a.timeCreated > b.timeCreated; });
    // A poll mostly finds what it found last time: the records untouched and the same downloads,
    // at most a percentage or a state further. The merged records then stay as they are.
    const bool sameRecords = !m_loading && !m_failed && records.isSharedWith(m_readRecords)
                             && posters.isSharedWith(m_readPosters) && sizes.isSharedWith(m_readSizes);
    // These copies share their data with the maps just read. isSharedWith() in the next pass
    // compares that storage, not the contents, so it is cheap; a map that is equal but stored
    // apart only costs the merge and full comparison below.
    m_readRecords = records;
    m_readPosters = posters;
    m_readSizes = sizes;
    if (sameRecords && sameIds(tasks, m_tasks)) {
        // Nothing changed, or the new values fitted into the present rows. If neither holds, the
        // pass goes on to the merge.
        if (sameSignature(tasks, m_tasks) || updateValuesInPlace(tasks))
            co_return;
    }
    QMap<QString, DownloadMeta> meta = mergedDownloadMeta(tasks, records, posters, sizes);
    // The source maps may be new while the merged records come out equal; then there is nothing to
    // show.
    if (!m_loading && !m_failed && sameSignature(tasks, m_tasks) && meta == m_meta)
        co_return;
    if (!m_loading && !m_failed && updateInPlace(tasks, meta))
        co_return;
    // The order matters: groups come from tasks and records, folds from groups, and the rows from
    // all of them. seedFolds() has to run before rebuildRows(), which asks isExpanded() for each
    // group.
    m_tasks = std::move(tasks);
    m_meta = std::move(meta);
    m_groups = groupDownloads(m_tasks, m_meta);
    seedFolds();
    m_loading = false;
    m_failed = false;
    // Ids that left the list take their live values and selection with them.
    QSet<QString> ids;
    for (const DownloadTaskInfo &task : std::as_const(m_tasks))
        ids.insert(task.taskId);
    // intersect() can only remove ids, so comparing the sizes is enough to tell whether the
    // selection changed.
    const qsizetype selected = m_selected.size();
    m_selected.intersect(ids);
    // Comes after the selection was trimmed, as rows carry their selected state, and before the
    // signals, so listeners find the new rows.
    rebuildRows();
    emit viewChanged();
    if (selected != m_selected.size())
        emit selectionChanged();
}

// Each call schedules a single tick, and the tick schedules the next. Stopping first keeps at most
// one pending.
void DownloadsScreenController::startPolling()
{
    stopPolling();
    m_pollId = m_deps.scheduler.schedule(kPollMs, this, [this] {
        // This call has already fired, so its id is dropped before startPolling() could try to
        // cancel it.
        m_pollId = 0;
        tick();
        if (m_active && m_started)
            startPolling();
    });
}

void DownloadsScreenController::stopPolling()
{
    if (m_pollId == 0)
        return;
    m_deps.scheduler.cancel(m_pollId);
    m_pollId = 0;
}

void DownloadsScreenController::tick()
{
    if (!m_active)
        return;
    // A poll does not queue a further pass while a read is running, so slow reads do not pile up
    // behind each other.
    if (!m_refreshing)
        detach(refresh(), "the download list");
    const bool running = std::any_of(m_tasks.begin(), m_tasks.end(), [this](const DownloadTaskInfo &task) {
        return statusOf(task) == DownloadStatus::running;
    });
    // Files are looked at only while something is running; an idle list costs no file access.
    if (running)
        measure();
}

void DownloadsScreenController::measure()
{
    QSet<QString> changed;
    for (const DownloadTaskInfo &task : std::as_const(m_tasks)) {
        if (statusOf(task) != DownloadStatus::running || !task.filename)
            continue;
        const std::optional<qint64> size = fileSizeOf(task);
        // A size of 0 is not recorded. The bytes then count as unknown and the percentage comes
        // from the stored or reported value instead of showing 0.
        if (!size || *size < 1)
            continue;
        const auto known = m_onDisk.constFind(task.taskId);
        // An unchanged size is not sampled, so the next growth is spread over the whole pause:
        // 3,000,000 more bytes 3 s after the last sample make a rate of 1,000,000 per second.
        if (known != m_onDisk.constEnd() && *known == *size)
            continue;
        m_onDisk.insert(task.taskId, *size);
        m_meter.sample(task.taskId, *size, m_deps.clock.monotonicMs());
        changed.insert(task.taskId);
    }
    // Done once for the whole set, so a group with several moving downloads is remade a single
    // time.
    if (!changed.isEmpty())
        refreshRowsOf(changed);
}

// --- Live values -----------------------------------------------------------------------------

DownloadStatus DownloadsScreenController::statusOf(const DownloadTaskInfo &task) const
{
    // The last reported state wins over the stored one for as long as m_live has an entry.
    const auto live = m_live.constFind(task.taskId);
    return live == m_live.constEnd() ? task.status : live->status;
}

int DownloadsScreenController::progressOf(const DownloadTaskInfo &task) const
{
    const auto live = m_live.constFind(task.taskId);
    // Without a record the expected size is unknown, and downloadLiveProgress() falls back to the
    // larger of the two percentages.
    const DownloadMeta *meta = metaOf(task.taskId);
    return downloadLiveProgress(task.progress, live == m_live.constEnd() ? std::nullopt : std::optional(live->progress),
                                onDiskOf(task.taskId), meta ? meta->bytes : std::nullopt);
}

// Points into m_meta, so it holds only until that map changes; use it at once and do not keep it
// across a wait. Null when the task has no record.
const DownloadMeta *DownloadsScreenController::metaOf(const QString &taskId) const
{
    const auto found = m_meta.constFind(taskId);
    return found == m_meta.constEnd() ? nullptr : &*found;
}

bool DownloadsScreenController::isExpanded(const DownloadGroup &group) const
{
    // A recorded fold decides first. Without one, the group is open while it has unfinished
    // downloads.
    if (group.contentId) {
        const auto fold = m_folds.constFind(*group.contentId);
        if (fold != m_folds.constEnd())
            return *fold;
    }
    return group.unfinished > 0;
}

// Records the first state of each title with several downloads and never overwrites it. A title
// seeded open with one of three unfinished therefore stays open when the last one completes, and a
// fold set by toggleFold() survives every read.
void DownloadsScreenController::seedFolds()
{
    for (const DownloadGroup &group : std::as_const(m_groups))
        if (group.contentId && group.tasks.size() > 1 && !m_folds.contains(*group.contentId))
            m_folds.insert(*group.contentId, group.unfinished > 0);
}

// Points into m_tasks, so it is valid only until the list is replaced; null for an unknown id.
const DownloadTaskInfo *DownloadsScreenController::findTask(const QString &taskId) const
{
    for (const DownloadTaskInfo &task : m_tasks)
        if (task.taskId == taskId)
            return &task;
    return nullptr;
}

// Indexes shift whenever the groups are made again, so callers pass the key and get the present
// index, or -1.
int DownloadsScreenController::groupOf(const QString &groupKey) const
{
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].key() == groupKey)
            return g;
    return -1;
}

// --- Rows --------------------------------------------------------------------------------------

DownloadsRow DownloadsScreenController::headerRow(int g) const
{
    const DownloadGroup &group = m_groups[g];
    DownloadsRow row;
    row.kind = DownloadsRow::Kind::header;
    row.groupKey = group.key();
    // The prefix keeps a header's key apart from those of task rows, since a group without a
    // content id uses its task's id as key.
    row.key = QStringLiteral("h:") + row.groupKey;
    row.title = group.title;
    row.poster = group.poster.value_or(QString());
    row.countText = QString::number(group.tasks.size())
                    + (group.series ? QStringLiteral(" episodes") : QStringLiteral(" files"));
    if (group.totalBytes >= 1)
        row.countText += QStringLiteral(" \u00b7 ") + byteSizeLabel(group.totalBytes);
    QList<DownloadShare> shares;
    // Starting from true is right only because a group is never empty.
    bool allSelected = true;
    for (const DownloadTaskInfo &task : group.tasks) {
        const DownloadMeta *meta = metaOf(task.taskId);
        shares.append({statusOf(task), meta ? meta->bytes : std::nullopt, onDiskOf(task.taskId), progressOf(task)});
        allSelected = allSelected && m_selected.contains(task.taskId);
    }
    // None means every member is complete, and the header then shows no percentage.
    if (const auto progress = downloadGroupProgress(shares))
        row.percentText = QStringLiteral("%1%").arg(*progress);
    row.selected = allSelected;
    row.expanded = isExpanded(group);
    return row;
}

DownloadsRow DownloadsScreenController::taskRow(int g, int t, bool inGroup) const
{
    const DownloadGroup &group = m_groups[g];
    const DownloadTaskInfo &task = group.tasks[t];
    const DownloadMeta *meta = metaOf(task.taskId);
    const DownloadStatus status = statusOf(task);
    const int progress = progressOf(task);
    const bool done = status == DownloadStatus::complete;
    const std::optional<qint64> expected = meta ? meta->bytes : std::nullopt;
    const std::optional<qint64> onDisk = onDiskOf(task.taskId);
    const std::optional<double> speed = m_meter.speed(task.taskId);

    DownloadsRow row;
    row.kind = inGroup ? DownloadsRow::Kind::child : DownloadsRow::Kind::flat;
    row.taskId = task.taskId;
    row.groupKey = group.key();
    // A task that changes between standing alone and being in a group gets another key, so the
    // model removes one row and inserts the other instead of changing it in place.
    row.key = (inGroup ? QStringLiteral("c:") : QStringLiteral("f:")) + task.taskId;
    const bool named = task.filename && !task.filename->isEmpty();
    if (inGroup) {
        row.title = named ? *task.filename : QStringLiteral("Download");
        row.episodeMark = downloadtexts::episodeMark(meta ? meta->episodeLabel : std::nullopt).value_or(QString());
    } else {
        row.title = group.title;
        // The file name appears below the title only where it says something the title does not.
        if (named && *task.filename != group.title)
            row.subtitle = *task.filename;
        row.poster = group.poster.value_or(QString());
    }
    row.status = int(status);
    row.progress = progress;
    row.statusText = downloadtexts::status(status, progress);
    row.sizeText = downloadtexts::size(done, expected, onDisk, progress).value_or(QString());
    row.speedText = downloadtexts::speed(status, speed).value_or(QString());
    row.timeLeftText = downloadtexts::timeLeft(status, expected, onDisk, progress, speed).value_or(QString());
    row.done = done;
    row.troubled = status == DownloadStatus::failed || status == DownloadStatus::canceled;
    row.running = status == DownloadStatus::running;
    row.selected = m_selected.contains(task.taskId);
    // Showing the file in its folder needs a file name.
    row.canReveal = named;
    return row;
}

// A header plan carries task -1, so it must never reach taskRow(), which uses that number as an
// index.
DownloadsRow DownloadsScreenController::rowFor(const DownloadRowPlan &plan) const
{
    switch (plan.kind) {
    case DownloadRowPlan::Kind::header:
        return headerRow(plan.group);
    case DownloadRowPlan::Kind::child:
        return taskRow(plan.group, plan.task, true);
    case DownloadRowPlan::Kind::flat:
        break;
    }
    return taskRow(plan.group, plan.task, false);
}

void DownloadsScreenController::rebuildRows()
{
    ++m_rebuilds;
    m_rowPlans = flattenDownloadGroups(m_groups, [this](const DownloadGroup &group) { return isExpanded(group); });
    // Built anew each time, because a group's index can change with every read.
    m_groupOfTask.clear();
    for (int g = 0; g < m_groups.size(); ++g)
        for (const DownloadTaskInfo &task : std::as_const(m_groups[g].tasks))
            m_groupOfTask.insert(task.taskId, g);
    QList<DownloadsRow> rows;
    rows.reserve(m_rowPlans.size());
    for (const DownloadRowPlan &plan : std::as_const(m_rowPlans))
        rows.append(rowFor(plan));
    // apply() matches by key, so rows that stay are kept although the whole list was made again.
    m_rows.apply(rows);
}

void DownloadsScreenController::refreshRowsOf(const QSet<QString> &taskIds)
{
    // Whole groups are refreshed, since a member's progress also changes the percentage in its
    // header. In a folded group the header is the only row. Ids not in the list are skipped.
    QSet<int> groups;
    for (const QString &id : taskIds) {
        const auto g = m_groupOfTask.constFind(id);
        if (g != m_groupOfTask.constEnd())
            groups.insert(*g);
    }
    if (groups.isEmpty())
        return;
    // Rows follow the plans one to one, so a plan's place is its row.
    for (int i = 0; i < m_rowPlans.size() && i < m_rows.rowCount(); ++i)
        if (groups.contains(m_rowPlans[i].group))
            m_rows.update(i, rowFor(m_rowPlans[i]));
}

void DownloadsScreenController::refreshAllRows()
{
    // A changed selection can alter task rows and headers alike. update() drops the rows that come
    // out equal, so going through all of them sends few signals.
    for (int i = 0; i < m_rowPlans.size() && i < m_rows.rowCount(); ++i)
        m_rows.update(i, rowFor(m_rowPlans[i]));
}

// --- Folds and selection -----------------------------------------------------------------------

void DownloadsScreenController::toggleFold(const QString &groupKey)
{
    const int g = groupOf(groupKey);
    // Folds are stored by content id, so a group without one has nowhere to keep its state.
    if (g < 0 || !m_groups[g].contentId)
        return;
    // Inverts what is shown, not what is stored, which also works when no fold was recorded yet.
    // Rows appear or vanish, so a rebuild is needed rather than a refresh.
    m_folds.insert(*m_groups[g].contentId, !isExpanded(m_groups[g]));
    rebuildRows();
}

void DownloadsScreenController::toggleTask(const QString &taskId)
{
    // remove() returns false if the id was not selected, and then it is added.
    if (!m_selected.remove(taskId))
        m_selected.insert(taskId);
    refreshAllRows();
    emit selectionChanged();
}

void DownloadsScreenController::toggleGroup(const QString &groupKey)
{
    const int g = groupOf(groupKey);
    if (g < 0)
        return;
    const QList<DownloadTaskInfo> &tasks = m_groups[g].tasks;
    // Decided before the loop, which changes the selection. With one of three selected, the first
    // call selects all three and the second clears them.
    const bool all = std::all_of(tasks.begin(), tasks.end(),
                                 [this](const DownloadTaskInfo &task) { return m_selected.contains(task.taskId); });
    for (const DownloadTaskInfo &task : tasks) {
        if (all)
            m_selected.remove(task.taskId);
        else
            m_selected.insert(task.taskId);
    }
    refreshAllRows();
    emit selectionChanged();
}

void DownloadsScreenController::clearSelection()
{
    // An empty selection sends no signal.
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    refreshAllRows();
    emit selectionChanged();
}

QVariantList DownloadsScreenController::menuItems() const
{
    // The first text of each pair is the value menuChosen() compares, so both places have to
    // change together.
    return {QVariantList{QStringLiteral("select"), QStringLiteral("Select files")},
            QVariantList{QStringLiteral("selectAll"), QStringLiteral("Select all")},
            QVariantList{QStringLiteral("clearDone"), QStringLiteral("Clear finished")}};
}

void DownloadsScreenController::menuChosen(const QVariant &value)
{
    const QString choice = value.toString();
    // Starts a selection with the newest download, as m_tasks is sorted newest first. On an empty
    // list this falls through to the last branch, which returns without a signal.
    if (choice == QLatin1String("select") && !m_tasks.isEmpty()) {
        m_selected.insert(m_tasks.first().taskId);
    } else if (choice == QLatin1String("selectAll")) {
        for (const DownloadTaskInfo &task : std::as_const(m_tasks))
            m_selected.insert(task.taskId);
    } else if (choice == QLatin1String("clearDone")) {
        // Runs on its own and leaves the selection alone here, so the row refresh and the signal
        // below are skipped.
        detach(clearFinishedNow(), "clearing finished downloads");
        return;
    } else {
        return;
    }
    refreshAllRows();
    emit selectionChanged();
}

#include "moc_downloads_screen.cpp"
