#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Stand-in for the download part's manager until the download engine lands: its one-time
// preparation has nothing to prepare yet, but keeps the shape start-up relies on (the first
// call starts it, every later call shares it).
class DownloadManager
{
public:
    static QCoro::Task<void> ensureReady();

private:
    DownloadManager() = delete;
};

// The count of downloads in progress, as the badge shows it. Nothing downloads yet, so the count
// stays 0; refresh() still waits for the manager as the real one does.
class DownloadCount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static DownloadCount &instance();
    static DownloadCount *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    // Never fails.
    QCoro::Task<void> refresh();
    int refreshes() const { return m_refreshes; }

signals:
    void countChanged();

private:
    DownloadCount() = default;
    int m_count = 0;
    int m_refreshes = 0;
};
