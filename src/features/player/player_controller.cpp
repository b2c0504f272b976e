#include "features/player/player_controller.h"
#include "features/player/player_texts.h"

#include "core/api/api_exception.h"
#include "core/navigation/navigator.h"
#include "core/platform/keep_awake.h"
#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/session/interactions_store.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/qoe_fault.h"
#include "core/widgets/app_snack_bar.h"
#include "core/platform/app_state_source.h"
#include "features/player/data/player_data_log.h"
#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/mpv_player.h"
#include "features/player/player_health.h"
#include "features/player/player_lifetime.h"
#include "features/player/player_panels.h"
#include "features/player/player_render_prefs.h"
#include "features/player/stream_upkeep.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>

#include <cmath>

namespace {

constexpr int kProgressEveryMs = 10'000;
constexpr double kKeyVolumeStep = 0.05;
constexpr qint64 kSeekCommitMs = 480;
constexpr qint64 kResumeFallbackMs = 20'000;
constexpr double kDeliberateSeekBelow = 120;

constexpr char kClosed[] = "closed";
constexpr char kAbandoned[] = "abandoned";

constexpr char kNothingToPlay[] = "Nothing to play here.";
constexpr char kPremiumOnly[] = "Streaming is included with Premium.";
constexpr char kTryAgain[] = "Could not start playback. Try again.";
constexpr char kVideoFailed[] = "The video could not start.";
// Subtitle lines of release groups and sites that advertise themselves are dropped.
const QString &subtitleAdFilter()
{
    static const QString filter = QStringList{
        QStringLiteral("opensubtitles"),
        QStringLiteral("subscene"),
        QStringLiteral("podnapisi"),
        QStringLiteral("addic7ed"),
        QStringLiteral("saveanilluminati"),
        QStringLiteral("yts\\s*\\.\\s*(mx|lt|ag|am)"),
        QStringLiteral("yify"),
        QStringLiteral("rarbg"),
        QStringLiteral("advertise your (product|brand)"),
        QStringLiteral("become a? ?vip member"),
        QStringLiteral("watch any video online"),
        QStringLiteral("support us and become"),
    }.join(QLatin1Char(','));
    return filter;
}

QString claimFailureText(const ApiException &e)
{
    if (e.failure() != ApiFailure::none)
        return QString::fromLatin1(kUnreachable);
    if (e.status() == 401 || e.status() == 403)
        return QString::fromLatin1(kPremiumOnly);
    if (e.status() == 429)
        return QString::fromLatin1(kTryAgain);
    return e.message();
}

// Commands of the viewer are not awaited.
using PlayerLifetime::detached;

StreamClaim claimOf(const StreamOption &option, std::optional<qint64> contentId, const QString &title)
{
    return StreamClaim{.channelId = option.channelId, .contentId = contentId, .messageId = option.messageId,
                       .sizeBytes = option.sizeBytes, .title = title};
}

} // namespace

