/*
 * Drives one window: full screen, picture-in-picture, system move and resize, raising, media keys
 * for an open player and an announcement before closing. Nothing reaches a window until attach()
 * has installed the event filter and connections. Visibility changes, media keys and the closing
 * announcement all pass through receive(), which updates the full-screen flag, calls the player's
 * callback or runs the listeners. The full-screen and player-open flags change through setters
 * that signal only a real change.
 */
#include "core/platform/mac_window.h"

#include "core/platform/platform_log.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <exception>

namespace {

// The picture-in-picture window: 16:9, kept off the screen's edges.
constexpr QSize kPipSize{480, 270};
constexpr int kPipMargin = 24;

std::optional<Qt::Edges> edgeNamed(const QString &name)
{
    static const QHash<QString, Qt::Edges> edges{
        {QStringLiteral("left"), Qt::LeftEdge},
        {QStringLiteral("right"), Qt::RightEdge},
        {QStringLiteral("top"), Qt::TopEdge},
        {QStringLiteral("bottom"), Qt::BottomEdge},
        {QStringLiteral("topLeft"), Qt::TopEdge | Qt::LeftEdge},
        {QStringLiteral("topRight"), Qt::TopEdge | Qt::RightEdge},
        {QStringLiteral("bottomLeft"), Qt::BottomEdge | Qt::LeftEdge},
        {QStringLiteral("bottomRight"), Qt::BottomEdge | Qt::RightEdge},
    };
    const auto it = edges.constFind(name);
    // An unknown name gives none, and dragResize() then starts no resize.
    if (it == edges.constEnd())
        return std::nullopt;
    return *it;
}

// The keyboard's media keys are the window's accelerators for an open player.
QString playerCommandForKey(int key)
{
    switch (key) {
    // The separate play and pause keys also send the toggle, so either one flips the current
    // state.
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        return QStringLiteral("playPause");
    case Qt::Key_VolumeUp:
        return QStringLiteral("volumeUp");
    case Qt::Key_VolumeDown:
        return QStringLiteral("volumeDown");
    case Qt::Key_VolumeMute:
        return QStringLiteral("mute");
    default:
        // An empty string tells eventFilter() to let the key through to the window.
        return {};
    }
}

} // namespace

MacWindow::MacWindow(QObject *parent) : QObject(parent)
{
    // Quitting without closing the window (a quit action, the session ending) still announces.
    if (qApp)
        connect(qApp, &QCoreApplication::aboutToQuit, this, &MacWindow::announceWillClose);
}

MacWindow::~MacWindow() = default;

MacWindow &MacWindow::instance()
{
    static MacWindow *bridge = new MacWindow(qApp);
    return *bridge;
}

MacWindow *MacWindow::create(QQmlEngine *, QJSEngine *)
{
    MacWindow *bridge = &instance();
    // The engine must not delete the bridge, which instance() goes on returning.
    QQmlEngine::setObjectOwnership(bridge, QQmlEngine::CppOwnership);
    return bridge;
}

void MacWindow::attach(QQuickWindow *window)
{
    if (m_window == window)
        return;
    // Cut every tie to the old window, or its events and visibility changes would still alter the
    // state kept here.
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_watched = window;
    if (!window)
        return;
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        receive(QStringLiteral("fullscreen"), visibility == QWindow::FullScreen);
    });
    // A window shown again can be closed again; without this reset only its first close would be
    // announced.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            m_closeAnnounced = false;
    });
    // Called for its side effect: it takes over the window's current state, for which no signal
    // arrives after attaching.
    isFullscreen();
}

bool MacWindow::isFullscreen()
{
    if (!m_window)
        return false;
    const bool on = m_window->visibility() == QWindow::FullScreen;
    setFullscreenValue(on);
    return on;
}

