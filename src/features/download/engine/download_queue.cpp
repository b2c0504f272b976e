/*
 * Keeps the pending, active and failed downloads in three stored lists and moves entries between
 * them. An added entry waits in pending, takeFirst moves one that is due to active, and attach
 * ties it to an engine task id; finish, requeue or markFailed then takes it out. The coroutines
 * wait for one shared load, while the const lookups do not and see empty lists before it. Most
 * moves emit changed, but attach, rekeyActive and finish stay silent.
 */
#include "features/download/engine/download_queue.h"

#include "core/utils/clock.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_store.h"

#include <QPointer>

namespace {

// An id that is not in the list gives an equal copy, so callers also use this before inserting, to
// rule out a duplicate.
QList<QueuedDownload> without(const QList<QueuedDownload> &list, const QString &id)
{
    QList<QueuedDownload> out;
    for (const QueuedDownload &entry : list)
        if (entry.id != id)
            out.append(entry);
    return out;
}

} // namespace

DownloadQueue::DownloadQueue(DownloadStore &store, Clock &clock, Random random, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock), m_random(std::move(random))
{
    // Without a source passed in, ids draw on Qt's global generator.
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generate(); };
}

DownloadQueue::~DownloadQueue()
{
    m_store.flush(); // its pending writes read this queue's lists
}

DownloadQueue &DownloadQueue::instance()
{
    static auto *queue = new DownloadQueue(DownloadStore::instance(), Clock::system());
    return *queue;
}

QCoro::Task<void> DownloadQueue::load()
{
    // Overlapping callers share one read; a second read would replace lists that may have changed
    // since.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(readStored());
    co_await m_loading;
}

QCoro::Task<void> DownloadQueue::readStored()
{
    // The queue may be destroyed while the store opens, so this is checked before any list is set.
    const QPointer<DownloadQueue> self(this);
    co_await m_store.open();
    if (!self)
        co_return;
    m_pending = decode(QLatin1String(kPendingKey));
    m_active = decode(QLatin1String(kActiveKey));
    m_failed = decode(QLatin1String(kFailedKey));
    emit changed();
}

QList<QueuedDownload> DownloadQueue::decode(const QString &key)
{
    const auto raw = m_store.read(key);
    QList<QueuedDownload> out;
    // No stored text means an empty list, not damage.
    if (!raw || raw->isEmpty())
        return out;
    bool damaged = false;
    Json doc;
    try {
        doc = parseJson(raw->toUtf8());
        if (!doc.is_array())
            damaged = true;
    } catch (const std::exception &) {
        damaged = true;
    }
    if (!damaged) {
        for (const Json &element : doc) {
            // An element that is not an object is skipped without marking the list as damaged,
            // unlike an object that fails to decode.
            if (!element.is_object())
                continue;
            try {
                out.append(QueuedDownload::fromJson(element));
            } catch (const FormatError &e) {
                // One bad entry costs that entry, not the whole list.
                damaged = true;
                qCWarning(lcDownload).noquote() << "dropped a stored queue entry:" << QString::fromUtf8(e.what());
            }
        }
    }
    // The next write of this list replaces the stored text with the entries that survived, so the
    // full text is set aside first.
    if (damaged) {
        qCWarning(lcDownload).noquote() << "the stored list" << key << "was damaged; its text is kept aside";
        m_store.keepBackup(key, *raw);
    }
    return out;
}

void DownloadQueue::write(List list)
{
    const char *key = list == List::pending ? kPendingKey : list == List::active ? kActiveKey : kFailedKey;
    // The callback captures which list to write, not its entries, so it stores the list as it is
    // when the callback runs. This is why the destructor must flush.
    m_store.writeLater(QLatin1String(key), [this, list]() -> std::optional<QString> {
        const auto &entries = list == List::pending ? m_pending : list == List::active ? m_active : m_failed;
        Json array = Json::array();
        for (const QueuedDownload &entry : entries)
            array.push_back(entry.toJson());
        return QString::fromUtf8(dumpJson(array));
    });
}

QString DownloadQueue::newId()
{
    // The prefix is what isQueuedId looks for, and the random part separates ids made in the same
    // millisecond. At time 5 with random number 7 the id is "q_5000_7".
    return QStringLiteral("q_%1_%2").arg(m_clock.nowMs() * 1000).arg(m_random());
}

QList<QueuedDownload> DownloadQueue::insertInOrder(QList<QueuedDownload> list, const QueuedDownload &entry)
{
    // The entry goes before the first one created later, so equal times keep their arrival order:
    // 20 put into 10, 20, 20, 30 lands at index 3. With no later entry it goes last.
    qsizetype at = list.size();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].createdAt > entry.createdAt) {
            at = i;
            break;
        }
    }
    list.insert(at, entry);
    return list;
}

std::optional<qint64> DownloadQueue::earliestDue() const
{
    // Entries without a wait do not count, so an empty result means that nothing is waiting for a
    // time, not that pending is empty.
    std::optional<qint64> due;
    for (const QueuedDownload &entry : m_pending)
        if (entry.notBefore && (!due || *entry.notBefore < *due))
            due = entry.notBefore;
    return due;
}

