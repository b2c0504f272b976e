/*
 * Brings a message to a window's snack queue, from C++ through showAppSnackBar and from QML
 * through AppSnackBar.show. Both take the queue of the given messenger, or else that of the
 * context's window, and log a warning and drop the message when there is no queue.
 */
#include "core/widgets/app_snack_bar.h"

#include "core/utils/log.h"
#include "core/widgets/overlay_layer.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A host is found again only when its objectName equals this text; otherwise snackQueueFor would
// build another one on each call.
constexpr char kHostName[] = "quintaroSnackHost";

SnackQueue *queueOf(QQuickItem *host)
{
    return host ? host->property("queue").value<SnackQueue *>() : nullptr;
}

} // namespace

SnackQueue *snackQueueFor(QQuickItem *context)
{
    if (!context || !context->window())
        return nullptr;
    QQuickItem *host = OverlayLayer::find(context->window(), QString::fromLatin1(kHostName));
    if (!host)
        host = OverlayLayer::create(context, QStringLiteral("SnackBarHost.qml"), {}, OverlayLayer::kSnackZ);
    return queueOf(host);
}

void showAppSnackBar(QQuickItem *context, AppSnackMessage message, QQuickItem *messenger)
{
    // A messenger without a queue does not fall back to the context's window.
    SnackQueue *queue = messenger ? queueOf(messenger) : snackQueueFor(context);
    if (!queue) {
        qCWarning(lcWidgets).noquote() << "no message host for:" << message.title;
        return;
    }
    queue->show(std::move(message));
}

AppSnackBar *AppSnackBar::create(QQmlEngine *, QJSEngine *) { return new AppSnackBar; }

void AppSnackBar::show(QQuickItem *context, const QString &title, const QVariantMap &options)
{
    auto *messenger = options.value(QStringLiteral("messenger")).value<QQuickItem *>();
    SnackQueue *queue = messenger ? queueOf(messenger) : snackQueueFor(context);
    if (!queue) {
        qCWarning(lcWidgets).noquote() << "no message host for:" << title;
        return;
    }
    queue->show(title, options);
}

#include "moc_app_snack_bar.cpp"
