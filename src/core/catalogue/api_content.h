#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The catalogue title shown on every card. A value type: copies never share changes.
struct ApiContent
{
    qint64 contentId = 0;
    QString contentType = QStringLiteral("MOVIE"); // "MOVIE", "SERIES", "ANIME", "ASIAN" or other
    QString title;
    QString posterUrl; // an image reference for the image CDN
    std::optional<QString> backdropUrl;
    std::optional<QString> releaseDate; // begins with the year and a "-"
    std::optional<double> meanRating;
    bool isAnime = false;
    bool isAsian = false;
    std::optional<QString> updateNote;
    std::optional<QString> plotSummary;
    QStringList genres;
    std::optional<qint64> totalVotes;
    std::optional<qint64> runtimeMinutes;
    std::optional<QString> franchiseSlug;
    std::optional<qint64> entryCount;

    // Tolerates missing keys and numbers written as text; a present value of the wrong kind
    // (a number for the title, genres that are not a list) throws FormatError.
    static ApiContent fromJson(const Json &object);

    int year() const;           // 0 without a readable year
    QString rating() const;     // "" without a rating, "8" for 8.0, "7.25"
    QString typeLabel() const;  // "Movie", "TV Show", "Anime", "Asian" or the type text
    bool matchesSlice(const QString &slice) const;

    friend bool operator==(const ApiContent &, const ApiContent &) = default;
};

// One page of titles with the service's total.
struct ApiPage
{
    QList<ApiContent> items;
    qint64 total = 0;
    bool capped = false; // the service cut the result short; total is a lower bound
};

// One recommendation shelf.
struct ApiShelf
{
    QString key;
    QString label;
    std::optional<QString> reason;
    QList<ApiContent> items;
};

// Titles by type slice ("all", "movie", "series", "anime", "asian"...) in the service's order.
using ContentSlices = QList<std::pair<QString, QList<ApiContent>>>;
// The titles of one slice; empty when the slice is missing.
QList<ApiContent> sliceOf(const ContentSlices &slices, const QString &slice);

// The view record of a trending card.
struct TrendingItem
{
    int rank = 0; // place in the rail, counting from 1
    QString title;
    double rating = 0;
    int year = 0;
    QString image; // backdrop, else poster
    qint64 contentId = 0;
    QString contentType;

    static TrendingItem fromContent(const ApiContent &content, int rank);
};

// Keeps the first title of each id; titles with id 0 are all kept.
QList<ApiContent> uniqueById(const QList<ApiContent> &titles);

// The URL with its first "width=<digits>" option set to width; unchanged without one.
QString sizedBackdrop(const QString &url, int width);

// Reading a list of titles, lenient: null is empty, a value that is not a list throws, entries
// that are not objects are skipped, and refused rows are skipped with an "[api]" log line.
QList<ApiContent> lenientContentRows(const Json &value, const char *what);
// A page total: "total" when it is a number (made whole), else the number of titles read.
qint64 pageTotal(const Json &answer, qsizetype titlesRead);
