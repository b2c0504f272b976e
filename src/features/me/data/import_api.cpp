/*
 * Uploads library exports from other services and reads back the job that tracks the import.
 * start() sends the files with the chosen options and source, while latest() and get() fetch a
 * job's present state. All three read the answer through heldJob(); a missing job is an error for
 * start() and an empty result for the other two. importConfigs() holds the texts, colours and file
 * types that present each source. Errors thrown by the client pass on to the caller.
 */
#include "features/me/data/import_api.h"

#include "core/api/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/url.h"

namespace {

// The closing slash matters: "latest" or a job id is appended directly.
const QString kImportsPath = QStringLiteral("/api/imports/letterboxd/");

qint64 counter(const Json &object, const char *key)
{
    // A counter that is missing or can't be read as an integer counts as 0, so one bad field does
    // not lose the job.
    return apiInt(jsonAt(object, key)).value_or(0);
}

std::optional<ImportJob> heldJob(const Json &answer)
{
    // An answer such as {"job": null} means there is no job, and so does one that is not an object
    // at all.
    if (!answer.is_object() || !jsonAt(answer, "job").is_object())
        return std::nullopt;
    return ImportJob::fromJson(jsonAt(answer, "job"));
}

QString contentTypeOf(const QString &name)
{
    // The name alone decides, whatever its case: "WATCHLIST.CSV" goes as text/csv, and a name with
    // any other ending goes as a zip.
    return name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? QStringLiteral("text/csv")
                                                                      : QStringLiteral("application/zip");
}

} // namespace

QString importSourceName(ImportSource source)
{
    switch (source) {
    case ImportSource::imdb:
        return QStringLiteral("imdb");
    case ImportSource::trakt:
        return QStringLiteral("trakt");
    // Leaves the switch for the return below, which also answers for a value outside the listed
    // cases.
    case ImportSource::letterboxd:
        break;
    }
    return QStringLiteral("letterboxd");
}

Json ImportOptions::toJson() const
{
    return Json{{"watched", watched}, {"watchlist", watchlist}, {"liked", liked}, {"ratings", ratings},
                {"reviews", reviews}};
}

ImportOptions ImportOptions::copyWith(std::optional<bool> newWatched, std::optional<bool> newWatchlist,
                                      std::optional<bool> newLiked, std::optional<bool> newRatings,
                                      std::optional<bool> newReviews) const
{
    // An absent argument keeps the present value, while an explicit false replaces it; that is why
    // the parameters are optionals and not plain bools.
    return ImportOptions{newWatched.value_or(watched), newWatchlist.value_or(watchlist), newLiked.value_or(liked),
                         newRatings.value_or(ratings), newReviews.value_or(reviews)};
}

ImportJob ImportJob::fromJson(const Json &o)
{
    ImportJob job;
    const Json &id = jsonAt(o, "id");
    // Ids may come as text or as a number. A number 42 is dumped to "42"; a string is taken
    // directly, since dumping it would wrap it in quotes. A null id becomes an empty string.
    job.id = id.is_null() ? QString() : id.is_string() ? toQString(id) : QString::fromUtf8(dumpJson(id));
    job.state = jsonText(o, "state", QStringLiteral("queued"));
    job.totalItems = counter(o, "totalItems");
    job.processedItems = counter(o, "processedItems");
    job.importedItems = counter(o, "importedItems");
    job.addedNow = counter(o, "addedNow");
    job.pendingMatch = counter(o, "pendingMatch");
    job.unmatchedCount = counter(o, "unmatchedCount");
    job.error = jsonOptionalText(o, "error");
    return job;
}

