#pragma once

#include <QCoroTask>
#include <QObject>

class AppStorage;

// Whether the player draws its video in software: the preference "player.softwareRender",
// loaded once per process. A player screen reads it when it is made, so a change counts from the
// next screen on.
class PlayerRenderPrefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool softwareRender READ softwareRender NOTIFY softwareRenderChanged)

public:
    static constexpr char kSoftwareRenderKey[] = "player.softwareRender";

    // Tests hand in their own storage.
    explicit PlayerRenderPrefs(AppStorage &storage, QObject *parent = nullptr);
    static PlayerRenderPrefs &instance();

    bool softwareRender() const { return m_softwareRender; }
    bool loaded() const { return m_loaded; }
    bool loadStarted() const { return m_loaded; }
    // Once per process; a second call does nothing. No store or no value: false.
    QCoro::Task<void> load();
    // Notifies when the value changes, then writes it (nothing without a store).
    QCoro::Task<void> setSoftwareRender(bool value);

signals:
    void softwareRenderChanged();

private:
    AppStorage &m_storage;
    bool m_softwareRender = false;
    bool m_loaded = false;
};
