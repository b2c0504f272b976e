/*
 * Samples the player's buffer while it waits and turns the samples into the lines of the read-out.
 * The inputs (start, buffering events, connecting, a new player) lead to _waiting(), which starts
 * or ends a chain of one-shot timers. Each timer runs _sample(), which stores a snapshot,
 * schedules the next timer and at times starts a speed read. The text getters compute from the
 * stored snapshot and speed, so changed tells the view to read them again. Nothing is sampled
 * before start() or after dispose().
 */
#include "features/player/buffer_hud.h"

#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"

#include <cmath>
#include <memory>

namespace {

std::chrono::milliseconds millis(double seconds)
{
    // Converting a non-finite double to an integer is undefined, so it counts as 0; 1.5 seconds
    // give 1500.
    return std::chrono::milliseconds(std::isfinite(seconds) ? qint64(seconds * 1000) : 0);
}

// The engine's "cache-speed", read without holding up the event loop.
QCoro::Task<std::optional<double>> readCacheSpeed(QPointer<MpvPlayer> player)
{
    if (!player || player->isDisposed())
        co_return std::nullopt;
    auto reading = player->property(QStringLiteral("cache-speed"));
    const QString text = co_await reading;
    co_return parseCacheSpeed(text);
}

// Runs one speed read and hands its answer, or none on a failure, to done.
QCoro::Task<void> awaitSpeed(BufferHudState::SpeedSource source, std::function<void(std::optional<double>)> done)
{
    std::optional<double> speed;
    try {
        auto reading = source();
        speed = co_await reading;
    } catch (const std::exception &) {
        // A failed read counts as no speed. done must still run, because it clears the flag that
        // holds back further reads.
        speed.reset();
    }
    done(speed);
}

} // namespace

BufferHudState::BufferHudState(QObject *parent) : QObject(parent) {}

BufferHudState::~BufferHudState()
{
    dispose();
}

void BufferHudState::setSources(Scheduler *scheduler, SnapshotSource snapshot, SpeedSource speed)
{
    _scheduler = scheduler;
    _snapshotSource = std::move(snapshot);
    _speedSource = std::move(speed);
}

void BufferHudState::setController(PlayerController *controller)
{
    if (_controller == controller)
        return;
    // Otherwise a change of player in the old controller would still call _wirePlayer().
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        connect(_controller, &PlayerController::playerChanged, this, &BufferHudState::_wirePlayer);
        _wirePlayer();
    }
    emit controllerChanged();
}

void BufferHudState::_wirePlayer()
{
    MpvPlayer *player = _controller ? _controller->player() : nullptr;
    if (player == _player && _subscription)
        return;
    QObject::disconnect(_subscription);
    _player = player;
    // The sources are stored and may be called after the player is gone, so they hold it weakly
    // and then answer with an empty snapshot or no speed.
    const QPointer<MpvPlayer> weak(player);
    setSources(_controller ? _controller->controlsScheduler() : nullptr,
               [weak] {
                   if (!weak || weak->isDisposed())
                       return BufferSnapshot{};
                   return BufferSnapshot{millis(weak->position()), millis(weak->bufferedPosition()),
                                         millis(weak->duration()), weak->playing()};
               },
               [weak] { return readCacheSpeed(weak); });
    if (player) {
        _subscription = connect(player, &MpvPlayer::bufferingChanged, this,
                                [this, weak] { onBuffering(weak && weak->buffering()); });
        _buffering = player->buffering();
        // Before start() the state is only stored; afterwards a new player's buffering takes
        // effect without waiting for its next event.
        if (_started)
            _waiting(_connecting || _buffering);
    }
}

void BufferHudState::start(bool buffering)
{
    if (_started || _disposed)
        return;
    _started = true;
    _buffering = buffering;
    if (_snapshotSource)
        _snapshot = _snapshotSource();
    _waiting(_connecting || _buffering);
}

void BufferHudState::onBuffering(bool buffering)
{
    // Kept even before start(), because restart() passes it on.
    _buffering = buffering;
    if (!_started)
        return;
    _waiting(buffering || _connecting);
}

void BufferHudState::setConnecting(bool connecting)
{
    if (_connecting == connecting)
        return;
    _connecting = connecting;
    if (_started)
        _waiting(_connecting || _buffering);
    emit changed();
}

void BufferHudState::setCompact(bool compact)
{
    if (_compact == compact)
        return;
    _compact = compact;
    emit changed();
}

void BufferHudState::setFileBytes(std::optional<qint64> bytes)
{
    if (_fileBytes == bytes)
        return;
    _fileBytes = bytes;
    emit changed();
}

void BufferHudState::setFileBytesValue(double bytes)
{
    // Anything below 1 means no size, which includes the 0 that fileBytesValue() returns for none,
    // and NaN, whose comparison is false.
    setFileBytes(bytes >= 1 ? std::optional(qint64(bytes)) : std::nullopt);
}

void BufferHudState::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    ++_generation;
    QObject::disconnect(_subscription);
    if (_sampleTimer && _scheduler)
        _scheduler->cancel(*_sampleTimer);
    _sampleTimer.reset();
}

