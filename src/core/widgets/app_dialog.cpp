/*
 * Asks a yes/no question in an overlay view and suspends the calling coroutine until the answer
 * arrives. The view gets the sink as a property and calls its answer(), which stores the value and
 * then queues the signal the coroutine waits for. Destroying the view also answers, with false.
 */
#include "core/widgets/app_dialog.h"

#include "core/utils/later_delete.h"
#include "core/widgets/overlay_layer.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQuickItem>

AppDialogSink::~AppDialogSink() = default;

void AppDialogSink::answer(bool ok)
{
    // The first answer wins: after a confirm, the view's destruction calls answer(false), which
    // must not overwrite the true.
    if (m_answered)
        return;
    m_answered = true;
    m_value = ok;
    // The waiting caller goes on from the event loop, not from inside the view's handler.
    QMetaObject::invokeMethod(this, [this, ok] { emit answered(ok); }, Qt::QueuedConnection);
}

QCoro::Task<bool> askAppDialog(QQuickItem *context, AppDialogText text, bool destructive)
{
    LaterPtr<AppDialogSink> sink(new AppDialogSink);
    QQuickItem *dialog = OverlayLayer::create(context, QStringLiteral("AppDialog.qml"),
                                              {{QStringLiteral("title"), text.title},
                                               {QStringLiteral("message"), text.message},
                                               {QStringLiteral("dismissLabel"), text.dismissLabel},
                                               {QStringLiteral("confirmLabel"), text.confirmLabel},
                                               {QStringLiteral("destructive"), destructive},
                                               {QStringLiteral("sink"), QVariant::fromValue<QObject *>(sink.get())}},
                                              OverlayLayer::kMenuZ);
    if (!dialog)
        co_return false;
    // A view that goes unanswered (its window closed) answers false.
    QObject::connect(dialog, &QObject::destroyed, sink.get(), [s = sink.get()] { s->answer(false); });
    // An answer that came before this point is already stored, so the wait is skipped.
    if (!sink->isAnswered())
        co_await qCoro(sink.get(), &AppDialogSink::answered);
    co_return sink->value();
}

#include "moc_app_dialog.cpp"
