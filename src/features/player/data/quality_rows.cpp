/*
 * Turns the player's flat list of copies into the rows the quality panel draws. qualityPanelRows
 * groups the copies by height, lets each group be represented by the playing copy or else by its
 * first one, and adds a row per copy only under an expanded height. Indexes in the rows point into
 * the list that was passed in, so rows must be rebuilt when that list changes. Nothing is
 * remembered between calls: the caller holds the expanded keys and the current index.
 */
#include "features/player/data/quality_rows.h"

#include "features/player/data/resolution_group.h"

namespace {

const QString kDot = QStringLiteral(" · ");

// Searches by file key because the grouped copies are separate objects from those in the list; of
// two entries with the same key the first one's index is returned.
int indexOf(const QList<StreamOption> &options, const StreamOption &option)
{
    const QString key = option.fileKey();
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).fileKey() == key)
            return int(i);
    return -1;
}

QString tierDetail(const StreamOption &shown, const std::optional<QString> &audio)
{
    QStringList parts;
    // sizeLabel gives an empty string for an unknown size, which would leave a stray dot at the
    // front of the joined text, hence the test first.
    if (formatSize(shown.sizeBytes))
        parts.append(shown.sizeLabel());
    if (const auto bitrate = shown.bitrateLabel())
        parts.append(*bitrate);
    if (const auto encoder = shown.encoder())
        parts.append(*encoder);
    if (const auto codec = shown.codecLabel())
        parts.append(*codec);
    if (audio)
        parts.append(*audio);
    return parts.join(kDot);
}

QualityAlternateRow alternateRow(const StreamOption &copy, int index, bool showLanguages,
                                 const std::optional<StreamOption> &current)
{
    QualityAlternateRow row;
    row.index = index;
    row.fileKey = copy.fileKey();
    QStringList head{formatSize(copy.sizeBytes).value_or(QStringLiteral("Unknown size"))};
    if (const auto bitrate = formatBitrate(copy.videoBitrateKbps))
        head.append(*bitrate);
    row.headline = head.join(kDot);
    if (const auto encoder = copy.encoder())
        row.badges.append(*encoder);
    if (const auto codec = copy.codecLabel())
        row.badges.append(*codec);
    if (showLanguages)
        for (const QString &code : copy.languages)
            row.badges.append(code.toUpper());
    // An audio line that is present but empty counts as absent, so the row falls through to the
    // variant label and then to the file name.
    if (const auto audio = copy.audioLine(showLanguages); audio && !audio->isEmpty())
        row.detail = *audio;
    else if (copy.variantLabel && !copy.variantLabel->isEmpty())
        row.detail = *copy.variantLabel;
    else
        row.detail = copy.name;
    row.selected = current && current->channelId == copy.channelId && current->messageId == copy.messageId;
    return row;
}

} // namespace

QString qualityDisplayLabel(const std::optional<QString> &label)
{
    if (!label)
        return QStringLiteral("Other");
    // The length test leaves a lone "P" as it is, since cutting its last letter would leave no
    // height in front.
    if (label->size() >= 2 && label->endsWith(QLatin1Char('P')))
        return label->left(label->size() - 1) + QLatin1Char('p');
    return *label;
}

std::optional<QString> qualityRungAudio(const QList<StreamOption> &group, const StreamOption &shown,
                                        bool showLanguages)
{
    if (!rungAudioDiffers(group, showLanguages))
        return std::nullopt;
    return shown.audioLine(showLanguages);
}

QList<QualityTierRow> qualityPanelRows(const QList<StreamOption> &options, int currentIndex, int audioChoiceCount,
                                       const QSet<QString> &expanded)
{
    // An index outside the list, such as -1, becomes none here, and then no tier or alternate row
    // is marked as selected.
    const std::optional<StreamOption> current =
        currentIndex >= 0 && currentIndex < options.size() ? std::optional(options.at(currentIndex)) : std::nullopt;
    const bool showLanguages = audioChoiceCount > 1;
    QList<QualityTierRow> rows;
    for (const ResolutionGroup &group : groupByResolution(options)) {
        if (group.options.isEmpty())
            continue;
        bool inGroup = false;
        if (current)
            for (const StreamOption &copy : group.options)
                inGroup = inGroup || copy.fileKey() == current->fileKey();
        // Both branches are existing objects that outlive this pass of the loop, so the reference
        // stays valid and no copy is made.
        const StreamOption &shown = inGroup ? *current : group.options.first();
        QualityTierRow row;
        // The key keeps the capital form of the group label, "1080P" rather than "1080p"; the
        // strings in the expanded set must match this form.
        row.key = group.label.value_or(QStringLiteral("OTHER"));
        row.label = qualityDisplayLabel(group.label);
        row.index = indexOf(options, shown);
        row.audioText = qualityRungAudio(group.options, shown, showLanguages);
        row.detail = tierDetail(shown, row.audioText);
        row.selected = inGroup;
        row.canToggle = group.options.size() >= 2;
        // A height with a single copy stays closed even when its key is still in the expanded set,
        // for example after the list has shrunk.
        row.expanded = row.canToggle && expanded.contains(row.key);
        if (row.expanded)
            for (const StreamOption &copy : group.options)
                row.alternates.append(alternateRow(copy, indexOf(options, copy), showLanguages, current));
        rows.append(row);
    }
    return rows;
}
