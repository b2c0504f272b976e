#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// The openers of the person and studio pages, pushed on the navigator nearest to the context.
// With a hero scope the person page opens with the expand transition (plainly when animations
// are reduced).
void openPerson(QQuickItem *context, const std::optional<QString> &photo, const QString &name,
                std::optional<qint64> personId, const QString &heroScope = {}, const QStringList &roles = {});
void openStudio(QQuickItem *context, const std::optional<QString> &photo, const QString &title,
                std::optional<qint64> studioId);

class CreditOpeners : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CreditOpeners *create(QQmlEngine *, QJSEngine *);

    // person: {personId, name, roleLabel, photo}; the roles are the role label when it is not empty.
    Q_INVOKABLE void openPerson(QQuickItem *context, const QVariantMap &person, const QString &heroScope);
    // studio: {id, title, photo}
    Q_INVOKABLE void openStudio(QQuickItem *context, const QVariantMap &studio);

private:
    CreditOpeners() = default;
};
