#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

    // Filters in force: type, genres, years (together), each bound above 0. Sort and order do
    // not count.
    int activeCount() const;
    bool isDefault() const { return *this == CollectionFilterState{}; }

    // A new state with the fields the map names: a year given as null (or an invalid value)
    // clears it, "clearYears" clears both, omitted fields keep their value.
    CollectionFilterState copyWith(const QVariantMap &changes) const;
    CollectionFilterState withSort(const QString &sortName) const;

    // Years absent are null; order is "asc" or "desc".
    QVariantMap toMap() const;
    static CollectionFilterState fromMap(const QVariantMap &map);

    friend bool operator==(const CollectionFilterState &, const CollectionFilterState &) = default;
};

// The six sort names in the order the sort choosers offer them.
QStringList collectionSortNames();
// The four type labels after "All".
QStringList collectionTypeLabels();
