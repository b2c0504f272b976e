/*
 * Draws a cut-out of the blurred page as a textured shape in the scene graph. Changes of page,
 * blur or tint go through imageChanged(), which flags the texture as out of date; position, radius
 * and size merely ask for an update. The next sync calls updatePaintNode(), which turns
 * frostImage() into a texture if flagged, then rebuilds the triangles from roundedOutline() and
 * maps them onto the page with imageRectInItem(). FrostNode keeps the texture between syncs and
 * deletes it when replaced or destroyed.
 */
#include "features/search/frosted_image.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <QtMath>

#include <algorithm>

namespace {

// Eight steps give nine points per corner, so a rounded outline has 36 points and is drawn with
// 108 vertices.
constexpr int kFrostArcSteps = 8;

// The textured shape, holding the texture made of the page.
class FrostNode : public QSGGeometryNode
{
public:
    FrostNode()
    {
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        // Plain triangles: fans are not drawn by every graphics API.
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(geometry);
        setFlag(QSGNode::OwnsGeometry);
        setMaterial(new QSGTextureMaterial);
        setFlag(QSGNode::OwnsMaterial);
        // The page is opaque: at full opacity nothing under the shape is drawn.
        setOpaqueMaterial(new QSGOpaqueTextureMaterial);
        setFlag(QSGNode::OwnsOpaqueMaterial);
    }
    ~FrostNode() override { delete m_texture; }

