/*
 * Shows the update sheet and runs installs on behalf of views. Showing expands the shared
 * download, creates the sheet from QML, starts the restore of its download, opens the sheet and
 * waits until it closes or is destroyed. The QML entry point starts the same coroutine without
 * waiting for it, and what it throws goes to the update log.
 */
#include "core/update/update_views.h"

#include "core/navigation/navigator.h"
#include "core/update/update_download.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kSheetUrl[] = "qrc:/Quintaro/Update/UpdateSheet.qml";

// Ends once the sheet has closed or is gone. A signal of the sheet itself cannot be awaited
// across its destruction: the wait would be dropped with it.
class SheetWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void ended();
public slots:
    void end() { emit ended(); }
};

} // namespace

QCoro::Task<void> showUpdateSheet(QQuickItem *context, UpdateInfo info)
{
    // Comes before the window check, so the download is expanded even when no sheet can be shown.
    UpdateDownload::instance().expand();
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window()) {
        qCWarning(lcUpdate) << "update sheet not shown: no window";
        co_return;
    }
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QLatin1String(kSheetUrl)));
    if (!component.isReady()) {
        qCWarning(lcUpdate).noquote() << "update sheet not shown: " + component.errorString();
        co_return;
    }
    QObject *sheet = component.createWithInitialProperties(
        {{QStringLiteral("info"), QVariant::fromValue(info)}, {QStringLiteral("parent"), QVariant::fromValue(host)}},
        engine->rootContext());
    if (!sheet) {
        qCWarning(lcUpdate).noquote() << "update sheet not shown: " + component.errorString();
        co_return;
    }
    // As its QObject parent, the content item deletes the sheet along with itself; the destroyed
    // connection below then ends the wait.
    sheet->setParent(host);
    // Not awaited, so the sheet opens without waiting for the restore to finish.
    runInBackground(UpdateDownload::instance().restore(info), lcUpdate, "update download not restored");
    SheetWatch watch;
    // The sheet is known here only as a QObject, so its QML signal has to be connected by name.
    QObject::connect(sheet, SIGNAL(closed()), &watch, SLOT(end()));
    QObject::connect(sheet, &QObject::destroyed, &watch, &SheetWatch::end);
    // Becomes null if the sheet is destroyed during the wait, so only a sheet that closed and
    // still exists is deleted below.
    const QPointer<QObject> shown(sheet);
    if (Navigator *navigator = Navigator::of(context))
        navigator->showPopup(sheet);
    else
        QMetaObject::invokeMethod(sheet, "open");
    co_await qCoro(&watch, &SheetWatch::ended);
    if (shown)
        shown->deleteLater();
}

QCoro::Task<void> installFromView(QPointer<QQuickItem> view, UpdateDownload &download)
{
    const UpdateInstall outcome = co_await download.install(true);
    // The view may have gone during the await; its QPointer is then null and the failure is not
    // shown.
    if (outcome == UpdateInstall::failed && view)
        showAppSnackBar(view, {QStringLiteral("Couldn't open the installer"),
                               QStringLiteral("The download is saved \u2014 try Install once more."),
                               AppSnackKind::Error, {}});
}

UpdateViews *UpdateViews::create(QQmlEngine *, QJSEngine *)
{
    return new UpdateViews;
}

void UpdateViews::showSheet(QQuickItem *context, const UpdateInfo &info)
{
    // The coroutine takes info by value, so the reference need not outlive this call.
    runInBackground(showUpdateSheet(context, info), lcUpdate, "update sheet not shown");
}

#include "update_views.moc"

#include "moc_update_views.cpp"
