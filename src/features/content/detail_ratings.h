#pragma once

#include "features/content/data/detail_records.h"
#include "features/content/sections/rating_source.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

// One external score as the ratings strip shows it, with its value on a ten-point scale for the
// mean.
struct DetailRating
{
    RatingSource ratingSource;
    double outOfTen = 0;
};

// The sources the page shows, at most three: the title's primary site (MyAnimeList for anime,
// MyDramaList for Asian titles, Letterboxd otherwise), IMDb and Rotten Tomatoes; TMDB and
// Metacritic only when none of those three has a score.
QList<DetailRating> buildRatingSources(const ContentDetail &detail);
// The vote-weighted mean on ten points with one decimal; none without any votes.
std::optional<double> meanFromSources(const QList<DetailRating> &sources);
// The sum of the votes; none below 1.
std::optional<qint64> votesFromSources(const QList<DetailRating> &sources);
// A number text printed with exactly one decimal; a text that is not a number unchanged.
QString oneDecimalRating(const QString &text);

// {sources: [RatingSource as variant], meanRating: text or null, voters: number or null} for the
// page's ratings strip; empty sources hide it.
QVariantMap ratingsStripInputs(const ContentDetail &detail);
