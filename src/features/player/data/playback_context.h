#pragma once

#include "core/stream/stream_catalogue.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The records that travel with a playback from where it starts to the player screen and back.

// The series context the stream launcher hands to the player.
struct SeriesPlayback
{
    SeriesCatalogue catalogue;
    QString seasonKey;             // the season variant being played
    QList<StreamEpisode> episodes; // that variant's episodes, in service order
    int index = 0;                 // the episode to play
};

// A downloaded episode of an offline series.
struct LocalEpisode
{
    QString label;    // "S01E02"
    QString path;     // the download folder and the file name, with the platform's separator
    QString fileName;

    // The episode's file inside folder.
    static LocalEpisode inFolder(const QString &label, const QString &folder, const QString &fileName);
};

// The downloaded episodes of a series, in season then episode order, and the one in force.
struct LocalEpisodeRun
{
    QList<LocalEpisode> episodes;
    int index = 0;

    // The same list at index + delta, or none past either end.
    std::optional<LocalEpisodeRun> step(int delta) const;
    std::optional<LocalEpisode> current() const;
};

// The resume record's season key and episode of an offline episode. The key starts with
// "local:", which keeps these records off the server.
struct LocalEpisodeIdentity
{
    QString seasonKey; // "local:S" + the season digits as written
    int episode = 0;

    friend bool operator==(const LocalEpisodeIdentity &, const LocalEpisodeIdentity &) = default;
};

// Only labels of exactly the form "S<1-3 digits>E<1-4 digits>".
std::optional<LocalEpisodeIdentity> localEpisodeIdentity(const std::optional<QString> &label);

// What a player route closes with when a fresh player screen must take its place.
struct PlayerRelaunch
{
    std::chrono::milliseconds position{0};
    std::optional<SeriesPlayback> series; // none for a film or a local file
    // The downloaded run in force, so the episode that was playing reopens rather than the one
    // the first screen was opened with.
    std::optional<LocalEpisodeRun> localRun;
};
