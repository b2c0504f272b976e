#include "features/collection/collection_filter_state.h"

namespace {

std::optional<int> yearOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int year = value.toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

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

WatchStatus watchStatusFromKey(const QString &key)
{
    if (key == QLatin1String("watched"))
        return WatchStatus::Watched;
    if (key == QLatin1String("toWatch"))
        return WatchStatus::ToWatch;
    return WatchStatus::All;
}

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

CollectionFilterState CollectionFilterState::copyWith(const QVariantMap &changes) const
{
    CollectionFilterState next = *this;
    if (changes.contains(QStringLiteral("type")))
        next.type = changes.value(QStringLiteral("type")).toString();
    if (changes.contains(QStringLiteral("genres")))
        next.genres = uniqueNames(changes.value(QStringLiteral("genres")).toStringList());
    if (changes.contains(QStringLiteral("yearFrom")))
        next.yearFrom = yearOf(changes.value(QStringLiteral("yearFrom")));
    if (changes.contains(QStringLiteral("yearTo")))
        next.yearTo = yearOf(changes.value(QStringLiteral("yearTo")));
    if (changes.value(QStringLiteral("clearYears")).toBool()) {
        next.yearFrom.reset();
        next.yearTo.reset();
    }
    if (changes.contains(QStringLiteral("minRating")))
        next.minRating = changes.value(QStringLiteral("minRating")).toInt();
    if (changes.contains(QStringLiteral("minVotes")))
        next.minVotes = changes.value(QStringLiteral("minVotes")).toInt();
    if (changes.contains(QStringLiteral("maxVotes")))
        next.maxVotes = changes.value(QStringLiteral("maxVotes")).toInt();
    if (changes.contains(QStringLiteral("sort")))
        next.sort = changes.value(QStringLiteral("sort")).toString();
    if (changes.contains(QStringLiteral("order")))
        next.order = changes.value(QStringLiteral("order")).toString() == QLatin1String("asc") ? SortOrder::Asc
                                                                                              : SortOrder::Desc;
    return next;
}

CollectionFilterState CollectionFilterState::withSort(const QString &sortName) const
{
    CollectionFilterState next = *this;
    next.sort = sortName;
    return next;
}

QVariantMap CollectionFilterState::toMap() const
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("genres"), genres},
            {QStringLiteral("yearFrom"), yearFrom ? QVariant(*yearFrom) : QVariant::fromValue(nullptr)},
            {QStringLiteral("yearTo"), yearTo ? QVariant(*yearTo) : QVariant::fromValue(nullptr)},
            {QStringLiteral("minRating"), minRating},
            {QStringLiteral("minVotes"), minVotes},
            {QStringLiteral("maxVotes"), maxVotes},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("order"), order == SortOrder::Asc ? QStringLiteral("asc") : QStringLiteral("desc")},
            {QStringLiteral("activeCount"), activeCount()}};
}

CollectionFilterState CollectionFilterState::fromMap(const QVariantMap &map)
{
    return CollectionFilterState{}.copyWith(map);
}

QStringList collectionSortNames()
{
    return {QStringLiteral("Default"), QStringLiteral("Rating"), QStringLiteral("Year"),
            QStringLiteral("Votes"), QStringLiteral("Title"), QStringLiteral("Runtime")};
}

QStringList collectionTypeLabels()
{
    return {QStringLiteral("Movie"), QStringLiteral("TV Show"), QStringLiteral("Anime"), QStringLiteral("Asian")};
}
