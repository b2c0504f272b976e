#pragma once

#include "core/telemetry/scheduler.h"
#include "features/player/player_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The next episode's countdown: 5, 4, 3, 2, 1 on one-second ticks, then play. "Play now" and
// "Cancel" end it early; whichever comes first is the only one that runs, and only once.
// Removing the prompt before the end runs neither.
class AutoNextCountdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY secondsLeftChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
    Q_PROPERTY(QString text READ text NOTIFY secondsLeftChanged)

public:
    static constexpr int kStartSeconds = 5;
    static constexpr qint64 kTickMs = 1000;

    explicit AutoNextCountdown(QObject *parent = nullptr);
    ~AutoNextCountdown() override;

    // The ticks' clock; the view takes the controller's controls scheduler.
    void setScheduler(Scheduler *scheduler) { _scheduler = scheduler; }
    PlayerController *controller() const { return _controller; }
    void setController(PlayerController *controller);

    int secondsLeft() const { return _secondsLeft; }
    bool finished() const { return _finished; }
    QString text() const;

    // The prompt is shown: the ticks start.
    Q_INVOKABLE void start();
    Q_INVOKABLE void playNow() { _finish(true); }
    Q_INVOKABLE void cancel() { _finish(false); }
    // The prompt goes: the ticks stop and nothing runs.
    Q_INVOKABLE void dispose();

signals:
    void controllerChanged();
    void secondsLeftChanged();
    void finishedChanged();
    // At most one of the two, at most once.
    void play();
    void cancelled();

private:
    void _tick();
    void _finish(bool play);

    QPointer<PlayerController> _controller;
    Scheduler *_scheduler = nullptr;
    std::optional<Scheduler::Id> _timer;
    int _secondsLeft = kStartSeconds;
    bool _finished = false;
    bool _disposed = false;
};
