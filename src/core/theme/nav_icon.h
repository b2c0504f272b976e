#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The six navigation glyphs, painted from their own geometry so they scale with any stroke.
namespace NavMark {
Q_NAMESPACE
QML_ELEMENT
enum Value { Home, Browse, Collection, Account, Download, Search };
Q_ENUM_NS(Value)
} // namespace NavMark

// The glyph's outline in the 24-unit square (stroke only; collection shrinks by half the stroke).
QPainterPath navGlyphPath(NavMark::Value mark, double strokeWidth);

class NavIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavMark::Value mark READ mark WRITE setMark NOTIFY markChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit NavIcon(QQuickItem *parent = nullptr);

    NavMark::Value mark() const { return m_mark; }
    void setMark(NavMark::Value mark);
    double size() const { return m_size; }
    void setSize(double size);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void markChanged();
    void sizeChanged();
    void strokeWidthChanged();
    void colorChanged();

private:
    NavMark::Value m_mark = NavMark::Home;
    double m_size = 20;
    double m_strokeWidth = 1.7;
    QColor m_color = Qt::white;
};
