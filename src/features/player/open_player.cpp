/*
 * Runs a viewing session as a loop. Each round builds a PlayerController, pushes the player page
 * with it and waits for the page's result; a PlayerRelaunch result feeds the next round's
 * arguments, and any other result ends the loop. Full screen is entered once before the loop and
 * left once after it, so a relaunch does not make the window flicker between modes.
 */
#include "features/player/open_player.h"

#include "core/navigation/navigator.h"
#include "core/platform/mac_window.h"
#include "features/player/player_controller.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace {

constexpr char kPlayerScreen[] = "qrc:/Quintaro/Player/PlayerScreen.qml";
constexpr std::chrono::milliseconds kFullscreenWait{2000};

// Asks the window for full screen on or off and waits until it says so (or a while).
QCoro::Task<void> switchFullscreen(MacWindow *window, bool on)
{
    QPointer<MacWindow> guard(window);
    window->setFullscreen(on);
    // When the window has already switched, no further signal may come, and waiting would cost the
    // full two seconds.
    if (window->isFullscreen() == on)
        co_return;
    co_await qCoro(window, &MacWindow::fullscreenChanged, kFullscreenWait);
}

} // namespace

QCoro::Task<void> openPlayer(QQuickItem *context, std::optional<qint64> contentId, std::optional<QString> posterUrl,
                             QString title, PlayerRequest request)
{
    // Guarded, because the navigator can be destroyed while a page is open; the loop then ends.
    QPointer<Navigator> root = context ? Navigator::rootOf(context) : nullptr;
    if (!root)
        co_return;
    const PlayerServices services = PlayerServices::current();
    QPointer<MacWindow> window = services.window;
    // Records that full screen was turned on here, so a window that was already full screen is
    // left that way.
    bool entered = false;
    if (window && window->window() && !window->isFullscreen()) {
        entered = true;
        co_await switchFullscreen(window, true);
    }

    std::optional<PlayerRelaunch> relaunch;
    while (root) {
        // The first round uses the request as given. After a relaunch its series wins if it has
        // one, startOver is off because resumeAt carries the position, and a local file keeps its
        // path and size but takes the relaunch's episode run.
        PlayerArguments arguments{
            .contentId = contentId,
            .title = title,
            .posterUrl = posterUrl,
            .options = request.options,
            .series = relaunch && relaunch->series ? relaunch->series : request.series,
            .startOver = relaunch ? false : request.startOver,
            .local = relaunch && relaunch->localRun && request.local
                ? std::optional(LocalPlayback{request.local->path, request.local->isSeries,
                                              request.local->expectedBytes, relaunch->localRun})
                : request.local,
            .resumeAt = relaunch ? std::optional(relaunch->position) : std::nullopt,
        };
        auto *controller = new PlayerController(std::move(arguments), services);
        const int route = root->push(QUrl(QString::fromLatin1(kPlayerScreen)),
                                     {{QStringLiteral("controller"), QVariant::fromValue(controller)}});
        QObject *page = route < 0 ? nullptr : root->objectOf(route);
        if (!page) {
            // The controller has no parent until the page exists, so it is deleted by hand here.
            // Breaking rather than returning still lets full screen be undone below.
            delete controller;
            break;
        }
        // The state lives as long as the page: it goes when the page's closing fade has ended.
        controller->setParent(page);
        controller->setRoute(root, route);
        controller->setUp();
        const QVariant result = co_await root->result(route);
        if (!result.canConvert<PlayerRelaunch>())
            break;
        relaunch = result.value<PlayerRelaunch>();
    }

    if (entered && window)
        co_await switchFullscreen(window, false);
}

QCoro::Task<void> openPlayer(QQuickItem *context, qint64 contentId, std::optional<QString> posterUrl, QString title,
                             std::optional<LocalPlayback> local)
{
    PlayerRequest request;
    request.local = std::move(local);
    // A file that comes with an episode run counts as a series, whatever the caller set.
    if (request.local && request.local->run)
        request.local->isSeries = true;
    co_await openPlayer(context, std::optional(contentId), std::move(posterUrl), std::move(title), std::move(request));
}
