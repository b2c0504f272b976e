// The rail "see all" page in the real root view against the stand-in: the seed at once and the
// fuller list behind it, the listing the service filters (one request per settled choice, none
// for the same query, a failure that keeps the titles), the settle gate on the expand route, the
// marks of the viewer, the grid's widths and flight tags, the rows, and the sort dropdown.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/interactions_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/home/expand_flight.h"
#include "features/home/home_controller.h"
#include "core/catalogue/home_api.h"
#include "features/home/rail_expand_controller.h"
#include "features/home/see_all_metrics.h"
#include "features/home/title_maps.h"
#include "features/shell/shell_scene.h"
#include "secure_store_check.h"
#include "support/item_search.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkReply>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Pushed by its address in open(), so most tests reach the page without going through home.
constexpr char kPage[] = "qrc:/Quintaro/Home/RailExpandScreen.qml";
constexpr char kPool[] = "hundred-picks";

// The row of the open pop-up menu that reads `label`.
QQuickItem *seeAllMenuRow(QQuickItem *item, const QString &label)
{
    if (!item)
        return nullptr;
    // Other items inside a row may have the same label, so the chosen() signal is required too: it
    // marks the row that can be clicked. The search goes depth first and gives null when no row
    // matches.
    if (item->property("label").toString() == label && item->metaObject()->indexOfSignal("chosen()") >= 0)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = seeAllMenuRow(child, label))
            return found;
    return nullptr;
}

// Keeps the order, so comparing two results checks both which titles are held and how they are
// arranged.
QList<qint64> contentIdsOf(const QList<ApiContent> &titles)
{
    QList<qint64> ids;
    for (const ApiContent &c : titles)
        ids.push_back(c.contentId);
    return ids;
}

} // namespace

