// The series side of the download sheet: season rows joined to their Premium folders, the folder
// browser with its pages and downloaded-episode marks, and the starts made from an open folder
// (one file, picked files, a whole folder) with the copied link of one file.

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

constexpr int kCopiedMs = 2000;

QString fileKey(const DownloadFile &file)
{
    return QString::number(file.channelId.value_or(0)) + QLatin1Char(':') + QString::number(file.messageId.value_or(0));
}

QString failureDetail(const std::optional<QString> &message)
{
    return message && !message->isEmpty() ? *message : QStringLiteral("Something went wrong.");
}

} // namespace

void DownloadSheetController::snackHere(const QString &title, const QString &detail, int kind) const
{
    if (QQuickItem *root = rootContext())
        showAppSnackBar(root, AppSnackMessage{title, detail, AppSnackKind::Value(kind), {}});
}

// --- Season rows ------------------------------------------------------------------------------

QCoro::Task<QList<DownloadSeason>> DownloadSheetController::_fetchSeasons()
{
    const qint64 contentId = m_opening.contentId;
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
        if (const auto *nodes = std::get_if<PremiumNodes>(&listing))
            folders = nodes->nodes;
    } catch (const std::exception &error) {
        qCInfo(lcDownload).noquote() << "Premium season folders not read:" << error.what();
    }
    co_return matchSeasonRows(buttons, folders);
}

