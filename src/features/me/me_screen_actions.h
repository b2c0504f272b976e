#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// What the Me screen's small bodies ask of the rest of the app.
class MeScreenActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MeScreenActions *create(QQmlEngine *, QJSEngine *);

    // Asks the service for the viewer's plan while it is not known; one request is shared.
    Q_INVOKABLE void refreshPremiumIfUnknown() const;
    // Pushes the sign-in page; its result is not read, as the Me tab follows the sign-in service.
    Q_INVOKABLE void openSignIn(QQuickItem *context) const;

private:
    MeScreenActions() = default;
};
