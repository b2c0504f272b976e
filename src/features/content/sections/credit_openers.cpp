#include "features/content/sections/credit_openers.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kPlaceholderPage[] = "qrc:/Quintaro/Content/Sections/CreditPlaceholderPage.qml";

std::optional<QString> optionalText(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> optionalId(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

void pushPlaceholder(QQuickItem *context, const QString &kind, const QString &name, const std::optional<QString> &photo)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        return;
    navigator->push(QUrl(QString::fromLatin1(kPlaceholderPage)),
                    {{QStringLiteral("kind"), kind},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("photo"), photo.value_or(QString())}});
}

} // namespace

void openPerson(QQuickItem *context, const std::optional<QString> &photo, const QString &name,
                std::optional<qint64> personId, const QString &, const QStringList &)
{
    if (!personId)
        return;
    pushPlaceholder(context, QStringLiteral("Person"), name, photo);
}

void openStudio(QQuickItem *context, const std::optional<QString> &photo, const QString &title,
                std::optional<qint64> studioId)
{
    if (!studioId)
        return;
    pushPlaceholder(context, QStringLiteral("Studio"), title, photo);
}

CreditOpeners *CreditOpeners::create(QQmlEngine *, QJSEngine *)
{
    static auto *openers = new CreditOpeners;
    QJSEngine::setObjectOwnership(openers, QJSEngine::CppOwnership);
    return openers;
}

void CreditOpeners::openPerson(QQuickItem *context, const QVariantMap &person, const QString &heroScope)
{
    const QString role = person.value(QStringLiteral("roleLabel")).toString();
    ::openPerson(context, optionalText(person, QStringLiteral("photo")), person.value(QStringLiteral("name")).toString(),
                 optionalId(person, QStringLiteral("personId")), heroScope,
                 role.isEmpty() ? QStringList() : QStringList{role});
}

void CreditOpeners::openStudio(QQuickItem *context, const QVariantMap &studio)
{
    ::openStudio(context, optionalText(studio, QStringLiteral("photo")), studio.value(QStringLiteral("title")).toString(),
                 optionalId(studio, QStringLiteral("id")));
}

#include "moc_credit_openers.cpp"