const QList<ImportSourceConfig> &importConfigs()
{
    // Built on the first call and kept until the program ends, so references to the rows stay
    // valid. The last four texts of a row are the notes on watched history, ratings, likes and
    // reviews, in that order; nullopt stands where a source has no such note, as for IMDb likes
    // and reviews. Letterboxd must stay first, because importConfig() falls back to the first row.
    static const QList<ImportSourceConfig> rows{
        {ImportSource::letterboxd, QStringLiteral("Letterboxd"), 0xFF00E054, 0xFF14181C,
         {QStringLiteral("Open [letterboxd.com/settings/data](https://letterboxd.com/settings/data/) and choose "
                         "**Export your data**. (You can\u2019t export from the app.)"),
          QStringLiteral("Attach the exported **.zip** file here.")},
         {QStringLiteral("zip")}, 1, QStringLiteral("Attach Letterboxd ZIP"),
         QStringLiteral("Choose the .zip file exported by Letterboxd."),
         QStringLiteral("Uses diary dates when Letterboxd provides them."),
         QStringLiteral("Keeps Letterboxd half-star scores; existing Quintaro reviews are never overwritten."),
         QStringLiteral("Imports film likes only \u2014 not likes on lists or reviews."),
         QStringLiteral("Posts to your public profile. Imported reviews are spoiler-marked.")},
        {ImportSource::imdb, QStringLiteral("IMDb"), 0xFFF5C518, 0xFF000000,
         {QStringLiteral("Sign in to [IMDb](https://www.imdb.com/)."),
          QStringLiteral("Open your [watchlist](https://www.imdb.com/list/watchlist) and click **Export**."),
          QStringLiteral("Open your [ratings](https://www.imdb.com/list/ratings) and click **Export**."),
          QStringLiteral("Attach the **.csv** files here \u2014 either one, or both.")},
         {QStringLiteral("csv")}, 2, QStringLiteral("Attach IMDb CSV"),
         QStringLiteral("IMDb exports .csv files \u2014 attach ratings.csv and/or WATCHLIST.csv."),
         QStringLiteral("IMDb has no watched export, so anything you rated counts as watched."),
         QStringLiteral("IMDb\u2019s 1\u201310 scores carry over unchanged."), std::nullopt, std::nullopt},
        {ImportSource::trakt, QStringLiteral("Trakt"), 0xFF9F42C6, 0xFFFFFFFF,
         {QStringLiteral("Open [trakt.tv/settings/data](https://trakt.tv/settings/data) and request an **export**."),
          QStringLiteral("Trakt emails you a **.zip** when it\u2019s ready (usually a minute or two)."),
          QStringLiteral("Attach that **.zip** here, exactly as it arrived.")},
         {QStringLiteral("zip")}, 1, QStringLiteral("Attach Trakt ZIP"),
         QStringLiteral("Choose the .zip export Trakt emailed you."),
         QStringLiteral("Your whole watched history, matched by IMDb id."),
         QStringLiteral("Trakt\u2019s 1\u201310 scores carry over unchanged."),
         QStringLiteral("Your Trakt favorites become likes."), std::nullopt},
    };
    return rows;
}

const ImportSourceConfig &importConfig(ImportSource source)
{
    for (const ImportSourceConfig &row : importConfigs())
        if (row.source == source)
            return row;
    return importConfigs().first();
}

namespace LibraryImport {

// The files are taken by value and so live in the coroutine's frame, but the client is only a
// reference and must outlive the upload.
QCoro::Task<ImportJob> start(QList<ImportFile> files, ImportOptions options, ImportSource source,
                             ApiClient &client)
{
    // The options travel as one form field holding JSON text, not as a field per option.
    const QueryItems fields{{QStringLiteral("options"), QString::fromUtf8(dumpJson(options.toJson()))},
                            {QStringLiteral("source"), importSourceName(source)}};
    QList<UploadFile> parts;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The first file goes as "file" and later ones are numbered from 2, so two files are sent
        // as "file" and "file2".
        const QString field = i == 0 ? QStringLiteral("file") : QStringLiteral("file%1").arg(i + 1);
        // The arrays are shared, not copied: an export is held once.
        parts.append(UploadFile{field, files[i].name, files[i].bytes, contentTypeOf(files[i].name)});
    }
    // Drops this list's hold on the shared bytes, so that from here on only the parts carry them
    // into the upload.
    files.clear();
    const Json answer = co_await client.postMultipart(kImportsPath, fields, std::move(parts));
    const auto job = heldJob(answer);
    // Without a job there is nothing to follow, so an answer that lacks one counts as a failure
    // even though the request itself went through.
    if (!job)
        throw ApiException(QStringLiteral("The server did not return the import job."));
    co_return *job;
}

QCoro::Task<std::optional<ImportJob>> latest(ApiClient &client)
{
    // A job's state and counters change between reads, so the cache is emptied first to keep an
    // earlier answer from being shown as the present one.
    client.emptyMemoryCache();
    const Json answer = co_await client.getJson(kImportsPath + QStringLiteral("latest"));
    co_return heldJob(answer);
}

QCoro::Task<std::optional<ImportJob>> get(QString id, ApiClient &client)
{
    const std::optional<QString> segment = pathSegment(id);
    // An id that can't form a path segment gives the same empty result as an answer without a job,
    // and no request is sent.
    if (!segment)
        co_return std::nullopt;
    client.emptyMemoryCache();
    const Json answer = co_await client.getJson(kImportsPath + *segment);
    co_return heldJob(answer);
}

} // namespace LibraryImport
