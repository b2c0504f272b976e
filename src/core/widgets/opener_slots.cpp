#include "core/widgets/opener_slots.h"

#include <QJSEngine>
#include <QQuickItem>

OpenerSlots::OpenTitle &OpenerSlots::openTitle()
{
    static OpenTitle slot;
    return slot;
}

PageOpeners *PageOpeners::create(QQmlEngine *, QJSEngine *)
{
    static PageOpeners openers;
    QJSEngine::setObjectOwnership(&openers, QJSEngine::CppOwnership);
    return &openers;
}

void PageOpeners::openTitle(QQuickItem *context, qint64 contentId, const QString &title, const QString &backdropUrl)
{
    const auto open = OpenerSlots::openTitle().handler();
    if (!open)
        return;
    open(context, contentId > 0 ? std::optional<qint64>(contentId) : std::nullopt, title,
         backdropUrl.isEmpty() ? std::nullopt : std::optional<QString>(backdropUrl));
}

#include "moc_opener_slots.cpp"
