#pragma once

#include "core/session/continue_entry.h"
#include "core/stream/stream_catalogue.h"
#include "features/player/data/episode_meta.h"

#include <QList>
#include <QString>

#include <optional>

// What the episode browser shows of a season, as plain rules its view and its tests share.

// Cards across the grid: as many 320 px cards with 22 px gaps as fit, never fewer than two.
int episodeGridColumns(double width);
// Where the list jumps to show the playing card first: its row times the 276 px row pitch in the
// grid, its place times the 342 px card pitch in the narrow row. The view clamps it to the list.
double episodeScrollOffset(int playingIndex, int columns, bool wide);
// The watch share drawn under a card's still: the resume entry's own progress when the card is
// the entry's current episode (none at 0, whatever older mark exists), else the card's mark.
std::optional<double> episodeProgressFor(const std::optional<ContinueEntry> &entry, const QString &shownKey,
                                         int index);
// A card's metadata: by the season and episode its label names, else by its place in a numbered
// season.
std::optional<EpisodeMeta> episodeMetaFor(const EpisodeMetaMap &meta, const StreamEpisode &episode, int index,
                                          std::optional<qint64> shownSeason);
// The card's title: the metadata's, else the episode's label, else its file name.
QString episodeCardTitle(const std::optional<EpisodeMeta> &meta, const StreamEpisode &episode);
// Running time (else the file size), then the season's audio after " · "; none with neither.
std::optional<QString> episodeCardSub(const std::optional<EpisodeMeta> &meta, const StreamEpisode &episode,
                                      const std::optional<QString> &audio);
// The audio languages a season variant's label names, the same for all its cards.
std::optional<QString> seasonAudioSummary(const std::optional<SeasonVariant> &variant);
// "Season N", else the variant's label, else "Season".
QString seasonChipText(const std::optional<SeasonVariant> &variant);
// The rail's and the overlay's row text: "Season N", else the variant's label.
QString seasonRowLabel(const SeasonVariant &variant);

// The season overlay: each row is 62.4 px high and the list opens with the current season's row
// (two missing numbers are equal) where the first would be.
inline constexpr double kSeasonRowHeight = 62.4;
bool seasonIsCurrent(const SeasonVariant &variant, std::optional<qint64> current);
double seasonOverlayOpeningOffset(const QList<SeasonVariant> &seasons, std::optional<qint64> current);
