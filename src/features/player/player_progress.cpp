// The player's progress: what it stores for continue watching, the resume point and its
// fallback, the coverage that marks a title watched, and the seeks that count as the viewer's.

#include "features/player/player_controller.h"

#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interactions_store.h"
#include "core/telemetry/qoe_fault.h"
#include "features/player/mpv_player.h"
#include "features/player/player_health.h"
#include "features/player/player_lifetime.h"

namespace {

// Milliseconds, unlike the positions and targets here, which are in seconds.
constexpr qint64 kResumeFallbackMs = 20'000;
// Compared in whole seconds: a seek to 119.9 still counts, one to 120 does not.
constexpr double kDeliberateSeekBelow = 120;

} // namespace

bool PlayerController::_localSeries() const
{
    return _isLocal() && (_arguments.local->isSeries || _series.localRun);
}

void PlayerController::_recordProgress(std::optional<double> at, bool deliberate)
{
    if (!_arguments.contentId || !_services.continueWatching || !_player)
        return;
    std::optional<LocalEpisodeIdentity> identity;
    std::optional<QString> localLabel;
    if (_series.localRun) {
        if (const auto episode = _series.localRun->current()) {
            identity = localEpisodeIdentity(episode->label);
            localLabel = episode->label;
        }
    }
    // A downloaded episode whose label yields no season and episode is not stored, as its position
    // would otherwise be filed under the title as a whole.
    if (_localSeries() && !identity)
        return;
    // A seek passes its target in, because the player may still report the position from before
    // it.
    const double position = at.value_or(_player->position());
    const int duration = int(_player->duration());
    // The duration is cut to whole seconds, so an unknown length or one under a second stores
    // nothing.
    if (duration <= 0)
        return;
    // Until playback reaches the resume point, lower positions are dropped, so an open that still
    // stands at 0 cannot overwrite the stored one. Whole seconds are compared: with a floor of
    // 600.7, a position of 600.2 is kept.
    if (_resumeFloor > 0 && qint64(position) < qint64(_resumeFloor))
        return;

    ContinueWatching::Report report;
    report.contentId = *_arguments.contentId;
    report.title = _arguments.title;
    report.poster = _arguments.posterUrl;
    report.position = int(position);
    report.duration = duration;
    report.deliberate = deliberate;
    if (_isLocal()) {
        if (identity) {
            report.seasonKey = identity->seasonKey;
            report.episodeIndex = identity->episode;
            report.episodeLabel = localLabel;
        }
        report.sync = false;
    } else {
        if (_arguments.series) {
            report.seasonKey = _series.seasonKey;
            report.episodeIndex = _series.episodeIndex;
            if (const auto episode = _series.episode())
                report.episodeLabel = episode->label;
        }
        // Season, episode and file key are the same values startTarget looks a stream's position
        // up by; a local file is looked up without a file key.
        if (const auto current = _quality.current())
            report.fileKey = current->fileKey();
        report.sync = true;
    }
    _services.continueWatching->record(std::move(report));
}

void PlayerController::_flushProgress()
{
    _recordProgress();
}

void PlayerController::_watchTick()
{
    const double position = _player->position();
    const double duration = _player->duration();
    _reach.observe(toMicros(position));
    // Only a stream on which the viewer has sought is checked, and the guard flag keeps a second
    // recovery from starting while it is set.
    if (!_isLocal() && !_cacheEndGuarded && _readerSeekAt && _services.scheduler) {
        const qint64 since = _services.scheduler->clock().monotonicMs() - *_readerSeekAt;
        if (cacheEndGaveUp(position, duration, _readerSeekTarget, since)) {
            // A seek that lands at the very end of a long stream is the cache giving up, not
            // the viewer: start again from the seek target without it.
            _cacheEndGuarded = true;
            _readerSeekAt.reset();
            QoeFault::record(QStringLiteral("stream_stall"), QStringLiteral("player"));
            // Must be set before the call below, which takes its reopen target from the floor. The
            // early return keeps the false end position from clearing that floor or counting
            // towards watched.
            _resumeFloor = _readerSeekTarget;
            _recoverWithoutCache();
            return;
        }
    }
    // Once the resume point is reached the floor is lifted, so a later rewind can be stored again.
    if (_resumeFloor > 0 && position >= _resumeFloor)
        _resumeFloor = 0;
    if (position > 0) {
        _progressed = true;
        _linkRenewed = false;
        _health->noteProgress();
    }
    // More than five seconds in, the start has plainly taken, and a fallback still pending could
    // only pull the viewer back.
    if (!_pastStart && position > 5) {
        _pastStart = true;
        _cancelResumeFallback();
    }
    // Coverage counts distinct buckets at 5 seconds each, so 12 of them make 60 seconds watched.
    // Skipping over a stretch adds nothing for it, which keeps a jump to the end from looking like
    // a full viewing.
    const qint64 bucket = toMicros(position) / kCoverageBucketUs;
    if (bucket != _lastBucket) {
        _lastBucket = bucket;
        _watchedBuckets.insert(bucket);
    }
    // Judged on every update, not only on a new bucket: the 90 % mark of a short title lies
    // inside its last bucket.
    if (!_autoWatched && shouldAutoWatch(position, duration, 5.0 * double(_watchedBuckets.size()))) {
        // Set before the call, so the mark is tried once even when _markWatched turns it down.
        _autoWatched = true;
        _markWatched();
    }
}

