/*
 * Turns an image path and a width into encoded WebP or JPEG bytes. A request first clamps its
 * width, then looks in the memo; on a miss it draws the picture, encodes it and stores the bytes
 * for later callers. The memo, its order list and its byte count share one mutex, held for lookups
 * and inserts but not while drawing. Painting has a separate process-wide mutex, so a slow drawing
 * does not block requests that the memo can answer.
 */
#include "cdn_images.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace devsvc {

namespace {

// Counts encoded image bytes only, not the keys or the containers around them.
constexpr std::size_t kMemoBudgetBytes = 64 * 1024 * 1024;
constexpr int kWebpQuality = 78;
constexpr int kJpegQuality = 85;

struct FamilyShape {
    const char *family;
    int aspectWidth;
    int aspectHeight;
    int originalWidth;
};

constexpr FamilyShape kShapes[] = {
    {"poster", 2, 3, 780},
    {"backdrop", 16, 9, 1280},
    {"person", 2, 3, 400},
    {"still", 16, 9, 640},
    {"studio", 1, 1, 320},
};
// Used for an unlisted family and for a path with no slash, whose family is empty.
constexpr FamilyShape kOtherShape{"", 3, 2, 640};

const FamilyShape &shapeOf(const std::string &family)
{
    for (const auto &shape : kShapes) {
        if (family == shape.family)
            return shape;
    }
    return kOtherShape;
}

// Font rendering off the main thread is not something to rely on everywhere; images are
// memoised, so drawing one at a time costs little.
std::mutex &paintMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Needs a width of at least 1, which image() ensures by clamping. The colours depend on the path
// alone, so they are the same at every width.
QImage draw(const std::string &imagePath, int width)
{
    const auto slash = imagePath.find('/');
    const std::string family = slash == std::string::npos ? std::string() : imagePath.substr(0, slash);
    const std::string name = imagePath.substr(imagePath.rfind('/') + 1);
    const FamilyShape &shape = shapeOf(family);
    // A poster 342 wide becomes 342 * 3 / 2 = 513 high. The floor of 1 keeps the image from being
    // empty.
    const int height = std::max(1, int(std::lround(double(width) * shape.aspectHeight / shape.aspectWidth)));

    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(imagePath),
                                                       QCryptographicHash::Sha1);
    // The casts matter because char may be signed, and a negative byte would give a negative hue.
    // Bytes 0x12 and 0x34 make 4660, and 4660 % 360 is hue 340.
    const int hue = (quint8(digest[0]) << 8 | quint8(digest[1])) % 360;
    // Between 40 and 159 degrees, so the two ends of the gradient never share a hue.
    const int hueShift = 40 + quint8(digest[2]) % 120;
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(hue, 170, 200));
    gradient.setColorAt(1, QColor::fromHsv((hue + hueShift) % 360, 200, 90));

    QImage image(width, height, QImage::Format_RGB32);
    std::lock_guard guard(paintMutex());
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    QFont font;
    font.setPixelSize(std::max(6, std::min(width, height) / 8));
    font.setBold(true);
    painter.setFont(font);
    const QRect box = image.rect().adjusted(width / 16, height / 16, -width / 16, -height / 16);
    const auto flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Names are slugs ("the-long-night"); words wrap better than hyphens.
    QString text = QString::fromStdString(name);
    text.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    // The translucent dark copy goes down first, one pixel off, so the white text stays readable
    // on bright gradients.
    painter.setPen(QColor(0, 0, 0, 120));
    painter.drawText(box.translated(1, 1), flags, text);
    painter.setPen(Qt::white);
    painter.drawText(box, flags, text);
    painter.end();
    return image;
}

// Gives an empty string when the writer fails, for instance when Qt has no plugin for the format;
// image() turns that into null.
std::string encode(const QImage &image, ImageFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFormat::WebP ? "webp" : "jpeg");
    writer.setQuality(format == ImageFormat::WebP ? kWebpQuality : kJpegQuality);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

} // namespace

int CdnImages::originalWidth(const std::string &family)
{
    return shapeOf(family).originalWidth;
}

std::shared_ptr<const std::string> CdnImages::image(const std::string &imagePath, int width,
                                                    ImageFormat format)
{
    // Clamping before the key is built lets widths 5000 and 4096 share one entry.
    width = std::clamp(width, 1, kMaxWidth);
    const std::string key = imagePath + '|' + std::to_string(width) + '|'
        + (format == ImageFormat::WebP ? "webp" : "jpeg");
    if (auto bytes = remembered(key))
        return bytes;
    auto bytes = std::make_shared<const std::string>(encode(draw(imagePath, width), format));
    // A failure is not remembered, so the next request tries again.
    if (bytes->empty())
        return nullptr;
    remember(key, bytes);
    return bytes;
}

std::shared_ptr<const std::string> CdnImages::remembered(const std::string &key)
{
    std::lock_guard guard(m_mutex);
    auto found = m_memo.find(key);
    return found == m_memo.end() ? nullptr : found->second;
}

void CdnImages::remember(const std::string &key, std::shared_ptr<const std::string> bytes)
{
    std::lock_guard guard(m_mutex);
    if (m_memo.contains(key))
        return; // drawn twice at once; the first copy stays
    m_bytes += bytes->size();
    m_memo.emplace(key, std::move(bytes));
    m_order.push_back(key);
    // Drops by age of insertion, not by last use, since a lookup leaves m_order alone. The newest
    // entry stays even if it exceeds the budget by itself. Callers still holding dropped bytes
    // keep them alive through their shared pointer.
    while (m_bytes > kMemoBudgetBytes && m_order.size() > 1) {
        auto oldest = m_memo.find(m_order.front());
        m_bytes -= oldest->second->size();
        m_memo.erase(oldest);
        m_order.pop_front();
    }
}

} // namespace devsvc
