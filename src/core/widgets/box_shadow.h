#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Soft shadows as pre-rendered images (live blur effects per control would cost a render pass
// each). The image covers the box grown by the spread and the blur's reach; `margin` says by how
// much it overhangs the box on every side.
struct ShadowImage {
    QImage image;
    double margin = 0;
};
// blurRadius follows the usual box-shadow meaning: sigma = blurRadius · 0.57735 + 0.5.
ShadowImage renderBoxShadow(QSizeF box, double cornerRadius, double blurRadius, double spread, const QColor &color);
double shadowMargin(double blurRadius, double spread);

class ShadowImageProvider : public QQuickImageProvider
{
public:
    static constexpr char kId[] = "appshadow";
    ShadowImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

class ShadowSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShadowSource *create(QQmlEngine *engine, QJSEngine *);
    Q_INVOKABLE QUrl url(double width, double height, double cornerRadius, double blurRadius, double spread,
                         const QColor &color) const;
    Q_INVOKABLE double margin(double blurRadius, double spread) const { return shadowMargin(blurRadius, spread); }

private:
    ShadowSource() = default;
};
