/*
 * Builds the scene graph nodes for the milestone ring and the charts' rounded boxes. Each shape is
 * a plain rectangle a little larger than itself, whose corners carry their offset from the centre
 * for the shaders to work from. A ring's sizes and colours are uniforms in its own material, while
 * boxes carry theirs in the vertices, so many boxes fit in one geometry. The update functions take
 * the node from the previous call and return the one to keep, or null for nothing to draw. Vertex
 * structs, attribute sets and uniform offsets have to change together with the shaders.
 */
#include "features/me/widgets/chart_nodes.h"

#include "core/widgets/triangle_node.h"

#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Four floats without gaps, in the order ringAttributes declares. The offset is interpolated over
// the rectangle, so each pixel gets its own distance from the centre.
struct RingVertex {
    float x, y;
    float fromCentreX, fromCentreY;
};

const QSGGeometry::AttributeSet &ringAttributes()
{
    // Static because QSGGeometry keeps a reference to the set rather than a copy; it has to
    // outlive the nodes.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
    };
    static const QSGGeometry::AttributeSet set = {2, int(sizeof(RingVertex)), attributes};
    return set;
}

// Qt Quick blends premultiplied colours: full red at half alpha becomes 0.5, 0, 0, 0.5. Without
// this, translucent edges would come out too bright.
std::array<float, 4> premultiplied(const QColor &colour)
{
    const QColor c = colour.toRgb();
    const auto a = float(c.alphaF());
    return {float(c.redF()) * a, float(c.greenF()) * a, float(c.blueF()) * a, a};
}

class RingMaterial : public QSGMaterial
{
public:
    // Without the flag the renderer may treat the ring as opaque and lose its see-through parts.
    RingMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        // The address of this static is the type's identity, the same for all ring materials. The
        // renderer compares only materials of one type, which is what makes the cast in compare
        // valid.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial *other) const override
    {
        // Rings alike in everything share a batch.
        const auto *o = static_cast<const RingMaterial *>(other);
        // Comparing bytes works because the struct is floats only, without gaps, and each one has
        // an initial value, padding included.
        return std::memcmp(&uniforms, &o->uniforms, sizeof uniforms);
    }

    // The std140 block after the matrix and the opacity: radius, half stroke, sweep (radians),
    // pixel scale, then the track's and the arc's premultiplied colours (from offset 96).
    struct Uniforms {
        float radius = 0;
        float halfStroke = 0;
        float sweep = 0;
        float pixelScale = 1;
        // Moves the colours to a 16-byte boundary within the struct; it isn't copied to the
        // shader.
        float padding[4] = {0, 0, 0, 0};
        std::array<float, 4> track{};
        std::array<float, 4> arc{};
    } uniforms;
};

class RingShader : public QSGMaterialShader
{
public:
    RingShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/me/widgets/shaders/milestone_ring.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/me/widgets/shaders/milestone_ring.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, the material's block from 68.
        QByteArray *buffer = state.uniformData();
        // The buffer keeps its contents between calls, so the matrix and opacity are written only
        // when they change. The material's values are written each time, as the new material may
        // be another ring's.
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
        }
        const auto *m = static_cast<RingMaterial *>(newMaterial);
        // Sixteen bytes from radius on take in the four floats up to pixelScale and fill offsets
        // 68 to 83. The colours are copied separately: track lies 32 bytes into the struct, so a
        // single copy would put it at 100, while std140 aligns a vec4 to 96.
        std::memcpy(buffer->data() + 68, &m->uniforms.radius, 16);
        std::memcpy(buffer->data() + 96, m->uniforms.track.data(), 16);
        std::memcpy(buffer->data() + 112, m->uniforms.arc.data(), 16);
        // True tells the renderer that the uniform data changed.
        return true;
    }
};

QSGMaterialShader *RingMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RingShader;
}

// Twelve floats, 48 bytes. The half sizes, radii and colour are equal at all six vertices of a
// box, so interpolation leaves them constant across it.
struct BoxVertex {
    float x, y;
    float fromCentreX, fromCentreY;
    float halfWidth, halfHeight, topRadius, bottomRadius;
    std::array<float, 4> colour;
};

const QSGGeometry::AttributeSet &boxAttributes()
{
    // The third attribute packs half width, half height, top radius and bottom radius into one
    // four-float value, in the struct's order.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set = {4, int(sizeof(BoxVertex)), attributes};
    return set;
}

class BoxMaterial : public QSGMaterial
{
public:
    BoxMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // Only the pixel scale can tell two box materials apart, so boxes of different sizes and
    // colours can still share a batch.
    int compare(const QSGMaterial *other) const override
    {
        const float theirs = static_cast<const BoxMaterial *>(other)->pixelScale;
        return pixelScale == theirs ? 0 : (pixelScale < theirs ? -1 : 1);
    }

