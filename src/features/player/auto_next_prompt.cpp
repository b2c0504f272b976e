/*
 * Counts down with one-shot timers and ends in at most one of play and cancelled. start()
 * schedules a tick, and _tick() lowers the number and calls start() again until _finish() takes
 * over.
 */
#include "features/player/auto_next_prompt.h"

#include "features/player/player_controller.h"

AutoNextCountdown::AutoNextCountdown(QObject *parent) : QObject(parent) {}

AutoNextCountdown::~AutoNextCountdown()
{
    dispose();
}

void AutoNextCountdown::setController(PlayerController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    // A scheduler set earlier is kept.
    if (_controller && !_scheduler)
        _scheduler = _controller->controlsScheduler();
    emit controllerChanged();
}

QString AutoNextCountdown::text() const
{
    return QStringLiteral("Next episode in %1 seconds").arg(_secondsLeft);
}

void AutoNextCountdown::start()
{
    if (_timer || _finished || _disposed)
        return;
    if (!_scheduler)
        _scheduler = &Scheduler::system();
    _timer = _scheduler->schedule(kTickMs, this, [this] {
        // Cleared first, because start() returns at once while a timer is held and the countdown
        // would stall.
        _timer.reset();
        _tick();
    });
}

void AutoNextCountdown::_tick()
{
    if (_finished || _disposed)
        return;
    // From 5, four ticks show 4, 3, 2 and 1, and the fifth finishes.
    if (_secondsLeft > 1) {
        --_secondsLeft;
        emit secondsLeftChanged();
        start();
        return;
    }
    _finish(true);
}

void AutoNextCountdown::_finish(bool playing)
{
    if (_finished || _disposed)
        return;
    // Set before the signals, so a handler calling playNow() or cancel() has no effect.
    _finished = true;
    if (_timer && _scheduler)
        _scheduler->cancel(*_timer);
    _timer.reset();
    emit finishedChanged();
    if (playing)
        emit play();
    else
        emit cancelled();
}

void AutoNextCountdown::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_timer && _scheduler)
        _scheduler->cancel(*_timer);
    _timer.reset();
}

#include "moc_auto_next_prompt.cpp"
