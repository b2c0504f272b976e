#pragma once

#include "core/stream/download_file.h"
#include "features/download/sheet/download_batch.h"
#include "features/download/sheet/download_sheet_rules.h"
#include "features/download/sheet/premium_download_api.h"
#include "features/download/sheet/subtitle_download_api.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class Navigator;

// The opened title as everything inside the download sheet sees it; the sheet's copy follows its
// current view, so a film shown with season rows starts its downloads as a series'.
struct DownloadScope {
    std::optional<QString> posterUrl;
    qint64 contentId = 0;
    QString title;
    bool isSeries = false;

    bool updateShouldNotify(const DownloadScope &old) const
    {
        return posterUrl != old.posterUrl || contentId != old.contentId || title != old.title
               || isSeries != old.isSeries;
    }
};

// The file rows of the sheet, in the filtered order, with their badges.
class DownloadFileRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        FileNameRole,
        BadgesRole,
        BestRole,
        LastRole,
        BusyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(QList<DownloadFile> files, std::optional<qint64> bestId, std::optional<qint64> runtimeMinutes);
    void setBusy(const QSet<qint64> &busy);
    const QList<DownloadFile> &files() const { return m_files; }

private:
    QList<DownloadFile> m_files;
    std::optional<qint64> m_best;
    std::optional<qint64> m_runtime;
    QSet<qint64> m_busy;
};

// The state of one download sheet: the first load (with the one switch between the film and the
// series view), the viewer's filters, search and sort, and the routes of each file. Option lists,
// the filtered list and the best file are recomputed when one of their inputs changes.
class DownloadSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool seriesView READ seriesView NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(QVariantList audioOptions READ audioOptions NOTIFY changed)
    Q_PROPERTY(QVariantList qualityOptions READ qualityOptions NOTIFY changed)
    Q_PROPERTY(QVariantList quickOptions READ quickOptions NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString quality READ quality NOTIFY changed)
    Q_PROPERTY(bool covered READ covered NOTIFY coveredChanged)
    // The series view: season rows, then the open Premium folder.
    Q_PROPERTY(QVariantList seasons READ seasonRows NOTIFY browseChanged)
    Q_PROPERTY(bool folderOpen READ folderOpen NOTIFY browseChanged)
    Q_PROPERTY(QStringList pathLabels READ pathLabels NOTIFY browseChanged)
    Q_PROPERTY(bool browsing READ browsing NOTIFY browseChanged)
    Q_PROPERTY(bool browseFailed READ browseFailed NOTIFY browseChanged)
    Q_PROPERTY(bool hasMore READ _hasMore NOTIFY browseChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY browseChanged)
    Q_PROPERTY(QVariantList folders READ folderRows NOTIFY browseChanged)
    Q_PROPERTY(QVariantList browsedFiles READ browsedFileRows NOTIFY browseChanged)
    Q_PROPERTY(QVariantMap batchBar READ batchBar NOTIFY browseChanged)
    // The subtitle sections: "film", "browsed", "series" or "" (none shown).
    Q_PROPERTY(QString subtitleSection READ subtitleSection NOTIFY subtitlesChanged)
    Q_PROPERTY(QVariantList subtitleEntries READ subtitleEntries NOTIFY subtitlesChanged)
    Q_PROPERTY(QVariantList moreSubtitleGroups READ moreSubtitleGroups NOTIFY subtitlesChanged)
    Q_PROPERTY(QVariantList seriesSubtitleSeasons READ seriesSubtitleSeasons NOTIFY subtitlesChanged)