    float pixelScale = 1;
};

class BoxShader : public QSGMaterialShader
{
public:
    BoxShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/me/widgets/shaders/chart_box.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/me/widgets/shaders/chart_box.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, pixel scale at 68.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
        }
        // Written on each call because the matrix and opacity flags say nothing about it.
        const float pixelScale = static_cast<BoxMaterial *>(newMaterial)->pixelScale;
        std::memcpy(buffer->data() + 68, &pixelScale, 4);
        return true;
    }
};

QSGMaterialShader *BoxMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new BoxShader;
}

} // namespace

QSGNode *updateRingNode(QSGNode *old, QSizeF size, double pixelScale, double stroke, double sweepDegrees,
                        const QColor &track, const QColor &arc)
{
    // The radius runs to the middle of the stroke: width 48 with stroke 4 gives 22, so the outer
    // edge lies at 24. A stroke as wide as the item leaves no ring.
    const double radius = (size.width() - stroke) / 2;
    if (radius <= 0 || size.height() <= 0) {
        // Returning null gives up the node, so it has to be deleted here.
        delete old;
        return nullptr;
    }
    // The cast relies on old being null or a node this function returned earlier.
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        // Made once and reused afterwards. The two ownership flags make the node free its geometry
        // and material along with itself.
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(ringAttributes(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new RingMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // The box plus a device pixel for the smoothed outer edge.
    const double cx = size.width() / 2;
    const double cy = size.height() / 2;
    // For width 48, stroke 4 and pixel scale 2 this is 22 + 2 + 0.5 = 24.5.
    const double reach = radius + stroke / 2 + 1 / pixelScale;
    auto *v = static_cast<RingVertex *>(node->geometry()->vertexData());
    const auto corner = [&](int i, double dx, double dy) {
        v[i] = {float(cx + dx), float(cy + dy), float(dx), float(dy)};
    };
    // Top left, bottom left, top right, bottom right: the order in which a triangle strip covers
    // the rectangle with two triangles.
    corner(0, -reach, -reach);
    corner(1, -reach, reach);
    corner(2, reach, -reach);
    corner(3, reach, reach);
    auto *material = static_cast<RingMaterial *>(node->material());
    material->uniforms.radius = float(radius);
    material->uniforms.halfStroke = float(stroke / 2);
    // Degrees are held to one full turn before the change to radians: 90 gives about 1.571, and
    // 400 counts as 360.
    material->uniforms.sweep = float(std::clamp(sweepDegrees, 0.0, 360.0) * std::numbers::pi / 180);
    material->uniforms.pixelScale = float(pixelScale);
    material->uniforms.track = premultiplied(track);
    material->uniforms.arc = premultiplied(arc);
    // The vertices and uniforms were overwritten in place, which the scene graph can't notice by
    // itself.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

QSGNode *updateBoxesNode(QSGNode *old, const QList<ChartBox> &boxes, double pixelScale)
{
    QList<BoxVertex> vertices;
    // Two separate triangles a box, as a strip would join neighbouring boxes. Skipped boxes just
    // leave some of the room unused.
    vertices.reserve(boxes.size() * 6);
    // A device pixel around each box for its smoothed edge.
    const double fringe = 1 / pixelScale;
    for (const ChartBox &box : boxes) {
        if (box.rect.isEmpty() || box.colour.alpha() == 0)
            continue;
        const QPointF centre = box.rect.center();
        // Only the drawn area grows; the half sizes below still come from the box itself. At pixel
        // scale 2 a box 10 wide is drawn 11 wide, with offsets from -5.5 to 5.5 against a half
        // width of 5.
        const QRectF area = box.rect.adjusted(-fringe, -fringe, fringe, fringe);
        const auto corner = [&](double x, double y) {
            return BoxVertex{float(x),
                             float(y),
                             float(x - centre.x()),
                             float(y - centre.y()),
                             float(box.rect.width() / 2),
                             float(box.rect.height() / 2),
                             float(box.topRadius),
                             float(box.bottomRadius),
                             premultiplied(box.colour)};
        };
        const BoxVertex tl = corner(area.left(), area.top());
        const BoxVertex tr = corner(area.right(), area.top());
        const BoxVertex bl = corner(area.left(), area.bottom());
        const BoxVertex br = corner(area.right(), area.bottom());
        // Both triangles share the diagonal from bottom left to top right, so they meet without
        // gap or overlap.
        vertices << tl << bl << tr << tr << bl << br;
    }
    auto *node = filledTriangleNode<BoxMaterial>(old, boxAttributes(), vertices);
    if (!node)
        return nullptr;
    // Set after the call, since the node and its material may only have been made there.
    static_cast<BoxMaterial *>(node->material())->pixelScale = float(pixelScale);
    return node;
}
