#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlayerRenderPrefs;

// The software rendering card's view of the player's own preference: it follows every change,
// also the ones the player makes when it switches to software drawing by itself.
class SoftwareRenderSwitch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool value READ value NOTIFY changed)

public:
    explicit SoftwareRenderSwitch(QObject *parent = nullptr);
    explicit SoftwareRenderSwitch(PlayerRenderPrefs &prefs, QObject *parent = nullptr);

    bool value() const;
    Q_INVOKABLE void set(bool value);

signals:
    void changed();

private:
    QPointer<PlayerRenderPrefs> m_prefs;
};
