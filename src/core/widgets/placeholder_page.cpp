/*
 * Shows the shared placeholder screen by pushing its QML page on the given navigator with the name
 * and detail texts as properties.
 */
#include "core/widgets/placeholder_page.h"

#include "core/navigation/navigator.h"

#include <QUrl>

namespace {
constexpr char kPlaceholderScreen[] = "qrc:/Quintaro/Widgets/PlaceholderScreen.qml";
}

int pushPlaceholderPage(Navigator *navigator, const QString &name, const QString &detail)
{
    // Without a navigator nothing is pushed.
    if (!navigator)
        return -1;
    return navigator->push(QUrl(QString::fromLatin1(kPlaceholderScreen)),
                           {{QStringLiteral("name"), name},
                            {QStringLiteral("detail"), detail},
                            {QStringLiteral("pushed"), true}});
}
