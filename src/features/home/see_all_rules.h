#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"
#include "core/utils/url.h"
#include "features/collection/collection_filter_state.h"

#include <QList>

#include <functional>

// How the "see all" page narrows and orders its titles: on the client for the pages it loads
// whole, or as a listing query for the watch-type pages the service filters.

// The service's type code of a type label ("TV Show" -> "SERIES"); empty for "All" and others.
QString typeCodeOf(const QString &typeLabel);

// The titles that pass every active filter, in their order.
QList<ApiContent> clientFiltered(const QList<ApiContent> &titles, const CollectionFilterState &filters);
// A copy ordered by the sort name; the direction is the sort's own (titles A to Z, the rest
// largest first), absent values count as 0, and ties keep their order.
QList<ApiContent> clientSorted(const QList<ApiContent> &titles, const QString &sort);
// The listing query of a choice, in the service's key order; chosen genres the vocabulary does
// not hold are left out.
QueryItems expandListingQuery(const CollectionFilterState &filters, const QList<ApiGenre> &genres = {});
// The query written out, only to compare two of them.
QString queryText(const QueryItems &query);

struct VisibleInputs
{
    WatchStatus status = WatchStatus::All;
    bool serverFiltered = false; // a watch-type slug: the service filtered and sorted
    bool clientFilters = false;
    CollectionFilterState filters;
};
// What the grid or rows show: the watch status, then (without a slug) the client filters and
// the sort.
QList<ApiContent> visibleTitles(const QList<ApiContent> &items, const VisibleInputs &inputs,
                                const std::function<bool(const ApiContent &)> &isWatched);
