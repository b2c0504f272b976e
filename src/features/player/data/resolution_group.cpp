/*
 * Sorts copies into groups by picture height and tells whether their audio lines differ. Grouping
 * keeps the input order inside each group, so the first copy given for a height stays first in its
 * group.
 */
#include "features/player/data/resolution_group.h"

#include <QSet>

#include <algorithm>
#include <numeric>

QList<ResolutionGroup> groupByResolution(const QList<StreamOption> &options)
{
    QList<std::optional<int>> heights;
    QList<ResolutionGroup> groups;
    for (const StreamOption &option : options) {
        const std::optional<int> height = option.height();
        // heights and groups run in parallel, one slot per group. Two absent heights compare
        // equal, so copies without a height share one group.
        const qsizetype at = heights.indexOf(height);
        if (at >= 0) {
            groups[at].options.append(option);
            continue;
        }
        heights.append(height);
        ResolutionGroup group;
        if (height)
            group.label = QString::number(*height) + QLatin1Char('P');
        group.options.append(option);
        groups.append(group);
    }
    // Sorts positions instead of the groups, because the comparison reads heights, which must stay
    // aligned with groups.
    QList<qsizetype> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&heights](qsizetype a, qsizetype b) {
        // No height sorts after every height.
        return heights[a].value_or(-1) > heights[b].value_or(-1);
    });
    QList<ResolutionGroup> sorted;
    for (qsizetype i : order)
        sorted.append(groups[i]);
    return sorted;
}

bool rungAudioDiffers(const QList<StreamOption> &options, bool withLanguages)
{
    QSet<QString> lines;
    bool absent = false;
    for (const StreamOption &option : options) {
        if (const auto line = option.audioLine(withLanguages))
            lines.insert(*line);
        else
            absent = true;
    }
    // One distinct line plus an absent one makes 2, so they differ; all absent makes 1, so they do
    // not.
    return lines.size() + (absent ? 1 : 0) > 1;
}

bool audioLanguagesWorthDrawing(const QStringList &codes)
{
    return codes.size() > 1;
}
