#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The moving light band of a skeleton placeholder, drawn only over the placeholder blocks (the
// rectangles under `blocks`), each cut to its own rounded outline. One geometry node whose
// material shapes the band as it draws: no capture of the blocks or the band into textures, so a
// loading screen costs no offscreen pass and no layer memory per placeholder.
class ShimmerBand : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *blocks READ blocks WRITE setBlocks NOTIFY blocksChanged)
    // 0..1: the band enters from the left edge and leaves past the right one.
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit ShimmerBand(QQuickItem *parent = nullptr);

    QQuickItem *blocks() const { return m_blocks; }
    void setBlocks(QQuickItem *blocks);
    qreal t() const { return m_t; }
    void setT(qreal t);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // A placeholder block as the band sees it, in the band's coordinates.
    struct Block {
        QRectF rect;
        qreal radius = 0;
        qreal opacity = 1;
        QRectF clip;
    };
    // The blocks under `root` that show (clipped by the items between them and `root`, and by the
    // band's own box).
    QList<Block> collectBlocks() const;

signals:
    void blocksChanged();
    void tChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void collectUnder(QQuickItem *item, const QRectF &clip, qreal opacity, QList<Block> &out) const;

    QPointer<QQuickItem> m_blocks;
    qreal m_t = 0;
    QColor m_color;
};
