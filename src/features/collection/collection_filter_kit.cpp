/*
 * Gives QML stateless helpers over the filter rules. Maps coming in are turned into a
 * CollectionFilterState, changed or queried there, and turned back into maps, so nothing is
 * remembered between calls. The option lists are likewise repackaged as plain variants that a view
 * can iterate over.
 */
#include "features/collection/collection_filter_kit.h"

#include "core/utils/decimal.h"
#include "features/collection/collection_filter_state.h"
#include "features/collection/filter_options.h"

#include <QQmlEngine>

namespace {
// Genres at positions 0, 1 and 2 keep full strength; dimming starts at position 3, the fourth
// chosen.
constexpr int kFullGenres = 3;
} // namespace

CollectionFilterKit *CollectionFilterKit::create(QQmlEngine *, QJSEngine *)
{
    static CollectionFilterKit kit;
    // The engine would otherwise take ownership of the singleton and try to delete an object with
    // static storage.
    QQmlEngine::setObjectOwnership(&kit, QQmlEngine::CppOwnership);
    return &kit;
}

QVariantMap CollectionFilterKit::defaults()
{
    return CollectionFilterState{}.toMap();
}

QVariantMap CollectionFilterKit::copyWith(const QVariantMap &filters, const QVariantMap &changes)
{
    return CollectionFilterState::fromMap(filters).copyWith(changes).toMap();
}

QVariantList CollectionFilterKit::chips(const QVariantMap &filters)
{
    QVariantList out;
    // Each state is the complete filter map with that chip's choice undone, so a view can apply it
    // as it is when the chip is dismissed.
    for (const FilterChip &chip : CollectionFilterState::fromMap(filters).chips())
        out.push_back(QVariantMap{{QStringLiteral("key"), chip.key}, {QStringLiteral("label"), chip.label}, {QStringLiteral("state"), chip.state.toMap()}});
    return out;
}

QStringList CollectionFilterKit::toggledGenre(const QStringList &genres, const QString &name)
{
    QStringList next = genres;
    // removeOne() reports whether it found the name. Toggling "Drama" in {"Drama", "Comedy"}
    // leaves {"Comedy"}; toggling it again gives {"Comedy", "Drama"}, which matters because
    // genreDimmed() goes by position.
    if (!next.removeOne(name))
        next.push_back(name);
    return next;
}

bool CollectionFilterKit::genreDimmed(const QStringList &genres, const QString &name, bool dimExtra)
{
    // A genre that is not chosen has index -1 and so is never dimmed.
    return dimExtra && genres.indexOf(name) >= kFullGenres;
}

QVariantList CollectionFilterKit::years()
{
    QVariantList out;
    for (int year : FilterOptions::years())
        out.push_back(year);
    return out;
}

QVariantList CollectionFilterKit::votePresets()
{
    QVariantList out;
    for (const FilterOptions::VotePreset &p : FilterOptions::votePresets())
        out.push_back(QVariantMap{{QStringLiteral("value"), p.value}, {QStringLiteral("label"), p.label}});
    return out;
}

int CollectionFilterKit::votesFromText(const QString &text)
{
    return parseDecimal<int>(QStringView(text).trimmed()).value_or(0);
}

QStringList CollectionFilterKit::sortNames()
{
    return collectionSortNames();
}

QStringList CollectionFilterKit::typeNames()
{
    // "All" comes first and must match the type value that CollectionFilterState treats as no type
    // filter.
    return QStringList{QStringLiteral("All")} + collectionTypeLabels();
}

#include "moc_collection_filter_kit.cpp"
