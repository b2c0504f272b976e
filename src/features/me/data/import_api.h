#pragma once

#include "core/api/api_client.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Bringing a film library across from another service: its export files are uploaded, the
// service matches them in a background job and the program follows that job. Nothing is kept
// on the machine.

enum class ImportSource { letterboxd, imdb, trakt };

// "letterboxd", "imdb" or "trakt".
QString importSourceName(ImportSource source);

struct ImportOptions
{
    bool watched = true;
    bool watchlist = true;
    bool liked = true;
    bool ratings = true;
    bool reviews = false;

    // The five flags in this order.
    Json toJson() const;
    ImportOptions copyWith(std::optional<bool> watched, std::optional<bool> watchlist = std::nullopt,
                           std::optional<bool> liked = std::nullopt, std::optional<bool> ratings = std::nullopt,
                           std::optional<bool> reviews = std::nullopt) const;

    friend bool operator==(const ImportOptions &, const ImportOptions &) = default;
};

// One import job on the service. Counters are read leniently (a number truncated, a whole
// number in text, else 0); a state or error of another kind than text fails the read.
struct ImportJob
{
    QString id; // any JSON value in its text form
    QString state = QStringLiteral("queued");
    qint64 totalItems = 0;
    qint64 processedItems = 0;
    qint64 importedItems = 0;
    qint64 addedNow = 0;
    qint64 pendingMatch = 0;
    qint64 unmatchedCount = 0;
    std::optional<QString> error;

    static ImportJob fromJson(const Json &object);

    bool running() const { return state == u"queued" || state == u"processing"; }
    bool done() const { return state == u"completed"; }
    bool failed() const { return state == u"failed"; }

    friend bool operator==(const ImportJob &, const ImportJob &) = default;
};

// What the import section shows of one source. Steps are plain text with "[label](https://…)"
// links and "**bold**" runs.
struct ImportSourceConfig
{
    ImportSource source;
    QString name;
    quint32 brand;   // opaque ARGB
    quint32 onBrand; // text and marks drawn on brand
    QStringList steps;
    QStringList extensions; // lower case, without the dot
    int maxFiles;
    QString attachLabel;
    QString wrongFileHint;
    QString watchedNote;
    QString ratingsNote;
    std::optional<QString> likesNote;
    std::optional<QString> reviewsNote; // the review option is offered only with this
};

// The rows in the order of the source pills.
const QList<ImportSourceConfig> &importConfigs();
const ImportSourceConfig &importConfig(ImportSource source);

// One attached export file.
struct ImportFile
{
    QByteArray bytes;
    QString name; // the base name as chosen
};

namespace LibraryImport {

// A multipart POST to "/api/imports/letterboxd/": "options" (compact JSON), "source", then the
// files as "file", "file2", … ("text/csv" for a ".csv" name in any case, else
// "application/zip"). A reply without a job object raises "The server did not return the
// import job.".
QCoro::Task<ImportJob> start(QList<ImportFile> files, ImportOptions options, ImportSource source,
                             ApiClient &client = api());
// The viewer's most recent job, none without one. Reads past the memory cache, which is emptied
// alone: the persistent catalogue cache goes on serving.
QCoro::Task<std::optional<ImportJob>> latest(ApiClient &client = api());
// The job with that id, none without one. An id that cannot be one path segment sends nothing.
QCoro::Task<std::optional<ImportJob>> get(QString id, ApiClient &client = api());

} // namespace LibraryImport
