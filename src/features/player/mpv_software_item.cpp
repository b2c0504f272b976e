/*
 * Shows video without OpenGL: setPlayer makes a render context on the player's core, and
 * updatePaintNode renders into m_image and uploads that as a texture. The context and m_core are
 * held together and dropped together by release(), which runs on a player change, on disposal and
 * on destruction. Drawn frames are reported back through the bridge to noteFrame.
 */
#include "features/player/mpv_software_item.h"

#include "features/player/mpv_core.h"
#include "features/player/mpv_frame_bridge.h"
#include "features/player/mpv_player.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>

#include <mpv/render.h>

MpvSoftwareItem::MpvSoftwareItem(QQuickItem *parent)
    : QQuickItem(parent), m_bridge(std::make_shared<MpvFrameBridge>(this))
{
    setFlag(ItemHasContents, true);
}

MpvSoftwareItem::~MpvSoftwareItem()
{
    m_bridge->cut();
    release();
}

// The render context goes before the core it belongs to. The scene graph only reads the context
// while the GUI thread waits for it, so freeing it here cannot race a frame.
void MpvSoftwareItem::release()
{
    if (m_context) {
        // No redraw is asked for while the engine takes its video down.
        mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
        // The exchange clears m_context as it is freed, so a second release() does nothing.
        mpv_render_context_free(std::exchange(m_context, nullptr));
    }
    m_core.reset();
}

void MpvSoftwareItem::setPlayer(MpvPlayer *player)
{
    if (m_player == player)
        return;
    // Left connected, the old player's disposal would release the context made for the new one.
    if (m_disposed)
        disconnect(m_disposed);
    release();
    m_player = player;
    emit playerChanged();
    if (!player || player->isDisposed())
        return;
    m_disposed = connect(player, &MpvPlayer::disposedChanged, this, [this] {
        release();
        update();
    });
    m_core = player->core();
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // After a failure both context and core are empty, so nothing is painted. The viewer gets a
    // fixed sentence, while the player gets the engine's own reason.
    if (const int error = mpv_render_context_create(&m_context, m_core->handle(), params); error < 0) {
        m_context = nullptr;
        m_core.reset();
        m_error = QStringLiteral("The video could not start.");
        emit errorChanged();
        player->renderContextFailed(QString::fromLatin1(mpv_error_string(error)));
        return;
    }
    // The engine keeps a raw pointer to the bridge, which is why release() clears the callback
    // before the context goes.
    mpv_render_context_set_update_callback(m_context, &MpvFrameBridge::onUpdate, m_bridge.get());
    player->renderContextCreated();
    update();
}

void MpvSoftwareItem::noteFrame(QSize size)
{
    ++m_drawnFrames;
    m_drawnSize = size;
    emit frameDrawn();
}

QSGNode *MpvSoftwareItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGSimpleTextureNode *>(old);
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The image is sized in device pixels: a 640x360 item at a ratio of 1.5 renders at 960x540.
    const QSize size = (QSizeF(width(), height()) * dpr).toSize();
    if (!m_context || size.isEmpty()) {
        delete node;
        return nullptr;
    }
    const bool resized = m_image.size() != size;
    const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
    if (resized) {
        // Four bytes per pixel with the last one unused, the same layout as the "rgb0" format
        // given to the engine below; the two must change together.
        m_image = QImage(size, QImage::Format_RGBX8888);
        m_image.fill(Qt::black);
    }
    // A resize or a missing node forces a draw even without a new frame, since the new image or
    // node has no picture yet.
    if (frame || resized || !node) {
        int surface[2] = {size.width(), size.height()};
        size_t stride = size_t(m_image.bytesPerLine());
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, surface},
            {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride},
            {MPV_RENDER_PARAM_SW_POINTER, m_image.bits()},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(m_context, params);
        if (!node) {
            node = new QSGSimpleTextureNode();
            // The node then deletes the previous texture when a new one is set, and the last one
            // when it is deleted itself.
            node->setOwnsTexture(true);
        }
        node->setTexture(window()->createTextureFromImage(m_image));
        // Only new engine frames are counted, not redraws after a resize.
        if (frame)
            m_bridge->post([size](QObject *item) { static_cast<MpvSoftwareItem *>(item)->noteFrame(size); });
    }
    node->setRect(boundingRect());
    return node;
}

#include "moc_mpv_software_item.cpp"
