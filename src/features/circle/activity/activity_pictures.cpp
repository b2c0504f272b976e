/*
 * Draws a row of rounded picture cells as one scene graph item. reload() works out an address for
 * each cell, takes what the memory cache holds and starts loads for the rest; their results come
 * back through arrived(), which fades them in. updatePaintNode() then builds one node per cell
 * from the cells' images. Textures are shared per window through weak entries, and those a node no
 * longer draws wait in a bounded list for reuse. A generation number, raised by reload(), keeps
 * late results out of cells that have since changed.
 */
#include "features/circle/activity/activity_pictures.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/theme/motion.h"
#include "core/utils/cdn.h"
#include "core/widgets/rounded_cell_material.h"

#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QVariantAnimation>

#include <QCoro/QCoroTask>

#include <cmath>
#include <list>
#include <vector>

// The inner ticket is shared with the running fetch, so its cancelled flag still reaches the load
// after the item has let go of this one.
struct ActivityPictures::Ticket {
    std::shared_ptr<AppImageCache::Ticket> cache = std::make_shared<AppImageCache::Ticket>();
};

namespace {

constexpr int kFadeMs = 200;
// Textures no row draws any more that a window keeps for rows made again as the feed scrolls.
constexpr int kKeptUnused = 160;

using SharedTexture = std::shared_ptr<QSGTexture>;

// The textures of one window, by picture: shared by every cell that draws the picture, and the
// most recently dropped kept for a while. Used on the window's render thread only.
struct WindowTextures {
    // Weak, so the map itself keeps no texture alive; the nodes and `unused` do.
    QHash<QString, std::weak_ptr<QSGTexture>> byKey;
    std::list<SharedTexture> unused; // most recently dropped first
    // Held strongly, so a colour's texture stays until the window's textures are dropped.
    QHash<QRgb, SharedTexture> solids;
};
// Guards the map below, which is shared by all windows, whose render threads may differ.
QMutex windowTexturesLock;
QHash<QQuickWindow *, WindowTextures *> windowTextures;

// Two signals lead here; the second finds no entry, and deleting null does nothing.
void dropWindowTextures(QQuickWindow *window)
{
    QMutexLocker lock(&windowTexturesLock);
    delete windowTextures.take(window);
}

WindowTextures &texturesOf(QQuickWindow *window)
{
    QMutexLocker lock(&windowTexturesLock);
    WindowTextures *textures = windowTextures.value(window);
    if (!textures) {
        textures = new WindowTextures;
        windowTextures.insert(window, textures);
        // Direct, so it runs on the thread that emits the signal, the render thread, where scene
        // graph textures have to be released.
        QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window,
                         [window] { dropWindowTextures(window); }, Qt::DirectConnection);
        // Covers a window that goes without that signal. The pointer serves as a map key here and
        // is not followed.
        QObject::connect(window, &QObject::destroyed, [window] { dropWindowTextures(window); });
    }
    return *textures;
}

SharedTexture pictureTexture(QQuickWindow *window, const QString &key, const QImage &image)
{
    WindowTextures &textures = texturesOf(window);
    // A missing key and an expired texture both lock to null, and both lead to a new upload.
    if (SharedTexture known = textures.byKey.value(key).lock())
        return known;
    // In the window's atlas, so that cells of different pictures, across rows, draw in one batch.
    SharedTexture texture(window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas));
    // Overwrites an expired entry for the same key. The sweep below starts above 640 entries, 4
    // times 160.
    textures.byKey.insert(key, texture);
    // The map forgets pictures whose textures went.
    if (textures.byKey.size() > 4 * kKeptUnused)
        textures.byKey.removeIf([](const auto &entry) { return entry.value().expired(); });
    return texture;
}

SharedTexture solidTexture(QQuickWindow *window, const QColor &color)
{
    WindowTextures &textures = texturesOf(window);
    const QRgb rgba = color.rgba();
    // A reference into the map: a new colour gets a null entry here, which is filled in below.
    SharedTexture &known = textures.solids[rgba];
    if (!known) {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        known.reset(window->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas));
    }
    return known;
}

