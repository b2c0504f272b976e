// The collection page in the real root view against the stand-in: home's "Trending" and
// "Watched" pages opened as a viewer opens them, the grid/list switch and its memory per title,
// marks set elsewhere, the empty and error messages, duplicates, and removal (refused and
// accepted) through a collection owner of the test's own.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "core/session/auth_service.h"
#include "core/session/interactions_store.h"
#include "core/theme/motion.h"
#include "features/collection/collection_controller.h"
#include "features/collection/collection_screen_opener.h"
#include "features/home/home_controller.h"
#include "features/shell/shell_scene.h"
#include "../home/secure_store_check.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Walks the visual tree through childItems, parents before children, and collects hidden items
// too. Matches come out in tree order, which callers rely on when they take the first one. A null
// item adds nothing, so a failed lookup can be passed in.
void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, name, out);
}

// Prefers a visible match because several items may share an object name. If all matches are
// hidden it returns the first of them, which lets a test assert that the item exists but is not
// shown. Without a match the result is null, so callers that dereference it at once rely on the
// name being present.
QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAll(root, name, found);
    for (QQuickItem *item : found)
        if (item->isVisible())
            return item;
    return found.value(0);
}

// Counts only what is shown, so items that a view keeps but hides do not add to the number.
int visibleCount(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAll(root, name, found);
    return int(std::count_if(found.begin(), found.end(), [](QQuickItem *i) { return i->isVisible(); }));
}

ApiContent screenTitle(qint64 id, const QString &name, const QStringList &genres = {})
{
    ApiContent c;
    c.contentId = id;
    c.title = name;
    c.genres = genres;
    c.releaseDate = QStringLiteral("2001-01-01");
    return c;
}

// Reads the ids in model order, duplicates and zeros included, so a comparison also catches a
// title that returns to the wrong place.
QList<qint64> idsOf(const CollectionTitlesModel *model)
{
    QList<qint64> ids;
    for (const CollectionEntry &e : model->titles())
        ids.push_back(e.title.contentId);
    return ids;
}

} // namespace

// A collection whose titles the test sets, and whose removals it answers.
class FixedCollection : public CollectionRemover
{
public:
    QList<ApiContent> titles;
    // While unset, the source reports the number of titles. A test sets it to act as a collection
    // larger than the page it delivers.
    std::optional<qint64> total;
    bool fail = false;
    bool accept = true;
    QList<qint64> removed;
    std::shared_ptr<QPromise<bool>> gate; // holds a removal's answer while set

    QCoro::Task<bool> removeTitle(qint64 contentId) override
    {
        // Recorded before any answer, so refused removals appear here as well as accepted ones.
        removed.push_back(contentId);
        if (gate) {
            // The coroutine keeps its own reference to the promise, so it stays alive across the
            // suspension even if the test resets the gate meanwhile.
            auto held = gate;
            const bool answer = co_await held->future();
            co_return answer;
        }
        co_return accept;
    }
};

// Hands the controller the titles that FixedCollection holds at the moment of the fetch. A test
// therefore has to set titles, total and fail before it opens the page.
class FixedSource : public CollectionSource
{
public:
    // Not owned. It is set once in initTestCase and must be set before the first fetch, which
    // dereferences it.
    FixedCollection *collection = nullptr;
    QCoro::Task<ApiPage> collectionPage() override
    {
        // Thrown inside a coroutine, the exception reaches whoever awaits the page, which is how
        // the error face is brought about.
        if (collection->fail)
            throw std::runtime_error("offline");
        co_return ApiPage{collection->titles, collection->total.value_or(collection->titles.size()), false};
    }
};

class TestCollectionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    FixedCollection m_collection;
    FixedSource m_source;

    // Gives null while the home screen does not exist yet, so init() can poll it during loading.
    HomeController *home()
    {
        QQuickItem *screen = scene.find(QStringLiteral("HomeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    // Pages are pushed on the inner navigator where there is one. It is looked up on each call, so
    // the result always belongs to the scene loaded now.
    Navigator *navigator() { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *topScreen() { return ShellScene::screenOf(navigator()->topObject()); }
    // Accepts a null page and also gives null when the property holds no collection controller, so
    // it can be polled while a page is being pushed.
    CollectionController *pageController(QQuickItem *page)
    {
        return page ? page->property("controller").value<CollectionController *>() : nullptr;
    }
    void signIn()
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QVERIFY(AuthService::instance().isSignedIn());
        // Signing in does not by itself mean that the marks have arrived. Toggling before they are
        // loaded would start from an unknown state.
        QTRY_VERIFY(InteractionsStore::instance().isLoaded());
    }
    // Opens a collection over the test's titles on the content navigator.
    CollectionController *openFixed(CollectionScreenOptions options, QQuickItem **page = nullptr)
    {
        // The options come in by value, so the caller's copy keeps its own fetch and can be reused
        // for the next page. The source travels as a plain QObject pointer inside the variant.
        options.fetch = {{QStringLiteral("kind"), QStringLiteral("person")},
                         {QStringLiteral("source"), QVariant::fromValue<QObject *>(&m_source)}};
        // Taken before the push, so the wait below recognises the new page by the depth growing by
        // exactly one.
        const int depth = navigator()->depth();
        openCollectionScreen(scene.find(QStringLiteral("HomeScreen")), options);
        if (!QTest::qWaitFor([&] { return navigator()->depth() == depth + 1 && topScreen(); }))
            return nullptr;
        if (!idle())
            return nullptr;
        // Handed out before loading ends; the caller may use it only when the returned controller
        // is not null.
        QQuickItem *screen = topScreen();
        if (page)
            *page = screen;
        CollectionController *c = pageController(screen);
        // A failed load also ends the wait, because the error page is a result that tests want to
        // look at. Null is returned only when a wait runs out or no controller is found.
        if (c && !QTest::qWaitFor([c] { return c->loaded() || c->failed(); }, 10000))
            return nullptr;
        return c;
    }
    // A page still moving in or out takes no taps.
    bool idle()
    {
        // The stack is busy for as long as a push or pop transition runs.
        return QTest::qWaitFor([this] { return !navigator()->stack()->property("busy").toBool(); });
    }
    void back()
    {
        QVERIFY(idle());
        const int depth = navigator()->depth();
        // Searches the top screen only, since the pages below it may have a back button with the
        // same name.
        scene.click(findIn(topScreen(), QStringLiteral("backRowButton")));
        QTRY_COMPARE(navigator()->depth(), depth - 1);
    }

private slots:
    void initTestCase()
    {
        // Signing in needs the secure store. Failing here stops the run with the reason, as Qt
        // Test skips the test functions once initTestCase has failed.
        if (const QString missing = secureStoreUnavailable(); !missing.isEmpty())
            QFAIL(qPrintable(missing));
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        m_source.collection = &m_collection;
    }
    void init()
    {
        // The service, the cache, the remembered choices and the test's collection all outlive a
        // test, so each is put back here; otherwise results would depend on the order of the
        // tests.
        m_service->reset();
        api().clearCache();
        StructureChoice::forgetForTests();
        m_collection.titles.clear();
        m_collection.total.reset();
        m_collection.fail = false;
        m_collection.accept = true;
        m_collection.removed.clear();
        m_collection.gate.reset();
        Motion::instance().setAnimationsOff(false);
        QVERIFY(scene.load(1280, 800));
        // Every test starts from the home screen, either through its rails or by using it as the
        // item from which a page is opened, so it has to be ready first.
        QTRY_VERIFY(home() && home()->phase() == QStringLiteral("ready"));
    }
    void cleanup()
    {
        // The scene goes before the session, so no screen is left to react to the sign-out. Both
        // steps also run after a failed test.
        scene.unload();
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }

    void trendingFromTheRail()
    {
        HomeController *h = home();
        const int index = h->sections()->indexOf(QStringLiteral("row-trending"));
        QVERIFY(index >= 0);
        // A view creates its delegates only around the visible part, so the section may not exist
        // until the page has been scrolled to it. The lookup below is polled for the same reason.
        QMetaObject::invokeMethod(scene.find(QStringLiteral("homePage")), "positionViewAtIndex", Q_ARG(int, index),
                                  Q_ARG(int, 1));
        QQuickItem *section = nullptr;
        QTRY_VERIFY((section = scene.find(QStringLiteral("homeSection_row-trending"))));
        QQuickItem *heading = findIn(section, QStringLiteral("railHeadingTitle"));
        QVERIFY(heading && heading->isVisible());
        // Kept for the whole test: the second opening at the end compares against the same depth.
        const int depth = navigator()->depth();
        scene.click(heading);
        QTRY_COMPARE(navigator()->depth(), depth + 1);
        QVERIFY(idle());
        QQuickItem *page = topScreen();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("CollectionScreen"));
        CollectionController *c = pageController(page);
        QTRY_VERIFY(c->loaded());
        QVERIFY(c->itemCount() > 0);
        QCOMPARE(findIn(page, QStringLiteral("collectionTitle"))->property("text").toString(), QStringLiteral("Trending"));
        // Uses the plural form, so this check needs a Trending page that does not count exactly
        // one title.
        QCOMPARE(findIn(page, QStringLiteral("collectionCount"))->property("text").toString(),
                 QStringLiteral("%1 titles").arg(c->count()));
        // Home opens this page without filters or the watch-status split. Both items are there to
        // be found but must stay hidden.
        QVERIFY(!findIn(page, QStringLiteral("collectionToolbar"))->isVisible());
        QVERIFY(!findIn(page, QStringLiteral("watchStatusBar"))->isVisible());
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionCard")));
        // Computed from the page's width, not the window's, so the check still holds if the shell
        // takes some of the room.
        QCOMPARE(findIn(page, QStringLiteral("collectionCard"))->width(), collectionGrid(page->width()).tileWidth);
        QCOMPARE(c->columns(), collectionGrid(page->width()).columns);
        QTest::qWait(1000); // posters from the stand-in's image service
        scene.frame(QStringLiteral("collection_trending_grid_1280"));

        // Rows, numbered, with their four actions.
        scene.click(findIn(page, QStringLiteral("listViewWell")));
        QTRY_VERIFY(c->listView());
        // The tap on the switch must store the choice under the page title as well as change this
        // page; the reopening below depends on it.
        QVERIFY(StructureChoice::listFor(QStringLiteral("Trending")));
        QTRY_VERIFY(findIn(page, QStringLiteral("contentListRow")));
        QQuickItem *row = findIn(page, QStringLiteral("contentListRow"));
        QCOMPARE(row->property("position").toInt(), 1);
        QTest::qWait(800);
        scene.frame(QStringLiteral("collection_trending_rows_1280"));
        back();

        // The next Trending page opens as rows.
        QVERIFY(idle());
        // The heading found earlier is still valid, because the home screen stays on the stack
        // beneath the collection page.
        scene.click(heading);
        QTRY_COMPARE(navigator()->depth(), depth + 1);
        // Both parts are polled together: the new page may lack its controller at first, and the
        // null check guards the call.
        QTRY_VERIFY(pageController(topScreen()) && pageController(topScreen())->listView());
        back();
    }

    void watchedFollowsMarksSetElsewhere()
    {
        signIn();
        // At least two watched titles, whatever the account held.
        QList<qint64> marked;
        // toggle() flips a mark, so ids that are already watched are skipped; calling it on them
        // would take the mark off. Only the ids changed here are noted for restoring.
        for (qint64 id : {101, 102})
            if (!InteractionsStore::instance().has(Interaction::watched, id)) {
                QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, id));
                marked.push_back(id);
            }
        // A list fetched before the two marks were set would lack them, so the page has to be read
        // afresh.
        api().clearCache();
        CollectionScreenOptions options;
        options.title = QStringLiteral("Watched");
        options.showWatchStatus = true;
        options.numbered = true;
        options.fetch = {{QStringLiteral("kind"), QStringLiteral("myInteraction")},
                         {QStringLiteral("mark"), QStringLiteral("watched")}};
        const int depth = navigator()->depth();
        openCollectionScreen(scene.find(QStringLiteral("HomeScreen")), options);
        QTRY_COMPARE(navigator()->depth(), depth + 1);
        QVERIFY(idle());
        QQuickItem *page = topScreen();
        CollectionController *c = pageController(page);
        QTRY_VERIFY(c->loaded());
        // One title is unmarked below, and the watched side must still have something to show
        // after that.
        QVERIFY(c->itemCount() > 1);
        QTRY_VERIFY(findIn(page, QStringLiteral("watchStatusBar"))->isVisible());
        const int watched = c->watchedCount();
        // On this page each title starts out watched, which makes the item count the baseline for
        // the steps that follow.
        QCOMPARE(watched, c->itemCount());
        // Taken after the page has loaded, so any later rise would mean that a mark change caused
        // another fetch.
        const int fetches = m_service->count(QStringLiteral("/svc/api/interactions/watched"));
        c->setDimWatched(true);
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionDim")));
        QVERIFY(findIn(page, QStringLiteral("collectionDim"))->property("watched").toBool());
        QTest::qWait(600);
        scene.frame(QStringLiteral("collection_watched_dim_1280"));

        // Unmarked on another screen: the counts and the dimming follow, nothing is fetched.
        const qint64 id = c->items().first().title.contentId;
        QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, id));
        // Checked without polling: the count must already have followed by the time the toggle is
        // finished.
        QCOMPARE(c->watchedCount(), watched - 1);
        c->setStatus(QStringLiteral("toWatch"));
        // The unmarked title stays among the page's items and only changes sides, so "toWatch"
        // shows exactly that one.
        QCOMPARE(c->shownCount(), 1);
        QCOMPARE(idsOf(c->titles()), QList<qint64>{id});
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionDim")));
        QVERIFY(!findIn(page, QStringLiteral("collectionDim"))->property("watched").toBool());
        c->setStatus(QStringLiteral("watched"));
        // itemCount() is unchanged by the unmarking; only the share shown as watched is one
        // smaller.
        QCOMPARE(c->shownCount(), c->itemCount() - 1);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/interactions/watched")), fetches);
        // Marks the title again, which shows the count rising as well and leaves the account as
        // the page found it.
        QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, id));
        QCOMPARE(c->watchedCount(), watched);
        back();
        for (qint64 markedId : marked)
            QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::watched, markedId));
    }

    void countsAndMessages()
    {
        // A single title, to see the singular label on a real page.
        m_collection.titles = {screenTitle(1, QStringLiteral("Only"))};
        CollectionScreenOptions options;
        options.title = QStringLiteral("Singles");
        options.showFilters = true;
        QQuickItem *page = nullptr;
        CollectionController *c = openFixed(options, &page);
        QVERIFY(c);
        QTRY_COMPARE(findIn(page, QStringLiteral("collectionCount"))->property("text").toString(),
                     QStringLiteral("1 title"));
        QVERIFY(findIn(page, QStringLiteral("structureToggle"))->isVisible());
        // A filter that leaves nothing, typed through the toolbar's own state.
        c->setStatus(QStringLiteral("watched"));
        // No one is signed in and id 1 has no mark, so the watched split is empty although the
        // collection holds a title.
        QCOMPARE(c->face(), QStringLiteral("empty"));
        QCOMPARE(findIn(page, QStringLiteral("collectionMessageDetail"))->property("text").toString(),
                 QStringLiteral("Nothing matches that filter."));
        back();

        // The previous page has been popped. openFixed() gives a new controller and page, and the
        // old pointers must not be used again.
        m_collection.titles = {};
        options.title = QStringLiteral("Nothing");
        c = openFixed(options, &page);
        QVERIFY(c);
        QCOMPARE(c->face(), QStringLiteral("empty"));
        // A sort is not a filter, so the message must still say that the collection is empty, as
        // in the rules' table.
        c->setFilters(CollectionFilterState{}.withSort(QStringLiteral("Title")).toMap());
        QTRY_COMPARE(findIn(page, QStringLiteral("collectionMessageTitle"))->property("text").toString(),
                     QStringLiteral("Nothing here."));
        QCOMPARE(findIn(page, QStringLiteral("collectionMessageDetail"))->property("text").toString(),
                 QStringLiteral("This collection is empty."));
        // With no titles there is nothing to lay out, so the grid/list switch is hidden too.
        QVERIFY(!findIn(page, QStringLiteral("structureToggle"))->isVisible());
        scene.frame(QStringLiteral("collection_empty_1280"));
        back();

        // The source now throws instead of answering. openFixed() still returns a controller,
        // since a failed load ends its wait.
        m_collection.fail = true;
        options.title = QStringLiteral("Broken");
        c = openFixed(options, &page);
        QVERIFY(c);
        QCOMPARE(c->face(), QStringLiteral("error"));
        QTRY_COMPARE(findIn(page, QStringLiteral("collectionMessageTitle"))->property("text").toString(),
                     QStringLiteral("Couldn't load this page."));
        QCOMPARE(findIn(page, QStringLiteral("collectionMessageDetail"))->property("text").toString(),
                 QStringLiteral("Check your connection and try again."));
        back();
    }

    void duplicatesShowOnlyWithoutFilters_data()
    {
        QTest::addColumn<bool>("showFilters");
        QTest::addColumn<int>("shown");
        QTest::newRow("without filters") << false << 4;
        // The titles have ids 5, 6, 5 and 0. Filters drop the second 5 and keep the title without
        // an id, which leaves three.
        QTest::newRow("with filters") << true << 3;
    }
    void duplicatesShowOnlyWithoutFilters()
    {
        QFETCH(bool, showFilters);
        QFETCH(int, shown);
        m_collection.titles = {screenTitle(5, QStringLiteral("Twice")), screenTitle(6, QStringLiteral("Once")),
                               screenTitle(5, QStringLiteral("Twice")), screenTitle(0, QStringLiteral("No id"))};
        CollectionScreenOptions options;
        options.title = QStringLiteral("Doubles");
        options.showFilters = showFilters;
        CollectionController *c = openFixed(options);
        QVERIFY(c);
        QCOMPARE(c->shownCount(), shown);
        // In the list each title has a row of its own, so visible rows can be compared directly
        // with the number of titles shown.
        c->setListView(true);
        QTRY_COMPARE(visibleCount(topScreen(), QStringLiteral("contentListRow")), shown);
        back();
    }

    void removalIsUndoneWhenRefused()
    {
        m_collection.titles = {screenTitle(1, QStringLiteral("A")), screenTitle(2, QStringLiteral("B")),
                               screenTitle(3, QStringLiteral("C")), screenTitle(0, QStringLiteral("No id"))};
        // More than the four titles delivered, so the checks below show that the count follows the
        // reported total and not the length of the loaded page.
        m_collection.total = 40;
        CollectionScreenOptions options;
        options.title = QStringLiteral("Mine");
        options.remover = &m_collection;
        QQuickItem *page = nullptr;
        CollectionController *c = openFixed(options, &page);
        QVERIFY(c);
        QTRY_VERIFY(findIn(page, QStringLiteral("cardRemoveBadge")));
        QTest::qWait(300);
        scene.frame(QStringLiteral("collection_removable_1280"));

        // Refused: gone at once, back in its place with the count.
        m_collection.gate = std::make_shared<QPromise<bool>>();
        // The promise has to be started before a result is added. From here on the removal hangs
        // until the test answers it.
        m_collection.gate->start();
        // A model row is a row of the grid and TilesRole lists its tiles. Tile 1 of row 0 is the
        // title with id 2, and remove() takes its key, not its id.
        const QString second = c->titles()->data(c->titles()->index(0), CollectionTitlesModel::TilesRole)
                                   .toList().value(1).toMap().value("key").toString();
        c->remove(second);
        // Compared at once while the answer is still held, which proves that the title goes before
        // the owner has replied.
        QCOMPARE(idsOf(c->titles()), (QList<qint64>{1, 3, 0}));
        QCOMPARE(c->count(), 39);
        // Adding false refuses the removal, and finishing the promise lets the waiting coroutine
        // go on. It resumes through the event loop, so the next check polls.
        m_collection.gate->addResult(false);
        m_collection.gate->finish();
        // Id 2 must return between 1 and 3, not at the end, and the count goes back from 39 to 40.
        QTRY_COMPARE(idsOf(c->titles()), (QList<qint64>{1, 2, 3, 0}));
        QCOMPARE(c->count(), 40);
        QCOMPARE(m_collection.removed, QList<qint64>{2});
        // Without a gate the owner answers at once with accept, which init() has set to true.
        m_collection.gate.reset();

        // Accepted, by the badge itself.
        QList<QQuickItem *> badges;
        findAll(page, QStringLiteral("cardRemoveBadge"), badges);
        // Each of the four titles has a badge item, the one without an id included.
        QVERIFY(badges.size() >= 4);
        // Badges are collected in tree order, so the first belongs to id 1.
        scene.click(badges.first());
        QTRY_COMPARE(idsOf(c->titles()), (QList<qint64>{2, 3, 0}));
        QCOMPARE(c->count(), 39);
        // The 2 comes from the refused attempt; the click adds only the 1.
        QCOMPARE(m_collection.removed, (QList<qint64>{2, 1}));

        // A title without an id stays.
        const QString last = c->titles()->data(c->titles()->index(0), CollectionTitlesModel::TilesRole)
                                 .toList().value(2).toMap().value("key").toString();
        // After the removal row 0 holds 2, 3 and 0, so tile 2 is the title without an id.
        c->remove(last);
        QCOMPARE(idsOf(c->titles()), (QList<qint64>{2, 3, 0}));
        // The size is still two: for a title without an id the owner is not even asked.
        QCOMPARE(m_collection.removed.size(), 2);
        back();
    }

    void theListChoiceIsPerTitleAndFollowsARename()
    {
        m_collection.titles = {screenTitle(1, QStringLiteral("A")), screenTitle(2, QStringLiteral("B"))};
        // Stored before the page opens, so the first page has a remembered list choice that it
        // must ignore.
        StructureChoice::remember(QStringLiteral("Known For"), true);
        CollectionScreenOptions options;
        options.title = QStringLiteral("Known For");
        options.allowListView = false;
        CollectionController *c = openFixed(options);
        QVERIFY(c);
        QVERIFY(!c->listView()); // not offered: a grid
        back();

        options.allowListView = true;
        options.title = QStringLiteral("Old name");
        c = openFixed(options);
        QVERIFY(c);
        // Nothing was ever chosen under this title; the choice for "Known For" must not leak into
        // it.
        QVERIFY(!c->listView());
        c->setListView(true);
        // Renaming an open page keeps its current layout and stores the choice under the new
        // title, so a later page with that name opens as a list.
        c->setTitle(QStringLiteral("New name"));
        QVERIFY(c->listView());
        QVERIFY(StructureChoice::listFor(QStringLiteral("New name")));
        back();
    }

    void narrowGridReflows()
    {
        m_collection.titles = {screenTitle(1, QStringLiteral("A")), screenTitle(2, QStringLiteral("B")),
                               screenTitle(3, QStringLiteral("C"))};
        // Resized before the page opens, so its first layout is already the narrow one.
        QVERIFY(scene.resize(800, 800));
        CollectionScreenOptions options;
        options.title = QStringLiteral("Narrow");
        options.showFilters = true;
        QQuickItem *page = nullptr;
        CollectionController *c = openFixed(options, &page);
        QVERIFY(c);
        QCOMPARE(c->columns(), collectionGrid(page->width()).columns);
        // By the arithmetic in the rules' table, a page 800 wide has 768 + 12 = 780 to share, and
        // 780 / 182 rounds down to four. The check above only ties the controller to the function;
        // this one fixes the number.
        QCOMPARE(c->columns(), 4);
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionCard")));
        QTest::qWait(300);
        scene.frame(QStringLiteral("collection_800"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestCollectionScreen)

#include "test_collection_screen.moc"
