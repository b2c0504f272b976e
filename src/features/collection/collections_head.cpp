/*
 * Passes search text on as a query signal after a delay, and words a count with its noun. Edits go
 * through one debouncer, while clearing bypasses it.
 */
#include "features/collection/collections_head.h"

#include "core/telemetry/debouncer.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/format.h"

CollectionsSearch::CollectionsSearch(QObject *parent) : QObject(parent) {}

CollectionsSearch::~CollectionsSearch() = default;

Debouncer &CollectionsSearch::debouncer()
{
    // Made on first use, with m_scheduler as it stands at that moment or the system one if it is
    // null.
    if (!m_debouncer)
        m_debouncer = std::make_unique<Debouncer>(m_scheduler ? *m_scheduler : Scheduler::system(), kDelayMs, this);
    return *m_debouncer;
}

bool CollectionsSearch::pending() const
{
    // Asks the pointer directly, so that a mere question does not create the debouncer.
    return m_debouncer && m_debouncer->pending();
}

void CollectionsSearch::edited(const QString &text)
{
    const QString trimmed = text.trimmed();
    debouncer().trigger([this, trimmed] { emit query(trimmed); });
}

void CollectionsSearch::clear()
{
    // Cancelled first, so that an earlier edit cannot follow the empty query.
    debouncer().cancel();
    emit query(QString());
}

QString countCaption(qint64 count, const QString &one, const QString &many)
{
    return formatThousands(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

#include "moc_collections_head.cpp"
