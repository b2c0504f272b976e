#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The brand marks of the means of payment a method accepts, painted in code: a disc in the
// brand's colour with a (mostly) white glyph, on a 32-unit canvas scaled to the size asked for.
namespace PayMark {
Q_NAMESPACE
QML_ELEMENT
enum Value { Usdt, Usdc, Btc, Eth, Sol, Ton, Trx, Bnb, PayPal, Card };
Q_ENUM_NS(Value)
} // namespace PayMark

// The disc colour of a mark.
QColor payMarkColor(PayMark::Value mark);

// Paints one mark onto the painter's area of width `width` (its height is not used).
void paintPayMark(QPainter &painter, PayMark::Value mark, double width);

// One mark, `size` by `size`. Painted again only when its mark (or its size) changes.
class PayMarkIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mark READ mark WRITE setMark NOTIFY markChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit PayMarkIcon(QQuickItem *parent = nullptr);

    int mark() const { return m_mark; }
    void setMark(int mark);
    double size() const { return m_size; }
    void setSize(double size);

    void paint(QPainter *painter) override;

signals:
    void markChanged();
    void sizeChanged();

private:
    int m_mark = PayMark::Usdt;
    double m_size = 16;
};
