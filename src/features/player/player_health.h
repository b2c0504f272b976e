#pragma once

#include "core/telemetry/scheduler.h"
#include "features/player/data/playback_health.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class MpvPlayer;

// Whether a position update that lands at the very end of a long stream soon after the viewer's
// seek is the stream cache giving up rather than the viewer reaching the end: a stream of more
// than five minutes, less than 8 s since a seek to a point more than 45 s before the end, and a
// position within the last 3 s.
bool cacheEndGaveUp(double positionSeconds, double durationSeconds, double seekTargetSeconds, qint64 sinceSeekMs);

// The health of one player screen's playback: a tick every 4 s on its scheduler that checks the
// A/V sync, stalls and a missing picture, and the engine's error lines held back for a moment
// before they count. It reads the engine and what the screen tells it, keeps its own monitors and
// flags, and answers through the roads the screen wires, lightest first: ease the sync, reconnect,
// decode in software, render in software, give up.
class PlayerHealth : public QObject
{
    Q_OBJECT

public:
    // What the checks read of the screen at each tick.
    struct Facts {
        bool mounted = false;
        bool ready = false;
        bool relaunching = false;
        bool showingError = false;
        bool local = false;
        bool softwareRender = false;
        bool userPaused = false;
        // Playback moved since the open: later engine errors are the stall monitor's.
        bool progressed = false;
        std::optional<int> videoWidth{};
        // The sync correction in force, in seconds.
        double syncCorrection = 0;
    };

    enum class Failure {
        // The copy stalls for good (decoded in software too).
        stalled,
        // Playback runs without ever showing a picture.
        noPicture,
    };

    // What the checks ask of the screen.
    struct Roads {
        std::function<Facts()> facts;
        // The sync correction to apply through the audio delay; 0 before a reseek.
        std::function<void(double correction)> correctSync;
        // Opens the stream again from the position (the engine's own when none).
        std::function<void(QString reason, std::optional<double> from)> reconnect;
        // A second reconnect would not help: the viewer is told, with a retry from the position.
        std::function<void(double position)> lostConnection;
        // Opens again with the engine decoding in software (softwareDecodeTried is set first).
        std::function<void(QString reason)> retrySoftwareDecode;
        std::function<void()> retrySoftwareRender;
        std::function<void(Failure failure)> giveUp;
        // A fatal engine error before playback moved, held back for a moment, still counts: the
        // screen decides what follows (a fresh claim, or the error).
        std::function<void()> engineFailed;
    };

    PlayerHealth(MpvPlayer *player, Scheduler &scheduler, Roads roads, QObject *parent = nullptr);
    ~PlayerHealth() override;

    // Starts the ticks and listens to the engine's error and warning lines.
    void start();
    // Stops the ticks and drops an error line still held back.
    void stop();

    // A new start: the picture watch, the decoder and network flags, an error line held back and
    // the reseeks of the sync check begin again.
    void resetForStart();
    // A reopen in the same engine (the recovery without the cache): the stall and picture watches
    // and the decoder flag begin again.
    void resetForReopen();
    // A new file (another quality or episode): the stall watch begins again, hardware decoding first.
    void resetStall();
    // The viewer's retry after an error: the stall watch begins again, keeping software decoding.
    void resetForRetry();
    // Software decoding is in force from here on.
    void markSoftwareDecode();
    void dropHeldError();

    // The view drew a picture of the video: the no-picture check stands down.
    void notePictureShown(double width, double height);
    // Playback moved: the link and the network work.
    void noteProgress();
    // The stream said it ended far from its end.
    void noteDeadEnd(double position);

    bool linkForbidden() const { return _linkForbidden; }
    void clearLinkForbidden() { _linkForbidden = false; }
    bool networkError() const { return _networkError; }
    bool softwareDecode() const { return _softwareDecode; }

private:
    void scheduleTick();
    void tick();
    QCoro::Task<void> checkAvSync();
    void checkStalled();
    void checkPicture();
    void noteEngineError(const QString &text);
    void noteEngineWarning(const QString &text);
    void heldErrorFired();
    void cancel(std::optional<Scheduler::Id> &timer);

    QPointer<MpvPlayer> _player;
    Scheduler &_scheduler;
    Roads _roads;
    std::optional<Scheduler::Id> _tickTimer;
    std::optional<Scheduler::Id> _errorTimer;
    StallMonitor _stall;
    PictureMonitor _picture;
    bool _softwareDecode = false;
    bool _decoderFailed = false;
    bool _pictureShown = false;
    bool _linkForbidden = false;
    bool _networkError = false;
    QString _heldError;
    int _syncReseeks = 0;
};
