/*
 * Takes a picture of a window, shrinks it and keeps two blurred versions. capture() grabs the
 * window and passes it to take(), which reduces it once, blurs that copy at two strengths and then
 * emits changed(). gaussianBlurred() gets its box widths from boxWidths() and runs boxPass() over
 * rows and columns in turn, swapping between the image and a scratch buffer.
 */
#include "features/search/frosted_page.h"

#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kBoxes = 3;

// The widths of three box blurs whose sequence comes closest to a Gaussian of sigma.
std::array<int, kBoxes> boxWidths(double sigma)
{
    // For sigma 4 the ideal width is sqrt(65), about 8.06. The odd widths around it are 7 and 9,
    // and lowerCount is 1.5, rounded to 2, so the boxes are 7, 7 and 9.
    const double ideal = std::sqrt(12 * sigma * sigma / kBoxes + 1);
    int lower = int(std::floor(ideal));
    // An odd width keeps the box centred on its pixel; an even one would shift the picture.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount = (12 * sigma * sigma - kBoxes * lower * lower - 4 * kBoxes * lower - 3 * kBoxes)
                              / (-4.0 * lower - 4);
    const int m = int(std::lround(lowerCount));
    std::array<int, kBoxes> widths{};
    for (int i = 0; i < kBoxes; ++i)
        widths[std::size_t(i)] = std::max(1, i < m ? lower : upper);
    return widths;
}

// One box pass along lines of `count` pixels (`step` apart in the buffer), `lines` of them
// (`stride` apart), from `in` to `out`, with the edge pixel repeated.
void boxPass(const quint8 *in, quint8 *out, int count, int step, int lines, int stride, int radius)
{
    if (radius <= 0) {
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < count; ++i)
                std::copy_n(in + line * stride + i * step, 4, out + line * stride + i * step);
        return;
    }
    const int width = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const quint8 *src = in + std::ptrdiff_t(line) * stride;
        quint8 *dst = out + std::ptrdiff_t(line) * stride;
        const auto at = [&](int i) { return src + std::ptrdiff_t(std::clamp(i, 0, count - 1)) * step; };
        // A running sum per channel makes the cost independent of the radius. `in` and `out` must
        // be different buffers, because pixels leaving the box are read after their place in the
        // output is written.
        std::array<int, 4> sum{};
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 4; ++c)
                sum[std::size_t(c)] += at(i)[c];
        for (int i = 0; i < count; ++i) {
            quint8 *px = dst + std::ptrdiff_t(i) * step;
            // Adding half the width rounds to nearest: a sum of 11 over width 3 gives 4, not 3.
            for (int c = 0; c < 4; ++c)
                px[c] = quint8((sum[std::size_t(c)] + width / 2) / width);
            const quint8 *leaving = at(i - radius);
            const quint8 *entering = at(i + radius + 1);
            for (int c = 0; c < 4; ++c)
                sum[std::size_t(c)] += entering[c] - leaving[c];
        }
    }
}

} // namespace

QImage gaussianBlurred(const QImage &image, double sigma)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull() || sigma <= 0)
        return out;
    const int w = out.width();
    const int h = out.height();
    const int stride = int(out.bytesPerLine());
    std::vector<quint8> scratch(std::size_t(stride) * std::size_t(h));
    quint8 *pixels = out.bits();
    for (int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        // The second pass swaps step and stride to walk the columns and brings the result back
        // into `pixels`, ready for the next box.
        boxPass(pixels, scratch.data(), w, 4, h, stride, radius); // along the rows
        boxPass(scratch.data(), pixels, h, stride, w, 4, radius); // along the columns
    }
    return out;
}

FrostedPage *FrostedPage::capture(QQuickWindow *window, QObject *parent)
{
    // The caller gets a page object even when nothing is captured; it then stays empty.
    auto *page = new FrostedPage(parent);
    if (window && window->isExposed())
        page->take(window->grabWindow(), window->size());
    return page;
}

void FrostedPage::take(const QImage &window, QSizeF logicalSize)
{
    if (window.isNull() || logicalSize.isEmpty())
        return;
    // Rounded up, so a part pixel at the edge is kept: 1282 by 720 becomes 321 by 180.
    const QSize small(std::max(1, int(std::ceil(logicalSize.width() / kScale))),
                      std::max(1, int(std::ceil(logicalSize.height() / kScale))));
    const QImage reduced = window.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Sigmas are in logical pixels and the copy is smaller, so 16 becomes 4 here and 12 becomes 3.
    m_backdrop = gaussianBlurred(reduced, kBackdropSigma / kScale);
    m_panel = gaussianBlurred(reduced, kPanelSigma / kScale);
    emit changed();
}

#include "moc_frosted_page.cpp"
