/*
 * Builds the records of the title page from the service's JSON and derives display values from
 * them. ContentDetail::fromJson reads the title's own fields and hands nested entries to
 * CreditedPerson and Studio, and an id outside the accepted range throws FormatError. Values the
 * service may omit mostly stay std::optional, or become zero or empty text. Image addresses, the
 * YouTube id and the start token are worked out on demand from the stored fields.
 */
#include "features/content/data/detail_records.h"

#include "core/utils/json.h"
#include "core/site/external_hosts.h"
#include "core/utils/cdn.h"
#include "features/content/data/strict_json.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

QString cdnOrigin()
{
    return QStringLiteral("https://") + cdnHost();
}

QString upperFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Cut at the grapheme boundary of the original: upper-casing may change the length ("ß").
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The boundary finder returns -1 when it finds no boundary, so qMax keeps at least one unit in
    // the head. "ßa" gives "SSa": the tail is cut by the original length, not the upper-cased one.
    const qsizetype end = qMax<qsizetype>(graphemes.toNextBoundary(), 1);
    return text.left(end).toUpper() + text.mid(end);
}

QVariant optionalVariant(const std::optional<QString> &v)
{
    // An absent value becomes an invalid QVariant, which stays distinct from an empty string.
    return v ? QVariant(*v) : QVariant();
}

QVariant optionalVariant(const std::optional<qint64> &v)
{
    // Likewise, an absent id stays distinct from an id of 0.
    return v ? QVariant(*v) : QVariant();
}

// Picks the entries whose role passes the test, in the order sent. One entry that is not an object
// fails the whole record, whichever test is running.
QList<CreditedPerson> credited(const Json &cast, bool (*test)(const QString &role))
{
    QList<CreditedPerson> out;
    for (const Json &entry : jsonListOf(cast, "cast")) {
        if (!entry.is_object())
            throw FormatError("expected objects in \"cast\"");
        // Lower-cased for the test only; CreditedPerson::fromJson reads the role again as sent,
        // for its label.
        const QString role = jsonText(entry, "role").toLower();
        if (test(role))
            out.append(CreditedPerson::fromJson(entry));
    }
    return out;
}

bool isDirector(const QString &role)
{
    // A substring test, so "co-director" counts as well; the role must already be lower case.
    return role.contains(QLatin1String("director"));
}

bool isCastMember(const QString &role)
{
    // Also a substring test on a lower-cased role: "voice actor" and "cast member" both match.
    return role.contains(QLatin1String("actor")) || role.contains(QLatin1String("cast"));
}

} // namespace

Studio Studio::fromJson(const Json &o)
{
    Studio s;
    // The id stays optional, so a studio without one is still listed.
    s.id = strict::asInt(jsonAt(o, "id"), "id");
    s.title = jsonText(o, "title");
    s.photo = jsonOptionalText(o, "photo");
    return s;
}

QString Studio::initial() const
{
    return strict::initialOf(title);
}

