/*
 * Holds the browse page's rules as plain functions without state of their own. The preset comes in
 * two parts, filters and countries, because the countries go to browseQuery() as a separate
 * argument: the caller passes an empty list once sameFilters() has reported a change. The grid and
 * count functions only do arithmetic and text on the values they are given.
 */
#include "features/browse/browse_query.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

CollectionFilterState browsePresetFilters()
{
    CollectionFilterState state;
    state.type = QStringLiteral("Movie");
    state.minRating = 7;
    state.minVotes = 50000;
    state.sort = QStringLiteral("Year");
    state.order = SortOrder::Desc;
    return state;
}

QStringList browsePresetCountries()
{
    return {QStringLiteral("United States"), QStringLiteral("United Kingdom"), QStringLiteral("Japan"),
            QStringLiteral("South Korea"),   QStringLiteral("Canada"),         QStringLiteral("France"),
            QStringLiteral("Spain"),         QStringLiteral("China")};
}

// Unset values are left out instead of being sent empty. With the preset this gives
// content_type=MOVIE, min_rating=7, min_votes=50000, the countries joined by commas, sort_by=year
// and sort_order=desc.
QueryItems browseQuery(const CollectionFilterState &state, const QStringList &countries)
{
    static const QHash<QString, QString> types{{QStringLiteral("Movie"), QStringLiteral("MOVIE")},
                                               {QStringLiteral("TV Show"), QStringLiteral("SERIES")},
                                               {QStringLiteral("Anime"), QStringLiteral("ANIME")},
                                               {QStringLiteral("Asian"), QStringLiteral("ASIAN")}};
    static const QHash<QString, QString> sorts{{QStringLiteral("Rating"), QStringLiteral("rating")},
                                               {QStringLiteral("Year"), QStringLiteral("year")},
                                               {QStringLiteral("Votes"), QStringLiteral("votes")},
                                               {QStringLiteral("Title"), QStringLiteral("title")},
                                               {QStringLiteral("Runtime"), QStringLiteral("runtime")}};
    QueryItems query;
    // A type that is not in the table adds no item, so the service gets no type restriction.
    if (const auto type = types.constFind(state.type); type != types.constEnd())
        query.append({QStringLiteral("content_type"), *type});
    if (state.yearFrom)
        query.append({QStringLiteral("year_from"), QString::number(*state.yearFrom)});
    if (state.yearTo)
        query.append({QStringLiteral("year_to"), QString::number(*state.yearTo)});
    // For the rating and both vote bounds, 0 means no bound.
    if (state.minRating > 0)
        query.append({QStringLiteral("min_rating"), QString::number(state.minRating)});
    if (state.minVotes > 0)
        query.append({QStringLiteral("min_votes"), QString::number(state.minVotes)});
    if (state.maxVotes > 0)
        query.append({QStringLiteral("max_votes"), QString::number(state.maxVotes)});
    if (!countries.isEmpty())
        query.append({QStringLiteral("countries"), countries.join(u',')});
    // The order is sent only along with a known sort.
    if (const auto sort = sorts.constFind(state.sort); sort != sorts.constEnd()) {
        query.append({QStringLiteral("sort_by"), *sort});
        query.append({QStringLiteral("sort_order"),
                      state.order == SortOrder::Asc ? QStringLiteral("asc") : QStringLiteral("desc")});
    }
    return query;
}

bool sameFilters(const CollectionFilterState &a, const CollectionFilterState &b)
{
    if (a.type != b.type || a.yearFrom != b.yearFrom || a.yearTo != b.yearTo || a.minRating != b.minRating
        || a.minVotes != b.minVotes || a.maxVotes != b.maxVotes || a.genres.size() != b.genres.size())
        return false;
    // The sizes already match, so looking up b's genres in a is enough, in whatever order they
    // stand, as long as b repeats none.
    return std::all_of(b.genres.cbegin(), b.genres.cend(), [&](const QString &g) { return a.genres.contains(g); });
}

BrowseGrid browseGrid(double pageWidth)
{
    BrowseGrid grid;
    const double usable = std::max(0.0, pageWidth - 32);
    // n columns need n * 150 + (n - 1) * 12 px, which gives n <= (usable + 12) / 162. A 1000 px
    // page has 968 usable: 980 / 162 is 6.05, so 6 columns. At 400 px the result would be 2 and is
    // raised to 3.
    grid.columns = std::max(3, int(std::floor((usable + 12) / 162)));
    // The tiles share what the gaps leave: (968 - 60) / 6 is about 151.3 px. With the minimum of 3
    // columns they may be narrower than 150, and the outer max keeps a very narrow page from
    // giving a negative width.
    grid.tileWidth = std::max(0.0, (usable - (grid.columns - 1) * 12) / grid.columns);
    // The divisor is 15 / 22, so a 151.3 px wide tile is about 222 + 92 = 314 px high.
    grid.tileHeight = grid.tileWidth / 0.6818181818181818 + 92;
    return grid;
}

QString browseCountLabel(qint64 total, bool capped, bool genresChosen, qint64 shown)
{
    // The total counts matches before the genre narrowing, so it would be wrong once genres are
    // chosen.
    const qint64 number = genresChosen ? shown : total;
    const bool plus = !genresChosen && capped;
    // A capped total of 1 reads "1+ results", an uncapped one "1 result".
    return QString::number(number) + (plus ? QStringLiteral("+") : QString())
           + (number == 1 && !plus ? QStringLiteral(" result") : QStringLiteral(" results"));
}
