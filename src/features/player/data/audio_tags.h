#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a release name or a season variant's label says about a copy's audio.
struct AudioTags
{
    QStringList codes; // canonical language codes, in the order they were read, no repeats
    bool dual = false;
    bool dubbed = false;
    bool multi = false;
    bool subbed = false;

    static const AudioTags &empty();
    bool isEmpty() const { return codes.isEmpty() && !dual && !dubbed && !multi && !subbed; }

    friend bool operator==(const AudioTags &, const AudioTags &) = default;
};

// The audio tags of a release file name, or with isLabel of a variant label ("Dual Audio
// [Hindi-English]"). A release name is read only after its year or resolution, where the
// release's own tags stand, and otherwise only in bracket groups and a trailing "-xyz" tag, so
// a title such as "The English Patient" gives no English audio. A language followed by a
// subtitle word ("English Subs") names subtitles, not audio.
AudioTags parseAudioTags(const std::optional<QString> &name, bool isLabel = false);

// The display line of a copy's audio: the languages' names joined with " · ", or "Dual audio" /
// "Multi audio" from the tags when there are no languages; none otherwise.
std::optional<QString> audioSummary(const QStringList &languages, const AudioTags &tags);
