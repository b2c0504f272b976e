#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The engine's buffer at one moment, for the buffering read-out.
struct BufferSnapshot {
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds bufferEnd{0};
    std::chrono::milliseconds duration{0};
    bool playing = false;

    // Seconds buffered beyond the position; 0 when the buffer end is not ahead.
    double ahead() const;
    // ahead / 10 s, within 0..1.
    double readiness() const;
    bool measured() const;
};

// "≈ 512.0 MB buffered": the share of the copy's bytes buffered ahead; none until measured or
// without a size.
std::optional<QString> bufferBytesLabel(const BufferSnapshot &snapshot, qint64 sizeBytes);
// "2.5 MB/s", "50 KB/s"; none for a missing, non-finite or non-positive speed.
std::optional<QString> bufferSpeedLabel(std::optional<double> bytesPerSecond);
// The engine's "cache-speed" text as bytes per second; none when it does not read as a positive number.
std::optional<double> parseCacheSpeed(const QString &text);
