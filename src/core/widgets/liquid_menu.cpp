#include "core/widgets/liquid_menu.h"

#include "core/widgets/overlay_layer.h"

#include "core/navigation/navigator.h"

#include "core/utils/log.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Hands the layer's closed(value) signal to the caller's function. The layer is a QML item, so
// its signal is reached by name.
class ClosedRelay : public QObject
{
    Q_OBJECT
public:
    ClosedRelay(QQuickItem *layer, QJSValue onClosed) : QObject(layer), m_onClosed(std::move(onClosed))
    {
        if (!connect(layer, SIGNAL(closed(QVariant)), this, SLOT(closed(QVariant))))
            qCWarning(lcWidgets, "the menu layer has no closed(value) signal");
    }

public slots:
    void closed(const QVariant &value)
    {
        QJSEngine *engine = qjsEngine(parent());
        QJSValue callback = m_onClosed; // a callback may drop the menu and this relay with it
        if (engine && callback.isCallable())
            callback.call({value.isValid() ? engine->toScriptValue(value) : QJSValue(QJSValue::UndefinedValue)});
    }

private:
    QJSValue m_onClosed;
};

} // namespace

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
    QQuickItem *layer = OverlayLayer::create(context, QStringLiteral("LiquidMenuLayer.qml"), props, OverlayLayer::kMenuZ);
    if (!layer)
        return nullptr;
    // The menu is a route of the nearest navigator: Esc, back and popUntilPage close it before
    // any page under it. Its route goes before the caller hears the choice, so a page the
    // caller pushes lands on a navigator without the menu.
    if (Navigator *navigator = Navigator::of(context))
        navigator->showPopup(layer);
    if (onClosed.isCallable())
        new ClosedRelay(layer, onClosed);
    return layer;
}

#include "liquid_menu.moc"

#include "moc_liquid_menu.cpp"