public:
    explicit DownloadSheetController(QObject *parent = nullptr);
    ~DownloadSheetController() override;

    // Set once, before load().
    void configure(DownloadScope scope, std::optional<qint64> runtimeMinutes, Navigator *root);
    // The opening work: the load, and the Premium status and Telegram priming the routes need.
    void open();

    bool loading() const;
    bool seriesView() const { return m_isSeries; }
    QString search() const { return m_filters._search; }
    void setSearch(const QString &text);
    QString sort() const { return m_filters._sort; }
    QString sortLabel() const;
    QString quality() const { return m_filters._quality.value_or(QString()); }
    QVariantList audioOptions() const { return m_audioOptions; }
    QVariantList qualityOptions() const { return m_qualityOptions; }
    QVariantList quickOptions() const { return m_quickOptions; }
    static QVariantList sortOptions();
    QString notice() const;
    QAbstractItemModel *rows() { return &m_rows; }
    // A page of the root navigator is above the sheet.
    bool covered() const;

    // The scope as the sheet's content sees it now.
    DownloadScope scope() const;
    const QList<DownloadFile> &filtered() const { return m_rows.files(); }
    std::optional<qint64> bestId() const { return m_bestId; }
    const DownloadSheetFilters &filters() const { return m_filters; }
    bool busy(qint64 fileId) const { return m_busy.contains(fileId); }

    Q_INVOKABLE void toggleAudio(const QString &language);
    Q_INVOKABLE void toggleQuality(const QString &label);
    Q_INVOKABLE void toggleQuick(const QString &tag);
    Q_INVOKABLE void setSort(const QString &key);

    // The round button of a file row: the popup with the routes this file has for this viewer.
    Q_INVOKABLE void openRoutes(qint64 fileId, QQuickItem *button);
    // The routes' actions.
    QCoro::Task<void> startDownload(qint64 fileId);
    QCoro::Task<void> copyLink(qint64 fileId);
    QCoro::Task<void> goPremium();
    QCoro::Task<void> takeTelegram(qint64 fileId);

    // Every folder file whose episode is not on this device yet (at most 40 pages); throws when a
    // page cannot be read.
    QCoro::Task<QList<DownloadFile>> _missingFilesOf(DownloadNode node);

    // --- Series: season rows -----------------------------------------------------------------
    // The title's season buttons joined to its Premium folders; never fails.
    QCoro::Task<QList<DownloadSeason>> _fetchSeasons();
    const std::optional<QList<DownloadSeason>> &seasons() const { return m_seasons; }
    QVariantList seasonRows() const;
    // The download pill of a season row: the popup with the routes of that season.
    Q_INVOKABLE void openSeasonMenu(int index, QQuickItem *pill);

    // --- Series: the open folder -------------------------------------------------------------
    QCoro::Task<void> _openNode(DownloadNode node, bool push = true);
    void _browseBack();
    QCoro::Task<void> _loadMore();
    QCoro::Task<void> _loadOwned();
    bool _hasMore() const;
    bool folderOpen() const { return !m_path.isEmpty(); }
    QStringList pathLabels() const;
    bool browsing() const { return m_browsing; }
    bool browseFailed() const { return m_browseFailed; }
    bool loadingMore() const { return m_loadingMore; }
    const QList<DownloadNode> &nodes() const { return m_nodes; }
    const QList<DownloadFile> &browsedFiles() const { return m_browsedFiles; }
    qint64 browseTotal() const { return m_total; }
    int browseGeneration() const { return m_browseGen; }
    const QSet<QString> &owned() const { return m_owned; }
    QVariantList folderRows() const;
    QVariantList browsedFileRows() const;
    Q_INVOKABLE void openFolder(int index);
    Q_INVOKABLE void browseBack() { _browseBack(); }
    Q_INVOKABLE void retryBrowse();
    Q_INVOKABLE void loadMore();

    // --- Series: starts from the open folder -------------------------------------------------
    QVariantMap batchBar() const;
    bool selecting() const { return m_selecting; }
    bool batchBusy() const { return m_batchBusy; }
    Q_INVOKABLE void toggleFile(int index);
    Q_INVOKABLE void selectMode();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void cancelSelect();
    // The batch bar's main button.
    Q_INVOKABLE void startFromBar();
    QCoro::Task<void> _startFromBar();
    Q_INVOKABLE void startFolder(int index);
    Q_INVOKABLE void startFile(int index);
    Q_INVOKABLE void copyFileLink(int index);
    QCoro::Task<void> _startBatch(QList<DownloadFile> files, std::optional<QString> season = std::nullopt);
    QCoro::Task<void> _startFolder(DownloadNode folder);
    QCoro::Task<void> _start(int index);
    QCoro::Task<void> _copy(int index);
    // --- Subtitles ---------------------------------------------------------------------------
    QCoro::Task<void> _loadSubs();
    QCoro::Task<void> _loadMoreSubs();
    QCoro::Task<void> _loadSeriesSubs();
    QCoro::Task<void> _loadBrowsedSubs();
    QString subtitleSection() const;
    QVariantList subtitleEntries() const;
    QVariantList moreSubtitleGroups() const;
    QVariantList seriesSubtitleSeasons() const;
    // The library subtitles of one season of the series (the first when it has no such season).
    Q_INVOKABLE QVariantList seriesSubtitleEntries(int season) const;
    const std::optional<QList<CatalogueSubTrack>> &subs() const { return m_subs; }
    const std::optional<QList<CatalogSubtitle>> &moreSubs() const { return m_moreSubs; }
    const std::optional<SubtitleListing> &seriesSubs() const { return m_seriesSubs; }
    bool browsedSubsLoaded() const { return m_browsedSubs.has_value(); }
    // Where messages of the sheet's rows go, and how long an extracting subtitle waits.
    QQuickItem *rootItem() const { return rootContext(); }
    std::chrono::milliseconds subtitleRetryDelay() const { return m_subtitleRetryDelay; }
    void setSubtitleRetryDelay(std::chrono::milliseconds delay) { m_subtitleRetryDelay = delay; }
    // One subtitle's save, kept by its save key for the life of the sheet: a row that is built
    // anew (the section changed, a language group folded and unfolded) shows the save still
    // running, or done, rather than losing it.
    Q_INVOKABLE bool subtitleBusy(const QString &saveKey) const { return m_subtitleSaves.value(saveKey).busy; }
    Q_INVOKABLE bool subtitleSaved(const QString &saveKey) const { return m_subtitleSaves.value(saveKey).saved; }
    // Fetches the subtitle (asking again while it is being extracted) and writes it beside the
    // video; nothing when that key's save runs or is done.
    QCoro::Task<void> _saveSubtitle(QString saveKey, CatalogueSubTrack track, std::optional<QString> episodeLabel,
                                    std::optional<QString> furtherLanguage);

    // Tests hand in a downloads double that refuses.
    void setDownloadStarter(DownloadStarter starter) { m_starter = std::move(starter); }
    // A folder file as the sheet shows it.
    static DownloadFile _fromNodeFile(const PremiumNodeFile &file);

