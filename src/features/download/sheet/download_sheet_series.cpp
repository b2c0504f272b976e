// The series side of the download sheet: season rows joined to their Premium folders and the folder
// browser with its pages and downloaded-episode marks (download_sheet_series_starts.cpp: the
// starts made from an open folder).

#include "features/download/sheet/download_sheet_controller.h"

#include "core/api/api_exception.h"
#include "core/catalogue/files_api.h"
#include "core/navigation/navigator.h"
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
#include "features/download/sheet/season_rows.h"
#include "features/download/sheet/telegram_route.h"
#include "features/premium/premium_opener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Identifies a file across pages by its two ids, so channel 12 with message 34 gives "12:34". A
// missing id counts as 0, so files without either id share "0:0", and on later pages appendPage
// keeps only the first of them.
QString fileKey(const DownloadFile &file)
{
    return QString::number(file.channelId.value_or(0)) + QLatin1Char(':') + QString::number(file.messageId.value_or(0));
}

} // namespace

// Does nothing when the sheet has no root item to show the bar on, so the message is then dropped.
void DownloadSheetController::snackHere(const QString &title, const QString &detail, int kind) const
{
    if (QQuickItem *root = rootContext())
        showAppSnackBar(root, AppSnackMessage{title, detail, AppSnackKind::Value(kind), {}});
}

// --- Season rows ------------------------------------------------------------------------------

QCoro::Task<QList<DownloadSeason>> DownloadSheetController::_fetchSeasons()
{
    // Copied before the first wait: no QPointer guards this coroutine, so nothing after a wait may
    // touch the controller.
    const qint64 contentId = m_opening.contentId;
    // The two sources fail separately. An error leaves its list empty and is only logged, so the
    // rows can still be built from the other source.
    QList<SeasonButton> buttons;
    try {
        auto asking = fetchSeasonButtons(contentId);
        buttons = co_await asking;
    } catch (const std::exception &error) {
        qCInfo(lcDownload).noquote() << "season buttons not read:" << error.what();
    }
    QList<PremiumNode> folders;
    try {
        auto asking = PremiumDownloadApi::forContent(contentId);
        const PremiumListing listing = co_await asking;
        // A listing can hold files instead of folders. Such an answer gives nothing to join, and
        // the folder list stays empty.
        if (const auto *nodes = std::get_if<PremiumNodes>(&listing))
            folders = nodes->nodes;
    } catch (const std::exception &error) {
        qCInfo(lcDownload).noquote() << "Premium season folders not read:" << error.what();
    }
    co_return matchSeasonRows(buttons, folders);
}

// Errors from fetchFiles are not caught here; _loadSeasons catches them and treats the list as
// empty.
QCoro::Task<QList<DownloadFile>> DownloadSheetController::flatFiles()
{
    auto fetch = fetchFiles(m_opening.contentId);
    const QList<ApiFile> answer = co_await fetch;
    QList<DownloadFile> files;
    files.reserve(answer.size());
    for (const ApiFile &file : answer) {
        // Stays unset for a file without a download address, so the file is still listed, only
        // without a Telegram link.
        std::optional<QString> telegram;
        if (file.downloadUrl && !file.downloadUrl->isEmpty())
            telegram = toTelegramWebLink(*file.downloadUrl);
        files.append(DownloadFile::fromApiFile(file, telegram));
    }
    co_return files;
}

QCoro::Task<void> DownloadSheetController::_loadSeasons()
{
    QPointer<DownloadSheetController> self(this);
    auto fetching = _fetchSeasons();
    QList<DownloadSeason> rows = co_await fetching;
    if (!self)
        co_return;
    // Empty rows lead to one attempt to read the content as a film. The flag is set before the
    // wait, so a second call cannot repeat the attempt and stores its empty list instead.
    if (rows.isEmpty() && !m_triedOtherKind) {
        m_triedOtherKind = true;
        QList<DownloadFile> files;
        try {
            auto fetch = flatFiles();
            files = co_await fetch;
        } catch (const std::exception &error) {
            if (self)
                qCInfo(lcDownload).noquote() << "series without seasons, files not read:" << error.what();
        }
        if (!self)
            co_return;
        if (!files.isEmpty()) {
            // A "series" with files and no seasons is shown as the film it is.
            m_isSeries = false;
            m_filters._quality = DownloadSheetFilters::_openingQuality(files, DownloadPrefs::instance().quality());
            m_allFiles = std::move(files);
            recompute();
            emit browseChanged();
            emit subtitlesChanged();
            auto subs = _loadSubs();
            co_await subs;
            co_return;
        }
    }
    // Also reached with no rows when the film attempt found no files or failed. The optional then
    // holds an empty list, which differs from the unset state before loading.
    m_seasons = std::move(rows);
    recompute();
    emit browseChanged();
    emit subtitlesChanged();
    if (m_isSeries) {
        auto subs = _loadSeriesSubs();
        co_await subs;
    }
}

