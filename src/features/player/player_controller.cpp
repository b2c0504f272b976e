/*
 * Builds the state of a player screen, ties it to the engine, the window and the program, and
 * takes it down again. Construction makes the parts that need no engine; setUp then creates the
 * engine, connects the listeners and queues _start. Events arrive in those listeners, which update
 * shared flags such as _fullscreen, _inPip and _showAutoNext and emit viewChanged, whereupon the
 * view reads the getters again. Keys and window commands both end in the one set of _actions. The
 * destructor withdraws its callbacks from the window, saves progress while the engine still
 * exists, and disposes of the engine last.
 */
#include "features/player/player_controller.h"
#include "features/player/player_texts.h"

#include "core/navigation/navigator.h"
#include "core/platform/keep_awake.h"
#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/telemetry/qoe_fault.h"
#include "core/widgets/app_snack_bar.h"
#include "core/platform/app_state_source.h"
#include "features/player/data/player_data_log.h"
#include "features/player/mpv_player.h"
#include "features/player/player_health.h"
#include "features/player/player_lifetime.h"
#include "features/player/player_panels.h"
#include "features/player/player_render_prefs.h"
#include "features/player/stream_lease.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>

#include <cmath>

namespace {

constexpr int kProgressEveryMs = 10'000;
constexpr double kKeyVolumeStep = 0.05;

constexpr char kClosed[] = "closed";

// Commands of the viewer are not awaited.
using PlayerLifetime::detached;

} // namespace

PlayerController::PlayerController(PlayerArguments arguments, PlayerServices services, QObject *parent)
    : QObject(parent), _arguments(std::move(arguments)), _services(services)
{
    _softwareRender = PlayerRenderPrefs::instance().softwareRender();
    // These helpers are children of this object, so Qt deletes them after the destructor's body
    // has run, which still uses _lease.
    _controlsLink = new DesktopControlsLink(this);
    _keepAwake = new KeepAwake(this);
    _lease = new StreamLease(_services.streams, _services.scheduler, this);
    _lease->setReopen([this](StreamSession from, StreamSession renewed) { return _reopenOnRenewal(from, renewed); });
    connect(_lease, &StreamLease::renewed, this, &PlayerController::rebuild);
    _startOver = _arguments.startOver;
    if (_arguments.series)
        _series.catalogue = _arguments.series->catalogue;
    _keyMap = desktopPlayerShortcuts();
    // The callables are told apart by position alone, and many have the same shape: swapping two
    // would still compile and send keys to the wrong action.
    _actions = desktopPlayerActions(
        [this] { return _fullscreen; }, [this] { closePlayer(); }, [this] { _cycleAudio(); },
        [this] { _cycleSubtitle(); }, [this] { _setFullscreen(false); }, [this] { _toggleFullscreen(); },
        [this] { _controlsLink->toggleMute(); },
        [this] {
            _controlsLink->wake();
            togglePlayPause();
        },
        [this](int seconds) { _seekFromKey(seconds); }, [this](double fraction) { _seekToFraction(fraction); },
        [this] {
            _controlsLink->wake();
            emit panelRequested(QStringLiteral("shortcuts"));
        },
        [this](double delta) { _controlsLink->volumeBy(delta); });
}

PlayerController::~PlayerController()
{
    // dispose
    if (_services.appStates)
        disconnect(_services.appStates, nullptr, this, nullptr);
    // The callbacks given to the window capture this object, so both are withdrawn before it goes.
    if (_services.window) {
        if (_willClose)
            _services.window->removeWillCloseListener(*_willClose);
        _services.window->detachPlayer(this);
    }
    // Has to come before the lease ends and the engine is disposed of, while there is still a
    // playback to record.
    _recordProgress();
    if (_services.pip)
        _services.pip->clearHandler(this);
    // Cut before the engine is disposed of, so that no signal from its teardown reaches the
    // listeners of an object being destroyed.
    if (_player)
        disconnect(_player, nullptr, this, nullptr);
    _progressTimer.stop();
    if (_health)
        _health->stop();
    _cancel(_sleepTimer);
    _cancel(_seekCommitTimer);
    _cancel(_resumeFallbackTimer);
    _lease->end(QString::fromLatin1(kClosed));
    // Only full screen that _setFullscreen turned on is undone; the value setUp gives _fullscreen
    // does not count as owned.
    if (_ownsFullscreen && _services.window)
        _services.window->setFullscreen(false);
    if (_player)
        _player->dispose();
}