// Most tests open the page with open(), passing the seed and loader a rail would pass, and then
// follow both the controller and the items drawn from it. The route tests drive a bare controller
// by hand, and the last two start from a real rail on the home page. initTestCase() measures the
// pool first, so the expected counts come from the service's own answers.
class TestSeeAllPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    QVariantList m_seed; // the pool's first twelve titles, as a rail hands them over
    // The service's count for the whole pool, which is more than the 48 titles the loader fetches.
    // The page shows this number and not the number it holds.
    qint64 m_poolTotal = 0;
    int m_expectedItems = 0; // the seed and the loader's other titles

    // The limit has to match the second fetch in initTestCase(), since m_expectedItems is counted
    // from that answer.
    QVariantMap watchTypeLoader() const
    {
        return {{"kind", "watchType"}, {"slug", QString::fromLatin1(kPool)}, {"limit", 48}};
    }
    // Opens the page on the inner navigator, plainly (no expand route).
    RailExpandController *open(const QVariantMap &props, QQuickItem **page = nullptr,
                               const RailExpandController::PageLoader &loader = {})
    {
        // The wide layout's content navigator, or the root one in the narrow layout.
        Navigator *nav = scene.inner() ? scene.inner() : scene.root();
        // A negative result from push means that no page was opened. The null returned then, or
        // when the page has no controller, is what callers test.
        if (!nav || nav->push(QUrl(QString::fromLatin1(kPage)), props, false) < 0)
            return nullptr;
        auto *item = qobject_cast<QQuickItem *>(nav->topObject());
        if (page)
            *page = item;
        auto *controller = item ? item->property("controller").value<RailExpandController *>() : nullptr;
        // Replaced straight after the push, before the test goes back to the event loop, so that
        // the page's fetch goes through the gate a test passes in.
        if (controller && loader)
            controller->setPageLoader(loader);
        return controller;
    }
    // Counts the filtered listing, whose path ends in /content. The loader's first fetch of the
    // pool uses the path without that ending and is not what this measures.
    int listings() { return m_service->count(QStringLiteral("/svc/api/watch-type/%1/content").arg(kPool)); }
    // A page's controller opened in flight whose loader answers while the route still moves;
    // then the route ends with `last`.
    void runThroughRoute(Navigator::RouteStatus last, std::unique_ptr<RailExpandController> &out)
    {
        // The loader waits on this promise until the test gives it a result, so the test decides
        // when the answer comes. QPromise can't be copied, and sharing it lets the lambda and this
        // function hold the same one.
        auto gate = std::make_shared<QPromise<ApiPage>>();
        gate->start();
        auto c = std::make_unique<RailExpandController>();
        c->setProperty("heroScope", QStringLiteral("s"));
        c->setPageLoader([gate]() -> QCoro::Task<ApiPage> { co_return co_await gate->future(); });
        // The route status is set before componentComplete(), which is called by hand because no
        // QML engine builds this controller. The loader therefore starts with the route already
        // moving.
        c->setRouteStatus(int(Navigator::RouteStatus::Forward));
        c->componentComplete();
        QTRY_VERIFY(c->inFlight());
        ApiPage answer;
        for (int i = 1; i <= 3; ++i) {
            ApiContent t;
            t.contentId = i;
            answer.items.push_back(t);
        }
        answer.total = 3;
        gate->addResult(answer);
        gate->finish();
        // Gives the waiting coroutine time to resume with the answer. Without the pause, a count
        // of 0 could just mean that the answer had not arrived yet.
        QTest::qWait(100);
        // Held while the route moves; the list view choice waits with it.
        QCOMPARE(c->itemCount(), 0);
        c->setListView(true);
        QVERIFY(!c->listView());
        // A dismissed route runs backwards before it ends, so the controller is taken through both
        // states. A completed one goes straight from Forward to its end.
        if (last == Navigator::RouteStatus::Dismissed)
            c->setRouteStatus(int(Navigator::RouteStatus::Reverse));
        c->setRouteStatus(int(last));
        // Handed out through a parameter because the QTest macros need a void function. If a check
        // above fails, out stays null, which is why the callers test it before use.
        out = std::move(c);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() stops the whole run, so a machine without a secure store
        // gets this one message and no test starts.
        if (const QString missing = secureStoreUnavailable(); !missing.isEmpty())
            QFAIL(qPrintable(missing));
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Both fetches come after the origin is set, since they use the same client as the pages
        // do. waitFor runs the event loop until each answer is in.
        const ApiPage first = QCoro::waitFor(fetchWatchTypePage(QString::fromLatin1(kPool), 12));
        m_seed = titleMaps(first.items);
        const ApiPage full = QCoro::waitFor(fetchWatchTypePage(QString::fromLatin1(kPool), 48));
        m_poolTotal = full.total;
        // The seed counts in full, then each title of the fuller list that the seed lacks. With a
        // seed of 12 that is wholly inside a list of 48, this gives 12 + 36 = 48. If only 10 of
        // the 12 were in that list, it would be 12 + 38 = 50.
        m_expectedItems = int(first.items.size());
        const QList<qint64> seedIds = contentIdsOf(first.items);
        for (const ApiContent &c : full.items)
            m_expectedItems += seedIds.contains(c.contentId) ? 0 : 1;
        QVERIFY(m_seed.size() >= 10);
        // The tests need a pool larger than one fetch, or the total shown and the titles held
        // would be the same number and could not be told apart.
        QVERIFY(m_poolTotal > 48);
    }
    void init()
    {
        m_service->reset();
        api().clearCache();
        // Set before the scene is loaded, because withoutAScopeTheCardsAreFullWidthAtOnce() turns
        // animations off for the whole process.
        Motion::instance().setAnimationsOff(false);
        QVERIFY(scene.load(1280, 800));
    }
    void cleanup() { scene.unload(); }

    void theSeedShowsAtOnceAndTheLoaderAppends()
    {
        QQuickItem *page = nullptr;
        RailExpandController *c = open({{"title", "Hundred Picks"}, {"seed", m_seed}, {"loader", watchTypeLoader()},
                                         {"slug", QString::fromLatin1(kPool)}, {"withStatus", true}},
                                        &page);
        QVERIFY(c);
        // Compared without waiting, since the seed has to be there as soon as the page is pushed.
        // Only the loader's titles are given time to arrive.
        QCOMPARE(c->itemCount(), m_seed.size());
        QTRY_COMPARE(c->itemCount(), m_expectedItems);
        QList<qint64> seedIds;
        for (const QVariant &m : m_seed)
            seedIds.push_back(m.toMap().value("contentId").toLongLong());
        // The seed must stay in front and in its order when the fuller list comes in. Otherwise
        // the cards the viewer is already looking at would move.
        QCOMPARE(contentIdsOf(c->state().items).mid(0, seedIds.size()), seedIds);
        QCOMPARE(c->shownCount(), int(m_poolTotal));
        QCOMPARE(c->countText(), QStringLiteral("%1 titles").arg(m_poolTotal));
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllCard")));
        QTRY_COMPARE(findPreferVisible(page, QStringLiteral("seeAllCount"))->property("text").toString(), c->countText());
        // The shell's content column is the view: cards take the column width at once.
        const double width = page->width();
        // The expected width comes from the same metrics function, given the page's real width, so
        // no column width is written down here.
        QCOMPARE(findPreferVisible(page, QStringLiteral("seeAllCard"))->width(), seeAllGridMetrics(width).columnWidth);
        QVERIFY(findPreferVisible(page, QStringLiteral("watchStatusBar"))->isVisible());
        QVERIFY(findPreferVisible(page, QStringLiteral("collectionToolbar"))->isVisible());
        // With a slug the page has the toolbar and the separate dropdown stays hidden.
        // theSortDropdownPicksThroughTheMenu() opens the page without one and gets the dropdown.
        QVERIFY(!findPreferVisible(page, QStringLiteral("sortDropdown"))->isVisible());
        QTest::qWait(1200); // posters from the stand-in's image service
        scene.frame(QStringLiteral("see_all_grid_1280"));

        // Rows, from the toggle.
        scene.click(findPreferVisible(page, QStringLiteral("listViewWell")));
        QTRY_COMPARE(c->face(), QStringLiteral("rows"));
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllRow")));
        QVERIFY(!findPreferVisible(page, QStringLiteral("seeAllRowMeta"))->property("text").toString().isEmpty());
        QTest::qWait(600);
        scene.frame(QStringLiteral("see_all_rows_1280"));

        // Back to the grid from its well.
        scene.click(findPreferVisible(page, QStringLiteral("gridViewWell")));
        QTRY_COMPARE(c->face(), QStringLiteral("grid"));

        // Narrow: the dock layout, two columns at least.
        scene.unload();
        // The controller and page from before belong to the scene just unloaded, so both are taken
        // anew from the second open(). When this layout has no inner navigator, open() pushes on
        // the root one.
        QVERIFY(scene.load(600, 800));
        c = open({{"title", "Hundred Picks"}, {"seed", m_seed}, {"loader", watchTypeLoader()},
                  {"slug", QString::fromLatin1(kPool)}, {"withStatus", true}},
                 &page);
        QVERIFY(c);
        QTRY_COMPARE(c->itemCount(), m_expectedItems);
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllCard")));
        QVERIFY(page->property("columns").toInt() >= 2);
        QTest::qWait(800);
        scene.frame(QStringLiteral("see_all_grid_600"));
    }

    void theFilterOpensBelowItsButton_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void theFilterOpensBelowItsButton()
    {
        QFETCH(int, width);
        // init() has already loaded the scene at 1280, so only the other width needs a new one.
        if (width != 1280) {
            scene.unload();
            QVERIFY(scene.load(width, 800));
        }
        QQuickItem *page = nullptr;
        RailExpandController *c = open({{"title", "Hundred Picks"}, {"seed", m_seed}, {"loader", watchTypeLoader()},
                                         {"slug", QString::fromLatin1(kPool)}, {"withStatus", true}},
                                        &page);
        QVERIFY(c);
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllCard")));
        QQuickItem *grid = findPreferVisible(page, QStringLiteral("expandGrid"));
        QQuickItem *filter = findPreferVisible(page, QStringLiteral("toolbarFilter"));
        QQuickItem *title = findPreferVisible(page, QStringLiteral("expandTitle"));
        QVERIFY(grid && filter && title);
        // Measured against originY because a header that grows can move the grid's origin. If
        // originY went from -300 to -500, a contentY left at -300 would be 200 px down the page,
        // although its own value never changed.
        const auto atStart = [&] {
            return qAbs(grid->property("contentY").toDouble() - grid->property("originY").toDouble()) < 0.5;
        };
        QTRY_VERIFY(atStart());
        // Taken only once the grid rests at its start, since these are the positions the later
        // steps must give back.
        const double buttonAt = filter->mapToScene(QPointF()).y();
        const double titleAt = title->mapToScene(QPointF()).y();
        QVERIFY(buttonAt > 0);

        // The viewer opens the filter panel, then picks a type: the header grows below the button.
        scene.click(filter);
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("filterPanel")) && findPreferVisible(page, QStringLiteral("filterPanel"))->isVisible());
        // The header may still be laid out after the panel becomes visible, so the positions are
        // compared a moment later.
        QTest::qWait(100);
        QVERIFY(atStart());
        QCOMPARE(filter->mapToScene(QPointF()).y(), buttonAt);
        QCOMPARE(title->mapToScene(QPointF()).y(), titleAt);
        scene.frame(QStringLiteral("see_all_filter_open_") + QString::number(width));
        scene.click(findPreferVisible(page, QStringLiteral("filterType_Movie")));
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("activeChip_type")) && findPreferVisible(page, QStringLiteral("activeChip_type"))->isVisible());
        QTest::qWait(100);
        QVERIFY(atStart());
        QCOMPARE(filter->mapToScene(QPointF()).y(), buttonAt);
        scene.frame(QStringLiteral("see_all_filter_chip_") + QString::number(width));
        // Closed again, the header shrinks and the page is still at its start.
        scene.click(filter);
        // The panel is expected to stay in the item tree when closed, so it is its visibility that
        // is tested and not its absence.
        QTRY_VERIFY(!findPreferVisible(page, QStringLiteral("filterPanel"))->isVisible());
        QTest::qWait(100);
        QVERIFY(atStart());
        QCOMPARE(title->mapToScene(QPointF()).y(), titleAt);
    }

    void aFailingLoaderKeepsTheSeedOrShowsTheErrorFace()
    {
        // Twenty failures are enough for both pages opened in this test, even if a request is
        // repeated.
        m_service->script(QStringLiteral("/svc/api/watch-type/%1").arg(kPool), {Answer{.status = 500, .times = 20}});
        RailExpandController *c = open({{"title", "With seed"}, {"seed", m_seed}, {"loader", watchTypeLoader()}});
        // Waits for the request to reach the service and then for its failure to be handled.
        // Before that the page would show the seed in any case, and the checks below would pass
        // for the wrong reason.
        QTRY_VERIFY(m_service->count(QStringLiteral("/svc/api/watch-type/%1").arg(kPool)) >= 1);
        QTest::qWait(300);
        QCOMPARE(c->face(), QStringLiteral("grid"));
        QCOMPARE(c->itemCount(), m_seed.size());
        // No total ever came from the service, so the count falls back to the titles held.
        QCOMPARE(c->shownCount(), m_seed.size());
        scene.inner()->pop();

        QQuickItem *page = nullptr;
        c = open({{"title", "Without seed"}, {"loader", watchTypeLoader()}}, &page);
        // Read straight after the push: without a seed the page starts on the skeleton and turns
        // to the error only when the loader has failed.
        QCOMPARE(c->face(), QStringLiteral("skeleton"));
        QTRY_COMPARE(c->face(), QStringLiteral("error"));
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllNoteTitle")));
        QCOMPARE(findPreferVisible(page, QStringLiteral("seeAllNoteTitle"))->property("text").toString(),
                 QStringLiteral("Couldn't load this page."));
        QVERIFY(!findPreferVisible(page, QStringLiteral("seeAllCount"))->isVisible());
        scene.frame(QStringLiteral("see_all_error"));
    }

    void theServiceFiltersOncePerSettledChoice()
    {
        QQuickItem *page = nullptr;
        RailExpandController *c = open({{"title", "Hundred Picks"}, {"seed", m_seed}, {"loader", watchTypeLoader()},
                                         {"slug", QString::fromLatin1(kPool)}, {"withStatus", true}},
                                        &page);
        // The loader's answer is let in first, so the listing requests counted from here come from
        // the choices made below.
        QTRY_COMPARE(c->itemCount(), m_expectedItems);
        QTRY_VERIFY(!c->genreNames().isEmpty());

        // Two changes within the delay: one request, for the second.
        c->applyFilters(CollectionFilterState{}.copyWith({{"type", "Movie"}}));
        // The page counts as refetching from the moment of the choice, before the delay has run
        // out and anything has been sent.
        QVERIFY(c->refetching());
        c->applyFilters(CollectionFilterState{}.copyWith({{"type", "TV Show"}}));
        QTRY_COMPARE(listings(), 1);
        QTRY_VERIFY(!c->refetching());
        // The count alone would also be 1 if the first choice had been sent. The query shows that
        // it was the second, with TV Show turned into the service's SERIES.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/watch-type/%1/content").arg(kPool)).last().query,
                 QByteArray("content_type=SERIES&limit=48"));
        for (const ApiContent &t : c->state().items)
            QCOMPARE(t.contentType, QStringLiteral("SERIES"));
        QCOMPARE(c->shownCount(), int(*c->state().total));
        scene.frame(QStringLiteral("see_all_filtered"));

        // The same query again, or the order alone: nothing is sent.
        c->applyFilters(CollectionFilterState{}.copyWith({{"type", "TV Show"}, {"order", "asc"}}));
        QVERIFY(!c->refetching());
        // Long enough for a delayed request to show up in the log if one had been scheduled.
        QTest::qWait(400);
        QCOMPARE(listings(), 1);

        // The defaults again: a request with only the limit.
        c->applyFilters(CollectionFilterState{});
        // Clearing the filters goes back to the listing and not to the loader, so the count rises
        // here too.
        QTRY_COMPARE(listings(), 2);
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/watch-type/%1/content").arg(kPool)).last().query,
                 QByteArray("limit=48"));
        QTRY_VERIFY(!c->refetching());

        // A failure: the snack, the skeleton gone, the titles kept; the same choice is asked again.
        const QList<qint64> before = contentIdsOf(c->state().items);
        m_service->script(QStringLiteral("/svc/api/watch-type/%1/content").arg(kPool), {Answer{.status = 500, .times = 10}});
        // A choice not yet asked for, so it has to go to the service and meet the scripted
        // failure.
        const CollectionFilterState rated = CollectionFilterState{}.copyWith({{"minRating", 7}});
        c->applyFilters(rated);
        QTRY_VERIFY(scene.find(QStringLiteral("snackTitle")));
        QTRY_COMPARE(scene.find(QStringLiteral("snackTitle"))->property("text").toString(), QStringLiteral("Couldn't apply that"));
        QCOMPARE(scene.find(QStringLiteral("snackDetail"))->property("text").toString(),
                 QStringLiteral("Check your connection and try again."));
        QTRY_VERIFY(!c->refetching());
        QCOMPARE(contentIdsOf(c->state().items), before);
        // The choice stays although its titles never came. For a time the filters and the titles
        // held don't belong together, which is why asking for the same choice again must send a
        // request.
        QCOMPARE(c->state().filters, rated);
        // The failed choice may have been sent more than once, so the next request is counted from
        // here and not from a fixed number.
        const int failed = listings();
        m_service->script(QStringLiteral("/svc/api/watch-type/%1/content").arg(kPool), {});
        c->applyFilters(rated);
        QTRY_COMPARE(listings(), failed + 1);
        QTRY_VERIFY(!c->refetching());
        // Without titles the loop below would check nothing and still pass. A title with no rating
        // counts as 0 there and fails it.
        QVERIFY(c->state().items != QList<ApiContent>());
        for (const ApiContent &t : c->state().items)
            QVERIFY(t.meanRating.value_or(0) >= 7);
    }

    void aLateLoaderAnswerAfterAListingIsIgnored()
    {
        auto gate = std::make_shared<QPromise<ApiPage>>();
        gate->start();
        RailExpandController *c = open({{"title", "Gated"}, {"seed", m_seed}, {"slug", QString::fromLatin1(kPool)},
                                         {"loader", watchTypeLoader()}},
                                        nullptr, [gate]() -> QCoro::Task<ApiPage> { co_return co_await gate->future(); });
        // With no delay the listing goes out at once, while the loader is still held at the gate.
        c->setDebounceMs(0);
        c->applyFilters(CollectionFilterState{}.copyWith({{"type", "Anime"}}));
        QTRY_VERIFY(!c->refetching());
        const QList<qint64> listed = contentIdsOf(c->state().items);
        QVERIFY(!listed.isEmpty());
        ApiPage late;
        late.items = {ApiContent{}};
        // An id chosen to stand out: if the late answer were let in, it would change the list of
        // ids compared below, whether it was appended or replaced the titles.
        late.items[0].contentId = 777777;
        late.total = 1000;
        gate->addResult(late);
        gate->finish();
        QTest::qWait(200);
        QCOMPARE(contentIdsOf(c->state().items), listed);
    }

    void resultsWaitForTheRouteAndDieWithIt()
    {
        // A controller on its own, driven through the route status the navigator reports.
        std::unique_ptr<RailExpandController> settled;
        // Completed releases what was held: the three titles and the list view choice, neither of
        // which had been applied while the route moved.
        runThroughRoute(Navigator::RouteStatus::Completed, settled);
        QVERIFY(settled);
        QCOMPARE(settled->itemCount(), 3);
        QVERIFY(settled->listView());
        QVERIFY(!settled->inFlight());
        // A backward run from then on snaps the cards; given up, they grow again.
        settled->setRouteStatus(int(Navigator::RouteStatus::Reverse));
        QVERIFY(settled->reversing());
        settled->setRouteStatus(int(Navigator::RouteStatus::Completed));
        QVERIFY(!settled->reversing());

        std::unique_ptr<RailExpandController> dismissed;
        runThroughRoute(Navigator::RouteStatus::Dismissed, dismissed);
        QVERIFY(dismissed);
        // A dismissed route throws the held answer and the held choice away. The controller still
        // counts as in flight, because its route never completed.
        QCOMPARE(dismissed->itemCount(), 0);
        QVERIFY(!dismissed->listView());
        QVERIFY(dismissed->inFlight());
    }

    void aMarkSetElsewhereUpdatesCountsAndDims()
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        // The marks are loaded apart from the sign-in, and a title can be called unmarked only
        // once they are in.
        QTRY_VERIFY(InteractionsStore::instance().isLoaded());
        QQuickItem *page = nullptr;
        // Opened without a loader, so the titles stay those of the seed and the counts can change
        // only through the marks.
        RailExpandController *c = open({{"title", "Marks"}, {"seed", m_seed}, {"withStatus", true}}, &page);
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllCard")));
        c->setDimWatched(true);
        // A title of the seed nobody has marked.
        qint64 id = 0;
        // The account may already have marks, so the title is picked by asking the store. Toggling
        // a marked one would take its mark off and lower the count.
        for (const ApiContent &t : c->state().items)
            if (!InteractionsStore::instance().has(Interaction::watched, t.contentId)) {
                id = t.contentId;
                break;
            }
        QVERIFY(id != 0);
        const int before = c->watchedCount();
        QList<QQuickItem *> dims;
        // Gathered once and read again after the toggle, so the same items are compared before and
        // after. The difference has to be exactly one.
        findAllNamed(page, QStringLiteral("seeAllDim"), dims);
        const int dimmedBefore = int(std::count_if(dims.begin(), dims.end(), [](QQuickItem *d) { return d->property("watched").toBool(); }));
        QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, id));
        // The controller's count must be right as soon as the toggle is done, while the cards are
        // given time to follow.
        QCOMPARE(c->watchedCount(), before + 1);
        QTRY_COMPARE(int(std::count_if(dims.begin(), dims.end(), [](QQuickItem *d) { return d->property("watched").toBool(); })),
                     dimmedBefore + 1);
        scene.frame(QStringLiteral("see_all_dimmed"));
        c->setStatus(QStringLiteral("watched"));
        // Under the watched status the list holds just the marked titles, so its length and the
        // count must agree.
        QCOMPARE(c->titles()->count(), c->watchedCount());
        // A second toggle takes the mark off again while the account is still signed in.
        QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, id));
        QCoro::waitFor(AuthService::instance().signOut());
    }

    void theSortDropdownPicksThroughTheMenu()
    {
        QQuickItem *page = nullptr;
        RailExpandController *c = open({{"title", "A shelf"}, {"seed", m_seed}}, &page);
        QQuickItem *dropdown = nullptr;
        // The dropdown is looked up again on each try, and the assignment inside the condition
        // keeps the one that was finally visible.
        QTRY_VERIFY((dropdown = findPreferVisible(page, QStringLiteral("sortDropdown"))) && dropdown->isVisible());
        const double width = dropdown->width();
        QCOMPARE(findPreferVisible(dropdown, QStringLiteral("railDropdownLabel"))->property("text").toString(), QStringLiteral("Default"));
        scene.click(dropdown);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        QTRY_VERIFY(dropdown->property("open").toBool());
        scene.frame(QStringLiteral("see_all_sort_menu"));
        // The menu is searched from the scene and not from the dropdown, since it opens as a panel
        // of its own.
        QQuickItem *rating = seeAllMenuRow(scene.find(QStringLiteral("liquidMenuPanel")), QStringLiteral("Rating"));
        QVERIFY(rating);
        scene.click(rating);
        QTRY_COMPARE(c->state().filters.sort, QStringLiteral("Rating"));
        QTRY_VERIFY(!dropdown->property("open").toBool());
        // The panel has to be gone before the dropdown is clicked again, or the next wait for an
        // open menu could be met by the old one.
        QTRY_VERIFY(!scene.find(QStringLiteral("liquidMenuPanel")));
        QCOMPARE(findPreferVisible(dropdown, QStringLiteral("railDropdownLabel"))->property("text").toString(), QStringLiteral("Rating"));
        // The pill keeps its width whatever is chosen.
        QCOMPARE(dropdown->width(), width);
        // A shelf of 12 known whole: nothing sorted "within".
        QVERIFY(!c->sortedWithinNote());
        // Dismissing, or choosing the same value, picks nothing.
        QSignalSpy picked(dropdown, SIGNAL(picked(QString)));
        scene.click(dropdown);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("liquidMenuPanel")));
        scene.click(dropdown);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        scene.click(seeAllMenuRow(scene.find(QStringLiteral("liquidMenuPanel")), QStringLiteral("Rating")));
        QTRY_VERIFY(!scene.find(QStringLiteral("liquidMenuPanel")));
        QCOMPARE(picked.size(), 0);
        // An unmatched selection shows the first label, and picking it is a change.
        dropdown->setProperty("selected", QStringLiteral("Popularity"));
        QCOMPARE(findPreferVisible(dropdown, QStringLiteral("railDropdownLabel"))->property("text").toString(), QStringLiteral("Default"));
        scene.click(dropdown);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        scene.click(seeAllMenuRow(scene.find(QStringLiteral("liquidMenuPanel")), QStringLiteral("Default")));
        QTRY_COMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().toString(), QStringLiteral("Default"));
    }

    void fromHomeTheRailsCardsFlyInAndGrow()
    {
        QTRY_VERIFY(scene.find(QStringLiteral("homeSection_row-latest")));
        QQuickItem *latest = scene.find(QStringLiteral("homeSection_row-latest"));
        QTRY_VERIFY(findPreferVisible(latest, QStringLiteral("homeCard")));
        scene.click(findPreferVisible(latest, QStringLiteral("railHeadingTitle")));
        // The push is seen as a depth of 2, after which the top object is the new page and no
        // longer home.
        QTRY_COMPARE(scene.inner()->depth(), 2);
        auto *page = qobject_cast<QQuickItem *>(scene.inner()->topObject());
        auto *c = page->property("controller").value<RailExpandController *>();
        // Rail-sized while flying, the column's width once settled. A build slow enough (the
        // sanitized one) is past the flight before the page can be looked at: it says so.
        if (QTest::qWaitFor([&] { return c->inFlight(); }, 3000))
            QCOMPARE(page->property("cardWidth").toDouble(), 153.6);
        else
            qInfo("the flight was over before the page could be looked at: its in-flight width is not checked");
        // The width is compared with the column only after the flight, since until then the card
        // has the rail's 153.6.
        QTRY_VERIFY(!c->inFlight());
        const double column = page->property("columnWidth").toDouble();
        QTRY_COMPARE(findPreferVisible(page, QStringLiteral("seeAllCard"))->width(), column);
        // Posters are asked at the rail's width whatever the card's.
        QCOMPARE(findPreferVisible(page, QStringLiteral("seeAllCard"))->property("posterPaintedWidth").toDouble(), 153.6);
        // Only the seed's titles carry a flight tag.
        QTRY_VERIFY(c->itemCount() > c->state().seededIds.size());
        QList<QQuickItem *> cells;
        findAllNamed(page, QStringLiteral("seeAllCell"), cells);
        QVERIFY(!cells.isEmpty());
        // Cells are checked both ways: a seeded title must have a tag to fly with, and one the
        // loader added must have none. The tag sits on the card's parent. The id is read as a
        // double, the number type of QML, which holds whole numbers exactly up to 2^53.
        for (QQuickItem *cell : cells) {
            QQuickItem *card = findPreferVisible(cell, QStringLiteral("seeAllCard"));
            const qint64 id = qint64(card->property("contentId").toDouble());
            const QString tag = card->parentItem()->property("tag").toString();
            QCOMPARE(tag.isEmpty(), !c->state().seededIds.contains(id));
        }
        QTest::qWait(800);
        scene.frame(QStringLiteral("see_all_latest"));
        // Closing snaps them back to the rail's width at once.
        scene.key(Qt::Key_Escape);
        // Checked with no wait after the key, so the widths must have changed in the same turn.
        // The page still exists at this point, because the route runs backwards before the depth
        // returns to 1.
        QVERIFY(c->reversing());
        QCOMPARE(page->property("cardWidth").toDouble(), 153.6);
        QCOMPARE(findPreferVisible(page, QStringLiteral("seeAllCard"))->width(), 153.6);
        QTRY_COMPARE(scene.inner()->depth(), 1);
    }

    void withoutAScopeTheCardsAreFullWidthAtOnce()
    {
        // Set after init() has loaded the scene and before the click, so it applies to the opening
        // of the page. The next init() turns animations on again.
        Motion::instance().setAnimationsOff(true);
        QTRY_VERIFY(scene.find(QStringLiteral("homeSection_row-latest")));
        QQuickItem *latest = scene.find(QStringLiteral("homeSection_row-latest"));
        QTRY_VERIFY(findPreferVisible(latest, QStringLiteral("homeCard")));
        scene.click(findPreferVisible(latest, QStringLiteral("railHeadingTitle")));
        QTRY_COMPARE(scene.inner()->depth(), 2);
        auto *page = qobject_cast<QQuickItem *>(scene.inner()->topObject());
        QTRY_VERIFY(findPreferVisible(page, QStringLiteral("seeAllCard")));
        // Compared as soon as a card is found, with no wait for a width to grow, since nothing
        // flies in here.
        QCOMPARE(findPreferVisible(page, QStringLiteral("seeAllCard"))->width(), page->property("columnWidth").toDouble());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestSeeAllPage)

#include "test_see_all_page.moc"
