#pragma once

#include "features/collection/list_item.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The list views' helpers: initials, and the openers of the list page and the new-list sheet.
class ListCardKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ListCardKit *create(QQmlEngine *, QJSEngine *);

    // The first character of the trimmed text in capitals, "?" for none.
    Q_INVOKABLE static QString initialOf(const QString &text);
    // A card of the public index: opens the list's page as a visitor.
    Q_INVOKABLE static void openFromIndex(QQuickItem *context, const QVariantMap &item);

private:
    ListCardKit() = default;
};
