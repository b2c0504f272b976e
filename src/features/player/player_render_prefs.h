#pragma once

#include <QCoroTask>
#include <QObject>

// Whether the player draws its video in software: the preference "player.softwareRender",
// read once per process. The player's settings write it; the player reads it.
class PlayerRenderPrefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool softwareRender READ softwareRender NOTIFY softwareRenderChanged)

public:
    static constexpr char kSoftwareRenderKey[] = "player.softwareRender";

    static PlayerRenderPrefs &instance();

    bool softwareRender() const { return m_softwareRender; }
    // Once per process; a second call does nothing.
    QCoro::Task<void> load();
    bool loadStarted() const { return m_loadStarted; }

signals:
    void softwareRenderChanged();

private:
    PlayerRenderPrefs() = default;
    bool m_softwareRender = false;
    bool m_loadStarted = false;
};
