#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

// A picture drawn inside a rounded rectangle, scaled to cover it. One geometry node whose
// material cuts the corners (smoothed edges) as it draws: no layer or mask pass per picture, so
// a grid of posters renders like a grid of plain images. The picture is the texture of another
// item (a hidden Image that loads it).
class RoundedPicture : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit RoundedPicture(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The part of a picture of `picture` pixels that covers a box of `box` (the middle, at the
    // scale that fills the box both ways), in the picture's 0..1 coordinates.
    static QRectF coverRect(QSizeF picture, QSizeF box);

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QQuickItem> m_source;
    QPointer<QSGTextureProvider> m_provider;
    QMetaObject::Connection m_textureWatch;
    qreal m_radius = 14;
};
