/*
 * Narrows and orders titles in two ways that share one filter state: in memory, or as key and
 * value pairs for a listing request. visibleTitles decides what shows: it applies the watch status
 * first, returns at once if the service did the rest, then runs the client filters and the sort.
 * Both ways translate the type label with typeCodeOf, so a label it does not know filters nothing.
 * The functions keep no state and leave their input lists unchanged.
 */
#include "features/home/see_all_rules.h"

#include <algorithm>

namespace {

double ratingOf(const ApiContent &c)
{
    return c.meanRating.value_or(0);
}
qint64 votesOf(const ApiContent &c)
{
    return c.totalVotes.value_or(0);
}
qint64 runtimeOf(const ApiContent &c)
{
    return c.runtimeMinutes.value_or(0);
}

// The code comes in already resolved, so clientFiltered looks the label up once and not per title.
// The first failed test ends the check.
bool passes(const ApiContent &c, const CollectionFilterState &f, const QString &code)
{
    if (!code.isEmpty() && c.contentType != code)
        return false;
    // One shared genre is enough: choosing Drama and Comedy keeps a title that has Drama alone. A
    // title without genres fails as soon as a genre is chosen.
    if (!f.genres.isEmpty()
        && std::none_of(c.genres.begin(), c.genres.end(), [&f](const QString &g) { return f.genres.contains(g); }))
        return false;
    const int year = c.year();
    if (f.yearFrom && year < *f.yearFrom)
        return false;
    if (f.yearTo && year > *f.yearTo)
        return false;
    if (f.minRating != 0 && ratingOf(c) < double(f.minRating))
        return false;
    // A title with no vote count reads as 0: it fails a minVotes of 100 but passes a maxVotes of
    // 100.
    if (f.minVotes != 0 && votesOf(c) < f.minVotes)
        return false;
    if (f.maxVotes != 0 && votesOf(c) > f.maxVotes)
        return false;
    return true;
}

struct ServerSort {
    const char *name;
    const char *by;
    const char *order;
};
constexpr ServerSort kServerSorts[] = {{"Rating", "rating", "desc"},
                                       {"Year", "year", "desc"},
                                       {"Votes", "votes", "desc"},
                                       {"Title", "title", "asc"},
                                       {"Runtime", "runtime", "desc"}};

} // namespace

QString typeCodeOf(const QString &typeLabel)
{
    if (typeLabel == QLatin1String("Movie"))
        return QStringLiteral("MOVIE");
    if (typeLabel == QLatin1String("TV Show"))
        return QStringLiteral("SERIES");
    if (typeLabel == QLatin1String("Anime"))
        return QStringLiteral("ANIME");
    if (typeLabel == QLatin1String("Asian"))
        return QStringLiteral("ASIAN");
    return {};
}

QList<ApiContent> clientFiltered(const QList<ApiContent> &titles, const CollectionFilterState &filters)
{
    const QString code = typeCodeOf(filters.type);
    QList<ApiContent> kept;
    for (const ApiContent &c : titles)
        if (passes(c, filters, code))
            kept.push_back(c);
    return kept;
}

QList<ApiContent> clientSorted(const QList<ApiContent> &titles, const QString &sort)
{
    QList<ApiContent> sorted = titles;
    auto by = [&sorted](auto key, auto before) {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const ApiContent &a, const ApiContent &b) { return before(key(a), key(b)); });
    };
    // The comparison must be strict: with >= two equal keys would each come before the other,
    // which std::stable_sort does not allow.
    const auto desc = [](const auto &a, const auto &b) { return a > b; };
    if (sort == QLatin1String("Rating"))
        by(ratingOf, desc);
    else if (sort == QLatin1String("Year"))
        by([](const ApiContent &c) { return c.year(); }, desc);
    else if (sort == QLatin1String("Votes"))
        by(votesOf, desc);
    else if (sort == QLatin1String("Runtime"))
        by(runtimeOf, desc);
    else if (sort == QLatin1String("Title")) {
        // Lower-cased once, compared code unit by code unit: no folding of accents.
        QList<std::pair<QString, ApiContent>> keyed;
        keyed.reserve(sorted.size());
        for (const ApiContent &c : sorted)
            keyed.push_back({c.title.toLower(), c});
        // Pairs are compared on the key alone, so "alien" and "Alien" tie and stay in input order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < keyed.size(); ++i)
            sorted[i] = keyed[i].second;
    }
    return sorted;
}

QueryItems expandListingQuery(const CollectionFilterState &filters, const QList<ApiGenre> &genres)
{
    QueryItems query;
    if (const QString code = typeCodeOf(filters.type); !code.isEmpty())
        query.push_back({QStringLiteral("content_type"), code});
    // Ids follow the order of the vocabulary, not of the choice, so the same choice gives the same
    // queryText. With an empty vocabulary no genres key is sent.
    QStringList ids;
    for (const ApiGenre &g : genres)
        if (filters.genres.contains(g.title))
            ids.push_back(QString::number(g.id));
    if (!ids.isEmpty())
        query.push_back({QStringLiteral("genres"), ids.join(QLatin1Char(','))});
    if (filters.yearFrom)
        query.push_back({QStringLiteral("year_from"), QString::number(*filters.yearFrom)});
    if (filters.yearTo)
        query.push_back({QStringLiteral("year_to"), QString::number(*filters.yearTo)});
    if (filters.minRating > 0)
        query.push_back({QStringLiteral("min_rating"), QString::number(filters.minRating)});
    if (filters.minVotes > 0)
        query.push_back({QStringLiteral("min_votes"), QString::number(filters.minVotes)});
    if (filters.maxVotes > 0)
        query.push_back({QStringLiteral("max_votes"), QString::number(filters.maxVotes)});
    for (const ServerSort &s : kServerSorts) {
        if (filters.sort == QLatin1String(s.name)) {
            query.push_back({QStringLiteral("sort_by"), QString::fromLatin1(s.by)});
            query.push_back({QStringLiteral("sort_order"), QString::fromLatin1(s.order)});
            break;
        }
    }
    return query;
}

QString queryText(const QueryItems &query)
{
    // Nothing is percent-encoded, and the order of the pairs counts in a comparison.
    QStringList parts;
    for (const auto &[key, value] : query)
        parts.push_back(key + QLatin1Char('=') + value);
    return parts.join(QLatin1Char('&'));
}

QList<ApiContent> visibleTitles(const QList<ApiContent> &items, const VisibleInputs &inputs,
                                const std::function<bool(const ApiContent &)> &isWatched)
{
    QList<ApiContent> out;
    for (const ApiContent &c : items) {
        // isWatched is called only when the status is not All, so it may be empty just in that
        // case. Watched keeps the titles it returns true for, another status those it returns
        // false for.
        if (inputs.status == WatchStatus::All || (inputs.status == WatchStatus::Watched) == isWatched(c))
            out.push_back(c);
    }
    if (inputs.serverFiltered)
        return out;
    if (inputs.clientFilters)
        out = clientFiltered(out, inputs.filters);
    // The sort runs even when clientFilters is false. An unknown sort name also keeps the order,
    // since clientSorted then returns a plain copy.
    if (inputs.filters.sort == QLatin1String("Default"))
        return out;
    return clientSorted(out, inputs.filters.sort);
}
