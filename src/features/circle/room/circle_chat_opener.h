#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// Pushes the chat room of a circle beside context, with what the opener knows of its name and
// member count until the detail arrives.
void openCircleChat(QQuickItem *context, qint64 circleId, const std::optional<QString> &name = std::nullopt,
                    std::optional<qint64> memberCount = std::nullopt);

class CircleChatOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CircleChatOpener *create(QQmlEngine *, QJSEngine *);
    // An empty name and a negative count pass none.
    Q_INVOKABLE void open(QQuickItem *context, qint64 circleId, const QString &name = {}, int memberCount = -1);

private:
    CircleChatOpener() = default;
};
