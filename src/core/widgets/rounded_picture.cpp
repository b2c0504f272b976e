#include "core/widgets/rounded_picture.h"

#include "core/widgets/rounded_picture_material.h"
#include "core/widgets/triangle_node.h"

#include "core/theme/motion.h"

#include <QHash>
#include <QMutex>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>
#include <QVariantAnimation>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The shader samples a texture even where only the backdrop is drawn (the picture's fade is 0
// there): one blank texture per window serves every such picture, so they still batch.
QMutex blanksLock;
QHash<QQuickWindow *, QSGTexture *> blanks;

QSGTexture *blankTexture(QQuickWindow *window)
{
    QMutexLocker lock(&blanksLock);
    if (QSGTexture *texture = blanks.value(window))
        return texture;
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    QSGTexture *texture = window->createTextureFromImage(pixel);
    blanks.insert(window, texture);
    const auto drop = [window] {
        QMutexLocker lock(&blanksLock);
        delete blanks.take(window);
    };
    QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, drop, Qt::DirectConnection);
    QObject::connect(window, &QObject::destroyed, drop);
    return texture;
}

QSGGeometryNode *pictureNode(int vertices, QSGGeometry::DrawingMode mode)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(roundedPictureAttributes(), vertices);
    geometry->setDrawingMode(mode);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new RoundedPictureMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// Vertices at points of the item, with the texture coordinates of the covering picture there.
struct PictureMap {
    float w, h, u0, u1, v0, v1;
    RoundedPictureVertex at(float x, float y) const
    {
        return {x, y, u0 + (u1 - u0) * x / w, v0 + (v1 - v0) * y / h, x, y};
    }
    void quad(RoundedPictureVertex *&v, float x0, float y0, float x1, float y1) const
    {
        *v++ = at(x0, y0);
        *v++ = at(x0, y1);
        *v++ = at(x1, y0);
        *v++ = at(x1, y0);
        *v++ = at(x0, y1);
        *v++ = at(x1, y1);
    }
};

// The inside of a picture that covers it fully (faded in, no alpha) is the picture alone: drawn as a
// plain image draws, without the outline's distance and the backdrop's blend, which a software
// rasteriser pays for at every pixel. As an image node does, it draws blended through the second
// material when the item is translucent.
QSGGeometryNode *plainInsideNode(QSGTexture *texture)
{
    QSGGeometryNode *node = newTextureNode(QSGGeometry::DrawTriangles, 6 * 3, false);
    setNodeTexture(node, texture);
    return node;
}

// Where the whole shape is opaque, only the corners and a one-unit rim along the edges need the
// smoothed outline and blending; the rest is drawn as opaque, so the renderer skips what lies
// under it and writes it without reading back.
constexpr int kRimQuads = 8;
constexpr int kInsideQuads = 3;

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

