#include "features/search/frosted_image.h"

#include <QPainter>
#include <QPainterPath>

FrostedImage::FrostedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Its size changes as the panel grows with its content.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void FrostedImage::setPage(FrostedPage *page)
{
    if (m_page == page)
        return;
    if (m_page)
        disconnect(m_page.data(), nullptr, this, nullptr);
    m_page = page;
    if (m_page)
        connect(m_page.data(), &FrostedPage::changed, this, [this] {
            emit pageChanged();
            update();
        });
    emit pageChanged();
    update();
}

void FrostedImage::setPanel(bool panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit panelChanged();
    update();
}

void FrostedImage::setPagePosition(QPointF position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit pagePositionChanged();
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

void FrostedImage::paint(QPainter *painter)
{
    if (empty() || width() <= 0 || height() <= 0)
        return;
    const QImage &image = m_panel ? m_page->panel() : m_page->backdrop();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // From the image's pixels to this item: scaled up to the page, then moved by this item's place.
    QTransform toItem;
    toItem.translate(-m_position.x(), -m_position.y());
    toItem.scale(FrostedPage::kScale, FrostedPage::kScale);
    if (m_radius <= 0) {
        painter->setTransform(toItem, true);
        painter->drawImage(QPointF(0, 0), image);
        return;
    }
    QBrush brush(image);
    brush.setTransform(toItem);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    painter->fillPath(shape, brush);
}

#include "moc_frosted_image.cpp"
