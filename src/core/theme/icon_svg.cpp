/*
 * Turns icon data from QML into pictures. IconSource::url() writes the icon as an SVG document and
 * packs it, Base64-encoded, into an image address; IconImageProvider::requestImage() unpacks the
 * address and paints it at the asked size. The address carries the whole document, so the two
 * sides share no state and keep separate caches, one of addresses by icon content and one of
 * renderings by size and id. The provider must be on the engine before such an address is loaded,
 * which creating the IconSource singleton sees to.
 */
#include "core/theme/icon_svg.h"

#include <QJSValue>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>
#include <QXmlStreamWriter>

namespace {

// Also the picture size when none is asked for. iconSvgDocument() spells out the same 24 in its
// viewBox, width and height, so they have to change together.
constexpr double kDesignSquare = 24;

QString svgAttributeName(const QString &name)
{
    // strokeLinecap -> stroke-linecap
    QString out;
    for (QChar ch : name) {
        if (ch.isUpper()) {
            out += u'-';
            out += ch.toLower();
        } else {
            out += ch;
        }
    }
    return out;
}

// Independent of the locale, with six significant digits: 1.5 stays "1.5" and an alpha of 128/255
// becomes "0.501961".
QString number(double v) { return QString::number(v, 'g', 6); }

} // namespace

// Unwrapping turns a script array into a list and a script object into a map, as the toList() and
// toMap() calls on the result expect.
static QVariant plain(const QVariant &v)
{
    // Values handed over from QML may still be wrapped script values.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant();
    return v;
}

// An element that is not a pair, or whose tag is not one of the three accepted, is left out, so
// the document stays well formed; an empty icon gives an empty svg element.
QString iconSvgDocument(const QVariantList &icon, const QColor &color, std::optional<double> strokeWidth)
{
    QString doc;
    QXmlStreamWriter xml(&doc);
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 24 24"));
    xml.writeAttribute(QStringLiteral("width"), QStringLiteral("24"));
    xml.writeAttribute(QStringLiteral("height"), QStringLiteral("24"));
    // The #rrggbb form has no alpha, so the opacity is written beside it on each fill and stroke.
    const QString rgb = color.name(QColor::HexRgb);
    const QString opacity = number(color.alphaF());
    for (const QVariant &element : icon) {
        const QVariantList pair = plain(element).toList();
        if (pair.size() != 2)
            continue;
        const QString tag = pair.at(0).toString();
        if (tag != u"path" && tag != u"circle" && tag != u"rect")
            continue;
        const QVariantMap attributes = plain(pair.at(1)).toMap();
        xml.writeStartElement(tag);
        bool filled = false;
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            const QString &name = it.key();
            // Fill and stroke are decided below; copying them here as well could write an
            // attribute twice, which is not well-formed XML.
            if (name == u"key" || name == u"stroke" || name == u"fill" || name == u"strokeWidth")
                continue;
            xml.writeAttribute(svgAttributeName(name), it.value().toString());
        }
        if (attributes.value(QStringLiteral("fill")).toString() == u"currentColor") {
            filled = true;
            xml.writeAttribute(QStringLiteral("fill"), rgb);
            xml.writeAttribute(QStringLiteral("fill-opacity"), opacity);
        } else {
            // Has to be explicit, since SVG fills a shape with black when no fill is given.
            xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        }
        const QString ownWidth = attributes.value(QStringLiteral("strokeWidth")).toString();
        // An unfilled shape needs a stroke to be seen at all; a filled one gets a stroke only if a
        // width is given or it has its own. A given width of 2 beats an own width of 1, and an
        // unfilled shape with neither gets 1.5.
        if (!filled || !ownWidth.isEmpty() || strokeWidth) {
            xml.writeAttribute(QStringLiteral("stroke"), rgb);
            xml.writeAttribute(QStringLiteral("stroke-opacity"), opacity);
            xml.writeAttribute(QStringLiteral("stroke-width"),
                               strokeWidth ? number(*strokeWidth) : (ownWidth.isEmpty() ? u"1.5"_qs : ownWidth));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return doc;
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // A size with one side at zero, such as 48 by 0, counts as empty and falls back to 24 by 24.
    const QSize out = requestedSize.isValid() && !requestedSize.isEmpty()
                          ? requestedSize
                          : QSize(int(kDesignSquare), int(kDesignSquare));
    if (size)
        *size = out;
    // The size is part of the key, so one icon at 24x24 and at 48x48 keeps two renderings.
    const QString key = QString::number(out.width()) + u'x' + QString::number(out.height()) + u'/' + id;
    {
        // Only the lookup is locked; parsing and painting run outside, so loader threads do not
        // wait for each other. Two threads may then paint the same icon, and the later insert
        // replaces the earlier.
        QMutexLocker lock(&m_mutex);
        // Copied while the lock is held, because an insert on another thread may evict and delete
        // the kept image.
        if (const QImage *kept = m_kept.object(key))
            return *kept;
    }
    QImage image(out, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. A document that does not parse is returned, and kept, as
    // this blank picture.
    image.fill(Qt::transparent);
    const QByteArray doc = QByteArray::fromBase64(id.toLatin1(), QByteArray::Base64UrlEncoding);
    QSvgRenderer renderer(doc);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), out));
    }
    QMutexLocker lock(&m_mutex);
    // The cache owns the new copy and counts its cost in bytes: 48x48 at 4 bytes a pixel is 9216.
    // An image above the whole limit is dropped at once, but the returned one shares the pixels
    // and stays valid.
    m_kept.insert(key, new QImage(image), image.sizeInBytes());
    return image;
}