void RoundedPicture::setBackdrop(const QColor &color)
{
    if (color == m_backdrop)
        return;
    m_backdrop = color;
    emit backdropChanged();
    update();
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
    const bool picture = m_shown && m_fade > 0 && texture && !texture->textureSize().isEmpty();
    const bool backdrop = m_backdrop.alpha() > 0;
    if (width() <= 0 || height() <= 0 || (!picture && !backdrop) || (!picture && !window())) {
        delete old;
        return nullptr;
    }
    if (!picture)
        texture = blankTexture(window());
    const float fade = picture ? float(m_fade) : 0.f;
    const float w = float(width());
    const float h = float(height());
    const float radius = float(qBound<qreal>(0, m_radius, qMin(width(), height()) / 2));
    // The corners' squares, at least one unit so that the rim covers the smoothed straight edges.
    const float corner = qMax(radius, 1.f);
    const bool opaque = m_backdrop.alpha() == 255 || (picture && fade >= 1 && !texture->hasAlphaChannel());
    const bool split = opaque && w > 2 * corner && h > 2 * corner;

    auto *node = static_cast<QSGGeometryNode *>(old);
    if (node && (node->childCount() > 0) != split) {
        delete node;
        node = nullptr;
    }
    if (!node) {
        if (split) {
            node = pictureNode(6 * kRimQuads, QSGGeometry::DrawTriangles);
            QSGGeometryNode *inside = pictureNode(6 * kInsideQuads, QSGGeometry::DrawTriangles);
            inside->material()->setFlag(QSGMaterial::Blending, false);
            node->appendChildNode(inside);
        } else {
            node = pictureNode(4, QSGGeometry::DrawTriangleStrip);
        }
    }

    const QRectF cover = coverRect(texture->textureSize(), size());
    const QRectF sub = texture->normalizedTextureSubRect();
    const PictureMap map{w,
                         h,
                         float(sub.x() + cover.left() * sub.width()),
                         float(sub.x() + cover.right() * sub.width()),
                         float(sub.y() + cover.top() * sub.height()),
                         float(sub.y() + cover.bottom() * sub.height())};
    const float alpha = float(m_backdrop.alphaF());
    const float back[4] = {float(m_backdrop.redF()) * alpha, float(m_backdrop.greenF()) * alpha,
                           float(m_backdrop.blueF()) * alpha, alpha};
    const auto setMaterial = [&](QSGGeometryNode *n) {
        auto *material = static_cast<RoundedPictureMaterial *>(n->material());
        material->texture = texture;
        material->radius = radius;
        material->width = w;
        material->height = h;
        material->pixelScale = float(window() ? window()->effectiveDevicePixelRatio() : 1.0);
        material->fade = fade;
        std::copy(std::begin(back), std::end(back), std::begin(material->backdrop));
        n->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    };
    setMaterial(node);
    auto *v = static_cast<RoundedPictureVertex *>(node->geometry()->vertexData());
    if (!split) {
        v[0] = map.at(0, 0);
        v[1] = map.at(0, h);
        v[2] = map.at(w, 0);
        v[3] = map.at(w, h);
        return node;
    }
    const float c = corner;
    // The rim: four corners and the one-unit strips between them.
    map.quad(v, 0, 0, c, c);
    map.quad(v, w - c, 0, w, c);
    map.quad(v, 0, h - c, c, h);
    map.quad(v, w - c, h - c, w, h);
    map.quad(v, c, 0, w - c, 1);
    map.quad(v, c, h - 1, w - c, h);
    map.quad(v, 0, c, 1, h - c);
    map.quad(v, w - 1, c, w, h - c);
    auto *inside = static_cast<QSGGeometryNode *>(node->firstChild());
    const bool plainInside = picture && fade >= 1 && !texture->hasAlphaChannel();
    const bool insideIsPlain = inside->geometry()->attributeCount() == 2;
    if (plainInside != insideIsPlain) {
        delete inside;
        if (plainInside) {
            inside = plainInsideNode(texture);
        } else {
            inside = pictureNode(6 * kInsideQuads, QSGGeometry::DrawTriangles);
            inside->material()->setFlag(QSGMaterial::Blending, false);
        }
        node->appendChildNode(inside);
    }
    if (plainInside) {
        for (QSGMaterial *m : {inside->material(), inside->opaqueMaterial()}) {
            auto *textured = static_cast<QSGOpaqueTextureMaterial *>(m);
            textured->setTexture(texture);
        }
        auto *t = inside->geometry()->vertexDataAsTexturedPoint2D();
        const auto quad = [&](float x0, float y0, float x1, float y1) {
            for (const auto &[x, y] : {std::pair{x0, y0}, std::pair{x0, y1}, std::pair{x1, y0}, std::pair{x1, y0},
                                       std::pair{x0, y1}, std::pair{x1, y1}}) {
                const RoundedPictureVertex p = map.at(x, y);
                (t++)->set(p.x, p.y, p.u, p.v);
            }
        };
        quad(c, 1, w - c, h - 1);
        quad(1, c, c, h - c);
        quad(w - c, c, w - 1, h - c);
        inside->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
        return node;
    }
    setMaterial(inside);
    v = static_cast<RoundedPictureVertex *>(inside->geometry()->vertexData());
    map.quad(v, c, 1, w - c, h - 1);
    map.quad(v, 1, c, c, h - c);
    map.quad(v, w - c, c, w - 1, h - c);
    return node;
}

#include "moc_rounded_picture.cpp"
