/*
 * Keeps the resume list in memory and mirrors it to the preference store as one JSON array. load()
 * fills m_entries once; record, remove and mergeRemote change it in memory, write it out and then
 * emit changed(). positionFor, entryFor and markFor only read it. m_persist turns writing off when
 * the store cannot be opened, and m_dirty remembers a failed write so that flushIfDirty or the
 * next change can try again. The list stays sorted newest first, which record and write rely on
 * when they cut it to kMaxTitles.
 */
#include "core/session/continue_watching.h"

#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"

#include <algorithm>

namespace {

constexpr int kMinPosition = 15;       // below this a start is no resume point
constexpr int kBackwardGuardCap = 120; // seconds
constexpr int kFinishedCap = 90;       // seconds left that count as finished at most
constexpr int kFileKeyResumeLeft = 90; // a copy resumes unless fewer seconds remain

// The limit is a tenth of the length, at most 90 seconds. At 600 seconds it is 60, so position 541
// is finished and 540 is not. Below 10 seconds the limit is 0, and only a position past the end
// counts.
bool isFinished(int position, int duration)
{
    return duration - position < std::min(duration / 10, kFinishedCap);
}

bool isUsable(const ContinueEntry &entry)
{
    return entry.duration > 0 && entry.position >= kMinPosition;
}

void sortNewestFirst(QList<ContinueEntry> &list)
{
    // Stable, so entries with equal stamps keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const ContinueEntry &a, const ContinueEntry &b) { return a.updatedAt > b.updatedAt; });
}

// Uses a flat 90 seconds, unlike isFinished: a 300-second copy stopped at 240 restarts from 0,
// although its tenth would be only 30 seconds.
int resumeOnCopy(int position, int duration)
{
    return duration - position >= kFileKeyResumeLeft ? position : 0;
}

} // namespace

ContinueWatching::ContinueWatching(AppStorage &storage, Clock &clock, QObject *parent)
    : QObject(parent), m_storage(storage), m_clock(clock)
{
}

ContinueWatching &ContinueWatching::instance()
{
    static auto *store = new ContinueWatching(AppStorage::instance(), Clock::system());
    return *store;
}

QCoro::Task<void> ContinueWatching::load()
{
    // Later callers (the progress sync before each pull) wait for the one load, so a merge never
    // lands before the stored list and is then overwritten by it.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(doLoad());
    // Only a pending load is awaited: GCC 12 releases the awaiter of a finished void shared
    // task twice.
    if (!m_loading.isFinished())
        co_await m_loading;
}

QCoro::Task<void> ContinueWatching::doLoad()
{
    // Set before the first wait, so isLoaded() says that loading has begun, even if no store or no
    // readable text turns up.
    m_loaded = true;
    PrefStore *prefs = co_await openPrefs();
    if (!prefs) {
        // Without a store the list works in memory only; write() returns at once until clearLocal
        // turns writing on again.
        m_persist = false;
        co_return;
    }
    const auto text = prefs->getString(QString::fromLatin1(kPrefKey));
    if (!text)
        co_return;
    QList<ContinueEntry> list;
    try {
        const Json stored = parseJson(text->toUtf8());
        if (!stored.is_array())
            co_return;
        for (const Json &element : stored) {
            if (!element.is_object())
                continue;
            // One bad entry costs that entry only, not the viewer's whole list.
            try {
                ContinueEntry entry = ContinueEntry::fromJson(element);
                if (isUsable(entry))
                    list.append(std::move(entry));
            } catch (const FormatError &error) {
                qCWarning(lcStorage).noquote() << "skipped a malformed continue-watching entry:" << error.what();
            }
        }
    } catch (const std::exception &) {
        // Unreadable as a whole: start empty; the next write replaces the stored text.
        co_return;
    }
    sortNewestFirst(list);
    // The stored list replaces m_entries as a whole and is not merged, so changes belong after
    // load() has finished.
    m_entries = std::move(list);
    emit changed();
}

QCoro::Task<PrefStore *> ContinueWatching::openPrefs()
{
    // Only a store that was found is remembered; after a null result the next call asks again.
    if (!m_prefs)
        m_prefs = co_await m_storage.prefs();
    co_return m_prefs;
}

