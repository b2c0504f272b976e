#pragma once

#include <QString>

#include <QtGlobal>

#include <optional>

// What the player says about a downloaded file that will not play, and the problems a viewer
// can report from the player.

struct LocalBytesVerdict
{
    QString message; // shown to the viewer
    QString detail;  // sent with the fault report

    friend bool operator==(const LocalBytesVerdict &, const LocalBytesVerdict &) = default;
};

// Bytes as whole mebibytes, halves away from zero; a non-empty file never reads as "0".
QString describeMb(qint64 bytes);
// Refuses a local file before it is opened when it is gone, empty or clearly cut short (under
// 90 % of the expected size); none when it may be played.
std::optional<LocalBytesVerdict> judgeLocalBytes(bool exists, std::optional<qint64> expectedBytes, qint64 length);
// The complaint for a local file that the engine would not play, worded after what is on disk.
QString localGiveUpComplaint(bool exists, bool readable, qint64 bytes);

enum class PlaybackProblem { Unplayable, SubtitleDrift };

QString playbackProblemFaultCode(PlaybackProblem problem);
QString playbackProblemLabel(PlaybackProblem problem);

class PlaybackReport
{
public:
    // Words such as "file=7:15 content=42 ep=S01E03": "file=local" without a file key, no content
    // below 1, no episode when the label is blank.
    static QString detailFor(int contentId, const std::optional<QString> &episodeLabel,
                             const std::optional<QString> &fileKey);
    static void send(PlaybackProblem problem, int contentId, const std::optional<QString> &episodeLabel,
                     const std::optional<QString> &fileKey);
};
