/*
 * Keeps the latest change and a counter, both updated before the signal so that listeners read the
 * new state.
 */
#include "core/session/interaction_events.h"

InteractionEvents &InteractionEvents::instance()
{
    static auto *events = new InteractionEvents;
    return *events;
}

void InteractionEvents::announce(const InteractionChange &change)
{
    m_last = change;
    ++m_serial;
    emit changed();
}

void InteractionEvents::wholesale()
{
    m_last.reset();
    ++m_serial;
    emit changed();
}

#include "moc_interaction_events.cpp"
