#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

// An image drawn inside the poster outline of search rows: three corners rounded, the
// bottom-right one cut off diagonally. The outline is one geometry of its own (triangles around the centre), not a
// mask layer, so a list of rows costs no extra render passes. The picture comes from a hidden
// Image (its texture), scaled to cover; without one the outline is filled with `color` (the
// placeholder), so a row needs no shape item of its own for it.
class CornerCutImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal cut READ cut WRITE setCut NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit CornerCutImage(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal cut() const { return m_cut; }
    void setCut(qreal cut);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The outline in item coordinates, clockwise from the top edge's start.
    static QList<QPointF> outline(QSizeF size, qreal radius, qreal cut);

signals:
    void sourceChanged();
    void shapeChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QQuickItem> m_source;
    QPointer<QSGTextureProvider> m_provider;
    QMetaObject::Connection m_textureWatch;
    qreal m_radius = 10;
    qreal m_cut = 10;
    QColor m_color = Qt::transparent;
    // What the node made last draws: the picture, or the placeholder fill.
    bool m_nodeHoldsPicture = false;
};
