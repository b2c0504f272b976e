/*
 * Draws a rank as striped, outlined digits over a blurred shadow. A changed rank or size goes
 * through rebuild, which remakes the path and width, drops the cached shadow, resizes the item and
 * asks for a repaint. Painting renders the shadow again only if it was dropped or the pixel ratio
 * changed, then layers shadow, stripes and outline in that order.
 */
#include "features/home/rank_numeral.h"

#include "core/theme/app_typography.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor kStripe(0xFB, 0xBF, 0x24, 0xF2);
// Same RGB as kStripe with zero alpha, so only the opacity changes between the two gradient stops.
const QColor kClear(0xFB, 0xBF, 0x24, 0x00);
const QColor kOutline(0xF5, 0xF2, 0xEA, 0xF2);
const QColor kShadow(0, 0, 0, 140); // black at 55 %

QFont numeralFont(double size)
{
    return AppTypography::sizedFont(AppTypography::instance().headFamily(), size, 700, 0.0);
}

// The sigma a blur radius stands for, as design tools convert it.
double sigmaOf(double radius)
{
    return radius * 0.57735 + 0.5;
}

// A Gaussian blur of the alpha channel (the shadow is one colour), in two passes.
void blurAlpha(QImage &image, double sigma)
{
    // Three sigmas each way hold nearly all of the curve's weight: a sigma of 4.54 gives a radius
    // of 14 and 29 weights.
    const int r = int(std::ceil(sigma * 3));
    std::vector<double> kernel(std::size_t(2 * r + 1));
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += kernel[std::size_t(i + r)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that sum to 1 keep the inside of a large solid shape at full alpha.
    for (double &k : kernel)
        k /= sum;
    const int w = image.width(), h = image.height();
    std::vector<double> alpha(std::size_t(w * h)), pass(std::size_t(w * h));
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y * w + x)] = qAlpha(line[x]);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            // Rows are blurred into a separate buffer, since each sum needs its neighbours'
            // unblurred values. Past the edge the border pixel is repeated.
            for (int i = -r; i <= r; ++i)
                v += kernel[std::size_t(i + r)] * alpha[std::size_t(y * w + std::clamp(x + i, 0, w - 1))];
            pass[std::size_t(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -r; i <= r; ++i)
                v += kernel[std::size_t(i + r)] * pass[std::size_t(std::clamp(y + i, 0, h - 1) * w + x)];
            // The shape is painted in opaque black, so the shadow's real opacity comes in here: a
            // full 255 becomes 140.
            const int a = std::clamp(int(std::lround(v * kShadow.alphaF())), 0, 255);
            line[x] = qPremultiply(qRgba(0, 0, 0, a));
        }
    }
}

} // namespace

RankNumeral::RankNumeral(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Builds the default numeral at once, because setting a rank or size equal to the default
    // returns early and would never build it.
    rebuild();
}

void RankNumeral::setRank(int rank)
{
    if (rank == m_rank)
        return;
    m_rank = rank;
    rebuild();
}

void RankNumeral::setSize(double size)
{
    // NaN, infinite, zero and negative sizes are ignored and the last good size stays.
    if (!std::isfinite(size) || size <= 0 || qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    rebuild();
}

double RankNumeral::pad() const
{
    // Blur 7 gives a sigma of about 4.54; three of those plus the offset of 2 make 15.6, rounded
    // up to 16.
    return std::ceil(sigmaOf(kShadowBlur) * 3 + kShadowOffset);
}

QPainterPath RankNumeral::outlineOf(int rank, double size, double *width)
{
    const QFont font = numeralFont(size);
    const QFontMetricsF metrics(font);
    // Tabular figures: each digit centred in a cell as wide as the widest digit.
    double cell = 0;
    for (char d = '0'; d <= '9'; ++d)
        cell = std::max(cell, metrics.horizontalAdvance(QChar(d)));
    const double spacing = -0.04 * size;
    // The line box is squeezed to 0.74 of the size; the baseline keeps the font's proportions.
    const double box = size * kLineHeight;
    // At size 54 the box is 39.96 high; a font with ascent and descent at 3 to 1 would put the
    // baseline at 29.97.
    const double baseline = box * metrics.ascent() / (metrics.ascent() + metrics.descent());
    const QString text = QString::number(rank);
    QPainterPath path;
    double x = 0;
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        path.addText(QPointF(x + (cell - advance) / 2, baseline), font, QString(c));
        x += cell + spacing;
    }
    // The loop adds spacing after the last digit too, so it is taken off again: two digits measure
    // two cells plus one (negative) spacing.
    if (width)
        *width = text.isEmpty() ? 0 : x - spacing;
    return path;
}

void RankNumeral::rebuild()
{
    m_path = outlineOf(m_rank, m_size, &m_width);
    // A null image is what tells paint to render the shadow anew.
    m_shadow = QImage();
    const double p = pad();
    setImplicitWidth(m_width + 2 * p);
    setImplicitHeight(numeralHeight() + 2 * p);
    emit shapeChanged();
    update();
}

void RankNumeral::paint(QPainter *painter)
{
    const double p = pad();
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (m_shadow.isNull() || !qFuzzyCompare(m_shadowRatio, ratio)) {
        const QSize pixels(int(std::ceil((m_width + 2 * p) * ratio)), int(std::ceil((numeralHeight() + 2 * p) * ratio)));
        m_shadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the blur reads and rewrites the image's
            // pixels.
            QPainter shade(&m_shadow);
            shade.setRenderHint(QPainter::Antialiasing);
            shade.scale(ratio, ratio);
            shade.translate(p, p + kShadowOffset);
            shade.fillPath(m_path, Qt::black);
        }
        // The image is in device pixels, so the sigma grows with the ratio to look the same on
        // every screen.
        blurAlpha(m_shadow, sigmaOf(kShadowBlur) * ratio);
        // Set only after drawing, as the painter above already scales by the ratio and would
        // otherwise scale twice.
        m_shadow.setDevicePixelRatio(ratio);
        m_shadowRatio = ratio;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(QPointF(0, 0), m_shadow);

    // The shadow image already includes the pad; the path starts at its own box, so it is shifted
    // only now.
    painter->translate(p, p);
    // Amber stripes 2 px wide every 5.5 px, running at 128°.
    const double angle = 128.0 * M_PI / 180.0;
    // The gradient line is 5.5 long, one full period, and ends near (4.33, 3.39); repeating it
    // covers the numeral.
    QLinearGradient stripes(QPointF(0, 0), QPointF(5.5 * std::sin(angle), -5.5 * std::cos(angle)));
    stripes.setSpread(QGradient::RepeatSpread);
    stripes.setColorAt(0, kStripe);
    stripes.setColorAt(4.0 / 11.0, kStripe);
    // A tiny step past 4/11 gives a hard stripe edge; a stop at the same position would replace
    // the amber one.
    stripes.setColorAt(4.0 / 11.0 + 1e-6, kClear);
    stripes.setColorAt(1, kClear);
    painter->fillPath(m_path, stripes);

    QPen outline(kOutline, 1.3);
    outline.setJoinStyle(Qt::RoundJoin);
    painter->strokePath(m_path, outline);
}

#include "moc_rank_numeral.cpp"
