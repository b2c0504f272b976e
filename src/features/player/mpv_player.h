#pragma once

#include "core/utils/shared_task.h"
#include "features/player/data/track_choice.h"
#include "features/player/mpv_reply.h"

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <QTemporaryFile>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MpvCore;
struct mpv_event;
struct mpv_handle;
struct mpv_node;

// One log line of the engine as it came, with its level ("fatal", "error", "warn"). Kept in
// memory only: a line may quote a signed URL.
struct MpvLogLine {
    QString level;
    QString prefix;
    QString text;
};

// The video's shape from "video-params".
struct MpvVideoParams {
    int width = 0;
    int height = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    int rotation = 0;
    friend bool operator==(const MpvVideoParams &, const MpvVideoParams &) = default;
};

// One audio or subtitle track of "track-list".
struct MpvTrack {
    qint64 id = 0;
    QString type; // "audio", "sub", "video"
    QString language;
    QString title;
    QString codec;
    bool selected = false;
    bool external = false;
};

// The libmpv player of one player screen. The engine calls back on its own threads only to say
// that events wait; the drain runs queued on this object's thread. Observed properties arrive as
// Qt properties and signals; every property set and command is an awaitable request over
// libmpv's asynchronous calls, with argument arrays only. After dispose() every request fails
// with MpvError naming a disposed player.
class MpvPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player screen makes its player.")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(double bufferedPosition READ bufferedPosition NOTIFY bufferedPositionChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(int videoWidth READ videoWidth NOTIFY videoParamsChanged)
    Q_PROPERTY(int videoHeight READ videoHeight NOTIFY videoParamsChanged)
    Q_PROPERTY(bool disposed READ isDisposed NOTIFY disposedChanged)
    Q_PROPERTY(QString subText READ subText NOTIFY subTextChanged)

public:
    // A player that could not be created reports isDisposed() and fails every request.
    explicit MpvPlayer(QObject *parent = nullptr);
    ~MpvPlayer() override;

    // The folder of the engine's disk cache: created under the cache location on first use.
    static QString cacheFolder();
    // What creation set and what failed (logged and skipped), by option name.
    const QStringList &skippedOptions() const { return m_skippedOptions; }

    bool isDisposed() const { return !m_core; }
    std::shared_ptr<MpvCore> core() const { return m_core; }
    mpv_handle *handle() const;

    // At the end of a file the engine pauses too, but it may say so a moment after it says it ended.
    bool playing() const { return !m_pause && !m_idleActive && !m_eofReached; }
    bool paused() const { return m_pause; }
    bool completed() const { return m_eofReached; }
    double position() const { return m_position; }
    double duration() const { return m_duration; }
    bool buffering() const { return m_pausedForCache; }
    // The end of the data buffered ahead, in media seconds.
    double bufferedPosition() const { return m_cacheEnd; }
    double cacheBufferingState() const { return m_cacheBufferingState; }
    double volume() const { return m_volume; }
    double speed() const { return m_speed; }
    const MpvVideoParams &videoParams() const { return m_videoParams; }
    int videoWidth() const { return m_videoParams.width; }
    int videoHeight() const { return m_videoParams.height; }
    const QList<MpvTrack> &tracks() const { return m_tracks; }
    std::optional<MpvTrack> currentTrack(const QString &type) const;
    const QList<MpvLogLine> &recentLog() const { return m_log; }

    // The engine layer's tracks: "auto" and "no" first, then the file's tracks of that kind in
    // the file's order, ids as text.
    QList<PlayerTrack> audioTracks() const { return layerTracks(QStringLiteral("audio")); }
    QList<PlayerTrack> subtitleTracks() const { return layerTracks(QStringLiteral("sub")); }
    // The audio track the engine plays ("auto" while it has none).
    PlayerTrack currentAudio() const;
    // The subtitle track last selected through selectSubtitle(); "auto" after creation.
    const PlayerTrack &currentSubtitle() const { return m_currentSubtitle; }
    // The subtitle text of this moment as the engine decoded it, plain text.
    QString subText() const { return m_subText; }
    // The commands run through command(), oldest first (the last 200). Kept in memory only: an
    // open's command quotes a signed URL.
    const QList<QStringList> &commandLog() const { return m_commandLog; }

    // Requests; each raises MpvError on failure.
    QCoro::Task<void> setProperty(QString name, QString value);
    QCoro::Task<QVariant> command(QStringList arguments);
    // The property as text, through the asynchronous read.
    QCoro::Task<QString> property(QString name);
    // The property as text now, without waiting for the engine's own initialisation; none when
    // it cannot be read. It waits for the engine's core: never from the window's thread while
    // the player plays (the core may be waiting on the render thread, which waits on it).
    std::optional<QString> propertyNow(const QString &name) const;

    // Stops what plays, loads the medium (a URL, or a local path as a file reference) and, when
    // asked, plays it from start (seconds; none from its beginning).
    QCoro::Task<void> open(QString medium, std::optional<double> start, bool play);
    QCoro::Task<void> play();
    QCoro::Task<void> pause();
    QCoro::Task<void> playOrPause();
    QCoro::Task<void> seek(double seconds);
    QCoro::Task<void> setRate(double rate);
    // A track id, or none for "no".
    QCoro::Task<void> selectAudioTrack(std::optional<qint64> id);
    QCoro::Task<void> selectSubtitleTrack(std::optional<qint64> id);
    // Sets "aid" to the track's id.
    QCoro::Task<void> selectAudio(PlayerTrack track);
    // Sets "sid" to the track's id; an external track is added with "sub-add" and selected, text
    // held in memory going through a temporary file of this player first. Becomes the current
    // subtitle track on success.
    QCoro::Task<void> selectSubtitle(PlayerTrack track);

    // The video output. A video item hands over its render context once it exists; the output
    // then switches "vo", "hwdec" and "vid" on, in that order. videoOutput() completes when all
    // that is done and raises MpvError when the item could not make its context.
    QCoro::Task<void> videoOutput(bool hardware);
    bool outputReady() const { return m_outputReady; }
    bool hasRenderContext() const { return m_renderContext->done && m_renderContext->error == 0; }
    void renderContextCreated();
    void renderContextFailed(const QString &why);

    // Frees the player: the video item frees its render context, then the core terminates off the
    // event loop. Requests that wait fail. A second call does nothing.
    Q_INVOKABLE void dispose();

