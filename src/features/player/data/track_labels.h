#pragma once

#include "features/player/data/track_choice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The names the tracks panel gives the engine's tracks, and the text track the engine's own
// automatic choice stands for. Pure; the results are plain text.

// "Off" for the "no" entry, else the language's name, else a usable title (a file the viewer
// added, tagged "auto", by its cleaned file name), else "Track " and the id.
QString trackLabel(const QString &id, const QString &title, const QString &language);
QString trackLabel(const PlayerTrack &track);
// A viewer-added file's title without bracketed tags; "Added subtitle" when nothing usable is
// left or what is left advertises something.
QString _addedFileLabel(const QString &title);
// "Forced", "SDH", "Commentary" or "Signs" when the title says so, else none.
std::optional<QString> trackTitleAttribute(const QString &title);
// The labels with their titles' attributes, repeated labels numbered from 1 so that every
// label is unique.
QStringList disambiguateTrackLabels(const QStringList &labels, const QStringList &titles);
// Whether a title carries promotion (links, handles, "join", "subscribe" and the like).
bool _isAdvert(const QString &title);
// The text track the automatic choice stands for: the most wanted language, else the first
// English-tagged track, else the first with "eng" in its title, else the first text track.
std::optional<PlayerTrack> resolveAutoSubtitle(const QList<PlayerTrack> &tracks, const QStringList &preferred);
