#pragma once

#include "features/download/engine/download_status.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class Scheduler;

// The number of downloads still to finish (enqueued, running or paused; waiting queue entries
// count as enqueued), as the shell's badges show it. While it is above 0 and a badge is on
// screen it is re-counted every 3 s; otherwise no timer runs.
class DownloadCount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString text READ text NOTIFY countChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY countChanged)

public:
    static constexpr qint64 kRepollMs = 3'000;

    // The combined download list (after the manager's start-up).
    using Source = std::function<QCoro::Task<QList<DownloadTaskInfo>>()>;

    DownloadCount(Source source, Scheduler &scheduler, QObject *parent = nullptr);
    ~DownloadCount() override;

    static DownloadCount &instance();
    static DownloadCount *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    // "99+" from 100.
    QString text() const;
    // "1 download in progress", "3 downloads in progress".
    QString accessibleLabel() const;

    // Re-counts and re-arms; never fails (a failed read keeps the last count).
    QCoro::Task<void> refresh();
    Q_INVOKABLE void refreshLater();
    // Badges register while they exist; the first refresh comes with the registration.
    Q_INVOKABLE void addBadge();
    Q_INVOKABLE void removeBadge();

    // Refreshes asked for by start-up and the manager (a badge's own first count is not one).
    int refreshes() const { return m_refreshes; }
    int badges() const { return m_badges; }
    bool pollArmed() const { return m_timer != 0; }

signals:
    void countChanged();

private:
    QCoro::Task<void> recount();
    void rearm();

    Source m_source;
    Scheduler &m_scheduler;
    int m_count = 0;
    int m_refreshes = 0;
    int m_badges = 0;
    quint64 m_timer = 0;
};