signals:
    void changed();
    // The sheet closes (after a start or a copied link).
    void closeRequested();
    void coveredChanged();
    void browseChanged();
    void subtitlesChanged();
    void subtitleSaveChanged(const QString &saveKey);

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _loadSeasons();
    QCoro::Task<QList<DownloadFile>> flatFiles();
    QCoro::Task<void> openSeasonMenuFor(int index, QPointer<QQuickItem> pill);
    void setPath(QList<DownloadNode> path);
    void appendPage(const PremiumFiles &page, bool firstPage);
    std::optional<QString> seasonOfPath() const;
    void snackHere(const QString &title, const QString &detail, int kind) const;
    QCoro::Task<void> openRoutesFor(qint64 fileId, QPointer<QQuickItem> button);
    void recompute();
    void setBusy(qint64 fileId, bool busy);
    std::optional<DownloadFile> fileById(qint64 fileId) const;
    QQuickItem *rootContext() const;

    DownloadScope m_opening;
    std::optional<qint64> m_runtime;
    QPointer<Navigator> m_root;
    bool m_isSeries = false;
    bool m_triedOtherKind = false;
    std::optional<QList<DownloadFile>> m_allFiles;
    std::optional<QList<DownloadSeason>> m_seasons;
    DownloadSheetFilters m_filters;
    QVariantList m_audioOptions;
    QVariantList m_qualityOptions;
    QVariantList m_quickOptions;
    std::optional<qint64> m_bestId;
    DownloadFileRows m_rows;
    QSet<qint64> m_busy;
    bool m_opened = false;

    // The open folder.
    QList<DownloadNode> m_path;
    QList<DownloadNode> m_nodes;
    QList<DownloadFile> m_browsedFiles;
    QSet<QString> m_owned;
    qint64 m_total = 0;
    qint64 m_nextOffset = 0;
    bool m_browsing = false;
    bool m_loadingMore = false;
    bool m_browseFailed = false;
    int m_browseGen = 0;

    // The folder view's own state; it lives while a folder is open (m_viewGen counts its lives).
    int m_viewGen = 0;
    QList<int> m_picked; // indexes into m_browsedFiles, in picking order
    bool m_selecting = false;
    bool m_batchBusy = false;
    std::optional<QString> m_startingFolder; // its button id
    struct RowFlags {
        bool starting = false;
        bool copying = false;
        bool copied = false;
    };
    QHash<int, RowFlags> m_rowFlags; // by index into m_browsedFiles, for this browse generation
    DownloadStarter m_starter;

    std::optional<QList<CatalogueSubTrack>> m_subs;
    std::optional<QList<CatalogSubtitle>> m_moreSubs;
    // Episode label to tracks, labels ascending.
    std::optional<QList<QPair<QString, QList<CatalogueSubTrack>>>> m_browsedSubs;
    std::optional<SubtitleListing> m_seriesSubs;
    std::chrono::milliseconds m_subtitleRetryDelay{5000};
    struct SubtitleSave {
        bool busy = false;
        bool saved = false;
    };
    QHash<QString, SubtitleSave> m_subtitleSaves;
};

// Whether the viewer may take the fast route: the Premium status, asked first when nothing is
// known yet. A refresh that fails leaves what was known (no Premium when nothing was).
QCoro::Task<bool> entitledToFastDownload();
