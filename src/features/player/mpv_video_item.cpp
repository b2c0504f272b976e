/*
 * Divides the work between the GUI thread, where MpvVideoItem holds the player, the core and the
 * counters, and the render thread, where GlRenderer owns the render context. synchronize() carries
 * the core and bridge across, and render() rebuilds the context when the core has changed and then
 * draws. Results return through the bridge to noteFrame and noteContext, which update the item's
 * properties and tell the player whether its context was made.
 */
#include "features/player/mpv_video_item.h"

#include "features/player/mpv_core.h"
#include "features/player/mpv_frame_bridge.h"
#include "features/player/mpv_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <QtGui/qguiapplication_platform.h>

#include <mpv/render_gl.h>

namespace {

// The engine looks up its OpenGL functions through this. A lookup needs a current context on the
// calling thread, and gives null without one.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// m_wanted is the core the item last asked for, and m_core the one m_context was made on. They
// differ until render() catches up, and holding m_core keeps that core alive as long as its
// context.
class GlRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ~GlRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *video = static_cast<MpvVideoItem *>(item);
        // The GUI thread is blocked during this call, so the item can be read directly. render()
        // has no such guarantee and uses only these copies.
        m_wanted = video->core();
        m_bridge = video->bridge();
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        // The old context is freed before a new one is made, and an empty m_wanted just frees it.
        // A failed creation leaves m_core empty, so the next render tries again.
        if (m_core != m_wanted) {
            release();
            if (m_wanted)
                makeContext();
        }
        if (!m_context)
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        // The engine changes OpenGL state that Qt's scene graph relies on, so it is reset before
        // Qt draws anything else.
        QQuickOpenGLUtils::resetOpenGLState();
        // The picture is drawn on every pass, but only a pass with a new engine frame is counted.
        if (frame && m_bridge) {
            const QSize size = target->size();
            m_bridge->post([size](QObject *item) { static_cast<MpvVideoItem *>(item)->noteFrame(size); });
        }
    }

private:
    void makeContext()
    {
        mpv_opengl_init_params gl{&procAddress, nullptr};
        // A vector, because the X11 display is added only when running on X11. The invalid entry
        // ends the list and must stay last.
        std::vector<mpv_render_param> params{
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        };
        // No advanced control: with Qt's threaded render loop it hung.
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, x11->display()});
        params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
        const int error = mpv_render_context_create(&m_context, m_wanted->handle(), params.data());
        if (error < 0) {
            m_context = nullptr;
            const QString why = QString::fromLatin1(mpv_error_string(error));
            if (m_bridge)
                m_bridge->post([why](QObject *item) { static_cast<MpvVideoItem *>(item)->noteContext(false, why); });
            return;
        }
        // Set only on success: this is what makes render() treat the context as current.
        m_core = m_wanted;
        mpv_render_context_set_update_callback(m_context, &MpvFrameBridge::onUpdate, m_bridge.get());
        if (m_bridge)
            m_bridge->post([](QObject *item) { static_cast<MpvVideoItem *>(item)->noteContext(true, {}); });
    }

    // The render context goes before the core it belongs to. No redraw is asked for from here on:
    // the bridge may already be cut, and the engine calls the update callback from its own
    // threads while it takes its video down.
    void release()
    {
        if (m_context) {
            mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
            mpv_render_context_free(std::exchange(m_context, nullptr));
        }
        m_core.reset();
    }

    std::shared_ptr<MpvCore> m_wanted;
    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvFrameBridge> m_bridge;
    mpv_render_context *m_context = nullptr;
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_bridge(std::make_shared<MpvFrameBridge>(this))
{}

MpvVideoItem::~MpvVideoItem()
{
    // The scene graph may destroy the renderer later than this item. The renderer's own shared
    // pointers keep the bridge and core valid until then.
    m_bridge->cut();
}

QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const
{
    return new GlRenderer();
}

void MpvVideoItem::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    if (m_disposed)
        disconnect(m_disposed);
    m_player = player;
    // A null player empties the core, and the next synchronize() passes that on so the renderer
    // frees its context.
    m_core = player ? player->core() : nullptr;
    if (player)
        m_disposed = connect(player, &MpvPlayer::disposedChanged, this, [this] {
            // Dropping the item's reference is not enough: the update brings on the synchronize()
            // and render() in which the renderer lets go of its own.
            m_core.reset();
            update();
        });
    emit playerChanged();
    update();
}

void MpvVideoItem::noteFrame(QSize size)
{
    // An empty size leaves the count and the last real size as they were.
    if (size.isEmpty())
        return;
    ++m_drawnFrames;
    m_drawnSize = size;
    emit frameDrawn();
}

// `why` is the reason passed to the player, `shown` the sentence for the viewer, with a general
// one when it is empty. The error is set even if the player has gone meanwhile.
void MpvVideoItem::noteContext(bool created, const QString &why, const QString &shown)
{
    if (!created)
        setError(shown.isEmpty() ? QStringLiteral("The video could not start.") : shown);
    if (!m_player)
        return;
    if (created)
        m_player->renderContextCreated();
    else
        m_player->renderContextFailed(why);
}

void MpvVideoItem::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    QQuickWindow *w = window();
    if (w && w->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        // Nothing can draw here; say so instead of showing black.
        m_bridge->post([](QObject *item) {
            static_cast<MpvVideoItem *>(item)->noteContext(false, QStringLiteral("not an OpenGL scene graph"),
                                                           QStringLiteral("The video needs OpenGL to draw."));
        });
        // Returning without the base class means no renderer is ever made on such a scene graph.
        delete node;
        return nullptr;
    }
    return QQuickFramebufferObject::updatePaintNode(node, data);
}

#include "moc_mpv_video_item.cpp"
