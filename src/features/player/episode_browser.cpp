#include "features/player/episode_browser.h"

#include "core/navigation/navigator.h"
#include "core/utils/log.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/episode_browser_controller.h"
#include "features/player/player_services.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kBrowser[] = "qrc:/Quintaro/Player/EpisodeBrowser.qml";

} // namespace

QCoro::Task<std::optional<EpisodeBrowserPick>> showEpisodeBrowser(QQuickItem *context, SeriesCatalogue catalogue,
                                                                  qint64 contentId, EpisodeSeasonLoader loadSeason,
                                                                  int playingIndex, QString playingSeasonKey,
                                                                  QString seasonKey, QString title)
{
    QPointer<Navigator> root = context ? Navigator::rootOf(context) : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!root || !engine || !context->window() || !loadSeason)
        co_return std::nullopt;

    auto *controller = new EpisodeBrowserController(
        EpisodeBrowserController::Setup{std::move(catalogue), contentId, std::move(loadSeason), playingIndex,
                                        std::move(playingSeasonKey), std::move(seasonKey), std::move(title), context},
        EpisodeMetaResolver::instance(), PlayerServices::current().continueWatching);
    QQuickItem *host = context->window()->contentItem();
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kBrowser)));
    QObject *view = component.isReady()
                        ? component.createWithInitialProperties(
                              {{QStringLiteral("parent"), QVariant::fromValue(host)},
                               {QStringLiteral("controller"), QVariant::fromValue(controller)}},
                              engine->rootContext())
                        : nullptr;
    if (!view) {
        qCWarning(lcPlayer).noquote() << "episode browser:" << component.errorString();
        delete controller;
        co_return std::nullopt;
    }
    // The state lives as long as the view, which goes by itself once its closing fade has run:
    // answers that come later find no state and are dropped.
    controller->setParent(view);
    QQmlEngine::setObjectOwnership(view, QQmlEngine::JavaScriptOwnership);
    view->setParent(host);
    controller->open();
    const int route = root->showPopup(view);
    auto closing = root->result(route);
    QVariant result = co_await closing;
    // A pick made in the view reaches here as the script's own object.
    if (result.metaType() == QMetaType::fromType<QJSValue>())
        result = result.value<QJSValue>().toVariant();
    const QVariantMap pick = result.toMap();
    if (!pick.contains(QStringLiteral("index")) || !pick.contains(QStringLiteral("seasonKey")))
        co_return std::nullopt;
    co_return EpisodeBrowserPick{pick.value(QStringLiteral("index")).toInt(),
                                 pick.value(QStringLiteral("seasonKey")).toString()};
}
