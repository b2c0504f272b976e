#pragma once

#include "core/catalogue/api_content.h"

#include <QString>

#include <optional>

// One title of a search answer as its row shows it.
struct SearchResult {
    std::optional<QString> franchiseSlug; // present for franchise results only
    QString title;
    QString typeLabel; // "Franchise" for a franchise type or slug, else the title's type label
    int year = 0;
    QString rating; // "" without a rating
    QString plot;
    QString posterUrl;
    qint64 contentId = 0;
    std::optional<qint64> runtimeMinutes;
    QString contentType; // what the download sheet is told: anything but "MOVIE" is a series

    bool isFranchise() const { return franchiseSlug.has_value(); }
    friend bool operator==(const SearchResult &, const SearchResult &) = default;
};

SearchResult toSearchResult(const ApiContent &content);
