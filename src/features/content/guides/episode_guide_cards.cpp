// The cards of the title page's episode guide: each episode of the chosen season with its guide
// title, still, runtime or size and resume progress, and the guide-only seasons' cards.

#include "features/content/guides/episode_guide_controller.h"

#include "core/session/continue_watching.h"
#include "core/stream/premium_stream_api.h"
#include "features/content/guides/guide_rules.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/data/stream_option.h"
#include "features/player/data/stream_ranking.h"

#include <algorithm>

namespace {

// A title of blanks counts as none, so callers move on to their next choice instead of showing an
// empty line.
std::optional<QString> trimmedTitle(const EpisodeMeta &meta)
{
    if (!meta.title)
        return std::nullopt;
    const QString t = meta.title->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

// Prefers the medium still and falls back to the other one when the medium is missing or empty. No
// picture gives an empty string, not an invalid variant, so the card's "image" is always text.
QVariant imageOf(const std::optional<EpisodeMeta> &meta)
{
    if (!meta || !meta->hasStill())
        return QString();
    if (meta->mediumStill && !meta->mediumStill->isEmpty())
        return *meta->mediumStill;
    return meta->still.value_or(QString());
}

} // namespace

// Finds the guide entry for a stream episode, first by the numbers in its label and then by its
// place in the list. A label that parses but has no guide entry also goes on to the second way.
std::optional<EpisodeMeta> EpisodeGuideController::metaFor(const StreamEpisode &episode, int index) const
{
    if (m_meta.isEmpty())
        return std::nullopt;
    if (const auto parsed = parseEpisodeLabel(episode.label)) {
        // parseEpisodeLabel answers (episode, season).
        const auto found = m_meta.constFind(WatchApi::metaKey(parsed->second, parsed->first));
        if (found != m_meta.constEnd())
            return *found;
    }
    const auto variant = currentVariant();
    if (variant && variant->season) {
        // Position stands in for the episode number: index 4 looks up episode 5 of the variant's
        // season. This holds only if the list starts at episode 1 and has no gaps.
        const auto found = m_meta.constFind(WatchApi::metaKey(*variant->season, index + 1));
        if (found != m_meta.constEnd())
            return *found;
    }
    return std::nullopt;
}

// The resume entry is looked up per title; the season key and index then pick the episode within
// it. None means there is nothing to show for this title or episode.
std::optional<double> EpisodeGuideController::progressFor(const QString &key, int index) const
{
    const auto entry = ContinueWatching::instance().entryFor(m_contentId);
    if (!entry)
        return std::nullopt;
    return entry->episodeProgress(key, index);
}

QVariantMap EpisodeGuideController::card(int index, const StreamEpisode &episode) const
{
    const auto meta = metaFor(episode, index);
    QString title;
    // The guide title wins, then the stream's label, then its name, which may itself be empty.
    if (meta && trimmedTitle(*meta))
        title = *trimmedTitle(*meta);
    else if (!episode.label.isEmpty())
        title = episode.label;
    else
        title = episode.name;
    // Only the compact layout fills in a numbered title; otherwise the title may stay empty.
    if (title.isEmpty() && m_compact)
        title = QStringLiteral("Episode ") + QString::number(index + 1);
    std::optional<QString> subtitle = meta ? meta->runtimeLabel() : std::nullopt;
    if (!subtitle && episode.sizeBytes > 0)
        subtitle = formatSize(episode.sizeBytes);
    // The same season key must serve both the progress lookup and the busy test, as an index alone
    // does not tell seasons apart.
    const QString key = m_selected.value_or(QString());
    const auto progress = progressFor(key, index);
    // A progress of -1 marks an episode without one, so that 0 remains a real value.
    return QVariantMap{{QStringLiteral("index"), index},
                       {QStringLiteral("number"), index + 1},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("subtitle"), subtitle.value_or(QString())},
                       {QStringLiteral("image"), imageOf(meta)},
                       {QStringLiteral("progress"), progress.value_or(-1.0)},
                       {QStringLiteral("busy"), m_launching == GuideRules::launchKey(index, key)}};
}

QVariantList EpisodeGuideController::episodes() const
{
    QVariantList out;
    // The selected season is dereferenced below, so this test has to come first.
    if (m_view != View::Premium || !m_selected)
        return out;
    const auto list = m_lists.constFind(*m_selected);
    // A season whose list is not in m_lists yet gives no cards, and constFind does not add an
    // entry for it.
    if (list == m_lists.constEnd())
        return out;
    for (qsizetype i = 0; i < list->size(); ++i)
        out.append(card(int(i), list->at(i)));
    return out;
}

// Builds cards for a season known only from the guide: picks its entries out of the metadata of
// every season and sorts them by episode number.
QVariantList EpisodeGuideController::lockedEpisodes() const
{
    QList<EpisodeMeta> entries;
    for (const EpisodeMeta &meta : m_meta)
        if (meta.season == m_lockedSeason)
            entries << meta;
    std::sort(entries.begin(), entries.end(),
              [](const EpisodeMeta &a, const EpisodeMeta &b) { return a.number < b.number; });
    QVariantList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const EpisodeMeta &meta = entries.at(i);
        const auto title = trimmedTitle(meta);
        // The desktop card numbers by position; the compact row shows the episode's own number.
        const int number = m_compact ? meta.number : int(i) + 1;
        // Uses the same keys as card(), with progress and busy fixed. The fallback title takes the
        // episode's own number even where the card numbers by position: if the guide has just
        // episodes 3 and 4, the desktop cards are numbered 1 and 2 but titled "Episode 3" and
        // "Episode 4".
        out.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("number"), number},
            {QStringLiteral("title"), title ? *title : QStringLiteral("Episode ") + QString::number(meta.number)},
            {QStringLiteral("subtitle"), meta.runtimeLabel().value_or(QString())},
            {QStringLiteral("image"), imageOf(meta)},
            {QStringLiteral("progress"), -1.0},
            {QStringLiteral("busy"), false}});
    }
    return out;
}

// Gives the index of the episode to resume, provided the resume entry belongs to the selected
// season. The first episode (index 0) gives -1 just like no entry, so callers cannot tell the two
// apart.
int EpisodeGuideController::openingIndex() const
{
    const auto entry = ContinueWatching::instance().entryFor(m_contentId);
    if (!entry || !m_selected || entry->seasonKey != m_selected || !entry->episodeIndex || *entry->episodeIndex <= 0)
        return -1;
    return *entry->episodeIndex;
}
