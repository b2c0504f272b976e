#pragma once

#include "core/telemetry/scheduler.h"
#include "features/player/player_controls.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// Press and hold: follows one pointer that went down with exactly the primary button (the left
// mouse button or a touch contact). Held 500 ms without moving more than 18 from where it went
// down, the hold engages (onHoldStart); it ends (onHoldEnd) when the pointer lifts, moves too
// far, is cancelled, when another gesture wins the pointer (release()), or with the recognizer.
// It never claims the pointer before the lift, so a drag or a double tap that wins first ends
// it; an engaged hold that is lifted takes the release, which then is no tap.
class HoldRecognizer
{
public:
    static constexpr qint64 kHoldMs = 500;
    static constexpr double kSlop = 18;

    HoldRecognizer(std::function<Scheduler &()> scheduler, QObject *context, std::function<void()> onHoldStart,
                   std::function<void()> onHoldEnd);
    ~HoldRecognizer();
    HoldRecognizer(const HoldRecognizer &) = delete;
    HoldRecognizer &operator=(const HoldRecognizer &) = delete;

    void down(int pointer, Qt::MouseButtons buttons, QPointF at);
    void move(int pointer, QPointF at);
    void up(int pointer);
    void cancel(int pointer);
    // Another gesture won the pointer, or the area stops taking holds.
    void release();

    bool engaged() const { return _engaged; }
    bool tracking() const { return _pointer.has_value(); }
    // The pointer that went down last was lifted by (or is still held in) an engaged hold: its
    // release belongs to the hold, not to a tap.
    bool tookRelease() const { return _engaged || _tookRelease; }

private:
    enum class Disposition { Accepted, Rejected };
    void _engage();
    void _finish(Disposition disposition);

    std::function<Scheduler &()> _scheduler;
    QPointer<QObject> _context;
    std::function<void()> _onHoldStart;
    std::function<void()> _onHoldEnd;
    std::optional<Scheduler::Id> _timer;
    std::optional<int> _pointer;
    QPointF _downAt;
    bool _engaged = false;
    bool _tookRelease = false;
};

// One area's hold for double speed, for the view: a passive pointer handler of the area feeds it,
// and the area's tap asks tookRelease() before it counts a tap. It engages the controls' hold;
// while disabled (locked controls, an area covered by another) it takes no new press.
class HoldToSpeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerControlsState *controls READ controls WRITE setControls NOTIFY controlsChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit HoldToSpeed(QObject *parent = nullptr);
    ~HoldToSpeed() override;

    PlayerControlsState *controls() const { return _controls; }
    void setControls(PlayerControlsState *controls);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

    Q_INVOKABLE void press(int pointer, int buttons, double x, double y);
    Q_INVOKABLE void move(int pointer, double x, double y);
    Q_INVOKABLE void lift(int pointer);
    Q_INVOKABLE void cancel(int pointer);
    Q_INVOKABLE void release();
    Q_INVOKABLE bool tookRelease() const;

signals:
    void controlsChanged();
    void enabledChanged();

private:
    QPointer<PlayerControlsState> _controls;
    std::unique_ptr<HoldRecognizer> _recognizer;
    bool _enabled = true;
};
