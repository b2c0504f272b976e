// The player's video output: the render context the video item makes on the window's render
// thread, and the output the core may pick only once that context exists.

#include "features/player/mpv_player.h"

#include "features/player/data/player_data_log.h"

#include <QCoreApplication>
#include <QPointer>

#include <mpv/client.h>

#include <array>

void MpvPlayer::renderContextCreated()
{
    if (m_renderContext->done)
        return;
    m_renderContext->done = true;
    if (auto waiter = std::exchange(m_renderContext->waiter, {}))
        QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void MpvPlayer::renderContextFailed(const QString &why)
{
    qCWarning(lcPlayerData) << "the video output could not start:" << why;
    if (m_renderContext->done)
        return;
    m_renderContext->done = true;
    m_renderContext->error = MPV_ERROR_VO_INIT_FAILED;
    if (auto waiter = std::exchange(m_renderContext->waiter, {}))
        QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<void> MpvPlayer::videoOutput(bool hardware)
{
    if (!m_output)
        m_output.emplace(switchOutputOn(hardware));
    const SharedTask<void> output = *m_output;
    co_await output;
}

QCoro::Task<void> MpvPlayer::switchOutputOn(bool hardware)
{
    QPointer<MpvPlayer> self(this);
    const auto context = m_renderContext;
    const MpvReply waitForContext(context);
    co_await waitForContext;
    if (!self)
        throw MpvError(disposedPlayerText(QStringLiteral("video output")).toStdString());
    // The render context exists now: only then may the core pick a video output. Each answer
    // comes back through the event loop, where the player may already have been deleted.
    const auto gone = [&self] {
        if (!self)
            throw MpvError(disposedPlayerText(QStringLiteral("video output")).toStdString());
    };
    // The three go out at once, in their order, and are awaited together.
    const std::array<MpvReply, 3> switching{
        MpvReply(sendProperty(QStringLiteral("vo"), QStringLiteral("libmpv"))),
        MpvReply(sendProperty(QStringLiteral("hwdec"), hardware ? QStringLiteral("auto") : QStringLiteral("no"))),
        MpvReply(sendProperty(QStringLiteral("vid"), QStringLiteral("auto")))};
    for (const MpvReply &reply : switching) {
        co_await reply;
        gone();
    }
    m_outputReady = true;
}
