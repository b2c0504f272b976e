#pragma once

#include "features/player/data/stream_option.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the quality panel lists: one row per picture height, and under an expanded one a row per
// copy of that height. Computed here so the panel only draws.

struct QualityAlternateRow
{
    int index = -1;         // the copy's place in the panel's option list
    QString fileKey;
    QString headline;       // "1.5 GB · 4.5 Mbps", or "Unknown size"
    QStringList badges;     // encoder, codec label, then the languages in upper case
    QString detail;         // the audio line, else the variant label, else the file name
    bool selected = false;
};

struct QualityTierRow
{
    QString key;            // "1080P", or "OTHER" for copies without a height
    QString label;          // "1080p", "Other"
    int index = -1;         // the place of the copy the row shows (and picks)
    QString detail;         // size · bitrate · encoder · codec · audio, "" when none
    std::optional<QString> audioText;
    bool selected = false;
    bool expanded = false;
    bool canToggle = false; // two or more copies of this height
    QList<QualityAlternateRow> alternates; // only while expanded
};

// "Other" without a label; "1080P" -> "1080p"; anything else as it is.
QString qualityDisplayLabel(const std::optional<QString> &label);
// The audio line of the shown copy, only when the copies of the height differ in audio.
std::optional<QString> qualityRungAudio(const QList<StreamOption> &group, const StreamOption &shown,
                                        bool showLanguages);
// currentIndex outside the list: no copy is playing. audioChoiceCount above 1 shows languages.
QList<QualityTierRow> qualityPanelRows(const QList<StreamOption> &options, int currentIndex, int audioChoiceCount,
                                       const QSet<QString> &expanded);
