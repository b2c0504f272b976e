#include "features/player/mpv_reply.h"

#include <mpv/client.h>

QString disposedPlayerText(const QString &what)
{
    return what + QStringLiteral(": the player has been disposed");
}

QVariant MpvReply::await_resume() const
{
    if (m_state->disposed)
        throw MpvError(disposedPlayerText(m_state->what).toStdString());
    if (m_state->error < 0)
        throw MpvError((m_state->what + QStringLiteral(" failed: ")
                        + QString::fromLatin1(mpv_error_string(m_state->error))).toStdString());
    return m_state->value;
}
