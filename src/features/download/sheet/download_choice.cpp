/*
 * Shows the popup of download routes and runs the action the viewer picks. The popup learns from
 * flags which actions are filled, and answers with a short key that is mapped back to a callback
 * here. ChoicePlacement lends the panel's layout calculation to QML.
 */
#include "features/download/sheet/download_choice.h"

#include "features/download/sheet/download_sheet_rules.h"
#include "core/widgets/sheet_popups.h"

#include <QJSEngine>
#include <QQuickItem>

namespace {
constexpr char kChoiceUrl[] = "qrc:/Quintaro/Download/Sheet/DownloadChoicePopup.qml";
} // namespace

QCoro::Task<void> showDownloadChoice(QQuickItem *context, QRectF anchor, bool locked, DownloadChoiceActions actions)
{
    QVariantMap properties{
        {QStringLiteral("anchorRect"), anchor},
        {QStringLiteral("locked"), locked},
        {QStringLiteral("hasBrowse"), bool(actions.onBrowse)},
        {QStringLiteral("hasFast"), bool(actions.onFastDownload)},
        {QStringLiteral("hasCopy"), bool(actions.onCopyLink)},
        {QStringLiteral("hasTelegram"), bool(actions.onTelegram)},
    };
    auto popup = showSheetPopup(context, QString::fromLatin1(kChoiceUrl), std::move(properties));
    const QVariant answer = co_await popup;
    // Closing without a choice gives a string that matches no key, so nothing runs.
    const QString chosen = answer.toString();
    // The popup is gone before the action runs; the action is not waited for.
    if (chosen == QLatin1String("fast")) {
        // Browsing takes precedence on the "fast" row: when both actions are filled, only onBrowse
        // runs.
        if (actions.onBrowse)
            actions.onBrowse();
        else if (actions.onFastDownload)
            actions.onFastDownload();
    } else if (chosen == QLatin1String("copy") && actions.onCopyLink) {
        actions.onCopyLink();
    } else if (chosen == QLatin1String("telegram") && actions.onTelegram) {
        actions.onTelegram();
    }
}

ChoicePlacement *ChoicePlacement::create(QQmlEngine *, QJSEngine *)
{
    static auto *placement = new ChoicePlacement;
    // The instance is a static that outlives any engine. Without C++ ownership the QML engine
    // could delete it, and later calls would return a dangling pointer.
    QJSEngine::setObjectOwnership(placement, QJSEngine::CppOwnership);
    return placement;
}

QRectF ChoicePlacement::place(const QRectF &anchor, double windowWidth, double windowHeight, double panelHeight) const
{
    return _ChoiceLayout{anchor, {}}.place(QSizeF(windowWidth, windowHeight), panelHeight);
}

#include "moc_download_choice.cpp"
