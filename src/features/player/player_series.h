#pragma once

#include "core/stream/stream_catalogue.h"
#include "features/player/data/playback_context.h"
#include "features/player/data/stream_option.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The rules of moving through a series in the player, apart from the screen that applies them.

// The season variant to play when crossing delta seasons (+1 or -1) from the variant with
// seasonKey: the neighbour among the numbered distinct seasons, in the copy that matches the
// one in force (seasonVariantKeyFor). None without a numbered variant in force or past either end.
std::optional<SeasonVariant> seasonNeighbourOf(const SeriesCatalogue &catalogue, const QString &seasonKey, int delta);

// The entry of list that stands for episode: the one entry with the same trimmed, lower-cased
// label; else, when list is as long as the list in force (episodesInForce) and index lies in it,
// the entry at index; else none.
std::optional<StreamEpisode> matchEpisodeIn(const QList<StreamEpisode> &list, const StreamEpisode &episode,
                                            int index, qsizetype episodesInForce);

// The copies of episode across the variants of its season whose lists are in cache: the copy in
// the variant in force first, then the siblings' matches in catalogue order; sorted tallest
// first (no height last), then larger file first, ties keeping that order.
QList<StreamOption> episodeOptionsFor(const SeriesCatalogue &catalogue, const QString &seasonKey,
                                      const StreamEpisode &episode, int index, qsizetype episodesInForce,
                                      const QHash<QString, QList<StreamEpisode>> &cache);

// Where a player screen is in a series: the season variant in force with its episode list and the
// episode playing, or a run of downloaded episodes; and the season lists loaded so far, from which
// the episode's copies in the sibling variants come. It holds no engine: the screen moves it and
// reads it.
struct SeriesState
{
    // None for a film or a downloaded file.
    std::optional<SeriesCatalogue> catalogue;
    std::optional<QString> seasonKey;
    QList<StreamEpisode> episodes;
    int episodeIndex = 0;
    std::optional<LocalEpisodeRun> localRun;
    QHash<QString, QList<StreamEpisode>> seasonCache; // grows while the screen lives

    // The episode playing of the season in force; none outside the list.
    std::optional<StreamEpisode> episode() const;
    // The episode's copies across the variants in cache (episodeOptionsFor).
    QList<StreamOption> episodeOptions() const;
    std::optional<SeasonVariant> neighbour(int delta) const;
    bool hasNext() const;
    bool hasPrevious() const;
    // Whether the episode at index of a season in cache may become the one playing: false when
    // the season is not in cache, the index lies outside it, or it already plays.
    bool canMoveTo(const QString &seasonKey, int index) const;
    // Makes it the one playing (nothing moves unless canMoveTo).
    void moveTo(const QString &seasonKey, int index);
    // A copy of another variant in cache makes that variant the season in force, at the copy's
    // episode: the next and previous episodes follow its list.
    void followVariantOf(const StreamOption &option);
};

