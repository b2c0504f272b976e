/*
 * Raises a player's loudness to between 100 and 200 percent, through a limiter filter or, once
 * that filter has failed, through the volume. set() admits one change at a time and hands it to
 * run(), which calls boost() or, at 100, undoes the boost. setLevel() stores the user's volume and
 * sends it through level(). The coroutines hold the shared state by value, so it outlives their
 * awaits.
 */
#include "features/player/data/audio_boost.h"

#include "features/player/data/player_data_log.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

double AudioBoost::clamp(double x)
{
    if (!std::isfinite(x))
        return 100;
    return std::clamp(x, 100.0, 200.0);
}

QStringList AudioBoost::softGain(double level, double volume)
{
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    // mpv's volume scale is cubic, so the cube root makes the level a plain factor on the
    // amplitude: level 200 at full volume sends "125.99".
    const double gain = std::cbrt(clamp(level) / 100.0);
    return {QStringLiteral("set"), QStringLiteral("volume"), QString::number(100.0 * v * gain, 'f', 2)};
}

QStringList AudioBoost::filter(double level)
{
    const QString body = QStringLiteral("alimiter=level_in=%1:limit=0.95:level=disabled:attack=5:release=50:latency=1")
                             .arg(QString::number(clamp(level) / 100.0, 'f', 2));
    return {QStringLiteral("af"), QStringLiteral("add"), QString::fromLatin1(kLabel) + QStringLiteral(":lavfi=[") + body + QLatin1Char(']')};
}

bool AudioBoost::commandApplied(const QStringList &command, const QString &readBack)
{
    if (command.size() >= 3 && command[0] == QLatin1String("set")) {
        bool okBack = false;
        bool okSent = false;
        const double back = readBack.trimmed().toDouble(&okBack);
        const double sent = command[2].toDouble(&okSent);
        // Compared as numbers, so "125.990000" matches a sent "125.99".
        return okBack && okSent && std::abs(back - sent) < 0.01;
    }
    if (command.size() >= 3 && command[0] == QLatin1String("af") && command[1] == QLatin1String("remove"))
        return !readBack.contains(QLatin1String(kLabel));
    if (command.size() >= 3 && command[0] == QLatin1String("af") && command[1] == QLatin1String("add")) {
        const QString &sent = command[2];
        // Only the text inside the brackets is looked for, along with the label, so the read-back
        // may wrap the filter differently.
        const qsizetype open = sent.lastIndexOf(QLatin1String("lavfi=["));
        if (open < 0)
            return false;
        QString body = sent.mid(open + 7);
        if (body.endsWith(QLatin1Char(']')))
            body.chop(1);
        return readBack.contains(QLatin1String(kLabel)) && readBack.contains(body);
    }
    return false;
}

QCoro::Task<void> AudioBoost::set(double percent)
{
    // A change requested while another runs is dropped, not queued; the caller gets a task that is
    // already finished.
    if (m_state->busy)
        return []() -> QCoro::Task<void> { co_return; }();
    const double target = clamp(percent);
    if (target == m_state->level)
        return []() -> QCoro::Task<void> { co_return; }();
    m_state->busy = true;
    return run(m_state, target);
}

QCoro::Task<void> AudioBoost::run(std::shared_ptr<State> state, double target)
{
    try {
        if (target != 100) {
            auto step = boost(state, target);
            co_await step;
        } else if (state->softGainMode) {
            auto step = state->runner(softGain(100, state->userVolume));
            co_await step;
        } else {
            auto step = state->runner({QStringLiteral("af"), QStringLiteral("remove"), QString::fromLatin1(kLabel)});
            co_await step;
        }
    } catch (...) {
        // The level keeps its old value on failure, so the same target can be requested again.
        state->busy = false;
        throw;
    }
    state->level = target;
    state->busy = false;
}

QCoro::Task<void> AudioBoost::boost(std::shared_ptr<State> state, double target)
{
    if (!state->softGainMode) {
        // co_await is not allowed inside a catch block, so this flag carries the outcome to the
        // fallback after it.
        bool applied = false;
        try {
            auto step = state->runner(filter(target));
            co_await step;
            applied = true;
        } catch (const std::exception &error) {
            qCInfo(lcPlayerData) << "audio boost filter refused, the volume carries the boost:" << error.what();
            state->softGainMode = true;
        }
        if (applied)
            co_return;
    }
    auto step = state->runner(softGain(target, state->userVolume));
    co_await step;
}

QCoro::Task<void> AudioBoost::setLevel(double volume)
{
    m_state->userVolume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    return level(m_state);
}

QCoro::Task<void> AudioBoost::level(std::shared_ptr<State> state)
{
    // In filter mode the limiter already carries the boost, so the volume is sent with a gain of
    // 1; otherwise the boost would count twice.
    auto step = state->runner(softGain(state->softGainMode ? state->level : 100, state->userVolume));
    co_await step;
}
