/*
 * Carries calls between an open player and the window's picture-in-picture state. Outbound calls
 * end in a cached playing flag that signals when it changes. Inbound calls, including the mode
 * calls that the shared instance forwards from MacWindow, go to the one registered handler.
 */
#include "core/platform/pip_channel.h"

#include "core/platform/mac_window.h"

#include <QCoreApplication>

PipChannel::PipChannel(QObject *parent) : QObject(parent) {}

PipChannel &PipChannel::instance()
{
    static PipChannel *channel = [] {
        auto *c = new PipChannel(qApp);
        QObject::connect(&MacWindow::instance(), &MacWindow::pipChanged, c,
                         [c] { c->receive(QStringLiteral("mode"), MacWindow::instance().inPip()); });
        return c;
    }();
    return *channel;
}

void PipChannel::setHandler(QObject *owner, Handler handler)
{
    m_owner = owner;
    m_handler = std::move(handler);
}

void PipChannel::clearHandler(QObject *owner)
{
    // A former owner that clears late must not remove the handler of its successor.
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    m_handler = nullptr;
}

void PipChannel::send(const QString &method, const QVariantMap &arguments)
{
    if (method != QLatin1String("setPlaying"))
        return;
    // A missing "playing" entry reads as false, so it counts as paused.
    const bool playing = arguments.value(QStringLiteral("playing")).toBool();
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void PipChannel::receive(const QString &method, const QVariant &argument)
{
    if (!m_owner || !m_handler)
        return;
    auto handler = m_handler; // the handler may clear itself
    handler(method, argument);
}

#include "moc_pip_channel.cpp"
