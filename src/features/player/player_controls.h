#pragma once

#include "core/telemetry/scheduler.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"
#include "features/player/volume_control.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

#include <functional>
#include <optional>

class DesktopControlsLink;
class SystemVolume;

// A duration as m:ss under an hour, else h:mm:ss; seconds are cut, not rounded (59:59.9 reads
// 59:59). None or less reads 0:00.
QString formatClock(double seconds);
// "+45s", "-3s", "+1:05": the difference a seek makes.
QString _signedDelta(double seconds);
// "1x", "1.5x", "1.25x", "0.75x".
QString _rateLabel(double rate);
bool _isNormalRate(double rate);

// What the controls read of the player and how they seek it. The running program wraps its
// MpvPlayer (seeking through the player's safe seek); the state's own tests drive a plain one.
class ControlsPlayback : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual double position() const = 0;
    virtual double duration() const = 0; // 0 while not known
    virtual bool playing() const = 0;
    // True when the seek was made, false when the player had already gone; other errors throw.
    virtual QCoro::Task<bool> seekSafely(double target) = 0;

signals:
    void playingChanged();
    void positionChanged();
    void durationChanged();
};

// The state behind the on-screen controls: showing and hiding, the lock, the seek runs of the
// transport and of touch double taps, the scrubber and the touch slide, and the fit flash. Every
// delay runs on the scheduler (the screen's; a test's manual one), so the rules are driven by a
// test clock. The view draws from the properties and hands pointer input to the methods.
class PlayerControlsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The screen's controller: its player, its link, its scheduler and its callbacks.
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // A player of its own, without a screen (a bench); the controller's player otherwise.
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY controllerChanged)
    Q_PROPERTY(QString fitLabel READ fitLabel WRITE setFitLabel NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool chromeShown READ chromeShown NOTIFY changed)
    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY changed)
    Q_PROPERTY(double scrubValue READ scrubValue NOTIFY changed)
    Q_PROPERTY(bool sliding READ sliding NOTIFY changed)
    Q_PROPERTY(bool pillShown READ pillShown NOTIFY changed)
    Q_PROPERTY(double pillTarget READ pillTarget NOTIFY changed)
    Q_PROPERTY(bool pillAgainstPosition READ pillAgainstPosition NOTIFY changed)
    Q_PROPERTY(double slideOrigin READ slideOriginValue NOTIFY changed)
    Q_PROPERTY(int flashRun READ flashRun NOTIFY changed)
    Q_PROPERTY(QString fitFlash READ fitFlash NOTIFY changed)
    Q_PROPERTY(bool fitFading READ fitFading NOTIFY changed)
    Q_PROPERTY(bool holding READ holding NOTIFY changed)
    Q_PROPERTY(bool desktopPointer READ desktopPointer NOTIFY changed)
    // The volume the controls show and set, its level column and its flash.
    Q_PROPERTY(ControlsVolume *volume READ volume CONSTANT)

public:
    enum PointerKind { NoPointer, Mouse, Touch, OtherPointer };
    Q_ENUM(PointerKind)

    static constexpr qint64 kHideMs = 3200;
    static constexpr qint64 kCommitMs = 480;
    static constexpr qint64 kRunMs = 700;
    static constexpr qint64 kReadyGuardMs = 8000;
    static constexpr qint64 kFitFlashMs = 900;
    static constexpr qint64 kDoubleTapMs = 400;
    static constexpr double kDoubleTapSlop = 40;
    static constexpr double kSlideSecondsPerWidth = 120;
    static constexpr double kSlideDeadZone = 1.0;
    static constexpr double kTopBand = 48;

    explicit PlayerControlsState(QObject *parent = nullptr);
    ~PlayerControlsState() override;

    PlayerController *controller() const { return _controller; }
    void setController(PlayerController *controller);
    // Without a controller: the parts one by one (the state's own tests).
    void setScheduler(Scheduler *scheduler);
    void setPlayback(ControlsPlayback *playback);
    MpvPlayer *player() const { return _mpv; }
    void setPlayer(MpvPlayer *player);
    void setLink(DesktopControlsLink *link);
    // Starts the hide timer; the view calls it once everything is set.
    Q_INVOKABLE void start();
    // The end of the controls: ends a hold, detaches, cancels every timer and wait.
    Q_INVOKABLE void dispose();

    QString fitLabel() const { return _fitLabel; }
    void setFitLabel(const QString &label);

    bool shown() const { return _visible; }
    bool locked() const { return _locked; }
    bool chromeShown() const { return _chromeShown; }
    bool scrubbing() const { return _scrubValue.has_value(); }
    double scrubValue() const { return _scrubValue.value_or(0); }
    bool sliding() const { return _slideTarget.has_value(); }
    bool pillShown() const { return _slideTarget.has_value() || _scrubTarget().has_value(); }
    double pillTarget() const { return _slideTarget ? *_slideTarget : _scrubTarget().value_or(0); }
    bool pillAgainstPosition() const { return !_slideTarget.has_value(); }
    double slideOriginValue() const { return _slideOrigin.value_or(_slideTarget.value_or(0)); }
    int flashRun() const { return _tapRun != 0 ? _tapRun : _buttonRun; }
    QString fitFlash() const { return _fitFlash.value_or(QString()); }
    bool fitFading() const { return _fitFading; }
    bool holding() const { return _holding; }
    bool desktopPointer() const { return _pointerKind != Touch; }
    int buttonRun() const { return _buttonRun; }
    int tapRun() const { return _tapRun; }
    std::optional<double> buttonTarget() const { return _buttonTarget; }
    bool waitingForDuration() const { return _readyWait.has_value(); }

    // Pointer input of the view.
    Q_INVOKABLE void wake();
    Q_INVOKABLE void hover(double x, double y);
    // The pointer over the surface follows the controls: hidden with them, the arrow when they
    // come back. Set on the window at once, for a pointer that rests over the surface (the
    // window itself only looks for an item's cursor again when the pointer moves).
    Q_INVOKABLE void applyPointer(QQuickItem *surface);
    Q_INVOKABLE void notePointer(int kind);
    Q_INVOKABLE void tapPicture();
    Q_INVOKABLE void tapScrim();
    // A tap on the picture or the scrim. It waits the double-click interval to see whether a
    // second one makes it a double tap; a lone tap then acts as a tap of the picture or scrim.
    Q_INVOKABLE void pointerTap(double x, double y, int kind, bool onScrim, double width);
    Q_INVOKABLE void lock();
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void noteDoubleTap(double x, int kind);
    Q_INVOKABLE void doubleTap(double width);
    Q_INVOKABLE void noteDragOrigin(double y, int kind);
    Q_INVOKABLE void slideStart(double x, int kind);
    Q_INVOKABLE void slideUpdate(double x, double width);
    Q_INVOKABLE void slideEnd();
    Q_INVOKABLE void slideCancel();
    Q_INVOKABLE void setSliderPressed(bool pressed) { _sliderPressed = pressed; }
    Q_INVOKABLE void scrubChange(double fraction);
    Q_INVOKABLE void scrubEnd(double fraction);
    Q_INVOKABLE void seekFromButton(int step);
    Q_INVOKABLE void seekBy(int step);
    Q_INVOKABLE void setHolding(bool on);
    // Volume and hold gestures. The wheel counts over the whole surface unless locked; a vertical
    // touch drag on the right half sets the volume.
    ControlsVolume *volume() const { return _volume; }
    void setSystemVolume(SystemVolume *system);
    Q_INVOKABLE void wheel(double pixelDeltaY, double angleDeltaY);
    Q_INVOKABLE void volumeDrag(double x, double dy, double width, double height);
    void holdSpeedStart();
    void holdSpeedEnd();
    Scheduler &scheduler() const { return _scheduler ? *_scheduler : Scheduler::system(); }
    Q_INVOKABLE void fitFadeEnded();

    // Texts of the view.
    Q_INVOKABLE static QString clock(double seconds) { return formatClock(seconds); }
    Q_INVOKABLE static QString signedDelta(double seconds) { return _signedDelta(seconds); }
    Q_INVOKABLE static QString rateLabel(double rate) { return _rateLabel(rate); }
    Q_INVOKABLE static bool isNormalRate(double rate) { return _isNormalRate(rate); }

