/*
 * Draws a picture, or a plain colour when there is none, as triangles fanned around the item's
 * centre. The setters and size changes only request a repaint; updatePaintNode() then does the
 * work, taking the points from outline() and the texture from the source item's provider. It keeps
 * one scene graph node between frames and rebuilds it when drawing switches between picture and
 * colour, as m_nodeHoldsPicture records. A change of the provider's texture requests another
 * repaint, so a picture that loads late replaces the colour.
 */
#include "features/search/corner_cut_image.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>

#include <QtMath>

#include <algorithm>

namespace {

constexpr int kArcSteps = 8;

// Appends eight points from fromDeg to toDeg, leaving out the start, which the caller has already
// added. As y points down, growing angles run clockwise: -90 is the top of the circle and 0 its
// right side.
void arc(QList<QPointF> &out, QPointF centre, qreal radius, qreal fromDeg, qreal toDeg)
{
    for (int i = 1; i <= kArcSteps; ++i) {
        const qreal a = qDegreesToRadians(fromDeg + (toDeg - fromDeg) * i / kArcSteps);
        out.append(centre + QPointF(radius * qCos(a), radius * qSin(a)));
    }
}

} // namespace

CornerCutImage::CornerCutImage(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode().
    setFlag(ItemHasContents, true);
}

void CornerCutImage::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void CornerCutImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit shapeChanged();
    update();
}

void CornerCutImage::setCut(qreal cut)
{
    if (qFuzzyCompare(m_cut, cut))
        return;
    m_cut = cut;
    emit shapeChanged();
    update();
}

void CornerCutImage::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void CornerCutImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

QList<QPointF> CornerCutImage::outline(QSizeF size, qreal radius, qreal cut)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // Held to half of each side so that neighbouring corners cannot overlap: a radius of 30 on a
    // 40 by 60 item becomes 20. Negative values become 0.
    const qreal r = qMax<qreal>(0, std::min({radius, w / 2, h / 2}));
    const qreal c = qMax<qreal>(0, std::min({cut, w / 2, h / 2}));
    // The list has 30 points at any size, and the last arc ends on the first point. Repeated
    // points, as with radius 0, only make triangles without area. The shape stays convex, which
    // the fan around the centre relies on.
    QList<QPointF> out{QPointF(r, 0), QPointF(w - r, 0)};
    arc(out, QPointF(w - r, r), r, -90, 0); // top right, rounded
    out.append(QPointF(w, h - c));
    out.append(QPointF(w - c, h)); // bottom right, cut
    out.append(QPointF(r, h));
    arc(out, QPointF(r, h - r), r, 90, 180); // bottom left
    out.append(QPointF(0, r));
    arc(out, QPointF(r, r), r, 180, 270); // top left, back to the start
    return out;
}

