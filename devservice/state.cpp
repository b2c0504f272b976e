/*
 * Remakes the data of each area already in use, then runs the hooks.
 */
#include "state.h"

namespace devsvc {

void State::reset()
{
    auto guard = lock();
    for (auto &[type, slot] : m_slots)
        slot.value = slot.make();
    for (const auto &hook : m_resetHooks)
        hook();
}

} // namespace devsvc
