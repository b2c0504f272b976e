#pragma once

#include "core/session/interaction.h"

#include <QMap>
#include <QSet>

// The viewer's own counts shown before the service has them: a delta per mark kind for every
// change not yet in the last server read, and the titles marked watched since (for the
// this-year count, which a watched delta cannot tell). A re-read takes a snapshot first and, if
// it is still the newest when its answer comes, subtracts what the snapshot held: the answer
// already counts those. Kinds with writes in flight stay out of the snapshot, since the service
// may have answered the read before it applied them.
class OwnCounters
{
public:
    struct Snapshot {
        int generation = 0;
        QMap<Interaction, int> deltas;
        QSet<qint64> watchedIds;
    };

    // An optimistic change or a rollback: the kind's delta moves by one; a watched title joins or
    // leaves the set.
    void apply(const InteractionChange &change);
    // Starts a re-read; `writesInFlight` per kind as the interaction store reports them.
    Snapshot beginRead(const QMap<Interaction, int> &writesInFlight);
    // Whether the snapshot belongs to the newest re-read.
    bool isCurrent(const Snapshot &snapshot) const { return snapshot.generation == m_generation; }
    // The read of a current snapshot arrived: what it held is now in the server's counts.
    void settle(const Snapshot &snapshot);
    // Forgets every delta and id, and drops re-reads under way.
    void reset();

    int delta(Interaction kind) const { return m_deltas.value(kind, 0); }
    const QMap<Interaction, int> &deltas() const { return m_deltas; }
    qsizetype watchedIdCount() const { return m_watchedIds.size(); }

    // What a counter shows: the sum held to 0 .. 2^31.
    static qint64 shown(qint64 serverCount, qint64 local);

private:
    QMap<Interaction, int> m_deltas;
    QSet<qint64> m_watchedIds;
    int m_generation = 0;
};
