/*
 * Words the messages for downloads that cannot be played and records problems a viewer reports.
 * judgeLocalBytes compares the size on disk with the expected size, while localGiveUpComplaint
 * explains a file that failed to play; both end with the same advice. For a report, send joins the
 * fault code and the text from detailFor into one telemetry record.
 */
#include "features/player/data/playback_report.h"

#include "core/telemetry/qoe_fault.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr qint64 kMebibyte = 1'048'576;
const QString kFetchAgain = QStringLiteral("Delete it in Downloads and fetch it again.");
// Must stay below kFetchAgain: constants of one file are initialised in order, and this one reads
// the other.
const QString kGone = QStringLiteral("This download is no longer on disk. ") + kFetchAgain;

} // namespace

QString describeMb(qint64 bytes)
{
    const qint64 magnitude = bytes < 0 ? -bytes : bytes;
    // Adding half a unit rounds to the nearest: 1'572'864 bytes, one and a half units, give 2. The
    // sign is put back afterwards, so negative sizes round alike.
    qint64 whole = (magnitude + kMebibyte / 2) / kMebibyte;
    if (bytes < 0)
        whole = -whole;
    // 300'000 bytes would round to 0, which would read as an empty file, so any positive size
    // shows at least 1.
    if (bytes >= 1 && whole == 0)
        whole = 1;
    return QString::number(whole);
}

std::optional<LocalBytesVerdict> judgeLocalBytes(bool exists, std::optional<qint64> expectedBytes, qint64 length)
{
    if (!exists)
        return LocalBytesVerdict{kGone, QStringLiteral("file_on_disk=missing")};
    // An expected size of zero or less counts as unknown; a file with any bytes then passes.
    const bool expectedKnown = expectedBytes && *expectedBytes > 0;
    if (length > 0) {
        // Compared in tenths so a size near the 90 % line is judged exactly, without floating point.
        if (expectedKnown && length * 10 < *expectedBytes * 9)
            return LocalBytesVerdict{QStringLiteral("This download is incomplete — ") + describeMb(length)
                                         + QStringLiteral(" of ") + describeMb(*expectedBytes)
                                         + QStringLiteral(" MB. ") + kFetchAgain,
                                     QStringLiteral("file_on_disk=partial")};
        return std::nullopt;
    }
    QString message = QStringLiteral("This download is empty");
    // The sizes are named only when the expected one is known; otherwise the sentence closes right
    // after "empty".
    if (expectedBytes && *expectedBytes >= 1)
        message += QStringLiteral(" — 0 of ") + describeMb(*expectedBytes) + QStringLiteral(" MB");
    message += QStringLiteral(". ") + kFetchAgain;
    return LocalBytesVerdict{message, QStringLiteral("file_on_disk=empty")};
}

QString localGiveUpComplaint(bool exists, bool readable, qint64 bytes)
{
    // Existence comes first, since a missing file is not readable either and would get the wrong
    // explanation.
    if (!exists)
        return kGone;
    if (readable)
        return QStringLiteral("This downloaded file would not play — ") + describeMb(bytes)
            + QStringLiteral(" MB on disk. ") + kFetchAgain;
    return QStringLiteral("This app can no longer read this download — that happens after the app is removed and "
                          "installed again. ")
        + kFetchAgain;
}

QString playbackProblemFaultCode(PlaybackProblem problem)
{
    switch (problem) {
    case PlaybackProblem::Unplayable:
        return QStringLiteral("reported_unplayable");
    case PlaybackProblem::SubtitleDrift:
        return QStringLiteral("reported_sub_drift");
    }
    // Reached only by a value outside the cases above; a new problem kind needs its own case here
    // and in playbackProblemLabel.
    return {};
}

QString playbackProblemLabel(PlaybackProblem problem)
{
    switch (problem) {
    case PlaybackProblem::Unplayable:
        return QStringLiteral("This file won't play");
    case PlaybackProblem::SubtitleDrift:
        return QStringLiteral("Subtitles are out of sync");
    }
    return {};
}

QString PlaybackReport::detailFor(int contentId, const std::optional<QString> &episodeLabel,
                                  const std::optional<QString> &fileKey)
{
    // Without a file key the word is "file=local". No key, content 42 and "S01 E02" give
    // "file=local content=42 ep=S01E02".
    QStringList words{QStringLiteral("file=") + fileKey.value_or(QStringLiteral("local"))};
    if (contentId > 0)
        words << QStringLiteral("content=") + QString::number(contentId);
    if (episodeLabel && !episodeLabel->trimmed().isEmpty()) {
        static const QRegularExpression whitespace(QStringLiteral("\\s+"));
        // Spaces separate the words of the detail, so the label must not contain any. remove works
        // in place, hence the copy.
        words << QStringLiteral("ep=") + QString(*episodeLabel).remove(whitespace);
    }
    return words.join(QLatin1Char(' '));
}

void PlaybackReport::send(PlaybackProblem problem, int contentId, const std::optional<QString> &episodeLabel,
                          const std::optional<QString> &fileKey)
{
    // The fixed code says what went wrong and the detail says where; the on-screen label is not
    // sent.
    QoeFault::record(playbackProblemFaultCode(problem), QStringLiteral("player"),
                     detailFor(contentId, episodeLabel, fileKey));
}