QCoro::Task<QList<DownloadFile>> DownloadSheetController::flatFiles()
{
    auto fetch = fetchFiles(m_opening.contentId);
    const QList<ApiFile> answer = co_await fetch;
    QList<DownloadFile> files;
    files.reserve(answer.size());
    for (const ApiFile &file : answer) {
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
    m_seasons = std::move(rows);
    recompute();
    emit browseChanged();
    emit subtitlesChanged();
    if (m_isSeries) {
        auto subs = _loadSeriesSubs();
        co_await subs;
    }
}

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

QCoro::Task<void> DownloadSheetController::openSeasonMenuFor(int index, QPointer<QQuickItem> pill)
{
    QPointer<DownloadSheetController> self(this);
    auto asking = entitledToFastDownload();
    const bool entitled = co_await asking;
    if (!self || !pill || !pill->isVisible() || !pill->window() || !m_seasons || index < 0
        || index >= m_seasons->size() || !m_path.isEmpty())
        co_return;
    const DownloadSeason season = m_seasons->at(index);
    DownloadChoiceActions actions;
    if (season.node) {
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
        actions.onTelegram = [self, url] {
            QQuickItem *root = self ? self->rootContext() : nullptr;
            if (root)
                runInBackground(takeTelegramRoute(root, url), lcDownload, "Telegram not opened");
        };
    }
    const bool locked = season.node.has_value() && !entitled;
    const QRectF anchor = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    runInBackground(showDownloadChoice(pill, anchor, locked, std::move(actions)), lcDownload,
                    "season routes not shown");
}

// --- The open folder --------------------------------------------------------------------------

void DownloadSheetController::setPath(QList<DownloadNode> path)
{
    const auto joined = [](const QList<DownloadNode> &nodes) {
        QStringList labels;
        for (const DownloadNode &node : nodes)
            labels << node.label;
        return labels.join(QLatin1Char('/'));
    };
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

QCoro::Task<void> DownloadSheetController::_openNode(DownloadNode node, bool push)
{
    QPointer<DownloadSheetController> self(this);
    const int gen = ++m_browseGen;
    QList<DownloadNode> path = m_path;
    if (push)
        path.append(node);
    setPath(std::move(path));
    m_nodes.clear();
    m_browsedFiles.clear();
    m_browsedSubs.reset();
    m_rowFlags.clear();
    m_total = 0;
    m_nextOffset = 0;
    m_browsing = true;
    m_browseFailed = false;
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
    runInBackground(_loadBrowsedSubs(), lcDownload, "folder subtitles not loaded");
    auto owning = _loadOwned();
    co_await owning;
}

void DownloadSheetController::appendPage(const PremiumFiles &page, bool firstPage)
{
    if (firstPage) {
        // The first page is shown as listed, repeats and all.
        for (const PremiumNodeFile &file : page.files)
            m_browsedFiles.append(_fromNodeFile(file));
    } else {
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
    m_nextOffset = page.offset + page.pageSize;
    // A page without files ends the paging, whatever the total said.
    if (!firstPage && page.files.isEmpty())
        m_total = m_browsedFiles.size();
}

void DownloadSheetController::_browseBack()
{
    if (m_path.isEmpty())
        return;
    QList<DownloadNode> path = m_path;
    path.removeLast();
    if (!path.isEmpty()) {
        const DownloadNode parent = path.constLast();
        setPath(std::move(path));
        runInBackground(_openNode(parent, false), lcDownload, "folder not opened");
        return;
    }
    ++m_browseGen;
    setPath({});
    m_nodes.clear();
    m_browsedFiles.clear();
    m_browsedSubs.reset();
    m_rowFlags.clear();
    m_browsing = false;
    m_browseFailed = false;
    emit browseChanged();
    emit subtitlesChanged();
    emit changed();
}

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

QCoro::Task<void> DownloadSheetController::_loadMore()
{
    if (m_loadingMore || m_path.isEmpty())
        co_return;
    QPointer<DownloadSheetController> self(this);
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

QCoro::Task<void> DownloadSheetController::_loadOwned()
{
    QPointer<DownloadSheetController> self(this);
    const int gen = m_browseGen;
    QSet<QString> owned;
    try {
        auto lookup = DownloadManager::instance().downloadedEpisodeLabels(m_opening.contentId);
        owned = co_await lookup;
    } catch (const std::exception &) {
        owned.clear();
    }
    if (!self || m_browseGen != gen)
        co_return;
    m_owned = std::move(owned);
    emit browseChanged();
}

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
        const bool wholeable = !node.isMenu && node.fileCount.value_or(0) > 0;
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
        const bool ids = file.channelId && file.messageId;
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

// --- Starts from the open folder --------------------------------------------------------------

QVariantMap DownloadSheetController::batchBar() const
{
    const QList<DownloadFile> startable = startableFiles(m_browsedFiles, m_owned);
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

void DownloadSheetController::toggleFile(int index)
{
    if (!m_selecting || index < 0 || index >= m_browsedFiles.size())
        return;
    const DownloadFile &file = m_browsedFiles.at(index);
    if (!file.channelId || !file.messageId)
        return;
    if (!m_picked.removeOne(index))
        m_picked.append(index);
    emit browseChanged();
}

void DownloadSheetController::selectMode()
{
    if (m_batchBusy || m_selecting)
        return;
    m_selecting = true;
    emit browseChanged();
}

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
        const int gen = m_browseGen;
        auto owning = _loadOwned();
        co_await owning;
        if (!self || m_browseGen != gen || m_selecting)
            co_return;
        files = startableFiles(m_browsedFiles, m_owned);
    }
    auto batch = _startBatch(std::move(files));
    co_await batch;
}

std::optional<QString> DownloadSheetController::seasonOfPath() const
{
    if (m_path.isEmpty())
        return std::nullopt;
    return m_path.constFirst().label;
}

QCoro::Task<void> DownloadSheetController::_startBatch(QList<DownloadFile> files, std::optional<QString> season)
{
    if (m_batchBusy || files.isEmpty())
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int view = m_viewGen;
    m_batchBusy = true;
    emit browseChanged();
    if (!season)
        season = seasonOfPath();
    const DownloadScope here = scope();
    const QPointer<QQuickItem> root(rootContext());
    auto starting = startDownloadBatch(root, std::move(files), here.contentId, here.posterUrl, season, here.title,
                                       m_starter);
    const std::optional<QString> refused = co_await starting;
    if (!self || m_viewGen != view)
        co_return;
    m_batchBusy = false;
    m_picked.clear();
    m_selecting = false;
    emit browseChanged();
    if (refused)
        snackHere(QStringLiteral("Could not download"), *refused, AppSnackKind::Error);
}

void DownloadSheetController::startFolder(int index)
{
    if (index >= 0 && index < m_nodes.size())
        runInBackground(_startFolder(m_nodes.at(index)), lcDownload, "folder not started");
}

QCoro::Task<void> DownloadSheetController::_startFolder(DownloadNode folder)
{
    if (m_batchBusy || m_startingFolder)
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int view = m_viewGen;
    const std::optional<QString> season = seasonOfPath();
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
    if (missing && !missing->isEmpty()) {
        auto batch = _startBatch(std::move(*missing), season);
        co_await batch;
        if (!self || m_viewGen != view)
            co_return;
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

QCoro::Task<void> DownloadSheetController::_start(int index)
{
    if (index < 0 || index >= m_browsedFiles.size())
        co_return;
    const DownloadFile file = m_browsedFiles.at(index);
    if (!file.channelId || !file.messageId)
        co_return;
    RowFlags &flags = m_rowFlags[index];
    if (flags.starting || flags.copying)
        co_return;
    QPointer<DownloadSheetController> self(this);
    const int gen = m_browseGen;
    const auto rowAlive = [&] { return self && m_browseGen == gen; };
    flags.starting = true;
    emit browseChanged();
    const QPointer<QQuickItem> root(rootContext());
    auto asking = confirmMeteredStart(root.data(), file.sizeBytes);
    const bool go = co_await asking;
    if (!rowAlive())
        co_return;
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
    DownloadStarter starter = m_starter;
    if (!starter)
        starter = [](DownloadStart r) { return DownloadManager::instance().start(std::move(r)); };
    auto starting = starter(std::move(request));
    const DownloadResult result = co_await starting;
    if (!rowAlive())
        co_return;
    m_rowFlags[index].starting = false;
    emit browseChanged();
    if (!result.id)
        snackHere(QStringLiteral("Could not download"), failureDetail(result.message), AppSnackKind::Error);
}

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
    std::optional<int> status;
    bool copied = false;
    try {
        auto claiming = DownloadApi::instance().claim(*file.channelId, *file.messageId, file.fileName, file.sizeBytes);
        const DownloadClaim claim = co_await claiming;
        // An empty address would put nothing on the clipboard under a check mark: a failed claim.
        if (!claim.url.isEmpty()) {
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(claim.url);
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
        QTimer::singleShot(kCopiedMs, this, [this, gen, index] {
            if (m_browseGen != gen || !m_rowFlags.contains(index))
                return;
            m_rowFlags[index].copied = false;
            emit browseChanged();
        });
        co_return;
    }
    emit browseChanged();
    snackHere(QStringLiteral("Could not prepare that link"),
              status == 429 ? QStringLiteral("Monthly download allowance used. It resets on the 1st.")
                            : QStringLiteral("Try again in a moment."),
              AppSnackKind::Error);
}