signals:
    void playingChanged();
    void completedChanged();
    void positionChanged();
    void durationChanged();
    void bufferingChanged();
    void bufferedPositionChanged();
    void volumeChanged();
    void speedChanged();
    void videoParamsChanged();
    void trackListChanged();
    // The audio or subtitle track in force changed: the engine selected another audio track, or
    // a subtitle selection through selectSubtitle() took effect (which may land after the track
    // list already showed the new track).
    void currentTracksChanged();
    // A log line of level "error" or worse. Its text is the engine's own: never log it as is.
    void errorMessage(const QString &text);
    // Warn lines: the engine prints some refusals (an HTTP 403) only at this level.
    void warningMessage(const QString &text);
    void disposedChanged();
    void subTextChanged();

private:
    std::shared_ptr<MpvReplyState> newReply(const QString &what, quint64 &id);
    // A request sent now, its answer awaited later through an MpvReply. The engine runs requests
    // in the order they were sent, so a run of them may go out at once.
    std::shared_ptr<MpvReplyState> sendProperty(const QString &name, const QString &value);
    std::shared_ptr<MpvReplyState> sendCommand(const QStringList &arguments);
    static void wakeup(void *self);
    Q_INVOKABLE void drain();
    void handle(const mpv_event &event);
    void onPropertyChange(quint64 id, const void *data, int format);
    void onHook(quint64 id, const QString &name);
    void finish(quint64 id, int error, QVariant value);
    void failAll();
    void resetReportedState();
    QCoro::Task<void> switchOutputOn(bool hardware);
    QList<PlayerTrack> layerTracks(const QString &type) const;
    void setCurrentSubtitle(const PlayerTrack &track);
    // A file for subtitle text held in memory, owned by this player; empty on failure.
    QString subtitleFileFor(const QString &text);

    std::shared_ptr<MpvCore> m_core;
    std::atomic<bool> m_drainPosted = false;
    quint64 m_nextReply = 1000;
    std::map<quint64, std::shared_ptr<MpvReplyState>> m_replies;
    QStringList m_skippedOptions;
    std::optional<double> m_startAt; // of the medium being loaded
    QList<MpvLogLine> m_log;

    bool m_pause = true;
    bool m_idleActive = true;
    bool m_coreIdle = true;
    bool m_eofReached = false;
    bool m_pausedForCache = false;
    double m_position = 0;
    double m_duration = 0;
    double m_cacheEnd = 0;
    double m_cacheBufferingState = 0;
    double m_volume = 100;
    double m_speed = 1;
    MpvVideoParams m_videoParams;
    QList<MpvTrack> m_tracks;
    PlayerTrack m_currentSubtitle = PlayerTrack::autoTrack();
    QString m_subText;
    QList<QStringList> m_commandLog;
    // Subtitle texts handed to the engine as files: unique names, owner-only, removed with the
    // player.
    std::vector<std::unique_ptr<QTemporaryFile>> m_subtitleFiles;

    std::shared_ptr<MpvReplyState> m_renderContext;
    std::optional<SharedTask<void>> m_output;
    bool m_outputReady = false;
};
