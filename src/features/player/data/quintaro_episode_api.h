#pragma once

#include "features/player/data/episode_json_http.h"
#include "features/player/data/episode_meta.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

// The service's own episode guide, on its secondary API host, by title and season. Maps built
// from an answer are kept for the process; a failure gives an empty map that is not kept, so a
// later call asks again.
class QuintaroEpisodeApi
{
public:
    static constexpr char kUserAgent[] =
        "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 "
        "Mobile Safari/537.36";

    struct Config {
        QString origin;             // the guide's host
        QString tvMazeImageOrigin;  // stills there get a medium form
        EpisodeJsonHttp::Limits limits{};
    };

    explicit QuintaroEpisodeApi(Config config);

    // The compiled-in hosts (or their overrides), for the whole process.
    static QuintaroEpisodeApi &instance();

    QCoro::Task<EpisodeMetaMap> episodeMeta(qint64 contentId, std::optional<qint64> season);

    // The reading of one guide answer (exposed for tests); throws FormatError for a value of
    // the wrong kind.
    EpisodeMetaMap mapOf(const Json &answer) const;

private:
    std::optional<QString> mediumStillOf(const std::optional<QString> &still) const;

    Config m_config;
    QString m_imageHost; // host[:port] of the image origin
    EpisodeJsonHttp m_http;
    QHash<QString, EpisodeMetaMap> m_cache;
};
