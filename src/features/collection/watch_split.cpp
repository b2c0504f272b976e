/*
 * Works out the to-watch count, percentage and bar fill from a total and a watched count, and
 * formats the counts for display.
 */
#include "features/collection/watch_split.h"

#include "core/utils/format.h"

#include <algorithm>

WatchShare watchShare(qint64 total, qint64 watched)
{
    if (total < 1)
        return {};
    WatchShare share;
    share.toWatch = std::clamp(total - watched, qint64(0), total);
    // Whole-number rounding with halves up, without a floating-point near miss at .5.
    const qint64 seen = std::max(watched, qint64(0));
    // With 1 of 8 watched, (200 + 8) / 16 gives 13, as 12.5 rounds up. More watched than total
    // passes 100 here; only fill is capped.
    share.percent = (seen * 200 + total) / (2 * total);
    share.fill = std::min(double(share.percent) / 100.0, 1.0);
    return share;
}

QString WatchSplit::totalText() const
{
    return formatThousands(m_total);
}

QString WatchSplit::watchedText() const
{
    return formatThousands(m_watched);
}

QString WatchSplit::toWatchText() const
{
    return formatThousands(toWatch());
}

#include "moc_watch_split.cpp"