std::optional<QueuedDownload> DownloadQueue::existingFor(qint64 channelId, qint64 messageId) const
{
    // The failed list is not searched, so adding a message whose earlier download failed creates a
    // new entry.
    for (const auto *list : {&m_pending, &m_active})
        for (const QueuedDownload &entry : *list)
            if (entry.channelId == channelId && entry.messageId == messageId)
                return entry;
    return std::nullopt;
}

QCoro::Task<QueuedDownload> DownloadQueue::add(Request request)
{
    co_await load();
    // Asking twice for the same message returns the first entry. Nothing suspends between this
    // check and the append, so overlapping calls on one thread cannot both add it.
    if (const auto existing = existingFor(request.channelId, request.messageId))
        co_return *existing;
    QueuedDownload entry;
    entry.id = newId();
    entry.channelId = request.channelId;
    entry.messageId = request.messageId;
    entry.name = request.name;
    entry.bytes = request.bytes;
    entry.contentId = request.contentId;
    entry.poster = request.poster;
    entry.title = request.title;
    entry.series = request.series;
    entry.createdAt = m_clock.nowMs();
    QList<QueuedDownload> pending = m_pending;
    pending.append(entry);
    m_pending = pending;
    write(List::pending);
    emit changed();
    co_return entry;
}

QCoro::Task<std::optional<QueuedDownload>> DownloadQueue::takeFirst()
{
    co_await load();
    if (m_pending.isEmpty())
        co_return std::nullopt;
    const qint64 now = m_clock.nowMs();
    std::optional<QueuedDownload> taken;
    // Takes the first entry that is due, so one that still waits does not hold up those behind it.
    // At time 1000, an entry due at 1500 is passed over for a later one without a wait.
    for (const QueuedDownload &entry : std::as_const(m_pending)) {
        if (!entry.notBefore || *entry.notBefore <= now) {
            taken = entry;
            break;
        }
    }
    if (!taken)
        co_return std::nullopt;
    m_pending = without(m_pending, taken->id);
    QList<QueuedDownload> active = without(m_active, taken->id);
    active.append(*taken);
    m_active = active;
    write(List::pending);
    write(List::active);
    emit changed();
    co_return taken;
}

QCoro::Task<void> DownloadQueue::attach(QueuedDownload entry, QString taskId)
{
    co_await load();
    QList<QueuedDownload> active = m_active;
    // An entry that has left the active list in the meantime is not put back; the call then
    // changes nothing.
    for (QueuedDownload &each : active) {
        if (each.id == entry.id) {
            each = each.copyWith({.taskId = taskId});
            m_active = active;
            write(List::active);
            co_return;
        }
    }
}

QCoro::Task<void> DownloadQueue::requeue(QueuedDownload entry, std::chrono::milliseconds delay)
{
    co_await load();
    m_active = without(m_active, entry.id);
    // Counts one more attempt and sets the earliest restart: at time 10000, one attempt and a
    // delay of 5000 ms give two attempts and 15000. The old task id is dropped because the next
    // start gets its own.
    const QueuedDownload copy = entry.copyWith(
        {.attempts = entry.attempts + 1, .notBefore = m_clock.nowMs() + delay.count(), .clearTaskId = true});
    // Placed by creation time, so the entry returns to its old turn rather than to the end.
    m_pending = insertInOrder(without(m_pending, entry.id), copy);
    write(List::pending);
    write(List::active);
    emit changed();
}

QCoro::Task<void> DownloadQueue::markFailed(QueuedDownload entry)
{
    co_await load();
    m_active = without(m_active, entry.id);
    // The latest failure comes first, and an older entry with the same id is replaced.
    QList<QueuedDownload> failed{entry};
    failed.append(without(m_failed, entry.id));
    m_failed = failed;
    write(List::failed);
    write(List::active);
    emit changed();
}

QCoro::Task<void> DownloadQueue::finish(QString taskId)
{
    co_await load();
    QList<QueuedDownload> active;
    // An entry that has no task id yet never equals the given one, so it stays.
    for (const QueuedDownload &entry : std::as_const(m_active))
        if (entry.taskId != taskId)
            active.append(entry);
    // Equal sizes mean that no entry had this task, so there is nothing to write.
    if (active.size() == m_active.size())
        co_return;
    m_active = active;
    write(List::active);
}

QCoro::Task<void> DownloadQueue::retry(QString id)
{
    co_await load();
    std::optional<QueuedDownload> found;
    // A failed entry is preferred; a pending one is looked for only if none is found.
    for (const QueuedDownload &entry : std::as_const(m_failed))
        if (entry.id == id && !found)
            found = entry;
    if (found) {
        m_failed = without(m_failed, id);
        write(List::failed);
    } else {
        // Retrying a pending entry moves it to the front and ends its wait.
        for (const QueuedDownload &entry : std::as_const(m_pending))
            if (entry.id == id && !found)
                found = entry;
        // An active or unknown id is left alone.
        if (!found)
            co_return;
        m_pending = without(m_pending, id);
    }
    // The attempt count starts over and the entry goes to the front, ahead of older ones, so
    // pending is not strictly sorted by creation time.
    QList<QueuedDownload> pending{found->copyWith({.attempts = 0, .clearTaskId = true, .clearNotBefore = true})};
    pending.append(m_pending);
    m_pending = pending;
    write(List::pending);
    emit changed();
}