QVariantMap Studio::toVariant() const
{
    return {{QStringLiteral("id"), optionalVariant(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("photo"), optionalVariant(photo)},
            {QStringLiteral("initial"), initial()}};
}

CreditedPerson CreditedPerson::fromJson(const Json &o)
{
    CreditedPerson p;
    p.personId = strict::asInt(jsonAt(o, "person_id"), "person_id");
    p.name = jsonText(o, "name");
    // Only the first character changes: "executive director" becomes "Executive director".
    p.roleLabel = upperFirst(jsonText(o, "role"));
    p.photo = jsonOptionalText(o, "photo");
    return p;
}

QString CreditedPerson::initial() const
{
    return strict::initialOf(name);
}

QVariantMap CreditedPerson::toVariant() const
{
    return {{QStringLiteral("personId"), optionalVariant(personId)},
            {QStringLiteral("name"), name},
            {QStringLiteral("roleLabel"), roleLabel},
            {QStringLiteral("photo"), optionalVariant(photo)},
            {QStringLiteral("initial"), initial()}};
}

ContentDetail ContentDetail::fromJson(const Json &o)
{
    ContentDetail d;
    // A missing id is read as 0 before the range test.
    d.contentId = strict::asInt(jsonAt(o, "content_id"), "content_id").value_or(0);
    if (!isExactId(d.contentId))
        throw FormatError("content_id is beyond the ids a title can have");
    d.title = jsonText(o, "title");
    const bool anime = jsonBool(o, "is_anime");
    jsonBool(o, "is_asian"); // typed, not used: an Asian title is labelled as a film or series
    // The value is dropped, but the call still puts the field through the same reader as the
    // fields that are kept.
    strict::asInt(jsonAt(o, "total_number_of_votes"), "total_number_of_votes");
    d.contentType = jsonText(o, "content_type", QStringLiteral("MOVIE"));
    // The anime flag wins over the content type in the label only: an anime with type "SERIES" is
    // labelled "Anime", yet isSeries() still returns true.
    d.typeLabel = anime ? QStringLiteral("Anime")
                        : d.contentType == QLatin1String("SERIES") ? QStringLiteral("TV Show") : QStringLiteral("Movie");
    d.year = strict::yearOf(jsonText(o, "release_date"));
    // Without a mean rating the text stays empty.
    if (const auto mean = strict::asDouble(jsonAt(o, "mean_rating"), "mean_rating"))
        d.ratingText = strict::ratingText(*mean);
    d.runtimeMinutes = strict::asInt(jsonAt(o, "runtime_minutes"), "runtime_minutes").value_or(0);
    d.genres = strict::titles(jsonAt(o, "genres"), "genres");
    d.plotSummary = jsonText(o, "plot_summary");
    d.backdrop = jsonOptionalText(o, "backdrop");
    d.trailerUrl = jsonOptionalText(o, "trailer_url");
    d.parentalRating = jsonOptionalText(o, "parental_rating");
    d.audience = strict::titles(jsonAt(o, "audience"), "audience");
    d.origins = strict::titles(jsonAt(o, "origins"), "origins");
    d.tags = strict::titles(jsonAt(o, "tags"), "tags");
    // The same array is filtered twice, so an entry with a role such as "Director, Actor" lands in
    // both lists, and one matching neither is left out.
    const Json &cast = jsonAt(o, "cast");
    d.directors = credited(cast, isDirector);
    d.cast = credited(cast, isCastMember);
    d.studios = jsonRowsOf<Studio>(jsonAt(o, "studios"), "studios");
    // Outside scores and vote counts stay optional, so a missing score is not mistaken for a zero.
    d.imdbRating = strict::score(jsonAt(o, "imdb_rating"), "imdb_rating");
    d.imdbVotes = strict::asInt(jsonAt(o, "imdb_votes"), "imdb_votes");
    d.tmdbRating = strict::score(jsonAt(o, "tmdb_rating"), "tmdb_rating");
    d.tmdbVotes = strict::asInt(jsonAt(o, "tmdb_votes"), "tmdb_votes");
    d.letterboxdRating = strict::score(jsonAt(o, "letterboxd_rating"), "letterboxd_rating");
    d.letterboxdVotes = strict::asInt(jsonAt(o, "letterboxd_votes"), "letterboxd_votes");
    d.rottenTomatoesRating = strict::scoreInt(jsonAt(o, "rotten_tomatoes_rating"), "rotten_tomatoes_rating");
    d.rottenTomatoesVotes = strict::asInt(jsonAt(o, "rotten_tomatoes_votes"), "rotten_tomatoes_votes");
    d.metacriticRating = strict::scoreInt(jsonAt(o, "metacritic_rating"), "metacritic_rating");
    d.metacriticVotes = strict::asInt(jsonAt(o, "metacritic_votes"), "metacritic_votes");
    d.malRating = strict::score(jsonAt(o, "mal_rating"), "mal_rating");
    d.malVotes = strict::asInt(jsonAt(o, "mal_votes"), "mal_votes");
    d.mdlRating = strict::score(jsonAt(o, "mdl_rating"), "mdl_rating");
    d.mdlVotes = strict::asInt(jsonAt(o, "mdl_votes"), "mdl_votes");
    // Missing and negative counts both become 0; for example -1 gives 0.
    d.seasonCount = int(std::max<qint64>(0, strict::asInt(jsonAt(o, "season_number"), "season_number").value_or(0)));
    d.episodeCount = int(std::max<qint64>(0, strict::asInt(jsonAt(o, "episode_count"), "episode_count").value_or(0)));
    return d;
}

std::optional<QString> youTubeIdOf(const std::optional<QString> &link)
{
    if (!link || link->isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern = [] {
        const QString main = QRegularExpression::escape(youTubeHost());
        const QString shortHost = QRegularExpression::escape(youTubeShortHost());
        const QString id = QStringLiteral("([A-Za-z0-9_-]{11})");
        return QRegularExpression(main + QStringLiteral("/watch\\?(?:.*?&)??v=") + id + u'|' + main
                                  + QStringLiteral("/embed/") + id + u'|' + shortHost + u'/' + id);
    }();
    const QRegularExpressionMatch match = pattern.match(*link);
    if (!match.hasMatch())
        return std::nullopt;
    // Only the alternative that matched has a captured group; the others report a start of -1.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return std::nullopt;
}

std::optional<QString> ContentDetail::youTubeId() const
{
    return youTubeIdOf(trailerUrl);
}

QString ContentDetail::backdropUrl() const
{
    // An address sent by the service is used as it is; the CDN path is built only without one.
    return backdrop ? *backdrop : cdnOrigin() + QStringLiteral("/backdrop/") + backdropKey + QStringLiteral(".jpeg");
}

SimilarItem SimilarItem::fromJson(const Json &o)
{
    SimilarItem s;
    s.contentType = jsonOptionalText(o, "content_type");
    s.title = jsonText(o, "title");
    // As in ContentDetail, no mean rating leaves the text empty.
    if (const auto mean = strict::asDouble(jsonAt(o, "mean_rating"), "mean_rating"))
        s.ratingText = strict::ratingText(*mean);
    s.year = strict::yearOf(jsonText(o, "release_date"));
    s.poster = jsonOptionalText(o, "poster");
    s.contentId = strict::asInt(jsonAt(o, "content_id"), "content_id");
    // Unlike ContentDetail, an entry may lack an id; only an id that is present is checked.
    if (s.contentId && !isExactId(*s.contentId))
        throw FormatError("content_id is beyond the ids a title can have");
    return s;
}

QString SimilarItem::posterUrl() const
{
    return poster ? *poster : cdnOrigin() + QStringLiteral("/poster/") + posterKey + QStringLiteral(".jpeg");
}

std::optional<QString> SeasonButton::token() const
{
    // "start" must directly follow "?" or "&", so "restart=" is not taken for it. The value ends
    // at the next "&" or "#" and cannot be empty: "?a=1&start=abc#x" gives "abc".
    static const QRegularExpression start(QStringLiteral("[?&]start=([^&#]+)"));
    // Finds a percent sign that is not followed by two hex digits, as in "a%2" or "%zz".
    static const QRegularExpression malformedEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    const QRegularExpressionMatch match = start.match(url);
    if (!match.hasMatch())
        return std::nullopt;
    const QString raw = match.captured(1);
    // The download sheet reads the token without handling errors: a broken escape is kept as sent.
    if (malformedEscape.match(raw).hasMatch())
        return raw;
    // Decoding works on bytes and reads the result as UTF-8, so escapes that together form one
    // character are joined: "%C3%A9" gives "é".
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
}
