// The starts made from an open folder of the download sheet's series side: one file, picked
// files, a whole folder, and the copied link of one file.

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

// How long a row shows its copied mark, in milliseconds: two seconds.
constexpr int kCopiedMs = 2000;

// An absent message and an empty one both get the general text, so the error bar always has a
// detail line.
QString failureDetail(const std::optional<QString> &message)
{
    return message && !message->isEmpty() ? *message : QStringLiteral("Something went wrong.");
}

} // namespace

// Describes the bar for two modes: while selecting, the count and size come from the picked rows;
// otherwise they cover what startableFiles returns for the loaded rows. Three picked files of 700
// bytes each give count 3 and 2100 bytes.
QVariantMap DownloadSheetController::batchBar() const
{
    const QList<DownloadFile> startable = startableFiles(m_browsedFiles, m_owned);
    // Does not depend on m_owned, so downloaded marks change the label's count but do not by
    // themselves hide the bar.
    const bool visible = !m_browsing && !m_browseFailed && !streamableFiles(m_browsedFiles).isEmpty();
    int count = 0;
    qint64 bytes = 0;
    bool anyUnselected = false;
    if (m_selecting) {
        count = int(m_picked.size());
        for (int index : m_picked)
            bytes += m_browsedFiles.at(index).sizeBytes;
    } else {
        count = int(startable.size());
        for (const DownloadFile &file : startable)
            bytes += file.sizeBytes;
    }
    // Uses the same test as selectAll, so the flag is true exactly when that call would find a row
    // to add.
    for (int i = 0; i < m_browsedFiles.size(); ++i) {
        const DownloadFile &file = m_browsedFiles.at(i);
        if (file.channelId && file.messageId && !isOwnedFile(file, m_owned) && !m_picked.contains(i))
            anyUnselected = true;
    }
    const BatchBarLabel label = batchBarLabel(m_selecting, count, bytes, m_batchBusy);
    return {{QStringLiteral("visible"), visible},
            {QStringLiteral("text"), label.text},
            {QStringLiteral("enabled"), label.enabled},
            {QStringLiteral("busy"), m_batchBusy},
            {QStringLiteral("selecting"), m_selecting},
            {QStringLiteral("anyUnselected"), anyUnselected},
            {QStringLiteral("count"), count}};
}

// Ignored outside selection mode and for rows without both ids. Unlike selectAll it does not test
// m_owned, so a downloaded file can still be picked by hand.
void DownloadSheetController::toggleFile(int index)
{
    if (!m_selecting || index < 0 || index >= m_browsedFiles.size())
        return;
    const DownloadFile &file = m_browsedFiles.at(index);
    if (!file.channelId || !file.messageId)
        return;
    // A pick that was present is removed, otherwise it goes to the end. Tapping rows 4, 1 and 4
    // leaves only 1, and the batch later takes files in this order.
    if (!m_picked.removeOne(index))
        m_picked.append(index);
    emit browseChanged();
}

// Selection cannot begin during a batch, because _startBatch clears the picks and leaves the mode
// when it ends.
void DownloadSheetController::selectMode()
{
    if (m_batchBusy || m_selecting)
        return;
    m_selecting = true;
    emit browseChanged();
}

// Adds to the existing picks and covers loaded rows only; files on pages not yet loaded are not
// included.
void DownloadSheetController::selectAll()
{
    if (m_batchBusy || !m_selecting)
        return;
    for (int i = 0; i < m_browsedFiles.size(); ++i) {
        const DownloadFile &file = m_browsedFiles.at(i);
        if (file.channelId && file.messageId && !isOwnedFile(file, m_owned) && !m_picked.contains(i))
            m_picked.append(i);
    }
    emit browseChanged();
}

void DownloadSheetController::cancelSelect()
{
    if (m_batchBusy)
        return;
    m_selecting = false;
    m_picked.clear();
    emit browseChanged();
}

void DownloadSheetController::startFromBar()
{
    runInBackground(_startFromBar(), lcDownload, "batch not started");
}

// Starts the picks as they are, or, outside selection mode, what startableFiles returns for the
// loaded rows.
QCoro::Task<void> DownloadSheetController::_startFromBar()
{
    if (m_batchBusy)
        co_return;
    QList<DownloadFile> files;
    if (m_selecting) {
        for (int index : std::as_const(m_picked))
            files.append(m_browsedFiles.at(index));
    } else {
        // What is on this device is read again first: an episode may have finished since.
        QPointer<DownloadSheetController> self(this);
        // The wait below may see another folder opened or selection begun. Either changes what the
        // bar stands for, so the start is then abandoned.
        const int gen = m_browseGen;
        auto owning = _loadOwned();
        co_await owning;
        if (!self || m_browseGen != gen || m_selecting)
            co_return;
        files = startableFiles(m_browsedFiles, m_owned);
    }
    // Two quick taps can both pass the busy test above while the marks are read. _startBatch tests
    // again and sets the flag before its own wait, so only one goes on.
    auto batch = _startBatch(std::move(files));
    co_await batch;
}