// The pictures' node: holds the textures its cells draw, and hands them back to the window's
// keeping when it goes.
class PicturesNode : public QSGNode
{
public:
    explicit PicturesNode(QQuickWindow *window) : m_window(window) {}
    ~PicturesNode() override { keep({}); }

    // The textures drawn from now on; those no longer drawn are kept for a while.
    void keep(std::vector<SharedTexture> drawn)
    {
        // A new node has nothing to hand back. With the window gone the textures are simply
        // released.
        if (!m_drawn.empty() && m_window) {
            QMutexLocker lock(&windowTexturesLock);
            // Looked up without creating, so a node that dies after the window's textures were
            // dropped does not bring them back.
            if (WindowTextures *textures = windowTextures.value(m_window)) {
                for (SharedTexture &old : m_drawn) {
                    if (std::find(drawn.begin(), drawn.end(), old) != drawn.end())
                        continue;
                    // Its place in the keeping moves to the front, unless another row still draws it.
                    textures->unused.remove(old);
                    // The list's own reference was just removed, so a count above 1 means another
                    // holder, such as a second node. Solid fills stay out of the list this way, as
                    // `solids` holds them.
                    if (old.use_count() > 1)
                        continue;
                    textures->unused.push_front(std::move(old));
                    // One is added at a time, so removing one is enough; the last is the texture
                    // dropped longest ago.
                    if (int(textures->unused.size()) > kKeptUnused)
                        textures->unused.pop_back();
                }
            }
        }
        m_drawn = std::move(drawn);
    }

private:
    QPointer<QQuickWindow> m_window;
    std::vector<SharedTexture> m_drawn;
};

// The look every cell of the item shares.
struct CellLook {
    QSizeF size;
    double edge = 0;
    float radius = 0, fillRadius = 0, pictureRadius = 0;
    float pixelScale = 1;
    float edgeColor[4] = {0, 0, 0, 0};
    float fillColor[4] = {0, 0, 0, 0};
};

// One cell at `at`: its edge, its fill and, with a fade above 0, `texture`'s `cover` part as its
// picture inside the edge; without one, `texture` is not drawn.
QSGGeometryNode *cellNode(const CellLook &look, QPointF at, QSGTexture *texture, QRectF cover, float fade)
{
    // The caller owns the returned node until it is appended to a parent.
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(roundedCellAttributes(), 4);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    node->setGeometry(geometry);
    // With this flag and the one for the material, deleting the node frees both.
    node->setFlag(QSGNode::OwnsGeometry);
    auto *material = new RoundedCellMaterial;
    // A bare pointer: the texture lives because PicturesNode keeps it among its drawn textures.
    material->texture = texture;
    material->width = float(look.size.width());
    material->height = float(look.size.height());
    material->pixelScale = look.pixelScale;
    material->edge = float(look.edge);
    material->radius = look.radius;
    material->fillRadius = look.fillRadius;
    material->pictureRadius = look.pictureRadius;
    std::copy(std::begin(look.edgeColor), std::end(look.edgeColor), material->edgeColor);
    std::copy(std::begin(look.fillColor), std::end(look.fillColor), material->fillColor);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);

    // The picture covers the box inside the edge: the texture's coordinates run on past it to
    // the cell's corners.
    const QRectF sub = texture->normalizedTextureSubRect();
    const double innerW = look.size.width() - 2 * look.edge;
    const double innerH = look.size.height() - 2 * look.edge;
    // Texture distance per unit of cell width. For width 44, edge 2, cover width 0.8 and an atlas
    // part 0.5 wide it is 0.8 * 0.5 / 40 = 0.01. A box with no inside gives 0 and avoids the
    // division.
    const double du = innerW > 0 ? cover.width() * sub.width() / innerW : 0;
    const double dv = innerH > 0 ? cover.height() * sub.height() / innerH : 0;
    // The coordinate at the inside of the edge. With the part starting at 0.25 and a cover left of
    // 0.1 it is 0.30, so in the same example the cell's corners get 0.28 and 0.72.
    const double uIn = sub.x() + cover.left() * sub.width();
    const double vIn = sub.y() + cover.top() * sub.height();
    const auto u = [&](double x) { return float(uIn + (x - look.edge) * du); };
    const auto v = [&](double y) { return float(vIn + (y - look.edge) * dv); };
    const double w = look.size.width();
    const double h = look.size.height();
    const auto x0 = float(at.x());
    const auto y0 = float(at.y());
    const auto x1 = float(at.x() + w);
    const auto y1 = float(at.y() + h);
    auto *vertices = static_cast<RoundedCellVertex *>(geometry->vertexData());
    // Position, texture coordinates, place within the cell, fade. The corners go top left, bottom
    // left, top right, bottom right, as a triangle strip needs.
    vertices[0] = {x0, y0, u(0), v(0), 0, 0, fade};
    vertices[1] = {x0, y1, u(0), v(h), 0, float(h), fade};
    vertices[2] = {x1, y0, u(w), v(0), float(w), 0, fade};
    vertices[3] = {x1, y1, u(w), v(h), float(w), float(h), fade};
    return node;
}

