/*
 * Keeps the viewer's own recent changes to the counts until the service's figures include them.
 * apply adds each change to a delta per kind, beginRead notes which deltas a starting read should
 * cover, settle takes just those away afterwards, and shown adds a local amount to the service's
 * count.
 */
#include "features/profile/own_counters.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kShownCeiling = qint64(1) << 31;

} // namespace

void OwnCounters::apply(const InteractionChange &change)
{
    const int next = delta(change.kind) + (change.active ? 1 : -1);
    if (next == 0)
        m_deltas.remove(change.kind);
    else
        m_deltas[change.kind] = next;
    if (change.kind != Interaction::watched)
        return;
    if (change.active)
        m_watchedIds.insert(change.contentId);
    else
        m_watchedIds.remove(change.contentId);
}

OwnCounters::Snapshot OwnCounters::beginRead(const QMap<Interaction, int> &writesInFlight)
{
    Snapshot snapshot;
    snapshot.generation = ++m_generation;
    // A kind with a write in flight is left out whole, since the answer may or may not count that
    // write; settle then keeps its delta.
    for (auto it = m_deltas.cbegin(); it != m_deltas.cend(); ++it)
        if (writesInFlight.value(it.key(), 0) == 0)
            snapshot.deltas.insert(it.key(), it.value());
    snapshot.watchedIds = m_watchedIds;
    return snapshot;
}

void OwnCounters::settle(const Snapshot &snapshot)
{
    for (auto it = snapshot.deltas.cbegin(); it != snapshot.deltas.cend(); ++it) {
        // Subtracts instead of clearing, to keep changes made during the read: a delta of 2 at
        // beginRead that has grown to 3 leaves 1.
        const int rest = delta(it.key()) - it.value();
        if (rest == 0)
            m_deltas.remove(it.key());
        else
            m_deltas[it.key()] = rest;
    }
    for (const qint64 id : snapshot.watchedIds)
        m_watchedIds.remove(id);
}

void OwnCounters::reset()
{
    m_deltas.clear();
    m_watchedIds.clear();
    ++m_generation;
}

qint64 OwnCounters::shown(qint64 serverCount, qint64 local)
{
    // Both come from outside: keep the sum from overflowing before clamping it.
    const qint64 sum = local > 0 && serverCount > std::numeric_limits<qint64>::max() - local ? kShownCeiling
                       : local < 0 && serverCount < std::numeric_limits<qint64>::min() - local ? 0
                                                                                              : serverCount + local;
    // A local change can outrun the service's count: 0 with -1 shows 0.
    return std::clamp<qint64>(sum, 0, kShownCeiling);
}
