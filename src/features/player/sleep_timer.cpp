#include "features/player/sleep_timer.h"

#include <QVariantMap>

std::optional<std::chrono::milliseconds> sleepTimerDuration(SleepTimerChoice choice)
{
    using namespace std::chrono;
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

std::optional<std::chrono::milliseconds> sleepTimerRemaining(const std::optional<ArmedSleepTimer> &armed, qint64 nowMs)
{
    if (!armed || !armed->deadlineMs || *armed->deadlineMs - nowMs <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(*armed->deadlineMs - nowMs);
}

QString sleepTimerSubtitle(std::optional<std::chrono::milliseconds> remaining)
{
    if (!remaining)
        return {};
    const qint64 seconds = (remaining->count() + 999) / 1000;
    return QStringLiteral("%1:%2 LEFT").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QVariantList sleepTimerRows(const std::optional<ArmedSleepTimer> &armed, bool isSeries)
{
    const auto row = [&](int choice, const QString &label) {
        const bool selected = choice >= 0 && armed && int(armed->choice) == choice;
        return QVariantMap{{QStringLiteral("choice"), choice},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("selected"), selected}};
    };
    QVariantList rows{
        row(int(SleepTimerChoice::endOfItem),
            isSeries ? QStringLiteral("End of this episode") : QStringLiteral("End of this film")),
        row(int(SleepTimerChoice::minutes15), QStringLiteral("15 minutes")),
        row(int(SleepTimerChoice::minutes30), QStringLiteral("30 minutes")),
        row(int(SleepTimerChoice::minutes45), QStringLiteral("45 minutes")),
        row(int(SleepTimerChoice::minutes60), QStringLiteral("60 minutes")),
    };
    if (armed)
        rows.append(row(-1, QStringLiteral("Off")));
    return rows;
}
