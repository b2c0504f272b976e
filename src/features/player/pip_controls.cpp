/*
 * Backs the picture-in-picture controls: PipControlsState turns hovering, dragging, volume and
 * seek input into calls on the controller's player, and free functions choose the title, layout
 * size and volume icon. The player is looked up afresh on each use, so the controls cope with
 * having none. During a scrub _dragFraction holds the thumb's place, and it is cleared only once
 * the seek that ends the drag has finished.
 */
#include "features/player/pip_controls.h"

#include "core/platform/mac_window.h"
#include "features/player/audio_boost_runner.h"
#include "features/player/desktop_input.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controls.h"
#include "features/player/player_lifetime.h"

#include <algorithm>
#include <cmath>

namespace {

// What a volume call may still be running when the controls go: the boost is shared with the
// call, and a refusal leaves the slider where the viewer put it.
QCoro::Task<void> applyLevel(AudioBoost boost, double level)
{
    try {
        auto step = boost.setLevel(level);
        co_await step;
    } catch (...) {
    }
}

} // namespace

// A local label wins over everything else. Otherwise the zero-based index is shown counted from
// one: season 2 with index 4 gives "S02E05", and without a season "E05". A film or a negative
// index gives an empty title.
QString pipTitleFor(const std::optional<QString> &localLabel, bool series, std::optional<qint64> season,
                    int episodeIndex)
{
    if (localLabel)
        return *localLabel;
    if (!series || episodeIndex < 0)
        return {};
    const QString episode = QStringLiteral("E%1").arg(episodeIndex + 1, 2, 10, QLatin1Char('0'));
    if (!season)
        return episode;
    return QStringLiteral("S%1").arg(*season, 2, 10, QLatin1Char('0')) + episode;
}

bool pipWindowIsLarge(double width, double height)
{
    // Both limits must be met: 400x240 is large, 400x239 is not.
    return width >= 400 && height >= 240;
}

QString pipVolumeIconFor(double volume)
{
    // On the 0 to 100 scale, 0.5 is muted, 1 is quiet and 45 is already loud.
    if (volume < 1)
        return QStringLiteral("muted");
    if (volume < 45)
        return QStringLiteral("quiet");
    return QStringLiteral("loud");
}

QString PlayerController::pipTitle() const
{
    std::optional<QString> localLabel;
    if (_series.localRun) {
        if (const auto episode = _series.localRun->current())
            localLabel = episode->label;
    }
    std::optional<qint64> season;
    if (_arguments.series && _series.seasonKey) {
        if (const auto variant = _arguments.series->catalogue.variant(*_series.seasonKey))
            season = variant->season;
    }
    // A local run switches the series form off, so a run without a current episode gives an empty
    // title rather than a number.
    return pipTitleFor(localLabel, !_series.localRun && _arguments.series.has_value(), season, _series.episodeIndex);
}

PipControlsState::PipControlsState(QObject *parent) : QObject(parent) {}

void PipControlsState::setController(PlayerController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    emit controllerChanged();
}

void PipControlsState::setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    emit changed();
}

MpvPlayer *PipControlsState::player() const
{
    return _controller ? _controller->player() : nullptr;
}

double PipControlsState::volume()
{
    // Read once, at first use; a change made elsewhere later is not followed.
    if (!_volume) {
        MpvPlayer *p = player();
        // The 100 is not stored, so the real level is still read once a player exists.
        if (!p)
            return 100;
        _volume = audioBoostFor(p).userVolume() * 100;
    }
    return std::clamp(*_volume, 0.0, 100.0);
}

void PipControlsState::seekBy(int seconds)
{
    MpvPlayer *p = player();
    // Written as a negated comparison so that a NaN duration is turned away too, along with zero.
    if (!p || !(p->duration() > 0))
        return;
    _seek(chainedSeekTarget(std::nullopt, p->position(), seconds, p->duration()), false);
}

void PipControlsState::togglePlay()
{
    if (_controller)
        _controller->togglePlayPause();
}

void PipControlsState::setVolume(double value)
{
    // NaN would pass through the clamp and reach the engine.
    if (!std::isfinite(value))
        return;
    // The slider's value is stored and announced before the engine is asked, so it moves at once.
    // The boost takes a fraction: 70 here is sent as 0.7.
    _volume = std::clamp(value, 0.0, 100.0);
    emit changed();
    if (MpvPlayer *p = player())
        applyLevel(audioBoostFor(p), *_volume / 100);
}

void PipControlsState::scrubChange(double fraction)
{
    if (!std::isfinite(fraction))
        return;
    // Only the thumb moves during a drag; the seek waits for scrubEnd.
    _dragFraction = std::clamp(fraction, 0.0, 1.0);
    emit changed();
}

void PipControlsState::scrubEnd(double fraction)
{
    MpvPlayer *p = player();
    const double totalMs = p ? std::floor(std::max(0.0, p->duration()) * 1000) : 0;
    // Before the duration is known the thumb stands at 0 and no place can be meant: nothing is
    // sought rather than a jump back to the start.
    if (!p || totalMs <= 0 || !std::isfinite(fraction)) {
        scrubCancel();
        return;
    }
    _dragFraction = std::clamp(fraction, 0.0, 1.0);
    emit changed();
    // The target is rounded to whole milliseconds: a quarter of 90.5 seconds is 22625 ms, sought
    // as 22.625.
    _seek(std::round(*_dragFraction * totalMs) / 1000, true);
}

void PipControlsState::scrubCancel()
{
    // Without a drag there is nothing to clear, and no change is announced.
    if (!_dragFraction)
        return;
    _dragFraction.reset();
    emit changed();
}

QCoro::Task<void> PipControlsState::_seek(double target, bool endsDrag)
{
    QPointer<PipControlsState> self(this);
    bool done = false;
    try {
        auto seek = PlayerLifetime::seekSafely(player(), target);
        done = co_await seek;
    } catch (const std::exception &) {
        // The engine refused the seek: the picture stays where it was.
    }
    // This object may have been destroyed during the seek, and everything below uses it.
    if (!self)
        co_return;
    if (done)
        emit seeked(target);
    // The drag ends after a refused seek as well, so the thumb goes back to following playback.
    if (endsDrag)
        scrubCancel();
}

void PipControlsState::dragMove()
{
    MacWindow::instance().dragMove();
}

void PipControlsState::dragResize(const QString &edge)
{
    MacWindow::instance().dragResize(edge);
}

QString PipControlsState::clock(double seconds)
{
    return formatClock(seconds);
}

#include "moc_pip_controls.cpp"
