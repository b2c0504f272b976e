/*
 * Opens person and studio pages by pushing a width-capped wrapper page that is told which screen
 * to load and with which properties. The free functions do the work; the CreditOpeners singleton
 * lets QML call them by unpacking its maps into typed arguments first. A missing id ends the call
 * before anything is pushed. Only the person page has a second path, through pushExpand, taken
 * when a hero scope is given.
 */
#include "features/content/sections/credit_openers.h"

#include "core/navigation/navigator.h"
#include "features/home/push_expand.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kPersonScreen[] = "qrc:/Quintaro/Person/PersonScreen.qml";
constexpr char kStudioScreen[] = "qrc:/Quintaro/Studio/StudioScreen.qml";
constexpr int kPageMaxWidth = 1100;

std::optional<QString> optionalText(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Keeps a missing id apart from id 0: an absent key or a null gives nullopt, on which the openers
// return, while 0 passes as a real id.
std::optional<qint64> optionalId(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// The wrapper is what gets pushed; the real screen travels inside as screenUrl, with its own
// properties nested under screenProperties.
QVariantMap capped(const char *screen, const QVariantMap &properties)
{
    return {{QStringLiteral("maxWidth"), kPageMaxWidth},
            {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(screen))},
            {QStringLiteral("screenProperties"), properties}};
}

} // namespace

void openPerson(QQuickItem *context, const std::optional<QString> &photo, const QString &name,
                std::optional<qint64> personId, const QString &heroScope, const QStringList &roles)
{
    if (!personId)
        return;
    // Captures by value, so the callback stays valid even if it is run after this function has
    // returned. The id is dereferenced inside, which relies on the check above.
    const auto page = [=](const std::optional<QString> &scope) {
        // A JavaScript number is a double, so the id is handed over as one; whole numbers up to
        // 2^53 stay exact.
        QVariantMap screen{{QStringLiteral("personId"), double(*personId)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("photo"), photo.value_or(QString())},
                           {QStringLiteral("roles"), roles}};
        // The key is left out entirely when there is no scope, so the screen keeps its own
        // default.
        if (scope)
            screen.insert(QStringLiteral("heroScope"), *scope);
        return capped(kPersonScreen, screen);
    };
    if (!heroScope.isEmpty()) {
        pushExpand(context, heroScope, QUrl(QString::fromLatin1(kCappedColumn)), page);
        return;
    }
    // Without a navigator around the context the call does nothing.
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kCappedColumn)), page(std::nullopt));
}

void openStudio(QQuickItem *context, const std::optional<QString> &photo, const QString &title,
                std::optional<qint64> studioId)
{
    if (!studioId)
        return;
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                        capped(kStudioScreen, {{QStringLiteral("studioId"), double(*studioId)},
                                               {QStringLiteral("title"), title},
                                               {QStringLiteral("photo"), photo.value_or(QString())}}));
}

CreditOpeners *CreditOpeners::create(QQmlEngine *, QJSEngine *)
{
    static auto *openers = new CreditOpeners;
    QJSEngine::setObjectOwnership(openers, QJSEngine::CppOwnership);
    return openers;
}

// The member hides the free function of the same name, so the call below needs its leading "::" to
// reach the free one.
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
