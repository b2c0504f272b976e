#pragma once

#include "features/download/engine/download_status.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The texts of one download row, from its live values.
namespace downloadtexts {

// "Paused · 42%", "Failed", "Queued"; empty for a finished download.
QString status(DownloadStatus status, int progress);
// The full size of a finished download, else "done of expected"; none without an expected size.
std::optional<QString> size(bool done, std::optional<qint64> expected, std::optional<qint64> onDisk, int progress);
// "2.4 MB/s" while running at a known speed.
std::optional<QString> speed(DownloadStatus status, std::optional<double> bytesPerSecond);
// "56s left", "42 min left", "8.3 hr left" while running at a known speed with a known size.
std::optional<QString> timeLeft(DownloadStatus status, std::optional<qint64> expected, std::optional<qint64> onDisk,
                                int progress, std::optional<double> bytesPerSecond);
// "E07"; none for a label that is not an episode label.
std::optional<QString> episodeMark(const std::optional<QString> &label);

} // namespace downloadtexts

// What the group's percentage needs of one member.
struct DownloadShare {
    DownloadStatus status = DownloadStatus::undefined; // live
    std::optional<qint64> expected;
    std::optional<qint64> onDisk;
    int progress = 0; // live
};

// The percentage of a title with unfinished downloads; none when all are complete.
std::optional<int> downloadGroupProgress(const QList<DownloadShare> &members);

// The live percentage of one download: bytes on disk against the expected size when both are
// known, else the larger of the stored and the last reported percentage.
int downloadLiveProgress(int stored, std::optional<int> reported, std::optional<qint64> onDisk,
                         std::optional<qint64> expected);

// A smoothed transfer speed per download from samples of its bytes on disk.
class DownloadSpeedMeter
{
public:
    static constexpr qint64 kMinSpanMs = 400;
    static constexpr double kKeep = 0.6;

    // A sample at a monotonic time; the speed moves only when the bytes grew over at least 0.4 s.
    void sample(const QString &taskId, qint64 bytes, qint64 nowMs);
    std::optional<double> speed(const QString &taskId) const;
    void forget(const QString &taskId);

private:
    struct Sample {
        qint64 atMs = 0;
        qint64 bytes = 0;
    };
    QHash<QString, Sample> m_samples;
    QHash<QString, double> m_speeds;
};
