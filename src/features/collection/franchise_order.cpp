/*
 * Turns the loaded franchises into the list the index shows: first a case-insensitive filter, then
 * a stable sort, or a seeded shuffle for the featured order. rotationSeed hashes the UTC date and
 * that seed drives the shuffle, so the same items in the same input order come out alike until the
 * next UTC midnight.
 */
#include "features/collection/franchise_order.h"

#include <algorithm>
#include <cmath>

namespace FranchiseOrder {

namespace {
constexpr quint32 kFnvOffset = 0x811C9DC5u;
constexpr quint32 kFnvPrime = 0x01000193u;
constexpr double kCardSpan = 436;
constexpr double kGap = 16;
constexpr double kUnrated = -1;
} // namespace

quint32 hashSeed(const QString &text)
{
    quint32 hash = kFnvOffset;
    for (const QChar c : text) {
        hash ^= quint32(c.unicode());
        hash *= kFnvPrime;
    }
    return hash;
}

quint32 rotationSeed(const QDateTime &now)
{
    // Converting comes first because the local day can differ: 23:30 at UTC-5 is already 04:30 of
    // the next UTC day. The first ten characters of the ISO form are the date.
    return hashSeed(now.toUTC().toString(Qt::ISODate).left(10));
}

bool matches(const FranchiseItem &item, const QString &loweredQuery)
{
    // Only the item's side is lowered here, so a query that still holds capitals would find
    // nothing.
    if (item.name.toLower().contains(loweredQuery))
        return true;
    return std::any_of(item.entries.cbegin(), item.entries.cend(),
                       [&](const FranchiseEntry &e) { return e.title.toLower().contains(loweredQuery); });
}

QList<FranchiseItem> resultsFrom(const QList<FranchiseItem> &items, const QString &query, const QString &sort,
                                 quint32 seed, const QStringList &pinned)
{
    const QString lowered = query.toLower();
    QList<FranchiseItem> kept;
    for (const FranchiseItem &item : items)
        if (lowered.isEmpty() || matches(item, lowered))
            kept.append(item);

    if (sort == QLatin1String("featured")) {
        QList<FranchiseItem> shuffled = seededShuffle(std::move(kept), seed);
        if (pinned.isEmpty() || shuffled.isEmpty())
            return shuffled;
        // Pinned items are split off and put in the order of the pinned list, while the rest keep
        // their shuffled order. The filter has already run, so a pinned franchise that does not
        // match the query stays out.
        QList<FranchiseItem> lead, rest;
        for (FranchiseItem &item : shuffled)
            (pinned.contains(item.slug) ? lead : rest).append(std::move(item));
        std::stable_sort(lead.begin(), lead.end(), [&](const FranchiseItem &a, const FranchiseItem &b) {
            return pinned.indexOf(a.slug) < pinned.indexOf(b.slug);
        });
        return lead + rest;
    }
    // Ties keep the input order. Missing votes count as 0, and a missing rating as -1, which puts
    // it below a real 0. An unknown sort key leaves the input order as it is.
    if (sort == QLatin1String("votes"))
        std::stable_sort(kept.begin(), kept.end(), [](const FranchiseItem &a, const FranchiseItem &b) {
            return a.totalVotes.value_or(0) > b.totalVotes.value_or(0);
        });
    else if (sort == QLatin1String("titles"))
        std::stable_sort(kept.begin(), kept.end(),
                         [](const FranchiseItem &a, const FranchiseItem &b) { return a.titleCount > b.titleCount; });
    else if (sort == QLatin1String("rating"))
        std::stable_sort(kept.begin(), kept.end(), [](const FranchiseItem &a, const FranchiseItem &b) {
            return a.avgRating.value_or(kUnrated) > b.avgRating.value_or(kUnrated);
        });
    else if (sort == QLatin1String("az"))
        // QString's operator< compares UTF-16 code units: no locale, no folding.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const FranchiseItem &a, const FranchiseItem &b) { return a.name < b.name; });
    return kept;
}

int columnsFor(double width)
{
    // The last column has no gap after it, so one gap is added before dividing: 856 gives 872 /
    // 436 = 2 columns, 855 still 1.
    return std::max(1, int(std::floor((width + kGap) / kCardSpan)));
}

} // namespace FranchiseOrder
