#pragma once

#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// The routes a popup offers; an empty action leaves its row out.
struct DownloadChoiceActions {
    std::function<void()> onBrowse;
    std::function<void()> onFastDownload;
    std::function<void()> onCopyLink;
    std::function<void()> onTelegram;
};

// The small popup of routes anchored at a button (its rectangle in window coordinates). It closes
// before the chosen action runs; completes once it is closed.
QCoro::Task<void> showDownloadChoice(QQuickItem *context, QRectF anchor, bool locked, DownloadChoiceActions actions);

// The popup's placement for QML.
class ChoicePlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ChoicePlacement *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QRectF place(const QRectF &anchor, double windowWidth, double windowHeight, double panelHeight) const;

private:
    ChoicePlacement() = default;
};
