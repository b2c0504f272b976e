#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// Pushes the Premium screen on the navigator of context and completes when it closes. While the
// page it pushed last is still open it pushes nothing and completes at once.
QCoro::Task<void> openPremium(QQuickItem *context);

class PremiumOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PremiumOpener *create(QQmlEngine *, QJSEngine *);

    // Does not wait for the page to close.
    Q_INVOKABLE void open(QQuickItem *context);

private:
    PremiumOpener() = default;
};