IconSource *IconSource::create(QQmlEngine *engine, QJSEngine *)
{
    installProvider(engine);
    auto *source = new IconSource;
    return source; // owned by the engine
}

// Can be called repeatedly: a provider already present stays, along with its kept renderings. The
// engine takes ownership of a new one.
void IconSource::installProvider(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QString::fromLatin1(IconImageProvider::kId)))
        engine->addImageProvider(QString::fromLatin1(IconImageProvider::kId), new IconImageProvider);
}

QUrl IconSource::url(const QVariant &icon, const QColor &color, const QVariant &strokeWidth) const
{
    std::optional<double> width;
    bool ok = false;
    const double w = strokeWidth.toDouble(&ok);
    // Zero, a negative number, an absent value or text that is no number leaves the width unset.
    if (strokeWidth.isValid() && !strokeWidth.isNull() && ok && w > 0)
        width = w;
    const QVariantList elements = plain(icon).toList();
    // The key holds everything the document is made from, in the same order.
    QString key = color.name(QColor::HexArgb) + QLatin1Char(' ') + (width ? number(*width) : QString());
    for (const QVariant &element : elements) {
        const QVariantList pair = plain(element).toList();
        if (pair.size() != 2)
            continue;
        key += QLatin1Char('<') + pair.at(0).toString();
        // A QVariantMap iterates in key order, so attributes listed in a different order in QML
        // still give the same key.
        const QVariantMap attributes = plain(pair.at(1)).toMap();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            key += QLatin1Char(' ') + it.key() + QLatin1Char('=') + it.value().toString();
    }
    const auto known = m_urls.constFind(key);
    if (known != m_urls.constEnd())
        return *known;
    const QString doc = iconSvgDocument(elements, color, width);
    // The URL-safe alphabet has no '/' or '+', so the document stays one intact path segment;
    // requestImage() decodes with the same alphabet and does not need the trailing '='.
    const QUrl url(QStringLiteral("image://%1/%2")
                       .arg(QLatin1String(IconImageProvider::kId),
                            QString::fromLatin1(doc.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                                      QByteArray::OmitTrailingEquals))));
    // Icons change colour with animations (a pop blends white into amber): the kept addresses
    // stay bounded.
    if (m_urls.size() >= 2048)
        m_urls.clear();
    // Clearing the table loses no rendering: the same icon gets an equal address again, which
    // still matches the provider's kept pictures.
    m_urls.insert(key, url);
    return url;
}

#include "moc_icon_svg.cpp"
