/*
 * Draws a rounded, optionally bordered rectangle as a scene graph node with its own shader. The
 * setters and geometryChange request an update, and updatePaintNode then rewrites the vertices and
 * material values. Size and radius travel in the vertices, while colours, border width and pixel
 * scale are uniforms, so pills that differ only in size or radius compare as equal materials.
 */
#include "core/widgets/pill_face.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <algorithm>
#include <cstring>

namespace {

// Seven floats, 28 bytes without padding. The order must match the attributes below: position,
// local place, then size and radius.
struct PillVertex {
    float x, y;
    float localX, localY;
    float width, height, radius;
};

const QSGGeometry::AttributeSet &pillAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 3, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
    };
    // Both tables are static because QSGGeometry keeps a reference to the set, which points to the
    // attributes.
    static const QSGGeometry::AttributeSet set = {3, int(sizeof(PillVertex)), attributes};
    return set;
}

// The scene graph blends premultiplied colours: pure red at alpha 0.5 becomes (0.5, 0, 0, 0.5).
void premultiplied(const QColor &color, float out[4])
{
    const float a = float(color.alphaF());
    out[0] = float(color.redF()) * a;
    out[1] = float(color.greenF()) * a;
    out[2] = float(color.blueF()) * a;
    out[3] = a;
}

class PillMaterial : public QSGMaterial
{
public:
    PillMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        // One address for the whole class tells the renderer which materials share a shader.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial *other) const override
    {
        // The renderer compares only materials of one type, which makes this cast valid. Zero
        // means both can be drawn with the same uniforms, so a new uniform member must be compared
        // here too.
        const auto *o = static_cast<const PillMaterial *>(other);
        if (borderWidth != o->borderWidth)
            return borderWidth < o->borderWidth ? -1 : 1;
        if (pixelScale != o->pixelScale)
            return pixelScale < o->pixelScale ? -1 : 1;
        int colours = std::memcmp(fill, o->fill, sizeof fill);
        if (colours == 0)
            colours = std::memcmp(border, o->border, sizeof border);
        return colours < 0 ? -1 : colours > 0 ? 1 : 0;
    }

    float borderWidth = 0;
    float pixelScale = 1;
    // Premultiplied.
    float fill[4] = {};
    float border[4] = {};
};

class PillShader : public QSGMaterialShader
{
public:
    PillShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/widgets/shaders/pill.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/widgets/shaders/pill.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, border width at 68, pixel scale at 72, fill at 80,
        // border at 96.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        const auto *m = static_cast<PillMaterial *>(newMaterial);
        const float values[3] = {state.opacity(), m->borderWidth, m->pixelScale};
        // These 12 bytes fill offsets 64 to 75; the next four are padding, since a vec4 starts at
        // a multiple of 16.
        std::memcpy(buffer->data() + 64, values, sizeof values);
        std::memcpy(buffer->data() + 80, m->fill, sizeof m->fill);
        std::memcpy(buffer->data() + 96, m->border, sizeof m->border);
        return true;
    }
};

QSGMaterialShader *PillMaterial::createShader(QSGRendererInterface::RenderMode) const { return new PillShader; }

} // namespace

PillFace::PillFace(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void PillFace::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void PillFace::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    emit borderColorChanged();
    update();
}

void PillFace::setBorderWidth(double width)
{
    if (qFuzzyCompare(width + 1, m_borderWidth + 1))
        return;
    m_borderWidth = width;
    emit borderWidthChanged();
    update();
}

void PillFace::setRadius(double radius)
{
    // qFuzzyCompare does not work against zero. Adding 2 instead of 1 also keeps a radius of -1
    // off zero.
    if (qFuzzyCompare(radius + 2, m_radius + 2))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void PillFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The vertices are in the item's own coordinates, so a move alone needs no repaint of the
    // node.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *PillFace::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const bool border = m_borderWidth > 0 && m_borderColor.alpha() > 0;
    if (width() <= 0 || height() <= 0 || (m_color.alpha() == 0 && !border)) {
        // An item that returns null must delete its old node itself.
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(pillAttributes(), 6);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new PillMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    const float w = float(width());
    const float h = float(height());
    // A negative radius means fully round, and a larger one is cut to half the shorter side. In a
    // 120 by 40 item, -1 and 30 both give 20, while 8 stays 8.
    const float r = float(m_radius < 0 ? std::min(w, h) / 2 : std::clamp<double>(m_radius, 0, std::min(w, h) / 2));
    auto *m = static_cast<PillMaterial *>(node->material());
    m->borderWidth = border ? float(m_borderWidth) : 0.f;
    m->pixelScale = float(window() ? window()->effectiveDevicePixelRatio() : 1.0);
    premultiplied(m_color, m->fill);
    // Without a visible border the fill colour is used, so an unseen border colour does not make
    // two materials differ.
    premultiplied(border ? m_borderColor : m_color, m->border);
    auto *v = static_cast<PillVertex *>(node->geometry()->vertexData());
    const auto at = [&](float x, float y) { return PillVertex{x, y, x, y, w, h, r}; };
    // The quad reaches a unit past the outline: at a fractional place the smoothing's outer half
    // falls on pixels whose centres lie outside the shape.
    const float e = 1;
    *v++ = at(-e, -e);
    *v++ = at(-e, h + e);
    *v++ = at(w + e, -e);
    *v++ = at(w + e, -e);
    *v++ = at(-e, h + e);
    *v++ = at(w + e, h + e);
    // The vertices and material were changed in place, which the renderer notices only through
    // these flags.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

#include "moc_pill_face.cpp"
