/*
 * Brings the viewer to the downloads list by the first way that works: a list already open, the
 * shell's own opener, or a page pushed on the root navigator. In a landscape window the push goes
 * through openPastPlayer, which first pops to the first page and then polls the window's shape.
 */
#include "features/download/open_downloads.h"

#include "core/navigation/app_keys.h"
#include "features/download/downloads_screen_count.h"
#include "features/download/downloads_tab_opener.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <chrono>

namespace {

constexpr char kDownloadsScreen[] = "qrc:/Quintaro/Download/DownloadsScreen.qml";

bool landscape(Navigator *navigator)
{
    QQuickItem *stack = navigator ? navigator->stack() : nullptr;
    QQuickWindow *window = stack ? stack->window() : nullptr;
    return window && window->width() > window->height();
}

void pushDownloads(Navigator *navigator)
{
    navigator->push(QUrl(QString::fromLatin1(kDownloadsScreen)), {{QStringLiteral("pushed"), true}});
}

// The player turns the window back from landscape when it closes; the page waits for that, at
// most 600 ms, so it does not open sideways.
QCoro::Task<void> openPastPlayer(QPointer<Navigator> navigator)
{
    navigator->popUntilFirst();
    using namespace std::chrono_literals;
    // Checks every 50 ms, so at most twelve waits. The navigator can be destroyed during a wait,
    // hence the test of the pointer in each round.
    for (int waited = 0; waited < 600 && navigator && navigator->stack() && landscape(navigator); waited += 50) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(50ms);
        co_await timer;
    }
    // Counted again because a Downloads screen may have opened during the wait; a second one would
    // then be stacked on it.
    if (navigator && navigator->stack() && DownloadsScreenCount::instance().openCount() == 0)
        pushDownloads(navigator);
}

} // namespace

void openDownloads()
{
    if (DownloadsScreenCount::instance().openCount() >= 1)
        return;
    if (DownloadsTabOpener::open())
        return;
    openDownloadsOnRoot();
}

void openDownloadsOnRoot()
{
    Navigator *navigator = AppKeys::appNavigator();
    if (!navigator)
        return;
    if (landscape(navigator))
        openPastPlayer(navigator);
    else
        pushDownloads(navigator);
}
