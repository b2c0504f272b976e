/*
 * Turns catalogue JSON into ApiContent values and derives from them what the cards show: year,
 * rating text, type label and slice membership. Lists come in through lenientContentRows, which
 * calls ApiContent::fromJson for each object row and carries on when a row throws FormatError. The
 * other functions work on finished values, to drop duplicates, pick a slice or build a
 * TrendingItem, and carry no changing state from one call to the next.
 */
#include "core/catalogue/api_content.h"

#include "core/utils/json.h"
#include "core/utils/decimal.h"
#include "core/utils/log.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Prefers an object's title to its name and takes a bare string as it is. Other kinds fall back to
// their JSON text, so a genre sent as 18 reads "18" instead of failing the row.
QString genreText(const Json &genre)
{
    if (genre.is_object()) {
        if (auto title = jsonOptionalText(genre, "title"))
            return *title;
        return jsonText(genre, "name");
    }
    if (genre.is_string())
        return toQString(genre);
    return QString::fromUtf8(dumpJson(genre));
}

QStringList genresOf(const Json &object)
{
    QStringList out;
    for (const Json &genre : jsonListOf(jsonAt(object, "genres"), "genres"))
        out.append(genreText(genre));
    return out;
}

} // namespace

ApiContent ApiContent::fromJson(const Json &o)
{
    ApiContent c;
    // Without a usable id the title gets 0, which uniqueById treats as no id and never merges.
    c.contentId = apiId(jsonAt(o, "content_id")).value_or(0);
    c.contentType = jsonText(o, "content_type", QStringLiteral("MOVIE"));
    c.title = jsonText(o, "title");
    c.posterUrl = jsonText(o, "poster");
    c.backdropUrl = jsonOptionalText(o, "backdrop");
    c.releaseDate = jsonOptionalText(o, "release_date");
    c.meanRating = apiDouble(jsonAt(o, "mean_rating"));
    c.isAnime = jsonBool(o, "is_anime");
    c.isAsian = jsonBool(o, "is_asian");
    c.updateNote = jsonOptionalText(o, "update_note");
    c.plotSummary = jsonOptionalText(o, "plot_summary");
    c.genres = genresOf(o);
    c.totalVotes = apiInt(jsonAt(o, "total_number_of_votes"));
    c.runtimeMinutes = apiInt(jsonAt(o, "runtime_minutes"));
    c.franchiseSlug = jsonOptionalText(o, "franchise_slug");
    c.entryCount = apiInt(jsonAt(o, "entry_count"));
    return c;
}

int ApiContent::year() const
{
    if (!releaseDate)
        return 0;
    // The year is the text before the first dash: "1999-03-31" gives "1999", then 1999. Without a
    // dash the whole text is tried, and text that does not parse ends as 0, just like a missing
    // date.
    const qsizetype dash = releaseDate->indexOf(u'-');
    const QStringView head = QStringView(*releaseDate).left(dash < 0 ? releaseDate->size() : dash);
    return parseDecimal<int>(head).value_or(0);
}

QString ApiContent::rating() const
{
    if (!meanRating || !std::isfinite(*meanRating))
        return {};
    const double r = *meanRating;
    // The bound keeps the cast to qint64 in range, as converting a double that does not fit is
    // undefined. Larger whole values take the general format below.
    if (r == std::trunc(r) && std::abs(r) < 1e15)
        return QString::number(qint64(r));
    return QString::number(r, 'g', QLocale::FloatingPointShortest);
}

QString ApiContent::typeLabel() const
{
    // The flags refine only these two types, and anime is tested first, so a title carrying both
    // flags is labelled Anime.
    if (contentType == u"SERIES" || contentType == u"MOVIE") {
        if (isAnime)
            return QStringLiteral("Anime");
        if (isAsian)
            return QStringLiteral("Asian");
        return contentType == u"SERIES" ? QStringLiteral("TV Show") : QStringLiteral("Movie");
    }
    if (contentType == u"ANIME")
        return QStringLiteral("Anime");
    if (contentType == u"ASIAN")
        return QStringLiteral("Asian");
    return contentType;
}

bool ApiContent::matchesSlice(const QString &slice) const
{
    // These two slices go by the flags alone, so a title with both flags belongs to both; movie
    // and series then leave out flagged titles.
    if (slice == u"anime")
        return isAnime;
    if (slice == u"asian")
        return isAsian;
    if (slice == u"movie")
        return contentType == u"MOVIE" && !isAnime && !isAsian;
    if (slice == u"series")
        return contentType == u"SERIES" && !isAnime && !isAsian;
    // An unknown slice name filters nothing, and "all" works through this line too.
    return true;
}

QList<ApiContent> sliceOf(const ContentSlices &slices, const QString &slice)
{
    for (const auto &[name, titles] : slices)
        if (name == slice)
            return titles;
    return {};
}

TrendingItem TrendingItem::fromContent(const ApiContent &content, int rank)
{
    TrendingItem item;
    item.rank = rank;
    item.title = content.title;
    // TrendingItem has no empty state for a rating, so a missing one and a real 0 look the same
    // from here on.
    item.rating = content.meanRating.value_or(0);
    item.year = content.year();
    item.image = content.backdropUrl.value_or(content.posterUrl);
    item.contentId = content.contentId;
    item.contentType = content.contentType;
    return item;
}

QList<ApiContent> uniqueById(const QList<ApiContent> &titles)
{
    QList<ApiContent> out;
    out.reserve(titles.size());
    QSet<qint64> seen;
    for (const ApiContent &title : titles) {
        // Id 0 bypasses the set, so ids 5, 0, 5, 0 come out as 5, 0, 0 in their original order.
        if (title.contentId != 0) {
            if (seen.contains(title.contentId))
                continue;
            seen.insert(title.contentId);
        }
        out.append(title);
    }
    return out;
}

QString sizedBackdrop(const QString &url, int width)
{
    static const QRegularExpression option(QStringLiteral("width=[0-9]+"));
    const QRegularExpressionMatch match = option.match(url);
    if (!match.hasMatch())
        return url;
    QString out = url;
    // Replaces just the matched span: with width 640, "width=1280,q=80" becomes "width=640,q=80",
    // and a second width option further on would stay.
    out.replace(match.capturedStart(), match.capturedLength(),
                QStringLiteral("width=") + QString::number(width));
    return out;
}

QList<ApiContent> lenientContentRows(const Json &value, const char *what)
{
    QList<ApiContent> out;
    for (const Json &row : jsonListOf(value, what)) {
        if (!row.is_object())
            continue;
        // The try sits inside the loop so that a bad row costs only itself. The list check in the
        // loop header is outside it and still fails the whole call, as does an exception other
        // than FormatError.
        try {
            out.append(ApiContent::fromJson(row));
        } catch (const FormatError &error) {
            qCInfo(lcApi).noquote() << "skipped a malformed row:" << error.what();
        }
    }
    return out;
}

qint64 pageTotal(const Json &answer, qsizetype titlesRead)
{
    const Json &total = jsonAt(answer, "total");
    // A total sent as text is not used, and a number that apiInt cannot turn into a whole one also
    // falls back to the count.
    if (total.is_number()) {
        if (const auto whole = apiInt(total))
            return *whole;
    }
    return titlesRead;
}
