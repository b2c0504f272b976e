/*
 * Takes a newer build from feed data to a started installer in two steps that lie apart in time.
 * stage() restores or downloads the package and, once the download is Ready, records the build as
 * pending and registers a close listener. That listener calls applyNow(), which installs only if
 * the package held belongs to the pending build. Both steps work on the same UpdateDownload, so
 * its state is read afresh after each wait.
 */
#include "core/update/silent_update.h"

#include "core/platform/mac_window.h"
#include "core/update/update_download.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QPointer>

namespace {

SilentUpdate *&silentOverride()
{
    static SilentUpdate *silent = nullptr;
    return silent;
}

QCoro::Task<void> noteRefusal(QCoro::Task<UpdateInstall> install)
{
    if (co_await std::move(install) == UpdateInstall::failed)
        qCWarning(lcUpdate) << "silent install refused: the installer did not start";
}

} // namespace

SilentUpdate::SilentUpdate(UpdateDownload &download, MacWindow &window, QObject *parent)
    : QObject(parent), m_download(download), m_window(window)
{
}

SilentUpdate::~SilentUpdate() = default;

SilentUpdate &SilentUpdate::instance()
{
    if (silentOverride())
        return *silentOverride();
    static auto *silent = new SilentUpdate(UpdateDownload::instance(), MacWindow::instance());
    return *silent;
}

void SilentUpdate::setInstance(SilentUpdate *silent)
{
    silentOverride() = silent;
}

QCoro::Task<void> SilentUpdate::stage(UpdateInfo info)
{
    if (!info.isNewer())
        co_return;
    const QPointer<SilentUpdate> self(this);
    QString error;
    try {
        co_await m_download.restore(info);
        // This object may be destroyed while the coroutine is suspended, so members are touched
        // again only after this test.
        if (!self)
            co_return;
        if (m_download.state().stage != UpdateStage::Ready) {
            if (m_download.state().stage == UpdateStage::Running)
                co_return; // a download is already under way
            co_await m_download.start(info, true);
            if (!self)
                co_return;
        }
        if (m_download.state().stage != UpdateStage::Ready)
            co_return;
        m_pending = info;
        // A later call replaces the pending build but must not add a second listener.
        if (!m_armed) {
            m_armed = true;
            m_window.addWillCloseListener([this] { applyNow(); }, this);
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        qCWarning(lcUpdate).noquote() << "silent stage skipped: " + error;
}

void SilentUpdate::applyNow()
{
    if (m_applied || !m_pending)
        return;
    if (!m_download.holdsApkFor(*m_pending))
        return;
    // Set before the install starts, so another close cannot start a second installer, even if
    // this one is refused.
    m_applied = true;
    runInBackground(noteRefusal(m_download.install(false)), lcUpdate, "silent install not finished");
}
