/*
 * Holds the rules of the filter state: how changes are merged, what counts as active, and how the
 * state travels to and from QML as a map. States are not edited in place; both copyWith() forms
 * return a changed copy, and the map form only translates its input into a Change for the other.
 * fromMap() is that same merge applied to a default state, so missing keys fall back to the
 * defaults. chips() uses it too, to prepare the state that follows from dismissing each chip.
 */
#include "features/collection/collection_filter_state.h"

#include "features/collection/filter_options.h"

namespace {

// Missing, null and unconvertible values all come out as no year.
std::optional<int> yearOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int year = value.toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// Keeps the first appearance of each name and drops empty ones: {"Drama", "", "Action", "Drama"}
// becomes {"Drama", "Action"}. The order of choice is preserved because the genre display depends
// on it.
QStringList uniqueNames(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        if (!n.isEmpty() && !out.contains(n))
            out.push_back(n);
    return out;
}

} // namespace

QString watchStatusLabel(WatchStatus status)
{
    switch (status) {
    case WatchStatus::All: return QStringLiteral("All");
    case WatchStatus::Watched: return QStringLiteral("Watched");
    case WatchStatus::ToWatch: return QStringLiteral("To watch");
    }
    return {};
}

QString watchStatusKey(WatchStatus status)
{
    switch (status) {
    case WatchStatus::All: return QStringLiteral("all");
    case WatchStatus::Watched: return QStringLiteral("watched");
    case WatchStatus::ToWatch: return QStringLiteral("toWatch");
    }
    return {};
}

// The inverse of watchStatusKey(); an unknown or empty key falls back to All, which hides nothing
// by status.
WatchStatus watchStatusFromKey(const QString &key)
{
    if (key == QLatin1String("watched"))
        return WatchStatus::Watched;
    if (key == QLatin1String("toWatch"))
        return WatchStatus::ToWatch;
    return WatchStatus::All;
}

// Counts filter groups, not single values: type "Movie", two genres and the years 1990 to 1999
// give 3. Sorting hides no titles and is left out.
int CollectionFilterState::activeCount() const
{
    int n = 0;
    n += type != QLatin1String("All");
    n += !genres.isEmpty();
    n += yearFrom.has_value() || yearTo.has_value();
    n += minRating > 0;
    n += minVotes > 0;
    n += maxVotes > 0;
    return n;
}

CollectionFilterState CollectionFilterState::copyWith(const Change &change) const
{
    CollectionFilterState next = *this;
    if (change.type)
        next.type = *change.type;
    if (change.genres)
        next.genres = uniqueNames(*change.genres);
    if (change.yearFrom)
        next.yearFrom = *change.yearFrom;
    if (change.yearTo)
        next.yearTo = *change.yearTo;
    // Runs after the two year assignments, so clearing wins when a change carries both.
    if (change.clearYears) {
        next.yearFrom.reset();
        next.yearTo.reset();
    }
    if (change.minRating)
        next.minRating = *change.minRating;
    if (change.minVotes)
        next.minVotes = *change.minVotes;
    if (change.maxVotes)
        next.maxVotes = *change.maxVotes;
    if (change.sort)
        next.sort = *change.sort;
    if (change.order)
        next.order = *change.order;
    return next;
}