void PlayerController::_cancelResumeFallback()
{
    _cancel(_resumeFallbackTimer);
}

void PlayerController::_armResumeFallback(double target)
{
    // The earlier timer goes first, even when no new one is armed, so a reopen never leaves a seek
    // to an old target waiting.
    _cancelResumeFallback();
    if (!resumeFallbackWorthArming(target) || !_services.scheduler)
        return;
    _resumeFallbackTimer = _services.scheduler->schedule(kResumeFallbackMs, this, [this, target] {
        // The timer has fired, so its handle is dropped before anything could try to cancel it.
        _resumeFallbackTimer.reset();
        if (_leaving || !_player)
            return;
        // Judged when the timer fires, from the state of that moment, since playback may have
        // started properly in the meantime.
        if (!resumeFallbackNeeded(_player->duration(), _player->position(), _pastStart, _resumeFloor, target))
            return;
        // The open's own start did not take: seek there once more.
        [](QPointer<PlayerController> self, MpvPlayer *player, double target) -> QCoro::Task<void> {
            // The lambda captures nothing: its arguments are copied into the coroutine frame and
            // so outlive the lambda itself. The guarded pointer shows after the wait whether the
            // controller still exists.
            try {
                QCoro::Task<bool> seeking = PlayerLifetime::seekSafely(player, target);
                co_await std::move(seeking);
            } catch (const std::exception &) {
                if (self)
                    self->_resumeFloor = 0;
            }
        }(this, _player, target);
    });
}

bool PlayerController::_atSeriesEnd() const
{
    return atSeriesEnd(_arguments.series ? std::optional(_arguments.series->catalogue) : std::nullopt, _series.episode(),
                       _series.seasonKey);
}

void PlayerController::_markWatched()
{
    if (!_arguments.contentId || !_services.auth || !_services.auth->isSignedIn() || !_services.interactions)
        return;
    // A series is marked as a whole, so finishing an earlier episode must not mark it.
    if (_arguments.series && !_atSeriesEnd())
        return;
    if (_localSeries())
        return;
    InteractionsStore *store = _services.interactions;
    // The call below toggles, so a title already marked has to stop here or it would lose its
    // mark.
    if (store->has(Interaction::watched, *_arguments.contentId))
        return;
    // The store rolls back and reports a refusal itself.
    [](InteractionsStore *store, qint64 id) -> QCoro::Task<void> {
        try {
            QCoro::Task<bool> toggling = store->toggle(Interaction::watched, id);
            co_await std::move(toggling);
        } catch (const std::exception &) {
        }
    }(store, *_arguments.contentId);
}

void PlayerController::_noteReaderSeek(double target)
{
    // _watchTick measures from this moment to tell a cache that gave up after a seek from a real
    // end.
    if (_services.scheduler)
        _readerSeekAt = _services.scheduler->clock().monotonicMs();
    _readerSeekTarget = target;
    // Tells the reach tracking that the coming jump is a seek and not played time.
    _reach.seekedTo(toMicros(target));
}

void PlayerController::_onControlsSeek(double target)
{
    _noteReaderSeek(target);
    // A seek back near the start is kept even when the viewer leaves right away.
    if (qint64(target) < qint64(kDeliberateSeekBelow))
        _recordProgress(target, true);
}

