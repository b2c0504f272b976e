#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MpvCore;
class MpvFrameBridge;
class MpvPlayer;
struct mpv_render_context;

// The player's picture without the GPU: libmpv's software renderer draws each frame into an
// image that the scene graph shows as a texture. For machines where the OpenGL picture fails.
class MpvSoftwareItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int drawnFrames READ drawnFrames NOTIFY frameDrawn)
    Q_PROPERTY(QSize drawnSize READ drawnSize NOTIFY frameDrawn)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit MpvSoftwareItem(QQuickItem *parent = nullptr);
    ~MpvSoftwareItem() override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    int drawnFrames() const { return m_drawnFrames; }
    QSize drawnSize() const { return m_drawnSize; }
    QString error() const { return m_error; }

signals:
    void playerChanged();
    void frameDrawn();
    void errorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    void release();
    void noteFrame(QSize size);

    QPointer<MpvPlayer> m_player;
    QMetaObject::Connection m_disposed;
    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvFrameBridge> m_bridge;
    mpv_render_context *m_context = nullptr;
    QImage m_image;
    int m_drawnFrames = 0;
    QSize m_drawnSize;
    QString m_error;
};