// The pointer leads into m_entries and holds only until that list changes.
const ContinueEntry *ContinueWatching::first(qint64 contentId) const
{
    for (const ContinueEntry &entry : m_entries)
        if (entry.contentId == contentId)
            return &entry;
    return nullptr;
}

qint64 ContinueWatching::stamp() const
{
    // Stamps rise strictly even when the wall clock goes back.
    const qint64 now = m_clock.nowMs();
    // The lowest start value lets an empty list yield the current time. With a newest stamp of
    // 1000 and a clock at 900 the result is 1001.
    qint64 newest = std::numeric_limits<qint64>::min();
    for (const ContinueEntry &entry : m_entries)
        newest = std::max(newest, entry.updatedAt);
    return newest >= now ? newest + 1 : now;
}

QCoro::Task<void> ContinueWatching::write()
{
    if (!m_persist)
        co_return;
    try {
        // The whole list as it is now, so a later write always carries every earlier change.
        Json array = Json::array();
        for (qsizetype i = 0; i < std::min<qsizetype>(m_entries.size(), kMaxTitles); ++i)
            array.push_back(m_entries.at(i).toJson());
        const QString text = QString::fromUtf8(dumpJson(array));
        PrefStore *prefs = co_await openPrefs();
        // A missing store counts as a failed write too; only a successful setString clears the
        // flag.
        m_dirty = !(prefs && prefs->setString(QString::fromLatin1(kPrefKey), text));
    } catch (const std::exception &) {
        m_dirty = true;
    }
}

// Checks first whether the report may count at all, then rebuilds the title's entry, tells the
// sync hook and writes. The report is taken by value, so it stays alive while the coroutine waits.
QCoro::Task<void> ContinueWatching::record(Report report)
{
    if (report.duration <= 0)
        co_return;

    const auto reportKey = ContinueEntry::episodeKeyOf(report.seasonKey, report.episodeIndex);
    // A copy, not the pointer from first(), because m_entries is reassigned below while the old
    // entry is still needed.
    std::optional<ContinueEntry> existing;
    if (const ContinueEntry *found = first(report.contentId))
        existing = *found;

    int earlierPosition = 0;
    int earlierDuration = 0;
    if (existing) {
        const bool sameEpisode = existing->isSameEpisode(report.seasonKey, report.episodeIndex);
        // Another episode is assumed only when both sides have a full key. If either key is
        // incomplete, the report is measured against the entry's own position, so the guard below
        // still protects it.
        const bool provablyOther = !sameEpisode && existing->episodeKey() && reportKey;
        if (provablyOther) {
            if (const EpisodeMark *mark = existing->episodes.find(*reportKey)) {
                earlierPosition = mark->position;
                earlierDuration = mark->duration;
            }
        } else {
            earlierPosition = existing->position;
            earlierDuration = existing->duration;
        }
    }

    // The first moments of a resumed playback cannot overwrite a resume point beyond the first
    // two minutes or beyond the middle.
    if (!report.deliberate && earlierPosition > 0) {
        // The guard is half the earlier length, at most 120 seconds. With an earlier point at 900
        // of 2400, a report at 30 is dropped and one at 130 passes. With no earlier point, or for
        // a deliberate report, the guard does not apply.
        const int guard = std::min(earlierDuration / 2, kBackwardGuardCap);
        if (report.position < guard && earlierPosition >= guard)
            co_return;
    }

    const bool finished = isFinished(report.position, report.duration);
    // A finished report passes even below 15 seconds: a 12-second clip at position 12 has 0
    // seconds left, under its limit of 1.
    if (!finished && report.position < kMinPosition)
        co_return;

    // A repeat of what the head entry already holds needs no write. It still goes through when the
    // last write failed, so that it is retried, and when the head has a backdrop, which a fresh
    // entry does not carry.
    if (!m_dirty && !finished && !m_entries.isEmpty()) {
        const ContinueEntry &head = m_entries.first();
        if (head.contentId == report.contentId && head.position == report.position
            && head.duration == report.duration && head.title == report.title && head.poster == report.poster
            && head.episodeLabel == report.episodeLabel && head.fileKey == report.fileKey
            && head.isSameEpisode(report.seasonKey, report.episodeIndex) && !head.backdrop)
            co_return;
    }

    EpisodeMarks marks;
    if (existing) {
        marks = existing->episodes;
        const auto currentKey = existing->episodeKey();
        // On a change of episode the old position moves into the marks, unless it is too early or
        // finished. An entry on "3@s1" at 600 of 2400 that gets a report for "4@s1" gains the mark
        // "3@s1" with 600 and 2400.
        if (currentKey && !existing->isSameEpisode(report.seasonKey, report.episodeIndex)
            && existing->position >= kMinPosition && !isFinished(existing->position, existing->duration))
            marks.put(*currentKey, EpisodeMark{existing->position, existing->duration, existing->fileKey});
    }
    // The reported episode is held by the entry itself, so an older mark for it must go.
    if (reportKey)
        marks.remove(*reportKey);
    marks.keepNewest(kMaxMarks);

    QList<ContinueEntry> others;
    for (const ContinueEntry &entry : std::as_const(m_entries))
        if (entry.contentId != report.contentId)
            others.append(entry);

    ContinueEntry fresh;
    fresh.contentId = report.contentId;
    fresh.title = report.title;
    fresh.position = report.position;
    fresh.duration = report.duration;
    // Taken while m_entries still holds the title's old entry, so the new stamp is later than that
    // one as well.
    fresh.updatedAt = stamp();
    fresh.poster = report.poster;
    fresh.episodeLabel = report.episodeLabel;
    fresh.seasonKey = report.seasonKey;
    fresh.episodeIndex = report.episodeIndex;
    fresh.fileKey = report.fileKey;
    fresh.episodes = marks;

    if (finished) {
        m_entries = others; // the title leaves the list together with its marks
    } else {
        QList<ContinueEntry> list{fresh};
        // The fresh entry has the highest stamp, so putting it first keeps the order without
        // sorting. With 19 others kept, the oldest title beyond 20 drops out.
        list.append(others.mid(0, kMaxTitles - 1));
        m_entries = std::move(list);
    }

    // A "local:" season key keeps a report from the hook even if its sync flag is set.
    const bool downloaded = report.seasonKey && report.seasonKey->startsWith(QLatin1String("local:"));
    if (report.sync && !downloaded && onReport) {
        // A finished title is no longer in m_entries, so the hook gets a separate entry with the
        // final position and no marks. The hook runs before the write and does not depend on its
        // success.
        if (finished) {
            ContinueEntry last = fresh;
            last.episodes = {};
            last.updatedAt = stamp();
            onReport(last);
        } else {
            onReport(m_entries.first());
        }
    }

    co_await write();
    emit changed();
}

