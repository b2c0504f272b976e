#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QQmlComponent;
class QQuickItem;

// The fields of a collection page, as its opener gives them.
struct CollectionScreenOptions
{
    QString title; // also the key of the remembered grid/list choice
    bool showFilters = false;
    bool showWatchStatus = false;
    QString layout = QStringLiteral("standard"); // or "detail"
    bool showCount = true;
    bool allowListView = true;
    bool numbered = false;
    QQmlComponent *header = nullptr;
    QVariantMap fetch; // {kind, ...}: see runCollectionFetch
    QObject *remover = nullptr; // a CollectionRemover
};

// The page's properties for those fields.
QVariantMap collectionScreenProperties(const CollectionScreenOptions &options);

// Pushes the collection page on the navigator nearest to context.
void openCollectionScreen(QQuickItem *context, const CollectionScreenOptions &options);
void openCollectionScreen(QQuickItem *context, const QString &title);
