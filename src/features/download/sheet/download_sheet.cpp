/*
 * Opens the download sheet as a popup on the root navigator and registers the feature with the
 * layers below it. showDownloadSheet creates the QML object, configures and opens its controller,
 * shows it and waits for its route to end. installDownloadEntryPoints fills three slots: the
 * poster actions get the sheet, the player gets the download folder, and the episode browser gets
 * a way to start one download.
 */
#include "features/download/sheet/download_sheet.h"

#include "core/navigation/navigator.h"
#include "core/widgets/poster_action_slots.h"
#include "core/widgets/sheet_popups.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_guards.h"
#include "features/download/engine/download_location.h"
#include "features/download/sheet/download_sheet_controller.h"
#include "features/download/sheet/premium_download_api.h"
#include "features/player/downloaded_media.h"
#include "features/player/episode_downloads.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kSheetUrl[] = "qrc:/Quintaro/Download/Sheet/DownloadSheet.qml";
// The owner token of the slot the sheet fills.
constexpr char kOwner = 0;

} // namespace

QCoro::Task<void> showDownloadSheet(QQuickItem *context, qint64 contentId, bool isSeries, std::optional<QString> posterUrl,
                                    std::optional<int> runtimeMinutes, QString title)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QPointer<Navigator> root = rootNavigatorOf(context);
    if (!engine || !context->window() || !root)
        co_return;
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kSheetUrl)));
    // The visual parent is given as an initial property so that it is already set when the sheet's
    // bindings first run. A component that is not ready gives no sheet, which the controller check
    // below also catches.
    QObject *sheet = component.isReady()
                         ? component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(host)}},
                                                                 engine->rootContext())
                         : nullptr;
    auto *controller = sheet ? sheet->property("controller").value<DownloadSheetController *>() : nullptr;
    if (!controller) {
        qWarning().noquote() << component.errorString();
        delete sheet;
        co_return;
    }
    // This is QObject ownership, apart from the visual parent set above: if the window's content
    // item goes first, it deletes the sheet.
    sheet->setParent(host);
    std::optional<qint64> runtime;
    if (runtimeMinutes)
        runtime = *runtimeMinutes;
    // The controller must know its title and navigator before open, because open starts loading
    // right away.
    controller->configure(DownloadScope{std::move(posterUrl), contentId, std::move(title), isSeries}, runtime, root);
    controller->open();
    // The sheet may be destroyed while its route is awaited, so it is deleted afterwards only if
    // it still exists.
    const QPointer<QObject> shown(sheet);
    const int route = root->showPopup(sheet);
    auto closing = root->result(route);
    co_await closing;
    if (shown)
        shown->deleteLater();
}

void installDownloadEntryPoints()
{
    PosterActionSlots::showDownloadSheet().set(
        [](QQuickItem *view, qint64 contentId, bool isSeries, QString posterUrl, int runtime, QString title) {
            // This slot carries plain values, so an empty poster address and a runtime of zero or
            // less stand for "not known" and become none.
            std::optional<QString> poster;
            if (!posterUrl.isEmpty())
                poster = std::move(posterUrl);
            std::optional<int> minutes;
            if (runtime > 0)
                minutes = runtime;
            return showDownloadSheet(view, contentId, isSeries, std::move(poster), minutes, std::move(title));
        },
        &kOwner);
    // The player plays the local files that lie in the download folder.
    DownloadedMedia::root().set([]() { return DownloadLocation::instance().resolveRoot(); }, &kOwner);
    // The player's episode browser downloads one episode of the playing series.
    EpisodeDownloads::start().set(
        [](EpisodeDownloadRequest request) -> QCoro::Task<EpisodeDownloadResult> {
            // This start begins in the player, with no sheet item at hand, so the manager itself
            // is passed as the context of the question.
            auto asking = confirmMeteredStart(&DownloadManager::instance(), request.bytes);
            if (!co_await asking) {
                // A viewer's "no" is reported apart from a failed start, which instead comes back
                // without an id and with a message.
                EpisodeDownloadResult declined;
                declined.declined = true;
                co_return declined;
            }
            DownloadStart start;
            start.channelId = request.channelId;
            start.messageId = request.messageId;
            start.contentId = request.contentId;
            // The label shown in the browser is read first; the file name serves only when that
            // holds no episode label.
            start.episodeLabel = episodeLabelOf(request.label);
            if (!start.episodeLabel)
                start.episodeLabel = episodeLabelOf(request.fileName);
            start.fileName = request.fileName;
            start.isSeries = true;
            start.poster = request.poster;
            start.bytes = request.bytes;
            start.title = request.title;
            auto starting = DownloadManager::instance().start(std::move(start));
            const DownloadResult result = co_await starting;
            co_return EpisodeDownloadResult{result.id, result.message};
        },
        &kOwner);
}
