#pragma once

#include "core/platform/system_volume.h"
#include "core/telemetry/scheduler.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Wheel distance turned into volume steps. A wheel whose notches report 30 or more gives one step
// per notch however large the delta; smaller deltas (a touchpad) add up to one step per 50 of
// travel in one direction, and a change of direction drops what had not yet made a step.
// Positive distance is towards the viewer (down), which lowers the volume.
class ScrollVolumeSteps
{
public:
    static constexpr double kNotch = 30;
    static constexpr double kTravel = 50;

    // The signed number of volume steps for one wheel event.
    int add(double dy);
    double carry() const { return _carry; }

private:
    double _carry = 0;
};

// The wheel event of the toolkit as the distance ScrollVolumeSteps takes: pixel deltas (a
// touchpad) as they are, else the angle delta with a notch (120) worth one full step of travel;
// both with the sign turned, the toolkit counting away from the viewer as positive.
double wheelDistance(double pixelDeltaY, double angleDeltaY);

// The volume of the on-screen controls: the level they show and set, the level column of the
// chrome that wakes with every change, and the level flash that the drag meter shows. A level
// goes to the machine's volume; only when that fails does the player carry it (its audio boost's
// level). Delays run on the controls' scheduler.
class ControlsVolume : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The controls make their volume.")
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(bool levelsAwake READ levelsAwake NOTIFY changed)
    Q_PROPERTY(bool flashing READ flashing NOTIFY changed)
    Q_PROPERTY(double flashValue READ flashValue NOTIFY changed)

public:
    static constexpr double kStep = 0.05;
    static constexpr qint64 kLevelsMs = 1400;
    static constexpr qint64 kFlashMs = 700;
    static constexpr double kStartVolume = 0.5;
    static constexpr double kSilent = 0.001;

    struct Hooks {
        std::function<Scheduler &()> scheduler;
        std::function<QObject *()> player; // the player whose audio boost carries a level; may be none
        std::function<void()> wake;        // the controls' wake
    };

    explicit ControlsVolume(Hooks hooks, QObject *parent = nullptr);
    ~ControlsVolume() override;

    // None: the machine's (SystemVolume::shared()).
    void setSystemVolume(SystemVolume *system) { _system = system; }

    double value() const { return _volume; }
    bool levelsAwake() const { return _levelsAwake; }
    bool flashing() const { return _flashing; }
    double flashValue() const { return _gestureValue; }
    double volumeBeforeMute() const { return _volumeBeforeMute; }

    // Reads the machine's volume once, without applying or flashing it.
    void start();
    // Stops every timer; later calls change nothing on screen.
    void dispose();

    // The level column: the level from a tap or a drag on it.
    Q_INVOKABLE void setFromColumn(double level);
    // Keys and window commands: a fraction of full volume.
    Q_INVOKABLE void stepBy(double delta);
    Q_INVOKABLE void toggleMute();
    // One wheel event's distance (wheelDistance).
    Q_INVOKABLE void wheel(double dy);
    // A touch drag: its vertical movement (down positive) over a surface this tall.
    void drag(double dy, double height);

signals:
    void changed();

private:
    void _setVolume(double v);
    QCoro::Task<void> _applyVolume(double v);
    QCoro::Task<void> _readVolume();
    void _showGesture(double v);
    void _wakeLevels();
    void _cancel(std::optional<Scheduler::Id> &timer);
    Scheduler &scheduler() const;
    SystemVolume &system() const;

    Hooks _hooks;
    QPointer<SystemVolume> _system;
    double _volume = kStartVolume;
    double _volumeBeforeMute = kStartVolume;
    ScrollVolumeSteps _wheelSteps;
    bool _levelsAwake = false;
    std::optional<Scheduler::Id> _levelsTimer;
    bool _flashing = false;
    double _gestureValue = 0;
    std::optional<Scheduler::Id> _gestureTimer;
    // A level set while the first read was on its way wins over what the read brings.
    bool _setSinceStart = false;
    bool _disposing = false;
};
