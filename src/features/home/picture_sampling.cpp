#include "features/home/picture_sampling.h"

#include <QQuickWindow>

#include <cmath>

namespace {

// Image.PreserveAspectCrop, Image.AlignHCenter and Image.AlignVCenter.
constexpr int kCrop = 2;
constexpr int kHCentre = Qt::AlignHCenter;
constexpr int kVCentre = Qt::AlignVCenter;

// Within the rasteriser's subtexel precision of a whole number.
bool whole(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-3;
}

} // namespace

PictureSampling::PictureSampling(QObject *parent) : QObject(parent) {}

void PictureSampling::setImage(QQuickItem *image)
{
    if (m_image == image)
        return;
    if (m_image)
        QObject::disconnect(m_windowChanged);
    m_image = image;
    follow(image ? image->window() : nullptr);
    if (image)
        m_windowChanged = connect(image, &QQuickItem::windowChanged, this, &PictureSampling::follow);
    emit imageChanged();
}

void PictureSampling::follow(QQuickWindow *window)
{
    QObject::disconnect(m_frames);
    // After the frame's animations and polish, before its synchronisation: the picture stands
    // where this frame draws it, and a change of smoothing still goes into this frame.
    if (window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &PictureSampling::check);
}

void PictureSampling::check()
{
    if (!m_image || !m_image->isVisible()) {
        m_moving = false;
        return;
    }
    // A page's transition moves its page with animators, on the render thread: the item's place
    // read here stays whole while the frames draw it at fractions of a pixel. The frame that
    // starts a transition still draws its start, though, and a page going out starts where it
    // stood; so that frame keeps the sampling the picture had at rest, and the rest of the
    // transition is smoothed.
    bool moving = false, goingOut = true;
    const QQuickItem *page = m_image;
    for (QQuickItem *item = m_image->parentItem(); item; page = item, item = item->parentItem()) {
        if (!item->inherits("QQuickStackView") || !item->property("busy").toBool())
            continue;
        moving = true;
        if (item->property("currentItem").value<QQuickItem *>() == page)
            goingOut = false;
    }
    const bool starting = moving && !m_moving && goingOut;
    m_moving = moving;
    if (starting)
        return;
    m_image->setSmooth(moving || !texelForPixel(m_image));
}

bool PictureSampling::texelForPixel(const QQuickItem *image)
{
    QQuickWindow *window = image->window();
    if (!window || window->effectiveDevicePixelRatio() != 1.0)
        return false;
    if (image->property("fillMode").toInt() != kCrop || image->property("mipmap").toBool()
        || image->property("horizontalAlignment").toInt() != kHCentre
        || image->property("verticalAlignment").toInt() != kVCentre)
        return false;
    // At a pixel ratio of 1 the implicit size is the picture's in pixels.
    const qreal w = image->width(), h = image->height();
    const qreal pw = image->implicitWidth(), ph = image->implicitHeight();
    if (w < 1 || h < 1 || pw < 1 || ph < 1 || !whole(w) || !whole(h) || !whole(pw) || !whole(ph))
        return false;
    // The crop as the image works it out: a whole-texel strip of the picture, the size of the item
    // in one direction, and the picture's whole size in the other.
    const qreal wscale = w / pw, hscale = h / ph;
    if (wscale > hscale) {
        const int src = int((hscale / wscale) * ph);
        if (std::lround(pw) != std::lround(w) || src != std::lround(h))
            return false;
    } else {
        const int src = int((wscale / hscale) * pw);
        if (std::lround(ph) != std::lround(h) || src != std::lround(w))
            return false;
    }
    // Not scaled, turned or at a fraction of a pixel in the window.
    const QPointF origin = image->mapToScene(QPointF(0, 0));
    const QPointF right = image->mapToScene(QPointF(w, 0));
    const QPointF down = image->mapToScene(QPointF(0, h));
    return whole(origin.x()) && whole(origin.y()) && std::abs(right.x() - origin.x() - w) < 1e-3
           && std::abs(right.y() - origin.y()) < 1e-3 && std::abs(down.y() - origin.y() - h) < 1e-3
           && std::abs(down.x() - origin.x()) < 1e-3;
}

#include "moc_picture_sampling.cpp"