void PlayerController::setRoute(Navigator *navigator, int routeId)
{
    _navigator = navigator;
    _routeId = routeId;
    // From its pop on, the screen counts as gone: its closing fade starts nothing new.
    connect(navigator, &Navigator::routePopped, this, [this](int id) {
        if (id == _routeId)
            _leaving = true;
    });
}

void PlayerController::setUp()
{
    // A second call returns here; it would otherwise make another engine and connect every
    // listener twice.
    if (std::exchange(_setUp, true))
        return;
    // Milliseconds become seconds, so 90,500 gives 90.5; without a resume point playback is to
    // start at 0.
    _startAt = _arguments.resumeAt ? double(_arguments.resumeAt->count()) / 1000 : 0;
    if (_services.appStates)
        connect(_services.appStates, &AppStateSource::stateChanged, this, &PlayerController::onAppState);
    if (_arguments.series) {
        _series.seasonKey = _arguments.series->seasonKey;
        _series.episodes = _arguments.series->episodes;
        _series.episodeIndex = _arguments.series->index;
        _setUpSeries();
    } else {
        _quality.options = _arguments.options;
    }
    if (_arguments.local)
        _series.localRun = _arguments.local->run;

    _player = new MpvPlayer(this);
    _health = _makeHealth();
    emit playerChanged();
    _tuning.emplace(_tune());
    connect(_player, &MpvPlayer::trackListChanged, this, &PlayerController::_onTrackList);
    _loadTrackSettings();

    _progressTimer.setInterval(kProgressEveryMs);
    connect(&_progressTimer, &QTimer::timeout, this, [this] { _recordProgress(); });
    _progressTimer.start();
    _health->start();

    connect(_player, &MpvPlayer::playingChanged, this, &PlayerController::onPlayingChanged);
    if (_services.window) {
        _willClose = _services.window->addWillCloseListener([this] { _flushProgress(); }, this);
        // Assumed from the outset when there is a window, and corrected by each fullscreenChanged
        // below.
        _fullscreen = true;
        _services.window->attachPlayer(this, [this](const QString &command) { _onWindowCommand(command); });
        connect(_services.window, &MacWindow::fullscreenChanged, this, [this] {
            _fullscreen = _services.window->fullscreen();
            rebuild();
        });
    }
    if (_services.pip)
        _services.pip->setHandler(this, [this](const QString &m, const QVariant &a) { onPipCall(m, a); });
    connect(_player, &MpvPlayer::positionChanged, this, &PlayerController::_watchTick);
    connect(_player, &MpvPlayer::completedChanged, this, &PlayerController::onCompletedChanged);
    connect(_player, &MpvPlayer::videoParamsChanged, this, &PlayerController::onVideoParams);
    // Queued, so the start runs from the event loop once setUp has returned, and Qt drops it if
    // the controller is destroyed first.
    QMetaObject::invokeMethod(this, [this] { _start(); }, Qt::QueuedConnection);
}

// ---- the view ----

QString PlayerController::_localPath() const
{
    // The run's current episode comes first, because stepping through downloads moves away from
    // the file the screen was opened with. An empty path falls back to that file.
    if (_series.localRun) {
        if (const auto episode = _series.localRun->current(); episode && !episode->path.isEmpty())
            return episode->path;
    }
    return _arguments.local ? _arguments.local->path : QString();
}

QString PlayerController::heading() const
{
    const QString dot = QStringLiteral("  ·  ");
    if (_series.localRun) {
        if (const auto episode = _series.localRun->current())
            return _arguments.title + dot + episode->label;
    }
    // The index may lie outside the list, as -1 does or any index while the list is empty; the
    // heading is then the title alone.
    if (_series.episodeIndex >= 0 && _series.episodeIndex < _series.episodes.size()) {
        const QString label = _series.episodes.at(_series.episodeIndex).label;
        if (!label.isEmpty())
            return _arguments.title + dot + label;
    }
    return _arguments.title;
}

