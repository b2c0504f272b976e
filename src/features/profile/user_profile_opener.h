#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// The handle as a profile is looked up by: trimmed, without one leading "@".
QString cleanProfileHandle(const QString &handle);

// Pushes the public profile page of handle on the navigator nearest to context and returns at
// once; does nothing when the cleaned handle is empty. name and avatarUrl show until the
// profile has loaded.
void openUserProfile(QQuickItem *context, const std::optional<QString> &name, const QString &handle,
                     const std::optional<QString> &avatarUrl = std::nullopt);

// Fills the profile opener of the shared controls (OpenerSlots::openUserProfile) with
// openUserProfile; start-up calls it once.
void installProfileEntryPoints();

class UserProfileOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UserProfileOpener *create(QQmlEngine *, QJSEngine *);

    // options: avatarUrl (text).
    Q_INVOKABLE void open(QQuickItem *context, const QString &name, const QString &handle,
                          const QVariantMap &options = {});

private:
    UserProfileOpener() = default;
};