void MacWindow::setFullscreen(bool on)
{
    if (!m_window)
        return;
    if (on) {
        // Leaving picture-in-picture first puts back the window's own flags and size, so the
        // visibility remembered below is not that of the small window.
        if (m_pip.active)
            exitPip();
        if (m_window->visibility() == QWindow::FullScreen)
            return;
        // Anything but maximized, minimized included, is remembered as windowed.
        m_beforeFullscreen = m_window->visibility() == QWindow::Maximized ? QWindow::Maximized : QWindow::Windowed;
        m_window->showFullScreen();
    } else if (m_window->visibility() == QWindow::FullScreen) {
        if (m_beforeFullscreen == QWindow::Maximized)
            m_window->showMaximized();
        else
            m_window->showNormal();
    }
}

void MacWindow::enterPip()
{
    if (!m_window || m_pip.active)
        return;
    QWindow *w = m_window;
    m_pip.flags = w->flags();
    m_pip.minimumSize = w->minimumSize();
    // From full screen, the state to return to is the one before it: maximized, then full screen,
    // then picture-in-picture comes back as maximized.
    m_pip.visibility = w->visibility() == QWindow::FullScreen ? m_beforeFullscreen : w->visibility();
    if (m_pip.visibility != QWindow::Maximized)
        m_pip.visibility = QWindow::Windowed;
    // Done before geometry() is read, because a maximized or full-screen rectangle would be the
    // wrong one to restore.
    if (w->visibility() != QWindow::Windowed)
        w->showNormal();
    m_pip.geometry = w->geometry();
    m_pip.active = true;

    // A minimum size above 480x270 would otherwise keep the window from shrinking to kPipSize.
    w->setMinimumSize(QSize(1, 1));
    w->setFlags(m_pip.flags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QRect area = w->screen() ? w->screen()->availableGeometry() : QRect(QPoint(0, 0), kPipSize);
    // QRect::right() is left + width - 1, hence the + 1. For an area of 1920x1080 at (0, 0),
    // right() is 1919 and bottom() is 1079, so the corner is (1920 - 480 - 24, 1080 - 270 - 24) =
    // (1416, 786).
    const QPoint corner(area.right() + 1 - kPipSize.width() - kPipMargin,
                        area.bottom() + 1 - kPipSize.height() - kPipMargin);
    w->setGeometry(QRect(corner, kPipSize));
    w->showNormal();
    emit pipChanged();
}

void MacWindow::exitPip()
{
    if (!m_window || !m_pip.active)
        return;
    QWindow *w = m_window;
    m_pip.active = false;
    w->setFlags(m_pip.flags);
    w->setMinimumSize(m_pip.minimumSize);
    w->setGeometry(m_pip.geometry);
    // enterPip() stored either Maximized or Windowed, so two cases are enough.
    if (m_pip.visibility == QWindow::Maximized)
        w->showMaximized();
    else
        w->showNormal();
    emit pipChanged();
}

void MacWindow::dragMove()
{
    // The tap hears of the drag whether or not a window is attached.
    if (m_commandTap)
        m_commandTap(QStringLiteral("dragMove"), {});
    if (m_window)
        m_window->startSystemMove();
}

void MacWindow::dragResize(const QString &edge)
{
    // Reported with the name as given, even an unknown one; the resize itself needs a window and a
    // known edge.
    if (m_commandTap)
        m_commandTap(QStringLiteral("dragResize"), edge);
    const auto edges = edgeNamed(edge);
    if (m_window && edges)
        m_window->startSystemResize(*edges);
}

void MacWindow::activate()
{
    if (!m_window)
        return;
    // Raising alone does not bring back a minimized or hidden window, so it is shown first.
    if (m_window->visibility() == QWindow::Minimized || !m_window->isVisible())
        m_window->showNormal();
    m_window->raise();
    m_window->requestActivate();
}

void MacWindow::attachPlayer(QObject *player, PlayerCommand onCommand)
{
    // Stops watching the previous player, whose later destruction would otherwise drop the new
    // player's callback and mark the player closed.
    if (m_playerDestroyed)
        disconnect(m_playerDestroyed);
    m_player = player;
    m_playerCommand = std::move(onCommand);
    if (player)
        m_playerDestroyed = connect(player, &QObject::destroyed, this, [this] {
            m_playerCommand = nullptr;
            setPlayerOpen(false);
        });
    setPlayerOpen(true);
}

void MacWindow::detachPlayer(QObject *player)
{
    // Only the current player can detach: one that does so after its successor attached changes
    // nothing.
    if (!m_player || m_player != player)
        return;
    disconnect(m_playerDestroyed);
    m_player = nullptr;
    m_playerCommand = nullptr;
    setPlayerOpen(false);
}

MacWindow::Handle MacWindow::addWillCloseListener(std::function<void()> callback, const QObject *owner)
{
    const Handle handle = m_nextHandle++;
    // The second field records that an owner was given. It tells a listener without an owner,
    // which keeps running, from one whose owner is gone, which is skipped.
    m_listeners.push_back({handle, owner != nullptr, owner, std::move(callback)});
    return handle;
}

void MacWindow::removeWillCloseListener(Handle handle)
{
    // Each removal also sweeps out the listeners whose owner is gone, even when the handle itself
    // matches none.
    std::erase_if(m_listeners,
                  [handle](const Listener &l) { return l.handle == handle || (l.owned && !l.owner); });
}

void MacWindow::receive(const QString &method, const QVariant &argument)
{
    if (method == QLatin1String("fullscreen")) {
        // An argument that is not a bool counts as not full screen.
        setFullscreenValue(argument.typeId() == QMetaType::Bool && argument.toBool());
    } else if (method == QLatin1String("player")) {
        if (argument.typeId() != QMetaType::QString || !m_player || !m_playerCommand)
            return;
        auto command = m_playerCommand; // the callback may detach the player
        command(argument.toString());
    } else if (method == QLatin1String("willClose")) {
        runWillCloseListeners();
    }
}

bool MacWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a close and a key matter here. The window's destruction sends others (its hide on
    // the way out) when it is only a QWindow any more: those are let through before anything
    // looks at the window, and compared as a QWindow, so it is never taken for a QQuickWindow.
    if (event->type() != QEvent::Close && event->type() != QEvent::KeyPress)
        return false;
    if (watched != m_watched)
        return false;
    if (event->type() == QEvent::Close) {
        // The listeners run only for a close that happens: let the window (and its QML
        // onClosing handlers, which may refuse) take the event first, then look at the verdict.
        watched->event(event);
        if (event->isAccepted())
            announceWillClose();
        // The window has already handled the event above; returning false would deliver it a
        // second time.
        return true;
    }
    // Without a player and its callback, media keys go on to the window like other keys.
    if (event->type() == QEvent::KeyPress && m_player && m_playerCommand) {
        const QString command = playerCommandForKey(static_cast<QKeyEvent *>(event)->key());
        if (!command.isEmpty()) {
            receive(QStringLiteral("player"), command);
            return true;
        }
    }
    return false;
}

