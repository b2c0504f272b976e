#pragma once

#include <QString>

#include <optional>

// What a search is restricted to, in the order the category menu lists them.
enum class SearchCategory { all, movie, series, anime, asian };

namespace search_category {

inline constexpr int count = 5;

SearchCategory fromIndex(int index); // out of range gives all
QString valueName(SearchCategory category);  // "all", "movie", "series", "anime", "asian"
QString label(SearchCategory category);      // "All", "Movie", "TV Show", "Anime", "Asian"
std::optional<QString> contentType(SearchCategory category); // none, "MOVIE", "SERIES", ...
// "Search " and the label in lower case: "Search tv show".
QString hint(SearchCategory category);

} // namespace search_category