QCoro::Task<void> DownloadQueue::removeAll(QSet<QString> ids)
{
    co_await load();
    if (ids.isEmpty())
        co_return;
    const auto filtered = [&ids](const QList<QueuedDownload> &list) {
        QList<QueuedDownload> out;
        for (const QueuedDownload &entry : list)
            if (!ids.contains(entry.id))
                out.append(entry);
        return out;
    };
    bool any = false;
    for (const List list : {List::pending, List::failed, List::active}) {
        // A reference to the member itself, so the assignment below changes the queue's own list.
        auto &entries = list == List::pending ? m_pending : list == List::active ? m_active : m_failed;
        QList<QueuedDownload> kept = filtered(entries);
        // A list that lost nothing is not written again.
        if (kept.size() == entries.size())
            continue;
        entries = kept;
        write(list);
        any = true;
    }
    if (any)
        emit changed();
}

QCoro::Task<QList<QueuedDownload>> DownloadQueue::reclaimStranded(QSet<QString> liveTaskIds)
{
    co_await load();
    QList<QueuedDownload> stranded;
    // An active entry is stranded when it never got a task id or when its task is not among the
    // live ones.
    for (const QueuedDownload &entry : std::as_const(m_active))
        if (!entry.taskId || !liveTaskIds.contains(*entry.taskId))
            stranded.append(entry);
    if (stranded.isEmpty())
        co_return stranded;
    QList<QueuedDownload> active = m_active;
    QList<QueuedDownload> pending = m_pending;
    // Stranded ids are removed from pending too, so that the insertion below cannot leave an entry
    // there twice.
    for (const QueuedDownload &entry : std::as_const(stranded)) {
        active = without(active, entry.id);
        pending = without(pending, entry.id);
    }
    // Unlike requeue, this leaves the attempt count as it is and sets no wait. The returned list
    // still holds the entries with their old task ids.
    for (const QueuedDownload &entry : std::as_const(stranded))
        pending = insertInOrder(pending, entry.copyWith({.clearTaskId = true, .clearNotBefore = true}));
    m_active = active;
    m_pending = pending;
    write(List::pending);
    write(List::active);
    emit changed();
    co_return stranded;
}

QCoro::Task<void> DownloadQueue::rekeyActive(QString oldTaskId, QString newTaskId)
{
    co_await load();
    if (oldTaskId == newTaskId)
        co_return;
    QList<QueuedDownload> active = m_active;
    for (QueuedDownload &entry : active) {
        // Only the task id changes; the queue id stays, so lookups by that id keep working.
        if (entry.taskId == oldTaskId) {
            entry = entry.copyWith({.taskId = newTaskId});
            m_active = active;
            write(List::active);
            co_return;
        }
    }
}

QCoro::Task<bool> DownloadQueue::restore(QueuedDownload entry)
{
    co_await load();
    // An id that is already in one of the three lists is refused with false, and nothing changes.
    for (const auto *list : {&m_pending, &m_active, &m_failed})
        for (const QueuedDownload &each : *list)
            if (each.id == entry.id)
                co_return false;
    // The old task id is dropped, but the attempts and a wait that is still set are kept.
    m_pending = insertInOrder(m_pending, entry.copyWith({.clearTaskId = true}));
    write(List::pending);
    emit changed();
    co_return true;
}

bool DownloadQueue::waits(const QString &id) const
{
    // True for pending and failed entries; an active one does not count as waiting.
    for (const auto *list : {&m_pending, &m_failed})
        for (const QueuedDownload &each : *list)
            if (each.id == id)
                return true;
    return false;
}

std::optional<QueuedDownload> DownloadQueue::activeFor(const QString &taskId) const
{
    // An entry taken but not yet attached has no task id and is not found here.
    for (const QueuedDownload &entry : m_active)
        if (entry.taskId == taskId)
            return entry;
    return std::nullopt;
}

bool DownloadQueue::isQueuedId(const QString &id)
{
    return id.startsWith(QLatin1String("q_"));
}

QList<DownloadTaskInfo> DownloadQueue::asTasks() const
{
    QList<DownloadTaskInfo> out;
    // Pending entries come first, then failed ones, each under its queue id. Active entries are
    // left out.
    for (const QueuedDownload &entry : m_pending)
        out.append({entry.id, DownloadStatus::enqueued, 0, QString(), entry.name, QString(), entry.createdAt});
    for (const QueuedDownload &entry : m_failed)
        out.append({entry.id, DownloadStatus::failed, 0, QString(), entry.name, QString(), entry.createdAt});
    return out;
}

#include "moc_download_queue.cpp"
