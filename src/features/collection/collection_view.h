#pragma once

#include "core/catalogue/api_content.h"
#include "features/collection/collection_filter_state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The rules of the collection screen, apart from its views: which titles show, what the counts
// and messages read, and how the grid divides the page.

// The poster grid of a collection: 16 px side margins, tiles of at least 170 px with 12 px
// between columns (never fewer than two), rows a poster at 15:22 plus 84 px of text.
struct CollectionGrid
{
    int columns = 2;
    double tileWidth = 0;
    double rowHeight = 0;
};
CollectionGrid collectionGrid(double pageWidth);

// One loaded title and the identity the screen knows it by: removal finds it by this, not by
// its id, which may repeat.
struct CollectionEntry
{
    ApiContent title;
    quint64 key = 0;
};

using WatchedTest = std::function<bool(const ApiContent &)>;

// The titles shown: with filters, the filters applied (unless neutral) and duplicates dropped;
// then the watch-status split.
QList<CollectionEntry> collectionVisible(const QList<CollectionEntry> &items, bool showFilters,
                                         const CollectionFilterState &filters, WatchStatus status,
                                         const WatchedTest &isWatched);

// "1 title", "37 titles".
QString collectionCountLabel(qint64 count);

// The message of an empty view: "Nothing here." over "This collection is empty." when nothing
// is filtered out by choice, else over "Nothing matches that filter.".
struct CollectionMessage
{
    QString title;
    QString detail;
};
CollectionMessage collectionEmptyMessage(WatchStatus status, const CollectionFilterState &filters);
CollectionMessage collectionErrorMessage();

// The process-wide grid/list choice per page title, kept in memory for the run.
class StructureChoice
{
public:
    static bool listFor(const QString &title);
    static void remember(const QString &title, bool listView);
    static void forgetForTests();

private:
    StructureChoice() = delete;
};
