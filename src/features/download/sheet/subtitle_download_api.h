#pragma once

#include "core/utils/json.h"
#include "features/player/data/catalogue_subs.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <variant>

class ApiClient;

// One episode of a series' subtitle library; never without tracks.
struct SubtitleEpisode {
    qint64 season = 0;
    qint64 episode = 0;
    QList<CatalogueSubTrack> tracks;
};

// The subtitle library of one title: the film's tracks and the episodes that have any.
struct SubtitleListing {
    QList<CatalogueSubTrack> movieTracks;
    QList<SubtitleEpisode> episodes;

    // Episode label ("S01E05") to its tracks, in order of first appearance; a later entry of the
    // same label replaces the tracks, not the place.
    QList<QPair<QString, QList<CatalogueSubTrack>>> byEpisodeLabel() const;
    QList<CatalogueSubTrack> tracksFor(const QString &episodeLabel) const;
    // The distinct season numbers, ascending.
    QList<qint64> seasons() const;
};

// One of the further subtitles, from the service's releases or from OpenSubtitles.
struct CatalogSubtitle {
    QString key;
    QString source; // "opensubtitles" or "release"
    QString language;
    QString label;
    std::optional<QString> release;
    bool hearingImpaired = false;
    bool machineTranslated = false;
    bool forced = false;
    std::optional<QString> resolution;

    bool fromRelease() const { return source == QLatin1String("release"); }
};

enum class SubtitleFetchFailure { extracting, unavailable, extractLimit, dailyLimit, premiumRequired, signedOut };

// The WebVTT text, or why there is none.
using SubtitleFetch = std::variant<QString, SubtitleFetchFailure>;

// The service's subtitle endpoints for downloads. Nothing here throws: failures are an empty
// answer or a failure value, and the sheet decides what the viewer sees.
class SubtitleDownloadApi
{
public:
    SubtitleDownloadApi() = delete;

    static QCoro::Task<std::optional<SubtitleListing>> list(qint64 contentId, ApiClient *client = nullptr);
    // The releases' rows, then OpenSubtitles' rows; a failing source gives none of its own.
    static QCoro::Task<QList<CatalogSubtitle>> more(qint64 contentId, ApiClient *client = nullptr);
    static QCoro::Task<SubtitleFetch> fetchVtt(qint64 contentId, QString key, std::optional<QString> language,
                                               ApiClient *client = nullptr);

    // The readers, public for their tests.
    static std::optional<SubtitleListing> parseListing(const Json &answer);
    // Throws FormatError for a value of the wrong kind; rows lacking what they need are skipped.
    static QList<CatalogSubtitle> parseMoreRows(const Json &answer);
    static QList<CatalogueSubTrack> _tracksOf(const Json &value);
    static SubtitleFetch fetchFromBody(const QString &body);
    static SubtitleFetchFailure failureFor(std::optional<int> status, const QString &message);
};