// The part of a picture of `picture` pixels that covers a box (the middle, at the scale that
// fills the box both ways), in the picture's 0..1 coordinates.
QRectF coverOf(QSizeF picture, QSizeF box)
{
    // Nothing to fit: the whole picture is taken, and the divisions below are avoided.
    if (picture.isEmpty() || box.isEmpty())
        return {0, 0, 1, 1};
    // A 200 by 100 picture in a 50 by 50 box gets the scale 0.5, the larger of 0.25 and 0.5. That
    // leaves half its width and all its height, starting at 0.25 across.
    const qreal scale = qMax(box.width() / picture.width(), box.height() / picture.height());
    const qreal w = box.width() / scale / picture.width();
    const qreal h = box.height() / scale / picture.height();
    return {(1 - w) / 2, (1 - h) / 2, w, h};
}

// What one load asks for. The key stays empty for round pictures and where the reference has none;
// the width is in device pixels.
struct PictureAddress {
    QString url;
    QString key;
    int decodeWidth = 0;
};

// All parameters are values, because the coroutine's frame outlives the call. The item is held
// weakly, and the generation travels along so that arrived() can tell an outdated result.
QCoro::Task<void> fetchPicture(QPointer<ActivityPictures> pictures, int cell, quint64 generation, PictureAddress address,
                               std::shared_ptr<AppImageCache::Ticket> ticket)
{
    QCoro::Task<QImage> load = AppImageCache::instance().load(address.url, address.key, address.decodeWidth, ticket);
    const QImage image = co_await std::move(load);
    if (pictures)
        pictures->arrived(cell, generation, image);
}

} // namespace

ActivityPictures::ActivityPictures(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick does not ask the item for a paint node.
    setFlag(ItemHasContents);
}

ActivityPictures::~ActivityPictures() { cancelLoads(); }

void ActivityPictures::setUrls(const QStringList &urls)
{
    if (m_urls == urls)
        return;
    m_urls = urls;
    emit urlsChanged();
    reload();
}

void ActivityPictures::setRound(bool v)
{
    if (m_round == v)
        return;
    m_round = v;
    emit lookChanged();
    // The shape also decides how an address is read and how wide it is decoded, so a repaint is
    // not enough.
    reload();
}

void ActivityPictures::setBucketWidth(int v)
{
    if (m_bucketWidth == v)
        return;
    m_bucketWidth = v;
    emit lookChanged();
    reload();
}

void ActivityPictures::setEdge(double v)
{
    if (m_edge == v)
        return;
    m_edge = v;
    emit lookChanged();
    // The picture's painted width, and so its rendition, depends on the edge.
    reload();
}

void ActivityPictures::setEdgeColor(const QColor &c)
{
    if (m_edgeColor == c)
        return;
    m_edgeColor = c;
    emit lookChanged();
    // Colours affect the painting alone, so the pictures stay loaded.
    update();
}

void ActivityPictures::setFill(const QColor &c)
{
    if (m_fill == c)
        return;
    m_fill = c;
    emit lookChanged();
    update();
}

void ActivityPictures::setLookValue(double &member, double v)
{
    if (member == v)
        return;
    member = v;
    emit lookChanged();
    // The address tells which value was set, so callers must pass the member itself. The cell
    // width enters the decode width; the other values only need a repaint.
    if (&member == &m_cellWidth)
        reload();
    else
        update();
}

