/*
 * Drives the franchises index. start loads the cards followed by their watch progress and,
 * separately, the saved ids; sort, query and pinned slugs only change how the loaded items are
 * filtered and ordered. The rows are derived: the changed signal makes the constructor's
 * connection rebuild them through cards() and visible(), so a change to a member they depend on
 * must be followed by changed. Coroutines check a QPointer after waiting, since the controller can
 * be gone by then.
 */
#include "features/collection/franchises_index_controller.h"

#include "core/api/api_client.h"
#include "core/api/catalogue_updates.h"
#include "core/catalogue/franchise_api.h"
#include "core/catalogue/interactions_api.h"
#include "core/catalogue/saved_api.h"
#include "features/collection/franchise_saving.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/collection/collections_head.h"
#include "features/collection/franchise_card_metrics.h"
#include "features/collection/franchise_opener.h"
#include "features/collection/franchise_order.h"

#include <QUrl>

namespace {
constexpr char kCardsPath[] = "/api/franchise/cards";
constexpr char kListsColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kListsScreen[] = "qrc:/Quintaro/Collection/ListsScreen.qml";
constexpr int kListsMaxWidth = 1100;
} // namespace

FranchisesIndexController::FranchisesIndexController(QObject *parent) : QObject(parent)
{
    // Connected in the constructor, this runs ahead of listeners that connect later, so they find
    // the rows already refilled. Outside the grid face the model is emptied and holds no old
    // cards.
    connect(this, &FranchisesIndexController::changed, this, [this] {
        m_rowsModel.setRows(face() == QLatin1String("grid") ? cards() : QVariantList{});
    });
}

FranchisesIndexController::~FranchisesIndexController()
{
    // Cut while the members still exist; QObject's own destructor would drop the connection only
    // after they are destroyed.
    disconnect(m_updates);
}

ApiClient &FranchisesIndexController::client() const
{
    return m_client ? *m_client : api();
}

AuthService &FranchisesIndexController::auth() const
{
    return m_auth ? *m_auth : AuthService::instance();
}

void FranchisesIndexController::start()
{
    // A second start would connect again, and each announcement would then load the cards twice.
    if (m_started)
        return;
    m_started = true;
    // Connected before the first load, so an announcement that arrives while it runs is not
    // missed. Other paths are ignored.
    m_updates = connect(m_updatesSource ? m_updatesSource : &CatalogueUpdates::instance(), &CatalogueUpdates::announced, this, [this](const QString &path) {
        if (path == QLatin1String(kCardsPath))
            runInBackground(load(), lcList, "franchises index not reloaded");
    });
    // The two tasks run side by side and may finish in either order; until the saved ids arrive,
    // the cards simply show as not saved.
    runInBackground(load(), lcList, "franchises index not loaded");
    runInBackground(loadSaved(), lcList, "saved franchises not read");
}

void FranchisesIndexController::setPinnedSlugs(const QStringList &slugs)
{
    if (m_pinned == slugs)
        return;
    m_pinned = slugs;
    emit changed();
}

QVariantList FranchisesIndexController::sortOptions()
{
    QVariantList out;
    // The values must match the keys that FranchiseOrder::resultsFrom compares; one it does not
    // know would leave the loaded order unsorted.
    for (const auto &[value, label] : {std::pair{"featured", "Featured"}, std::pair{"votes", "Most voted"},
                                       std::pair{"titles", "Most titles"}, std::pair{"rating", "Top rated"},
                                       std::pair{"az", "A\u2192Z"}})
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                               {QStringLiteral("label"), QString::fromUtf8(label)}});
    return out;
}

quint32 FranchisesIndexController::seed() const
{
    // Taken once and then kept, so the featured order does not jump when UTC midnight passes while
    // the index is open.
    if (!m_seed)
        m_seed = FranchiseOrder::rotationSeed((m_clock ? *m_clock : Clock::system()).now());
    return *m_seed;
}

// Filters and sorts afresh on each call, and cards(), caption() and face() each call it, so keep
// the result rather than asking again in a loop. Before the first load it is empty, which callers
// tell from "no match" by looking at m_items.
QList<FranchiseItem> FranchisesIndexController::visible() const
{
    if (!m_items)
        return {};
    // The seed is only taken when the featured order is first needed.
    const quint32 daySeed = m_sort == QLatin1String("featured") ? seed() : 0;
    return FranchiseOrder::resultsFrom(*m_items, m_query, m_sort, daySeed, m_pinned);
}

