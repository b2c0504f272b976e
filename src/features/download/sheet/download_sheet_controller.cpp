/*
 * Drives the download sheet: it loads a title's files or seasons, applies the filters and feeds
 * the rows to the view. configure has to come before open, which starts _load. Filter and sort
 * changes end in recompute, which rebuilds the option chips, the rows and the best pick from
 * m_allFiles. A row's button leads through openRoutesFor to startDownload, copyLink, goPremium or
 * takeTelegram. The load and download coroutines check a QPointer after waiting, since the sheet
 * can be gone by then, and m_busy blocks a second start of the same file meanwhile.
 */
#include "features/download/sheet/download_sheet_controller.h"

#include "core/api/api_exception.h"
#include "core/catalogue/files_api.h"
#include "core/navigation/navigator.h"
#include "core/stream/premium_status.h"
#include "core/utils/background.h"
#include "core/widgets/app_snack_bar.h"
#include "features/content/data/detail_api.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_api.h"
#include "features/download/engine/download_guards.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/sheet/download_choice.h"
#include "features/download/sheet/premium_download_api.h"
#include "features/download/sheet/telegram_route.h"
#include "features/me/account/telegram_connect.h"
#include "features/premium/premium_opener.h"

#include <QClipboard>
#include <functional>
#include <QGuiApplication>

namespace {

// Upper limit on the listing pages _missingFilesOf requests for one folder, so that paging ends
// whatever totals the answers report.
constexpr int kMissingPages = 40;

QVariantMap badge(const QString &text, const char *look, const char *icon = "")
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("look"), QString::fromLatin1(look)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)}};
}

// The badges appear in the order they are added here. The size is added for every file, the others
// only when they apply. The title's runtime is needed to tell whether this file is a longer cut.
QVariantList badgesOf(const DownloadFile &file, bool best, std::optional<qint64> runtime)
{
    QVariantList out;
    if (best)
        out << badge(QStringLiteral("Best"), "best", "check");
    if (const auto source = sourceLabel(file))
        out << badge(*source, "source");
    if (const auto codec = codecLabel(file))
        out << badge(*codec, "neutral");
    out << badge(file.sizeLabel(), "neutral");
    if (const auto runtimeText = runtimeLabel(file))
        out << badge(*runtimeText, "neutral");
    if (isLongerCut(file, runtime))
        out << badge(QStringLiteral("Longer cut"), "longer");
    if (file.engSubtitle)
        out << badge(QStringLiteral("SUB"), "sub", "subtitle");
    if (const auto code = file.languageCode())
        out << badge(*code, "language");
    if (file.isHdr)
        out << badge(QStringLiteral("HDR"), "best");
    if (file.forTv)
        out << badge(QStringLiteral("FOR TV"), "dim", "tv");
    if (file.lowTrust)
        out << badge(QStringLiteral("Low Trust"), "danger");
    return out;
}

QVariantList optionsOf(const DownloadOptionList &options, const std::function<bool(const QString &)> &selected,
                       bool withCode)
{
    QVariantList out;
    for (const auto &[label, count] : options) {
        QVariantMap chip{{QStringLiteral("label"), label},
                         {QStringLiteral("count"), count},
                         {QStringLiteral("selected"), selected(label)}};
        // Short code for the chip, taken from the first two letters of the label: "English" gives
        // "EN".
        if (withCode)
            chip.insert(QStringLiteral("code"), label.left(2).toUpper());
        out << chip;
    }
    return out;
}

void snack(QQuickItem *context, const QString &title, const QString &detail, AppSnackKind::Value kind)
{
    if (context)
        showAppSnackBar(context, AppSnackMessage{title, detail, kind, {}});
}

} // namespace

// --- The rows ---------------------------------------------------------------------------------