// Looks for the copy first and the episode second. A matching file key decides even if the season
// or index given differs. When the entry has no file key and no mark matches, the episode rule
// applies.
int ContinueWatching::positionFor(qint64 contentId, const std::optional<QString> &seasonKey,
                                  const std::optional<int> &episodeIndex, const std::optional<QString> &fileKey) const
{
    const ContinueEntry *entry = first(contentId);
    if (fileKey && entry) {
        if (entry->fileKey == fileKey)
            return resumeOnCopy(entry->position, entry->duration);
        for (const auto &[key, mark] : entry->episodes.items())
            if (mark.fileKey == fileKey)
                return resumeOnCopy(mark.position, mark.duration);
        if (entry->fileKey)
            return 0; // another copy was playing: its position means nothing for this one
    }
    if (!entry)
        return 0;
    // Same limit as isFinished: at 1200 seconds, position 1115 leaves 85 and restarts from 0,
    // while 1110 leaves 90 and is kept.
    auto episodeRule = [](int position, int duration) {
        return duration - position < std::min(duration / 10, kFinishedCap) ? 0 : position;
    };
    // With neither season nor index given, the question is about the title, and the entry's
    // current episode answers it.
    if ((seasonKey || episodeIndex) && !entry->isSameEpisode(seasonKey, episodeIndex)) {
        const auto key = ContinueEntry::episodeKeyOf(seasonKey, episodeIndex);
        const EpisodeMark *mark = key ? entry->episodes.find(*key) : nullptr;
        if (!mark || mark->duration <= 0)
            return 0;
        return episodeRule(mark->position, mark->duration);
    }
    return episodeRule(entry->position, entry->duration);
}

// Returns a copy, which stays valid when the list changes later.
std::optional<ContinueEntry> ContinueWatching::entryFor(qint64 contentId) const
{
    if (const ContinueEntry *entry = first(contentId))
        return *entry;
    return std::nullopt;
}

