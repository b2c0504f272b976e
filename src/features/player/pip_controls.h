#pragma once

#include "features/player/player_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class MpvPlayer;

// The small window's title: the downloaded episode's label in a run of downloads; "S01E05" for
// a series ("E05" when the season has no number); nothing for a film.
QString pipTitleFor(const std::optional<QString> &localLabel, bool series, std::optional<qint64> season,
                    int episodeIndex);
// Whether the small window is roomy enough for the episode buttons.
bool pipWindowIsLarge(double width, double height);
// The speaker drawn beside the volume (0 to 100): "muted", "quiet" or "loud".
QString pipVolumeIconFor(double volume);

// The state behind the picture-in-picture controls: the hover flag, the scrubber's drag, the
// player's own software volume and the immediate seeks of the transport. The window commands of
// the grips go to the process-wide window bridge.
class PipControlsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    Q_PROPERTY(double dragFraction READ dragFraction NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY changed)

public:
    explicit PipControlsState(QObject *parent = nullptr);

    PlayerController *controller() const { return _controller; }
    void setController(PlayerController *controller);
    bool hovered() const { return _hovered; }
    void setHovered(bool hovered);
    bool dragging() const { return _dragFraction.has_value(); }
    double dragFraction() const { return _dragFraction.value_or(0); }
    double volume();
    QString volumeIcon() { return pipVolumeIconFor(volume()); }

    // The transport's steps: at once, clamped to the duration; nothing while it is unknown.
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void togglePlay();
    // The volume slider, 0 to 100: the player's own volume, whatever the engine answers.
    Q_INVOKABLE void setVolume(double value);
    // The scrubber: each change holds the thumb; the release seeks once.
    Q_INVOKABLE void scrubChange(double fraction);
    Q_INVOKABLE void scrubEnd(double fraction);
    Q_INVOKABLE void scrubCancel();
    // The window grips.
    Q_INVOKABLE void dragMove();
    Q_INVOKABLE void dragResize(const QString &edge);

    Q_INVOKABLE static QString clock(double seconds);
    Q_INVOKABLE static bool large(double width, double height) { return pipWindowIsLarge(width, height); }

signals:
    void controllerChanged();
    void changed();
    // A seek of these controls that went through.
    void seeked(double target);

private:
    MpvPlayer *player() const;
    QCoro::Task<void> _seek(double target, bool endsDrag);

    QPointer<PlayerController> _controller;
    bool _hovered = false;
    std::optional<double> _dragFraction;
    std::optional<double> _volume;
};