// Reads only the keys it knows. The "activeCount" and "sorted" entries written by toMap() are
// therefore ignored on the way back and worked out afresh.
CollectionFilterState CollectionFilterState::copyWith(const QVariantMap &changes) const
{
    // Null counts as not given, so a null entry leaves the current value alone.
    auto given = [&changes](const char *key) -> std::optional<QVariant> {
        const QVariant value = changes.value(QLatin1String(key));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value;
    };
    // A value that does not convert to a whole number is also treated as not given, and the old
    // bound stays.
    auto whole = [&given](const char *key) -> std::optional<int> {
        const auto value = given(key);
        if (!value)
            return std::nullopt;
        bool ok = false;
        const int n = value->toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    Change change;
    if (const auto v = given("type"))
        change.type = v->toString();
    if (const auto v = given("genres"))
        change.genres = v->toStringList();
    // Years test for the key itself and not through given(), because here null is a meaningful
    // value: toMap() writes it for an open bound.
    if (changes.contains(QStringLiteral("yearFrom")))
        change.yearFrom = yearOf(changes.value(QStringLiteral("yearFrom")));
    if (changes.contains(QStringLiteral("yearTo")))
        change.yearTo = yearOf(changes.value(QStringLiteral("yearTo")));
    change.clearYears = changes.value(QStringLiteral("clearYears")).toBool();
    change.minRating = whole("minRating");
    change.minVotes = whole("minVotes");
    change.maxVotes = whole("maxVotes");
    if (const auto v = given("sort"))
        change.sort = v->toString();
    // Any given text other than "asc" means descending; without the key the current order stays.
    if (const auto v = given("order"))
        change.order = v->toString() == QLatin1String("asc") ? SortOrder::Asc : SortOrder::Desc;
    return copyWith(change);
}

CollectionFilterState CollectionFilterState::withSort(const QString &sortName) const
{
    CollectionFilterState next = *this;
    next.sort = sortName;
    return next;
}

QList<FilterChip> CollectionFilterState::chips() const
{
    QList<FilterChip> out;
    if (type != QLatin1String("All"))
        out.push_back({QStringLiteral("type"), type, copyWith(Change{.type = QStringLiteral("All")})});
    for (const QString &genre : genres) {
        // The name is part of the key, so that several genre chips remain distinct. The state
        // drops only this genre and keeps the others in order.
        QStringList rest = genres;
        rest.removeOne(genre);
        out.push_back({QStringLiteral("genre:") + genre, genre, copyWith(Change{.genres = rest})});
    }
    // Both bounds share one chip, and dismissing it clears both. 1990 and 1999 read "1990–1999",
    // 1990 alone "From 1990", and 1999 alone as an upper bound "Until 1999".
    if (yearFrom || yearTo) {
        QString label;
        if (yearFrom && yearTo)
            label = QString::number(*yearFrom) + QChar(0x2013) + QString::number(*yearTo);
        else if (yearFrom)
            label = QStringLiteral("From ") + QString::number(*yearFrom);
        else
            label = QStringLiteral("Until ") + QString::number(*yearTo);
        out.push_back({QStringLiteral("years"), label, copyWith(Change{.clearYears = true})});
    }
    if (minRating > 0)
        out.push_back({QStringLiteral("minRating"), QString::number(minRating) + QStringLiteral("+ rating"), copyWith(Change{.minRating = 0})});
    if (minVotes > 0)
        out.push_back({QStringLiteral("minVotes"), QStringLiteral("min ") + FilterOptions::voteLabel(minVotes) + QStringLiteral(" votes"),
                       copyWith(Change{.minVotes = 0})});
    if (maxVotes > 0)
        out.push_back({QStringLiteral("maxVotes"), QStringLiteral("max ") + FilterOptions::voteLabel(maxVotes) + QStringLiteral(" votes"),
                       copyWith(Change{.maxVotes = 0})});
    // Dismissing this chip resets the sort name only; the order is carried over unchanged.
    if (sorted())
        out.push_back({QStringLiteral("sort"), sort + QLatin1Char(' ') + (order == SortOrder::Asc ? QChar(0x2191) : QChar(0x2193)),
                       copyWith(Change{.sort = QStringLiteral("Default")})});
    return out;
}

QVariantMap CollectionFilterState::toMap() const
{
    // An open year is written as an explicit null and not left out, so QML finds the key in every
    // map and reads null from it.
    return {{QStringLiteral("type"), type},
            {QStringLiteral("genres"), genres},
            {QStringLiteral("yearFrom"), yearFrom ? QVariant(*yearFrom) : QVariant::fromValue(nullptr)},
            {QStringLiteral("yearTo"), yearTo ? QVariant(*yearTo) : QVariant::fromValue(nullptr)},
            {QStringLiteral("minRating"), minRating},
            {QStringLiteral("minVotes"), minVotes},
            {QStringLiteral("maxVotes"), maxVotes},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("order"), order == SortOrder::Asc ? QStringLiteral("asc") : QStringLiteral("desc")},
            {QStringLiteral("activeCount"), activeCount()},
            {QStringLiteral("sorted"), sorted()}};
}

CollectionFilterState CollectionFilterState::fromMap(const QVariantMap &map)
{
    return CollectionFilterState{}.copyWith(map);
}

QStringList collectionSortNames()
{
    // "Default" must keep this spelling, since the sort chip resets to it by name.
    return {QStringLiteral("Default"), QStringLiteral("Rating"), QStringLiteral("Year"),
            QStringLiteral("Votes"), QStringLiteral("Title"), QStringLiteral("Runtime")};
}

QStringList collectionTypeLabels()
{
    return {QStringLiteral("Movie"), QStringLiteral("TV Show"), QStringLiteral("Anime"), QStringLiteral("Asian")};
}
