#include "core/widgets/liquid_menu.h"

#include "core/widgets/overlay_layer.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

LiquidMenu *LiquidMenu::create(QQmlEngine *, QJSEngine *) { return new LiquidMenu; }

QString LiquidMenu::badgeText(int count)
{
    if (count < 1)
        return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QQuickItem *LiquidMenu::show(QQuickItem *context, const QVariant &anchor, const QVariant &items,
                             const QVariant &selected, const QVariantMap &options, const QJSValue &onClosed)
{
    if (!context || !context->window())
        return nullptr;
    QRectF anchorRect;
    if (auto *item = anchor.value<QQuickItem *>())
        anchorRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    else
        anchorRect = anchor.toRectF();

    QVariantMap props;
    props.insert(QStringLiteral("anchorRect"), anchorRect);
    props.insert(QStringLiteral("items"), items);
    props.insert(QStringLiteral("selected"), selected);
    props.insert(QStringLiteral("icons"), options.value(QStringLiteral("icons")));
    props.insert(QStringLiteral("badges"), options.value(QStringLiteral("badges")));
    props.insert(QStringLiteral("badgeListenable"), options.value(QStringLiteral("badgeListenable")));
    props.insert(QStringLiteral("roomy"), options.value(QStringLiteral("roomy")).toBool());
    props.insert(QStringLiteral("closedCallback"), QVariant::fromValue(onClosed));
    return OverlayLayer::create(context, QStringLiteral("LiquidMenuLayer.qml"), props, OverlayLayer::kMenuZ);
}
