/*
 * Fetches a title's subtitle library, its further subtitles and single subtitle files, and turns
 * the replies into records or failure kinds. Network calls and parsing are kept apart: list, more
 * and fetchVtt send the requests, and the static parsers take plain JSON or text. Errors do not
 * reach the caller of those three as exceptions but come back as no listing, no rows or a failure
 * value. SubtitleListing then answers questions about the episodes it holds, using the same label
 * form that is read from file names.
 */
#include "features/download/sheet/subtitle_download_api.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "features/download/engine/download_log.h"
#include "features/download/sheet/premium_download_api.h"

#include <QMap>

#include <algorithm>

namespace {

QString subtitlesPath(qint64 contentId)
{
    return QStringLiteral("/api/subtitles/") + QString::number(contentId);
}

ApiClient &clientOr(ApiClient *client)
{
    return client ? *client : api();
}

// A JSON text that is there and not null; a value of another kind throws.
std::optional<QString> textAt(const Json &object, const char *key)
{
    return jsonOptionalText(object, key);
}

// Each source catches its own errors and answers with no rows, so a failure of one leaves the rows
// of the other intact in more().
QCoro::Task<QList<CatalogSubtitle>> rowsOf(ApiClient &client, QString path)
{
    try {
        auto asking = client.getJson(path);
        const Json answer = co_await asking;
        co_return SubtitleDownloadApi::parseMoreRows(answer);
    } catch (const std::exception &error) {
        qCInfo(lcDownload).noquote() << "further subtitles not read:" << error.what();
    }
    co_return QList<CatalogSubtitle>{};
}

} // namespace

// Two entries with the same season and episode share one label: the later one's tracks replace the
// earlier ones, but the label keeps its first place.
QList<QPair<QString, QList<CatalogueSubTrack>>> SubtitleListing::byEpisodeLabel() const
{
    QList<QPair<QString, QList<CatalogueSubTrack>>> out;
    for (const SubtitleEpisode &entry : episodes) {
        const QString label = episodeLabelFor(entry.season, entry.episode);
        auto found = std::find_if(out.begin(), out.end(), [&](const auto &pair) { return pair.first == label; });
        if (found != out.end())
            found->second = entry.tracks;
        else
            out.append({label, entry.tracks});
    }
    return out;
}

// The loop runs to the end on purpose of the same rule as byEpisodeLabel: the last entry with the
// label wins. An unknown label gives an empty list.
QList<CatalogueSubTrack> SubtitleListing::tracksFor(const QString &episodeLabel) const
{
    QList<CatalogueSubTrack> out;
    for (const SubtitleEpisode &entry : episodes)
        if (episodeLabelFor(entry.season, entry.episode) == episodeLabel)
            out = entry.tracks;
    return out;
}

// Each season once, in rising order, whatever the order of the episodes. Callers take the first as
// the lowest season.
QList<qint64> SubtitleListing::seasons() const
{
    QList<qint64> out;
    for (const SubtitleEpisode &entry : episodes)
        if (!out.contains(entry.season))
            out.append(entry.season);
    std::sort(out.begin(), out.end());
    return out;
}

QList<CatalogueSubTrack> SubtitleDownloadApi::_tracksOf(const Json &value)
{
    QList<CatalogueSubTrack> out;
    if (!value.is_array())
        return out;
    for (const Json &element : value) {
        if (!element.is_object())
            continue;
        const Json &key = jsonAt(element, "key");
        // The key is what a track is fetched and saved by, so an element without one is skipped
        // rather than failing the list.
        if (!key.is_string() || key.get<std::string>().empty())
            continue;
        CatalogueSubTrack track;
        track.key = toQString(key);
        const auto language = textAt(element, "language");
        const auto label = textAt(element, "label");
        track.language = language.value_or(QStringLiteral("und"));
        // A missing label falls back to the language, and a missing language to "und", so an
        // element with only a key shows "und" for both.
        track.label = label ? *label : track.language;
        out.append(std::move(track));
    }
    return out;
}

// No value means the reply could not be read; a listing with empty lists means there are no
// subtitles. Callers depend on that difference.
std::optional<SubtitleListing> SubtitleDownloadApi::parseListing(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    try {
        SubtitleListing listing;
        const Json &episodes = jsonAt(answer, "episodes");
        if (episodes.is_array()) {
            for (const Json &element : episodes) {
                if (!element.is_object())
                    continue;
                const Json &season = jsonAt(element, "season");
                const Json &episode = jsonAt(element, "episode");
                if (!season.is_number() || !episode.is_number())
                    continue;
                SubtitleEpisode entry;
                // Read as a double so that a number written as 1.0 is taken too; a fraction is cut
                // off, so 2.5 gives 2.
                entry.season = qint64(season.get<double>());
                entry.episode = qint64(episode.get<double>());
                entry.tracks = orderCatalogueSubs(_tracksOf(jsonAt(element, "tracks")));
                // Episodes without a usable track are left out, so seasons() never names a season
                // that has nothing to show.
                if (!entry.tracks.isEmpty())
                    listing.episodes.append(std::move(entry));
            }
        }
        listing.movieTracks = orderCatalogueSubs(_tracksOf(jsonAt(answer, "movie")));
        return listing;
    } catch (const std::exception &) {
        // A language or label of the wrong kind throws in _tracksOf, and the whole listing is then
        // given up, not just that track.
        return std::nullopt;
    }
}

