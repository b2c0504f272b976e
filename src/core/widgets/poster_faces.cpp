#include "core/widgets/poster_faces.h"

#include "core/theme/app_colors.h"
#include "core/theme/icon_svg.h"
#include "core/theme/motion.h"
#include "core/widgets/box_shadow.h"
#include "core/widgets/poster_actions_controller.h"
#include "core/widgets/toggle_pop_curve.h"
#include "core/widgets/triangle_node.h"

#include <QJSValue>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kShadowOffsetY = 8;
constexpr double kShadowBlur = 20;
constexpr double kGlyphStroke = 1.8;
const QColor kShadowColor = QColor::fromRgba(0x57000000);
// The watchlist glyph blends from white into the brand colour as it pops; the blend is drawn in
// this many steps, so a pop makes a bounded number of pictures.
constexpr int kBlendSteps = 16;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Pictures of faces, shared by every face of a window; made and dropped on its render thread.
struct FacePicture {
    QSGTexture *texture = nullptr;
    QRectF rect; // in the face's own coordinates (the shadow reaches past the disc)
    // Where the picture is not fully transparent, in its 0..1 coordinates: the face draws only
    // this octagon of its box (the shadow's soft disc leaves the corners and a wide margin empty,
    // and a grid draws hundreds of faces).
    std::array<QPointF, 8> shown;
};

// The shadow's far reach is a wide ring of pixels at one or two levels of alpha: left out, it
// changes what lies beneath by two levels at most, and a grid draws hundreds of faces.
constexpr int kFaintAlpha = 2;

// The smallest octagon with sides along the axes and the diagonals that holds every pixel of
// `image` above faint alpha, grown by a pixel and a half so that the smoothing of the picture at
// its edge samples only empty pixels; in 0..1 of the image. The whole box when nothing shows.
std::array<QPointF, 8> shownOctagon(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    double minX = w, maxX = 0, minY = h, maxY = 0;
    double minSum = w + h, maxSum = 0, minDiff = w, maxDiff = -h;
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) <= kFaintAlpha)
                continue;
            any = true;
            // The pixel's square, x..x+1 by y..y+1.
            minX = std::min<double>(minX, x);
            maxX = std::max<double>(maxX, x + 1);
            minY = std::min<double>(minY, y);
            maxY = std::max<double>(maxY, y + 1);
            minSum = std::min<double>(minSum, x + y);
            maxSum = std::max<double>(maxSum, x + y + 2);
            minDiff = std::min<double>(minDiff, x - y - 1);
            maxDiff = std::max<double>(maxDiff, x + 1 - y);
        }
    }
    if (!any) {
        minX = minY = 0;
        maxX = w;
        maxY = h;
        minSum = 0;
        maxSum = w + h;
        minDiff = -h;
        maxDiff = w;
    }
    const double pad = 1.5;
    const double diagonalPad = pad * M_SQRT2;
    minX = std::max(0.0, minX - pad);
    maxX = std::min<double>(w, maxX + pad);
    minY = std::max(0.0, minY - pad);
    maxY = std::min<double>(h, maxY + pad);
    minSum = std::max(minX + minY, minSum - diagonalPad);
    maxSum = std::min(maxX + maxY, maxSum + diagonalPad);
    minDiff = std::max(minX - maxY, minDiff - diagonalPad);
    maxDiff = std::min(maxX - minY, maxDiff + diagonalPad);
    const auto at = [&](double x, double y) { return QPointF(x / w, y / h); };
    return {at(minSum - minY, minY), at(maxDiff + minY, minY), at(maxX, maxX - maxDiff), at(maxX, maxSum - maxX),
            at(maxSum - maxY, maxY), at(minDiff + maxY, maxY), at(minX, minX - minDiff), at(minX, minSum - minX)};
}
struct WindowFaces {
    QHash<QString, FacePicture> pictures;
};
QMutex windowFacesLock;
QHash<QQuickWindow *, WindowFaces *> windowFaces;

