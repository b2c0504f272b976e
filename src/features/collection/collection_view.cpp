/*
 * Works out what a collection screen shows: the grid's measures, the visible entries, the texts
 * for counts and messages, and the remembered list choice. collectionVisible is the main path: it
 * filters and sorts, drops repeated ids, then splits by watch status, each step taking the result
 * of the one before. The list choices sit in one table shared by all callers, while the other
 * functions depend on their arguments alone.
 */
#include "features/collection/collection_view.h"

#include "features/collection/collection_filters.h"

#include <QSet>

#include <algorithm>
#include <cmath>

CollectionGrid collectionGrid(double pageWidth)
{
    CollectionGrid grid;
    const double usable = std::max(0.0, pageWidth - 32);
    // n tiles of 170 with n - 1 gaps of 12 need 182n - 12, hence the added 12. A page of 1100
    // leaves 1068, and 1080 / 182 gives 5 columns of (1068 - 48) / 5 = 204, with rows of 299.2 +
    // 84 = 383.2.
    grid.columns = std::max(2, int(std::floor((usable + 12) / 182)));
    // On a very narrow page the two forced columns can leave less than nothing after the gap, so
    // the width stops at 0.
    grid.tileWidth = std::max(0.0, (usable - 12 * (grid.columns - 1)) / grid.columns);
    grid.rowHeight = grid.tileWidth / 0.6818181818181818 + 84;
    return grid;
}

QList<CollectionEntry> collectionVisible(const QList<CollectionEntry> &items, bool showFilters,
                                         const CollectionFilterState &filters, WatchStatus status,
                                         const WatchedTest &isWatched)
{
    QList<CollectionEntry> shown = items;
    if (showFilters) {
        const bool neutral = filters.activeCount() == 0 && !filters.sorted();
        if (!neutral) {
            // The filters work on titles; each kept title is matched back to its entry in order,
            // so entries with equal titles keep their own keys.
            QList<ApiContent> titles;
            titles.reserve(items.size());
            for (const CollectionEntry &e : items)
                titles.push_back(e.title);
            const QList<ApiContent> kept = applyCollectionFilters(titles, filters);
            // Filled from the back because QMultiHash hands out the latest value of a key first; a
            // lookup thus meets entries with the same id in their original order.
            QMultiHash<qint64, qsizetype> byId;
            for (qsizetype i = items.size() - 1; i >= 0; --i)
                byId.insert(items[i].title.contentId, i);
            QList<bool> used(items.size(), false);
            shown.clear();
            shown.reserve(kept.size());
            for (const ApiContent &title : kept) {
                for (auto it = byId.find(title.contentId); it != byId.end() && it.key() == title.contentId; ++it) {
                    const qsizetype at = it.value();
                    // The id only narrows the search, and the full comparison settles it. Marking
                    // an entry as used stops two equal titles from both claiming it.
                    if (!used[at] && items[at].title == title) {
                        used[at] = true;
                        shown.push_back(items[at]);
                        break;
                    }
                }
            }
        }
        // Runs even when the filters are neutral. Coming after the sort, it keeps the first entry
        // in the shown order; an id of 0 never counts as a repeat.
        QSet<qint64> seen;
        QList<CollectionEntry> unique;
        unique.reserve(shown.size());
        for (const CollectionEntry &e : shown) {
            const qint64 id = e.title.contentId;
            if (id != 0) {
                if (seen.contains(id))
                    continue;
                seen.insert(id);
            }
            unique.push_back(e);
        }
        shown = std::move(unique);
    }
    // An empty test cannot split the titles, so then all are shown whatever the status.
    if (status == WatchStatus::All || !isWatched)
        return shown;
    const bool wantWatched = status == WatchStatus::Watched;
    QList<CollectionEntry> split;
    for (const CollectionEntry &e : shown)
        if (isWatched(e.title) == wantWatched)
            split.push_back(e);
    return split;
}

QString collectionCountLabel(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" title") : QStringLiteral(" titles"));
}

CollectionMessage collectionEmptyMessage(WatchStatus status, const CollectionFilterState &filters)
{
    // The sort does not count here, since reordering cannot empty a view.
    const bool chosen = status != WatchStatus::All || filters.activeCount() > 0;
    return {QStringLiteral("Nothing here."),
            chosen ? QStringLiteral("Nothing matches that filter.") : QStringLiteral("This collection is empty.")};
}

CollectionMessage collectionErrorMessage()
{
    return {QStringLiteral("Couldn't load this page."), QStringLiteral("Check your connection and try again.")};
}

namespace {

QHash<QString, bool> &structureChoices()
{
    static QHash<QString, bool> choices;
    return choices;
}

} // namespace

bool StructureChoice::listFor(const QString &title)
{
    // A title with no remembered choice gives false, and asking does not add it to the table.
    return structureChoices().value(title, false);
}

void StructureChoice::remember(const QString &title, bool listView)
{
    structureChoices().insert(title, listView);
}

void StructureChoice::forgetForTests()
{
    structureChoices().clear();
}
