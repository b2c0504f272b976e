#pragma once

#include "features/player/data/track_choice.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A subtitle file the viewer picked: its head (or, without a path, the whole file), its name,
// its path when it has one, and its size.
struct PickedFile {
    QByteArray bytes;
    QString name;
    std::optional<QString> path;
    qint64 size = 0;
};

constexpr qint64 kLargestSubtitleFile = 16'777'216;
// How much of a file with a path is read: the content check looks no further.
constexpr qint64 kSubtitleCheckWindow = 65'536;

// The text after the last "." of the name, in lower case; "" without a dot.
QString subtitleExtensionOf(const QString &name);
// Why the file cannot be offered to the player, or none when it can. Only a filter for the
// viewer's sake: the player reads the file itself and copes with whatever it holds.
std::optional<QString> subtitleFileProblem(const QString &name, const QByteArray &bytes, qint64 size);
// The first 64 KiB without their zero bytes, a character per byte: UTF-16 text reads as its
// ASCII letters, UTF-8 and one-byte code pages keep their ASCII markers.
QString _asciiSkeleton(const QByteArray &bytes);
bool _looksLikeSubtitles(const QString &extension, const QString &text);
// What the picker gives for a local file: its head when its name and size may be subtitles,
// else nothing read. Throws std::runtime_error when the file cannot be read.
PickedFile readPickedSubtitle(const QString &path);
// The track handed to the player: by absolute path when there is one, else the text in memory
// (malformed UTF-8 replaced), titled with the file name.
PlayerTrack subtitleTrackFor(const PickedFile &picked);
