#pragma once

#include "features/player/data/audio_tags.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct ApiFile;
struct SeasonVariant;
struct StreamEpisode;

// One playable copy of a film or of one episode, as the player keeps it in its list of copies.
// Two options stand for the same copy when their file keys are equal; nothing else compares
// them.
struct StreamOption
{
    qint64 channelId = 0; // 0 when the release-file row had none
    qint64 messageId = 0;
    QString name;         // the release file name
    qint64 sizeBytes = 0;
    std::optional<QString> resolutionLabel;
    std::optional<qint64> videoBitrateKbps;
    std::optional<QString> variantLabel;
    std::optional<QString> variantKey;
    QStringList languages; // canonical audio codes, first-seen order, no repeats
    AudioTags audioTags;

    // An episode's copy in one season variant: the label's tags first, then the name's.
    static StreamOption fromEpisode(const StreamEpisode &episode, const SeasonVariant &variant);
    static StreamOption fromFile(const ApiFile &row);

    // "channelId:messageId": also the key of resume records and playback reports.
    QString fileKey() const;
    // The resolution label, else the one read from the name, else from the variant label.
    std::optional<QString> resolution() const;
    std::optional<int> height() const;
    // "H.264 · MKV", "HEVC", "MP4", or none.
    std::optional<QString> codecLabel() const;
    std::optional<QString> encoder() const;
    std::optional<QString> bitrateLabel() const;
    QString sizeLabel() const; // "" when the size is unknown
    std::optional<QString> audioLine(bool withLanguages) const;
};

// "700 MB", "1.5 GB", "15 GB"; none below 1 byte.
std::optional<QString> formatSize(qint64 bytes);
// "850 kbps", "4.5 Mbps", "12 Mbps"; none for none and for 0 or less.
std::optional<QString> formatBitrate(std::optional<qint64> kbps);

// The list's canonical codes, then the tags' codes that are not in it yet.
QStringList mergeLanguages(const QStringList &languages, const AudioTags &tags);
