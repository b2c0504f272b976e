#pragma once

#include "core/stream/stream_catalogue.h"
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
