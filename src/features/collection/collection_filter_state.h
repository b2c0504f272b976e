#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QList>

#include <optional>

// The filter and sort choice over a set of titles, and the watch-status choice beside it.
// Values: a change makes a new state. Views speak to them through maps (toMap / fromMap) with
// the field names as keys.

enum class SortOrder { Asc, Desc };

enum class WatchStatus { All, Watched, ToWatch };

// "All", "Watched", "To watch".
QString watchStatusLabel(WatchStatus status);
// "all", "watched", "toWatch" and back; an unknown word is All.
QString watchStatusKey(WatchStatus status);
WatchStatus watchStatusFromKey(const QString &key);

// One removable chip of a filter choice: its text and the choice without it.
struct FilterChip;

struct CollectionFilterState
{
    // "All" or one of the type labels "Movie", "TV Show", "Anime", "Asian".
    QString type = QStringLiteral("All");
    // Genre names; a set: each name once, in the order it was chosen.
    QStringList genres;
    std::optional<int> yearFrom;
    std::optional<int> yearTo;
    int minRating = 0; // 0: none
    int minVotes = 0;  // 0: none
    int maxVotes = 0;  // 0: none
    // "Default" (no sort), "Rating", "Year", "Votes", "Title" or "Runtime".
    QString sort = QStringLiteral("Default");
    SortOrder order = SortOrder::Desc;

    // The fields a copy changes. An empty optional leaves its field as it is, so type, genres,
    // bounds, sort and order are cleared with their neutral values; a year is cleared by giving
    // it an empty inner value. clearYears wins over both years.
    struct Change {
        std::optional<QString> type{};
        std::optional<QStringList> genres{};
        std::optional<std::optional<int>> yearFrom{};
        std::optional<std::optional<int>> yearTo{};
        std::optional<int> minRating{};
        std::optional<int> minVotes{};
        std::optional<int> maxVotes{};
        std::optional<QString> sort{};
        std::optional<SortOrder> order{};
        bool clearYears = false;
    };

    // Filters in force: type, genres, years (together), each bound above 0. Sort and order do
    // not count.
    int activeCount() const;
    bool hasAny() const { return activeCount() > 0; }
    bool sorted() const { return sort != QLatin1String("Default"); }
    bool isDefault() const { return *this == CollectionFilterState{}; }

    CollectionFilterState copyWith(const Change &change) const;
    // The same from a view's map: a key that is absent or null leaves its field, except the
    // years, where null clears the bound; "clearYears" clears both.
    CollectionFilterState copyWith(const QVariantMap &changes) const;
    CollectionFilterState withSort(const QString &sortName) const;

    // One chip per active filter, then one for the sort, in the toolbar's order.
    QList<FilterChip> chips() const;

    // Years absent are null; order is "asc" or "desc".
    QVariantMap toMap() const;
    static CollectionFilterState fromMap(const QVariantMap &map);

    friend bool operator==(const CollectionFilterState &, const CollectionFilterState &) = default;
};

struct FilterChip
{
    // Which filter it stands for: "type", "genre:<title>", "years", "minRating", "minVotes",
    // "maxVotes" or "sort".
    QString key;
    QString label;
    CollectionFilterState state;
    friend bool operator==(const FilterChip &, const FilterChip &) = default;
};

// The six sort names in the order the sort choosers offer them.
QStringList collectionSortNames();
// The four type labels after "All".
QStringList collectionTypeLabels();
