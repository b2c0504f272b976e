#pragma once

#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A trending rank as a big numeral: amber diagonal stripes with a soft shadow, outlined in a
// light stroke. Every digit takes the cell of the widest digit, so ranks 1 and 8 are equally
// wide and the titles beside them line up. The item is larger than the numeral by `pad` on each
// side, where the shadow spreads; place it at −pad and size the row by numeralWidth/Height.
class RankNumeral : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int rank READ rank WRITE setRank NOTIFY shapeChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY shapeChanged)
    Q_PROPERTY(double numeralWidth READ numeralWidth NOTIFY shapeChanged)
    Q_PROPERTY(double numeralHeight READ numeralHeight NOTIFY shapeChanged)
    Q_PROPERTY(double pad READ pad NOTIFY shapeChanged)

public:
    static constexpr double kLineHeight = 0.74;
    static constexpr double kShadowBlur = 7;
    static constexpr double kShadowOffset = 2;

    explicit RankNumeral(QQuickItem *parent = nullptr);

    int rank() const { return m_rank; }
    void setRank(int rank);
    double size() const { return m_size; }
    void setSize(double size);
    double numeralWidth() const { return m_width; }
    double numeralHeight() const { return m_size * kLineHeight; }
    double pad() const;

    // The outline of the numeral in its own box (0, 0, numeralWidth, numeralHeight).
    static QPainterPath outlineOf(int rank, double size, double *width = nullptr);

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    void rebuild();

    int m_rank = 1;
    double m_size = 54;
    double m_width = 0;
    QPainterPath m_path;
    // The blurred shadow, made once per rank, size and pixel ratio.
    QImage m_shadow;
    qreal m_shadowRatio = 0;
};
