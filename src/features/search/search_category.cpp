/*
 * Maps each search category to its stored name, menu label and API type through one table indexed
 * by the enum's value.
 */
#include "features/search/search_category.h"

namespace search_category {

namespace {

struct Entry {
    const char *value;
    const char *label;
    const char *contentType; // nullptr: no type filter
};

// Rows must stand in the enum's order and number `count`, since entry() uses the category as an
// index without a check; a row left out would hold null strings.
constexpr Entry kEntries[count] = {
    {"all", "All", nullptr},
    {"movie", "Movie", "MOVIE"},
    {"series", "TV Show", "SERIES"},
    {"anime", "Anime", "ANIME"},
    {"asian", "Asian", "ASIAN"},
};

const Entry &entry(SearchCategory category)
{
    return kEntries[static_cast<int>(category)];
}

} // namespace

SearchCategory fromIndex(int index)
{
    return index >= 0 && index < count ? static_cast<SearchCategory>(index) : SearchCategory::all;
}

QString valueName(SearchCategory category)
{
    return QString::fromLatin1(entry(category).value);
}

QString label(SearchCategory category)
{
    return QString::fromLatin1(entry(category).label);
}

std::optional<QString> contentType(SearchCategory category)
{
    if (const char *type = entry(category).contentType)
        return QString::fromLatin1(type);
    return std::nullopt;
}

QString hint(SearchCategory category)
{
    // The whole label is lowered, so "TV Show" reads "Search tv show".
    return QStringLiteral("Search ") + label(category).toLower();
}

} // namespace search_category
