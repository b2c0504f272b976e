#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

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
