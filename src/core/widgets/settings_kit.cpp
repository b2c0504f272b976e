#include "core/widgets/settings_kit.h"

#include "core/widgets/overlay_layer.h"

#include "core/navigation/navigator.h"

#include <QQuickItem>

SettingsKit *SettingsKit::create(QQmlEngine *, QJSEngine *) { return new SettingsKit; }

QQuickItem *SettingsKit::confirmDestructive(QQuickItem *context, const QString &title, const QString &message,
                                            const QString &confirmLabel, const QJSValue &onAnswer)
{
    QQuickItem *dialog = OverlayLayer::create(context, QStringLiteral("ConfirmDestructiveDialog.qml"),
                                              {{QStringLiteral("title"), title},
                                               {QStringLiteral("message"), message},
                                               {QStringLiteral("confirmLabel"), confirmLabel},
                                               {QStringLiteral("answerCallback"), QVariant::fromValue(onAnswer)}},
                                              OverlayLayer::kMenuZ);
    // A dialog is a route of the root navigator, over every page: Esc, back and popUntilPage
    // close it (answering false) before they reach a page.
    if (Navigator *navigator = dialog ? Navigator::rootOf(context) : nullptr)
        navigator->showPopup(dialog);
    return dialog;
}

#include "moc_settings_kit.cpp"
