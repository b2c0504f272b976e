/*
 * Works out the sleep timer's durations, time left and panel texts from values passed in, keeping
 * no state and starting no timer. A choice gives a duration, an armed deadline and the current
 * time give what remains, and that becomes the subtitle.
 */
#include "features/player/sleep_timer.h"

#include "core/utils/clock.h"

#include <QVariantMap>

#include <algorithm>

std::optional<std::chrono::milliseconds> sleepTimerDuration(SleepTimerChoice choice)
{
    using namespace std::chrono;
    // Without a default label, compilers that check switches over enums can point out a newly
    // added choice.
    switch (choice) {
    case SleepTimerChoice::minutes15:
        return duration_cast<milliseconds>(minutes(15));
    case SleepTimerChoice::minutes30:
        return duration_cast<milliseconds>(minutes(30));
    case SleepTimerChoice::minutes45:
        return duration_cast<milliseconds>(minutes(45));
    case SleepTimerChoice::minutes60:
        return duration_cast<milliseconds>(minutes(60));
    case SleepTimerChoice::endOfItem:
        break;
    }
    return std::nullopt;
}

// A deadline of 100000 at 40000 leaves 60000 ms; at 100000 exactly nothing is left, so the result
// is none, not zero.
std::optional<std::chrono::milliseconds> sleepTimerRemaining(const std::optional<ArmedSleepTimer> &armed, qint64 nowMs)
{
    if (!armed || !armed->deadlineMs || *armed->deadlineMs - nowMs <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(*armed->deadlineMs - nowMs);
}

std::optional<std::chrono::milliseconds> sleepTimerRemaining(const std::optional<ArmedSleepTimer> &armed,
                                                             const Clock &clock)
{
    // Deadlines are monotonic times, so they must be compared with the same kind of clock, not
    // wall time.
    return sleepTimerRemaining(armed, clock.monotonicMs());
}

QString formatSleepRemaining(std::chrono::milliseconds remaining)
{
    // Whole seconds first, then minutes, both cut: 119999 ms is 119 s and shows "1m", while 59999
    // ms shows "59s". Negative input shows "0s".
    const qint64 seconds = std::max<qint64>(0, remaining.count() / 1000);
    if (seconds >= 60)
        return QString::number(seconds / 60) + u'm';
    return QString::number(seconds) + u's';
}

QString sleepTimerSubtitle(std::optional<std::chrono::milliseconds> remaining)
{
    if (!remaining)
        return {};
    return formatSleepRemaining(*remaining) + QStringLiteral(" LEFT");
}

QVariantList sleepTimerRows(const std::optional<ArmedSleepTimer> &armed, bool isSeries)
{
    using namespace std::chrono;
    // Dereferences the duration unchecked, so it must only be given the minute choices, never
    // endOfItem.
    const auto minutesRow = [](SleepTimerChoice choice) {
        return QString::number(duration_cast<minutes>(*sleepTimerDuration(choice)).count()) + QStringLiteral(" minutes");
    };
    const auto row = [&](int choice, const QString &label) {
        // The "Off" row passes -1, which fails the first test and so stays unselected even while a
        // timer is armed.
        const bool selected = choice >= 0 && armed && int(armed->choice) == choice;
        return QVariantMap{{QStringLiteral("choice"), choice},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("selected"), selected}};
    };
    QVariantList rows{
        row(int(SleepTimerChoice::endOfItem),
            isSeries ? QStringLiteral("End of this episode") : QStringLiteral("End of this film")),
        row(int(SleepTimerChoice::minutes15), minutesRow(SleepTimerChoice::minutes15)),
        row(int(SleepTimerChoice::minutes30), minutesRow(SleepTimerChoice::minutes30)),
        row(int(SleepTimerChoice::minutes45), minutesRow(SleepTimerChoice::minutes45)),
        row(int(SleepTimerChoice::minutes60), minutesRow(SleepTimerChoice::minutes60)),
    };
    if (armed)
        rows.append(row(-1, QStringLiteral("Off")));
    return rows;
}