PlayerController::PlayerController(PlayerArguments arguments, PlayerServices services, QObject *parent)
    : QObject(parent), _arguments(std::move(arguments)), _services(services)
{
    _softwareRender = PlayerRenderPrefs::instance().softwareRender();
    _controlsLink = new DesktopControlsLink(this);
    _keepAwake = new KeepAwake(this);
    _startOver = _arguments.startOver;
    _keyMap = desktopPlayerShortcuts();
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
    if (_services.window) {
        if (_willClose)
            _services.window->removeWillCloseListener(*_willClose);
        _services.window->detachPlayer(this);
    }
    _recordProgress();
    if (_services.pip)
        _services.pip->clearHandler(this);
    if (_player)
        disconnect(_player, nullptr, this, nullptr);
    _progressTimer.stop();
    _cancel(_healthTimerId, _healthScheduler());
    _cancel(_errorDebounce, _healthScheduler());
    cancelRenewTimer();
    _cancel(_sleepTimer);
    _cancel(_seekCommitTimer);
    _cancel(_resumeFallbackTimer);
    if (_session)
        closeSession(*_session, QString::fromLatin1(kClosed));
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
    if (std::exchange(_setUp, true))
        return;
    _startAt = _arguments.resumeAt ? double(_arguments.resumeAt->count()) / 1000 : 0;
    if (_services.appStates)
        connect(_services.appStates, &AppStateSource::stateChanged, this, &PlayerController::onAppState);
    if (_arguments.series) {
        _seasonKey = _arguments.series->seasonKey;
        _episodes = _arguments.series->episodes;
        _episodeIndex = _arguments.series->index;
        _setUpSeries();
    } else {
        _options = _arguments.options;
    }
    if (_arguments.local)
        _localRun = _arguments.local->run;

    _player = new MpvPlayer(this);
    emit playerChanged();
    _tuning.emplace(_tune());
    connect(_player, &MpvPlayer::trackListChanged, this, &PlayerController::_onTrackList);
    _loadTrackSettings();

    _progressTimer.setInterval(kProgressEveryMs);
    connect(&_progressTimer, &QTimer::timeout, this, [this] { _recordProgress(); });
    _progressTimer.start();
    _startHealthTicks();

    connect(_player, &MpvPlayer::playingChanged, this, &PlayerController::onPlayingChanged);
    if (_services.window) {
        _willClose = _services.window->addWillCloseListener([this] { _flushProgress(); }, this);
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
    connect(_player, &MpvPlayer::errorMessage, this, &PlayerController::_noteMpvError);
    connect(_player, &MpvPlayer::warningMessage, this, &PlayerController::_noteMpvWarning);
    connect(_player, &MpvPlayer::completedChanged, this, &PlayerController::onCompletedChanged);
    connect(_player, &MpvPlayer::videoParamsChanged, this, &PlayerController::onVideoParams);
    QMetaObject::invokeMethod(this, [this] { _start(); }, Qt::QueuedConnection);
}

// ---- the view ----

std::optional<StreamOption> PlayerController::_current() const
{
    if (_optionIndex < 0 || _optionIndex >= _options.size())
        return std::nullopt;
    return _options.at(_optionIndex);
}

QString PlayerController::_localPath() const
{
    if (_localRun) {
        if (const auto episode = _localRun->current(); episode && !episode->path.isEmpty())
            return episode->path;
    }
    return _arguments.local ? _arguments.local->path : QString();
}

QString PlayerController::heading() const
{
    const QString dot = QStringLiteral("  ·  ");
    if (_localRun) {
        if (const auto episode = _localRun->current())
            return _arguments.title + dot + episode->label;
    }
    if (_episodeIndex >= 0 && _episodeIndex < _episodes.size()) {
        const QString label = _episodes.at(_episodeIndex).label;
        if (!label.isEmpty())
            return _arguments.title + dot + label;
    }
    return _arguments.title;
}

QString PlayerController::qualityLabel() const
{
    if (_isLocal())
        return {};
    const auto current = _current();
    return current && current->resolutionLabel ? *current->resolutionLabel : QStringLiteral("Auto");
}

QString PlayerController::fileKey() const
{
    const auto current = _current();
    return current ? current->fileKey() : QString();
}

QString PlayerController::fitLabel() const
{
    return videoFitLabel(_fit);
}

QString PlayerController::fitHint(double viewWidth, double viewHeight) const
{
    const std::optional<double> view = viewHeight > 0 ? std::optional(viewWidth / viewHeight) : std::nullopt;
    return videoFitHint(_fit, boxFitFor(_fit, view, _aspect)).value_or(QString());
}

QRectF PlayerController::pictureRect(double viewWidth, double viewHeight) const
{
    const QSizeF view(viewWidth, viewHeight);
    const std::optional<double> viewAspect = viewHeight > 0 ? std::optional(viewWidth / viewHeight) : std::nullopt;
    const BoxFit box = boxFitFor(_fit, viewAspect, _aspect);
    const std::optional<double> aspect = videoFitAspect(_fit) ? videoFitAspect(_fit) : _aspect;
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
    _ready = true;
    _error = text;
    _errorRetryable = retryable;
    rebuild();
}

double PlayerController::fileBytes() const
{
    const auto current = _current();
    return current && current->sizeBytes > 0 ? double(current->sizeBytes) : 0;
}

// ---- the engine ----

QCoro::Task<void> PlayerController::_tune()
{
    QPointer<PlayerController> self(this);
    MpvPlayer *player = _player;
    const std::pair<QString, QString> table[] = {
        {QStringLiteral("hwdec"), QStringLiteral("auto-safe")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("sub-auto"), QStringLiteral("fuzzy")},
        {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
        {QStringLiteral("alang"), _audioLanguage},
        {QStringLiteral("sub-filter-regex"), subtitleAdFilter()},
        {QStringLiteral("sub-filter-regex-enable"), QStringLiteral("yes")},
        {QStringLiteral("sub-filter-sdh"), _dialogueOnly ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("sub-codepage"), subCodepageProperty(_subCodepage)},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-secs"), QStringLiteral("60")},
        {QStringLiteral("cache-pause-initial"), QStringLiteral("no")},
        {QStringLiteral("cache-pause"), QStringLiteral("yes")},
        {QStringLiteral("cache-pause-wait"), QStringLiteral("2")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("67108864")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("50331648")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("8")},
        {QStringLiteral("hr-seek"), QStringLiteral("no")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("yes")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("2")},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("8388608")},
        {QStringLiteral("stream-lavf-o"),
         QStringLiteral("reconnect=1,reconnect_streamed=1,reconnect_delay_max=5,multiple_requests=1")},
        {QStringLiteral("user-agent"),
         QStringLiteral("Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/131.0 Mobile Safari/537.36")},
    };
    for (const auto &[name, value] : table) {
        try {
            co_await player->setProperty(name, value);
        } catch (const std::exception &) {
            // One property the engine refuses leaves the rest of the table to apply.
        }
        if (!self)
            co_return;
    }
    _tuned = true;
}

int PlayerController::startTarget(const std::optional<QString> &fileKey) const
{
    if (_startAt > 0 || _startOver || !_arguments.contentId || !_services.continueWatching)
        return 0;
    std::optional<int> episode;
    if (_arguments.series)
        episode = _episodeIndex;
    return _services.continueWatching->positionFor(*_arguments.contentId, _seasonKey, episode, fileKey);
}

QCoro::Task<void> PlayerController::_start()
{
    _subsWarmed = false;
    _resetForStart();
    _applyAudioDelay();
    if (_isLocal())
        co_await _startLocal();
    else
        co_await _startStream();
}

QCoro::Task<void> PlayerController::_startStream()
{
    QPointer<PlayerController> self(this);
    StreamApi *streams = _services.streams;
    const auto current = _current();
    if (!current) {
        showError(QString::fromLatin1(kNothingToPlay), false);
        co_return;
    }
    std::optional<QString> failure;
    bool retryable = false;
    try {
        StreamSession session;
        if (_pendingSession)
            session = *std::exchange(_pendingSession, std::nullopt);
        else
            session = co_await streams->claim(claimOf(*current, _arguments.contentId, _arguments.title));
        if (!self || _leaving) {
            streams->close(session.sessionToken, QString::fromLatin1(kAbandoned));
            co_return;
        }
        _session = session;
        _ready = true;
        _error.reset();
        rebuild();

        const double target = _startAt > 0 ? _startAt : double(startTarget(current->fileKey()));
        _startAt = 0;
        _startOver = false;
        _userPaused = false;
        _pastStart = false;
        _progressed = false;
        _reach.reset();
        _reach.seekedTo(toMicros(target));
        _videoWidth.reset();
        if (target > 0)
            _resumeFloor = target;
        MpvPlayer *player = _player;
        _openedOnce = true;
        // The table goes in before the open, also when a pre-warmed claim was at hand at once.
        if (_tuning) {
            const SharedTask<void> tuning = *_tuning;
            co_await tuning;
        }
        if (!self)
            co_return;
        // After the table, whose values are those of the screen's construction.
        co_await _applyAlang();
        if (!self)
            co_return;
        co_await _applySubCodepage();
        if (!self)
            co_return;
        co_await player->videoOutput(!_softwareRender);
        if (!self)
            co_return;
        co_await player->open(session.url, target > 0 ? std::optional(target) : std::nullopt, true);
        if (!self)
            co_return;
        // The preferred audio and an added subtitle follow the new file once it lists its tracks.
        _audioAfterOpen = true;
        _subtitleAfterOpen = _subtitle.has_value();
        _onTrackList();
        if (_userPaused)
            co_await player->pause();
        if (!self)
            co_return;
        if (target > 0)
            _armResumeFallback(target);
        if (_rate != 1.0)
            co_await player->setRate(_rate);
        if (!self)
            co_return;
        // A renewal asked for while the open was under way (the viewer came back to the app near
        // the expiry) is already due sooner, or has renewed the link: it holds.
        if (!_renewTimer)
            _scheduleRenew(session);
        if (_arguments.series)
            _loadVariants();
    } catch (const ApiException &e) {
        QoeFault::record(QStringLiteral("stream_claim_refused"), QStringLiteral("player"), e.faultClass());
        failure = claimFailureText(e);
        retryable = e.failure() != ApiFailure::none;
    } catch (const MpvError &e) {
        if (isDisposedPlayerError(std::current_exception()))
            co_return;
        qCWarning(lcPlayerData) << "the stream did not open:" << e.what();
        failure = QString::fromLatin1(kStreamFailed);
    } catch (const std::exception &) {
        failure = QString::fromLatin1(kStreamFailed);
    }
    if (failure && self)
        showError(*failure, retryable);
}

QCoro::Task<void> PlayerController::_startLocal()
{
    QPointer<PlayerController> self(this);
    const QString path = _localPath();
    const QFileInfo file(path);
    // The size the download expected applies only to the file the screen was opened with, not
    // to another episode of a downloaded run.
    const std::optional<qint64> expected =
        path == _arguments.local->path ? _arguments.local->expectedBytes : std::nullopt;
    if (const auto verdict = judgeLocalBytes(file.exists(), expected, file.exists() ? file.size() : 0)) {
        QoeFault::record(QStringLiteral("download_permanent_fail"), QStringLiteral("player"), verdict->detail);
        showError(verdict->message, false);
        co_return;
    }
    std::optional<LocalEpisodeIdentity> identity;
    if (_localRun)
        if (const auto episode = _localRun->current())
            identity = localEpisodeIdentity(episode->label);
    const bool seriesWithoutIdentity = (_arguments.local->isSeries || _localRun) && !identity;
    double target = _startAt;
    if (target <= 0 && !_startOver && _arguments.contentId && !seriesWithoutIdentity && _services.continueWatching)
        target = _services.continueWatching->positionFor(
            *_arguments.contentId, identity ? std::optional(identity->seasonKey) : std::nullopt,
            identity ? std::optional(identity->episode) : std::nullopt, std::nullopt);
    _startAt = 0;
    _startOver = false;
    if (target > 0)
        _resumeFloor = target;
    _pastStart = false;
    _progressed = false;
    _reach.reset();
    _reach.seekedTo(toMicros(target));
    _videoWidth.reset();
    _ready = true;
    rebuild();
    MpvPlayer *player = _player;
    try {
        if (_tuning) {
            const SharedTask<void> tuning = *_tuning;
            co_await tuning;
        }
        if (!self)
            co_return;
        co_await player->videoOutput(!_softwareRender);
        if (!self)
            co_return;
        co_await player->open(path, target > 0 ? std::optional(target) : std::nullopt, true);
    } catch (const std::exception &) {
        if (isDisposedPlayerError(std::current_exception()) || !self)
            co_return;
        // Whatever the engine said, what the viewer can act on is the state of the file.
        showError(_localDiskFace(), false);
        co_return;
    }
    if (!self)
        co_return;
    if (target > 0)
        _armResumeFallback(target);
    if (_rate != 1.0) {
        const std::function<QCoro::Task<void>()> rate = [player, r = _rate]() { return player->setRate(r); };
        try {
            co_await PlayerLifetime::runSafely(rate);
        } catch (const std::exception &) {
        }
    }
}

void PlayerController::videoFailed(const QString &text)
{
    showError(text.isEmpty() ? QString::fromLatin1(kVideoFailed) : text, false);
}

// ---- session upkeep ----

bool PlayerController::isCurrent(const StreamSession &session) const
{
    return _session && _session->sessionToken == session.sessionToken;
}

void PlayerController::cancelRenewTimer()
{
    if (_renewTimer && _services.scheduler)
        _services.scheduler->cancel(*_renewTimer);
    _renewTimer.reset();
}

void PlayerController::closeSession(const StreamSession &session, const QString &reason)
{
    if (_services.streams)
        _services.streams->close(session.sessionToken, reason);
}

void PlayerController::_scheduleRenew(const StreamSession &session, bool now)
{
    cancelRenewTimer();
    if (!_services.scheduler)
        return;
    const qint64 delay = now ? 0 : session.renewIn(_services.scheduler->clock()).count();
    _renewTimer = _services.scheduler->schedule(delay, this, [this, session] {
        _renewTimer.reset();
        _renew(session);
    });
}

QCoro::Task<void> PlayerController::_renew(StreamSession session)
{
    QPointer<PlayerController> self(this);
    const std::optional<StreamSession> answer = co_await _services.streams->renew(session.sessionToken);
    if (!self || !isCurrent(session))
        co_return;
    if (!answer || answer->url.isEmpty()) {
        ++_renewAttempts;
        cancelRenewTimer();
        _renewTimer = _services.scheduler->schedule(renewRetryDelay(_renewAttempts).count(), this, [this, session] {
            _renewTimer.reset();
            if (isCurrent(session))
                _scheduleRenew(session, true);
        });
        co_return;
    }
    _renewAttempts = 0;
    MpvPlayer *player = _player;
    if (player->completed()) {
        // The item has played to its end: the lease is kept, but reopening would take the viewer
        // back from the end (and hide the next-episode prompt).
        _session = *answer;
        rebuild();
        _scheduleRenew(*answer);
        co_return;
    }
    const double position = player->position();
    const bool playing = player->playing();
    const auto audio = player->currentTrack(QStringLiteral("audio"));
    const auto subtitle = player->currentTrack(QStringLiteral("sub"));
    const QString url = answer->url;
    const std::function<QCoro::Task<void>()> reopen = [player, url, position, playing]() {
        return player->open(url, position, playing);
    };
    bool open = false;
    try {
        open = co_await PlayerLifetime::runSafely(reopen);
    } catch (const std::exception &) {
        // The old link keeps playing; the health checks take over when it ends.
    }
    if (!open || !self || !isCurrent(session))
        co_return;
    _resumeFloor = position;
    const std::function<QCoro::Task<void>()> audioBack = [player, audio]() {
        return player->selectAudioTrack(audio ? std::optional(audio->id) : std::nullopt);
    };
    const std::function<QCoro::Task<void>()> subtitleBack = [player, subtitle]() {
        return player->selectSubtitleTrack(subtitle ? std::optional(subtitle->id) : std::nullopt);
    };
    try {
        if (audio)
            co_await PlayerLifetime::runSafely(audioBack);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (_subtitle) {
        // An added file or library subtitle does not outlive the reopen under its old number:
        // it is added again.
        auto reselect = _reselectSubtitle();
        co_await reselect;
    } else if (subtitle) {
        try {
            co_await PlayerLifetime::runSafely(subtitleBack);
        } catch (const std::exception &) {
        }
    }
    if (!self)
        co_return;
    _warmSubtitles();
    if (_rate != 1.0) {
        const std::function<QCoro::Task<void>()> rate = [player, r = _rate]() { return player->setRate(r); };
        try {
            co_await PlayerLifetime::runSafely(rate);
        } catch (const std::exception &) {
        }
    }
    if (!self)
        co_return;
    bool seeked = false;
    try {
        seeked = co_await PlayerLifetime::seekSafely(player, position);
    } catch (const std::exception &) {
        seeked = true; // a refused seek leaves the open's own start in force
    }
    if (!seeked || !self || !isCurrent(session))
        co_return;
    _session = *answer;
    rebuild();
    _scheduleRenew(*answer);
}

void PlayerController::_renewIfLapsing()
{
    if (!_session || _session->url.isEmpty() || !_services.scheduler)
        return;
    if (!streamLinkLapsing(_session->expiresAt, _services.scheduler->clock().now()))
        return;
    _renewAttempts = 0;
    _scheduleRenew(*_session, true);
}

// ---- listeners ----

void PlayerController::onPlayingChanged()
{
    const bool playing = _player->playing();
    if (playing && _showAutoNext) {
        _showAutoNext = false;
        rebuild();
    }
    if (!playing)
        _recordProgress();
    if (_services.pip)
        _services.pip->send(QStringLiteral("setPlaying"), {{QStringLiteral("playing"), playing}});
    _keepAwake->setActive(playing);
    if (playing && !_subsWarmed) {
        _subsWarmed = true;
        // The engine may play before it lists the file's tracks: the step waits for the list.
        if (_player->tracks().isEmpty())
            _firstPlaybackPending = true;
        else
            _firstPlayback();
    }
}

void PlayerController::onCompletedChanged()
{
    if (!_player->completed() && _showAutoNext) {
        _showAutoNext = false;
        rebuild();
    }
    if (!_player->completed())
        return;
    const double duration = _player->duration();
    if (_reach.reachedEnd(toMicros(duration))) {
        _recordProgress(duration, true);
        if (_armedSleep && _armedSleep->choice == SleepTimerChoice::endOfItem)
            _sleepFired();
        else if (_hasNextEpisode() && !_showAutoNext) {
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
    if (p.displayWidth >= 1 && p.displayHeight >= 1) {
        const bool turned = p.rotation == 90 || p.rotation == 270;
        const double ratio = turned ? double(p.displayHeight) / p.displayWidth : double(p.displayWidth) / p.displayHeight;
        if (ratio != _aspect) {
            _aspect = ratio;
            rebuild();
        }
    }
}

void PlayerController::onAppState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        if (_services.continueWatching)
            _services.continueWatching->flushIfDirty();
        _renewIfLapsing();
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

// ---- hooks of progress, health and tracks ----

std::optional<StreamEpisode> PlayerController::_episode() const
{
    if (_episodeIndex < 0 || _episodeIndex >= _episodes.size())
        return std::nullopt;
    return _episodes.at(_episodeIndex);
}

std::optional<StreamOption> PlayerController::_episodeOption() const
{
    const auto episode = _episode();
    if (!episode || !_arguments.series || !_seasonKey)
        return std::nullopt;
    const auto variant = _arguments.series->catalogue.variant(*_seasonKey);
    return StreamOption::fromEpisode(*episode, variant.value_or(SeasonVariant{*_seasonKey, {}, {}, {}}));
}

bool PlayerController::_localSeries() const
{
    return _isLocal() && (_arguments.local->isSeries || _localRun);
}

void PlayerController::_recordProgress(std::optional<double> at, bool deliberate)
{
    if (!_arguments.contentId || !_services.continueWatching || !_player)
        return;
    std::optional<LocalEpisodeIdentity> identity;
    std::optional<QString> localLabel;
    if (_localRun) {
        if (const auto episode = _localRun->current()) {
            identity = localEpisodeIdentity(episode->label);
            localLabel = episode->label;
        }
    }
    if (_localSeries() && !identity)
        return;
    const double position = at.value_or(_player->position());
    const int duration = int(_player->duration());
    if (duration <= 0)
        return;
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
            report.seasonKey = _seasonKey;
            report.episodeIndex = _episodeIndex;
            if (const auto episode = _episode())
                report.episodeLabel = episode->label;
        }
        if (const auto current = _current())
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
    if (!_isLocal() && !_cacheEndGuarded && _readerSeekAt && _services.scheduler) {
        const qint64 since = _services.scheduler->clock().monotonicMs() - *_readerSeekAt;
        if (cacheEndGaveUp(position, duration, _readerSeekTarget, since)) {
            // A seek that lands at the very end of a long stream is the cache giving up, not
            // the viewer: start again from the seek target without it.
            _cacheEndGuarded = true;
            _readerSeekAt.reset();
            QoeFault::record(QStringLiteral("stream_stall"), QStringLiteral("player"));
            _resumeFloor = _readerSeekTarget;
            _recoverWithoutCache();
            return;
        }
    }
    if (_resumeFloor > 0 && position >= _resumeFloor)
        _resumeFloor = 0;
    if (position > 0) {
        _progressed = true;
        _linkRenewed = false;
        _linkForbidden = false;
        _networkError = false;
    }
    if (!_pastStart && position > 5) {
        _pastStart = true;
        _cancelResumeFallback();
    }
    const qint64 bucket = toMicros(position) / kCoverageBucketUs;
    if (bucket != _lastBucket) {
        _lastBucket = bucket;
        _watchedBuckets.insert(bucket);
    }
    // Judged on every update, not only on a new bucket: the 90 % mark of a short title lies
    // inside its last bucket.
    if (!_autoWatched && shouldAutoWatch(position, duration, 5.0 * double(_watchedBuckets.size()))) {
        _autoWatched = true;
        _markWatched();
    }
}

void PlayerController::_cancel(std::optional<Scheduler::Id> &timer)
{
    if (timer && _services.scheduler)
        _services.scheduler->cancel(*timer);
    timer.reset();
}

void PlayerController::_cancel(std::optional<Scheduler::Id> &timer, Scheduler &scheduler)
{
    if (timer)
        scheduler.cancel(*timer);
    timer.reset();
}

void PlayerController::_cancelResumeFallback()
{
    _cancel(_resumeFallbackTimer);
}

void PlayerController::_armResumeFallback(double target)
{
    _cancelResumeFallback();
    if (!resumeFallbackWorthArming(target) || !_services.scheduler)
        return;
    _resumeFallbackTimer = _services.scheduler->schedule(kResumeFallbackMs, this, [this, target] {
        _resumeFallbackTimer.reset();
        if (_leaving || !_player)
            return;
        if (!resumeFallbackNeeded(_player->duration(), _player->position(), _pastStart, _resumeFloor, target))
            return;
        // The open's own start did not take: seek there once more.
        [](QPointer<PlayerController> self, MpvPlayer *player, double target) -> QCoro::Task<void> {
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
    return atSeriesEnd(_arguments.series ? std::optional(_arguments.series->catalogue) : std::nullopt, _episode(),
                       _seasonKey);
}

void PlayerController::_markWatched()
{
    if (!_arguments.contentId || !_services.auth || !_services.auth->isSignedIn() || !_services.interactions)
        return;
    if (_arguments.series && !_atSeriesEnd())
        return;
    if (_localSeries())
        return;
    InteractionsStore *store = _services.interactions;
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
    if (_services.scheduler)
        _readerSeekAt = _services.scheduler->clock().monotonicMs();
    _readerSeekTarget = target;
    _reach.seekedTo(toMicros(target));
}

void PlayerController::_onControlsSeek(double target)
{
    _noteReaderSeek(target);
    // A seek back near the start is kept even when the viewer leaves right away.
    if (qint64(target) < qint64(kDeliberateSeekBelow))
        _recordProgress(target, true);
}

// ---- commands ----

void PlayerController::closePlayer()
{
    // A panel open over the player goes with it.
    if (_navigator && _navigator->hasRoute(_routeId) && !_navigator->topIsPage())
        _navigator->popUntilPage();
    if (_navigator && _navigator->topRouteId() == _routeId)
        _navigator->maybePop();
}

void PlayerController::togglePlayPause()
{
    if (!_player || !_ready || _error)
        return;
    _userPaused = _player->playing();
    detached(PlayerLifetime::runSafely([player = _player]() { return player->playOrPause(); }), "play or pause");
}

void PlayerController::seekTo(double seconds)
{
    if (!_player || !_ready || _error)
        return;
    const double duration = _player->duration();
    const double target = duration > 0 ? std::clamp(seconds, 0.0, duration) : std::max(0.0, seconds);
    detached(PlayerLifetime::seekSafely(_player, target), "a seek");
}

void PlayerController::seekBy(double seconds)
{
    _seekFromKey(seconds);
}

void PlayerController::seekToFraction(double fraction)
{
    _seekToFraction(fraction);
}

void PlayerController::scrubTo(double fraction)
{
    if (!_player || !_ready || _error || _player->duration() <= 0)
        return;
    const double target = _player->duration() * std::clamp(fraction, 0.0, 1.0);
    detached(PlayerLifetime::seekSafely(_player, target), "a seek");
    _onControlsSeek(target);
}

void PlayerController::_seekFromKey(double seconds)
{
    if (!_player || _player->duration() <= 0)
        return;
    _controlsLink->wake();
    _pendingSeek = chainedSeekTarget(_pendingSeek, _player->position(), seconds, _player->duration());
    _restartSeekCommit();
}

void PlayerController::_seekToFraction(double fraction)
{
    if (!_player || _player->duration() <= 0)
        return;
    _controlsLink->wake();
    const qint64 micros = std::llround(toMicros(_player->duration()) * std::clamp(fraction, 0.0, 1.0));
    _pendingSeek = double(micros) / 1'000'000.0;
    _restartSeekCommit();
}

void PlayerController::_restartSeekCommit()
{
    _cancel(_seekCommitTimer);
    if (!_services.scheduler) {
        _commitKeySeek();
        return;
    }
    _seekCommitTimer = _services.scheduler->schedule(kSeekCommitMs, this, [this] {
        _seekCommitTimer.reset();
        _commitKeySeek();
    });
}

QCoro::Task<void> PlayerController::_commitKeySeek()
{
    if (!_pendingSeek || !_player)
        co_return;
    QPointer<PlayerController> self(this);
    const double target = *_pendingSeek;
    _noteReaderSeek(target);
    try {
        QCoro::Task<bool> seeking = PlayerLifetime::seekSafely(_player, target);
        co_await std::move(seeking);
    } catch (const std::exception &) {
    }
    // A key pressed meanwhile chained on from this target: its own target stays pending.
    if (self && self->_pendingSeek == target)
        self->_pendingSeek.reset();
}

void PlayerController::toggleMute()
{
    if (_player)
        detached(PlayerLifetime::runSafely([player = _player]() -> QCoro::Task<void> {
                     const QStringList cycle{QStringLiteral("cycle"), QStringLiteral("mute")};
                     co_await player->command(cycle);
                 }),
                 "mute");
}

void PlayerController::cycleFit()
{
    _fit = nextVideoFit(_fit);
    rebuild();
}

void PlayerController::setRate(double rate)
{
    if (std::abs(rate - _rate) < 1e-9)
        return;
    _rate = rate;
    rebuild();
    if (_player)
        detached(PlayerLifetime::runSafely([player = _player, rate]() { return player->setRate(rate); }), "a speed");
}

void PlayerController::toggleFullscreen()
{
    _toggleFullscreen();
}

void PlayerController::_setFullscreen(bool on)
{
    if (on == _fullscreen)
        return;
    _fullscreen = on;
    // Turned on by the player's own command: the player leaves it when it goes.
    _ownsFullscreen = on;
    if (_services.window)
        _services.window->setFullscreen(on);
    rebuild();
}

void PlayerController::_toggleFullscreen()
{
    _setFullscreen(!_fullscreen);
}

void PlayerController::enterPip()
{
    if (!_services.window)
        return;
    if (_services.window->isFullscreen())
        _services.window->setFullscreen(false);
    _fullscreen = false;
    rebuild();
    _services.window->enterPip();
}

void PlayerController::exitPip()
{
    if (_services.window)
        _services.window->exitPip();
}

Scheduler *PlayerController::controlsScheduler() const
{
    return _services.controlsScheduler ? _services.controlsScheduler : &Scheduler::system();
}

void PlayerController::onChromeChanged(bool visible)
{
    if (_chromeVisible == visible)
        return;
    _chromeVisible = visible;
    _subsMarginMs = 200;
    rebuild();
}

bool PlayerController::claimsKey(int key, int) const
{
    return key != Qt::Key_Escape || _fullscreen;
}

bool PlayerController::handleKey(int key, int modifiers, const QString &text, bool autoRepeat)
{
    const auto shortcut = playerShortcutFor(_keyMap, key, Qt::KeyboardModifiers(modifiers), text);
    if (!shortcut) {
        // While the controls are locked no other key does anything either.
        return _controlsLink->locked();
    }
    if (_controlsLink->locked() && !std::holds_alternative<ExitFullscreenIntent>(shortcut->intent))
        return true;
    if (autoRepeat && !shortcut->repeats)
        return true;
    return invokePlayerAction(_actions, shortcut->intent);
}

void PlayerController::holdSpeed(bool holding)
{
    if (holding && !_heldRate) {
        _heldRate = _rate;
        setRate(2.0);
    } else if (!holding && _heldRate) {
        setRate(*std::exchange(_heldRate, std::nullopt));
    }
}

void PlayerController::pickSleepTimer()
{
    _controlsLink->wake();
    emit panelRequested(QStringLiteral("sleep"));
}

QVariantList PlayerController::sleepRows() const
{
    return sleepTimerRows(_armedSleep, bool(_localRun) || _arguments.series.has_value());
}

QString PlayerController::sleepSubtitle() const
{
    const qint64 now = _services.scheduler ? _services.scheduler->clock().monotonicMs() : 0;
    return sleepTimerSubtitle(sleepTimerRemaining(_armedSleep, now));
}

void PlayerController::armSleep(int choice)
{
    if (choice < 0) {
        _armSleep(std::nullopt);
        return;
    }
    if (choice > int(SleepTimerChoice::minutes60))
        return;
    _armSleep(SleepTimerChoice(choice));
}

void PlayerController::_armSleep(std::optional<SleepTimerChoice> choice)
{
    _cancel(_sleepTimer);
    if (!choice) {
        _armedSleep.reset();
        rebuild();
        return;
    }
    const auto duration = sleepTimerDuration(*choice);
    ArmedSleepTimer armed{*choice, std::nullopt};
    if (duration && _services.scheduler) {
        armed.deadlineMs = _services.scheduler->clock().monotonicMs() + duration->count();
        _sleepTimer = _services.scheduler->schedule(duration->count(), this, [this] {
            _sleepTimer.reset();
            _sleepFired();
        });
    }
    _armedSleep = armed;
    rebuild();
}

void PlayerController::_sleepFired()
{
    if (_leaving || !_player)
        return;
    _cancel(_sleepTimer);
    const auto choice = _armedSleep ? std::optional(_armedSleep->choice) : std::nullopt;
    _armedSleep.reset();
    // At the end of the item the engine still reports playing while the sound output drains;
    // it pauses on its own after that, and nothing more plays.
    const bool playing = _player->playing() && !_player->completed();
    if (playing)
        togglePlayPause();
    rebuild();
    QString detail = QStringLiteral("Paused. Press play to carry on.");
    if (choice == SleepTimerChoice::endOfItem && !playing)
        detail = (_localRun || _arguments.series) ? QStringLiteral("The episode finished.")
                                                  : QStringLiteral("The film finished.");
    QQuickItem *view = qobject_cast<QQuickItem *>(parent());
    if (!view && _navigator)
        view = _navigator->stack();
    if (view)
        showAppSnackBar(view, {QStringLiteral("Sleep timer"), detail, AppSnackKind::Info, {}});
}

#include "moc_player_controller.cpp"