void dropWindowFaces(QQuickWindow *window)
{
    QMutexLocker lock(&windowFacesLock);
    WindowFaces *faces = windowFaces.take(window);
    if (!faces)
        return;
    for (const FacePicture &picture : std::as_const(faces->pictures))
        delete picture.texture;
    delete faces;
}

// The picture under `key` (which holds the pixel ratio), made by `render` the first time.
template <typename Render>
FacePicture facePicture(QQuickWindow *window, const QString &key, Render render)
{
    const double ratio = window->effectiveDevicePixelRatio();
    WindowFaces *faces = nullptr;
    {
        QMutexLocker lock(&windowFacesLock);
        faces = windowFaces.value(window);
        if (!faces) {
            faces = new WindowFaces;
            windowFaces.insert(window, faces);
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window,
                             [window] { dropWindowFaces(window); }, Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, [window] { dropWindowFaces(window); });
        }
        const auto known = faces->pictures.constFind(key);
        if (known != faces->pictures.constEnd())
            return *known;
    }
    QPointF origin;
    const QImage image = render(ratio, &origin);
    FacePicture picture;
    // In the window's atlas, so that a poster's faces (and equal faces of the grid) draw in one
    // batch; the octagon's corners already come from the texture's place in it.
    picture.texture = window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas);
    picture.texture->setFiltering(QSGTexture::Linear);
    picture.rect = QRectF(-origin, QSizeF(image.size()) / ratio);
    picture.shown = shownOctagon(image);
    QMutexLocker lock(&windowFacesLock);
    if (WindowFaces *still = windowFaces.value(window))
        still->pictures.insert(key, picture);
    return picture;
}

// The icons of the four buttons from the theme's icon set, read once per engine.
QVariantList posterGlyphs(QQmlEngine *engine)
{
    static QHash<QQmlEngine *, QVariantList> known;
    const auto found = known.constFind(engine);
    if (found != known.constEnd())
        return *found;
    QQmlComponent component(engine);
    component.setData("import QtQml\nimport Quintaro.Theme\nQtObject { readonly property var glyphs: "
                      "[Icons.playCircle, Icons.bookmarkAdd, Icons.bookmarkCheck, Icons.eye, Icons.downloadLine] }",
                      QUrl(QStringLiteral("qrc:/quintaro/widgets/PosterGlyphs.qml")));
    std::unique_ptr<QObject> holder(component.create());
    QVariantList glyphs;
    if (holder) {
        QVariant value = holder->property("glyphs");
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        for (QVariant glyph : value.toList()) {
            if (glyph.metaType() == QMetaType::fromType<QJSValue>())
                glyph = glyph.value<QJSValue>().toVariant();
            glyphs.append(QVariant(glyph.toList()));
        }
    } else {
        qWarning("poster glyphs: %s", qPrintable(component.errorString()));
    }
    known.insert(engine, glyphs);
    QObject::connect(engine, &QObject::destroyed, [engine] { known.remove(engine); });
    return glyphs;
}

} // namespace

QString PosterFaceLook::key(double pixelRatio) const
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(size)
        .arg(iconSize)
        .arg(disc.rgba(), 0, 16)
        .arg(border.rgba(), 0, 16)
        .arg(glyphColor.rgba(), 0, 16)
        .arg(glyph.isEmpty() ? -1 : glyphIndex)
        .arg(pixelRatio);
}

bool PosterFaceLook::drawsLike(const PosterFaceLook &other) const
{
    return size == other.size && iconSize == other.iconSize && disc.rgba() == other.disc.rgba()
        && border.rgba() == other.border.rgba() && glyphColor.rgba() == other.glyphColor.rgba()
        && (glyph.isEmpty() ? -1 : glyphIndex) == (other.glyph.isEmpty() ? -1 : other.glyphIndex);
}

