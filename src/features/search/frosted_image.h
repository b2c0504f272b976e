#pragma once

#include "features/search/frosted_page.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The part of the frosted page that lies under this item, with rounded corners. The item says
// where it lies on the page (its position in the overlay, which covers the window), so it shows
// what is behind it wherever the layout puts it. Painted once per change of place, size or page,
// never per frame.
class FrostedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FrostedPage *page READ page WRITE setPage NOTIFY pageChanged)
    // The panel's lighter blur instead of the backdrop's.
    Q_PROPERTY(bool panel READ panel WRITE setPanel NOTIFY panelChanged)
    // This item's top left corner on the page, in logical pixels.
    Q_PROPERTY(QPointF pagePosition READ pagePosition WRITE setPagePosition NOTIFY pagePositionChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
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
    bool empty() const { return !m_page || m_page->isEmpty(); }

    void paint(QPainter *painter) override;

signals:
    void pageChanged();
    void panelChanged();
    void pagePositionChanged();
    void radiusChanged();

private:
    QPointer<FrostedPage> m_page;
    bool m_panel = false;
    QPointF m_position;
    double m_radius = 0;
};
