#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Turns a cropped picture's smoothing off for the frames where it changes no pixel. Drawn one
// texel to a device pixel at whole pixels, linear filtering samples every texel at its centre and
// gives exactly what nearest filtering gives; the software rasteriser draws the nearest texel at a
// fraction of the cost, and the carousel's picture is a good part of the home page's frame. It is
// checked before each frame is synchronised, so a frame that moves the picture by a fraction of a
// pixel (a slide, a scroll, a page's transition over it or away from it) or scales it is drawn
// smoothed as before.
class PictureSampling : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // An Image filled with Image.PreserveAspectCrop, centred (NetImage is).
    Q_PROPERTY(QQuickItem *image READ image WRITE setImage NOTIFY imageChanged)

public:
    explicit PictureSampling(QObject *parent = nullptr);

    QQuickItem *image() const { return m_image; }
    void setImage(QQuickItem *image);

    // Whether the picture as laid out now is drawn texel for pixel at whole pixels (page
    // transitions aside).
    static bool texelForPixel(const QQuickItem *image);

signals:
    void imageChanged();

private:
    void follow(QQuickWindow *window);
    void check();

    QPointer<QQuickItem> m_image;
    // A page transition above the picture was running at the last frame's check.
    bool m_moving = false;
    QMetaObject::Connection m_windowChanged, m_frames;
};
