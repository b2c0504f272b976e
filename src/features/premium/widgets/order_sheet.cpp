/*
 * Builds the order sheet from QML, hands its controller the order and the route it was shown on,
 * and suspends until the navigator reports that route's result. Afterwards it stops the controller
 * and schedules the sheet for deletion. A missing engine, window, navigator or controller ends the
 * call early with no answer.
 */
#include "features/premium/widgets/order_sheet.h"

#include "features/premium/widgets/order_sheet_controller.h"

#include "core/navigation/navigator.h"
#include "core/utils/log.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

constexpr char kOrderSheetUrl[] = "qrc:/Quintaro/Premium/Widgets/OrderSheet.qml";

} // namespace

QCoro::Task<std::optional<bool>> showOrderSheet(QQuickItem *context, bool hosted, PaymentOrder order,
                                                std::optional<TelebirrPayee> payee)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!engine || !context->window() || !navigator)
        co_return std::nullopt;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kOrderSheetUrl)));
    QObject *sheet =
        component.isReady()
            ? component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                    engine->rootContext())
            : nullptr;
    auto *controller = sheet ? sheet->property("controller").value<OrderSheetController *>() : nullptr;
    if (!controller) {
        qCWarning(lcPremium).noquote() << component.errorString();
        delete sheet;
        co_return std::nullopt;
    }
    // The window's content item now owns the sheet, which may therefore be destroyed during the
    // wait below; the guarded pointers then read null and the cleanup is skipped.
    sheet->setParent(host);
    const QPointer<QObject> shown(sheet);
    const QPointer<OrderSheetController> following(controller);
    const int route = navigator->showPopup(sheet);
    controller->start(std::move(order), std::move(payee), hosted, navigator, route);
    const QVariant result = co_await navigator->result(route);
    if (following)
        following->stop();
    if (shown)
        shown->deleteLater();
    // Any other type, including an invalid variant, means closed without an answer, which callers
    // must tell apart from false.
    if (result.typeId() == QMetaType::Bool)
        co_return result.toBool();
    co_return std::nullopt;
}
