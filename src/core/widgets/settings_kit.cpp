#include "core/widgets/settings_kit.h"

#include "core/widgets/overlay_layer.h"

#include <QQuickItem>

SettingsKit *SettingsKit::create(QQmlEngine *, QJSEngine *) { return new SettingsKit; }

QQuickItem *SettingsKit::confirmDestructive(QQuickItem *context, const QString &title, const QString &message,
                                            const QString &confirmLabel, const QJSValue &onAnswer)
{
    return OverlayLayer::create(context, QStringLiteral("ConfirmDestructiveDialog.qml"),
                                {{QStringLiteral("title"), title},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("confirmLabel"), confirmLabel},
                                 {QStringLiteral("answerCallback"), QVariant::fromValue(onAnswer)}},
                                OverlayLayer::kMenuZ);
}
