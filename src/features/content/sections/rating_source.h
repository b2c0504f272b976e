#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>

// Which brand mark a rating card draws.
enum class RatingLogo { imdb, tmdb, mal, mdl, letterboxd, rt, metacritic };

// One service's score as the ratings strip shows it; the detail page chooses and orders them.
struct RatingSource
{
    QString name;
    RatingLogo logo = RatingLogo::imdb;
    QString score;
    QString scale;
    std::optional<QString> extra;
    QColor colour;
    std::optional<qint64> votes;

    // {name, logo ("imdb", "rt" ...), score, scale, extra, colour, votes} for the strip's views.
    QVariantMap toVariant() const;
};

QString logoName(RatingLogo logo);
