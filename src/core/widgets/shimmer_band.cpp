/*
 * Paints a band of light that shows only where rectangles lie under the blocks item. Setters just
 * store a value and schedule a repaint; updatePaintNode then walks the item tree afresh, cuts each
 * rectangle to the lit part of the band and puts the pieces into one triangle list. What differs
 * between rectangles travels in the vertices, while the band's place, scale and colour are
 * uniforms, so one node with one material draws them all.
 */
#include "core/widgets/shimmer_band.h"

#include "core/widgets/triangle_node.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <cstring>

namespace {

// Where the ramp of the band is lit, as parts of its width.
constexpr qreal kBandLitFrom = 0.2;
constexpr qreal kBandLitTo = 0.8;

// Carries the whole shape of its block, repeated in all six vertices, because blocks of different
// size, radius and opacity share one draw. The field order must match bandAttributes: 2 + 2 + 2 +
// 3 floats, 36 bytes.
struct BandVertex {
    float x, y;
    float blockX, blockY;
    float blockWidth, blockHeight;
    float radius, across, opacity;
};

const QSGGeometry::AttributeSet &bandAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 3, QSGGeometry::FloatType, QSGGeometry::TexCoord2Attribute),
    };
    static const QSGGeometry::AttributeSet set = {4, int(sizeof(BandVertex)), attributes};
    return set;
}

class ShimmerBandMaterial : public QSGMaterial
{
public:
    ShimmerBandMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // Only the uniform values are compared; block shapes are vertex data and do not keep two bands
    // from sharing a draw. A new uniform needs an entry here.
    int compare(const QSGMaterial *other) const override
    {
        const auto *o = static_cast<const ShimmerBandMaterial *>(other);
        for (const auto &[mine, theirs] :
             {std::pair{bandLeft, o->bandLeft}, std::pair{bandWidth, o->bandWidth},
              std::pair{pixelScale, o->pixelScale}, std::pair{color[0], o->color[0]},
              std::pair{color[1], o->color[1]}, std::pair{color[2], o->color[2]}, std::pair{color[3], o->color[3]}})
            if (mine != theirs)
                return mine < theirs ? -1 : 1;
        return 0;
    }

    float bandLeft = 0;
    float bandWidth = 1;
    float pixelScale = 1;
    float color[4] = {0, 0, 0, 0}; // premultiplied
};

class ShimmerBandShader : public QSGMaterialShader
{
public:
    ShimmerBandShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/widgets/shaders/shimmer_band.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/widgets/shaders/shimmer_band.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, band left at 68, band width at 72, pixel scale at 76,
        // colour at 80.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        // The buffer keeps its contents between calls, so the matrix and the opacity are copied
        // only when they changed. The material's values have no such flag and are written each
        // time, which is why the function returns true.
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
        }
        const auto *m = static_cast<ShimmerBandMaterial *>(newMaterial);
        const float band[3] = {m->bandLeft, m->bandWidth, m->pixelScale};
        std::memcpy(buffer->data() + 68, band, sizeof band);
        std::memcpy(buffer->data() + 80, m->color, sizeof m->color);
        return true;
    }
};

QSGMaterialShader *ShimmerBandMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new ShimmerBandShader;
}

} // namespace

ShimmerBand::ShimmerBand(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents, true);
}

void ShimmerBand::setBlocks(QQuickItem *blocks)
{
    if (m_blocks == blocks)
        return;
    m_blocks = blocks;
    emit blocksChanged();
    update();
}

void ShimmerBand::setT(qreal t)
{
    // The comparison is relative: close to 1 it ignores rounding noise, but against exactly 0 any
    // other value counts as a change.
    if (qFuzzyCompare(m_t, t))
        return;
    m_t = t;
    emit tChanged();
    update();
}

void ShimmerBand::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

