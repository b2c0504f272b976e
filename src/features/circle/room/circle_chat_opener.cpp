/*
 * Opens a circle's chat by pushing a page on the navigator found from the calling item. The QML
 * singleton turns its plain arguments into optionals and hands them to the free function. The chat
 * screen is not pushed directly: its URL and properties travel inside those of the pushed page.
 */
#include "features/circle/room/circle_chat_opener.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kChatScreen[] = "qrc:/Quintaro/Circle/CircleChatScreen.qml";
} // namespace

void openCircleChat(QQuickItem *context, qint64 circleId, const std::optional<QString> &name,
                    std::optional<qint64> memberCount)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    // With no navigator, or an id of zero or less, the call does nothing and tells the caller
    // nothing.
    if (!navigator || circleId <= 0)
        return;
    QVariantMap screen{{QStringLiteral("circleId"), circleId}};
    if (name)
        screen.insert(QStringLiteral("name"), *name);
    if (memberCount)
        screen.insert(QStringLiteral("memberCount"), int(*memberCount));
    // The room centres its own column; the page takes the whole width for its background.
    navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                    {{QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kChatScreen))},
                     {QStringLiteral("screenProperties"), screen}});
}

CircleChatOpener *CircleChatOpener::create(QQmlEngine *, QJSEngine *)
{
    // Made on the first call and handed out again on later ones, so no QML engine may delete it.
    static auto *opener = new CircleChatOpener();
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void CircleChatOpener::open(QQuickItem *context, qint64 circleId, const QString &name, int memberCount)
{
    openCircleChat(context, circleId, name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                   memberCount < 0 ? std::nullopt : std::optional<qint64>(memberCount));
}

#include "moc_circle_chat_opener.cpp"