QSGNode *CornerCutImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Called during scene graph synchronisation, on the render thread where Qt uses one; texture
    // providers may only be used there.
    QSGTextureProvider *provider = m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    if (provider != m_provider) {
        disconnect(m_textureWatch);
        m_provider = provider;
        // Queued because the signal can come from the render thread, while update() belongs to the
        // item's own thread.
        if (provider)
            m_textureWatch = connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                                     Qt::QueuedConnection);
    }
    QSGTexture *texture = provider ? provider->texture() : nullptr;
    // An empty texture counts as no picture, which also keeps the cover scale below from dividing
    // by zero.
    const bool picture = texture && !texture->textureSize().isEmpty();
    // Returning null does not free the previous node, so it is deleted here.
    if (width() <= 0 || height() <= 0 || (!picture && m_color.alpha() == 0)) {
        delete old;
        return nullptr;
    }
    // The two kinds of node differ in vertex layout and material, and the casts below trust that
    // old is of the right kind.
    if (old && m_nodeHoldsPicture != picture) {
        delete old;
        old = nullptr;
    }
    m_nodeHoldsPicture = picture;
    const QList<QPointF> points = outline(size(), m_radius, m_cut);
    const int n = int(points.size());
    const QPointF centre(width() / 2, height() / 2);

    if (!picture) {
        auto *fill = static_cast<QSGGeometryNode *>(old);
        if (!fill) {
            fill = new QSGGeometryNode;
            auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            fill->setGeometry(geometry);
            // The ownership flags make deleting the node free its geometry and material as well.
            fill->setFlag(QSGNode::OwnsGeometry);
            fill->setMaterial(new QSGFlatColorMaterial);
            fill->setFlag(QSGNode::OwnsMaterial);
        }
        static_cast<QSGFlatColorMaterial *>(fill->material())->setColor(m_color);
        QSGGeometry *geometry = fill->geometry();
        // Each outline edge makes one triangle with the centre, so 30 points need 90 vertices; the
        // modulo joins the last point to the first.
        geometry->allocate(3 * n);
        auto *v = geometry->vertexDataAsPoint2D();
        for (int i = 0; i < n; ++i) {
            v[3 * i].set(float(centre.x()), float(centre.y()));
            v[3 * i + 1].set(float(points[i].x()), float(points[i].y()));
            v[3 * i + 2].set(float(points[(i + 1) % n].x()), float(points[(i + 1) % n].y()));
        }
        // The scene graph does not notice direct writes to vertices or material; without the marks
        // it could keep drawing the old ones.
        fill->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
        return fill;
    }

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        // Plain triangles: fans are not drawn by every graphics API.
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGTextureMaterial);
        node->setOpaqueMaterial(new QSGOpaqueTextureMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        node->setFlag(QSGNode::OwnsOpaqueMaterial);
    }
    // QSGTextureMaterial derives from QSGOpaqueTextureMaterial, so one cast fits both. Both are
    // set because the renderer picks the opaque one at full opacity and the blended one otherwise.
    for (QSGMaterial *m : {node->material(), node->opaqueMaterial()}) {
        auto *material = static_cast<QSGOpaqueTextureMaterial *>(m);
        material->setTexture(texture);
        material->setFiltering(QSGTexture::Linear);
        material->setMipmapFiltering(QSGTexture::None);
    }

    // Cover: the middle of the picture at the scale that fills the item both ways.
    const QSizeF ts = texture->textureSize();
    // For a 100 by 150 item and a 200 by 200 picture the scale is max(0.5, 0.75) = 0.75. About 133
    // of the 200 columns are visible, so offX is about 33 and u runs from 0.17 to 0.83, while the
    // full height shows.
    const qreal scale = qMax(width() / ts.width(), height() / ts.height());
    const qreal visibleW = width() / scale;
    const qreal visibleH = height() / scale;
    const qreal offX = (ts.width() - visibleW) / 2;
    const qreal offY = (ts.height() - visibleH) / 2;
    // The texture may be part of a larger atlas, so u and v are mapped into its own rectangle
    // there.
    const QRectF sub = texture->normalizedTextureSubRect();
    auto texAt = [&](QPointF p) {
        const qreal u = (offX + p.x() / scale) / ts.width();
        const qreal v = (offY + p.y() / scale) / ts.height();
        return QPointF(sub.x() + u * sub.width(), sub.y() + v * sub.height());
    };

    QSGGeometry *geometry = node->geometry();
    // Allocating can replace the vertex memory, so the pointer is fetched after it.
    geometry->allocate(3 * n);
    auto *v = geometry->vertexDataAsTexturedPoint2D();
    auto put = [&](int at, QPointF p) {
        const QPointF t = texAt(p);
        v[at].set(float(p.x()), float(p.y()), float(t.x()), float(t.y()));
    };
    for (int i = 0; i < n; ++i) {
        put(3 * i, centre);
        put(3 * i + 1, points[i]);
        put(3 * i + 2, points[(i + 1) % n]);
    }
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

#include "moc_corner_cut_image.cpp"
