#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class UrlOpener;

// The Trailer pill's action: a link the launch guard accepts ("https" with a host, or "tg") goes
// to the desktop's browser; anything else does nothing.
class TrailerOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TrailerOpener *create(QQmlEngine *, QJSEngine *);

    // Whether the link was handed to the desktop and taken.
    static bool open(const QString &url, UrlOpener &opener);
    Q_INVOKABLE bool open(const QString &url);

private:
    TrailerOpener() = default;
};
