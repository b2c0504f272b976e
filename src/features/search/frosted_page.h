#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// The page behind the search overlay, taken once as the overlay opens and blurred once on the
// processor for the backdrop and again, more lightly, for the panel. Nothing follows the page
// afterwards and nothing is blurred per frame, so opening costs one capture, also on a desktop
// that draws its GL in software. Kept at a quarter of the window's size: the blurs leave no detail
// that a finer image would keep.
class FrostedPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search overlay's opener")

public:
    // Logical pixels of the window per pixel of the kept images.
    static constexpr double kScale = 4;
    static constexpr double kBackdropSigma = 16; // logical pixels
    static constexpr double kPanelSigma = 12;

    explicit FrostedPage(QObject *parent = nullptr) : QObject(parent) {}

    // The window as it is drawn now; an empty page when it cannot be captured.
    static FrostedPage *capture(QQuickWindow *window, QObject *parent);
    // The same from an image of the window (device pixels) and its logical size.
    void take(const QImage &window, QSizeF logicalSize);

    bool isEmpty() const { return m_backdrop.isNull(); }
    const QImage &backdrop() const { return m_backdrop; }
    const QImage &panel() const { return m_panel; }

signals:
    void changed();

private:
    QImage m_backdrop;
    QImage m_panel;
};

// A Gaussian blur of the image (sigma in its own pixels), approximated by three box blurs each
// way; edges repeat their last pixel. Any format in, premultiplied ARGB32 out.
QImage gaussianBlurred(const QImage &image, double sigma);
