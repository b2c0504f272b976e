#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// An audio or subtitle track as the player's engine layer lists and accepts it. The pseudo
// tracks "auto" (the engine's own choice) and "no" (none) lead each list. A track the app
// brings itself is external: a file given by its address (uri; the id is the address) or
// subtitle text held in memory (data; the id is the text).
struct PlayerTrack {
    QString id;
    QString title{};
    QString language{};
    QString codec{};
    bool uri = false;
    bool data = false;

    bool external() const { return uri || data; }
    bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    bool operator==(const PlayerTrack &) const = default;

    static PlayerTrack autoTrack() { return {QStringLiteral("auto")}; }
    static PlayerTrack noTrack() { return {QStringLiteral("no")}; }
};
Q_DECLARE_METATYPE(PlayerTrack)

// Subtitles the app's own view cannot draw: their codec names a picture format.
bool isPictureSubtitle(const PlayerTrack &track);
// The listed track is the wanted one: the same id, or the wanted track is external and has a
// non-empty title equal to the listed one's (the engine lists an added file under its own id).
bool subtitleRowSelected(const PlayerTrack &listed, const PlayerTrack &wanted);

// The first real audio track in the language (canonical code), or none.
std::optional<PlayerTrack> preferredAudio(const QList<PlayerTrack> &tracks, const QString &code);
// The text track to prefer: the most wanted language, else the first English one, else the
// first text track; none when only picture tracks (or none) are listed.
std::optional<PlayerTrack> preferredSubtitle(const QList<PlayerTrack> &tracks, const QStringList &wanted);
// The next step of the subtitle key: off and the text tracks in a ring; none when there is no
// text track to step to.
std::optional<PlayerTrack> nextSubtitleInCycle(const QList<PlayerTrack> &tracks, const QString &currentId);
// What the remembered external track becomes after a pick: kept only when the pick is it.
std::optional<PlayerTrack> externalSubtitleAfterPick(const std::optional<PlayerTrack> &remembered,
                                                     const PlayerTrack &picked);
// Whether the engine's new list shows the added track.
bool addedSubtitleLanded(const QList<PlayerTrack> &tracks, const PlayerTrack &added, qsizetype countBefore);
// The track to select again after a failed add: a track of the file itself, or the engine's
// own entry of an external one; none when that is gone.
std::optional<PlayerTrack> subtitleRestoreTarget(const PlayerTrack &previous, const QList<PlayerTrack> &listed);
