#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// Opens the e-mail change sheet over the window of context, on the root navigator, and completes
// when it closes. onChanged hears the confirmed new address, and never once the sheet is closed.
QCoro::Task<void> showEmailChangeSheet(QQuickItem *context, QString email,
                                       std::function<void(const QString &)> onChanged);

class EmailChangeSheetOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static EmailChangeSheetOpener *create(QQmlEngine *, QJSEngine *);
    // onChanged: a function taking the new address.
    Q_INVOKABLE void show(QQuickItem *context, const QString &email, const QJSValue &onChanged);

private:
    EmailChangeSheetOpener() = default;
};
