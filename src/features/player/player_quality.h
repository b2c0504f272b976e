#pragma once

#include "features/player/data/stream_option.h"

#include <QList>
#include <QString>

#include <optional>

// The copies a player screen can play and the one in force, with the switch between them: one
// switch at a time, the latest request waiting behind it. It holds no engine: the screen claims
// the copy and opens it.
struct QualityState
{
    QList<StreamOption> options;
    int index = 0;
    bool switching = false;
    std::optional<int> queued;

    std::optional<StreamOption> current() const;
    // The index of the copy with this file key; none when it is not among the options.
    std::optional<int> indexOf(const QString &fileKey) const;
    // New options: the copy of the variant with this key in force, else the first.
    void replace(QList<StreamOption> next, const std::optional<QString> &variantKey);
    // New options that keep the copy in force when it is among them, else the first.
    void replaceKeeping(QList<StreamOption> next);
    // Whether a switch to index may start now; a request during a switch waits (the latest wins).
    bool begin(int to);
    // The switch ended: the request that waited, when it still names another copy.
    std::optional<int> end();
};
