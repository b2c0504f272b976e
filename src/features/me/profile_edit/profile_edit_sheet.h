#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Opens the profile edit sheet over the window of context, on the root navigator, and completes
// when it closes. The sheet updates the signed-in user itself.
QCoro::Task<void> showProfileEditSheet(QQuickItem *context);

class ProfileEditSheetOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ProfileEditSheetOpener *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE void show(QQuickItem *context);

private:
    ProfileEditSheetOpener() = default;
};
