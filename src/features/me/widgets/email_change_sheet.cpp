/*
 * Builds the e-mail change sheet from QML, shows it as a popup on the root navigator, waits for
 * that route to end and then deletes the sheet. The QML singleton wraps a script function as a C++
 * callback and launches the same coroutine.
 */
#include "features/me/widgets/email_change_sheet.h"

#include "features/me/widgets/email_change_controller.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

constexpr char kEmailChangeSheetUrl[] = "qrc:/Quintaro/Me/Widgets/EmailChangeSheet.qml";

} // namespace

QCoro::Task<void> showEmailChangeSheet(QQuickItem *context, QString email,
                                       std::function<void(const QString &)> onChanged)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!engine || !context->window() || !navigator)
        co_return;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kEmailChangeSheetUrl)));
    QObject *sheet =
        component.isReady()
            ? component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                    engine->rootContext())
            : nullptr;
    // Null both when the component failed to load and when its root has no such controller; either
    // way the sheet is dropped before it is shown.
    auto *controller = sheet ? sheet->property("controller").value<EmailChangeController *>() : nullptr;
    if (!controller) {
        qWarning().noquote() << component.errorString();
        delete sheet;
        co_return;
    }
    // The initial property set only the visual parent. This one gives ownership to the window's
    // content item, so the sheet goes with the window.
    sheet->setParent(host);
    controller->setEmail(email);
    if (onChanged)
        QObject::connect(controller, &EmailChangeController::emailChanged, controller, onChanged);
    // The window may destroy the sheet during the wait below, and then there is nothing left to
    // delete.
    const QPointer<QObject> shown(sheet);
    const int route = navigator->showPopup(sheet);
    controller->start();
    co_await navigator->result(route);
    if (shown)
        shown->deleteLater();
}

EmailChangeSheetOpener *EmailChangeSheetOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new EmailChangeSheetOpener;
    // The static pointer outlives an engine, so the engine must not delete the object behind it.
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void EmailChangeSheetOpener::show(QQuickItem *context, const QString &email, const QJSValue &onChanged)
{
    std::function<void(const QString &)> callback;
    // For anything but a function the callback stays empty, and no connection is made for it.
    if (onChanged.isCallable())
        callback = [onChanged](const QString &address) mutable { onChanged.call({address}); };
    showEmailChangeSheet(context, email, std::move(callback)); // not awaited
}

#include "moc_email_change_sheet.cpp"