// The outermost folder names the season: for the path "Season 2" then "1080p" this gives "Season
// 2". Without an open folder there is none.
std::optional<QString> DownloadSheetController::seasonOfPath() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    return m_path.constFirst().label;
}

// Shared by the bar and whole-folder starts. It returns at once for an empty list or while another
// batch is running.
QCoro::Task<void> DownloadSheetController::_startBatch(QList<DownloadFile> files, std::optional<QString> season)
{
    if (m_batchBusy || files.isEmpty())
        co_return;
    QPointer<DownloadSheetController> self(this);
    // The view number is used, not the browse number, so a batch outlives moves between folders
    // and still clears its flag. Closing the folder view raises the number.
    const int view = m_viewGen;
    m_batchBusy = true;
    emit browseChanged();
    // _startFolder passes the season it read before listing files, since the path may have changed
    // by then; other callers take it from the current path.
    if (!season)
        season = seasonOfPath();
    const DownloadScope here = scope();
    const QPointer<QQuickItem> root(rootContext());
    auto starting = startDownloadBatch(root, std::move(files), here.contentId, here.posterUrl, season, here.title,
                                       m_starter);
    const std::optional<QString> refused = co_await starting;
    // When the view was closed, setPath has already reset the busy flag. Clearing it here could
    // end the busy state of a later batch.
    if (!self || m_viewGen != view)
        co_return;
    m_batchBusy = false;
    m_picked.clear();
    m_selecting = false;
    emit browseChanged();
    // A value is the reason for refusal; no value means there is nothing to report.
    if (refused)
        snackHere(QStringLiteral("Could not download"), *refused, AppSnackKind::Error);
}

void DownloadSheetController::startFolder(int index)
{
    if (index >= 0 && index < m_nodes.size())
        runInBackground(_startFolder(m_nodes.at(index)), lcDownload, "folder not started");
}

// Lists the folder's missing files, then hands them to _startBatch. The folder is taken by value
// because m_nodes may be cleared during the waits.
QCoro::Task<void> DownloadSheetController::_startFolder(DownloadNode folder)
{
    if (m_batchBusy || m_startingFolder)
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int view = m_viewGen;
    const std::optional<QString> season = seasonOfPath();
    // Set before listing begins, so the row shows progress and a second folder start is refused
    // meanwhile.
    m_startingFolder = folder.buttonId;
    emit browseChanged();
    std::optional<QList<DownloadFile>> missing;
    try {
        auto collecting = _missingFilesOf(folder);
        missing = co_await collecting;
    } catch (const std::exception &error) {
        if (self)
            qCInfo(lcDownload).noquote() << "folder's files not listed:" << error.what();
    }
    if (!self || m_viewGen != view)
        co_return;
    // Three outcomes: a filled list is started, an empty list means nothing is missing, and no
    // list means the listing failed.
    if (missing && !missing->isEmpty()) {
        auto batch = _startBatch(std::move(*missing), season);
        co_await batch;
        if (!self || m_viewGen != view)
            co_return;
        // Kept set until the batch has been answered, so the row stays marked through both the
        // listing and the start.
        m_startingFolder.reset();
        emit browseChanged();
        co_return;
    }
    m_startingFolder.reset();
    emit browseChanged();
    if (missing)
        snackHere(QStringLiteral("Everything downloaded"),
                  QStringLiteral("Every episode in ") + folder.label + QStringLiteral(" is already on this device."),
                  AppSnackKind::Info);
    else
        snackHere(QStringLiteral("Could not download"),
                  QStringLiteral("Couldn't open ") + folder.label + QStringLiteral(". Try again."), AppSnackKind::Error);
}

void DownloadSheetController::startFile(int index)
{
    runInBackground(_start(index), lcDownload, "download not started");
}

void DownloadSheetController::copyFileLink(int index)
{
    runInBackground(_copy(index), lcDownload, "link not copied");
}

