#pragma once

#include "core/stream/stream_session.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/shared_task.h"
#include "features/player/data/audio_choices.h"
#include "features/player/data/catalogue_subs.h"
#include "features/player/data/subtitle_style.h"
#include "features/player/data/track_choice.h"
#include "features/player/data/playback_health.h"
#include "features/player/data/playback_report.h"
#include "features/player/data/watch_rules.h"
#include "features/player/desktop_controls_link.h"
#include "features/player/open_player.h"
#include "features/player/desktop_input.h"
#include "features/player/mpv_player.h"
#include "features/player/player_quality.h"
#include "features/player/player_series.h"
#include "features/player/player_services.h"
#include "features/player/player_track_state.h"
#include "features/player/sleep_timer.h"
#include "features/player/video_fit.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class KeepAwake;
class PlayerHealth;
class StreamLease;
class Navigator;

// The state of one player screen: the engine and its video output, the stream session in force,
// the timers and listeners of the playback, and what the view shows. PlayerScreen lays it out.
class PlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("openPlayer makes the player screen's state.")
    Q_PROPERTY(MpvPlayer *player READ player NOTIFY playerChanged)
    Q_PROPERTY(DesktopControlsLink *controlsLink READ controlsLink CONSTANT)
    Q_PROPERTY(bool softwareRender READ softwareRender CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY viewChanged)
    Q_PROPERTY(QString error READ error NOTIFY viewChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY viewChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY viewChanged)
    Q_PROPERTY(bool bufferHudShown READ bufferHudShown NOTIFY viewChanged)
    Q_PROPERTY(bool inPip READ inPip NOTIFY viewChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY viewChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY viewChanged)
    Q_PROPERTY(bool isLocal READ isLocal CONSTANT)
    Q_PROPERTY(QString heading READ heading NOTIFY viewChanged)
    Q_PROPERTY(QString qualityLabel READ qualityLabel NOTIFY viewChanged)
    Q_PROPERTY(QString fileKey READ fileKey NOTIFY viewChanged)
    Q_PROPERTY(QString fitLabel READ fitLabel NOTIFY viewChanged)
    Q_PROPERTY(double rate READ rate NOTIFY viewChanged)
    Q_PROPERTY(double fileBytes READ fileBytes NOTIFY viewChanged)
    Q_PROPERTY(QVariantList shortcutHelp READ shortcutHelp CONSTANT)
    Q_PROPERTY(bool sleepArmed READ sleepArmed NOTIFY viewChanged)
    Q_PROPERTY(bool subsVisible READ subsVisible NOTIFY viewChanged)
    Q_PROPERTY(double subFontSize READ subFontSize NOTIFY viewChanged)
    Q_PROPERTY(QColor subColor READ subColor NOTIFY viewChanged)
    Q_PROPERTY(double subBackgroundOpacity READ subBackgroundOpacity NOTIFY viewChanged)
    Q_PROPERTY(QRectF subsPadding READ subsPaddingRect NOTIFY viewChanged)
    Q_PROPERTY(int subsMarginMs READ subsMarginMs NOTIFY viewChanged)
    Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY viewChanged)
    Q_PROPERTY(QString tracksError READ tracksError NOTIFY viewChanged)
    Q_PROPERTY(bool dialogueOnly READ dialogueOnly NOTIFY viewChanged)
    Q_PROPERTY(QString audioDelayText READ audioDelayText NOTIFY viewChanged)
    Q_PROPERTY(QString subDelayText READ subDelayText NOTIFY viewChanged)
    // The picture-in-picture window's title; "" for a film.
    Q_PROPERTY(QString pipTitle READ pipTitle NOTIFY viewChanged)
    // Series navigation (player_series.cpp).
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT)
    Q_PROPERTY(bool hasPreviousEpisode READ hasPreviousEpisode NOTIFY episodeNavigationChanged)
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY episodeNavigationChanged)
    Q_PROPERTY(bool autoNextShown READ autoNextShown NOTIFY viewChanged)

