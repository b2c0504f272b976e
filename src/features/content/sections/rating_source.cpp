/*
 * Turns a rating source into a map for QML, with its logo as a lower-case name.
 */
#include "features/content/sections/rating_source.h"

QString logoName(RatingLogo logo)
{
    switch (logo) {
    case RatingLogo::imdb: return QStringLiteral("imdb");
    case RatingLogo::tmdb: return QStringLiteral("tmdb");
    case RatingLogo::mal: return QStringLiteral("mal");
    case RatingLogo::mdl: return QStringLiteral("mdl");
    case RatingLogo::letterboxd: return QStringLiteral("letterboxd");
    case RatingLogo::rt: return QStringLiteral("rt");
    case RatingLogo::metacritic: return QStringLiteral("metacritic");
    }
    // Reached only for a value outside the listed logos, and gives a null string.
    return {};
}

QVariantMap RatingSource::toVariant() const
{
    // An absent extra or votes becomes an invalid QVariant, so a vote count of 0 stays distinct
    // from no count.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("logo"), logoName(logo)},
            {QStringLiteral("score"), score},
            {QStringLiteral("scale"), scale},
            {QStringLiteral("extra"), extra ? QVariant(*extra) : QVariant()},
            {QStringLiteral("colour"), colour},
            {QStringLiteral("votes"), votes ? QVariant(*votes) : QVariant()}};
}
