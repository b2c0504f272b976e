#pragma once

#include "core/telemetry/scheduler.h"
#include "features/download/download_manager.h"
#include "features/download/downloads_grouping.h"
#include "features/download/downloads_row_model.h"
#include "features/download/downloads_row_texts.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

// The state of one Downloads screen: every download the manager knows, grouped by title, with
// live statuses, percentages, bytes on disk and speeds, the selection, the folds, and the actions
// on them. While the screen shows it re-reads the lists every 900 ms and measures the files of
// running downloads; a hidden screen only hears the manager's progress events.
class DownloadsScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DownloadsRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY viewChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY viewChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY selectionChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY activeChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewItemChanged)

public:
    static constexpr qint64 kPollMs = 900;

    struct Deps {
        DownloadManager &manager;
        Clock &clock;
        Scheduler &scheduler;
        // Shows a finished file in the file manager.
        std::function<void(const QString &path)> reveal;
    };
    // What screens made by QML use; nullptr restores the production parts. The deps stay the caller's.
    static void setDefaultDeps(const Deps *deps);

    explicit DownloadsScreenController(QObject *parent = nullptr);
    DownloadsScreenController(Deps deps, QObject *parent = nullptr);
    ~DownloadsScreenController() override;

    DownloadsRowModel *rows() { return &m_rows; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool empty() const { return !m_loading && !m_failed && m_tasks.isEmpty(); }
    int selectedCount() const { return int(m_selected.size()); }
    QString heading() const;
    bool active() const { return m_active; }
    void setActive(bool active);
    bool polling() const { return m_pollId != 0; }
    bool refreshing() const { return m_pulling; }
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // Counted as a Downloads screen on show from here until it goes, while it is active.
    Q_INVOKABLE void start();
    // A page lies below the screen's own on its navigator (a pushed page, not a tab at the
    // bottom of its navigator); goBack pops it.
    Q_INVOKABLE bool canGoBack() const;
    Q_INVOKABLE void goBack();
    // The pull of the list: a refresh with the spinner.
    Q_INVOKABLE void pullRefresh();
    // The failure view's "Try again".
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void toggleFold(const QString &groupKey);
    Q_INVOKABLE void toggleTask(const QString &taskId);
    Q_INVOKABLE void toggleGroup(const QString &groupKey);
    Q_INVOKABLE void clearSelection();
    // The header menu's entries, [[value, label], ...].
    Q_INVOKABLE QVariantList menuItems() const;
    Q_INVOKABLE void menuChosen(const QVariant &value);
    // Asks first (confirmDelete) when finished files would go, else deletes at once.
    Q_INVOKABLE void requestDeleteSelected();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void remove(const QString &taskId);
    Q_INVOKABLE void pauseResume(const QString &taskId);
    Q_INVOKABLE void play(const QString &taskId);
    Q_INVOKABLE void reveal(const QString &taskId);

    // The same actions, awaitable.
    QCoro::Task<void> refresh();
    QCoro::Task<void> deleteSelectedNow();
    QCoro::Task<void> removeNow(QString taskId);
    QCoro::Task<void> pauseResumeNow(QString taskId);
    QCoro::Task<void> clearFinishedNow();
    QCoro::Task<void> playNow(QString taskId);

    // One poll: the lists re-read and running downloads measured.
    void tick();
    const QList<DownloadGroup> &groups() const { return m_groups; }
    const QList<DownloadTaskInfo> &tasks() const { return m_tasks; }
    std::optional<double> speedOf(const QString &taskId) const { return m_meter.speed(taskId); }
    std::optional<qint64> onDiskOf(const QString &taskId) const;
    int rebuilds() const { return m_rebuilds; }

signals:
    void viewChanged();
    void selectionChanged();
    void activeChanged();
    void refreshingChanged();
    void viewItemChanged();
    // Deleting the selection would remove finished files: the view asks with these texts.
    void confirmDelete(const QString &title, const QString &message, const QString &confirmLabel);

private:
    void listen();
    void setCounted(bool counted);
    void startPolling();
    void stopPolling();
    void measure();
    void detach(QCoro::Task<void> task, const char *what);
    QCoro::Task<void> detached(QCoro::Task<void> task, const char *what);
    QCoro::Task<void> readOnce();

    DownloadStatus statusOf(const DownloadTaskInfo &task) const;
    int progressOf(const DownloadTaskInfo &task) const;
    const DownloadMeta *metaOf(const QString &taskId) const;
    bool isExpanded(const DownloadGroup &group) const;
    void seedFolds();
    const DownloadTaskInfo *findTask(const QString &taskId) const;
    int groupOf(const QString &groupKey) const;

    DownloadsRow rowFor(const DownloadRowPlan &plan) const;
    DownloadsRow headerRow(int group) const;
    DownloadsRow taskRow(int group, int task, bool inGroup) const;
    // The rows again from the groups (structure and values).
    void rebuildRows();
    // Takes a new read without a rebuild when it holds the same rows; false when it does not.
    bool updateInPlace(QList<DownloadTaskInfo> &tasks, QMap<QString, DownloadMeta> &meta);
    // The same, for a read whose records are those of the last one and whose tasks are the same
    // ids in the same order: only the tasks' own values moved, so the titles keep their members.
    bool updateValuesInPlace(QList<DownloadTaskInfo> &tasks);
    // The values of the rows of these tasks and their titles' headers.
    void refreshRowsOf(const QSet<QString> &taskIds);
    void refreshAllRows();
    void snack(const QString &title, const QString &detail);

    Deps m_deps;
    QPointer<QQuickItem> m_view;
    DownloadsRowModel m_rows;
    QList<DownloadTaskInfo> m_tasks;
    QMap<QString, DownloadMeta> m_meta;
    // The records of the last read as the stores gave them. The stores hand out shared copies
    // and copy on change, so a record map that is still shared with these is unchanged.
    QMap<QString, DownloadMeta> m_readRecords;
    QMap<QString, QString> m_readPosters;
    QMap<QString, qint64> m_readSizes;
    QList<DownloadGroup> m_groups;
    QList<DownloadRowPlan> m_rowPlans;
    QHash<QString, int> m_groupOfTask;
    QHash<qint64, bool> m_folds;
    QHash<QString, qint64> m_onDisk;
    QHash<QString, DownloadProgress> m_live;
    QSet<QString> m_selected;
    DownloadSpeedMeter m_meter;
    bool m_loading = true;
    bool m_failed = false;
    bool m_active = true;
    bool m_started = false;
    bool m_counted = false; // raised in the count of Downloads screens on show
    bool m_refreshing = false;
    bool m_again = false;
    bool m_pulling = false;
    Scheduler::Id m_pollId = 0;
    int m_rebuilds = 0;
    QMetaObject::Connection m_progress;
};
