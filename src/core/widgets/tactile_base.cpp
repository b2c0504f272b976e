/*
 * Keeps hasActions in step with the connections to tap and longPress. Both notifications read the
 * two signals afresh, whichever signal was named, and hasActionsChanged goes out only when the
 * combined answer flips.
 */
#include "core/widgets/tactile_base.h"

#include <QMetaMethod>

void TactileBase::connectNotify(const QMetaMethod &signal)
{
    QQuickItem::connectNotify(signal);
    refresh();
}

void TactileBase::disconnectNotify(const QMetaMethod &signal)
{
    QQuickItem::disconnectNotify(signal);
    refresh();
}

void TactileBase::refresh()
{
    // QML handlers (onTap:) count as connections here as well.
    const bool has = isSignalConnected(QMetaMethod::fromSignal(&TactileBase::tap)) ||
                     isSignalConnected(QMetaMethod::fromSignal(&TactileBase::longPress));
    if (has == m_hasActions)
        return;
    m_hasActions = has;
    emit hasActionsChanged();
}