QVariantList FranchisesIndexController::cards() const
{
    QVariantList out;
    for (const FranchiseItem &item : visible()) {
        // A franchise without an id is still listed with its slug, but canSave, saved and busy are
        // all false, since these go by id.
        QVariantMap card{{QStringLiteral("card"), FranchiseCardMetrics::cardOfItem(item)},
                         {QStringLiteral("slug"), item.slug},
                         {QStringLiteral("name"), item.name},
                         {QStringLiteral("id"), item.id ? QVariant(*item.id) : QVariant()},
                         {QStringLiteral("canSave"), item.id.has_value()},
                         {QStringLiteral("saved"), item.id && m_saved && m_saved->contains(*item.id)},
                         {QStringLiteral("busy"), item.id && m_saving.contains(*item.id)}};
        // The key is left out when no progress is known. QML then reads undefined, which
        // watchedPercent answers with null rather than 0 %.
        if (item.id)
            if (const auto found = m_progress.constFind(*item.id); found != m_progress.constEnd())
                card.insert(QStringLiteral("watched"), *found);
        out.append(card);
    }
    return out;
}

QString FranchisesIndexController::caption() const
{
    if (!m_items)
        return QStringLiteral("Loading\u2026");
    // Counts what the query leaves visible, not what was loaded.
    return countCaption(visible().size(), QStringLiteral("franchise"), QStringLiteral("franchises"));
}