// Gives an empty list both before the seasons are loaded and when there are none. The index of
// each row is what openSeasonMenu takes back.
QVariantList DownloadSheetController::seasonRows() const
{
    QVariantList out;
    if (!m_seasons)
        return out;
    for (int i = 0; i < m_seasons->size(); ++i) {
        const DownloadSeason &season = m_seasons->at(i);
        out << QVariantMap{{QStringLiteral("index"), i},
                           {QStringLiteral("label"), season.label},
                           {QStringLiteral("hasFolder"), season.node.has_value()},
                           {QStringLiteral("hasLink"), season.url && !season.url->isEmpty()}};
    }
    return out;
}

void DownloadSheetController::openSeasonMenu(int index, QQuickItem *pill)
{
    runInBackground(openSeasonMenuFor(index, pill), lcDownload, "season routes not shown");
}

// Builds the menu from what the season has: a folder gives the browse action, a link gives the
// Telegram action, and an action without a target stays unset.
QCoro::Task<void> DownloadSheetController::openSeasonMenuFor(int index, QPointer<QQuickItem> pill)
{
    QPointer<DownloadSheetController> self(this);
    auto asking = entitledToFastDownload();
    const bool entitled = co_await asking;
    // Everything is checked after the wait, because meanwhile the sheet or pill may have gone, the
    // season list may have changed, or a folder may have been opened over the rows.
    if (!self || !pill || !pill->isVisible() || !pill->window() || !m_seasons || index < 0
        || index >= m_seasons->size() || !m_path.isEmpty())
        co_return;
    // The season is copied, and the actions below capture their own node, address and QPointer,
    // because they can run after this coroutine has ended.
    const DownloadSeason season = m_seasons->at(index);
    DownloadChoiceActions actions;
    if (season.node) {
        // The folder action is offered either way; without the entitlement it leads to Premium
        // instead of opening the folder.
        if (entitled) {
            const DownloadNode node = *season.node;
            actions.onBrowse = [self, node] {
                if (self)
                    runInBackground(self->_openNode(node), lcDownload, "folder not opened");
            };
        } else {
            actions.onBrowse = [self] {
                if (self)
                    runInBackground(self->goPremium(), lcDownload, "Premium not opened");
            };
        }
    }
    if (season.url && !season.url->isEmpty()) {
        const QString url = *season.url;
        // The root item is looked up when the action is chosen, not when the menu is built, so a
        // sheet closed in between simply ignores the choice.
        actions.onTelegram = [self, url] {
            QQuickItem *root = self ? self->rootContext() : nullptr;
            if (root)
                runInBackground(takeTelegramRoute(root, url), lcDownload, "Telegram not opened");
        };
    }
    // Locked applies only to a season that has a folder; one with just a Telegram link is never
    // locked.
    const bool locked = season.node.has_value() && !entitled;
    const QRectF anchor = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    runInBackground(showDownloadChoice(pill, anchor, locked, std::move(actions)), lcDownload,
                    "season routes not shown");
}

// --- The open folder --------------------------------------------------------------------------

void DownloadSheetController::setPath(QList<DownloadNode> path)
{
    // Paths are compared by their labels, so "Season 1" and "Season 1/1080p" differ, while
    // reopening the same folder for a retry does not count as a move.
    const auto joined = [](const QList<DownloadNode> &nodes) {
        QStringList labels;
        for (const DownloadNode &node : nodes)
            labels << node.label;
        return labels.join(QLatin1Char('/'));
    };
    // Tested apart from the labels because a lone folder with an empty label joins to the same
    // text as no path at all.
    const bool closing = !m_path.isEmpty() && path.isEmpty();
    const bool moved = joined(path) != joined(m_path);
    m_path = std::move(path);
    if (closing) {
        // The folder view is gone: its picks, its batch and its download-all with it.
        ++m_viewGen;
        m_batchBusy = false;
        m_startingFolder.reset();
    }
    if (moved || closing) {
        m_picked.clear();
        m_selecting = false;
    }
}