QImage renderPosterFace(const PosterFaceLook &look, double pixelRatio, QPointF *origin)
{
    const double s = look.size;
    const double margin = shadowMargin(kShadowBlur, 0);
    // The disc and its shadow (the shadow's box is the disc's, moved down and grown by the blur).
    const QRectF disc(0, 0, s, s);
    const QRectF shadowBox(-margin, kShadowOffsetY - margin, std::ceil(s + 2 * margin), std::ceil(s + 2 * margin));
    const QRectF bounds = disc.united(shadowBox);
    const QSize pixels(int(std::ceil(bounds.width() * pixelRatio)), int(std::ceil(bounds.height() * pixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    *origin = -bounds.topLeft();

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelRatio, pixelRatio);
    painter.translate(*origin);
    const ShadowImage shadow = renderBoxShadow(QSizeF(s, s) * pixelRatio, s / 2 * pixelRatio,
                                               kShadowBlur * pixelRatio, 0, kShadowColor);
    if (!shadow.image.isNull())
        painter.drawImage(QRectF(shadowBox.topLeft(), QSizeF(shadow.image.size()) / pixelRatio), shadow.image);
    // The disc's fill inside its hairline border, as a rectangle item draws them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.disc);
    painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.border, 1));
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!look.glyph.isEmpty()) {
        QSvgRenderer renderer(iconSvgDocument(look.glyph, look.glyphColor, kGlyphStroke).toUtf8());
        // Centred on whole pixels, as an anchored icon sits.
        const double at = std::round((s - look.iconSize) / 2);
        if (renderer.isValid())
            renderer.render(&painter, QRectF(at, at, look.iconSize, look.iconSize));
    }
    painter.end();
    return image;
}

