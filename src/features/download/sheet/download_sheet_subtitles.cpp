// The subtitle sections of the download sheet: the film's library and further subtitles, the
// series' library by season, and the subtitles of the episodes an open folder lists; and the
// saves of those subtitles, kept by their save keys while the sheet is open.

#include "features/download/sheet/download_sheet_controller.h"

#include "core/widgets/app_snack_bar.h"
#include "features/download/sheet/subtitle_sheet.h"

#include <QQuickItem>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace {

// Builds the map for one subtitle row. With episode "S01E05" and a language named English the
// title reads "English · S01E05"; without an episode it reads "English · subtitles". "detail" and
// "further" start empty here, and moreSubtitleGroups fills them for its own rows.
QVariantMap entryOf(const CatalogueSubTrack &track, const std::optional<QString> &episode)
{
    const QString name = subtitleLanguageName(track.language);
    return {{QStringLiteral("key"), track.key},
            {QStringLiteral("language"), track.language},
            {QStringLiteral("label"), track.label},
            {QStringLiteral("episode"), episode.value_or(QString())},
            {QStringLiteral("title"), name + QStringLiteral(" \u00b7 ") + episode.value_or(QStringLiteral("subtitles"))},
            {QStringLiteral("detail"), QString()},
            {QStringLiteral("further"), QString()},
            {QStringLiteral("saveKey"), subtitleSaveKey(track.key, episode)}};
}

} // namespace

QCoro::Task<void> DownloadSheetController::_loadSubs()
{
    // The controller can be destroyed while the request is pending, so no member may be touched
    // after a co_await until self has been checked. m_isSeries is read again then too, because the
    // answer is of use to a film only.
    QPointer<DownloadSheetController> self(this);
    auto listing = SubtitleDownloadApi::list(m_opening.contentId);
    const std::optional<SubtitleListing> answer = co_await listing;
    if (!self || m_isSeries)
        co_return;
    // A failed listing leaves m_subs without a value, which hides the film section. A film with no
    // tracks gives a list that is there but empty, and the section still counts as loaded.
    m_subs = answer ? std::optional(answer->movieTracks) : std::nullopt;
    emit subtitlesChanged();
    // The further subtitles are asked for after the library has been announced, so the library
    // rows need not wait for them. They are asked for even when the library could not be read.
    auto more = _loadMoreSubs();
    co_await more;
}

QCoro::Task<void> DownloadSheetController::_loadMoreSubs()
{
    QPointer<DownloadSheetController> self(this);
    auto asking = SubtitleDownloadApi::more(m_opening.contentId);
    QList<CatalogSubtitle> rows = co_await asking;
    if (!self || m_isSeries)
        co_return;
    // An empty list is stored as well: more() turns a failed source into no rows, so a missing
    // value here means only that no answer has been stored.
    m_moreSubs = std::move(rows);
    emit subtitlesChanged();
}

QCoro::Task<void> DownloadSheetController::_loadSeriesSubs()
{
    QPointer<DownloadSheetController> self(this);
    auto listing = SubtitleDownloadApi::list(m_opening.contentId);
    std::optional<SubtitleListing> answer = co_await listing;
    if (!self || !m_isSeries)
        co_return;
    // A failed answer is stored as no value, and _loadBrowsedSubs then asks for the listing
    // itself.
    m_seriesSubs = std::move(answer);
    emit subtitlesChanged();
}