QString PlayerController::qualityLabel() const
{
    if (_isLocal())
        return {};
    const auto current = _quality.current();
    return current && current->resolutionLabel ? *current->resolutionLabel : QStringLiteral("Auto");
}

QString PlayerController::fileKey() const
{
    const auto current = _quality.current();
    return current ? current->fileKey() : QString();
}

QString PlayerController::fitLabel() const
{
    return videoFitLabel(_fit);
}

QString PlayerController::fitHint(double viewWidth, double viewHeight) const
{
    // A view without height has no ratio, and dividing by it is avoided; a 1600 by 900 view gives
    // about 1.78.
    const std::optional<double> view = viewHeight > 0 ? std::optional(viewWidth / viewHeight) : std::nullopt;
    return videoFitHint(_fit, boxFitFor(_fit, view, _aspect)).value_or(QString());
}

QRectF PlayerController::pictureRect(double viewWidth, double viewHeight) const
{
    const QSizeF view(viewWidth, viewHeight);
    const std::optional<double> viewAspect = viewHeight > 0 ? std::optional(viewWidth / viewHeight) : std::nullopt;
    const BoxFit box = boxFitFor(_fit, viewAspect, _aspect);
    // A ratio that the chosen fit imposes takes precedence over the video's own. Both may be unset
    // before the first video parameters arrive.
    const std::optional<double> aspect = videoFitAspect(_fit) ? videoFitAspect(_fit) : _aspect;
    // The leading colons are needed: inside the class the plain name finds this method, not the
    // free function.
    return ::pictureRect(view, aspect, box);
}

QVariantList PlayerController::speedRows() const
{
    QVariantList rows;
    for (const SpeedRow &row : ::speedRows(_rate))
        rows.append(QVariantMap{{QStringLiteral("rate"), row.rate},
                                {QStringLiteral("label"), row.label},
                                {QStringLiteral("selected"), row.selected}});
    return rows;
}

QVariantList PlayerController::shortcutHelp() const
{
    return desktopShortcutHelpModel();
}

void PlayerController::showError(const QString &text, bool retryable)
{
    // The opening counts as over, though it failed. controlsShown stays false because of _error,
    // and togglePlayPause and seekTo refuse while it is set.
    _ready = true;
    _error = text;
    _errorRetryable = retryable;
    rebuild();
}

double PlayerController::fileBytes() const
{
    const auto current = _quality.current();
    return current && current->sizeBytes > 0 ? double(current->sizeBytes) : 0;
}

// ---- listeners ----

void PlayerController::onPlayingChanged()
{
    const bool playing = _player->playing();
    // Playback that resumes makes the next-episode prompt obsolete, whichever way it was started.
    if (playing && _showAutoNext) {
        _showAutoNext = false;
        rebuild();
    }
    if (!playing)
        _recordProgress();
    if (_services.pip)
        _services.pip->send(QStringLiteral("setPlaying"), {{QStringLiteral("playing"), playing}});
    _keepAwake->setActive(playing);
    // Done once until subsWarmed is cleared, so that pausing and resuming does not repeat the
    // first-playback step.
    if (playing && !_tracks.subsWarmed) {
        _tracks.subsWarmed = true;
        // The engine may play before it lists the file's tracks: the step waits for the list.
        if (_player->tracks().isEmpty())
            _tracks.firstPlaybackPending = true;
        else
            _firstPlayback();
    }
}

void PlayerController::onCompletedChanged()
{
    // The engine can leave the completed state again, for instance after a seek back from the end;
    // the prompt then no longer applies.
    if (!_player->completed() && _showAutoNext) {
        _showAutoNext = false;
        rebuild();
    }
    if (!_player->completed())
        return;
    const double duration = _player->duration();
    // The engine's word is not enough, since a broken stream can also report completion: _reach
    // decides whether playback got to the end.
    if (_reach.reachedEnd(toMicros(duration))) {
        // The full duration is recorded instead of the engine's position.
        _recordProgress(duration, true);
        // The sleep timer goes before the prompt: a viewer who asked to stop after this item is
        // not offered the next one.
        if (_armedSleep && _armedSleep->choice == SleepTimerChoice::endOfItem)
            _sleepFired();
        else if (_series.hasNext() && !_showAutoNext) {
            _showAutoNext = true;
            rebuild();
        }
    }
    else if (!_isLocal())
        _onDeadEnd(); // the stream says it ended, but playback never came near the end
}

