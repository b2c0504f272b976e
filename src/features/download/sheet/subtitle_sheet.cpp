/*
 * Groups and words the further subtitles for display, and saves a chosen track as a .vtt file. A
 * row object keeps no busy or saved state of its own: it asks the sheet controller under its save
 * key and repeats the controller's signal when that key is named. The save itself runs in a fixed
 * order, text first, then folder and access, then name, then write, so a refused fetch touches no
 * folder. Its result carries either a path or a failure, from which the snack's words are chosen.
 */
#include "features/download/sheet/subtitle_sheet.h"

#include "core/utils/background.h"
#include "core/widgets/app_snack_bar.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_files.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_paths.h"
#include "features/download/sheet/download_sheet_controller.h"

#include <QQuickItem>

#include <algorithm>

namespace {

// Sort rank that comes before the name: 0 for English, 2 for "und", 1 for the rest. Without it
// "Arabic" would stand ahead of English.
int languageRank(const QString &code)
{
    if (code == QLatin1String("eng"))
        return 0;
    if (code == QLatin1String("und"))
        return 2;
    return 1;
}

} // namespace

// The shared name lookup is bypassed for "und", so that code always reads the same here.
QString subtitleLanguageName(const QString &code)
{
    return code == QLatin1String("und") ? QStringLiteral("Unknown language") : catalogueSubName(code);
}

