#pragma once

#include "features/search/frosted_page.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The part of the frosted page that lies under this item, with rounded corners. The item says
// where it lies on the page (its position in the overlay, which covers the window), so it shows
// what is behind it wherever the layout puts it. The page becomes one texture when it is taken;
// a change of place or size (the panel grows as rows arrive) only moves the corners of an opaque
// textured shape, nothing is painted again, and what lies under it costs no drawing.
class FrostedImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FrostedPage *page READ page WRITE setPage NOTIFY pageChanged)
    // The panel's lighter blur instead of the backdrop's.
    Q_PROPERTY(bool panel READ panel WRITE setPanel NOTIFY panelChanged)
    // This item's top left corner on the page, in logical pixels.
    Q_PROPERTY(QPointF pagePosition READ pagePosition WRITE setPagePosition NOTIFY pagePositionChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // A colour laid over the page once, as it becomes the texture (a veil drawn in the same
    // place every frame costs a blend of every pixel under it).
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY pageChanged)

public:
    explicit FrostedImage(QQuickItem *parent = nullptr);

    FrostedPage *page() const { return m_page; }
    void setPage(FrostedPage *page);
    bool panel() const { return m_panel; }
    void setPanel(bool panel);
    QPointF pagePosition() const { return m_position; }
    void setPagePosition(QPointF position);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    bool empty() const { return !m_page || m_page->isEmpty(); }

    // The image this item shows, the tint laid over it; null when the page is empty.
    QImage frostImage() const;
    // Where the page's image lies in item coordinates (the image is a reduced copy of the page).
    QRectF imageRectInItem(QSize imageSize) const;

signals:
    void pageChanged();
    void panelChanged();
    void pagePositionChanged();
    void radiusChanged();
    void tintChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void imageChanged();

    QPointer<FrostedPage> m_page;
    bool m_panel = false;
    QPointF m_position;
    double m_radius = 0;
    QColor m_tint = Qt::transparent;
    // The texture is made again on the next sync.
    bool m_imageDirty = true;
};