void MacWindow::setFullscreenValue(bool on)
{
    if (m_fullscreen == on)
        return;
    m_fullscreen = on;
    emit fullscreenChanged();
}

void MacWindow::setPlayerOpen(bool open)
{
    if (m_playerOpen == open)
        return;
    m_playerOpen = open;
    emit playerOpenChanged();
}

void MacWindow::announceWillClose()
{
    // A close is often followed by aboutToQuit; the flag makes the listeners run once for both,
    // until the window is shown again.
    if (m_closeAnnounced)
        return;
    m_closeAnnounced = true;
    receive(QStringLiteral("willClose"));
}

void MacWindow::runWillCloseListeners()
{
    // A copy: listeners may add or remove listeners while they run; those added now wait for the
    // next close.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener &l : listeners) {
        // Checked just before the call, since an earlier listener in this round may have destroyed
        // the owner.
        if (l.owned && !l.owner)
            continue;
        // One listener that throws must not keep the rest from running, nor let its exception
        // escape into Qt's event handling.
        try {
            l.callback();
        } catch (const std::exception &) {
            qCWarning(lcPlatform, "a will-close listener failed");
        } catch (...) {
            qCWarning(lcPlatform, "a will-close listener failed");
        }
    }
}

#include "moc_mac_window.cpp"
