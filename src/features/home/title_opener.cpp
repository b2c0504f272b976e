/*
 * Opens a title's detail page by pushing a column page, which is handed the detail screen's URL
 * and properties, on the navigator found for the given item. One free function does the work. QML
 * reaches it through the TitleOpener singleton, and other callers through the slot that
 * installHomeEntryPoints fills.
 */
#include "features/home/title_opener.h"

#include "core/navigation/navigator.h"
#include "core/widgets/opener_slots.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr int kDetailMaxWidth = 1100;
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kDetailScreen[] = "qrc:/Quintaro/Content/ContentDetailScreen.qml";

// Keeps a text that was not given apart from an empty one, which is passed on.
std::optional<QString> optionalText(const QVariantMap &options, const QString &name)
{
    const QVariant value = options.value(name);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

void openContentDetail(QQuickItem *context, qint64 contentId, const std::optional<QString> &title,
                       const std::optional<QString> &backdropUrl)
{
    Navigator *navigator = Navigator::of(context);
    // Without a navigator the call does nothing and reports nothing.
    if (!navigator)
        return;
    QVariantMap screen{{QStringLiteral("contentId"), contentId}};
    // An absent text adds no key at all, rather than an empty value.
    if (title)
        screen.insert(QStringLiteral("title"), *title);
    if (backdropUrl)
        screen.insert(QStringLiteral("backdropUrl"), *backdropUrl);
    navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                    {{QStringLiteral("maxWidth"), kDetailMaxWidth},
                     {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kDetailScreen))},
                     {QStringLiteral("screenProperties"), screen}});
}

void installHomeEntryPoints()
{
    // Only the address is used; static keeps it valid and the same on each call.
    static const char owner = 0;
    // A missing id is passed on as 0 and still opens the page.
    OpenerSlots::openTitle().set(
        [](QQuickItem *context, std::optional<qint64> contentId, std::optional<QString> title,
           std::optional<QString> backdropUrl) { openContentDetail(context, contentId.value_or(0), title, backdropUrl); },
        &owner);
}

TitleOpener *TitleOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new TitleOpener();
    // Without this the QML engine could delete the object, and the static pointer would dangle at
    // the next call.
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void TitleOpener::openContentDetail(QQuickItem *context, qint64 contentId, const QVariantMap &options)
{
    ::openContentDetail(context, contentId, optionalText(options, QStringLiteral("title")),
                        optionalText(options, QStringLiteral("backdropUrl")));
}

#include "moc_title_opener.cpp"
