#pragma once

#include "core/widgets/snack_queue.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// showAppSnackBar: the app-wide message at the bottom of the window. `messenger` is a message host
// (SnackBarHost) to use instead of the context's; callers pass one when their view may be gone.
// Without a host in the context's window, one is made over the window. Returns at once.
void showAppSnackBar(QQuickItem *context, AppSnackMessage message, QQuickItem *messenger = nullptr);

// The message host of a window (made when missing); null without a window.
SnackQueue *snackQueueFor(QQuickItem *context);

class AppSnackBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AppSnackBar *create(QQmlEngine *, QJSEngine *);

    // options: detail, kind (AppSnackKind.Success/Error/Info or its word), messenger, onTap.
    Q_INVOKABLE void show(QQuickItem *context, const QString &title, const QVariantMap &options = {});

private:
    AppSnackBar() = default;
};
