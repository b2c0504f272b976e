#pragma once

#include <QList>
#include <QString>

// The option lists of the filter pickers and chips.
class FilterOptions
{
public:
    struct VotePreset {
        int value;
        QString label;
    };

    // 2026 down to 1950, a new list on every call.
    static QList<int> years();
    // "Any", "1K+", "10K+", "50K+", "100K+" with their counts.
    static const QList<VotePreset> &votePresets();
    // The preset's label of a count, or its decimal digits when no preset has it.
    static QString voteLabel(int votes);

private:
    FilterOptions() = delete;
};
