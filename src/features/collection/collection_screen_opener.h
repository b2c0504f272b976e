#pragma once

#include <QString>

class QQuickItem;

// Pushes the title-collection page titled title on the navigator nearest to context. Until the
// collection page lands, the page names the collection.
void openCollectionScreen(QQuickItem *context, const QString &title);
