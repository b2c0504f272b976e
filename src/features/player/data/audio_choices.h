#pragma once

#include "features/player/data/stream_option.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An audio track of the open file as the engine lists it.
struct EngineAudioTrack
{
    QString id;                       // "auto" and "no" are the engine's pseudo tracks
    std::optional<QString> language;  // as the container writes it
};

// One language the viewer may pick: a track of the open copy, or another copy that has it.
struct AudioChoice
{
    QString code;                      // canonical
    bool inCurrentFile = false;
    QString label;                     // display name
    std::optional<StreamOption> option; // the copy to switch to, when the open one lacks it
    std::optional<QString> trackId;    // the engine's track, when inCurrentFile
};

// The languages of the open copy (its tracks, then its listed languages), then those only other
// copies carry; a language no copy carries is never offered.
QList<AudioChoice> audioChoices(const QList<StreamOption> &options,
                                const std::optional<StreamOption> &current,
                                const QList<EngineAudioTrack> &tracks);
// The first copy with the language at the given height, else the first copy with it.
std::optional<StreamOption> optionForLanguage(const QList<StreamOption> &options, const QString &code,
                                              std::optional<int> height);
// The preferred code when it is on offer, else "eng".
QString seededAudioLanguage(const std::optional<QString> &preferred, const QStringList &codes);
