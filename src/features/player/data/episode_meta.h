#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// What a viewer sees of one episode besides its file: title, synopsis, still and running time.
struct EpisodeMeta
{
    int season = 0;
    int number = 0;
    std::optional<QString> title;       // trimmed; an all-blank title is ""
    std::optional<QString> overview;    // plain text
    std::optional<QString> still;       // the large form first
    std::optional<QString> mediumStill; // a smaller form, when one is known
    std::optional<qint64> durationSeconds;

    // The medium still, or else the still, is an http(s) address.
    bool hasStill() const;
    // "45m", "1h", "1h 35m"; none without a running time above 0.
    std::optional<QString> runtimeLabel() const;

    friend bool operator==(const EpisodeMeta &, const EpisodeMeta &) = default;
};

// Episode metadata by WatchApi::metaKey.
using EpisodeMetaMap = QHash<QString, EpisodeMeta>;

class WatchApi
{
public:
    // "season:episode" in decimal: the key of every map of episode metadata.
    static QString metaKey(qint64 season, qint64 episode);

private:
    WatchApi() = delete;
};

// (episode, season) of labels such as S01E02, s1 e2, Season 1 Episode 2, S01.Ep.02; none for a
// label without both numbers.
std::optional<std::pair<int, int>> parseEpisodeLabel(const std::optional<QString> &label);
