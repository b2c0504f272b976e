#pragma once

#include "core/session/episode_mark.h"
#include "core/utils/json.h"

#include <QString>

#include <optional>

// One title of the local resume list: where the viewer stopped, which copy was playing and, for
// a series, which episode, with the resume points of other episodes of that series.
struct ContinueEntry {
    qint64 contentId = 0;
    QString title;
    std::optional<QString> poster;
    std::optional<QString> backdrop; // only entries that came from the service carry one
    std::optional<QString> episodeLabel;
    // Season of the current episode; keys that begin with "local:" belong to downloaded files.
    std::optional<QString> seasonKey;
    std::optional<int> episodeIndex;
    std::optional<QString> fileKey;
    EpisodeMarks episodes;
    int position = 0; // seconds
    int duration = 0; // seconds
    qint64 updatedAt = 0; // ms since the epoch

    // "3@s1": only when both the index and the season key exist.
    static std::optional<QString> episodeKeyOf(const std::optional<QString> &seasonKey,
                                               const std::optional<int> &episodeIndex);
    std::optional<QString> episodeKey() const { return episodeKeyOf(seasonKey, episodeIndex); }
    bool isSameEpisode(const std::optional<QString> &otherSeason, const std::optional<int> &otherIndex) const
    {
        return seasonKey == otherSeason && episodeIndex == otherIndex;
    }

    double progress() const;
    std::optional<double> episodeProgress(const std::optional<QString> &season,
                                          const std::optional<int> &index) const;
    QString remainingLabel() const;

    Json toJson() const;
    // A value of the wrong kind for a key throws FormatError; missing keys read as defaults.
    static ContinueEntry fromJson(const Json &object);

    bool operator==(const ContinueEntry &) const = default;
};

// What one continue-watching card shows.
struct ContinueItem {
    QString title;
    double progress = 0;
    QString remainingLabel;
    QString image;

    static ContinueItem fromEntry(const ContinueEntry &entry);
};