    QSGTexture *texture() const { return m_texture; }
    void setTexture(QSGTexture *texture)
    {
        // QSGTextureMaterial derives from QSGOpaqueTextureMaterial, so the cast holds for both.
        // Both need the texture, as the renderer picks one of them by the inherited opacity.
        for (QSGMaterial *m : {material(), opaqueMaterial()}) {
            auto *textured = static_cast<QSGOpaqueTextureMaterial *>(m);
            textured->setTexture(texture);
            textured->setFiltering(QSGTexture::Linear);
            textured->setMipmapFiltering(QSGTexture::None);
        }
        // The old texture goes after both materials have let go of it. Passing the texture already
        // held would delete the one in use.
        delete std::exchange(m_texture, texture);
        markDirty(QSGNode::DirtyMaterial);
    }

private:
    QSGTexture *m_texture = nullptr;
};

// Y grows downwards, so rising angles run clockwise on screen: -90 is the top and 0 the right.
// Both end points are included; from -90 to 0, step 4 lies at -45.
void frostArc(QList<QPointF> &out, QPointF centre, qreal radius, qreal fromDeg, qreal toDeg)
{
    for (int i = 0; i <= kFrostArcSteps; ++i) {
        const qreal a = qDegreesToRadians(fromDeg + (toDeg - fromDeg) * i / kFrostArcSteps);
        out.append(centre + QPointF(radius * qCos(a), radius * qSin(a)));
    }
}

// A rounded rectangle's outline, clockwise from the top right corner's arc.
QList<QPointF> roundedOutline(const QRectF &box, qreal radius)
{
    // Half the shorter side is the limit, or opposite arcs would overlap: a 100 by 40 box asked
    // for radius 30 gets 20.
    const qreal r = qBound<qreal>(0, radius, qMin(box.width(), box.height()) / 2);
    if (r <= 0)
        return {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    QList<QPointF> out;
    frostArc(out, QPointF(box.right() - r, box.top() + r), r, -90, 0);
    frostArc(out, QPointF(box.right() - r, box.bottom() - r), r, 0, 90);
    frostArc(out, QPointF(box.left() + r, box.bottom() - r), r, 90, 180);
    frostArc(out, QPointF(box.left() + r, box.top() + r), r, 180, 270);
    return out;
}

} // namespace

FrostedImage::FrostedImage(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

void FrostedImage::imageChanged()
{
    // update() just schedules a sync, so several changes before it cost one new texture.
    m_imageDirty = true;
    update();
}

void FrostedImage::setPage(FrostedPage *page)
{
    if (m_page == page)
        return;
    // Otherwise a page no longer shown would still trigger repaints here.
    if (m_page)
        disconnect(m_page.data(), nullptr, this, nullptr);
    m_page = page;
    if (m_page)
        connect(m_page.data(), &FrostedPage::changed, this, [this] {
            // The property `empty` shares this signal, and it can change when the same page object
            // receives its images.
            emit pageChanged();
            imageChanged();
        });
    emit pageChanged();
    imageChanged();
}

void FrostedImage::setPanel(bool panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit panelChanged();
    imageChanged();
}

void FrostedImage::setTint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    emit tintChanged();
    imageChanged();
}

void FrostedImage::setPagePosition(QPointF position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit pagePositionChanged();
    // The texture stays valid, since the position affects nothing but the texture coordinates.
    update();
}

void FrostedImage::setRadius(double radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void FrostedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Vertices are in item coordinates, so a move within the parent leaves them as they are; the
    // place on the page comes through setPagePosition().
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage FrostedImage::frostImage() const
{
    if (empty())
        return {};
    QImage image = (m_panel ? m_page->panel() : m_page->backdrop())
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_tint.alpha() > 0) {
        // The page's image may share its pixels with this copy. Painting detaches the copy first,
        // so the tint does not reach the page.
        QPainter painter(&image);
        painter.fillRect(image.rect(), m_tint);
    }
    // A window grab has no see-through pixels: an opaque texture.
    return image.convertToFormat(QImage::Format_RGB32);
}

QRectF FrostedImage::imageRectInItem(QSize imageSize) const
{
    // With position (100, 50), a 200 by 150 image covers the rectangle from (-100, -50), 800 wide
    // and 600 high.
    return QRectF(-m_position.x(), -m_position.y(), imageSize.width() * FrostedPage::kScale,
                  imageSize.height() * FrostedPage::kScale);
}

QSGNode *FrostedImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<FrostNode *>(old);
    if (empty() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        // The texture went with the node, so the next node has to make its own.
        m_imageDirty = true;
        return nullptr;
    }
    if (!node) {
        node = new FrostNode;
        m_imageDirty = true;
    }
    if (m_imageDirty || !node->texture()) {
        m_imageDirty = false;
        node->setTexture(window()->createTextureFromImage(frostImage()));
    }
    const QSize imageSize = node->texture()->textureSize();
    // Only where the page was: a window grown since the capture shows its own colour there.
    const QRectF image = imageRectInItem(imageSize);
    // A rounded item keeps its full box, because cutting it would move the rounded corners to the
    // image's edge.
    const QRectF box = m_radius > 0 ? boundingRect() : boundingRect().intersected(image);
    // An empty box gives no points: the geometry shrinks to zero vertices and the node stays for
    // later syncs.
    const QList<QPointF> points = box.isEmpty() ? QList<QPointF>{} : roundedOutline(box, m_radius);
    const int n = int(points.size());
    QSGGeometry *geometry = node->geometry();
    geometry->allocate(3 * n);
    auto *v = geometry->vertexDataAsTexturedPoint2D();
    const auto put = [&](int at, QPointF p) {
        // Texture coordinates run from 0 to 1 across the page image. In the 800 by 600 example,
        // the item's corner (0, 0) maps to (0.125, 0.083).
        v[at].set(float(p.x()), float(p.y()), float((p.x() - image.x()) / image.width()),
                  float((p.y() - image.y()) / image.height()));
    };
    const QPointF centre = box.center();
    // The outline is convex, so triangles from its centre to each pair of neighbouring points fill
    // it; the modulo joins the last point to the first.
    for (int i = 0; i < n; ++i) {
        put(3 * i, centre);
        put(3 * i + 1, points[i]);
        put(3 * i + 2, points[(i + 1) % n]);
    }
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

#include "moc_frosted_image.cpp"
