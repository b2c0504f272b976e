/*
 * Opens a linked title from the shell's view once the overlays above it are closed. If a page
 * still lies over the shell and the window is landscape, a coroutine pops that page and waits for
 * the window to change shape; otherwise the title opens at once.
 */
#include "features/shell/shell_link_router.h"

#include "core/navigation/navigator.h"
#include "features/home/title_opener.h"

#include <QCoroTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

bool isLandscape(const QWindow *window)
{
    // A square or still unsized window does not count as landscape, so it causes no wait.
    return window && window->width() > 0 && window->height() > 0 && window->width() > window->height();
}

} // namespace

void ShellLinkRouter::open(QQuickItem *view, qint64 id)
{
    Navigator *root = view ? Navigator::of(view) : nullptr;
    if (!root)
        return;
    root->popUntilPage();
    if (root->canPop() && isLandscape(view->window()))
        openPastPage(view, root, id);
    else
        openContentDetail(view, id);
}

QCoro::Task<void> ShellLinkRouter::openPastPage(QPointer<QQuickItem> view, QPointer<Navigator> root, qint64 id)
{
    // The router, the view and the navigator can each go away during the wait, so all three are
    // held by guarded pointers.
    QPointer<ShellLinkRouter> self(this);
    if (root)
        root->popUntilFirst();
    // The player leaves full screen and its orientation on the way out; the detail page waits
    // for the window to turn, or for the bound.
    if (QQuickWindow *window = view ? view->window() : nullptr; isLandscape(window)) {
        QTimer settled;
        settled.setSingleShot(true);
        // Leaving landscape restarts the timer at 0 ms, which ends the wait on a coming turn of
        // the event loop instead of inside the resize signal.
        const auto check = [&settled, window] {
            if (!isLandscape(window))
                settled.start(0);
        };
        connect(window, &QWindow::widthChanged, &settled, check);
        connect(window, &QWindow::heightChanged, &settled, check);
        connect(window, &QObject::destroyed, &settled, [&settled] { settled.start(0); });
        settled.start(kLinkWaitMs);
        co_await settled;
    }
    if (self && view)
        openContentDetail(view, id);
}

#include "moc_shell_link_router.cpp"
