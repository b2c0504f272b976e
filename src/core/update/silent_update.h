#pragma once

#include "core/update/update_info.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

class MacWindow;
class UpdateDownload;

// Every newer build is downloaded in the background as soon as the launch check finds one, and
// its installer runs when the window closes, so the next start is already the new version. A
// build the viewer skipped is installed all the same: skipping only hides the offer.
class SilentUpdate : public QObject
{
    Q_OBJECT

public:
    SilentUpdate(UpdateDownload &download, MacWindow &window, QObject *parent = nullptr);
    ~SilentUpdate() override;

    static SilentUpdate &instance();
    // Replaces what instance() reaches (tests); nullptr restores the production one.
    static void setInstance(SilentUpdate *silent);

    // Never fails.
    QCoro::Task<void> stage(UpdateInfo info);
    // The will-close listener: starts the staged installer once, without relaunching the app.
    void applyNow();

    const std::optional<UpdateInfo> &pending() const { return m_pending; }
    bool isArmed() const { return m_armed; }
    bool isApplied() const { return m_applied; }

private:
    UpdateDownload &m_download;
    MacWindow &m_window;
    std::optional<UpdateInfo> m_pending;
    bool m_armed = false;
    bool m_applied = false;
};