QImage renderPosterFaceColumn(const QList<PosterFaceLook> &looks, double pitch, double pixelRatio, QPointF *origin)
{
    QList<QImage> pictures;
    QList<QPointF> places; // each picture's top left, in the first disc's coordinates
    QRectF bounds;
    for (int i = 0; i < looks.size(); ++i) {
        QPointF own;
        pictures << renderPosterFace(looks.at(i), pixelRatio, &own);
        places << QPointF(0, i * pitch) - own;
        bounds |= QRectF(places.last(), QSizeF(pictures.last().size()) / pixelRatio);
    }
    const QSize pixels(int(std::ceil(bounds.width() * pixelRatio)), int(std::ceil(bounds.height() * pixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    *origin = -bounds.topLeft();
    // Each over the ones above, as the faces are drawn one after the other; at whole pixels
    // (the pitch is whole at the usual ratios) the pictures are copied, not resampled.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < pictures.size(); ++i)
        painter.drawImage((places.at(i) - bounds.topLeft()) * pixelRatio, pictures.at(i));
    painter.end();
    return image;
}

PosterFace::PosterFace(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PosterFace::setState(bool value, double t, bool busy)
{
    if (m_value == value && m_t == t && m_busy == busy)
        return;
    m_value = value;
    m_t = t;
    m_busy = busy;
    emit stateChanged();
}

void PosterFace::setLook(const PosterFaceLook &look)
{
    if (look.size != width() || look.size != height())
        setSize(QSizeF(look.size, look.size));
    if (look.drawsLike(m_look))
        return;
    m_look = look;
    update();
}

void PosterFace::setBelow(const QList<PosterFaceLook> &below, double pitch)
{
    const bool same = below.size() == m_below.size() && (below.isEmpty() || pitch == m_pitch)
        && std::equal(below.begin(), below.end(), m_below.begin(),
                      [](const PosterFaceLook &a, const PosterFaceLook &b) { return a.drawsLike(b); });
    if (same)
        return;
    m_below = below;
    m_pitch = pitch;
    update();
}

void PosterFace::setDrawn(bool drawn)
{
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    update();
}

QString PosterFace::pictureKey(double pixelRatio) const
{
    QString key = m_look.key(pixelRatio);
    for (const PosterFaceLook &look : m_below)
        key += QStringLiteral(" | %1 %2").arg(m_pitch).arg(look.key(pixelRatio));
    return key;
}

QSGNode *PosterFace::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!m_drawn) {
        delete old;
        m_drawnKey.clear();
        return nullptr;
    }
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node) {
        // The octagon as a strip zigzagging between its sides, as an image node draws its quad: the
        // faces then batch with the pictures of image items (a card's rating star) in the atlas.
        node = newTextureNode(QSGGeometry::DrawTriangleStrip, 8, true);
        m_drawnKey.clear();
    }
    const QString key = pictureKey(window()->effectiveDevicePixelRatio());
    if (key != m_drawnKey) {
        FacePicture picture;
        if (m_below.isEmpty()) {
            picture = facePicture(window(), key, [this](double ratio, QPointF *origin) {
                return renderPosterFace(m_look, ratio, origin);
            });
        } else {
            QList<PosterFaceLook> looks{m_look};
            looks += m_below;
            picture = facePicture(window(), key, [&looks, this](double ratio, QPointF *origin) {
                return renderPosterFaceColumn(looks, m_pitch, ratio, origin);
            });
        }
        setNodeTexture(node, picture.texture);
        const QRectF sub = picture.texture->normalizedTextureSubRect();
        const QRectF box = picture.rect;
        const auto vertex = [&](QPointF p) {
            QSGGeometry::TexturedPoint2D v;
            v.set(float(box.x() + p.x() * box.width()), float(box.y() + p.y() * box.height()),
                  float(sub.x() + p.x() * sub.width()), float(sub.y() + p.y() * sub.height()));
            return v;
        };
        // A convex octagon's corners in the order 0 1 7 2 6 3 5 4 make a strip of six triangles
        // that covers it once.
        auto *v = node->geometry()->vertexDataAsTexturedPoint2D();
        for (int i : {0, 1, 7, 2, 6, 3, 5, 4})
            *v++ = vertex(picture.shown[i]);
        node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
        m_drawnKey = key;
    }
    return node;
}

PosterFaces::PosterFaces(QQuickItem *parent) : QQuickItem(parent)
{
    static const char *const names[FaceCount] = {"playButton", "watchlistButton", "watchedButton", "downloadButton"};
    for (int i = 0; i < FaceCount; ++i) {
        m_faces[i] = new PosterFace(this);
        m_faces[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    m_listPop = new TogglePopCurve(this);
    m_eyePop = new TogglePopCurve(this);
    for (TogglePopCurve *pop : {m_listPop, m_eyePop}) {
        pop->setAmplitude(0.18);
        pop->setAnimationsOff(Motion::instance().animationsOff());
        connect(pop, &TogglePopCurve::frame, this, [this] {
            refresh();
            emit popChanged();
        });
    }
    connect(&Motion::instance(), &Motion::animationsOffChanged, this, [this] {
        m_listPop->setAnimationsOff(Motion::instance().animationsOff());
        m_eyePop->setAnimationsOff(Motion::instance().animationsOff());
    });
}

void PosterFaces::setController(PosterActionsController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        connect(controller, &PosterActionsController::marksChanged, this, &PosterFaces::refresh);
        connect(controller, &PosterActionsController::busyChanged, this, &PosterFaces::refresh);
        connect(controller, &PosterActionsController::contentChanged, this, &PosterFaces::refresh);
    }
    emit controllerChanged();
    if (isComponentComplete())
        refresh();
}

void PosterFaces::setShowPlay(bool show)
{
    if (m_showPlay == show)
        return;
    m_showPlay = show;
    if (isComponentComplete())
        layout();
    emit layoutChanged();
}

void PosterFaces::setLayoutValue(double &member, double v)
{
    if (member == v)
        return;
    member = v;
    if (isComponentComplete()) {
        layout();
        refresh();
    }
    emit layoutChanged();
}

double PosterFaces::listPopScale() const { return m_listPop->scale(); }
double PosterFaces::eyePopScale() const { return m_eyePop->scale(); }

QQuickItem *PosterFaces::playFace() const { return m_faces[Play]; }

void PosterFaces::setPressScale(int face, double scale)
{
    if (face < 0 || face >= FaceCount || m_press[face] == scale)
        return;
    m_press[face] = scale;
    refresh();
}

void PosterFaces::componentComplete()
{
    QQuickItem::componentComplete();
    if (QQmlEngine *engine = qmlEngine(this))
        m_glyphs = posterGlyphs(engine);
    // The marks stand where they are at first, without a pop.
    for (TogglePopCurve *pop : {m_listPop, m_eyePop}) {
        pop->setValue(pop == m_listPop ? m_controller && m_controller->inList()
                                       : m_controller && m_controller->watched());
        const QSignalBlocker quiet(pop);
        pop->componentComplete();
    }
    layout();
    refresh();
}

void PosterFaces::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width() && isComponentComplete()) {
        layout();
        emit layoutChanged();
    }
}

