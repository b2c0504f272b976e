#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What the service can stream of a Premium title: the candidate files of a film, or the
// seasons (and season variants) of a series, whose episodes are read season by season.
// Readers fill defaults for missing keys and ignore unknown ones; a present value of the wrong
// kind (a text where a number is expected, a number outside 64 bits) fails the whole read
// with FormatError.

// A streamable release file of a film.
struct StreamCandidate
{
    qint64 channelId = 0;
    qint64 messageId = 0;
    QString name;                           // the release file name
    qint64 sizeBytes = 0;
    std::optional<QString> resolution;      // a label such as "1080p"
    std::optional<qint64> videoBitrateKbps;
    std::optional<qint64> durationSeconds;  // none below 1
    QStringList languages;
    bool hasSubtitles = false;
    bool isHdr = false;

    static StreamCandidate fromJson(const Json &json);
};

struct MovieCatalogue
{
    QList<StreamCandidate> candidates;      // in the service's order
    QHash<QString, bool> warmth;            // "channelId:messageId" -> the service's flag
    std::optional<double> warmCheckedAt;    // the service's time of that check

    static MovieCatalogue fromJson(const Json &json);
};

// A season, or a variant of one (a second audio version, an arc of an anime and its parts).
struct SeasonVariant
{
    QString key;
    QString label;                          // shown to the viewer: "Season 2", "Arc / Part 1"
    std::optional<qint64> season;           // none for unnumbered variants such as arcs
    std::optional<qint64> episodeCount;

    static SeasonVariant fromJson(const Json &json);
};

struct SeriesCatalogue
{
    QList<SeasonVariant> seasons;           // in the service's order
    std::optional<QString> defaultSeasonKey; // the season to open first
    std::optional<QString> lastSeasonKey;    // the newest season

    static SeriesCatalogue fromJson(const Json &json);

    std::optional<SeasonVariant> variant(const QString &key) const;
    // The variants of the same season as the one with that key (itself included), in
    // catalogue order: the same season number, or, for unnumbered ones, the same arc name.
    QList<SeasonVariant> siblingsOf(const QString &key) const;
    // The text before the last " / " of a label, trimmed, when that is not empty and the
    // separator is not at the very start.
    static std::optional<QString> arcNameOf(const QString &label);
    // One variant per season or arc, the first of each; unnumbered variants without an arc
    // each stand alone.
    QList<SeasonVariant> distinctSeasons() const;
};

// A streamable episode file.
struct StreamEpisode
{
    qint64 channelId = 0;
    qint64 messageId = 0;
    QString name;
    QString label;                          // the episode's display label
    qint64 sizeBytes = 0;
    bool isLastEpisode = false;

    static StreamEpisode fromJson(const Json &json);
};

// Callers tell a film from a series by the alternative held.
using StreamCatalogue = std::variant<MovieCatalogue, SeriesCatalogue>;

// The catalogue answer: "kind" "episodic" is a series, anything else a film; an answer that
// is not an object is an empty film catalogue.
StreamCatalogue streamCatalogueFromJson(const Json &json);
// The episodes answer; not an object gives the empty list.
QList<StreamEpisode> streamEpisodesFromJson(const Json &json);
