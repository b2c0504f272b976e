/*
 * Draws textured quads with rounded corners by pairing a material, which holds the values of one
 * shape, with a shader that copies them into its uniform buffer. The scene graph calls compare to
 * decide whether two nodes may share a draw, and one material's uniforms then serve both. A value
 * that reaches the shader therefore has to be written in updateUniformData and checked in compare
 * as well.
 */
#include "core/widgets/rounded_picture_material.h"

#include <QSGTexture>

#include <cstring>

const QSGGeometry::AttributeSet &roundedPictureAttributes()
{
    // Static because the set keeps only a pointer to this array, and a geometry only a reference
    // to the set. Offsets follow from the order and sizes given here (2 + 2 + 2 floats, 24 bytes),
    // so the order must match the fields of RoundedPictureVertex.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
    };
    static const QSGGeometry::AttributeSet set = {3, int(sizeof(RoundedPictureVertex)), attributes};
    return set;
}

namespace {

class RoundedPictureShader : public QSGMaterialShader
{
public:
    RoundedPictureShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quintaro/widgets/shaders/rounded_picture.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/quintaro/widgets/shaders/rounded_picture.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        // std140: mat4 at 0, opacity at 64, radius at 68, size at 72, pixel scale at 80, fade at
        // 84, backdrop at 96.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        const auto *m = static_cast<RoundedPictureMaterial *>(newMaterial);
        const float opacity = state.opacity();
        std::memcpy(buffer->data() + 64, &opacity, 4);
        // Five floats in a row fill bytes 68 to 87, which puts the two-float size at 72, a
        // multiple of 8 as std140 asks. The four-float backdrop needs a multiple of 16, so bytes
        // 88 to 95 stay unused.
        const float shape[5] = {m->radius, m->width, m->height, m->pixelScale, m->fade};
        std::memcpy(buffer->data() + 68, shape, sizeof shape);
        std::memcpy(buffer->data() + 96, m->backdrop, sizeof m->backdrop);
        return true;
    }

    void updateSampledImage(RenderState &state, int binding, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *) override
    {
        if (binding != 1)
            return;
        auto *m = static_cast<RoundedPictureMaterial *>(newMaterial);
        if (m->texture) {
            m->texture->setFiltering(QSGTexture::Linear);
            m->texture->setMipmapFiltering(QSGTexture::None);
            m->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        }
        *texture = m->texture;
    }
};

} // namespace

QSGMaterialType *RoundedPictureMaterial::type() const
{
    // The address of this one static object is what tells the renderer that two materials are of
    // the same kind.
    static QSGMaterialType kind;
    return &kind;
}

QSGMaterialShader *RoundedPictureMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RoundedPictureShader;
}

int RoundedPictureMaterial::compare(const QSGMaterial *other) const
{
    const auto *o = static_cast<const RoundedPictureMaterial *>(other);
    if (texture != o->texture) {
        // Different texture objects can share a key, as those in one atlas do; the values below
        // then decide.
        const qint64 a = texture ? texture->comparisonKey() : 0;
        const qint64 b = o->texture ? o->texture->comparisonKey() : 0;
        if (a != b)
            return a < b ? -1 : 1;
    }
    for (const auto &[mine, theirs] : {std::pair{radius, o->radius}, std::pair{width, o->width},
                                      std::pair{height, o->height}, std::pair{pixelScale, o->pixelScale},
                                      std::pair{fade, o->fade}, std::pair{backdrop[0], o->backdrop[0]},
                                      std::pair{backdrop[1], o->backdrop[1]}, std::pair{backdrop[2], o->backdrop[2]},
                                      std::pair{backdrop[3], o->backdrop[3]}})
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    return 0;
}