public:
    PlayerController(PlayerArguments arguments, PlayerServices services, QObject *parent = nullptr);
    ~PlayerController() override;

    // The route this screen is on, for closing and relaunching.
    void setRoute(Navigator *navigator, int routeId);
    // Set-up when the screen is first shown: the engine, timers and listeners, then the start.
    void setUp();

    MpvPlayer *player() const { return _player; }
    DesktopControlsLink *controlsLink() const { return _controlsLink; }
    bool softwareRender() const { return _softwareRender; }
    bool ready() const { return _ready; }
    QString error() const { return _error.value_or(QString()); }
    bool errorRetryable() const { return _errorRetryable; }
    bool controlsShown() const { return _ready && !_error && !_inPip; }
    bool bufferHudShown() const { return !_isLocal() && !_inPip && !_error; }
    bool inPip() const { return _inPip; }
    bool fullscreen() const { return _fullscreen; }
    bool chromeVisible() const { return _chromeVisible; }
    bool isLocal() const { return _isLocal(); }
    QString heading() const;
    QString qualityLabel() const;
    QString fileKey() const;
    QString fitLabel() const;
    double rate() const { return _rate; }
    // The size of the copy in force, for the buffer read-out; 0 when unknown.
    double fileBytes() const;
    QVariantList shortcutHelp() const;
    // The lease in force (stream_lease.h keeps it renewed).
    const std::optional<StreamSession> &session() const;
    VideoFit fit() const { return _fit; }
    bool tuned() const { return _tuned; }
    bool sleepArmed() const { return _armedSleep.has_value(); }
    const std::optional<ArmedSleepTimer> &armedSleep() const { return _armedSleep; }
    const PlayedReach &reach() const { return _reach; }
    double resumeFloor() const { return _resumeFloor; }
    bool autoWatched() const { return _autoWatched; }
    std::optional<double> pendingSeek() const { return _pendingSeek; }
    // The on-screen controls' delays: the services' controls scheduler, else real timers.
    Scheduler *controlsScheduler() const;
    bool cacheEndGuarded() const { return _cacheEndGuarded; }

    // Audio and subtitles, as the view and the tracks panel read them.
    bool subsVisible() const { return _tracks.subsVisible; }
    double subFontSize() const { return _tracks.subStyle.fontSize; }
    QColor subColor() const { return _tracks.subColor(); }
    double subBackgroundOpacity() const { return _tracks.subStyle.backgroundOpacity; }
    // The subtitle view's margins: left, top, right, bottom as x, y, width, height.
    QRectF subsPaddingRect() const { return _tracks.subsPadding(_chromeVisible); }
    int subsMarginMs() const { return _tracks.subsMarginMs; }
    double bottomInset() const { return _tracks.bottomInset; }
    void setBottomInset(double inset);
    const QString &audioLanguage() const { return _tracks.audioLanguage; }
    bool audioPinned() const { return _tracks.audioPinned; }
    double audioDelay() const { return _tracks.audioDelay; }
    double syncCorrection() const { return _tracks.syncCorrection; }
    double subDelay() const { return _tracks.subDelay; }
    bool dialogueOnly() const { return _tracks.dialogueOnly; }
    const QString &subCodepage() const { return _tracks.subCodepage; }
    const SubtitleStyle &subStyle() const { return _tracks.subStyle; }
    const QStringList &subtitleLanguages() const { return _tracks.subtitleLanguages; }
    const std::optional<PlayerTrack> &externalSubtitle() const { return _tracks.subtitle; }
    const QList<CatalogueSubTrack> &catalogueSubs() const { return _tracks.catalogueSubs; }
    // Settles once the set-up's preference loads have answered.
    bool settingsLoaded() const { return _tracks.settingsLoaded; }
    QList<AudioChoice> _audioChoices() const;
    std::optional<QString> _audioLanguageInForce() const;

    // The tracks panel ("Audio & Subtitles").
    QString tracksError() const { return _tracks.error; }
    QString audioDelayText() const;
    QString subDelayText() const;
    Q_INVOKABLE void pickTracks();
    Q_INVOKABLE void setDialogueOnly(bool on) { _setDialogueOnly(on); }
    Q_INVOKABLE void stepSubSize(double step);
    Q_INVOKABLE void setBoost(double percent);

    // The tracks panel's callbacks (and the keys' and window commands' steps).
    QCoro::Task<void> _pickAudioLanguage(AudioChoice choice);
    QCoro::Task<void> _cycleAudio();
    QCoro::Task<void> _cycleSubtitle();
    // False when the selection failed (the pick then ends there).
    QCoro::Task<bool> _applyTrackPick(std::optional<PlayerTrack> audio, std::optional<PlayerTrack> subtitle);
    QCoro::Task<void> _setAudioDelay(double seconds);
    QCoro::Task<void> _applyAudioDelay();
    QCoro::Task<void> _setSubDelay(double seconds);
    QCoro::Task<void> _applySubDelay(double seconds);
    void _setDialogueOnly(bool on);
    void _setSubStyle(const SubtitleStyle &style);
    // An error text for the panel, or none when the track was added and shown.
    QCoro::Task<std::optional<QString>> _addSubtitle(PlayerTrack track);
    QCoro::Task<std::optional<QString>> _pickCatalogueSub(CatalogueSubTrack track);
    QCoro::Task<void> _maybeAddCatalogueSub();
    QCoro::Task<void> _warmSubtitles();
    // The sync monitor's correction, applied with the viewer's own delay.
    void setSyncCorrection(double seconds);
    // The tracks panel's report row.
    void reportPlaybackProblem(PlaybackProblem problem) { _reportProblem(problem); }

    // Series navigation (player_series.cpp): the episode in force is _series's.
    bool isSeries() const { return _isSeries(); }
    bool hasPreviousEpisode() const { return _series.hasPrevious(); }
    bool hasNextEpisode() const { return _series.hasNext(); }
    bool autoNextShown() const { return _showAutoNext; }
    Q_INVOKABLE void playPreviousEpisode();
    Q_INVOKABLE void playNextEpisode();
    Q_INVOKABLE void pickEpisode();
    // The next-episode prompt's play and cancel.
    Q_INVOKABLE void autoNextPlay();
    Q_INVOKABLE void autoNextCancel();
    const std::optional<QString> &seasonKey() const { return _series.seasonKey; }
    int episodeIndex() const { return _series.episodeIndex; }
    const QList<StreamOption> &options() const { return _quality.options; }
    int optionIndex() const { return _quality.index; }
    const std::optional<LocalEpisodeRun> &localRun() const { return _series.localRun; }
    bool _isSeries() const;
    std::optional<SeriesCatalogue> _catalogue() const;
    // A season's episodes, from the screen's cache or the service (then cached); failures reach
    // the caller and store nothing.
    QCoro::Task<QList<StreamEpisode>> _loadSeason(QString seasonKey);
    QCoro::Task<void> _playEpisode(QString seasonKey, int index);
    QCoro::Task<void> _nextEpisode();
    QCoro::Task<void> _prevEpisode();
    QCoro::Task<void> _playAcrossSeason(std::optional<SeasonVariant> variant, bool fromEnd);
    QCoro::Task<void> _stepLocalRun(int delta);
    QCoro::Task<void> _pickEpisode();

    // The fit hint beside the fit label for a view of this size; "" for none.
    Q_INVOKABLE QString fitHint(double viewWidth, double viewHeight) const;
    // Where the picture goes in a view of this size.
    Q_INVOKABLE QRectF pictureRect(double viewWidth, double viewHeight) const;
    // The speed panel's rows: [{"rate", "label", "selected"}].
    Q_INVOKABLE QVariantList speedRows() const;

    Q_INVOKABLE void closePlayer();
    Q_INVOKABLE void retryStart();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seekTo(double seconds);
    // Key seeks: chained, committed 480 ms after the last press.
    Q_INVOKABLE void seekBy(double seconds);
    Q_INVOKABLE void seekToFraction(double fraction);
    // The scrubber of the on-screen controls: an immediate seek to a fraction of the duration.
    Q_INVOKABLE void scrubTo(double fraction);
    // The on-screen hold-for-double-speed gesture.
    Q_INVOKABLE void holdSpeed(bool holding);
    Q_INVOKABLE void pickSleepTimer();
    Q_INVOKABLE QVariantList sleepRows() const;
    Q_INVOKABLE QString sleepSubtitle() const;
    // A row of the sleep timer panel: a SleepTimerChoice, or -1 for "Off".
    Q_INVOKABLE void armSleep(int choice);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void cycleFit();
    Q_INVOKABLE void setRate(double rate);
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void enterPip();
    Q_INVOKABLE void exitPip();
    QString pipTitle() const;
    Q_INVOKABLE void onChromeChanged(bool visible);
    // A seek of the on-screen controls that went through.
    Q_INVOKABLE void noteControlsSeek(double target) { _onControlsSeek(target); }
    // The screen's key map; true when the key was used (or swallowed while the controls are locked).
    Q_INVOKABLE bool handleKey(int key, int modifiers, const QString &text, bool autoRepeat = false);
    // Whether the player takes this key before the window's shortcuts: Esc only in full screen.
    Q_INVOKABLE bool claimsKey(int key, int modifiers) const;
    // The video item could not make its output.
    Q_INVOKABLE void videoFailed(const QString &text);
    // The view drew a picture of the video: the no-picture check stands down.
    Q_INVOKABLE void notePictureShown(double width, double height);

    // Quality switching (player_quality.cpp): the quality panel and its answers.
    Q_INVOKABLE void pickQuality() { _pickQuality(); }
    // The panel's rows for the groups the viewer expanded: [{"key", "label", "index", "detail",
    // "selected", "expanded", "canToggle", "alternates": [{"index", "headline", "badges",
    // "detail", "selected"}]}].
    Q_INVOKABLE QVariantList qualityRows(const QStringList &expanded) const;
    Q_INVOKABLE void pickQualityRow(int index);
    Q_INVOKABLE void reportUnplayable();
    QCoro::Task<void> _switchQuality(int index);
    void _switchQualityTo(const StreamOption &option);
    bool switching() const { return _quality.switching; }