QCoro::Task<void> DownloadSheetController::_loadBrowsedSubs()
{
    QPointer<DownloadSheetController> self(this);
    // The labels below belong to the files listed now. If m_browseGen has changed by the time the
    // answer arrives, the result would describe other files and is dropped.
    const int gen = m_browseGen;
    QStringList labels;
    // Several files of one episode give a single label, and files whose names carry no season and
    // episode are passed over.
    for (const DownloadFile &file : std::as_const(m_browsedFiles))
        if (const auto label = episodeLabelOf(file.fileName); label && !labels.contains(*label))
            labels << *label;
    std::optional<SubtitleListing> listing = m_seriesSubs;
    if (!listing) {
        auto asking = SubtitleDownloadApi::list(m_opening.contentId);
        listing = co_await asking;
    }
    if (!self || m_browseGen != gen || !listing)
        co_return;
    // Kept so that the season list and later folders can use it without another request. The value
    // is tested again because _loadSeriesSubs may have stored its own answer during the wait.
    if (!m_seriesSubs)
        m_seriesSubs = listing;
    QList<QPair<QString, QList<CatalogueSubTrack>>> browsed;
    for (const QString &label : std::as_const(labels)) {
        const QList<CatalogueSubTrack> tracks = listing->tracksFor(label);
        if (!tracks.isEmpty())
            browsed.append({label, tracks});
    }
    // Text order agrees with episode order while the numbers have two digits: "S01E02" comes
    // before "S01E10".
    std::sort(browsed.begin(), browsed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_browsedSubs = std::move(browsed);
    emit subtitlesChanged();
}

// Decides which section the sheet shows; an empty text means none. The entry methods rely on this
// choice, so a section may be named only when the data it reads is present.
QString DownloadSheetController::subtitleSection() const
{
    if (!m_isSeries)
        return !m_allFiles.has_value() || !m_subs ? QString() : QStringLiteral("film");
    // Inside a folder the section waits until browsing has ended without failure, the folder has
    // files and their subtitles were looked up. It is named even if that lookup found no tracks.
    if (!m_path.isEmpty())
        return !m_browsing && !m_browseFailed && !m_browsedFiles.isEmpty() && m_browsedSubs ? QStringLiteral("browsed")
                                                                                             : QString();
    return m_seasons && m_seriesSubs ? QStringLiteral("series") : QString();
}

QVariantList DownloadSheetController::subtitleEntries() const
{
    QVariantList out;
    const QString section = subtitleSection();
    // "film" and "browsed" are returned only when m_subs or m_browsedSubs holds a value, so both
    // are dereferenced without a test. For "series" the list stays empty; those rows come from
    // seriesSubtitleEntries, one season at a time.
    if (section == QLatin1String("film")) {
        for (const CatalogueSubTrack &track : *m_subs)
            out << entryOf(track, std::nullopt);
    } else if (section == QLatin1String("browsed")) {
        for (const auto &[label, tracks] : *m_browsedSubs)
            for (const CatalogueSubTrack &track : tracks)
                out << entryOf(track, label);
    }
    return out;
}

QVariantList DownloadSheetController::moreSubtitleGroups() const
{
    QVariantList out;
    if (subtitleSection() != QLatin1String("film") || !m_moreSubs)
        return out;
    for (const MoreSubtitleGroup &group : groupMoreSubtitles(*m_moreSubs)) {
        QVariantList rows;
        for (const CatalogSubtitle &row : group.rows) {
            // The row is recast as a library track so that entryOf can build the common fields,
            // including the save key. The inserts below then replace the title and detail, and set
            // "further" to the language, which stays empty for library rows.
            const CatalogueSubTrack track{row.key, row.language, row.label, std::nullopt};
            QVariantMap entry = entryOf(track, std::nullopt);
            entry.insert(QStringLiteral("title"), moreSubtitleTitle(row));
            entry.insert(QStringLiteral("detail"), moreSubtitleDetail(row).value_or(QString()));
            entry.insert(QStringLiteral("further"), row.language);
            entry.insert(QStringLiteral("rowKey"), QStringLiteral("more-row-") + row.key);
            rows << entry;
        }
        out << QVariantMap{{QStringLiteral("language"), group.language},
                           {QStringLiteral("name"), group.name},
                           {QStringLiteral("key"), moreSubtitlesLanguageKey(group.language)},
                           {QStringLiteral("rows"), rows}};
    }
    return out;
}

QVariantList DownloadSheetController::seriesSubtitleSeasons() const
{
    QVariantList out;
    if (!m_seriesSubs)
        return out;
    for (const qint64 season : m_seriesSubs->seasons()) {
        // Counts episodes, not tracks: two episodes with three tracks each give 2.
        const auto count = std::count_if(m_seriesSubs->episodes.cbegin(), m_seriesSubs->episodes.cend(),
                                         [season](const SubtitleEpisode &e) { return e.season == season; });
        out << QVariantMap{{QStringLiteral("season"), season}, {QStringLiteral("count"), qint64(count)}};
    }
    return out;
}

QVariantList DownloadSheetController::seriesSubtitleEntries(int season) const
{
    QVariantList out;
    if (!m_seriesSubs)
        return out;
    const QList<qint64> seasons = m_seriesSubs->seasons();
    if (seasons.isEmpty())
        return out;
    // A season without subtitles falls back to the first one listed. seasons() is sorted, so with
    // seasons 1 and 3 a request for season 2 shows season 1.
    const qint64 shown = seasons.contains(season) ? season : seasons.constFirst();
    for (const SubtitleEpisode &entry : m_seriesSubs->episodes)
        if (entry.season == shown)
            for (const CatalogueSubTrack &track : entry.tracks)
                out << entryOf(track, episodeLabelFor(entry.season, entry.episode));
    return out;
}

// The arguments are taken by value because the coroutine still uses them after its caller has gone
// on.
QCoro::Task<void> DownloadSheetController::_saveSubtitle(QString saveKey, CatalogueSubTrack track,
                                                         std::optional<QString> episodeLabel,
                                                         std::optional<QString> furtherLanguage)
{
    // A save that is running or done is not started again. A failed one has both flags false, so
    // it can be tried once more.
    const SubtitleSave before = m_subtitleSaves.value(saveKey);
    if (before.busy || before.saved)
        co_return;
    QPointer<DownloadSheetController> self(this);
    m_subtitleSaves[saveKey].busy = true;
    emit subtitleSaveChanged(saveKey);
    // Copied before the first wait, so that each retry uses the same title and content id even if
    // the controller's scope changes meanwhile.
    const DownloadScope here = scope();
    SubtitleSaveResult result;
    // Only an "extracting" answer is retried. The count starts at 0 and is tested after the
    // attempt, so a limit of 3 would allow four attempts in all.
    for (int retries = 0;; ++retries) {
        auto attempt = saveCatalogueSubtitle(here.contentId, episodeLabel, furtherLanguage, episodeLabel.has_value(),
                                             here.title, track);
        result = co_await attempt;
        if (!self)
            co_return;
        if (result.failure != SubtitleFetchFailure::extracting || retries >= SubtitleRowState::kMaxRetries)
            break;
        // Still being pulled out of a release: asked again a little later, while the sheet is open.
        auto waiting = QCoro::sleepFor(m_subtitleRetryDelay);
        co_await waiting;
        if (!self)
            co_return;
    }
    // The outcome is recorded before the root item is looked up, so the row leaves its busy state
    // even when there is no item to show the message on.
    m_subtitleSaves[saveKey] = SubtitleSave{false, result.path.has_value()};
    emit subtitleSaveChanged(saveKey);
    QQuickItem *root = rootItem();
    if (!root)
        co_return;
    const SubtitleSaveMessage message = subtitleSaveMessage(result);
    showAppSnackBar(root, AppSnackMessage{message.title, message.detail, AppSnackKind::Value(message.kind), {}});
}
