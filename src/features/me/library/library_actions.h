#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;
struct CollectionScreenOptions;

// The pages the library tab opens.
class LibraryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static LibraryActions *create(QQmlEngine *, QJSEngine *);

    // The collection page of every title of one mark ("watched", "watchlist", "liked").
    static CollectionScreenOptions interactionSet(const QString &kind, const QString &title);
    Q_INVOKABLE void openSet(QQuickItem *context, const QString &kind, const QString &title) const;
    // The lists page with its back row, for saved lists and saved franchises alike.
    Q_INVOKABLE void openSavedLists(QQuickItem *context) const;

private:
    LibraryActions() = default;
};
