#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QJSEngine;
class QQmlEngine;

// The program's bridge to its window. The desktop host of the window channel "quintaro/window" is
// ours here: outbound calls act on the application's QQuickWindow, and what the window does
// (full-screen changes, media keys while a player is open, closing and quitting) comes back
// through receive() as the channel's inbound calls. Without a window every outbound call is a
// silent no-op and the window is not full screen.
class MacWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(bool pip READ inPip NOTIFY pipChanged)
    Q_PROPERTY(bool playerOpen READ playerOpen NOTIFY playerOpenChanged)

public:
    using Handle = quint64;
    using PlayerCommand = std::function<void(const QString &command)>;

    // Not default-constructible, so that QML takes the process-wide one through create().
    explicit MacWindow(QObject *parent);
    ~MacWindow() override;

    static MacWindow &instance();
    static MacWindow *create(QQmlEngine *, QJSEngine *);

    // The window that the bridge acts on; the app hands over its root window once it exists.
    void attach(QQuickWindow *window);
    QQuickWindow *window() const { return m_window; }

    // The full-screen value: false at start, set by every isFullscreen() answer and every
    // inbound "fullscreen".
    bool fullscreen() const { return m_fullscreen; }
    // Reads the window's state into the full-screen value; false without a window (the value
    // then stays).
    Q_INVOKABLE bool isFullscreen();
    // Enters or leaves full screen; leaving returns to a maximised window when it was one.
    Q_INVOKABLE void setFullscreen(bool on);

    // Picture-in-picture: the window becomes a small frameless always-on-top window in the
    // corner of its screen, and comes back to its former place, size and state on exit.
    Q_INVOKABLE void enterPip();
    Q_INVOKABLE void exitPip();
    bool inPip() const { return m_pip.active; }

    // Moving and resizing from a custom title area; edge is one of "left", "right", "top",
    // "bottom", "topLeft", "topRight", "bottomLeft", "bottomRight" (anything else does nothing).
    Q_INVOKABLE void dragMove();
    Q_INVOKABLE void dragResize(const QString &edge);
    // Tests watch the move and resize commands here: ("dragMove", none) or ("dragResize", edge).
    using CommandTap = std::function<void(const QString &method, const QVariant &argument)>;
    void setCommandTap(CommandTap tap) { m_commandTap = std::move(tap); }
    // Brings the window to the front (also out of the task bar when minimised).
    Q_INVOKABLE void activate();

    // The open player receives the window's player commands ("close", "playPause", "seekBack",
    // "seekForward", "jumpBack", "jumpForward", "volumeUp", "volumeDown", "mute",
    // "cycleSubtitle", "cycleAudio", "shortcuts"). A second attach replaces the first; a player
    // that is destroyed without detaching counts as detached.
    void attachPlayer(QObject *player, PlayerCommand onCommand);
    void detachPlayer(QObject *player);
    bool playerOpen() const { return m_playerOpen; }

    // Runs on the window's close and on quit, once per close, in the order of registration.
    // A listener whose owner was destroyed is skipped; without an owner it lives until removed.
    // A callback added twice runs twice; each registration has its own handle.
    Handle addWillCloseListener(std::function<void()> callback, const QObject *owner = nullptr);
    void removeWillCloseListener(Handle handle);

    // The channel's inbound calls: "fullscreen" (optional boolean; none counts as false),
    // "player" (optional command text) and "willClose". Anything else is ignored.
    void receive(const QString &method, const QVariant &argument = {});

signals:
    void fullscreenChanged();
    void pipChanged();
    void playerOpenChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Listener {
        Handle handle;
        bool owned;
        QPointer<const QObject> owner;
        std::function<void()> callback;
    };

    void setFullscreenValue(bool on);
    void setPlayerOpen(bool open);
    void announceWillClose();
    void runWillCloseListeners();

    QPointer<QQuickWindow> m_window;
    // The same window, for the event filter: a window being destroyed still sends events when
    // it is only a QWindow any more, and must then not be read through a QQuickWindow pointer.
    QPointer<QWindow> m_watched;
    bool m_fullscreen = false;
    bool m_playerOpen = false;
    bool m_closeAnnounced = false;
    QWindow::Visibility m_beforeFullscreen = QWindow::Windowed;

    QPointer<QObject> m_player;
    PlayerCommand m_playerCommand;
    QMetaObject::Connection m_playerDestroyed;

    std::vector<Listener> m_listeners;
    CommandTap m_commandTap;
    Handle m_nextHandle = 1;

    struct Pip {
        bool active = false;
        Qt::WindowFlags flags;
        QRect geometry;
        QSize minimumSize;
        QWindow::Visibility visibility = QWindow::Windowed;
    } m_pip;
};
