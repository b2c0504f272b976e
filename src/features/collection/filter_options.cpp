/*
 * Supplies the filter choices from constants: a descending run of years, and a vote table that is
 * built once and also serves to turn a count back into its label.
 */
#include "features/collection/filter_options.h"

namespace {
constexpr int kNewestYear = 2026;
constexpr int kOldestYear = 1950;
} // namespace

QList<int> FilterOptions::years()
{
    QList<int> out;
    // Both ends are included: 2026 - 1950 + 1 = 77 years.
    out.reserve(kNewestYear - kOldestYear + 1);
    for (int year = kNewestYear; year >= kOldestYear; --year)
        out.push_back(year);
    return out;
}

const QList<FilterOptions::VotePreset> &FilterOptions::votePresets()
{
    static const QList<VotePreset> presets{{0, QStringLiteral("Any")},
                                           {1000, QStringLiteral("1K+")},
                                           {10000, QStringLiteral("10K+")},
                                           {50000, QStringLiteral("50K+")},
                                           {100000, QStringLiteral("100K+")}};
    return presets;
}

QString FilterOptions::voteLabel(int votes)
{
    // Only an exact count finds its preset: 10000 gives "10K+", 10001 gives "10001".
    for (const VotePreset &p : votePresets())
        if (p.value == votes)
            return p.label;
    return QString::number(votes);
}