signals:
    void controllerChanged();
    void changed();
    // To the screen: a seek of the controls that succeeded, the full surface shown or not, a
    // hold for double speed begun or ended, a mouse double click on the picture.
    void seeked(double target);
    void chromeChanged(bool shown);
    void holdSpeed(bool on);
    void toggleFullscreen();

private:
    void rebuild();
    void _scheduleHide();
    void _hideFired();
    void _attachLink();
    void _cancel(std::optional<Scheduler::Id> &timer);
    std::optional<Scheduler::Id> _after(qint64 ms, std::function<void()> callback);
    std::optional<double> _scrubTarget() const;
    double position() const;
    double duration() const;
    bool playing() const;

    QCoro::Task<void> _commitButtonSeek();
    void _buttonSeekReady();
    void _dropButtonSeek();
    void _stopButtonSeekWait();
    void _endButtonSeekRun();
    void _chainFired();
    double _flashTapSeek(int step);
    void _endTapSeekRun();
    QCoro::Task<void> _tapSeek(double target);
    QCoro::Task<void> _scrubSeek(double target);
    QCoro::Task<void> _slideSeek(double target);
    void _fitFired();

    QPointer<PlayerController> _controller;
    Scheduler *_scheduler = nullptr;
    QPointer<ControlsPlayback> _playback;
    QPointer<MpvPlayer> _mpv;
    ControlsPlayback *_ownPlayback = nullptr;
    QPointer<DesktopControlsLink> _link;
    QString _fitLabel;
    bool _fitLabelSet = false;
    bool _started = false;

    bool _visible = true;
    std::optional<std::pair<double, double>> _lastHover;
    bool _locked = false;
    bool _chromeShown = true;
    std::optional<Scheduler::Id> _hideTimer;
    QMetaObject::Connection _playingSub;

    PointerKind _pointerKind = NoPointer;
    std::optional<double> _doubleTapX;
    bool _dragFromTop = false;
    bool _sliderPressed = false;
    std::optional<Scheduler::Id> _pendingTap;
    std::pair<double, double> _firstTapAt;

    std::optional<double> _scrubValue;
    double _scrubDuration = 0;
    std::optional<double> _slideOrigin;
    double _slideStartX = 0;
    std::optional<double> _slideTarget;

    int _tapRun = 0;
    std::optional<double> _tapTarget;
    std::optional<Scheduler::Id> _tapTimer;

    int _buttonRun = 0;
    std::optional<double> _buttonTarget;
    std::optional<Scheduler::Id> _commitTimer;
    std::optional<Scheduler::Id> _chainTimer;
    std::optional<std::pair<QMetaObject::Connection, QMetaObject::Connection>> _readyWait;
    std::optional<Scheduler::Id> _readyGuard;

    bool _holding = false;
    ControlsVolume *_volume = nullptr;

    std::optional<QString> _fitFlash;
    bool _fitFading = false;
    std::optional<Scheduler::Id> _fitTimer;

    bool _disposing = false;
};
