#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The way keys and window commands reach the on-screen controls. The player screen makes it
// empty and hands the same link to every controls it builds; each attaches itself, replacing
// the one before, and only the attached one can detach, so an older controls going away after a
// newer one attached never cuts the newer one off. While nothing is attached every operation
// does nothing and the controls count as unlocked.
class DesktopControlsLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player screen makes its link.")
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)

public:
    explicit DesktopControlsLink(QObject *parent = nullptr) : QObject(parent) {}

    bool attached() const { return bool(_owner); }
    // The attached controls' lock; false with none.
    bool locked() const { return _owner && _isLocked ? _isLocked() : false; }

    void attach(std::function<bool()> locked, QObject *owner, std::function<void()> toggleMute,
                std::function<void(double)> volumeBy, std::function<void()> wake);
    void detach(QObject *owner);

    // Shows the controls and restarts their hide timer.
    Q_INVOKABLE void wake();
    // A fraction of full volume; ±0.05 from keys and window commands.
    Q_INVOKABLE void volumeBy(double delta);
    Q_INVOKABLE void toggleMute();

signals:
    void attachedChanged();

private:
    void clear();

    std::function<void()> _onWake;
    std::function<void(double)> _onVolumeBy;
    std::function<void()> _onToggleMute;
    std::function<bool()> _isLocked;
    QPointer<QObject> _owner;
};
