// The browse page against the stand-in: the preset's request, what each filter change sends
// after the 250 ms wait (driven by a ManualScheduler), the newest answer winning, catalogue
// refreshes, the count line and messages; and the page in the real root view, opened from the
// sidebar at 1280 x 800 and from the home menu at 800 x 800.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "core/api/catalogue_updates.h"
#include "core/telemetry/scheduler.h"
#include "features/browse/browse_controller.h"
#include "features/collection/collection_filter_kit.h"
#include "features/collection/genre_vocabulary.h"
#include "features/shell/shell_scene.h"
#include "support/stand_in.h"

#include "support/test_main.h"
#include "support/test_metatypes.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Answer = StandIn::Answer;
using Change = CollectionFilterState::Change;

namespace {

constexpr char kBrowse[] = "/svc/api/content/browse";

// Walks the visual tree through childItems(), not the QObject children, and lists a parent before
// its descendants. Matches are appended to `out`, so the caller passes an empty list. A null item
// ends the walk at once.
void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, name, out);
}

// Several items can share an object name, so the first visible match wins. If all matches are
// hidden the first of them is returned, and with no match the result is null, because value(0) on
// an empty list gives a default pointer. A caller that needs something on screen must still test
// isVisible().
QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAll(root, name, found);
    for (QQuickItem *item : found)
        if (item->isVisible())
            return item;
    return found.value(0);
}

// The row of the open pop-up menu that reads `label`.
QQuickItem *menuRow(QQuickItem *item, const QString &label)
{
    if (!item)
        return nullptr;
    // The label alone is not enough, since another item in the panel may carry the same text. A
    // row must also declare a chosen() signal; indexOfSignal() gives -1 where there is none.
    if (item->property("label").toString() == label && item->metaObject()->indexOfSignal("chosen()") >= 0)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = menuRow(child, label))
            return found;
    return nullptr;
}

Json titleRow(qint64 id, const QString &title, const QStringList &genres = {})
{
    // Started as an array so that a title without genres carries an empty list, as the loop would
    // then add nothing to give the value a type.
    Json g = Json::array();
    for (const QString &name : genres)
        g.push_back(Json{{"title", name.toStdString()}});
    return Json{{"content_id", id}, {"title", title.toStdString()}, {"content_type", "MOVIE"}, {"genres", g}};
}

} // namespace

class TestBrowsePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared before the scheduler that is built on it, so it is also destroyed after it.
    TestClock m_clock;
    std::unique_ptr<ManualScheduler> m_scheduler;
    ShellScene scene;

    // Returns a controller whose first answer is in, or null after 15 seconds without one, which
    // is why callers check the pointer first. The scheduler is not advanced here: the opening
    // request does not go through the filter wait.
    std::unique_ptr<BrowseController> open()
    {
        auto c = std::make_unique<BrowseController>();
        // The scheduler and the width go in before componentComplete(), which sets off the first
        // load; set later, they would miss it.
        c->setScheduler(*m_scheduler);
        c->setPageWidth(1000);
        // Made before the load starts, because a spy records only what is emitted after its
        // creation.
        QSignalSpy settled(c.get(), &BrowseController::settled);
        c->componentComplete();
        if (!settled.wait(15000))
            return nullptr;
        return c;
    }
    QList<StandIn::Request> browses() { return m_service->log(QString::fromLatin1(kBrowse)); }
    QUrlQuery lastQuery()
    {
        const auto log = browses();
        // last() must not be called on an empty list, so an empty log yields an empty query.
        return log.isEmpty() ? QUrlQuery() : log.last().queryItems();
    }
    // A change as the toolbar makes it, then the wait, then its answer.
    bool change(BrowseController &c, const CollectionFilterState &next)
    {
        api().clearCache();
        QSignalSpy settled(&c, &BrowseController::settled);
        c.applyFilters(next);
        // Moves the manual clock by exactly the wait, so the request goes out without real time
        // passing for it. The wait() that follows is for the answer alone.
        m_scheduler->advance(BrowseController::kDebounceMs);
        return settled.wait(15000);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        m_scheduler = std::make_unique<ManualScheduler>(m_clock);
    }
    void init()
    {
        // The service, the client's cache and the genre vocabulary outlive a single test. All
        // three are put back here so that no test depends on which ones ran before it.
        m_service->reset();
        api().clearCache();
        GenreVocabulary::forgetForTests();
    }
    // QtTest calls it after a failed test too, so a scene left loaded by an early return from a
    // QVERIFY is still taken down.
    void cleanup() { scene.unload(); }

    void opensOnThePreset()
    {
        auto c = open();
        QVERIFY(c);
        QCOMPARE(browses().size(), 1);
        const QUrlQuery q = lastQuery();
        QCOMPARE(q.queryItemValue("content_type"), QStringLiteral("MOVIE"));
        QCOMPARE(q.queryItemValue("min_rating"), QStringLiteral("7"));
        QCOMPARE(q.queryItemValue("min_votes"), QStringLiteral("50000"));
        // QUrlQuery leaves a plus sign as it is, even when asked for full decoding. Replacing it
        // lets the comparison hold whether the spaces were sent as + or as %20.
        QCOMPARE(q.queryItemValue("countries", QUrl::FullyDecoded).replace(u'+', u' '),
                 QStringLiteral("United States,United Kingdom,Japan,South Korea,Canada,France,Spain,China"));
        QCOMPARE(q.queryItemValue("sort_by"), QStringLiteral("year"));
        QCOMPARE(q.queryItemValue("sort_order"), QStringLiteral("desc"));
        // Passing the name as the message tells which of the four items was found, as the loop
        // shares one check.
        for (const char *absent : {"year_from", "year_to", "max_votes", "genres"})
            QVERIFY2(!q.hasQueryItem(QString::fromLatin1(absent)), absent);
        // Type, rating, votes and the country list make four; the sort is not counted. The chips
        // below are also four, but a different four: they show the sort and leave out the
        // countries.
        QCOMPARE(c->badgeCount(), 4);
        QVERIFY(c->presetActive());
        QCOMPARE(c->face(), QStringLiteral("grid"));
        QStringList chips;
        for (const QVariant &chip : CollectionFilterKit::chips(c->filters()))
            chips.push_back(chip.toMap().value("label").toString());
        QCOMPARE(chips, (QStringList{"Movie", "7+ rating", "min 50K+ votes", QStringLiteral("Year \u2193")}));
    }

    void aSortKeepsThePresetAndATypeDropsIt()
    {
        auto c = open();
        QVERIFY(c);
        QVERIFY(change(*c, c->filterState().withSort(QStringLiteral("Title"))));
        QVERIFY(c->presetActive());
        // Still 4 with another sort, and the countries are still sent, because sorting is not a
        // filter change.
        QCOMPARE(c->badgeCount(), 4);
        QVERIFY(lastQuery().hasQueryItem("countries"));
        QCOMPARE(lastQuery().queryItemValue("sort_by"), QStringLiteral("title"));
        QCOMPARE(lastQuery().queryItemValue("sort_order"), QStringLiteral("desc"));

        // Removing the "Movie" chip: the type and the countries go, for good.
        QVERIFY(change(*c, c->filterState().copyWith(Change{.type = QStringLiteral("All")})));
        QVERIFY(!c->presetActive());
        // From 4 to 2: the type goes and takes the countries with it, which leaves the rating and
        // the votes.
        QCOMPARE(c->badgeCount(), 2);
        QVERIFY(!lastQuery().hasQueryItem("content_type"));
        QVERIFY(!lastQuery().hasQueryItem("countries"));
        // Putting the same values back does not bring the preset back.
        QVERIFY(change(*c, c->filterState().copyWith(Change{.type = QStringLiteral("Movie")})));
        QVERIFY(!c->presetActive());
        QVERIFY(!lastQuery().hasQueryItem("countries"));
    }

    // Genres are not part of the request. The service is asked without them, and the controller
    // narrows the answer itself, so visible() and the count line must both reflect the narrowed
    // list.
    void aGenreFiltersHere()
    {
        auto c = open();
        QVERIFY(c);
        // The genre of the first title of the page, so something stays.
        const QList<ApiContent> first = c->visible();
        QVERIFY(!first.isEmpty());
        QVERIFY(!first.first().genres.isEmpty());
        const QString genre = first.first().genres.first();
        api().clearCache();
        c->applyFilters(c->filterState().copyWith(Change{.genres = QStringList{genre}}));
        // The grid clears at once and nothing is asked until the wait is over.
        QCOMPARE(c->face(), QStringLiteral("loading"));
        QVERIFY(c->countText().isEmpty());
        QCOMPARE(browses().size(), 1);
        QSignalSpy settled(c.get(), &BrowseController::settled);
        // One millisecond short of the wait must send nothing, and the next one must send the
        // request. The pair pins the length of the wait from both sides.
        m_scheduler->advance(BrowseController::kDebounceMs - 1);
        QCOMPARE(browses().size(), 1);
        m_scheduler->advance(1);
        QVERIFY(settled.wait(15000));
        QCOMPARE(browses().size(), 2);
        QVERIFY(!lastQuery().hasQueryItem("genres"));
        // Choosing a genre is a filter change, so the preset and its countries are dropped as
        // well.
        QVERIFY(!lastQuery().hasQueryItem("countries"));
        const QList<ApiContent> shown = c->visible();
        // Without this the loop below would pass on an empty list.
        QVERIFY(!shown.isEmpty());
        for (const ApiContent &t : shown)
            QVERIFY(t.genres.contains(genre));
        // The number is that of the titles shown, not the total the service reported, which knows
        // nothing of the genre.
        QCOMPARE(c->countText(), QStringLiteral("%1 result%2").arg(shown.size()).arg(shown.size() == 1 ? "" : "s"));
    }

    // Each change restarts the wait. The changes fall at 0, 100 and 200 ms, so nothing may go out
    // at 449 and one request goes out at 450; a wait counted from the first change would have
    // fired at 250. Each change starts from filterState(), so the request carries the last rating,
    // 6, together with the type, and the 8 is not sent.
    void changesWithinTheWaitSendOneRequest()
    {
        auto c = open();
        QVERIFY(c);
        api().clearCache();
        QSignalSpy settled(c.get(), &BrowseController::settled);
        c->applyFilters(c->filterState().copyWith(Change{.minRating = 8}));
        m_scheduler->advance(100);
        c->applyFilters(c->filterState().copyWith(Change{.minRating = 6}));
        m_scheduler->advance(100);
        c->applyFilters(c->filterState().copyWith(Change{.type = QStringLiteral("Anime")}));
        m_scheduler->advance(249);
        QCOMPARE(browses().size(), 1);
        m_scheduler->advance(1);
        QVERIFY(settled.wait(15000));
        QCOMPARE(browses().size(), 2);
        QCOMPARE(lastQuery().queryItemValue("content_type"), QStringLiteral("ANIME"));
        QCOMPARE(lastQuery().queryItemValue("min_rating"), QStringLiteral("6"));
    }

    void onlyTheNewestAnswerCounts()
    {
        auto c = open();
        QVERIFY(c);
        api().clearCache();
        // The first request's answer comes late and names one title; the second's is the
        // stand-in's own.
        m_service->script(QString::fromLatin1(kBrowse),
                          {Answer{.json = Json{{"items", Json::array({titleRow(9001, "Late")})}, {"total", 1}},
                                  .delayMs = 600}});
        QSignalSpy settled(c.get(), &BrowseController::settled);
        c->applyFilters(c->filterState().copyWith(Change{.minRating = 8}));
        m_scheduler->advance(BrowseController::kDebounceMs);
        QTRY_COMPARE(browses().size(), 2);
        c->applyFilters(c->filterState().copyWith(Change{.minRating = 6}));
        m_scheduler->advance(BrowseController::kDebounceMs);
        QVERIFY(settled.wait(15000));
        const int generation = c->generation();
        const QList<ApiContent> newest = c->visible();
        // More than one title proves that the list is not the late answer, which holds just one.
        QVERIFY(newest.size() > 1);
        // Once the late answer is in, nothing has moved.
        QTest::qWait(900);
        // The 900 ms pause outlasts the 600 ms delay. The spy has been listening since before the
        // first change, so a count of 1 also shows that the late answer did not emit settled.
        QCOMPARE(settled.size(), 1);
        QCOMPARE(c->generation(), generation);
        QCOMPARE(c->visible(), newest);
    }

    void aCatalogueRefreshReloadsWithoutClearing()
    {
        auto c = open();
        QVERIFY(c);
        api().clearCache();
        // An announcement for another path must not reload the page. The final count of 2, the
        // opening request plus one refresh, covers this too.
        CatalogueUpdates::instance().announce(QStringLiteral("/api/home"));
        QCOMPARE(c->face(), QStringLiteral("grid"));
        QSignalSpy settled(c.get(), &BrowseController::settled);
        CatalogueUpdates::instance().announce(QStringLiteral("/api/content/browse"));
        QCOMPARE(c->face(), QStringLiteral("grid"));
        QVERIFY(c->itemsHeld());
        QVERIFY(settled.wait(15000));
        QCOMPARE(browses().size(), 2);
    }

    void countsAndMessages_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        const Json one = Json::array({titleRow(1, "One")});
        // The `text` column is the count line, or the detail message on the rows whose face is
        // "empty". A capped total gets a plus sign and the plural even for 1, and the total wins
        // over the number of items: 500 is shown for a single title.
        QTest::newRow("1") << Json{{"items", one}, {"total", 1}} << true << "grid" << "1 result";
        QTest::newRow("1, capped") << Json{{"items", one}, {"total", 1}, {"capped", true}} << true << "grid"
                                   << "1+ results";
        QTest::newRow("500, capped") << Json{{"items", one}, {"total", 500}, {"capped", true}} << true << "grid"
                                     << "500+ results";
        QTest::newRow("no total: the items") << Json{{"items", one}} << true << "grid" << "1 result";
        QTest::newRow("empty under the preset") << Json{{"items", Json::array()}, {"total", 0}} << true << "empty"
                                                << "Try clearing a filter or two.";
        QTest::newRow("empty, nothing chosen") << Json{{"items", Json::array()}, {"total", 0}} << false << "empty"
                                               << "There is nothing to browse right now.";
        // Valid JSON of the wrong shape counts as a failure, and the count line is then empty.
        QTest::newRow("not an object") << Json::array() << true << "error" << "";
    }
    void countsAndMessages()
    {
        QFETCH(Json, answer);
        QFETCH(bool, preset);
        QFETCH(QString, face);
        QFETCH(QString, text);
        auto c = open();
        QVERIFY(c);
        m_service->script(QString::fromLatin1(kBrowse), {Answer{.json = answer}});
        CollectionFilterState next = c->filterState();
        // Both branches must alter the state for a request to follow. Sorting by rating keeps the
        // preset; a default state with a sort has no filters at all, which selects the other empty
        // message.
        if (!preset)
            next = CollectionFilterState{}.withSort(QStringLiteral("Votes"));
        else
            next = next.withSort(QStringLiteral("Rating"));
        QVERIFY(change(*c, next));
        QCOMPARE(c->face(), face);
        if (face == QLatin1String("empty"))
            QCOMPARE(c->emptyDetail(), text);
        else
            QCOMPARE(c->countText(), text);
    }

    void aFailureOffersRetry()
    {
        auto c = open();
        QVERIFY(c);
        // Failing while titles are held (a refresh) keeps them.
        m_service->script(QString::fromLatin1(kBrowse), {Answer{.status = 500, .times = 3}});
        api().clearCache();
        QSignalSpy settled(c.get(), &BrowseController::settled);
        CatalogueUpdates::instance().announce(QStringLiteral("/api/content/browse"));
        // wait() looks for a new emission each time, so the one spy also serves for the retry
        // further down.
        QVERIFY(settled.wait(15000));
        QCOMPARE(c->face(), QStringLiteral("grid"));
        // Failing with nothing held shows the error; Retry asks at once.
        m_service->script(QString::fromLatin1(kBrowse), {Answer{.status = 500, .times = 3}});
        QVERIFY(change(*c, c->filterState().copyWith(Change{.minRating = 5})));
        QCOMPARE(c->face(), QStringLiteral("error"));
        api().clearCache();
        // The scheduler is not advanced after this, so a retry that went through the filter wait
        // would never settle here.
        c->retry();
        QCOMPARE(c->face(), QStringLiteral("loading"));
        QVERIFY(settled.wait(15000));
        QCOMPARE(c->face(), QStringLiteral("grid"));
    }

    void inTheRootView()
    {
        QVERIFY(scene.load(1280, 800));
        scene.click(scene.find(QStringLiteral("sidebarRow:Browse")));
        QQuickItem *page = nullptr;
        // The page appears some time after the click, so the lookup sits inside the macro and is
        // repeated on each try.
        QTRY_VERIFY((page = scene.find(QStringLiteral("BrowseScreen"))) && page->isVisible());
        auto *c = page->property("controller").value<BrowseController *>();
        QVERIFY(c);
        QTRY_COMPARE(c->face(), QStringLiteral("grid"));
        QQuickItem *button = findIn(page, QStringLiteral("browseFiltersButton"));
        QVERIFY(button);
        QCOMPARE(button->property("badge").toString(), QStringLiteral("4"));
        QTRY_VERIFY(findIn(page, QStringLiteral("browseCard")));
        // Kept for comparison with the narrow window, since this controller goes away with the
        // scene.
        const double columns = c->columns();
        QCOMPARE(findIn(page, QStringLiteral("browseCard"))->width(), c->tileWidth());
        QTest::qWait(1000); // posters from the stand-in's image service
        scene.frame(QStringLiteral("browse_1280"));

        // The panel, then a chip of the type row: the grid reloads after the real wait.
        scene.click(button);
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionToolbar")) &&
                    findIn(page, QStringLiteral("collectionToolbar"))->isVisible());
        // Compared as a difference, because the shell may have sent requests of its own choosing
        // by now. The casts give QCOMPARE the same type on both sides.
        const int before = int(browses().size());
        c->setFilters(CollectionFilterKit::copyWith(c->filters(), {{"type", "All"}}));
        QCOMPARE(c->face(), QStringLiteral("loading"));
        QTRY_COMPARE(c->face(), QStringLiteral("grid"));
        QCOMPARE(int(browses().size()), before + 1);
        QCOMPARE(button->property("badge").toString(), QStringLiteral("2"));
        QTest::qWait(600);
        scene.frame(QStringLiteral("browse_panel_1280"));

        // Narrow: Browse is in the home menu, and the grid reflows.
        scene.unload();
        // Unloading ends the first page, so `page` and `c` are looked up again below and `button`
        // must not be used any more.
        QVERIFY(scene.load(800, 800));
        QQuickItem *menu = scene.find(QStringLiteral("homeMenuButton"));
        QVERIFY(menu);
        scene.click(menu);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = scene.find(QStringLiteral("liquidMenuPanel"))));
        scene.click(menuRow(panel, QStringLiteral("Browse")));
        QTRY_VERIFY((page = scene.find(QStringLiteral("BrowseScreen"))) && page->isVisible());
        c = page->property("controller").value<BrowseController *>();
        QTRY_COMPARE(c->face(), QStringLiteral("grid"));
        QVERIFY(c->columns() < columns);
        // Ties the live page to the grid rule: the column count must be what browseGrid() gives
        // for the page's own width, which need not be the window's 800.
        QCOMPARE(c->columns(), browseGrid(page->width()).columns);
        QTest::qWait(1000);
        scene.frame(QStringLiteral("browse_800"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestBrowsePage)

#include "test_browse_page.moc"
