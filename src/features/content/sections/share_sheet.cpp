/*
 * Shows a share sheet as a popup in the window of a given item and offers QML the actions around
 * it. showShareSheet is a coroutine that creates the sheet, hands it to the navigator and waits
 * for its result before disposing of it. ShareSheetOpener starts that coroutine without waiting
 * and wraps the clipboard and the system share.
 */
#include "features/content/sections/share_sheet.h"

#include "core/navigation/navigator.h"
#include "core/platform/system_share.h"
#include "core/site/site.h"
#include "core/widgets/app_snack_bar.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

constexpr char kShareSheetUrl[] = "qrc:/Quintaro/Content/Sections/ShareSheet.qml";

} // namespace

QCoro::Task<void> showShareSheet(QQuickItem *context, QString title, QString url)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    Navigator *navigator = context ? Navigator::rootOf(context) : nullptr;
    // Without an engine, a window or a root navigator there is nowhere to show the sheet, so the
    // call ends quietly. The engine test comes first and also covers a null context.
    if (!engine || !context->window() || !navigator)
        co_return;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kShareSheetUrl)));
    QObject *sheet = component.isReady()
                         ? component.createWithInitialProperties({{QStringLiteral("title"), title},
                                                                  {QStringLiteral("url"), url},
                                                                  {QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                                 engine->rootContext())
                         : nullptr;
    if (!sheet) {
        qWarning().noquote() << component.errorString();
        co_return;
    }
    // The "parent" property above places the sheet visually; this sets the QObject owner, so the
    // sheet goes with the window's content if that is destroyed first.
    sheet->setParent(host);
    // The window may close during the wait and take the sheet along; the guarded pointer then
    // reads null and the deletion is skipped.
    const QPointer<QObject> shown(sheet);
    const int route = navigator->showPopup(sheet);
    co_await navigator->result(route);
    if (shown)
        shown->deleteLater();
}

ShareSheetOpener *ShareSheetOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new ShareSheetOpener;
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void ShareSheetOpener::show(QQuickItem *context, const QString &title, const QString &url)
{
    // The coroutine runs at once up to its wait and goes on by itself after the task is dropped.
    // It takes the strings by value, so they outlive this call.
    showShareSheet(context, title, url); // not awaited
}

QString ShareSheetOpener::siteRoot()
{
    return serviceOrigin() + QLatin1Char('/');
}

void ShareSheetOpener::copyLink(const QString &url)
{
    SystemShare::copyText(url);
}

QString ShareSheetOpener::shareText(const QString &title, const QString &url)
{
    return title + QLatin1Char('\n') + url;
}

void ShareSheetOpener::systemShare(QQuickItem *context, const QString &title, const QString &url)
{
    const ShareOutcome outcome = SystemShare::share({shareText(title, url), title, title});
    if (outcome == ShareOutcome::copiedToClipboard && context)
        showAppSnackBar(context, {QStringLiteral("Copied to clipboard"),
                                  QStringLiteral("The title and its link are ready to paste."), AppSnackKind::Info, {}});
}
