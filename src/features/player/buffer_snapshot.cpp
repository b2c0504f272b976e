/*
 * Turns buffer times and byte rates into the numbers and labels of the read-out. readiness() and
 * bufferBytesLabel() both build on ahead(), and a label is none when its input is missing or
 * unusable.
 */
#include "features/player/buffer_snapshot.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kReadySeconds = 10;
constexpr double kMiB = 1'048'576;
constexpr double kKiB = 1024;
} // namespace

double BufferSnapshot::ahead() const
{
    const qint64 ms = (bufferEnd - position).count();
    return ms <= 0 ? 0 : double(ms) / 1000;
}

double BufferSnapshot::readiness() const
{
    return std::clamp(ahead() / kReadySeconds, 0.0, 1.0);
}

bool BufferSnapshot::measured() const
{
    return duration.count() > 0 && bufferEnd.count() > 0;
}

std::optional<QString> bufferBytesLabel(const BufferSnapshot &snapshot, qint64 sizeBytes)
{
    // measured() also guarantees a duration above 0 for the division below.
    if (!snapshot.measured() || sizeBytes < 1)
        return std::nullopt;
    // With 30 s ahead in a 120 s file the share is 0.25, so 2147483648 bytes give "≈ 512.0 MB
    // buffered".
    const double share = std::clamp(snapshot.ahead() / (double(snapshot.duration.count()) / 1000), 0.0, 1.0);
    return QStringLiteral("≈ ") + QString::number(double(sizeBytes) * share / kMiB, 'f', 1)
           + QStringLiteral(" MB buffered");
}

std::optional<QString> bufferSpeedLabel(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond) || *bytesPerSecond <= 0)
        return std::nullopt;
    // Units step by 1024: 2621440 gives "2.5 MB/s", while 51200 stays below the limit and gives
    // "50 KB/s".
    if (*bytesPerSecond >= kMiB)
        return QString::number(*bytesPerSecond / kMiB, 'f', 1) + QStringLiteral(" MB/s");
    return QString::number(*bytesPerSecond / kKiB, 'f', 0) + QStringLiteral(" KB/s");
}

std::optional<double> parseCacheSpeed(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}
