#pragma once

#include "core/update/update_info.h"
#include "core/utils/format.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
class UpdateDownload;

// Shows the update card for info in a modal bottom sheet over the window of context (tracked
// by context's navigator when it has one); completes when the sheet has closed. A download
// running in the background shows its progress there.
QCoro::Task<void> showUpdateSheet(QQuickItem *context, UpdateInfo info);

// The card's and the banner snack's "Install": the installer starts, or the viewer hears that it
// did not while view still exists.
QCoro::Task<void> installFromView(QPointer<QQuickItem> view, UpdateDownload &download);

// What the update views call from QML besides their own state objects.
class UpdateViews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UpdateViews *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString bytes(qint64 bytes) const { return byteSizeLabel(bytes); }
    // showUpdateSheet, not awaited.
    Q_INVOKABLE void showSheet(QQuickItem *context, const UpdateInfo &info);

private:
    UpdateViews() = default;
};
