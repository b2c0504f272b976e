/*
 * Turns an engine reply into a coroutine's result: the waiting handle is parked in the shared
 * state or, if the answer is already there, resumed from the event loop, and resuming yields the
 * value or throws.
 */
#include "features/player/mpv_reply.h"

#include <QCoreApplication>

#include <mpv/client.h>

QString disposedPlayerText(const QString &what)
{
    return what + QStringLiteral(": the player has been disposed");
}

void MpvReply::await_suspend(std::coroutine_handle<> h) const
{
    if (m_state->done)
        QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
    else
        m_state->waiter = h;
}

QVariant MpvReply::await_resume() const
{
    // Disposal is checked first, so it wins over an engine error.
    if (m_state->disposed)
        throw MpvError(disposedPlayerText(m_state->what).toStdString());
    if (m_state->error < 0)
        throw MpvError((m_state->what + QStringLiteral(" failed: ")
                        + QString::fromLatin1(mpv_error_string(m_state->error))).toStdString());
    return m_state->value;
}