// Asks for consent through confirmMeteredStart, then passes one file to the starter. The row's
// flag covers both waits, so repeated taps on it do nothing.
QCoro::Task<void> DownloadSheetController::_start(int index)
{
    if (index < 0 || index >= m_browsedFiles.size())
        co_return;
    // A copy, because opening another folder during a wait clears m_browsedFiles.
    const DownloadFile file = m_browsedFiles.at(index);
    if (!file.channelId || !file.messageId)
        co_return;
    // This reference is used only before the first wait. Later changes to m_rowFlags could
    // invalidate it, so the entry is looked up by index again afterwards.
    RowFlags &flags = m_rowFlags[index];
    if (flags.starting || flags.copying)
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int gen = m_browseGen;
    // Tests the pointer first, then the browse number: in another folder the same index would mean
    // a different file.
    const auto rowAlive = [&] { return self && m_browseGen == gen; };
    flags.starting = true;
    emit browseChanged();
    const QPointer<QQuickItem> root(rootContext());
    auto asking = confirmMeteredStart(root.data(), file.sizeBytes);
    const bool go = co_await asking;
    if (!rowAlive())
        co_return;
    // Declining is not an error, so the row returns to normal without a message.
    if (!go) {
        m_rowFlags[index].starting = false;
        emit browseChanged();
        co_return;
    }
    const DownloadScope here = scope();
    DownloadStart request;
    request.channelId = *file.channelId;
    request.messageId = *file.messageId;
    request.fileName = file.fileName;
    request.contentId = here.contentId;
    request.title = here.title;
    request.isSeries = true;
    request.episodeLabel = episodeLabelOf(file.fileName);
    request.poster = here.posterUrl;
    request.bytes = file.sizeBytes;
    request.seasonLabel = seasonOfPath();
    // The local copy lasts until the answer arrives, so the function object outlives its own
    // running task even if the controller is destroyed. Without a set starter, DownloadManager is
    // used.
    DownloadStarter starter = m_starter;
    if (!starter)
        starter = [](DownloadStart r) { return DownloadManager::instance().start(std::move(r)); };
    auto starting = starter(std::move(request));
    const DownloadResult result = co_await starting;
    // Leaving the folder only drops the row update and any message; the request already made is
    // not cancelled here.
    if (!rowAlive())
        co_return;
    m_rowFlags[index].starting = false;
    emit browseChanged();
    // Success is judged by the presence of an id, not by the message.
    if (!result.id)
        snackHere(QStringLiteral("Could not download"), failureDetail(result.message), AppSnackKind::Error);
}

// Claims an address for the file and puts it on the clipboard. A start and a copy exclude each
// other on the same row.
QCoro::Task<void> DownloadSheetController::_copy(int index)
{
    if (index < 0 || index >= m_browsedFiles.size())
        co_return;
    const DownloadFile file = m_browsedFiles.at(index);
    if (!file.channelId || !file.messageId)
        co_return;
    if (m_rowFlags.value(index).starting || m_rowFlags.value(index).copying)
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int gen = m_browseGen;
    const auto rowAlive = [&] { return self && m_browseGen == gen; };
    m_rowFlags[index].copying = true;
    emit browseChanged();
    // Filled only by an ApiException. For other failures it stays empty, which does not equal 429,
    // so the general retry text is shown.
    std::optional<int> status;
    bool copied = false;
    try {
        auto claiming = DownloadApi::instance().claim(*file.channelId, *file.messageId, file.fileName, file.sizeBytes);
        const DownloadClaim claim = co_await claiming;
        // An empty address would put nothing on the clipboard under a check mark: a failed claim.
        if (!claim.url.isEmpty()) {
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(claim.url);
                // The text is read back, so the check mark appears only if the clipboard really
                // holds the address.
                copied = clipboard->text() == claim.url;
            }
        }
    } catch (const ApiException &error) {
        status = error.status();
    } catch (const std::exception &) {
    }
    if (!rowAlive())
        co_return;
    m_rowFlags[index].copying = false;
    if (copied) {
        m_rowFlags[index].copied = true;
        emit browseChanged();
        // With the controller as context, Qt drops the call if it is destroyed first. The browse
        // number keeps the timer from touching a row of another folder.
        QTimer::singleShot(kCopiedMs, this, [this, gen, index] {
            if (m_browseGen != gen || !m_rowFlags.contains(index))
                return;
            m_rowFlags[index].copied = false;
            emit browseChanged();
        });
        co_return;
    }
    // Reached for a thrown error, an empty address and a clipboard that did not take the text
    // alike.
    emit browseChanged();
    snackHere(QStringLiteral("Could not prepare that link"),
              status == 429 ? QStringLiteral("Monthly download allowance used. It resets on the 1st.")
                            : QStringLiteral("Try again in a moment."),
              AppSnackKind::Error);
}
