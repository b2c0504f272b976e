/*
 * Creates the profile edit sheet from its QML component, shows it as a popup on the root navigator
 * and deletes it once its route has ended. QML starts this through the opener singleton, which
 * does not wait for the end.
 */
#include "features/me/profile_edit/profile_edit_sheet.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

constexpr char kProfileEditSheetUrl[] = "qrc:/Quintaro/Me/ProfileEdit/ProfileEditSheet.qml";

} // namespace

QCoro::Task<void> showProfileEditSheet(QQuickItem *context)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!engine || !context->window() || !navigator)
        co_return;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kProfileEditSheetUrl)));
    // The parent is passed as an initial property, so it is set before the sheet's creation
    // completes.
    QObject *sheet = component.isReady()
        ? component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                engine->rootContext())
        : nullptr;
    if (!sheet) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    // The window's content item now owns the sheet and may delete it before the route ends, hence
    // the QPointer.
    sheet->setParent(host);
    const QPointer<QObject> shown(sheet);
    const int route = navigator->showPopup(sheet);
    if (route < 0) {
        // A negative route means no popup to wait for.
        delete sheet;
        co_return;
    }
    co_await navigator->result(route);
    if (shown)
        shown->deleteLater();
}

ProfileEditSheetOpener *ProfileEditSheetOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new ProfileEditSheetOpener;
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void ProfileEditSheetOpener::show(QQuickItem *context)
{
    showProfileEditSheet(context); // not awaited
}

#include "moc_profile_edit_sheet.cpp"
