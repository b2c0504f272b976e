#pragma once

#include "core/telemetry/scheduler.h"
#include "features/player/buffer_snapshot.h"
#include "features/player/player_controller.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MpvPlayer;

// The read-out while a stream connects or buffers: sampled every 250 ms while waiting (shown
// from the first sample on), the cache's speed asked at the first sample and every fourth one
// after, awaited at most 1 s. A generation counter drops speed answers that come after waiting
// ended. In the view it reads the controller's player; tests hand it their own sources.
class BufferHudState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool connecting READ connecting WRITE setConnecting NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(double fileBytes READ fileBytesValue WRITE setFileBytesValue NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool measured READ measured NOTIFY changed)
    Q_PROPERTY(double readiness READ readiness NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString stats READ stats NOTIFY changed)

public:
    using SnapshotSource = std::function<BufferSnapshot()>;
    // Bytes per second, or none; may fail.
    using SpeedSource = std::function<QCoro::Task<std::optional<double>>()>;

    static constexpr qint64 kSampleMs = 250;
    static constexpr qint64 kSpeedWaitMs = 1000;

    explicit BufferHudState(QObject *parent = nullptr);
    ~BufferHudState() override;

    // Sources of its own: the sampling clock, the snapshot and the speed read.
    void setSources(Scheduler *scheduler, SnapshotSource snapshot, SpeedSource speed);
    // Begins listening: a first snapshot, then waiting while connecting or buffering.
    Q_INVOKABLE void start(bool buffering);
    // The player's buffering events.
    void onBuffering(bool buffering);
    // Stops for good: later speed answers and samples do nothing.
    Q_INVOKABLE void dispose();
    // Another file: a fresh read-out.
    Q_INVOKABLE void restart();

    PlayerController *controller() const { return _controller; }
    void setController(PlayerController *controller);
    bool connecting() const { return _connecting; }
    void setConnecting(bool connecting);
    bool compact() const { return _compact; }
    void setCompact(bool compact);
    std::optional<qint64> fileBytes() const { return _fileBytes; }
    void setFileBytes(std::optional<qint64> bytes);
    double fileBytesValue() const { return _fileBytes ? double(*_fileBytes) : 0; }
    void setFileBytesValue(double bytes);

    bool shown() const { return _visible; }
    bool sampling() const { return _sampleTimer.has_value(); }
    bool speedRunning() const { return _speedRunning; }
    int generation() const { return _generation; }
    std::optional<double> lastSpeed() const { return _lastSpeed; }
    const BufferSnapshot &snapshot() const { return _snapshot; }

    // What is drawn; "" for a line that is not there.
    QString headline() const;
    bool measured() const;
    double readiness() const;
    QString detail() const;
    QString stats() const;

signals:
    void controllerChanged();
    void changed();

private:
    void _waiting(bool waiting);
    void _scheduleSample();
    void _sample();
    void _sampleSpeed();
    void _wirePlayer();

    QPointer<PlayerController> _controller;
    QPointer<MpvPlayer> _player;
    QMetaObject::Connection _subscription;
    Scheduler *_scheduler = nullptr;
    SnapshotSource _snapshotSource;
    SpeedSource _speedSource;

    bool _connecting = false;
    bool _compact = false;
    bool _buffering = false;
    std::optional<qint64> _fileBytes;
    bool _started = false;
    bool _disposed = false;

    std::optional<Scheduler::Id> _sampleTimer;
    bool _visible = false;
    bool _speedRunning = false;
    int _generation = 0;
    int _ticks = 0;
    std::optional<double> _lastSpeed;
    BufferSnapshot _snapshot;
};