// Collects rows by language code, then sorts the groups only; inside a group the rows keep the
// order they came in. Rows fre, und, eng, fre give the groups eng, fre with two rows, und.
QList<MoreSubtitleGroup> groupMoreSubtitles(const QList<CatalogSubtitle> &rows)
{
    QList<MoreSubtitleGroup> groups;
    for (const CatalogSubtitle &row : rows) {
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const MoreSubtitleGroup &g) { return g.language == row.language; });
        if (found == groups.end()) {
            groups.append({row.language, subtitleLanguageName(row.language), {}});
            // The append may move the list's storage, so the iterator is taken anew and points at
            // the group just added.
            found = groups.end() - 1;
        }
        found->rows.append(row);
    }
    // Stable: two codes of one rank and one name keep the order they first appeared in.
    std::stable_sort(groups.begin(), groups.end(), [](const MoreSubtitleGroup &a, const MoreSubtitleGroup &b) {
        const int ra = languageRank(a.language);
        const int rb = languageRank(b.language);
        if (ra != rb)
            return ra < rb;
        // Case-sensitive order puts capitals before small letters; equal names compare as 0, which
        // leaves the stable sort to decide.
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return groups;
}

// Marks come in a fixed order whatever the row: a forced SDH row from OpenSubtitles reads
// "OpenSubtitles · forced, SDH". With no marks the separator is left out too.
QString moreSubtitleTitle(const CatalogSubtitle &row)
{
    QString title = row.fromRelease() ? QStringLiteral("From our release") : QStringLiteral("OpenSubtitles");
    QStringList marks;
    if (row.forced)
        marks << QStringLiteral("forced");
    if (row.hearingImpaired)
        marks << QStringLiteral("SDH");
    if (row.machineTranslated)
        marks << QStringLiteral("machine translated");
    if (!marks.isEmpty())
        title += QStringLiteral(" \u00b7 ") + marks.join(QStringLiteral(", "));
    return title;
}

// A release that is present wins over the resolution, even when its name is empty. "Film.mkv"
// gives "Film", while "Film.MKV" stays whole.
std::optional<QString> moreSubtitleDetail(const CatalogSubtitle &row)
{
    if (row.release) {
        QString name = *row.release;
        for (const char *ending : {".mkv", ".mp4", ".avi"})
            if (name.endsWith(QLatin1String(ending), Qt::CaseSensitive)) {
                // Fits because the three endings are four characters each; an ending of another
                // length would need its own count.
                name.chop(4);
                // One ending at most is cut: "a.mp4.mkv" becomes "a.mp4", where going on would
                // match ".mp4" next.
                break;
            }
        return name;
    }
    return row.resolution;
}

QString moreSubtitlesLanguageKey(const QString &language)
{
    return QStringLiteral("more-subs-") + language;
}

// Identifies one save by episode and track: track "k1" gives "sub-save-S01E05-k1" for an episode
// and "sub-save-title-k1" without one. Rows look up their busy and saved marks by this text, so
// both sides must build it here.
QString subtitleSaveKey(const QString &trackKey, const std::optional<QString> &episodeLabel)
{
    return QStringLiteral("sub-save-") + episodeLabel.value_or(QStringLiteral("title")) + QLatin1Char('-') + trackKey;
}

// Title "Dune" with S01E05 and eng gives "Dune.S01E05.eng.vtt". A download's stem is used as it
// is, and the episode label is then not added. The result may still hold characters a file system
// refuses; the caller cleans it.
QString subtitleFileName(const std::optional<QString> &downloadStem, const QString &title,
                         const std::optional<QString> &episodeLabel, const QString &languageCode)
{
    QStringList parts;
    if (downloadStem) {
        parts << *downloadStem;
    } else {
        const QString trimmed = title.trimmed();
        parts << (trimmed.isEmpty() ? QStringLiteral("subtitles") : trimmed);
        if (episodeLabel)
            parts << *episodeLabel;
    }
    parts << languageCode << QStringLiteral("vtt");
    return parts.join(QLatin1Char('.'));
}

// The arguments are taken by value because the coroutine uses them after its waits, when the
// caller's own may be gone. A failed fetch passes its reason on; trouble with the folder, the name
// or the write ends as unavailable, with the details in the log only.
QCoro::Task<SubtitleSaveResult> saveCatalogueSubtitle(qint64 contentId, std::optional<QString> episodeLabel,
                                                      std::optional<QString> language, bool isSeries, QString title,
                                                      CatalogueSubTrack track)
{
    try {
        auto fetching = SubtitleDownloadApi::fetchVtt(contentId, track.key, language);
        const SubtitleFetch fetched = co_await fetching;
        if (const auto *failure = std::get_if<SubtitleFetchFailure>(&fetched))
            co_return SubtitleSaveResult{*failure, std::nullopt};
        const QString text = std::get<QString>(fetched);

        DownloadLocation &location = DownloadLocation::instance();
        auto resolving = location.resolveFor(isSeries, title);
        const QString folder = co_await resolving;
        auto access = location.ensureAccess();
        const bool accessible = co_await access;
        auto readying = DownloadLocation::folderReady(folder);
        const bool ready = co_await readying;
        // Checked before a name is worked out, since neither the lookup nor the write is of use
        // without the folder.
        if (!accessible || !ready)
            co_return SubtitleSaveResult{SubtitleFetchFailure::unavailable, std::nullopt};

        // Asks for the name of this title's or episode's download; without one the file name falls
        // back to the title.
        auto stemming = DownloadManager::instance().localNameStem(contentId, episodeLabel);
        const std::optional<QString> stem = co_await stemming;
        // Cleaned as a whole, after joining, so the title and the language code both pass through
        // it.
        const QString name = DownloadLocation::sanitizeFileName(
            subtitleFileName(stem, title, episodeLabel, track.language), folder);
        // The name (the service's language code in it) stays one plain name inside the folder.
        if (!downloadpaths::isInside(folder, name)) {
            qCWarning(lcDownload).noquote() << "subtitle name refused";
            co_return SubtitleSaveResult{SubtitleFetchFailure::unavailable, std::nullopt};
        }
        const QString path = downloadpaths::join(folder, name);
        // Never through a link planted at the name: a temporary of its own, renamed over it.
        QString error;
        if (!downloadfiles::writeWhole(folder, name, text.toUtf8(), error)) {
            qCWarning(lcDownload).noquote() << "subtitle not written:" << error;
            co_return SubtitleSaveResult{SubtitleFetchFailure::unavailable, std::nullopt};
        }
        co_return SubtitleSaveResult{std::nullopt, path};
    } catch (const std::exception &error) {
        qCWarning(lcDownload).noquote() << "subtitle not saved:" << error.what();
    }
    // Reached only after a caught exception, as the paths through the try block return by
    // themselves.
    co_return SubtitleSaveResult{SubtitleFetchFailure::unavailable, std::nullopt};
}

// A path decides for success before the failure is looked at; only the file name is shown, not the
// folder.
SubtitleSaveMessage subtitleSaveMessage(const SubtitleSaveResult &result)
{
    if (result.path) {
        const QString &path = *result.path;
        // Takes the later of the two separators. In "/v/Dune.eng.vtt" the last is at 2, so the
        // name starts at 3; with no separator both searches give -1 and the whole text is kept.
        const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        return {AppSnackKind::Success, QStringLiteral("Subtitles saved"), path.mid(cut + 1)};
    }
    // A result with neither path nor failure is worded as unavailable.
    switch (result.failure.value_or(SubtitleFetchFailure::unavailable)) {
    case SubtitleFetchFailure::dailyLimit:
        return {AppSnackKind::Info, QStringLiteral("Daily subtitle limit reached"),
                QStringLiteral("You can download 50 subtitles a day. More after midnight.")};
    case SubtitleFetchFailure::premiumRequired:
        return {AppSnackKind::Info, QStringLiteral("A Premium subtitle"),
                QStringLiteral("OpenSubtitles and release subtitles are for Premium members. Saved subtitles stay free.")};
    case SubtitleFetchFailure::extracting:
        return {AppSnackKind::Info, QStringLiteral("Still extracting that subtitle"),
                QStringLiteral("It is being pulled out of the release. Try again shortly.")};
    case SubtitleFetchFailure::extractLimit:
        return {AppSnackKind::Info, QStringLiteral("Daily extraction limit reached"),
                QStringLiteral("Saved and OpenSubtitles subtitles still work today.")};
    case SubtitleFetchFailure::signedOut:
        return {AppSnackKind::Error, QStringLiteral("Sign in to download subtitles"),
                QStringLiteral("Your session has ended. Sign in again and retry.")};
    case SubtitleFetchFailure::unavailable:
        break;
    }
    return {AppSnackKind::Error, QStringLiteral("Could not save subtitles"), QStringLiteral("Try again in a moment.")};
}

DownloadSheetController *SubtitleRowState::sheet() const
{
    return m_sheet.data();
}

// The row follows one sheet at a time: the old sheet's connection goes before the new one is made,
// or its saves would still refresh this row. The sheet is not owned, and null is accepted.
void SubtitleRowState::setSheet(DownloadSheetController *sheet)
{
    if (m_sheet == sheet)
        return;
    if (m_sheet)
        disconnect(m_sheet.data(), nullptr, this, nullptr);
    m_sheet = sheet;
    if (m_sheet)
        connect(m_sheet.data(), &DownloadSheetController::subtitleSaveChanged, this, [this](const QString &key) {
            // The key is built when the signal arrives, so a track or episode set after connecting
            // is matched too.
            if (key == saveKey())
                emit changed();
        });
    emit changed();
}

// A string property cannot be absent, so an empty episode label stands for a title without
// episodes.
QString SubtitleRowState::saveKey() const
{
    return subtitleSaveKey(m_key, m_episode.isEmpty() ? std::nullopt : std::optional(m_episode));
}

// Without a sheet, or once it has been destroyed and the pointer has cleared itself, the row
// counts as not busy.
bool SubtitleRowState::busy() const
{
    return m_sheet && m_sheet->subtitleBusy(saveKey());
}

bool SubtitleRowState::saved() const
{
    return m_sheet && m_sheet->subtitleSaved(saveKey());
}

// For views, which get no result back; _save() is the same work as a task that can be awaited.
void SubtitleRowState::save()
{
    runInBackground(_save(), lcDownload, "subtitle not saved");
}

QCoro::Task<void> SubtitleRowState::_save()
{
    if (!m_sheet)
        co_return;
    const std::optional<QString> episode = m_episode.isEmpty() ? std::nullopt : std::optional(m_episode);
    // Empty for a catalogue track, so no converter language is passed on; only further subtitles
    // set it.
    const std::optional<QString> further = m_further.isEmpty() ? std::nullopt : std::optional(m_further);
    // Uses the same key that busy() and saved() ask for, so the sheet's marks for this save find
    // their way back to the row.
    auto saving = m_sheet->_saveSubtitle(saveKey(), CatalogueSubTrack{m_key, m_language, m_label, std::nullopt},
                                         episode, further);
    co_await saving;
}

#include "moc_subtitle_sheet.cpp"
