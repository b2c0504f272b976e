#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How many Downloads screens are on show: the toasts stay quiet and the opener does nothing while
// one is. A Downloads screen raises it while it is shown (not a kept tab that another covers, not
// a page under another page) and lowers it when hidden or gone.
class DownloadsScreenCount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)

public:
    static DownloadsScreenCount &instance();
    static DownloadsScreenCount *create(QQmlEngine *, QJSEngine *);

    int openCount() const { return m_open; }
    Q_INVOKABLE void raise();
    Q_INVOKABLE void lower();

signals:
    void openCountChanged();

private:
    DownloadsScreenCount() = default;
    int m_open = 0;
};
