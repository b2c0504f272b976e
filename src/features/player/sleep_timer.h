#pragma once

#include <QString>
#include <QVariantList>

#include <chrono>
#include <optional>

class Clock;

// The sleep timer's choices: the end of the item, or a number of minutes.
enum class SleepTimerChoice { endOfItem, minutes15, minutes30, minutes45, minutes60 };

// The choice's duration; none for the end of the item.
std::optional<std::chrono::milliseconds> sleepTimerDuration(SleepTimerChoice choice);

struct ArmedSleepTimer {
    SleepTimerChoice choice = SleepTimerChoice::endOfItem;
    std::optional<qint64> deadlineMs; // monotonic; none for the end of the item
};

// From now to the deadline when that is ahead; none otherwise (also without a deadline).
std::optional<std::chrono::milliseconds> sleepTimerRemaining(const std::optional<ArmedSleepTimer> &armed, qint64 nowMs);
std::optional<std::chrono::milliseconds> sleepTimerRemaining(const std::optional<ArmedSleepTimer> &armed,
                                                             const Clock &clock);

// "29m" from a minute on (whole minutes, cut), else "59s".
QString formatSleepRemaining(std::chrono::milliseconds remaining);
// The panel's subtitle: "14m LEFT"; "" without a time left.
QString sleepTimerSubtitle(std::optional<std::chrono::milliseconds> remaining);
// The panel's rows for a view: [{"choice": int (-1 for "Off"), "label", "selected"}]: the end of
// the item, the four minute choices (the armed one selected), then "Off", never selected, only
// while a timer is armed.
QVariantList sleepTimerRows(const std::optional<ArmedSleepTimer> &armed, bool isSeries);
