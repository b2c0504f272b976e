/*
 * Renders box shadows into images and serves them to QML. ShadowSource.url packs the shadow's
 * parameters into an image URL, and ShadowImageProvider splits that URL's id and calls
 * renderBoxShadow, so both must keep the same field order. The renderer draws the grown box as an
 * alpha mask, blurs the mask and then tints it.
 */
#include "core/widgets/box_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <cmath>
#include <vector>

namespace {

double sigmaOf(double blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0; }

// Three box blurs approximate a Gaussian of the given sigma (alpha channel only).
void boxBlurLine(const uchar *src, uchar *dst, int n, int stride, int r)
{
    if (r <= 0) {
        for (int i = 0; i < n; ++i)
            dst[i * stride] = src[i * stride];
        return;
    }
    const int window = 2 * r + 1;
    int sum = 0;
    auto at = [&](int i) -> int { return (i < 0 || i >= n) ? 0 : src[i * stride]; };
    for (int i = -r; i <= r; ++i)
        sum += at(i);
    for (int i = 0; i < n; ++i) {
        // Adding half the window rounds to nearest; the sum is at most 255 * window, so the result
        // fits a byte.
        dst[i * stride] = uchar((sum + window / 2) / window);
        // Moving the window one step adds the entering sample and drops the leaving one, so the
        // cost per sample does not grow with r. src and dst must be separate, since src[i - r] is
        // read after earlier outputs were written.
        sum += at(i + r + 1) - at(i - r);
    }
}

void gaussianBlurAlpha(QImage &alpha, double sigma)
{
    if (sigma <= 0)
        return;
    // Box sizes for three passes (the standard construction from the target sigma).
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    // wl is the largest odd width not above the ideal and wu the next odd one; the first m passes
    // use wl. A blur radius of 10 gives sigma 6.27 and an ideal of 12.59, so wl is 11, wu 13 and m
    // 1: the radii are 5, 6 and 6.
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - 3 * wl * wl - 4 * 3 * wl - 3 * 3) / (-4.0 * wl - 4);
    const int m = int(std::lround(mIdeal));
    const int w = alpha.width(), h = alpha.height();
    std::vector<uchar> tmp(size_t(std::max(w, h)));
    std::vector<uchar> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        const int r = ((pass < m ? wl : wu) - 1) / 2;
        for (int y = 0; y < h; ++y) {
            uchar *row = alpha.scanLine(y);
            std::copy(row, row + w, line.begin());
            boxBlurLine(line.data(), row, w, 1, r);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[size_t(y)] = alpha.scanLine(y)[x];
            boxBlurLine(line.data(), tmp.data(), h, 1, r);
            for (int y = 0; y < h; ++y)
                alpha.scanLine(y)[x] = tmp[size_t(y)];
        }
    }
}

} // namespace

double shadowMargin(double blurRadius, double spread)
{
    return std::ceil(3 * sigmaOf(blurRadius)) + std::max(0.0, spread);
}

ShadowImage renderBoxShadow(QSizeF box, double cornerRadius, double blurRadius, double spread, const QColor &color)
{
    const double margin = shadowMargin(blurRadius, spread);
    const QSize size(int(std::ceil(box.width() + 2 * margin)), int(std::ceil(box.height() + 2 * margin)));
    if (size.isEmpty())
        return {};
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The box's own corner lies at margin, and spread moves the shape's corner outwards. A 100
        // by 40 box with blur 10 and spread 4 has margin 19 + 4 = 23, an image of 146 by 86 and a
        // shape of 108 by 48 starting at 19.
        QRectF shape(margin - spread, margin - spread, box.width() + 2 * spread, box.height() + 2 * spread);
        const double r = std::max(0.0, cornerRadius + spread);
        if (shape.width() > 0 && shape.height() > 0)
            p.drawRoundedRect(shape, std::min(r, shape.width() / 2), std::min(r, shape.height() / 2));
    }
    gaussianBlurAlpha(alpha, sigmaOf(blurRadius));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, alpha);
    // SourceIn keeps the mask's alpha and takes the colour, so the colour's own alpha scales the
    // shadow.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    p.end();
    return {out, margin};
}

QImage ShadowImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // w,h,radius,blur,spread,argb
    const QStringList parts = id.split(u',');
    QImage image;
    if (parts.size() == 6) {
        image = renderBoxShadow(QSizeF(parts[0].toDouble(), parts[1].toDouble()), parts[2].toDouble(),
                                parts[3].toDouble(), parts[4].toDouble(),
                                QColor::fromRgba(parts[5].toUInt(nullptr, 16)))
                    .image;
    }
    // A wrong field count or an empty size yields one transparent pixel, since Qt Quick treats a
    // null image as a failed load.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

ShadowSource *ShadowSource::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(QString::fromLatin1(ShadowImageProvider::kId)))
        engine->addImageProvider(QString::fromLatin1(ShadowImageProvider::kId), new ShadowImageProvider);
    return new ShadowSource;
}

QUrl ShadowSource::url(double width, double height, double cornerRadius, double blurRadius, double spread,
                       const QColor &color) const
{
    if (width <= 0 || height <= 0)
        return {};
    // Two decimals let nearly equal sizes share one URL: 12.3456 becomes 12.35.
    auto n = [](double v) { return QString::number(std::round(v * 100) / 100, 'g', 8); };
    return QUrl(QStringLiteral("image://%1/%2,%3,%4,%5,%6,%7")
                    .arg(QLatin1String(ShadowImageProvider::kId), n(width), n(height), n(cornerRadius),
                         n(blurRadius), n(spread), QString::number(color.rgba(), 16)));
}

#include "moc_box_shadow.cpp"
