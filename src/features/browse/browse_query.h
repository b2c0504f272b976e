#pragma once

#include "core/utils/url.h"
#include "features/collection/collection_filter_state.h"

#include <QString>
#include <QStringList>

// The browse page's rules apart from its views: the curated preset it opens on, the query it
// sends, when a change keeps the preset, the grid and the count line.

// Films rated 7 or more with at least 50000 votes, newest first.
CollectionFilterState browsePresetFilters();
// The eight countries the preset restricts to, in the order they are sent.
QStringList browsePresetCountries();

// The query of "/api/content/browse", keys in their order: "content_type", "year_from",
// "year_to", "min_rating", "min_votes", "max_votes", "countries", "sort_by", "sort_order". The
// genres never enter it; "Default" adds no sort.
QueryItems browseQuery(const CollectionFilterState &state, const QStringList &countries);

// Same type, years, bounds and set of genres; sort and order are not compared.
bool sameFilters(const CollectionFilterState &a, const CollectionFilterState &b);

// The browse grid for a page W wide: 16 px margins, at least 3 columns of 150 px slots with 12
// between them, tiles a 15:22 poster plus 92 px of text, 20 between rows.
struct BrowseGrid
{
    int columns = 3;
    double tileWidth = 0;
    double tileHeight = 0;
};
BrowseGrid browseGrid(double pageWidth);

// "N results" (a "+" after the total when the service capped it); "1 result" only for exactly
// one without "+". With genres chosen the number is the titles shown, never capped.
QString browseCountLabel(qint64 total, bool capped, bool genresChosen, qint64 shown);
