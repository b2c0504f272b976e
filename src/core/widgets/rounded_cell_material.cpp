/*
 * Feeds the scene graph what it needs to draw a cell with one shader: the vertex layout, the
 * uniform block, the texture and an order among materials. The renderer may draw nodes whose
 * materials compare equal in one batch, with the uniforms of a single material. Whatever
 * updateUniformData reads from the material must therefore be compared in compare too, while what
 * differs inside a batch, such as the fade, travels in the vertices.
 */
#include "core/widgets/rounded_cell_material.h"

#include <QColor>
#include <QImage>
#include <QSGTexture>

#include <cstring>

// The tuple sizes must follow RoundedCellVertex field by field: 2 + 2 + 2 + 1 floats, 28 bytes a
// vertex. The set is static because a QSGGeometry keeps a reference to it.
const QSGGeometry::AttributeSet &roundedCellAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 1, QSGGeometry::FloatType, QSGGeometry::TexCoord2Attribute),
    };
    static const QSGGeometry::AttributeSet set = {4, int(sizeof(RoundedCellVertex)), attributes};
    return set;
}

namespace {

class RoundedCellShader : public QSGMaterialShader
{
public:
    RoundedCellShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/widgets/shaders/rounded_cell.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/widgets/shaders/rounded_cell.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, pixel scale at 68, size at 72, edge colour at 80, fill
        // colour at 96, edge width and radii at 112.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        const auto *m = static_cast<RoundedCellMaterial *>(newMaterial);
        // Each group is four floats, 16 bytes, so they join without gaps: 64 to 80, 80 to 96, 96
        // to 112 and 112 to 128. The order inside a group must match the shader's block.
        const float head[4] = {state.opacity(), m->pixelScale, m->width, m->height};
        std::memcpy(buffer->data() + 64, head, sizeof head);
        std::memcpy(buffer->data() + 80, m->edgeColor, sizeof m->edgeColor);
        std::memcpy(buffer->data() + 96, m->fillColor, sizeof m->fillColor);
        const float shape[4] = {m->edge, m->radius, m->fillRadius, m->pictureRadius};
        std::memcpy(buffer->data() + 112, shape, sizeof shape);
        return true;
    }

    void updateSampledImage(RenderState &state, int binding, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *) override
    {
        if (binding != 1)
            return;
        auto *m = static_cast<RoundedCellMaterial *>(newMaterial);
        if (m->texture) {
            m->texture->setFiltering(QSGTexture::Linear);
            m->texture->setMipmapFiltering(QSGTexture::None);
            // Puts any pending upload of the texture into this frame's resource updates, ahead of
            // the draw that samples it.
            m->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        }
        *texture = m->texture;
    }
};

} // namespace

// Half-transparent red (255, 0, 0, alpha 128) is stored as (128, 0, 0, 128) and comes out as about
// 0.502, 0, 0, 0.502.
void RoundedCellMaterial::premultiplied(const QColor &color, float out[4])
{
    // Through an image, so that the colour rounds as a texture filled with it would.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color);
    const QRgb p = *reinterpret_cast<const QRgb *>(pixel.constScanLine(0));
    out[0] = float(qRed(p)) / 255.0f;
    out[1] = float(qGreen(p)) / 255.0f;
    out[2] = float(qBlue(p)) / 255.0f;
    out[3] = float(qAlpha(p)) / 255.0f;
}

QSGMaterialType *RoundedCellMaterial::type() const
{
    // Its address is the identity of the material type, so every instance has to return this same
    // object.
    static QSGMaterialType kind;
    return &kind;
}

QSGMaterialShader *RoundedCellMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RoundedCellShader;
}

int RoundedCellMaterial::compare(const QSGMaterial *other) const
{
    const auto *o = static_cast<const RoundedCellMaterial *>(other);
    if (texture != o->texture) {
        // Keys are compared rather than pointers, since different texture objects can stand for
        // one texture, as parts of an atlas do; no texture counts as key 0.
        const qint64 a = texture ? texture->comparisonKey() : 0;
        const qint64 b = o->texture ? o->texture->comparisonKey() : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    const float mine[] = {width, height, pixelScale, edge, radius, fillRadius, pictureRadius,
                          edgeColor[0], edgeColor[1], edgeColor[2], edgeColor[3],
                          fillColor[0], fillColor[1], fillColor[2], fillColor[3]};
    const float theirs[] = {o->width, o->height, o->pixelScale, o->edge, o->radius, o->fillRadius, o->pictureRadius,
                            o->edgeColor[0], o->edgeColor[1], o->edgeColor[2], o->edgeColor[3],
                            o->fillColor[0], o->fillColor[1], o->fillColor[2], o->fillColor[3]};
    // The first differing value decides, which keeps the order consistent: width 100 against 120
    // gives -1, and 1 the other way round. The comparison is exact, so even a tiny difference
    // keeps two cells out of one batch.
    for (size_t i = 0; i < std::size(mine); ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    return 0;
}