QList<CatalogSubtitle> SubtitleDownloadApi::parseMoreRows(const Json &answer)
{
    QList<CatalogSubtitle> out;
    const Json &rows = jsonAt(answer, "rows");
    if (!answer.is_object() || !rows.is_array())
        return out;
    for (const Json &element : rows) {
        if (!element.is_object())
            continue;
        const auto key = textAt(element, "key");
        const auto source = textAt(element, "source");
        const auto language = textAt(element, "language");
        const auto label = textAt(element, "label");
        const auto resolution = textAt(element, "resolution");
        // The number is checked but not stored. This check and the text reads above come before
        // any row is skipped, so a wrong kind even in a row that would be dropped rejects the
        // whole reply; rowsOf turns that into no rows.
        if (const Json &downloads = jsonAt(element, "downloads"); !downloads.is_null() && !downloads.is_number())
            throw FormatError("expected a number in \"downloads\"");
        if (!key || key->isEmpty() || !source || !language)
            continue;
        // Rows from any other source are passed over without an error.
        if (*source != QLatin1String("opensubtitles") && *source != QLatin1String("release"))
            continue;
        CatalogSubtitle row;
        row.key = *key;
        row.source = *source;
        row.language = *language;
        row.label = label.value_or(*language);
        const Json &release = jsonAt(element, "release");
        // Optional details are read leniently: a release that is not a text, or is blank, stays
        // unset, and a flag counts as true only when it is a JSON true.
        if (release.is_string()) {
            const QString trimmed = toQString(release).trimmed();
            if (!trimmed.isEmpty())
                row.release = trimmed;
        }
        row.hearingImpaired = jsonAt(element, "hearingImpaired").is_boolean() && jsonAt(element, "hearingImpaired").get<bool>();
        row.machineTranslated = jsonAt(element, "machineTranslated").is_boolean()
                                && jsonAt(element, "machineTranslated").get<bool>();
        row.forced = jsonAt(element, "forced").is_boolean() && jsonAt(element, "forced").get<bool>();
        row.resolution = resolution;
        out.append(std::move(row));
    }
    return out;
}

// Sorts a reply by its content, since a body that arrives without an error may still not be a
// subtitle.
SubtitleFetch SubtitleDownloadApi::fetchFromBody(const QString &body)
{
    qsizetype start = 0;
    while (start < body.size() && body.at(start).isSpace())
        ++start;
    // Leading white space is ignored for this test only; the body is returned as it came.
    if (QStringView(body).mid(start).startsWith(QLatin1String("WEBVTT")))
        return body;
    // A body such as {"state": "pending"} means the file is still being extracted, which
    // _saveSubtitle answers by asking again.
    if (body.contains(QLatin1String("\"state\"")))
        return SubtitleFetchFailure::extracting;
    return SubtitleFetchFailure::unavailable;
}

SubtitleFetchFailure SubtitleDownloadApi::failureFor(std::optional<int> status, const QString &message)
{
    // Two limits share status 429, and only the message tells them apart. An error without a
    // status equals none of these numbers and ends as unavailable.
    if (status == 429)
        return message.contains(QLatin1String("extract_limit")) ? SubtitleFetchFailure::extractLimit
                                                                 : SubtitleFetchFailure::dailyLimit;
    if (status == 403)
        return SubtitleFetchFailure::premiumRequired;
    if (status == 401)
        return SubtitleFetchFailure::signedOut;
    return SubtitleFetchFailure::unavailable;
}

QCoro::Task<std::optional<SubtitleListing>> SubtitleDownloadApi::list(qint64 contentId, ApiClient *client)
{
    try {
        auto asking = clientOr(client).getJson(subtitlesPath(contentId));
        const Json answer = co_await asking;
        co_return parseListing(answer);
    } catch (const std::exception &error) {
        qCInfo(lcDownload).noquote() << "subtitle library not read:" << error.what();
    }
    // Reached only after an exception, so a failed request looks the same to the caller as an
    // unreadable reply.
    co_return std::nullopt;
}

QCoro::Task<QList<CatalogSubtitle>> SubtitleDownloadApi::more(qint64 contentId, ApiClient *client)
{
    ApiClient &c = clientOr(client);
    const QString path = subtitlesPath(contentId);
    // Both sources are asked at once.
    auto releases = rowsOf(c, path + QStringLiteral("/releases"));
    // A QCoro task starts running when it is created, so this request is under way before the
    // first one is awaited.
    auto opensubtitles = rowsOf(c, path + QStringLiteral("/opensubtitles"));
    QList<CatalogSubtitle> out = co_await releases;
    const QList<CatalogSubtitle> second = co_await opensubtitles;
    // Release rows come first, whichever source answers sooner.
    out.append(second);
    co_return out;
}

QCoro::Task<SubtitleFetch> SubtitleDownloadApi::fetchVtt(qint64 contentId, QString key,
                                                         std::optional<QString> language, ApiClient *client)
{
    // "lang" is sent only when a language is given; _saveSubtitle has none for library tracks.
    QueryItems query{{QStringLiteral("path"), key}, {QStringLiteral("format"), QStringLiteral("vtt")}};
    if (language)
        query.append({QStringLiteral("lang"), *language});
    try {
        auto asking = clientOr(client).getText(subtitlesPath(contentId) + QStringLiteral("/file"), query);
        const QString body = co_await asking;
        co_return fetchFromBody(body);
    } catch (const ApiException &error) {
        // Only an ApiException carries a status to sort by; other exceptions fall through to the
        // plain unavailable below.
        co_return failureFor(error.status(), error.message());
    } catch (const std::exception &) {
    }
    co_return SubtitleFetchFailure::unavailable;
}