int ActivityPictures::ready() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += m_cells[i].image.isNull() ? 0 : 1;
    return n;
}

void ActivityPictures::componentComplete()
{
    QQuickItem::componentComplete();
    // The first real load: reload() returns early while properties are still being set, so this
    // one sees them all.
    reload();
}

void ActivityPictures::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if ((change == ItemSceneChange && value.window) || change == ItemDevicePixelRatioHasChanged) {
        // Moving to another window with the same ratio keeps the pictures; a new ratio needs other
        // decode widths.
        if (ratio() != m_loadedRatio)
            reload();
    }
}

double ActivityPictures::ratio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
}

void ActivityPictures::cancelLoads()
{
    // Goes through all slots, so loads of cells beyond the present count are cancelled too.
    for (std::shared_ptr<Ticket> &ticket : m_tickets) {
        if (ticket)
            ticket->cache->cancelled = true;
        ticket.reset();
    }
}

void ActivityPictures::reload()
{
    if (!isComponentComplete())
        return;
    cancelLoads();
    // Cancelling may come too late for a load about to deliver; the raised number makes arrived()
    // ignore it.
    ++m_generation;
    const bool wasFailed = failed();
    const int wasReady = ready();
    const double r = ratio();
    m_loadedRatio = r;
    AppImageCache &cache = AppImageCache::instance();
    for (int i = 0; i < kMaxCells; ++i) {
        Cell &cell = m_cells[i];
        // Deleted before the cell is cleared, or the running animation would go on writing its
        // opacity into the slot's next picture.
        delete cell.fade;
        cell = Cell{};
        if (i >= count())
            continue;
        PictureAddress address;
        if (m_round) {
            // As written: "HTTPS://" is not an address a face fetches.
            address.url = m_urls.at(i).trimmed();
            if (!address.url.startsWith(QLatin1String("http://")) && !address.url.startsWith(QLatin1String("https://"))) {
                cell.failed = true;
                continue;
            }
            // At a ratio of 1.5 a cell 33 wide decodes at 50 pixels (49.5 rounded), and a tiny
            // cell at no less than 1.
            address.decodeWidth = std::max(1, int(std::lround(r * m_cellWidth)));
        } else {
            address.url = m_urls.at(i);
            if (address.url.isEmpty())
                continue;
            // The picture fills the inside of the edge: width 44, edge 2 and ratio 2 give 80
            // pixels.
            const double painted = double(std::lround((m_cellWidth - 2 * m_edge) * r));
            // A cell no wider than its edges shows no picture, so nothing is fetched and it does
            // not count as failed.
            if (!std::isfinite(painted) || painted <= 0)
                continue;
            // The painted width picks the bucket unless m_bucketWidth equals one of the five
            // widths below; other values change nothing.
            CdnBucket bucket = CdnBucket::forPixels(std::llround(painted));
            for (const CdnBucket fixed : {CdnBucket::w160, CdnBucket::w200, CdnBucket::w320, CdnBucket::w640, CdnBucket::w1280})
                if (fixed.width() == m_bucketWidth)
                    bucket = fixed;
            const CdnRef ref = cdnRef(address.url, bucket, painted);
            address.url = ref.url;
            address.key = ref.key.value_or(QString());
            address.decodeWidth = ref.decodeWidth;
        }
        // Contains the decode width, so one picture at two sizes has two cache entries and two
        // textures.
        cell.memoryKey = AppImageCache::memoryKey(AppImageCache::diskKeyFor(address.url, address.key), address.decodeWidth);
        // What the memory cache holds shows at once, as an image the view already has.
        cell.image = cache.memory().find(cell.memoryKey);
        if (!cell.image.isNull())
            continue;
        // Until arrived() raises this, the cell draws its edge and fill alone.
        cell.opacity = 0;
        m_tickets[i] = std::make_shared<Ticket>();
        fetchPicture(this, i, m_generation, address, m_tickets[i]->cache);
    }
    // Compared once all cells are settled, so listeners are not told of states in between.
    if (failed() != wasFailed)
        emit failedChanged();
    if (ready() != wasReady)
        emit readyChanged();
    update();
}