// With push the node is added to the path; without it the node is already the last entry, as when
// going back or retrying. The node is taken by value, so clearing m_nodes below cannot destroy the
// one being opened.
QCoro::Task<void> DownloadSheetController::_openNode(DownloadNode node, bool push)
{
    QPointer<DownloadSheetController> self(this);
    // Each opening takes a new number. Requests compare it after their waits, so an answer for a
    // folder already left is dropped.
    const int gen = ++m_browseGen;
    QList<DownloadNode> path = m_path;
    if (push)
        path.append(node);
    setPath(std::move(path));
    // The old folder's rows go, and the signals are sent, before the request starts, so the view
    // shows loading rather than rows that do not match the path.
    m_nodes.clear();
    m_browsedFiles.clear();
    m_browsedSubs.reset();
    m_rowFlags.clear();
    m_total = 0;
    m_nextOffset = 0;
    m_browsing = true;
    m_browseFailed = false;
    // Reset here because a page request still running for the old folder returns on the changed
    // number without clearing the flag.
    m_loadingMore = false;
    emit browseChanged();
    emit subtitlesChanged();
    emit changed();

    std::optional<PremiumListing> answer;
    try {
        auto listing = PremiumDownloadApi::node(node.buttonId, m_opening.contentId, 0);
        answer = co_await listing;
    } catch (const std::exception &error) {
        if (self)
            qCInfo(lcDownload).noquote() << "folder not opened:" << error.what();
    }
    // A newer opening or a step back owns the loading state now, so a late answer must leave every
    // field alone.
    if (!self || m_browseGen != gen)
        co_return;
    m_browsing = false;
    if (!answer) {
        m_browseFailed = true;
        emit browseChanged();
        emit subtitlesChanged();
        emit changed();
        co_return;
    }
    // A folder of folders fills m_nodes only. m_browsedFiles stays empty, which also keeps
    // _hasMore false.
    if (const auto *nodes = std::get_if<PremiumNodes>(&*answer)) {
        for (const PremiumNode &folder : nodes->nodes)
            m_nodes.append(_toNode(folder));
        emit browseChanged();
        emit changed();
        co_return;
    }
    appendPage(std::get<PremiumFiles>(*answer), true);
    emit browseChanged();
    emit subtitlesChanged();
    emit changed();
    // The rows are already announced; subtitles and downloaded marks arrive later, each with its
    // own signal, so neither delays the list.
    runInBackground(_loadBrowsedSubs(), lcDownload, "folder subtitles not loaded");
    auto owning = _loadOwned();
    co_await owning;
}

// Adds at the end only, so row indexes held in m_picked and m_rowFlags still point to the same
// files after more pages load.
void DownloadSheetController::appendPage(const PremiumFiles &page, bool firstPage)
{
    if (firstPage) {
        // The first page is shown as listed, repeats and all.
        for (const PremiumNodeFile &file : page.files)
            m_browsedFiles.append(_fromNodeFile(file));
    } else {
        // Later pages can repeat rows if the listing shifts between requests, so they are checked
        // against all shown rows and against themselves.
        QSet<QString> shown;
        shown.reserve(m_browsedFiles.size() + page.files.size());
        for (const DownloadFile &file : std::as_const(m_browsedFiles))
            shown.insert(fileKey(file));
        for (const PremiumNodeFile &file : page.files) {
            DownloadFile row = _fromNodeFile(file);
            const QString key = fileKey(row);
            if (shown.contains(key))
                continue;
            shown.insert(key);
            m_browsedFiles.append(std::move(row));
        }
    }
    m_total = page.total;
    // The offset moves by the page size, not by the rows kept: offset 50 with size 50 gives 100
    // even if some rows were repeats. Counting rows instead would request part of the page again.
    m_nextOffset = page.offset + page.pageSize;
    // A page without files ends the paging, whatever the total said.
    if (!firstPage && page.files.isEmpty())
        m_total = m_browsedFiles.size();
}

// One step up reloads the parent from its first page, as its rows were not kept. From the
// outermost folder it closes the folder view.
void DownloadSheetController::_browseBack()
{
    if (m_path.isEmpty())
        return;
    QList<DownloadNode> path = m_path;
    path.removeLast();
    if (!path.isEmpty()) {
        // Copied out before the path is moved into setPath, which leaves the local list unusable.
        const DownloadNode parent = path.constLast();
        setPath(std::move(path));
        runInBackground(_openNode(parent, false), lcDownload, "folder not opened");
        return;
    }
    // Makes any answer still under way stale, so it cannot fill the closed view.
    ++m_browseGen;
    setPath({});
    m_nodes.clear();
    m_browsedFiles.clear();
    m_browsedSubs.reset();
    m_rowFlags.clear();
    // The dropped request will not clear this flag itself, so it is cleared here.
    m_browsing = false;
    m_browseFailed = false;
    emit browseChanged();
    emit subtitlesChanged();
    emit changed();
}

// Reloads the last folder of the path from its first page without adding it again.
void DownloadSheetController::retryBrowse()
{
    if (!m_path.isEmpty())
        runInBackground(_openNode(m_path.constLast(), false), lcDownload, "folder not opened");
}

void DownloadSheetController::openFolder(int index)
{
    if (index >= 0 && index < m_nodes.size())
        runInBackground(_openNode(m_nodes.at(index)), lcDownload, "folder not opened");
}

