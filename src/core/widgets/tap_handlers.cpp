#include "core/widgets/tap_handlers.h"

#include <QMetaMethod>

namespace {

// QObject::isSignalConnected is protected; a pointer to it taken through a class that makes it
// public may be called on any object. It also sees QML handlers, which connect() does not list.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};

bool isHandled(const QObject *target, const char *signature)
{
    const int index = target->metaObject()->indexOfSignal(signature);
    if (index < 0)
        return false;
    const auto connected = &SignalPeek::isSignalConnected;
    return (target->*connected)(target->metaObject()->method(index));
}

} // namespace

void TapHandlers::setTarget(QObject *target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
    if (m_complete)
        refresh();
}

void TapHandlers::componentComplete()
{
    // Every handler the control's users declare is connected by now.
    m_complete = true;
    refresh();
}

void TapHandlers::refresh()
{
    const bool tap = m_target && isHandled(m_target, "tap()");
    const bool longPress = m_target && isHandled(m_target, "longPress()");
    if (tap == m_tap && longPress == m_longPress)
        return;
    m_tap = tap;
    m_longPress = longPress;
    emit handlersChanged();
}

#include "moc_tap_handlers.cpp"
