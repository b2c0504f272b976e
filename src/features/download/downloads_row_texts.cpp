/*
 * Turns the values of downloads into the short texts and percentages of the list, and estimates
 * transfer speed from successive byte counts. The text and percentage functions keep no state, and
 * for an unfinished download they prefer measured bytes to a percentage. DownloadSpeedMeter keeps
 * the last sample and a smoothed speed per task id; that speed is the input speed() and timeLeft()
 * expect.
 */
#include "features/download/downloads_row_texts.h"

#include "core/utils/format.h"
#include "features/download/downloads_grouping.h"

#include <algorithm>
#include <cmath>

namespace downloadtexts {

QString status(DownloadStatus status, int progress)
{
    switch (status) {
    case DownloadStatus::running:
        return QStringLiteral("%1%").arg(progress);
    case DownloadStatus::paused:
        return QStringLiteral("Paused \u00b7 %1%").arg(progress);
    case DownloadStatus::complete:
        return {};
    case DownloadStatus::failed:
        return QStringLiteral("Failed");
    case DownloadStatus::canceled:
        return QStringLiteral("Cancelled");
    // Every state not named above, a waiting one included, reads as queued.
    default:
        return QStringLiteral("Queued");
    }
}

std::optional<QString> size(bool done, std::optional<qint64> expected, std::optional<qint64> onDisk, int progress)
{
    if (!expected || *expected <= 0)
        return std::nullopt;
    if (done)
        return byteSizeLabel(*expected);
    // Without a measured size the bytes come from the percentage: 2,000,000 expected at 42% gives
    // 840,000.
    const qint64 bytesDone = onDisk ? *onDisk : std::llround(double(*expected) * progress / 100.0);
    return byteSizeLabel(bytesDone) + QStringLiteral(" of ") + byteSizeLabel(*expected);
}

std::optional<QString> speed(DownloadStatus status, std::optional<double> bytesPerSecond)
{
    // Written as !(x > 0) so that a NaN speed is turned away too, which x <= 0 would let through.
    if (status != DownloadStatus::running || !bytesPerSecond || !(*bytesPerSecond > 0))
        return std::nullopt;
    return byteSizeLabel(std::llround(*bytesPerSecond)) + QStringLiteral("/s");
}

std::optional<QString> timeLeft(DownloadStatus status, std::optional<qint64> expected, std::optional<qint64> onDisk,
                                int progress, std::optional<double> bytesPerSecond)
{
    if (status != DownloadStatus::running || !expected || !bytesPerSecond || !(*bytesPerSecond > 0))
        return std::nullopt;
    const double done = onDisk ? double(*onDisk) : double(*expected) * progress / 100.0;
    const double remaining = double(*expected) - done;
    // A file that has reached or passed its expected size has no time left to show, rather than a
    // negative one.
    if (remaining <= 0)
        return std::nullopt;
    // The unit is chosen after rounding, so 59.6 s becomes 60 and reads "1 min left". With
    // 600,000,000 bytes to go at 2,000,000 per second, s is 300 and the text "5 min left".
    const qint64 s = std::llround(remaining / *bytesPerSecond);
    if (s < 60)
        return QStringLiteral("%1s left").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min left").arg(std::llround(double(s) / 60.0));
    // One decimal below ten hours, none from there on: 30,000 s gives "8.3 hr left", 43,200 s
    // gives "12 hr left".
    const double hours = double(s) / 3600.0;
    return QString::number(hours, 'f', hours < 10 ? 1 : 0) + QStringLiteral(" hr left");
}

std::optional<QString> episodeMark(const std::optional<QString> &label)
{
    const auto order = downloadEpisodeOrder(label);
    if (!order)
        return std::nullopt;
    // Pads to two digits but cuts nothing: episode 7 gives "E07", episode 123 gives "E123".
    return QStringLiteral("E") + QString::number(order->second).rightJustified(2, QLatin1Char('0'));
}

} // namespace downloadtexts

std::optional<int> downloadGroupProgress(const QList<DownloadShare> &members)
{
    // all_of is true for an empty list, so no members also gives none and the division by
    // members.size() below never sees zero.
    const bool allComplete = std::all_of(members.begin(), members.end(), [](const DownloadShare &m) {
        return m.status == DownloadStatus::complete;
    });
    if (allComplete)
        return std::nullopt;
    const bool allSized = std::all_of(members.begin(), members.end(), [](const DownloadShare &m) {
        return m.expected && *m.expected >= 1;
    });
    // Weighted by size: a complete member of 300 bytes and one with 50 of 100 on disk give 350 /
    // 400, so 88%. Every size is at least 1 here, which keeps the total above zero.
    if (allSized) {
        double total = 0;
        double done = 0;
        for (const DownloadShare &m : members) {
            total += double(*m.expected);
            // A download not measured yet (after a restart, or paused) counts what its percentage
            // says, as its own size text does, not nothing.
            if (m.status == DownloadStatus::complete)
                done += double(*m.expected);
            else if (m.onDisk)
                done += double(*m.onDisk);
            else
                done += double(*m.expected) * std::clamp(m.progress, 0, 100) / 100.0;
        }
        return int(std::lround(std::clamp(done / total * 100.0, 0.0, 100.0)));
    }
    // One unknown size makes weighting impossible, so the plain mean of the percentages is used:
    // 100, 50 and 30 give 60.
    double sum = 0;
    for (const DownloadShare &m : members)
        sum += m.progress;
    return int(std::lround(sum / double(members.size())));
}

int downloadLiveProgress(int stored, std::optional<int> reported, std::optional<qint64> onDisk,
                         std::optional<qint64> expected)
{
    // Measured bytes win even when they give less than the stored percentage: 30 of 120 bytes is
    // 25, whatever was stored.
    if (onDisk && expected && *expected > 0)
        return int(std::lround(std::clamp(double(*onDisk) / double(*expected) * 100.0, 0.0, 100.0)));
    return std::max(stored, reported.value_or(0));
}

void DownloadSpeedMeter::sample(const QString &taskId, qint64 bytes, qint64 nowMs)
{
    const auto previous = m_samples.constFind(taskId);
    // Copied out before the insert below, which overwrites the entry the iterator points to.
    const std::optional<Sample> before = previous == m_samples.constEnd() ? std::nullopt : std::optional(*previous);
    // Each call becomes the new reference, even one that yields no speed, so samples have to come
    // at least kMinSpanMs apart for the speed to move.
    m_samples.insert(taskId, Sample{nowMs, bytes});
    if (!before)
        return;
    const qint64 spanMs = nowMs - before->atMs;
    if (spanMs < kMinSpanMs)
        return;
    const qint64 delta = bytes - before->bytes;
    // A file that did not grow, or shrank, leaves the last speed standing.
    if (delta <= 0)
        return;
    const double rate = double(delta) / (double(spanMs) / 1000.0);
    const auto old = m_speeds.constFind(taskId);
    // The first rate is taken as it is; later ones count 40%: an old 1,000,000 and a new 2,000,000
    // give 1,400,000.
    m_speeds.insert(taskId, old == m_speeds.constEnd() ? rate : *old * kKeep + rate * (1.0 - kKeep));
}

std::optional<double> DownloadSpeedMeter::speed(const QString &taskId) const
{
    const auto found = m_speeds.constFind(taskId);
    return found == m_speeds.constEnd() ? std::nullopt : std::optional(*found);
}

void DownloadSpeedMeter::forget(const QString &taskId)
{
    m_samples.remove(taskId);
    m_speeds.remove(taskId);
}