void ActivityPictures::arrived(int i, quint64 generation, const QImage &image)
{
    if (generation != m_generation || i < 0 || i >= count())
        return;
    m_tickets[i].reset();
    Cell &cell = m_cells[i];
    // A null image means the load failed. The cell already shows its fill, so no repaint is
    // needed.
    if (image.isNull()) {
        cell.failed = true;
        if (i == 0)
            emit failedChanged();
        return;
    }
    cell.image = image;
    if (Motion::instance().animationsOff()) {
        cell.opacity = 1;
    } else {
        cell.fade = new QVariantAnimation(this);
        cell.fade->setDuration(kFadeMs);
        cell.fade->setStartValue(0.0);
        cell.fade->setEndValue(1.0);
        // Captures the index, not the cell. That holds because reload() deletes the animation
        // before it reuses the slot.
        connect(cell.fade, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &value) {
            m_cells[i].opacity = value.toDouble();
            update();
        });
        cell.fade->start();
    }
    // Readiness counts from the image's arrival, not from the end of the fade.
    emit readyChanged();
    update();
}

// Qt Quick calls this on the render thread while the GUI thread is blocked, so the cells can be
// read here without a lock.
QSGNode *ActivityPictures::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The old node hands its textures to the window's list first, so the new node finds them again
    // by key and a repaint uploads nothing twice.
    delete old;
    QQuickWindow *win = window();
    const int n = count();
    if (!win || n == 0)
        return nullptr;
    auto *root = new PicturesNode(win);
    std::vector<SharedTexture> drawn;
    CellLook look;
    look.size = QSizeF(m_cellWidth, m_cellHeight);
    look.edge = m_edge;
    const QSizeF inner(m_cellWidth - 2 * look.edge, m_cellHeight - 2 * look.edge);
    const auto bounded = [](double radius, QSizeF box) {
        // A radius of 30 in a 40 by 60 box becomes 20, half the shorter side, and a negative one
        // becomes 0.
        return float(qBound<qreal>(0, radius, qMin(box.width(), box.height()) / 2));
    };
    look.radius = bounded(m_radius, look.size);
    // Smaller by the edge, so that both curves share a centre: radius 12 with edge 2 gives 10.
    look.fillRadius = bounded(m_radius - look.edge, inner);
    look.pictureRadius = bounded(m_pictureRadius, inner);
    look.pixelScale = float(win->effectiveDevicePixelRatio());
    // Without an edge its colour stays at the struct's zeros, fully transparent.
    if (look.edge > 0)
        RoundedCellMaterial::premultiplied(m_edgeColor, look.edgeColor);
    RoundedCellMaterial::premultiplied(m_fill, look.fillColor);
    // A cell without a picture has the fill's texture to sample, which it does not draw: in the
    // atlas as the pictures are, it leaves such cells in their batch.
    SharedTexture fill = solidTexture(win, m_fill);
    // A part of no size: all four corners sample the same point, the middle of the fill's texture.
    const QRectF middle(0.5, 0.5, 0, 0);
    for (int i = 0; i < n; ++i) {
        const Cell &cell = m_cells[i];
        // Left edges are one step apart. With a step below the cell width the cells overlap, and
        // later ones are drawn on top.
        const QPointF at(i * m_step, 0);
        SharedTexture picture;
        // While the opacity is still 0 no texture is made, which puts off the upload until the
        // fade begins.
        if (!cell.image.isNull() && cell.opacity > 0) {
            picture = pictureTexture(win, cell.memoryKey, cell.image);
            if (picture && picture->textureSize().isEmpty())
                picture.reset();
        }
        if (!picture) {
            root->appendChildNode(cellNode(look, at, fill.get(), middle, 0));
            continue;
        }
        root->appendChildNode(cellNode(look, at, picture.get(), coverOf(picture->textureSize(), inner), float(cell.opacity)));
        drawn.push_back(std::move(picture));
    }
    // Kept even when no cell sampled it, since materials hold bare pointers and the node must own
    // what they may use.
    drawn.push_back(std::move(fill));
    root->keep(std::move(drawn));
    return root;
}

#include "moc_activity_pictures.cpp"
