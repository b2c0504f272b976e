#include "core/widgets/rounded_picture.h"

#include "core/widgets/rounded_picture_material.h"

#include "core/theme/motion.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QVariantAnimation>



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
        auto *geometry = new QSGGeometry(roundedPictureAttributes(), 4);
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
    auto *v = static_cast<RoundedPictureVertex *>(node->geometry()->vertexData());
    v[0] = {0, 0, u0, v0, 0, 0};
    v[1] = {0, h, u0, v1, 0, h};
    v[2] = {w, 0, u1, v0, w, 0};
    v[3] = {w, h, u1, v1, w, h};
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

#include "moc_rounded_picture.cpp"
