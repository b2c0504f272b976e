#pragma once

#include "core/stream/download_file.h"
#include "features/content/download_sheet/download_sheet_rules.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Navigator;
struct PremiumNodeFile;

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

    // Every folder file whose episode is not on this device yet (at most 40 pages).
    QCoro::Task<QList<DownloadFile>> _missingFilesOf(DownloadNode node);
    // A folder file as the sheet shows it.
    static DownloadFile _fromNodeFile(const PremiumNodeFile &file);

signals:
    void changed();
    // The sheet closes (after a start or a copied link).
    void closeRequested();
    void coveredChanged();

private:
    QCoro::Task<void> _load();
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
};

// Whether the viewer may take the fast route: the Premium status, asked first when nothing is
// known yet. A refresh that fails leaves what was known (no Premium when nothing was).
QCoro::Task<bool> entitledToFastDownload();