int DownloadFileRows::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant DownloadFileRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const DownloadFile &file = m_files.at(index.row());
    // Without a best pick no row is marked, rather than one whose id happens to equal a default.
    const bool best = m_best && *m_best == file.id;
    switch (role) {
    case FileIdRole:
        return file.id;
    case FileNameRole:
        return file.fileName;
    case BadgesRole:
        return badgesOf(file, best, m_runtime);
    case BestRole:
        return best;
    case LastRole:
        return index.row() == m_files.size() - 1;
    case BusyRole:
        return m_busy.contains(file.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadFileRows::roleNames() const
{
    return {{FileIdRole, "fileId"}, {FileNameRole, "fileName"}, {BadgesRole, "badges"},
            {BestRole, "isBest"},   {LastRole, "isLast"},       {BusyRole, "busy"}};
}

// The best id and the runtime change inside the same reset as the files, because the badges are
// worked out from all three. Setting them outside it would leave rows showing stale badges.
void DownloadFileRows::reset(QList<DownloadFile> files, std::optional<qint64> bestId,
                             std::optional<qint64> runtimeMinutes)
{
    beginResetModel();
    m_files = std::move(files);
    m_best = bestId;
    m_runtime = runtimeMinutes;
    endResetModel();
}

void DownloadFileRows::setBusy(const QSet<qint64> &busy)
{
    m_busy = busy;
    // Only the busy role is announced, so the rows keep their delegates and scroll position. An
    // empty list is skipped because its last index would be row -1.
    if (!m_files.isEmpty())
        emit dataChanged(index(0), index(int(m_files.size()) - 1), {BusyRole});
}

// --- The sheet --------------------------------------------------------------------------------

DownloadSheetController::DownloadSheetController(QObject *parent)
    : QObject(parent)
{
    // Fills the chips and rows for an empty list, so the view has consistent values to bind to
    // before anything is loaded.
    recompute();
}

DownloadSheetController::~DownloadSheetController() = default;

void DownloadSheetController::configure(DownloadScope scope, std::optional<qint64> runtimeMinutes, Navigator *root)
{
    m_opening = std::move(scope);
    // Kept apart from the opening scope because _load may find that a supposed film is a series.
    // scope() puts the corrected kind back into the copy it returns.
    m_isSeries = m_opening.isSeries;
    m_runtime = runtimeMinutes;
    m_root = root;
    // covered depends on whether the top route is a page, which can change with each push or pop.
    if (root)
        connect(root, &Navigator::depthChanged, this, &DownloadSheetController::coveredChanged);
    recompute();
}

bool DownloadSheetController::covered() const
{
    return m_root && m_root->topIsPage() && m_opened;
}

void DownloadSheetController::open()
{
    // A second call would connect the progress handler twice and load everything again.
    if (m_opened)
        return;
    m_opened = true;
    // An episode that finishes while its folder is open is on this device from then on: its
    // row is marked and the batch bar leaves it out, so it is not fetched a second time.
    connect(&DownloadManager::instance(), &DownloadManager::progress, this, [this](const DownloadProgress &event) {
        // Films have no owned episodes to mark, and an empty path means that no folder is open, so
        // both are left alone.
        if (event.status == DownloadStatus::complete && m_isSeries && !m_path.isEmpty())
            runInBackground(_loadOwned(), lcDownload, "downloaded episodes not read");
    });
    runInBackground(_load(), lcDownload, "download sheet not loaded");
    // Linking is primed only for a Premium account that is not linked yet. An unknown status is
    // refreshed now, so that the first tap on a row is less likely to wait for it.
    PremiumStatus &status = PremiumStatus::instance();
    if (status.premium() && !status.linked())
        runInBackground(TelegramConnect::prime(), lcDownload, "Telegram linking not primed");
    if (!status.known())
        runInBackground(status.refresh(), lcDownload, "Premium status not refreshed");
}

bool DownloadSheetController::loading() const
{
    // Loading lasts until the list for the current kind is set. An empty list counts as loaded,
    // which is why a failed read in _load stores one instead of leaving it unset.
    return m_isSeries ? !m_seasons.has_value() : !m_allFiles.has_value();
}

DownloadScope DownloadSheetController::scope() const
{
    DownloadScope current = m_opening;
    current.isSeries = m_isSeries;
    return current;
}

// Loads what the sheet shows first. A series goes straight to its seasons. A film reads its flat
// file list and, if that is empty, tries the seasons once before settling on "nothing to
// download".
QCoro::Task<void> DownloadSheetController::_load()
{
    QPointer<DownloadSheetController> self(this);
    // The preferences must be loaded before the remembered quality is read further down.
    auto prefs = DownloadPrefs::instance().load();
    co_await prefs;
    if (!self)
        co_return;
    if (m_isSeries) {
        auto seasons = _loadSeasons();
        co_await seasons;
        co_return;
    }
    std::optional<QList<DownloadFile>> loaded;
    bool failed = false;
    try {
        auto fetch = flatFiles();
        loaded = co_await fetch;
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qCWarning(lcDownload).noquote() << "download sheet files not read:" << error.what();
        loaded = QList<DownloadFile>{};
        failed = true;
    }
    if (!self)
        co_return;
    // Only a list that was read and is empty says anything about seasons; a failed read does not.
    if (!failed && loaded->isEmpty() && !m_triedOtherKind) {
        // A "film" without files may be a series whose seasons tell where its files are.
        m_triedOtherKind = true;
        auto fetching = _fetchSeasons();
        QList<DownloadSeason> rows = co_await fetching;
        if (!self)
            co_return;
        if (!rows.isEmpty()) {
            m_isSeries = true;
            m_seasons = std::move(rows);
            // An empty list, not none: the title now counts as a series and has no flat files to
            // show.
            m_allFiles = QList<DownloadFile>{};
            recompute();
            emit browseChanged();
            auto subs = _loadSeriesSubs();
            co_await subs;
            co_return;
        }
    }
    if (!self)
        co_return;
    // The opening quality is chosen from the loaded files and the remembered one. It has to be set
    // before recompute, so that the first rows shown are already filtered by it.
    m_filters._quality = DownloadSheetFilters::_openingQuality(*loaded, DownloadPrefs::instance().quality());
    // Read before the list is moved away on the next line; afterwards it would say nothing about
    // the files.
    const bool any = !loaded->isEmpty();
    m_allFiles = std::move(loaded);
    recompute();
    emit subtitlesChanged();
    if (any) {
        auto subs = _loadSubs();
        co_await subs;
    }
}

// Rebuilds everything derived from the files and filters, so each filter change must end here. The
// options are worked out from the whole list, while the best pick comes from the filtered one and
// therefore is a file the viewer can see. Before the first load the list is treated as empty.
void DownloadSheetController::recompute()
{
    const QList<DownloadFile> files = m_allFiles.value_or(QList<DownloadFile>{});
    const auto inAudio = [this](const QString &l) { return m_filters._audio.contains(l); };
    const auto isQuality = [this](const QString &l) { return m_filters._quality == l; };
    const auto isQuick = [this](const QString &l) { return m_filters._quick == l; };
    m_audioOptions = optionsOf(m_filters._audioOptions(files), inAudio, true);
    m_qualityOptions = optionsOf(m_filters._qualityOptions(files), isQuality, false);
    m_quickOptions = optionsOf(m_filters._quickFilterOptions(files), isQuick, false);
    QList<DownloadFile> filtered = m_filters._filtered(files, m_runtime);
    m_bestId = DownloadSheetFilters::bestId(filtered, m_runtime);
    m_rows.setBusy(m_busy);
    m_rows.reset(std::move(filtered), m_bestId, m_runtime);
    emit changed();
}

void DownloadSheetController::setSearch(const QString &text)
{
    // An unchanged text returns early, because recompute resets the model and would rebuild each
    // row for nothing.
    if (text == m_filters._search)
        return;
    m_filters._search = text;
    recompute();
}

QString DownloadSheetController::sortLabel() const
{
    for (const QVariant &option : sortOptions()) {
        const QVariantList pair = option.toList();
        if (pair.value(0).toString() == m_filters._sort)
            return pair.value(1).toString();
    }
    return QStringLiteral("Sort");
}

// Pairs of the stored key and the text shown for it. The "position" order is labelled "Sort", so
// sortLabel reads "Sort" until size or name is chosen.
QVariantList DownloadSheetController::sortOptions()
{
    return {QVariantList{QStringLiteral("position"), QStringLiteral("Sort")},
            QVariantList{QStringLiteral("size"), QStringLiteral("Size")},
            QVariantList{QStringLiteral("name"), QStringLiteral("Name")}};
}

QString DownloadSheetController::notice() const
{
    // Past this check the list for the current kind is set, which the dereferences below rely on.
    if (loading())
        return {};
    // For a series the text appears only at the top level; inside a folder the path is not empty
    // and no notice is given.
    if (m_isSeries)
        return m_seasons->isEmpty() && m_path.isEmpty() ? QStringLiteral("Nothing to download for this title yet")
                                                        : QString();
    if (!m_rows.files().isEmpty())
        return {};
    // Tells a title without files from one whose files are all hidden by the filters.
    return m_allFiles->isEmpty() ? QStringLiteral("Nothing to download for this title yet")
                                 : QStringLiteral("No files match your filters");
}

void DownloadSheetController::toggleAudio(const QString &language)
{
    // remove answers whether the language was selected, so a selected one is dropped and another
    // one is added. Several languages can be on at once.
    if (!m_filters._audio.remove(language))
        m_filters._audio.insert(language);
    recompute();
}

void DownloadSheetController::toggleQuality(const QString &label)
{
    // Only one quality can be on: picking the current one clears it, picking another replaces it.
    // The cleared state is remembered too, so the next sheet does not bring the old choice back.
    if (m_filters._quality == label)
        m_filters._quality.reset();
    else
        m_filters._quality = label;
    recompute();
    runInBackground(DownloadPrefs::instance().rememberQuality(m_filters._quality), lcDownload,
                    "download quality not remembered");
}

void DownloadSheetController::toggleQuick(const QString &tag)
{
    // A chip that counts no files is ignored, as it would only lead to an empty list.
    for (const QVariant &option : std::as_const(m_quickOptions)) {
        const QVariantMap chip = option.toMap();
        if (chip.value(QStringLiteral("label")).toString() == tag && chip.value(QStringLiteral("count")).toInt() == 0)
            return;
    }
    if (m_filters._quick == tag)
        m_filters._quick.reset();
    else
        m_filters._quick = tag;
    recompute();
}

void DownloadSheetController::setSort(const QString &key)
{
    if (key == m_filters._sort)
        return;
    m_filters._sort = key;
    recompute();
}

// Looks through the visible rows first, then the whole list, since a filter may hide a file while
// its popup is still open. The answer is a copy, so it stays valid across a wait even when the
// lists are replaced.
std::optional<DownloadFile> DownloadSheetController::fileById(qint64 fileId) const
{
    for (const DownloadFile &file : m_rows.files())
        if (file.id == fileId)
            return file;
    if (m_allFiles)
        for (const DownloadFile &file : *m_allFiles)
            if (file.id == fileId)
                return file;
    return std::nullopt;
}

// Busy marks are kept by file id outside the rows. They therefore survive a filter change, where
// recompute hands them to the model again.
void DownloadSheetController::setBusy(qint64 fileId, bool busy)
{
    if (busy)
        m_busy.insert(fileId);
    else
        m_busy.remove(fileId);
    m_rows.setBusy(m_busy);
}

// The navigator's stack is not part of the sheet, so messages shown on it can appear after the
// sheet has closed.
QQuickItem *DownloadSheetController::rootContext() const
{
    return m_root ? m_root->stack() : nullptr;
}

// --- Routes -----------------------------------------------------------------------------------

QCoro::Task<bool> entitledToFastDownload()
{
    PremiumStatus &status = PremiumStatus::instance();
    // The status is asked for only when it is not known yet; otherwise the answer comes without a
    // request.
    if (!status.known()) {
        auto refresh = status.refresh();
        co_await refresh;
    }
    co_return status.premium();
}

void DownloadSheetController::openRoutes(qint64 fileId, QQuickItem *button)
{
    runInBackground(openRoutesFor(fileId, button), lcDownload, "download routes not shown");
}

QCoro::Task<void> DownloadSheetController::openRoutesFor(qint64 fileId, QPointer<QQuickItem> button)
{
    QPointer<DownloadSheetController> self(this);
    auto asking = entitledToFastDownload();
    const bool entitled = co_await asking;
    // The row's button may have been destroyed, hidden or taken out of its window while the status
    // was awaited, and the popup needs it as an anchor.
    if (!self || !button || !button->isVisible() || !button->window())
        co_return;
    // Looked up after the wait, because the lists may have been replaced in the meantime.
    const auto file = fileById(fileId);
    if (!file)
        co_return;
    DownloadChoiceActions actions;
    // Both storage ids are needed for a fast download or a link. With them, an entitled viewer
    // gets both routes and others get a locked fast row that opens Premium. Without them only
    // Telegram can be offered.
    const bool ids = file->channelId && file->messageId;
    bool locked = false;
    if (ids) {
        locked = !entitled;
        if (entitled) {
            // The actions run after the popup has closed, perhaps when the sheet is gone too. They
            // hold a guarded pointer and the file id, and the file is looked up afresh.
            actions.onFastDownload = [self, fileId] {
                if (self)
                    runInBackground(self->startDownload(fileId), lcDownload, "download not started");
            };
            actions.onCopyLink = [self, fileId] {
                if (self)
                    runInBackground(self->copyLink(fileId), lcDownload, "link not copied");
            };
        } else {
            actions.onFastDownload = [self] {
                if (self)
                    runInBackground(self->goPremium(), lcDownload, "Premium not opened");
            };
        }
    }
    if (file->telegramUrl) {
        actions.onTelegram = [self, fileId] {
            if (self)
                runInBackground(self->takeTelegram(fileId), lcDownload, "Telegram not opened");
        };
    }
    // Scene coordinates match the window coordinates that the popup expects for its anchor.
    const QRectF anchor = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    runInBackground(showDownloadChoice(button, anchor, locked, std::move(actions)), lcDownload,
                    "download routes not shown");
}

QCoro::Task<void> DownloadSheetController::startDownload(qint64 fileId)
{
    // Two quick taps on one row would otherwise queue the same file twice; the mark is set before
    // the first wait.
    if (m_busy.contains(fileId))
        co_return;
    const auto file = fileById(fileId);
    if (!file || !file->channelId || !file->messageId)
        co_return;
    QPointer<DownloadSheetController> self(this);
    setBusy(fileId, true);
    // The message's context and the title's scope are taken now, before the waits below.
    const QPointer<QQuickItem> root(rootContext());
    const DownloadScope here = scope();
    auto asking = confirmMeteredStart(root, file->sizeBytes);
    const bool go = co_await asking;
    if (!self)
        co_return;
    // A declined question leaves the sheet open and frees the row for another try.
    if (!go) {
        setBusy(fileId, false);
        co_return;
    }
    DownloadStart request;
    request.channelId = *file->channelId;
    request.messageId = *file->messageId;
    request.fileName = file->fileName;
    request.contentId = here.contentId;
    request.title = here.title;
    request.isSeries = here.isSeries;
    request.episodeLabel = episodeLabelOf(file->fileName);
    request.poster = here.posterUrl;
    request.bytes = file->sizeBytes;
    auto starting = DownloadManager::instance().start(std::move(request));
    const DownloadResult result = co_await starting;
    if (!self)
        co_return;
    setBusy(fileId, false);
    // The sheet closes whether the start worked or was refused; a refusal is then told on the root
    // navigator's stack.
    emit closeRequested();
    if (!result.id) {
        const QString detail = result.message && !result.message->isEmpty() ? *result.message
                                                                              : QStringLiteral("Something went wrong.");
        snack(root, QStringLiteral("Could not download"), detail, AppSnackKind::Error);
    }
}

// Claims a download address and puts it on the clipboard. It shares the busy mark with
// startDownload, so a file cannot be claimed here while it is being started.
QCoro::Task<void> DownloadSheetController::copyLink(qint64 fileId)
{
    if (m_busy.contains(fileId))
        co_return;
    const auto file = fileById(fileId);
    if (!file || !file->channelId || !file->messageId)
        co_return;
    QPointer<DownloadSheetController> self(this);
    setBusy(fileId, true);
    const QPointer<QQuickItem> root(rootContext());
    std::optional<int> status;
    bool copied = false;
    try {
        auto claiming = DownloadApi::instance().claim(*file->channelId, *file->messageId, file->fileName,
                                                      file->sizeBytes);
        const DownloadClaim claim = co_await claiming;
        // An empty address copied under "Link copied" would leave the viewer with nothing to
        // paste: it counts as a failed claim.
        if (!claim.url.isEmpty()) {
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(claim.url);
                // The clipboard is read back because setText reports no failure; only matching
                // text counts as copied.
                copied = clipboard->text() == claim.url;
            }
        }
    } catch (const ApiException &error) {
        // The status is kept solely to recognise a used-up allowance. Other failures leave it
        // unset and get the general text.
        status = error.status();
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    setBusy(fileId, false);
    // Only success closes the sheet. After a failure it stays open, with the row free again.
    if (copied) {
        emit closeRequested();
        snack(root, QStringLiteral("Link copied"), QStringLiteral("Paste it into your download manager."),
              AppSnackKind::Success);
        co_return;
    }
    // An unset status compares unequal to 429, so it falls to the second text.
    const QString detail = status == 429 ? QStringLiteral("Monthly download allowance used. It resets on the 1st.")
                                         : QStringLiteral("Try again in a moment.");
    snack(root, QStringLiteral("Could not prepare that link"), detail, AppSnackKind::Error);
}

QCoro::Task<void> DownloadSheetController::goPremium()
{
    if (QQuickItem *root = rootContext()) {
        auto opening = openPremium(root);
        co_await opening;
    }
}

QCoro::Task<void> DownloadSheetController::takeTelegram(qint64 fileId)
{
    const auto file = fileById(fileId);
    QQuickItem *root = rootContext();
    if (!file || !file->telegramUrl || !root)
        co_return;
    auto route = takeTelegramRoute(root, *file->telegramUrl);
    co_await route;
}

// --- Folder files -----------------------------------------------------------------------------

DownloadFile DownloadSheetController::_fromNodeFile(const PremiumNodeFile &file)
{
    DownloadFile out;
    bool decimal = false;
    // The id arrives as text. "12345" becomes 12345, while text that is not a whole decimal
    // number, such as "a1b2", makes the message id stand in, so the row still has a number to be
    // found by.
    const qint64 id = file.fileId.toLongLong(&decimal, 10);
    out.id = decimal ? id : file.messageId;
    out.fileName = file.name;
    out.sizeBytes = file.sizeBytes;
    out.channelId = file.channelId;
    out.messageId = file.messageId;
    return out;
}

// Collects a folder's files page by page, then leaves out the episodes already on this device.
// With 45 files and pages of 20, the offsets are 0, 20 and 40, and the loop ends when 45 are
// collected.
QCoro::Task<QList<DownloadFile>> DownloadSheetController::_missingFilesOf(DownloadNode node)
{
    const qint64 contentId = m_opening.contentId;
    QList<DownloadFile> collected;
    QSet<QString> keys;
    qint64 offset = 0;
    for (int page = 0; page < kMissingPages; ++page) {
        auto listing = PremiumDownloadApi::node(node.buttonId, contentId, offset);
        const PremiumListing answer = co_await listing;
        const auto *files = std::get_if<PremiumFiles>(&answer);
        // An answer of another kind than a file list ends the paging; what was collected so far is
        // still used.
        if (!files)
            break;
        int added = 0;
        for (const PremiumNodeFile &file : files->files) {
            // Channel and message id together name a file, so one that turns up on two pages is
            // taken once.
            const QString key = QString::number(file.channelId) + QLatin1Char(':') + QString::number(file.messageId);
            if (keys.contains(key))
                continue;
            keys.insert(key);
            collected.append(_fromNodeFile(file));
            ++added;
        }
        // A page that brings nothing new ends the loop even below the total; otherwise repeated
        // answers would be requested up to the page limit.
        if (added == 0 || collected.size() >= files->total)
            break;
        // The next offset follows the page size the answer reports, not the number of files kept,
        // which duplicates can make smaller.
        offset = files->offset + files->pageSize;
    }
    QSet<QString> owned;
    try {
        auto lookup = DownloadManager::instance().downloadedEpisodeLabels(contentId);
        owned = co_await lookup;
    } catch (const std::exception &) {
        // If the owned labels cannot be read, each file counts as missing: an episode may be
        // offered again, but none is silently left out.
        owned.clear();
    }
    QList<DownloadFile> missing;
    for (const DownloadFile &file : std::as_const(collected)) {
        if (!file.channelId || !file.messageId)
            continue;
        const auto label = episodeLabelOf(file.fileName);
        // A file without an episode label cannot be matched to an owned episode and stays in the
        // list.
        if (label && owned.contains(*label))
            continue;
        missing.append(file);
    }
    co_return missing;
}

#include "moc_download_sheet_controller.cpp"