void PosterFaces::layout()
{
    const double right = rightX();
    m_faces[Play]->setPosition(QPointF(m_inset, m_inset));
    m_faces[Play]->setVisible(m_showPlay);
    m_faces[Watchlist]->setPosition(QPointF(right, m_inset));
    m_faces[Watched]->setPosition(QPointF(right, m_inset + m_buttonSize + m_gap));
    m_faces[Download]->setPosition(QPointF(right, m_inset + 2 * (m_buttonSize + m_gap)));
}

void PosterFaces::refresh()
{
    // The controller's content is set while the item is made: the faces are drawn once it is.
    if (!isComponentComplete())
        return;
    const bool inList = m_controller && m_controller->inList();
    const bool watched = m_controller && m_controller->watched();
    const bool busy = m_controller && m_controller->busy();
    m_listPop->setValue(inList);
    m_eyePop->setValue(watched);
    const auto glyph = [this](int i) { return i < m_glyphs.size() ? m_glyphs.at(i).toList() : QVariantList(); };
    const QColor plainDisc = rgba(0, 0, 0, 0.5);
    const QColor plainBorder = rgba(1, 1, 1, 0.15);
    const QColor white(Qt::white);

    PosterFaceLook play{m_playSize, m_playIconSize, plainDisc, plainBorder, AppColors::instance().brand(), {}, 0};
    if (!busy)
        play.glyph = glyph(0);
    m_faces[Play]->setLook(play);
    m_faces[Play]->setState(false, 0, busy);
    m_faces[Play]->setScale(m_press[Play]);

    const double listT = m_listPop->t();
    const double blend = std::round(listT * kBlendSteps) / kBlendSteps;
    const int listGlyph = inList ? 2 : 1;
    m_faces[Watchlist]->setLook({m_buttonSize, m_iconSize, plainDisc, plainBorder,
                                 AppColors::lerp(white, AppColors::instance().brand(), blend), glyph(listGlyph),
                                 listGlyph});
    m_faces[Watchlist]->setState(m_listPop->value(), listT, false);
    m_faces[Watchlist]->setScale(m_listPop->scale() * m_press[Watchlist]);

    m_faces[Watched]->setLook({m_buttonSize, m_iconSize,
                               watched ? AppColors::alpha(QColor(0x14, 0xB8, 0xA6), 0.25) : plainDisc,
                               watched ? AppColors::alpha(QColor(0x2D, 0xD4, 0xBF), 0.4) : plainBorder,
                               watched ? QColor(0x5E, 0xEA, 0xD4) : white, glyph(3), 3});
    m_faces[Watched]->setState(m_eyePop->value(), m_eyePop->t(), false);
    m_faces[Watched]->setScale(m_eyePop->scale() * m_press[Watched]);

    m_faces[Download]->setLook({m_buttonSize, m_iconSize, plainDisc, plainBorder, rgba(1, 1, 1, 0.85), glyph(4), 4});
    m_faces[Download]->setScale(m_press[Download]);

    // At rest the right column is one picture: each of its pixels blended once, where the three
    // faces' shadows overlap. A face that pops or is pressed draws apart again.
    bool still = true;
    for (int face = Watchlist; face <= Download; ++face)
        still = still && m_faces[face]->scale() == 1;
    if (still)
        m_faces[Watchlist]->setBelow({m_faces[Watched]->look(), m_faces[Download]->look()}, m_buttonSize + m_gap);
    else
        m_faces[Watchlist]->setBelow({}, 0);
    m_faces[Watched]->setDrawn(!still);
    m_faces[Download]->setDrawn(!still);
}

#include "moc_poster_faces.cpp"