void PlayerController::onVideoParams()
{
    const MpvVideoParams &p = _player->videoParams();
    if (p.width > 0)
        _videoWidth = p.width;
    // Sizes below 1 are skipped, which also keeps the division below from meeting a zero.
    if (p.displayWidth >= 1 && p.displayHeight >= 1) {
        // A quarter turn swaps the sides: 1920 by 1080 at 90 degrees gives 1080 / 1920 = 0.5625
        // instead of about 1.78.
        const bool turned = p.rotation == 90 || p.rotation == 270;
        const double ratio = turned ? double(p.displayHeight) / p.displayWidth : double(p.displayWidth) / p.displayHeight;
        // An unset _aspect differs from any number, so the first valid size is taken too.
        if (ratio != _aspect) {
            _aspect = ratio;
            rebuild();
        }
    }
}

void PlayerController::onAppState(Qt::ApplicationState state)
{
    // Coming back flushes what is still unsaved and looks after the link, which may have neared
    // its end meanwhile. Any other state, mere loss of focus included, records progress.
    if (state == Qt::ApplicationActive) {
        if (_services.continueWatching)
            _services.continueWatching->flushIfDirty();
        _lease->renewIfLapsing();
    } else {
        _recordProgress();
        // Out of sight (hidden or suspended, not merely unfocused) the picture pauses, and it
        // stays paused when the program comes back.
        if (_player && _player->playing()
            && (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended))
            detached(PlayerLifetime::runSafely([player = _player]() { return player->pause(); }), "the pause");
    }
}

void PlayerController::onPipCall(const QString &method, const QVariant &argument)
{
    if (method == QLatin1String("toggle")) {
        togglePlayPause();
    } else if (method == QLatin1String("mode") && argument.typeId() == QMetaType::Bool) {
        // A repeated report of the same mode stops here, so that the keys are reclaimed only on a
        // real change. An argument that is not a bool does not get this far.
        if (argument.toBool() == _inPip)
            return;
        _inPip = argument.toBool();
        rebuild();
        _reclaimKeys();
    }
}

void PlayerController::_reclaimKeys()
{
    // The view takes the keys back after its next frame.
    QMetaObject::invokeMethod(this, [this] { emit panelRequested(QStringLiteral("keys")); }, Qt::QueuedConnection);
}

void PlayerController::_onWindowCommand(const QString &command)
{
    // Built once and searched by name; the seek steps are in seconds, and negative ones go back. A
    // command that is not listed is ignored.
    static const std::pair<const char *, PlayerIntent> commands[] = {
        {"close", ClosePlayerIntent{}},
        {"playPause", PlayPauseIntent{}},
        {"seekBack", SeekByIntent{-10}},
        {"seekForward", SeekByIntent{10}},
        {"jumpBack", SeekByIntent{-60}},
        {"jumpForward", SeekByIntent{60}},
        {"volumeUp", VolumeByIntent{kKeyVolumeStep}},
        {"volumeDown", VolumeByIntent{-kKeyVolumeStep}},
        {"mute", MuteToggleIntent{}},
        {"cycleSubtitle", CycleSubtitleIntent{}},
        {"cycleAudio", CycleAudioIntent{}},
        {"shortcuts", ShortcutsHelpIntent{}},
    };
    for (const auto &[name, intent] : commands) {
        if (command == QLatin1String(name)) {
            invokePlayerAction(_actions, intent);
            return;
        }
    }
}

void PlayerController::_cancel(std::optional<Scheduler::Id> &timer)
{
    // An empty timer is fine here, so callers need not check first; the id is cleared either way,
    // which leaves the field ready for a new timer.
    if (timer && _services.scheduler)
        _services.scheduler->cancel(*timer);
    timer.reset();
}

// For a timer set on another scheduler than the services' own: an id means something only to the
// scheduler that issued it.
void PlayerController::_cancel(std::optional<Scheduler::Id> &timer, Scheduler &scheduler)
{
    if (timer)
        scheduler.cancel(*timer);
    timer.reset();
}

const std::optional<StreamSession> &PlayerController::session() const
{
    return _lease->session();
}

#include "moc_player_controller.cpp"
