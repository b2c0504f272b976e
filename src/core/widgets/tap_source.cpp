/*
 * Keeps hasTap in step with the connections to tap: both notifications read the signal's state
 * afresh, and hasTapChanged goes out only on a flip.
 */
#include "core/widgets/tap_source.h"

#include <QMetaMethod>

void TapSource::connectNotify(const QMetaMethod &signal)
{
    QQuickItem::connectNotify(signal);
    refresh();
}

void TapSource::disconnectNotify(const QMetaMethod &signal)
{
    QQuickItem::disconnectNotify(signal);
    refresh();
}

void TapSource::refresh()
{
    const bool has = isSignalConnected(QMetaMethod::fromSignal(&TapSource::tap));
    if (has == m_hasTap)
        return;
    m_hasTap = has;
    emit hasTapChanged();
}
