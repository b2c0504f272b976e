#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// Opens the search overlay over the whole window, as a route of the root navigator, and completes
// when it has closed. Throws std::runtime_error when the overlay cannot be built. Every opening
// starts afresh (category All, an empty field, popular terms asked again); only the recent terms
// carry over. Titles and franchises open from `context`.
QCoro::Task<void> showSearchOverlay(QQuickItem *context);
// The same without waiting; a failure to open it is logged.
void openSearchOverlay(QQuickItem *context);

class SearchOverlayOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SearchOverlayOpener *create(QQmlEngine *, QJSEngine *);

    // Does not wait for the overlay to close.
    Q_INVOKABLE void show(QQuickItem *context);

private:
    SearchOverlayOpener() = default;
};
