/*
 * Asks the session's screen saver service to hold off, and withdraws the request later. The cookie
 * that Inhibit returns doubles as the on/off state: UnInhibit needs it, and it is stored only
 * after a valid reply, so the next setActive(true) tries again after a failure.
 */
#include "core/platform/keep_awake.h"

#include "core/platform/platform_log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";

bool g_missingLogged = false;

} // namespace

KeepAwake::KeepAwake(QObject *parent) : QObject(parent) {}

KeepAwake::~KeepAwake()
{
    // Gives back a request still held, and returns at once when there is none.
    setActive(false);
}

void KeepAwake::setActive(bool active, const QString &reason)
{
    if (active == m_cookie.has_value())
        return;
    QDBusInterface saver(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
                         QDBusConnection::sessionBus());
    if (!active) {
        saver.call(QStringLiteral("UnInhibit"), *m_cookie);
        m_cookie.reset();
        return;
    }
    if (!saver.isValid()) {
        // std::exchange returns the old flag, so the message appears once per process rather than
        // per object.
        if (!std::exchange(g_missingLogged, true))
            qCInfo(lcPlatform, "no screen saver service; the display may sleep during playback");
        return;
    }
    const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), reason);
    if (reply.isValid())
        m_cookie = reply.value();
    else
        qCInfo(lcPlatform, "the screen saver refused to stay off");
}

#include "moc_keep_awake.cpp"
