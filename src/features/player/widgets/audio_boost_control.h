#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AudioBoost;

// The state behind the audio boost row: the level of the player's boost, whether a change is
// running, and the note under the chips.
class AudioBoostControlState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString levelText READ levelText NOTIFY changed)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit AudioBoostControlState(QObject *parent = nullptr) : QObject(parent) {}

    static constexpr int kLevels[] = {100, 125, 150, 175, 200};

    QObject *player() const { return _player; }
    void setPlayer(QObject *player);
    double level() const;
    QString levelText() const;
    bool applying() const { return _applying; }
    QString error() const { return _error; }
    QString note() const;

    Q_INVOKABLE void apply(double level);

signals:
    void changed();

private:
    AudioBoost *boost() const;

    QPointer<QObject> _player;
    bool _applying = false;
    QString _error;
};
