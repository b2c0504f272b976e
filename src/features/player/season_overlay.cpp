/*
 * Shows the season list as a QML popup over the context's window and turns the answer, a row
 * index, back into a season. The rows are built in the order of the given list, and that order is
 * what makes the index meaningful. An overlay that cannot be created and one closed without a
 * choice both give no season.
 */
#include "features/player/season_overlay.h"

#include "core/navigation/navigator.h"
#include "core/utils/log.h"
#include "features/player/episode_browser_rules.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kOverlay[] = "qrc:/Quintaro/Player/SeasonOverlay.qml";

} // namespace

QCoro::Task<std::optional<SeasonVariant>> showSeasonOverlay(QQuickItem *context, std::optional<qint64> current,
                                                            QList<SeasonVariant> seasons)
{
    QPointer<Navigator> root = context ? Navigator::rootOf(context) : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!root || !engine || !context->window())
        co_return std::nullopt;
    QVariantList rows;
    for (const SeasonVariant &season : seasons)
        rows.append(QVariantMap{{QStringLiteral("label"), seasonRowLabel(season)},
                                {QStringLiteral("current"), seasonIsCurrent(season, current)}});
    QQuickItem *host = context->window()->contentItem();
    // The component must be ready at once, as nothing here waits for loading; if it is not, its
    // error text is logged.
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kOverlay)));
    QObject *made = component.isReady()
                        ? component.createWithInitialProperties(
                              {{QStringLiteral("parent"), QVariant::fromValue(host)},
                               {QStringLiteral("rows"), rows},
                               {QStringLiteral("openingOffset"), seasonOverlayOpeningOffset(seasons, current)}},
                              engine->rootContext())
                        : nullptr;
    if (!made) {
        qCWarning(lcPlayer).noquote() << "season overlay:" << component.errorString();
        co_return std::nullopt;
    }
    // The overlay goes away by itself once its closing fade has run.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::JavaScriptOwnership);
    // The parent keeps the engine from collecting the overlay while no script refers to it.
    made->setParent(host);
    const int route = root->showPopup(made);
    auto closing = root->result(route);
    QVariant picked = co_await closing;
    // A result from script can arrive wrapped in a QJSValue, which is unwrapped before the integer
    // conversion.
    if (picked.metaType() == QMetaType::fromType<QJSValue>())
        picked = picked.value<QJSValue>().toVariant();
    bool ok = false;
    // With three seasons only 0 to 2 pick one; -1, 3 or a value that is not a number counts as
    // closed.
    const int index = picked.toInt(&ok);
    if (!picked.isValid() || !ok || index < 0 || index >= seasons.size())
        co_return std::nullopt;
    co_return seasons.at(index);
}