void BufferHudState::restart()
{
    if (_disposed)
        return;
    // Ends the old wait first: the timer is cancelled and the generation moves on, so a speed
    // asked for the previous file cannot appear for the next.
    _waiting(false);
    // start() returns at once while this is set.
    _started = false;
    start(_buffering);
}

void BufferHudState::_waiting(bool waiting)
{
    if (_disposed)
        return;
    if (!waiting) {
        ++_generation;
        if (_sampleTimer && _scheduler)
            _scheduler->cancel(*_sampleTimer);
        _sampleTimer.reset();
        // Views are notified only if there was something to take away, so repeated calls with
        // false stay silent.
        const bool was = _visible || _lastSpeed;
        _visible = false;
        _lastSpeed.reset();
        if (was)
            emit changed();
        return;
    }
    // A pending timer means the wait is already running. Further buffering or connecting events
    // then neither delay the next sample nor reset the tick count.
    if (_sampleTimer || !_scheduler || !_snapshotSource)
        return;
    // The baseline with which the first sample compares its position.
    _snapshot = _snapshotSource();
    _ticks = 0;
    _scheduleSample();
}

void BufferHudState::_scheduleSample()
{
    _sampleTimer = _scheduler->schedule(kSampleMs, this, [this] {
        // Cleared before sampling, because _waiting() takes a held id for a running wait and would
        // try to cancel a timer that has already fired.
        _sampleTimer.reset();
        _sample();
    });
}

void BufferHudState::_sample()
{
    if (_disposed)
        return;
    const BufferSnapshot s = _snapshotSource();
    // While connecting, a moving position does not end the wait; only setConnecting(false) lets
    // this check apply.
    if (!_connecting && s.playing && s.position > _snapshot.position) {
        // Playback moved on although no end of buffering was reported.
        _waiting(false);
        return;
    }
    _visible = true;
    _snapshot = s;
    const int tick = _ticks++;
    // The next sample first, so a speed source that answers at once finds the read-out sampling.
    _scheduleSample();
    // Ticks 0, 4, 8 and so on ask for the speed, about once a second at 250 ms each. A turn is
    // skipped, not postponed, if the previous read is still running.
    if (tick % 4 == 0 && !_speedRunning && !_connecting && _speedSource)
        _sampleSpeed();
    emit changed();
}

void BufferHudState::_sampleSpeed()
{
    const int generation = _generation;
    _speedRunning = true;
    struct Request {
        bool done = false;
        std::optional<Scheduler::Id> timeout;
    };
    // Shared by the answer and the timeout: whichever comes first sets done, and the other finds
    // it set and returns.
    auto request = std::make_shared<Request>();
    const QPointer<BufferHudState> self(this);
    Scheduler *scheduler = _scheduler;
    const auto finish = [self, generation, request, scheduler](std::optional<double> speed) {
        if (request->done)
            return; // answered after the wait ran out: dropped
        request->done = true;
        if (!self)
            return;
        if (request->timeout)
            scheduler->cancel(*request->timeout);
        // Cleared before the generation check, since an outdated answer must also release the flag
        // or later waits could not read a speed.
        self->_speedRunning = false;
        if (self->_disposed || self->_generation != generation)
            return;
        self->_lastSpeed = speed;
        emit self->changed();
    };
    request->timeout = scheduler->schedule(kSpeedWaitMs, this, [finish, request] {
        // This timer has just fired, so its id is dropped before finish() could cancel it.
        request->timeout.reset();
        finish(std::nullopt);
    });
    // Started after the timeout is stored, so an answer that comes at once can cancel it. The
    // returned task is not kept; the coroutine runs on by itself and reports through finish.
    awaitSpeed(_speedSource, finish);
}

bool BufferHudState::measured() const
{
    return !_connecting && _snapshot.measured();
}

double BufferHudState::readiness() const
{
    return measured() ? _snapshot.readiness() : 0;
}

QString BufferHudState::headline() const
{
    if (_connecting)
        return QStringLiteral("Connecting…");
    return _snapshot.measured() ? QStringLiteral("Buffering…") : QStringLiteral("Reading media information…");
}

QString BufferHudState::detail() const
{
    if (_compact)
        return {};
    if (!measured())
        return QStringLiteral("Waiting for playable media");
    // With the position at 20 s and the buffer end at 24.5 s this reads "45% of a smooth start
    // buffered · 4.5s ahead".
    return QString::number(qRound(readiness() * 100)) + QStringLiteral("% of a smooth start buffered · ")
           + QString::number(_snapshot.ahead(), 'f', 1) + QStringLiteral("s ahead");
}

QString BufferHudState::stats() const
{
    if (_compact || !measured())
        return {};
    QStringList parts;
    if (const auto speed = bufferSpeedLabel(_lastSpeed))
        parts.append(*speed);
    // An unknown size is passed as 0, for which bufferBytesLabel() gives none, and the part is
    // left out.
    if (const auto bytes = bufferBytesLabel(_snapshot, _fileBytes.value_or(0)))
        parts.append(*bytes);
    return parts.join(QStringLiteral(" · "));
}

#include "moc_buffer_hud.cpp"
