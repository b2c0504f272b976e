/*
 * Chooses which external scores of a title to show and derives one mean and one voter count from
 * them. buildRatingSources turns the detail's optional scores into display entries, each with a
 * value on a ten-point scale beside its printed form. meanFromSources and votesFromSources work on
 * that same list, so a score that is not shown does not affect the mean. ratingsStripInputs runs
 * the three in that order and packs the results for QML.
 */
#include "features/content/detail_ratings.h"

#include <QLocale>

#include <cmath>

namespace {

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

std::optional<DetailRating> tenPointSource(const std::optional<double> &score, const std::optional<qint64> &votes,
                                           const QString &name, RatingLogo logo, const char *colour)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative scores.
    if (!score || !(*score > 0))
        return std::nullopt;
    return DetailRating{{name, logo, oneDecimal(*score), QStringLiteral("/10"), std::nullopt, QColor(colour), votes},
                        *score};
}

// For scores counted to 100: the text keeps the whole number, while the mean uses a tenth of it,
// so 71 counts as 7.1. Scores below 1 give none.
std::optional<DetailRating> wholeSource(const std::optional<qint64> &score, const std::optional<qint64> &votes,
                                        const QString &name, RatingLogo logo, const QString &scale, const char *colour)
{
    if (!score || *score < 1)
        return std::nullopt;
    return DetailRating{{name, logo, QString::number(*score), scale, std::nullopt, QColor(colour), votes},
                        double(*score) / 10.0};
}

std::optional<DetailRating> letterboxd(const ContentDetail &d)
{
    if (!d.letterboxdRating || !(*d.letterboxdRating > 0))
        return std::nullopt;
    const double score = *d.letterboxdRating;
    return DetailRating{{QStringLiteral("Letterboxd"), RatingLogo::letterboxd, oneDecimal(score), QStringLiteral("/5"),
                         QStringLiteral("(") + oneDecimal(score * 2) + QStringLiteral("/10)"), QColor("#9BAA82"),
                         d.letterboxdVotes},
                        score * 2};
}

} // namespace

QList<DetailRating> buildRatingSources(const ContentDetail &d)
{
    std::optional<DetailRating> primaryFound;
    if (d.contentType == QLatin1String("ANIME"))
        primaryFound = tenPointSource(d.malRating, d.malVotes, QStringLiteral("MyAnimeList"), RatingLogo::mal, "#9BAA82");
    else if (d.contentType == QLatin1String("ASIAN"))
        primaryFound = tenPointSource(d.mdlRating, d.mdlVotes, QStringLiteral("MyDramaList"), RatingLogo::mdl, "#9BAA82");
    else
        primaryFound = letterboxd(d);
    // The const copy gives primary the same type as imdb and rt. The braced list of pointers below
    // needs one common type and would not compile with a non-const optional among them.
    const std::optional<DetailRating> primary = primaryFound;
    const auto imdb = tenPointSource(d.imdbRating, d.imdbVotes, QStringLiteral("IMDb"), RatingLogo::imdb, "#E8A13A");
    const auto rt = wholeSource(d.rottenTomatoesRating, d.rottenTomatoesVotes, QStringLiteral("Rotten Tomatoes"),
                                RatingLogo::rt, QStringLiteral("%"), "#D2714E");
    QList<DetailRating> out;
    // One score among the three is enough to leave out the two fallback sources, even if the
    // primary site itself has none.
    if (primary || imdb || rt) {
        for (const std::optional<DetailRating> *source : {&primary, &imdb, &rt})
            if (*source)
                out << **source;
        return out;
    }
    const auto tmdb = tenPointSource(d.tmdbRating, d.tmdbVotes, QStringLiteral("TMDB"), RatingLogo::tmdb, "#E4CFA6");
    const auto metacritic = wholeSource(d.metacriticRating, d.metacriticVotes, QStringLiteral("Metacritic"),
                                        RatingLogo::metacritic, QStringLiteral("/100"), "#B49CC9");
    for (const std::optional<DetailRating> *source : {&tmdb, &metacritic})
        if (*source)
            out << **source;
    return out;
}

// Weights each ten-point value by its votes: 8.0 from 300 votes and 6.0 from 100 give 3000 / 400 =
// 7.5. A source without a positive vote count is left out here although the strip still shows it.
std::optional<double> meanFromSources(const QList<DetailRating> &sources)
{
    double weighted = 0;
    double votes = 0;
    for (const DetailRating &source : sources) {
        const auto count = source.ratingSource.votes;
        if (!count || *count <= 0)
            continue;
        weighted += source.outOfTen * double(*count);
        votes += double(*count);
    }
    // Also guards the division below, as with no counted source both sums are 0.
    if (votes <= 0)
        return std::nullopt;
    // Scaling by ten before rounding keeps one decimal: 7.25 becomes 72.5, then 73, then 7.3.
    return std::round(weighted / votes * 10.0) / 10.0; // std::round: halves away from zero
}

std::optional<qint64> votesFromSources(const QList<DetailRating> &sources)
{
    qint64 sum = 0;
    // A source without a count adds 0, so a partial sum is still reported.
    for (const DetailRating &source : sources)
        sum += source.ratingSource.votes.value_or(0);
    if (sum < 1)
        return std::nullopt;
    return sum;
}

QString oneDecimalRating(const QString &text)
{
    bool ok = false;
    // The C locale reads a point as the decimal sign whatever the user's language. Only the parsed
    // copy is trimmed; a text that fails comes back with its spaces.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return text;
    return oneDecimal(value);
}

QVariantMap ratingsStripInputs(const ContentDetail &detail)
{
    const QList<DetailRating> sources = buildRatingSources(detail);
    QVariantList shown;
    for (const DetailRating &source : sources)
        shown << source.ratingSource.toVariant();
    // Scores without votes can fill the sources while mean and voters stay empty, so the strip
    // must cope with either missing.
    const auto mean = meanFromSources(sources);
    const auto voters = votesFromSources(sources);
    return {{QStringLiteral("sources"), shown},
            {QStringLiteral("meanRating"), mean ? QVariant(oneDecimal(*mean)) : QVariant()},
            {QStringLiteral("voters"), voters ? QVariant(*voters) : QVariant()}};
}
