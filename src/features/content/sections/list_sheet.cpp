/*
 * Creates the list sheet from its QML file, shows it as a popup and waits for its result.
 * ListSheet::show is the way in from QML: it starts answer in the background, which awaits the
 * sheet and hands the outcome to the JavaScript callback. If the sheet cannot be shown, the
 * outcome is the same empty one as for a dismissal.
 */
#include "features/content/sections/list_sheet.h"

#include "core/navigation/navigator.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kListSheetUrl[] = "qrc:/Quintaro/Content/Sections/ListMembershipSheet.qml";

// Takes its arguments by value, as they must last until the sheet closes; the context may be
// destroyed meanwhile.
QCoro::Task<void> answer(QPointer<QQuickItem> context, qint64 contentId, QJSValue done)
{
    const std::optional<bool> result = co_await showListMembershipSheet(context, contentId);
    // The callback is optional: the default value is not callable and is skipped.
    if (done.isCallable())
        done.call({result ? QJSValue(*result) : QJSValue(QJSValue::NullValue)});
}

} // namespace

QCoro::Task<std::optional<bool>> showListMembershipSheet(QQuickItem *context, qint64 contentId)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    // An item outside a window has no content item to host the sheet, so this is settled before
    // anything is created.
    if (!engine || !context->window() || !navigator)
        co_return std::nullopt;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kListSheetUrl)));
    QObject *sheet = component.isReady()
                         ? component.createWithInitialProperties({{QStringLiteral("contentId"), contentId},
                                                                  {QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                                 engine->rootContext())
                         : nullptr;
    if (!sheet) {
        qCWarning(lcContent).noquote() << component.errorString();
        co_return std::nullopt;
    }
    // The initial "parent" property places the sheet visually; this sets its QObject parent, so it
    // is destroyed along with the host.
    sheet->setParent(host);
    const QPointer<QObject> shown(sheet);
    const QPointer<Navigator> nav(navigator);
    const int route = navigator->showPopup(sheet);
    const QVariant result = co_await navigator->result(route);
    // The host may have deleted the sheet during the wait, in which case the pointer is null.
    if (shown)
        shown->deleteLater();
    // Only a real boolean counts as an answer; any other result value means none.
    if (result.typeId() == QMetaType::Bool)
        co_return result.toBool();
    co_return std::nullopt;
}

ListSheet *ListSheet::create(QQmlEngine *, QJSEngine *)
{
    static auto *sheet = new ListSheet;
    QJSEngine::setObjectOwnership(sheet, QJSEngine::CppOwnership);
    return sheet;
}

void ListSheet::show(QQuickItem *context, qint64 contentId, const QJSValue &done)
{
    runInBackground(answer(context, contentId, done), lcContent, "list sheet not shown");
}