signals:
    void viewChanged();
    void playerChanged();
    // The view opens its panels: "speed" or "shortcuts".
    void panelRequested(const QString &panel);
    // The tracks panel closes: a track was picked or added.
    // The episode in force or the downloaded run moved: next and previous may have changed.
    void episodeNavigationChanged();

private:
    // Derived values.
    bool _isLocal() const { return _arguments.local.has_value(); }
    QString _localPath() const;

    void rebuild() { emit viewChanged(); }
    void showError(const QString &text, bool retryable);

    QCoro::Task<void> _tune();
    QCoro::Task<void> _start();
    QCoro::Task<void> _startStream();
    QCoro::Task<void> _startLocal();
    int startTarget(const std::optional<QString> &fileKey) const;

    // The open road (player_open.cpp). Every open ends in _reapplyAfterOpen, the one place that
    // says what an open puts back: a start (a new claim, file, quality or episode) the preferred
    // audio, the viewer's added subtitle, pause, resume fallback and speed; a reopen of the same
    // title in the same engine (a renewed link, the recovery without the cache) the tracks that
    // were in force, the added subtitle added again, the prepared subtitle and the speed.
    enum class OpenRoad { streamStart, localStart, sameEngine };
    struct ReopenCarry {
        double position = 0;
        bool playing = true;
        std::optional<MpvTrack> audio;
        std::optional<MpvTrack> subtitle;
    };
    ReopenCarry _carryOver() const;
    QCoro::Task<void> _reapplyAfterOpen(OpenRoad road, ReopenCarry carry);
    // The lease's renewal: reopens on the new link where playback was; true when it is in force.
    QCoro::Task<bool> _reopenOnRenewal(StreamSession from, StreamSession renewed);

    // Listeners.
    void onPlayingChanged();
    void onCompletedChanged();
    void onVideoParams();
    void onAppState(Qt::ApplicationState state);
    void onPipCall(const QString &method, const QVariant &argument);
    void _reclaimKeys();
    void _onWindowCommand(const QString &command);

    bool _localSeries() const;

    // Progress, resume and watched marking.
    void _recordProgress(std::optional<double> at = std::nullopt, bool deliberate = false);
    void _flushProgress();
    void _watchTick();
    void _armResumeFallback(double target);
    void _cancelResumeFallback();
    void _markWatched();
    bool _atSeriesEnd() const;
    void _noteReaderSeek(double target);
    void _onControlsSeek(double target);

    // Commands.
    void _seekFromKey(double seconds);
    void _seekToFraction(double fraction);
    void _restartSeekCommit();
    QCoro::Task<void> _commitKeySeek();
    void _setFullscreen(bool on);
    void _toggleFullscreen();
    void _armSleep(std::optional<SleepTimerChoice> choice);
    void _sleepFired();
    void _cancel(std::optional<Scheduler::Id> &timer);
    void _cancel(std::optional<Scheduler::Id> &timer, Scheduler &scheduler);

    // Health and recovery (player_recovery.cpp): the health checks' roads.
    Scheduler &_healthScheduler() const;
    PlayerHealth *_makeHealth();
    void _onEngineFailure();
    void _resetStallGuard();
    void _resetForStart();
    QCoro::Task<void> _recoverWithoutCache();
    QCoro::Task<void> _reopenFromHere(QString reason, std::optional<double> from = std::nullopt);
    QCoro::Task<void> _reopenWithSoftwareDecode(QString reason);
    void _onDeadEnd();
    void _showLostConnection(double position);
    bool _retryNeedsFreshPlayer() const;
    void _relaunchWithSoftwareRender();
    void _relaunchForRetry();
    PlayerRelaunch _relaunchFrom(double position) const;
    void _closeForRelaunch(double position);
    QString _localDiskFace();
    QString _localComplaint();
    void _reportProblem(PlaybackProblem problem);
    bool _mounted() const { return !_leaving; }
    QCoro::Task<void> _applyAlang();
    // Audio and subtitles.
    void _loadTrackSettings();
    void _onTrackList();
    QCoro::Task<void> _firstPlayback();
    void _notePreferredAudio(const std::optional<QString> &code);
    QCoro::Task<void> _selectPreferredAudio();
    QCoro::Task<void> _reselectSubtitle();
    QCoro::Task<void> _restoreSubtitle(PlayerTrack previous, QList<PlayerTrack> listed);
    QCoro::Task<void> _applyDialogueOnly();
    QCoro::Task<void> _applySubCodepage();
    void _clearCatalogueChoice();
    QCoro::Task<void> _loadVariants();

    // Series navigation.
    void _setUpSeries();
    void _hideAutoNext();
    void _resetForEpisode();

    PlayerArguments _arguments;
    PlayerServices _services;
    QPointer<Navigator> _navigator;
    int _routeId = -1;

    MpvPlayer *_player = nullptr;
    bool _softwareRender = false;
    DesktopControlsLink *_controlsLink = nullptr;
    KeepAwake *_keepAwake = nullptr;
    bool _ready = false;
    std::optional<QString> _error;
    bool _errorRetryable = false;
    bool _fullscreen = false;
    bool _ownsFullscreen = false;
    bool _inPip = false;
    std::optional<double> _aspect;
    std::optional<int> _videoWidth;
    double _rate = 1.0;
    VideoFit _fit = VideoFit::best;
    bool _chromeVisible = true;
    bool _showAutoNext = false;

    StreamLease *_lease = nullptr;

    // The copies of what plays and the switch between them (player_quality.cpp).
    QualityState _quality;
    // Where the screen is in a series or a downloaded run (player_series.cpp).
    SeriesState _series;

    double _startAt = 0;
    bool _startOver = false;
    double _resumeFloor = 0;
    bool _pastStart = false;
    bool _progressed = false;
    bool _userPaused = false;
    bool _openedOnce = false;

    // The audio and subtitle choices (player_tracks.cpp, player_subtitles.cpp).
    TrackState _tracks;

    std::optional<SharedTask<void>> _tuning;
    bool _tuned = false;
    QTimer _progressTimer;
    std::optional<quint64> _willClose;
    bool _setUp = false;
    bool _leaving = false;

    PlayedReach _reach;
    std::optional<Scheduler::Id> _resumeFallbackTimer;
    QSet<qint64> _watchedBuckets;
    qint64 _lastBucket = -1;
    bool _autoWatched = false;
    std::optional<qint64> _readerSeekAt; // monotonic ms
    double _readerSeekTarget = 0;
    bool _cacheEndGuarded = false;

    QList<PlayerShortcut> _keyMap;
    PlayerActions _actions;
    std::optional<double> _pendingSeek;
    std::optional<Scheduler::Id> _seekCommitTimer;
    std::optional<double> _heldRate;
    std::optional<ArmedSleepTimer> _armedSleep;
    std::optional<Scheduler::Id> _sleepTimer;

    PlayerHealth *_health = nullptr;
    bool _relaunching = false;
    bool _linkRenewed = false;

    // Quality switching; the season cache is shared with the series navigation.
    QCoro::Task<void> _switchQualityGuarded(int index);
    QCoro::Task<StreamSession> _claimForSwitch(StreamOption option);
    void _tellSwitchFailed();
    void _pickQuality();
    void _qualitySnack(const QString &title, const QString &detail, bool error);
};
