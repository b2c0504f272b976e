/*
 * Opens a page over the one that holds a given item and, once the push has succeeded, hands both
 * pages to the expand flight. pageOf() finds the lower page, which must be the navigator's top
 * route for anything to happen.
 */
#include "features/home/push_expand.h"

#include "core/navigation/navigator.h"
#include "core/theme/motion.h"
#include "features/home/expand_flight.h"

QString expandHeroTag(const QString &scope, qint64 contentId)
{
    if (scope.isEmpty() || contentId == 0)
        return {};
    return QStringLiteral("expand/%1/%2").arg(scope).arg(contentId);
}

QQuickItem *pageOf(QQuickItem *item)
{
    Navigator *navigator = Navigator::of(item);
    QQuickItem *stack = navigator ? navigator->stack() : nullptr;
    // A page is a direct child of the stack, so the climb ends at the ancestor whose parent is the
    // stack.
    for (QQuickItem *p = item; p && stack; p = p->parentItem())
        if (p->parentItem() == stack)
            return p;
    return nullptr;
}

bool pushExpand(QQuickItem *context, const std::optional<QString> &heroScope, const QUrl &page,
                const ExpandBuilder &builder)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    QQuickItem *below = pageOf(context);
    if (!navigator || !below || navigator->topObject() != below)
        return false;
    if (Motion::instance().animationsOff()) {
        navigator->push(page, builder(std::nullopt));
        return true;
    }
    const int id = navigator->push(page, builder(heroScope), true, Navigator::Transition::Expand);
    // A negative id means nothing was pushed, so there is no upper page to start a flight with.
    if (id < 0)
        return false;
    ExpandFlight::instance().opened(navigator, below, qobject_cast<QQuickItem *>(navigator->objectOf(id)));
    return true;
}
