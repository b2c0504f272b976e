/*
 * Builds the player's record of one playable copy, either from an episode in a season variant or
 * from a release-file row, and derives the texts shown for it. The two factories settle languages,
 * audio tags and a resolution label once; height, codec, encoder and the labels are worked out
 * again from the stored fields on each call. Where the fields leave something open, the release
 * name and the variant label are parsed for it. The free functions at the end format sizes and
 * bitrates for the members and for other callers.
 */
#include "features/player/data/stream_option.h"

#include "core/catalogue/files_api.h"
#include "core/stream/release_names.h"
#include "core/stream/stream_catalogue.h"
#include "features/player/data/language_codes.h"

#include <cmath>

namespace {

constexpr double kMiB = 1'048'576.0;
constexpr double kBytesPerGiB = 1'073'741'824.0;

std::optional<QString> nonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The decimal is kept only below ten: 4.5 gives "4.5" and 12.3 gives "12".
QString oneDecimalBelowTen(double value)
{
    return QString::number(value, 'f', value < 10 ? 1 : 0);
}

} // namespace

StreamOption StreamOption::fromEpisode(const StreamEpisode &episode, const SeasonVariant &variant)
{
    const AudioTags labelTags = parseAudioTags(variant.label, true);
    const AudioTags nameTags = parseAudioTags(episode.name);
    AudioTags merged = labelTags;
    // Label codes keep their places at the front and a name's code is appended only if new, which
    // keeps the list in first-seen order without repeats from the name.
    for (const QString &code : nameTags.codes)
        if (!merged.codes.contains(code))
            merged.codes.append(code);
    // A flag set by either source holds, since the label or the name may mention what the other
    // leaves out.
    merged.dual = labelTags.dual || nameTags.dual;
    merged.dubbed = labelTags.dubbed || nameTags.dubbed;
    merged.multi = labelTags.multi || nameTags.multi;
    merged.subbed = labelTags.subbed || nameTags.subbed;

    StreamOption option;
    option.channelId = episode.channelId;
    option.messageId = episode.messageId;
    option.name = episode.name;
    option.sizeBytes = episode.sizeBytes;
    // The variant label decides, and the name is parsed only when the label yields no resolution.
    option.resolutionLabel = parseResolution(variant.label);
    if (!option.resolutionLabel)
        option.resolutionLabel = parseResolution(episode.name);
    option.variantLabel = variant.label;
    option.variantKey = variant.key;
    option.languages = merged.codes;
    option.audioTags = merged;
    return option;
}

StreamOption StreamOption::fromFile(const ApiFile &row)
{
    const AudioTags tags = parseAudioTags(row.fileName);
    StreamOption option;
    option.channelId = row.channelId.value_or(0);
    option.messageId = row.messageId.value_or(0);
    option.name = row.fileName;
    option.sizeBytes = row.fileSizeBytes;
    // An empty label must become none, or resolution() would return it and never try the file
    // name.
    option.resolutionLabel = nonEmpty(row.resolutionLabel);
    // The row's own languages lead and the name's codes follow, while audioTags below keeps only
    // what the name said.
    option.languages = mergeLanguages(row.languages, tags);
    option.audioTags = tags;
    return option;
}

QString StreamOption::fileKey() const
{
    return QString::number(channelId) + QLatin1Char(':') + QString::number(messageId);
}

std::optional<QString> StreamOption::resolution() const
{
    if (resolutionLabel)
        return resolutionLabel;
    if (auto parsed = parseResolution(name))
        return parsed;
    return parseResolution(variantLabel);
}

// Goes through resolution(), so a copy without a stored label can still get a height from its name
// or variant label; grouping by height rests on this.
std::optional<int> StreamOption::height() const
{
    return resolutionHeight(resolution());
}

std::optional<QString> StreamOption::codecLabel() const
{
    // The codec may come from the variant label when the name has none, but the container is read
    // from the name alone. Either part can stand by itself, and a codec outside the three below
    // adds nothing.
    auto codec = parseCodec(name);
    if (!codec)
        codec = parseCodec(variantLabel);
    QStringList parts;
    if (codec == QLatin1String("h264"))
        parts.append(QStringLiteral("H.264"));
    else if (codec == QLatin1String("hevc"))
        parts.append(QStringLiteral("HEVC"));
    else if (codec == QLatin1String("av1"))
        parts.append(QStringLiteral("AV1"));
    if (const auto container = containerName(parseContainer(name)))
        parts.append(*container);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> StreamOption::encoder() const
{
    return parseEncoder(name);
}

std::optional<QString> StreamOption::bitrateLabel() const
{
    return formatBitrate(videoBitrateKbps);
}

QString StreamOption::sizeLabel() const
{
    return formatSize(sizeBytes).value_or(QString());
}

std::optional<QString> StreamOption::audioLine(bool withLanguages) const
{
    // Without languages an empty list is passed but the tags still go in, so a line can remain
    // even when languages are hidden.
    return audioSummary(withLanguages ? languages : QStringList(), audioTags);
}

std::optional<QString> formatSize(qint64 bytes)
{
    if (bytes < 1)
        return std::nullopt;
    // Sizes are divided by binary units though labelled MB and GB: 734,003,200 bytes give "700 MB"
    // and 1,610,612,736 give "1.5 GB".
    const double gib = double(bytes) / kBytesPerGiB;
    if (gib < 1)
        return QString::number(qint64(std::round(double(bytes) / kMiB))) + QStringLiteral(" MB");
    return oneDecimalBelowTen(gib) + QStringLiteral(" GB");
}

std::optional<QString> formatBitrate(std::optional<qint64> kbps)
{
    if (!kbps || *kbps <= 0)
        return std::nullopt;
    if (*kbps < 1000)
        return QString::number(*kbps) + QStringLiteral(" kbps");
    // Unlike sizes, bitrates use steps of 1000, so 4500 kbps reads "4.5 Mbps".
    return oneDecimalBelowTen(double(*kbps) / 1000.0) + QStringLiteral(" Mbps");
}

QStringList mergeLanguages(const QStringList &languages, const AudioTags &tags)
{
    // Tag codes are compared as they stand, so they must already be in canonical form for a repeat
    // to be noticed.
    QStringList out = canonicalLanguages(languages);
    for (const QString &code : tags.codes)
        if (!out.contains(code))
            out.append(code);
    return out;
}
