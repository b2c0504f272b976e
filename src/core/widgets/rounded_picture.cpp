#include "core/widgets/rounded_picture.h"

#include "core/theme/motion.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QVariantAnimation>

#include <cstring>

namespace {

struct PictureVertex {
    float x, y;
    float u, v;
    float itemX, itemY;
};

const QSGGeometry::AttributeSet &pictureAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::TexCoord1Attribute),
    };
    static const QSGGeometry::AttributeSet set = {3, int(sizeof(PictureVertex)), attributes};
    return set;
}

class RoundedPictureMaterial : public QSGMaterial
{
public:
    RoundedPictureMaterial() { setFlag(Blending); }

    QSGMaterialType *type() const override
    {
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // Equal shapes over one texture (an atlas holds many small pictures) draw in one batch.
    int compare(const QSGMaterial *other) const override
    {
        const auto *o = static_cast<const RoundedPictureMaterial *>(other);
        if (texture != o->texture) {
            const qint64 a = texture ? texture->comparisonKey() : 0;
            const qint64 b = o->texture ? o->texture->comparisonKey() : 0;
            if (a != b)
                return a < b ? -1 : 1;
        }
        for (const auto &[mine, theirs] : {std::pair{radius, o->radius}, std::pair{width, o->width},
                                          std::pair{height, o->height}, std::pair{pixelScale, o->pixelScale},
                                          std::pair{fade, o->fade}})
            if (mine != theirs)
                return mine < theirs ? -1 : 1;
        return 0;
    }

    QSGTexture *texture = nullptr;
    float radius = 0;
    float width = 0;
    float height = 0;
    float pixelScale = 1;
    float fade = 1;
};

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
        // std140: mat4 at 0, opacity at 64, radius at 68, size at 72, pixel scale at 80.
        QByteArray *buffer = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        const auto *m = static_cast<RoundedPictureMaterial *>(newMaterial);
        // The fade is the material's own: written with the item's opacity each time.
        const float opacity = state.opacity() * m->fade;
        std::memcpy(buffer->data() + 64, &opacity, 4);
        const float shape[4] = {m->radius, m->width, m->height, m->pixelScale};
        std::memcpy(buffer->data() + 68, shape, sizeof shape);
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

QSGMaterialShader *RoundedPictureMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new RoundedPictureShader;
}

} // namespace

RoundedPicture::RoundedPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void RoundedPicture::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void RoundedPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedPicture::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    update();
    // As a behaviour on the opacity would: the fade runs from wherever it stands, toward 0 as well
    // (unseen), so a picture hidden and shown again at once barely fades. A picture there from
    // the start shows without a fade.
    const double target = shown ? 1 : 0;
    if (m_fadeDuration <= 0 || !isComponentComplete() || Motion::instance().animationsOff()) {
        if (m_fader)
            m_fader->stop();
        setFade(target);
        return;
    }
    if (!m_fader) {
        m_fader = new QVariantAnimation(this);
        connect(m_fader, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setFade(value.toDouble()); });
    }
    m_fader->stop();
    m_fader->setDuration(m_fadeDuration);
    m_fader->setStartValue(m_fade);
    m_fader->setEndValue(target);
    m_fader->start();
}

void RoundedPicture::setFadeDuration(int ms)
{
    if (ms == m_fadeDuration)
        return;
    m_fadeDuration = ms;
    emit fadeDurationChanged();
}

void RoundedPicture::setFade(double fade)
{
    if (qFuzzyCompare(fade + 1, m_fade + 1))
        return;
    m_fade = fade;
    if (m_shown)
        update();
}

void RoundedPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QRectF RoundedPicture::coverRect(QSizeF picture, QSizeF box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {0, 0, 1, 1};
    const qreal scale = qMax(box.width() / picture.width(), box.height() / picture.height());
    const qreal w = box.width() / scale / picture.width();
    const qreal h = box.height() / scale / picture.height();
    return {(1 - w) / 2, (1 - h) / 2, w, h};
}

QSGNode *RoundedPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QSGTextureProvider *provider = m_source && m_source->isTextureProvider() ? m_source->textureProvider() : nullptr;
    if (provider != m_provider) {
        disconnect(m_textureWatch);
        m_provider = provider;
        if (provider)
            m_textureWatch = connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                                     Qt::QueuedConnection);
    }
    QSGTexture *texture = provider ? provider->texture() : nullptr;
    if (!m_shown || m_fade <= 0 || !texture || width() <= 0 || height() <= 0 || texture->textureSize().isEmpty()) {
        delete old;
        return nullptr;
    }

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(pictureAttributes(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new RoundedPictureMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    auto *material = static_cast<RoundedPictureMaterial *>(node->material());
    material->texture = texture;
    material->radius = float(qBound<qreal>(0, m_radius, qMin(width(), height()) / 2));
    material->width = float(width());
    material->height = float(height());
    material->pixelScale = float(window() ? window()->effectiveDevicePixelRatio() : 1.0);
    material->fade = float(m_fade);

    const QRectF cover = coverRect(texture->textureSize(), size());
    const QRectF sub = texture->normalizedTextureSubRect();
    const float u0 = float(sub.x() + cover.left() * sub.width());
    const float u1 = float(sub.x() + cover.right() * sub.width());
    const float v0 = float(sub.y() + cover.top() * sub.height());
    const float v1 = float(sub.y() + cover.bottom() * sub.height());
    const float w = float(width());
    const float h = float(height());
    auto *v = static_cast<PictureVertex *>(node->geometry()->vertexData());
    v[0] = {0, 0, u0, v0, 0, 0};
    v[1] = {0, h, u0, v1, 0, h};
    v[2] = {w, 0, u1, v0, w, 0};
    v[3] = {w, h, u1, v1, w, h};
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

#include "moc_rounded_picture.cpp"
