#include "core/widgets/poster_faces.h"

#include "core/theme/app_colors.h"
#include "core/theme/icon_svg.h"
#include "core/theme/motion.h"
#include "core/widgets/box_shadow.h"
#include "core/widgets/poster_actions_controller.h"
#include "core/widgets/toggle_pop_curve.h"

#include <QJSValue>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSvgRenderer>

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
};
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

FacePicture facePicture(QQuickWindow *window, const PosterFaceLook &look)
{
    const double ratio = window->effectiveDevicePixelRatio();
    const QString key = look.key(ratio);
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
    const QImage image = renderPosterFace(look, ratio, &origin);
    FacePicture picture;
    picture.texture = window->createTextureFromImage(image);
    picture.texture->setFiltering(QSGTexture::Linear);
    picture.rect = QRectF(-origin, QSizeF(image.size()) / ratio);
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

QSGNode *PosterFace::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(false);
        m_drawnKey.clear();
    }
    const QString key = m_look.key(window()->effectiveDevicePixelRatio());
    if (key != m_drawnKey) {
        const FacePicture picture = facePicture(window(), m_look);
        node->setTexture(picture.texture);
        node->setRect(picture.rect);
        node->setFiltering(QSGTexture::Linear);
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
}

#include "moc_poster_faces.cpp"
