/*
 * Turns the change signals of any object into one revision counter. setSource moves the
 * connections from the old source to the new one, and each connected signal reaches bump().
 */
#include "core/widgets/change_relay.h"

#include <QMetaProperty>

void ChangeRelay::setSource(QObject *source)
{
    if (m_source == source)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        const QMetaObject *mo = source->metaObject();
        const int bumpIndex = metaObject()->indexOfSlot("bump()");
        // Properties can share a notify signal; each signal is connected once, so one emission
        // does not bump the revision twice.
        QSet<int> seen;
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.hasNotifySignal() || seen.contains(p.notifySignalIndex()))
                continue;
            seen.insert(p.notifySignalIndex());
            m_connections << QMetaObject::connect(source, p.notifySignalIndex(), this, bumpIndex);
        }
        // An object that announces changes with a plain "changed()" signal counts too.
        const int changed = mo->indexOfSignal("changed()");
        if (changed >= 0 && !seen.contains(changed))
            m_connections << QMetaObject::connect(source, changed, this, bumpIndex);
    }
    emit sourceChanged();
    // A new or cleared source bumps too, so dependent bindings are evaluated again.
    bump();
}

void ChangeRelay::bump()
{
    ++m_revision;
    emit revisionChanged();
}

#include "moc_change_relay.cpp"
