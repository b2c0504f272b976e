#pragma once

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// Opens the "Add to List" sheet over the window on the root navigator and completes with how it
// was closed: true or false from its close button (whether the title is on a list now), none when
// it was dragged or tapped away.
QCoro::Task<std::optional<bool>> showListMembershipSheet(QQuickItem *context, qint64 contentId);

class ListSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ListSheet *create(QQmlEngine *, QJSEngine *);

    // Calls done(result) with true, false or null once the sheet is closed.
    Q_INVOKABLE void show(QQuickItem *context, qint64 contentId, const QJSValue &done = {});

private:
    ListSheet() = default;
};
