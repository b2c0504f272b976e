#pragma once

#include "features/player/data/stream_option.h"

#include <QList>
#include <QString>

#include <optional>

// The copies of one picture height, as the quality panel lists them.
struct ResolutionGroup
{
    std::optional<QString> label; // "1080P"; none for copies whose height cannot be read
    QList<StreamOption> options;  // in input order
};

// Tallest first; the copies without a height come last.
QList<ResolutionGroup> groupByResolution(const QList<StreamOption> &options);
// Whether the copies' audio lines differ (an absent line counts as one value): only then is
// the audio of each copy worth a line in the panel.
bool rungAudioDiffers(const QList<StreamOption> &options, bool withLanguages);
bool audioLanguagesWorthDrawing(const QStringList &codes);