// Appends the filled rectangles below item, parents before their children, in this item's
// coordinates. The item passed in adds neither its own fill nor its own opacity. Opacities
// multiply on the way down: a rectangle with opacity 0.5 inside a parent with 0.5 arrives with
// 0.25, times the alpha of its fill.
void ShimmerBand::collectUnder(QQuickItem *item, const QRectF &clip, qreal opacity, QList<Block> &out) const
{
    for (QQuickItem *child : item->childItems()) {
        // Skips the whole subtree, as nothing below a hidden or fully transparent item can be
        // seen.
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        const qreal childOpacity = opacity * child->opacity();
        const QRectF box = child->mapRectToItem(this, QRectF(0, 0, child->width(), child->height()));
        // Matched by class name, which also takes in types derived from Rectangle. One without a
        // visible fill adds no block, but its children are still visited.
        if (child->inherits("QQuickRectangle")) {
            const QColor fill = child->property("color").value<QColor>();
            if (fill.alpha() > 0 && !box.isEmpty())
                out.append({box, qBound<qreal>(0, child->property("radius").toReal(),
                                               qMin(box.width(), box.height()) / 2),
                            childOpacity * fill.alphaF(), clip});
        }
        // An item's clip flag limits its children and not the item itself, so the block above
        // keeps the clip it inherited and only the recursion gets the narrower one.
        collectUnder(child, child->clip() ? clip.intersected(box) : clip, childOpacity, out);
    }
}

QList<ShimmerBand::Block> ShimmerBand::collectBlocks() const
{
    QList<Block> out;
    // Starts with this item's bounds as the clip, so blocks reaching beyond it are cut off.
    if (m_blocks)
        collectUnder(m_blocks, QRectF(0, 0, width(), height()), 1, out);
    return out;
}

QSGNode *ShimmerBand::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const qreal w = width();
    const qreal h = height();
    // The band is as wide as this item and sweeps across it; only its middle part is lit.
    const qreal bandLeft = w * (2 * m_t - 1);
    // With w = 100, t = 0.5 puts the band at 0 and lights 20 to 80; t = 0.25 puts it at -50 and
    // lights 0 to 30. At t = 0 the lit part would end at -20, before it starts, so the tree is not
    // walked. Something is lit only for t between 0.1 and 0.9.
    const qreal litFrom = qMax<qreal>(0, bandLeft + kBandLitFrom * w);
    const qreal litTo = qMin(w, bandLeft + kBandLitTo * w);
    const qreal pixelScale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A device pixel around each block for its smoothed edge.
    const qreal fringe = 1 / pixelScale;

    QList<Block> blocks;
    if (w > 0 && h > 0 && litTo > litFrom && m_color.alpha() > 0)
        blocks = collectBlocks();
    QList<BandVertex> vertices;
    vertices.reserve(blocks.size() * 6);
    for (const Block &b : std::as_const(blocks)) {
        // Trimming to the lit strip keeps the quads small, so no pixels are shaded where the band
        // is dark.
        const QRectF area = b.rect.adjusted(-fringe, -fringe, fringe, fringe)
                                .intersected(b.clip)
                                .intersected(QRectF(litFrom, 0, litTo - litFrom, h));
        if (area.isEmpty())
            continue;
        // Block coordinates are measured from the full rectangle, not from the trimmed area, so
        // the rounded corners stay in place as the strip moves. A block starting at x = 10 and cut
        // at 20 gets blockX = 10 on its left edge; an uncut one starts at minus the fringe.
        const auto corner = [&](qreal x, qreal y) {
            return BandVertex{float(x),
                              float(y),
                              float(x - b.rect.x()),
                              float(y - b.rect.y()),
                              float(b.rect.width()),
                              float(b.rect.height()),
                              float(b.radius),
                              float(x),
                              float(b.opacity)};
        };
        const BandVertex tl = corner(area.left(), area.top());
        const BandVertex tr = corner(area.right(), area.top());
        const BandVertex bl = corner(area.left(), area.bottom());
        const BandVertex br = corner(area.right(), area.bottom());
        // Two separate triangles that share the diagonal from bl to tr; there is no index list, so
        // those two corners are repeated.
        vertices << tl << bl << tr << tr << bl << br;
    }
    auto *node = filledTriangleNode<ShimmerBandMaterial>(old, bandAttributes(), vertices);
    if (!node)
        return nullptr;
    auto *material = static_cast<ShimmerBandMaterial *>(node->material());
    material->bandLeft = float(bandLeft);
    // At least 1, so that an item without width does not give the shader a zero band width.
    material->bandWidth = float(qMax<qreal>(w, 1));
    material->pixelScale = float(pixelScale);
    const QColor c = m_color.toRgb();
    const float a = float(c.alphaF());
    // Scene graph blending expects premultiplied colour: white at alpha 0.3 becomes about 0.3 in
    // all four parts.
    material->color[0] = float(c.redF()) * a;
    material->color[1] = float(c.greenF()) * a;
    material->color[2] = float(c.blueF()) * a;
    material->color[3] = a;
    return node;
}

#include "moc_shimmer_band.cpp"