std::optional<EpisodeMark> ContinueWatching::markFor(qint64 contentId, const std::optional<QString> &seasonKey,
                                                     const std::optional<int> &episodeIndex) const
{
    const ContinueEntry *entry = first(contentId);
    if (!entry)
        return std::nullopt;
    // Picks the episode as positionFor does, but returns the stored point as it is, even near the
    // end.
    if ((seasonKey || episodeIndex) && !entry->isSameEpisode(seasonKey, episodeIndex)) {
        const auto key = ContinueEntry::episodeKeyOf(seasonKey, episodeIndex);
        const EpisodeMark *mark = key ? entry->episodes.find(*key) : nullptr;
        if (!mark || mark->duration < 1)
            return std::nullopt;
        return *mark;
    }
    if (entry->duration < 1)
        return std::nullopt;
    return EpisodeMark{entry->position, entry->duration, entry->fileKey};
}

QCoro::Task<void> ContinueWatching::remove(qint64 contentId)
{
    // Called before the local removal, and also when the title is not in the list.
    if (onRemove)
        onRemove(contentId);
    m_entries.removeIf([&](const ContinueEntry &entry) { return entry.contentId == contentId; });
    co_await write();
    emit changed();
}

QCoro::Task<void> ContinueWatching::clearLocal()
{
    if (onClear)
        onClear();
    // Memory is emptied and announced before the wait for the store, so views clear at once.
    m_entries.clear();
    emit changed();
    try {
        PrefStore *prefs = co_await m_storage.prefs();
        if (prefs && !m_prefs)
            m_prefs = prefs;
        const QString key = QString::fromLatin1(kPrefKey);
        bool cleared = prefs && prefs->remove(key);
        // If the key cannot be removed, an empty array takes its place, which doLoad reads as an
        // empty list.
        if (!cleared)
            cleared = prefs && prefs->setString(key, QStringLiteral("[]"));
        // Writing is allowed again even if an earlier load found no store. A failed wipe stays
        // marked dirty, so flushIfDirty later writes the list as it then is.
        m_persist = true;
        m_dirty = !cleared;
    } catch (const std::exception &) {
        m_persist = true;
        m_dirty = true;
    }
}

QCoro::Task<void> ContinueWatching::flushIfDirty()
{
    if (m_dirty)
        co_await write();
}

QCoro::Task<void> ContinueWatching::mergeRemote(QList<ContinueEntry> remote)
{
    // Works on a copy; m_entries changes only in one step at the end.
    QList<ContinueEntry> merged = m_entries;
    auto indexOf = [&](qint64 contentId) -> qsizetype {
        for (qsizetype i = 0; i < merged.size(); ++i)
            if (merged.at(i).contentId == contentId)
                return i;
        return -1;
    };
    for (const ContinueEntry &incoming : remote) {
        // Searches the merged list, so a title that comes twice in the remote list is compared
        // with its first copy too.
        const qsizetype at = indexOf(incoming.contentId);
        if (at < 0) {
            merged.append(incoming);
            continue;
        }
        const ContinueEntry &local = merged.at(at);
        if (local.updatedAt >= incoming.updatedAt)
            continue; // a tie keeps the local copy
        ContinueEntry result = incoming;
        // Marks are layered: local ones first, then the local current episode if the incoming
        // entry is on another, then the incoming marks, which win for the same key.
        EpisodeMarks marks = local.episodes;
        if (const auto localKey = local.episodeKey();
            localKey && !incoming.isSameEpisode(local.seasonKey, local.episodeIndex))
            marks.put(*localKey, EpisodeMark{local.position, local.duration, local.fileKey});
        for (const auto &[key, mark] : incoming.episodes.items())
            marks.put(key, mark);
        marks.keepNewest(kMaxMarks);
        result.episodes = std::move(marks);
        // Must come last, since `local` refers to the element overwritten here.
        merged[at] = std::move(result);
    }
    merged.removeIf([](const ContinueEntry &entry) { return !isUsable(entry); });
    // Sorted before writing, because write() stores only the first 20 entries.
    sortNewestFirst(merged);
    m_entries = std::move(merged);
    co_await write();
    emit changed();
}

#include "moc_continue_watching.cpp"