void DownloadSheetController::loadMore()
{
    runInBackground(_loadMore(), lcDownload, "next page not loaded");
}

// Runs one page request at a time and only inside an open folder. A second call during the wait
// returns at once, so the same offset is not requested twice.
QCoro::Task<void> DownloadSheetController::_loadMore()
{
    if (m_loadingMore || m_path.isEmpty())
        co_return;
    QPointer<DownloadSheetController> self(this);
    // Read but not raised: this extends the current folder rather than replacing it.
    const int gen = m_browseGen;
    m_loadingMore = true;
    emit browseChanged();
    std::optional<PremiumListing> answer;
    try {
        auto listing = PremiumDownloadApi::node(m_path.constLast().buttonId, m_opening.contentId, m_nextOffset);
        answer = co_await listing;
    } catch (const std::exception &error) {
        if (self)
            qCInfo(lcDownload).noquote() << "next page not read:" << error.what();
    }
    if (!self || m_browseGen != gen)
        co_return;
    m_loadingMore = false;
    // On an error, or an answer that holds folders, nothing is appended and m_nextOffset stays, so
    // the next call asks for the same page again.
    const auto *page = answer ? std::get_if<PremiumFiles>(&*answer) : nullptr;
    if (page)
        appendPage(*page, false);
    emit browseChanged();
    if (page) {
        runInBackground(_loadBrowsedSubs(), lcDownload, "folder subtitles not loaded");
        auto owning = _loadOwned();
        co_await owning;
    }
}

// Refreshes the downloaded marks for the whole content, not just this folder. _startFromBar also
// awaits it to decide from current marks.
QCoro::Task<void> DownloadSheetController::_loadOwned()
{
    QPointer<DownloadSheetController> self(this);
    const int gen = m_browseGen;
    QSet<QString> owned;
    try {
        auto lookup = DownloadManager::instance().downloadedEpisodeLabels(m_opening.contentId);
        owned = co_await lookup;
    } catch (const std::exception &) {
        // A failed lookup replaces the old marks with an empty set, so no earlier mark is kept.
        owned.clear();
    }
    if (!self || m_browseGen != gen)
        co_return;
    m_owned = std::move(owned);
    emit browseChanged();
}

// Skipped repeats can hold the row count below the total: with 58 distinct rows of 60 this stays
// true until an empty page makes appendPage lower the total to 58.
bool DownloadSheetController::_hasMore() const
{
    return !m_browsedFiles.isEmpty() && m_browsedFiles.size() < m_total;
}

QStringList DownloadSheetController::pathLabels() const
{
    QStringList out;
    for (const DownloadNode &node : m_path)
        out << node.label;
    return out;
}

QVariantList DownloadSheetController::folderRows() const
{
    QVariantList out;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const DownloadNode &node = m_nodes.at(i);
        // Only a folder that is not a menu and has a known, positive file count can be started
        // whole; a missing count is taken as 0.
        const bool wholeable = !node.isMenu && node.fileCount.value_or(0) > 0;
        // Matched by button id, so the mark stays with the right folder if the rows are reloaded.
        const bool starting = m_startingFolder && *m_startingFolder == node.buttonId;
        out << QVariantMap{{QStringLiteral("index"), i},
                           {QStringLiteral("label"), node.label},
                           {QStringLiteral("subtitle"), node.subtitle().value_or(QString())},
                           {QStringLiteral("wholeable"), wholeable},
                           {QStringLiteral("starting"), starting},
                           {QStringLiteral("canStart"), !m_startingFolder && !m_batchBusy}};
    }
    return out;
}

QVariantList DownloadSheetController::browsedFileRows() const
{
    QVariantList out;
    out.reserve(m_browsedFiles.size());
    for (int i = 0; i < m_browsedFiles.size(); ++i) {
        const DownloadFile &file = m_browsedFiles.at(i);
        // Both ids are needed to start, copy or pick a file; the handlers check them again.
        const bool ids = file.channelId && file.messageId;
        // A row without an entry reads as all flags off, and reading it adds no entry.
        const RowFlags flags = m_rowFlags.value(i);
        out << QVariantMap{{QStringLiteral("index"), i},
                           {QStringLiteral("name"), file.fileName},
                           {QStringLiteral("size"), file.sizeBytes >= 1 ? file.sizeLabel() : QString()},
                           {QStringLiteral("owned"), isOwnedFile(file, m_owned)},
                           {QStringLiteral("ids"), ids},
                           {QStringLiteral("selectable"), m_selecting && ids},
                           {QStringLiteral("selected"), m_picked.contains(i)},
                           {QStringLiteral("starting"), flags.starting},
                           {QStringLiteral("copying"), flags.copying},
                           {QStringLiteral("copied"), flags.copied}};
    }
    return out;
}
