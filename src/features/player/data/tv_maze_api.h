#pragma once

#include "features/player/data/episode_json_http.h"
#include "features/player/data/episode_meta.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// The public TVmaze API: the episode list of the show that best matches a series title, every
// season at once. Maps built from answers are kept for the process by title; a failure gives
// an empty map that is not kept.
class TvMazeApi
{
public:
    static constexpr char kUserAgent[] = "quintaro-app/1.0";

    struct Config {
        QString origin;
        EpisodeJsonHttp::Limits limits{};
    };

    explicit TvMazeApi(Config config);

    static TvMazeApi &instance();

    QCoro::Task<EpisodeMetaMap> episodeMeta(QString title);

    // The show whose name fits the title, from a search answer; none when nothing fits well
    // enough or the two best fit equally (exposed for tests).
    static std::optional<Json> chooseShow(const Json &results, const QString &title);
    // Lower case, marks and apostrophes off, every other run of non-alphanumerics one space.
    static QString normalisedName(const QString &name);
    // An HTML summary as plain text; none when nothing is left.
    static std::optional<QString> plainSummary(const std::optional<QString> &html);
    // The reading of an episodes answer (exposed for tests); throws FormatError for a value of
    // the wrong kind.
    static EpisodeMetaMap mapOf(const Json &episodes);

private:
    Config m_config;
    EpisodeJsonHttp m_http;
    QHash<QString, EpisodeMetaMap> m_cache;
};
