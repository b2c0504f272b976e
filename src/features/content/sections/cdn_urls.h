#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// cdnImage for views that show an image at a fixed size without the image cache's sizing.
class CdnUrls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CdnUrls *create(QQmlEngine *, QJSEngine *);
    // The CDN rendition of url for a painted width of px physical pixels.
    Q_INVOKABLE static QString image(const QString &url, qint64 px);

private:
    CdnUrls() = default;
};