QString FranchisesIndexController::face() const
{
    // Loaded items outrank the error: after one successful load, a failed reload keeps the grid,
    // and the error face shows only while there is nothing else.
    if (!m_items)
        return m_error ? QStringLiteral("error") : QStringLiteral("loading");
    return visible().isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

int FranchisesIndexController::columnsFor(double width)
{
    return FranchiseOrder::columnsFor(width);
}

QString FranchisesIndexController::noMatchParagraph(const QString &query, const QString &emphasis)
{
    // Both values are escaped because the text is shown as markup: a typed "<b>" appears as typed.
    // Filling the two marks in one call also keeps a "%1" inside the query from being replaced.
    return QStringLiteral("This looks at franchise names, descriptions and only the first few titles previewed on "
                          "each card \u2014 not every title inside them. Try the franchise name itself, or ")
           + QStringLiteral("<u><font color=\"%1\">search all titles for \u201C%2\u201D</font></u>.")
                 .arg(emphasis.toHtmlEscaped(), query.toHtmlEscaped());
}

void FranchisesIndexController::chooseSort(const QString &key)
{
    m_sort = key;
    emit changed();
}

void FranchisesIndexController::setQuery(const QString &query)
{
    // Stored as given: the matching ignores case but does not trim, so the caller hands in trimmed
    // text, as CollectionsSearch delivers it.
    m_query = query;
    emit changed();
}

QCoro::Task<void> FranchisesIndexController::load()
{
    const QPointer<FranchisesIndexController> self(this);
    QList<ApiFranchise> franchises;
    try {
        auto fetch = fetchFranchiseCards(client());
        franchises = co_await std::move(fetch);
    } catch (...) {
        if (!self)
            co_return;
        // m_items is left alone, so cards from an earlier load stay visible. settled is emitted
        // here too, so a listener hears of the end of a failed load.
        m_error = true;
        emit changed();
        emit settled();
        co_return;
    }
    if (!self)
        co_return;
    // The ids are kept here because saving and progress both look a franchise up by its id.
    QList<FranchiseItem> items;
    for (const ApiFranchise &f : franchises)
        items.append(FranchiseItem::fromFranchise(f, FranchiseItem::Id::keep));
    m_items = std::move(items);
    // Shows the cards at once; the progress fills in later with a changed of its own, and settled
    // comes after that.
    emit changed();
    auto progress = loadProgress();
    co_await std::move(progress);
    if (self)
        emit settled();
}

QCoro::Task<void> FranchisesIndexController::loadSaved()
{
    // Signed out, no request is made and the saved set stays as it is.
    if (!auth().isSignedIn())
        co_return;
    const QPointer<FranchisesIndexController> self(this);
    auto fetch = SavedApi::franchises(client());
    QSet<qint64> ids = co_await std::move(fetch);
    if (!self)
        co_return;
    m_saved = std::move(ids);
    emit changed();
}

QCoro::Task<void> FranchisesIndexController::loadProgress()
{
    if (!auth().isSignedIn() || !m_items)
        co_return;
    // One request covers all franchises that have an id; with none there is nothing to ask.
    QList<qint64> ids;
    for (const FranchiseItem &item : *m_items)
        if (item.id)
            ids.append(*item.id);
    if (ids.isEmpty())
        co_return;
    const QPointer<FranchisesIndexController> self(this);
    auto fetch = fetchCollectionProgress(ids, {}, client());
    const CollectionProgress answer = co_await std::move(fetch);
    if (!self || answer.franchises.isEmpty())
        co_return;
    // Merged into what is known instead of replacing it, so a franchise missing from this answer
    // keeps its earlier figure.
    for (auto it = answer.franchises.cbegin(); it != answer.franchises.cend(); ++it)
        m_progress.insert(it.key(), it.value());
    emit changed();
}

void FranchisesIndexController::toggleSave(qint64 id)
{
    runInBackground(toggleSaveTask(id), lcList, "franchise not saved");
}

QCoro::Task<void> FranchisesIndexController::toggleSaveTask(qint64 id)
{
    // Comparing an optional with a plain id is false when it is empty, so items without an id
    // never match.
    const bool known = m_items && std::any_of(m_items->cbegin(), m_items->cend(),
                                              [id](const FranchiseItem &i) { return i.id == id; });
    // Busy is tracked by id: different franchises can be saved at the same time, while a second
    // press on the same one is ignored until its answer is in.
    if (!known || m_saving.contains(id))
        co_return;
    if (!auth().isSignedIn()) {
        message(FranchiseSaving::signInFirst());
        co_return;
    }
    // Copied before the wait, because a reload can replace m_items while the request runs and the
    // message needs the name afterwards.
    QString name;
    for (const FranchiseItem &i : *m_items)
        if (i.id == id)
            name = i.name;
    const bool next = !(m_saved && m_saved->contains(id));
    m_saved = FranchiseSaving::with(m_saved, id, next);
    m_saving.insert(id);
    emit changed();

    const QPointer<FranchisesIndexController> self(this);
    auto sending = FranchiseSaving::send(id, next, client());
    const bool took = co_await std::move(sending);
    if (!self)
        co_return;
    if (!took) {
        // Turns back only this id. If 1 and 2 are being saved together and 2 is refused, 1 stays
        // marked.
        m_saved = FranchiseSaving::with(m_saved, id, !next);
        emit changed();
    }
    message(FranchiseSaving::outcome(next, took, name));
    // Reached after a refusal as well, since send returns false rather than throwing; otherwise
    // the card would stay busy.
    m_saving.remove(id);
    emit changed();
}

void FranchisesIndexController::open(QQuickItem *context, const QString &name, const QString &slug)
{
    runInBackground(openTask(context, name, slug), lcList, "franchise not opened");
}

// The coroutine outlives the call that started it, so the texts are held by value and the item by
// a pointer that turns null when it is destroyed.
QCoro::Task<void> FranchisesIndexController::openTask(QPointer<QQuickItem> context, QString name, QString slug)
{
    const QPointer<FranchisesIndexController> self(this);
    auto opened = openFranchise(context, name, slug);
    co_await std::move(opened);
    if (!self)
        co_return;
    // The franchise page keeps its own saved set and may have changed it, so the ids are read
    // again once it closes. If nothing was opened, the wait ends at once and they are still read.
    auto reread = loadSaved();
    co_await std::move(reread);
}

void FranchisesIndexController::replaceWithLists(QQuickItem *context)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return;
    // Replaces the route where openFranchise pushes one, but nests the screen's URL and properties
    // inside the column's in the same way.
    navigator->replace(QUrl(QString::fromLatin1(kListsColumn)),
                       {{QStringLiteral("maxWidth"), kListsMaxWidth},
                        {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kListsScreen))},
                        {QStringLiteral("screenProperties"), QVariantMap{{QStringLiteral("pushed"), true}}}});
}

void FranchisesIndexController::message(AppSnackMessage shown)
{
    // Emitted with or without a view, and before the move below takes the texts away.
    emit messaged(shown.title, shown.detail);
    if (m_view)
        showAppSnackBar(m_view, std::move(shown));
}

#include "moc_franchises_index_controller.cpp"
