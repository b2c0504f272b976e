/*
 * Turns the options of a collection page into a property map and pushes the page on a navigator.
 * The page is not pushed directly: the column component is, and it receives the page's URL and
 * properties along with a maximum width. The overload that takes a title fills in default options
 * and goes the same way.
 */
#include "features/collection/collection_screen_opener.h"

#include "core/navigation/navigator.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kCollectionScreen[] = "qrc:/Quintaro/Collection/CollectionScreen.qml";
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr int kPageMaxWidth = 1100;
} // namespace

QVariantMap collectionScreenProperties(const CollectionScreenOptions &options)
{
    QVariantMap props{{QStringLiteral("title"), options.title},
                      {QStringLiteral("showFilters"), options.showFilters},
                      {QStringLiteral("showWatchStatus"), options.showWatchStatus},
                      {QStringLiteral("layout"), options.layout},
                      {QStringLiteral("showCount"), options.showCount},
                      {QStringLiteral("allowListView"), options.allowListView},
                      {QStringLiteral("numbered"), options.numbered},
                      {QStringLiteral("fetch"), options.fetch}};
    // A null header or remover leaves its key out of the map instead of passing a null value. When
    // present, only the pointer is stored, so the map does not own the object.
    if (options.header)
        props.insert(QStringLiteral("header"), QVariant::fromValue(options.header));
    if (options.remover)
        props.insert(QStringLiteral("remover"), QVariant::fromValue(options.remover));
    return props;
}

void openCollectionScreen(QQuickItem *context, const CollectionScreenOptions &options)
{
    // Without a navigator for the context nothing is opened, and the caller is not told.
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                        {{QStringLiteral("maxWidth"), kPageMaxWidth},
                         {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kCollectionScreen))},
                         {QStringLiteral("screenProperties"), collectionScreenProperties(options)}});
}

void openCollectionScreen(QQuickItem *context, const QString &title)
{
    CollectionScreenOptions options;
    options.title = title;
    openCollectionScreen(context, options);
}
