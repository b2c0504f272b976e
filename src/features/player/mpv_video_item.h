#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MpvCore;
class MpvFrameBridge;
class MpvPlayer;

// The player's picture on the OpenGL scene graph: libmpv's OpenGL render API draws into the
// item's framebuffer on the render thread. The render context is made on the first frame after
// a player is set and freed before the item lets go of the core. On a scene graph other than
// OpenGL the item draws nothing and says so in `error`.
class MpvVideoItem : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    // Frames that carried a picture, and the size of the last one; 0 and 0x0 until then.
    Q_PROPERTY(int drawnFrames READ drawnFrames NOTIFY frameDrawn)
    Q_PROPERTY(QSize drawnSize READ drawnSize NOTIFY frameDrawn)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    Renderer *createRenderer() const override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    int drawnFrames() const { return m_drawnFrames; }
    QSize drawnSize() const { return m_drawnSize; }
    QString error() const { return m_error; }

    // For the renderer, read while the scene graph synchronises.
    std::shared_ptr<MpvCore> core() const { return m_core; }
    std::shared_ptr<MpvFrameBridge> bridge() const { return m_bridge; }

    void noteFrame(QSize size);
    void noteContext(bool created, const QString &why, const QString &shown = {});

signals:
    void playerChanged();
    void frameDrawn();
    void errorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    void setError(const QString &error);

    QPointer<MpvPlayer> m_player;
    QMetaObject::Connection m_disposed;
    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<MpvFrameBridge> m_bridge;
    int m_drawnFrames = 0;
    QSize m_drawnSize;
    QString m_error;
};
