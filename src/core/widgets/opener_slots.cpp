/*
 * Lets one feature open another's page without linking it: the slots hold the handlers, and
 * PageOpeners calls them for QML, turning missing values into nullopt. With no handler set, a call
 * does nothing.
 */
#include "core/widgets/opener_slots.h"

#include <QJSEngine>
#include <QQuickItem>

OpenerSlots::OpenTitle &OpenerSlots::openTitle()
{
    // The function-local static makes all callers share one slot.
    static OpenTitle slot;
    return slot;
}

OpenerSlots::OpenUserProfile &OpenerSlots::openUserProfile()
{
    static OpenUserProfile slot;
    return slot;
}

PageOpeners *PageOpeners::create(QQmlEngine *, QJSEngine *)
{
    static PageOpeners openers;
    // The object is static, so the QML engine must not delete it.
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

void PageOpeners::openUserProfile(QQuickItem *context, const QString &name, const QString &handle,
                                  const QString &avatarUrl)
{
    const auto open = OpenerSlots::openUserProfile().handler();
    // trimmed() serves only this test; the handle is passed on unchanged.
    if (!open || handle.trimmed().isEmpty())
        return;
    open(context, name.isEmpty() ? std::nullopt : std::optional<QString>(name), handle,
         avatarUrl.isEmpty() ? std::nullopt : std::optional<QString>(avatarUrl));
}

#include "moc_opener_slots.cpp"
