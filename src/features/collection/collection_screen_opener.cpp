#include "features/collection/collection_screen_opener.h"

#include "core/navigation/navigator.h"

#include <QQuickItem>
#include <QUrl>

namespace {
constexpr char kCollectionScreen[] = "qrc:/Quintaro/Collection/CollectionScreen.qml";
}

void openCollectionScreen(QQuickItem *context, const QString &title)
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kCollectionScreen)), {{QStringLiteral("title"), title}});
}
