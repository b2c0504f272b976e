#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;
class QVariantAnimation;

// A picture drawn inside a rounded rectangle, scaled to cover it. One geometry node whose
// material cuts the corners (smoothed edges) as it draws: no layer or mask pass per picture, so
// a grid of posters renders like a grid of plain images. The picture is the texture of another
// item (a hidden Image that loads it). It can fade in once its picture is there: the fade is
// drawn by the same node, so a picture costs no animation objects until it runs one.
class RoundedPicture : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Off: nothing is drawn (the picture is not there yet); on again, it fades in.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    // The fade's length in milliseconds; 0 shows and hides at once, as does turning animations off.
    Q_PROPERTY(int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged)
    // Drawn inside the same outline beneath the picture, and alone while there is none (none by
    // default): a placeholder that costs no item or pass of its own.
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    explicit RoundedPicture(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    int fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(int ms);
    QColor backdrop() const { return m_backdrop; }
    void setBackdrop(const QColor &color);

    // The part of a picture of `picture` pixels that covers a box of `box` (the middle, at the
    // scale that fills the box both ways), in the picture's 0..1 coordinates.
    static QRectF coverRect(QSizeF picture, QSizeF box);

signals:
    void sourceChanged();
    void radiusChanged();
    void shownChanged();
    void fadeDurationChanged();
    void backdropChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QQuickItem> m_source;
    QPointer<QSGTextureProvider> m_provider;
    QMetaObject::Connection m_textureWatch;
    void setFade(double fade);

    QColor m_backdrop = Qt::transparent;
    qreal m_radius = 14;
    bool m_shown = true;
    int m_fadeDuration = 0;
    // How far the fade has come (0..1): it moves toward 1 while shown and toward 0 while not.
    double m_fade = 1;
    QVariantAnimation *m_fader = nullptr;
};
