// What the home page shows and in which order, from the home answer and the type filter; the
// tail rules; the rail and heading arithmetic; the next-watch face and the refresh window.

#include "features/home/home_page_order.h"
#include "features/home/push_expand.h"
#include "features/home/rail_metrics.h"
#include "home_fixtures.h"

#include "support/test_main.h"

#include <QTest>

using namespace fixture;

namespace {

// Eight titles, all under "all". The teaser test counts on that number.
ApiHomeRow trendingRow()
{
    ApiHomeRow r = row(QStringLiteral("trending"), QStringLiteral("Trending"));
    r.byType = {{QStringLiteral("all"), titles(1, 8)}};
    return r;
}

// The caller names the slices, so a test can leave out "all" and see how Latest behaves with
// single types only.
ApiHomeRow latestRow(const ContentSlices &slices)
{
    ApiHomeRow r = row(QStringLiteral("latest"), QStringLiteral("Latest"));
    r.byType = slices;
    return r;
}

// Takes its slices from the caller too, because the row's fate depends on how many titles the
// filter's own slice holds.
ApiHomeRow topRatedRow(const ContentSlices &slices)
{
    ApiHomeRow r = row(QStringLiteral("top_rated"), QStringLiteral("Top Rated"));
    r.byType = slices;
    return r;
}

// Trending, Latest with movies only, Top Rated with 5, a best-of bucket row, franchises, then a
// tail of a movie bucket row, an anime bucket row, an unlisted bucket row, a rail of 5 and one of 4.
HomeData fullHome()
{
    HomeData d;
    // Other fixtures and tests change these rows by index: 1 is Latest, 2 Top Rated, 3 best-of, 4
    // franchises, and the tail starts at 5. Keep the order, or adjust them all. Each row's ids
    // start at another hundred, so no title occurs in two rows.
    d.rows = {trendingRow(),
              latestRow({{QStringLiteral("movie"), titles(100, 3)}}),
              topRatedRow({{QStringLiteral("all"), titles(200, 5)}}),
              bucketRow(QStringLiteral("best_of"), {QStringLiteral("decade")}, titles(300, 6)),
              franchises(2),
              bucketRow(QStringLiteral("movies_by_genre"), {QStringLiteral("action")}, titles(400, 6)),
              bucketRow(QStringLiteral("anime_by_genre"), {QStringLiteral("shonen")},
                        titles(500, 6, QStringLiteral("SERIES"), true)),
              bucketRow(QStringLiteral("mystery_boxes"), {QStringLiteral("box")}, titles(600, 6)),
              rail(QStringLiteral("five"), QStringLiteral("five-slug"), titles(700, 5)),
              rail(QStringLiteral("four"), QStringLiteral("four-slug"), titles(800, 4))};
    return d;
}

HomeData withoutFranchiseRow()
{
    HomeData d = fullHome();
    // Index 4 is the franchise row; the rows behind it stay in the answer.
    d.rows.removeAt(4);
    return d;
}

HomeData emptyFranchises()
{
    HomeData d = fullHome();
    // The row stays and just its list is empty, which is a different case from having no row: the
    // tail still has its starting point.
    d.rows[4] = franchises(0);
    return d;
}

HomeData topRatedFour()
{
    HomeData d = fullHome();
    // "all" keeps its five titles, so only the movie slice falls short, by one.
    d.rows[2] = topRatedRow({{QStringLiteral("all"), titles(200, 5)}, {QStringLiteral("movie"), titles(200, 4)}});
    return d;
}

HomeData bestOfInTail()
{
    HomeData d = fullHome();
    d.rows.removeAt(3);
    // With the row at 3 gone, franchises stand at 3 and the movie bucket row at 4. Inserting at 5
    // therefore makes best-of the second row of the tail, with tail index 1.
    d.rows.insert(5, bucketRow(QStringLiteral("best_of"), {QStringLiteral("decade")}, titles(300, 6)));
    return d;
}

HomeData bare()
{
    HomeData d;
    d.rows = {franchises(0)};
    return d;
}

// Nine rails of five titles each, enough to pass the tail limits of 4 and 8 but not 12. The ids
// step by ten, so rails do not share titles.
HomeData manyTailRails()
{
    HomeData d;
    d.rows = {franchises(1)};
    for (int i = 0; i < 9; ++i)
        d.rows.push_back(rail(QStringLiteral("r%1").arg(i), QStringLiteral("s%1").arg(i), titles(1000 + 10 * i, 5)));
    return d;
}

// Reduces a page to its section keys, so that a test compares content and order in one step.
QStringList keysOf(const QList<HomeSectionPlan> &page)
{
    QStringList keys;
    for (const auto &s : page)
        keys.push_back(s.key);
    return keys;
}

// The data rows carry a name instead of a whole answer. A name not listed falls through to bare(),
// so a misspelt one would quietly test the almost empty page.
HomeData fixtureNamed(const QByteArray &name)
{
    if (name == "full")
        return fullHome();
    if (name == "no franchise row")
        return withoutFranchiseRow();
    if (name == "empty franchises")
        return emptyFranchises();
    if (name == "top rated 4 movies")
        return topRatedFour();
    if (name == "best of in tail")
        return bestOfInTail();
    if (name == "many rails")
        return manyTailRails();
    return bare();
}

} // namespace

// All of this runs on plain values without a window. The answers come from the builders above and
// from the shared fixtures, and each test passes them straight to the functions that order the
// page or compute its measures.
class TestHomeOrder : public QObject
{
    Q_OBJECT

private slots:
    void pageOrder_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("tailLimit");
        QTest::addColumn<QStringList>("keys");

        const QString personal = QStringLiteral("row-continue,row-next-watch");
        // Splits at commas, so a key must not contain one.
        auto keys = [](const QString &text) { return text.split(u','); };
        // Five rows follow the franchises. The rail of four has too few titles, which leaves
        // exactly the four that the limit allows.
        QTest::newRow("all: personal rows after Latest, rails of 5 kept, rail of 4 dropped")
            << QByteArray("full") << "all" << 4
            << keys("row-trending,row-latest," + personal
                    + ",row-top-rated,row-best-of,row-franchises,row-tail-0-movies_by_genre,"
                      "row-tail-1-anime_by_genre,row-tail-2-mystery_boxes,row-tail-3-five-slug");
        // The rail keeps the index 3 although just one tail row stands before it here: the number
        // is the row's place in the whole tail, not among the rows shown. A section's key
        // therefore stays the same when the filter changes.
        QTest::newRow("movie: franchises gone, only the movie bucket row")
            << QByteArray("full") << "movie" << 4
            << keys("row-trending,row-latest," + personal
                    + ",row-top-rated,row-tail-0-movies_by_genre,row-tail-3-five-slug");
        // Latest holds only movies and disappears, so the personal rows lose the row they follow
        // and move to the top. Top Rated has no anime slice at all, so its five titles under "all"
        // serve.
        QTest::newRow("anime: no Latest, personal rows on top, Top Rated falls back to all")
            << QByteArray("full") << "anime" << 4
            << keys(personal + ",row-trending,row-top-rated,row-tail-1-anime_by_genre");
        // The movie slice exists, so its four titles are what counts; the five under "all" are not
        // used in their place.
        QTest::newRow("movie: Top Rated with 4 is not shown")
            << QByteArray("top rated 4 movies") << "movie" << 4
            << keys("row-trending,row-latest," + personal + ",row-tail-0-movies_by_genre,row-tail-3-five-slug");
        // The tail is what follows the franchise row. Without that row there is no starting point,
        // though the bucket rows and rails are still in the answer.
        QTest::newRow("no franchise row: no tail at all")
            << QByteArray("no franchise row") << "all" << 4
            << keys("row-trending,row-latest," + personal + ",row-top-rated,row-best-of");
        QTest::newRow("empty franchise list: no Featured Franchises, the tail stays")
            << QByteArray("empty franchises") << "all" << 4
            << keys("row-trending,row-latest," + personal
                    + ",row-top-rated,row-best-of,row-tail-0-movies_by_genre,"
                      "row-tail-1-anime_by_genre,row-tail-2-mystery_boxes,row-tail-3-five-slug");
        // The limit counts the rows placed, taken from the front of the tail.
        QTest::newRow("tail limit places at most that many")
            << QByteArray("full") << "all" << 2
            << keys("row-trending,row-latest," + personal
                    + ",row-top-rated,row-best-of,row-franchises,row-tail-0-movies_by_genre,"
                      "row-tail-1-anime_by_genre");
        // Best-of is looked up among all rows, tail included, and the tail then places it again
        // under its own key. It also takes up one of the four places, so the rail of five, now at
        // tail index 4, no longer fits.
        QTest::newRow("a best-of row in the tail shows twice")
            << QByteArray("best of in tail") << "all" << 4
            << keys("row-trending,row-latest," + personal
                    + ",row-top-rated,row-best-of,row-franchises,row-tail-0-movies_by_genre,"
                      "row-tail-1-best_of,row-tail-2-anime_by_genre,row-tail-3-mystery_boxes");
        // The personal rows do not count as content here, so the note appears although they are
        // present.
        QTest::newRow("nothing to show: the note below the personal rows")
            << QByteArray("bare") << "all" << 4 << keys(personal + ",row-note");
    }

    void pageOrder()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QString, filter);
        QFETCH(int, tailLimit);
        QFETCH(QStringList, keys);
        // Compares the whole list, so an extra, missing or misplaced section fails the row.
        QCOMPARE(keysOf(computePageOrder(fixtureNamed(fixture), filter, tailLimit)), keys);
    }

    void sectionsCarryTheirScopesAndGaps()
    {
        const auto page = computePageOrder(fullHome(), HomeFilter::all, 4);
        // Returns a copy of the section, or a default one when the page lacks the key.
        auto find = [&](const QString &key) {
            for (const auto &s : page)
                if (s.key == key)
                    return s;
            return HomeSectionPlan{};
        };
        QCOMPARE(find(HomeKeys::latest).heroScope, QStringLiteral("latest"));
        QCOMPARE(find(HomeKeys::topRated).heroScope, QStringLiteral("top_rated"));
        // Best of takes its index among all rows; a tail rail its index in the tail.
        QCOMPARE(find(HomeKeys::bestOf).heroScope, QStringLiteral("tail-3-best_of"));
        QCOMPARE(find(HomeKeys::bestOf).kind, HomeSectionKind::Bucket);
        // This rail is row 8 of the answer and the tail starts at 5, so its index is 8 - 5 = 3.
        // Best-of also gets a 3, but from its place among all rows.
        QCOMPARE(find(QStringLiteral("row-tail-3-five-slug")).heroScope, QStringLiteral("tail-3-five-slug"));
        QCOMPARE(find(QStringLiteral("row-tail-3-five-slug")).kind, HomeSectionKind::TailRail);
        QCOMPARE(find(QStringLiteral("row-tail-3-five-slug")).gapBefore, 30);
        QCOMPARE(find(HomeKeys::franchises).gapAfter, 0);
        // The two personal rows stand directly together; the space below the pair belongs to the
        // second one.
        QCOMPARE(find(HomeKeys::continueWatching).gapAfter, 0);
        QCOMPARE(find(HomeKeys::nextWatch).gapAfter, 30);
    }

    void latestCountsEveryListUnderAll()
    {
        HomeData d = fullHome();
        // There is no "all" slice, the movie list is empty and one asian title is left. That
        // single title keeps Latest under "all" and under its own type, but not under "anime".
        d.rows[1] = latestRow({{QStringLiteral("movie"), {}}, {QStringLiteral("asian"), titles(1, 1, "MOVIE", false, true)}});
        QVERIFY(keysOf(computePageOrder(d, HomeFilter::all, 4)).contains(HomeKeys::latest));
        QVERIFY(!keysOf(computePageOrder(d, QStringLiteral("anime"), 4)).contains(HomeKeys::latest));
        QVERIFY(keysOf(computePageOrder(d, QStringLiteral("asian"), 4)).contains(HomeKeys::latest));
    }

    void tailRules_data()
    {
        QTest::addColumn<QList<ApiContent>>("items");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("visible");
        QTest::addColumn<bool>("keeps");

        // A tail rail needs five distinct titles under the filter. Here six items with id 3 twice
        // leave exactly five, so it is kept.
        QList<ApiContent> dup = titles(1, 5);
        dup.push_back(title(3));
        QTest::newRow("5 distinct after a duplicate") << dup << "all" << 5 << true;
        // Five items, but id 2 occurs twice: four remain and the rail is dropped.
        QList<ApiContent> four = titles(1, 4);
        four.push_back(title(2));
        QTest::newRow("4 distinct after a duplicate") << four << "all" << 4 << false;
        // An id of 0 tells nothing about which title it is, so such items are not treated as
        // duplicates of each other: 3 + 2 = 5.
        QList<ApiContent> zeros = titles(1, 3);
        zeros.push_back(title(0));
        zeros.push_back(title(0));
        QTest::newRow("titles with id 0 are all kept") << zeros << "all" << 5 << true;
        // The rail has seven titles and would be kept under "all", but its count is taken after
        // the filter, which leaves two.
        QList<ApiContent> mixed = titles(1, 5);
        mixed += titles(50, 2, QStringLiteral("SERIES"), true);
        QTest::newRow("the filter narrows to anime") << mixed << "anime" << 2 << false;
    }

    void tailRules()
    {
        QFETCH(QList<ApiContent>, items);
        QFETCH(QString, filter);
        QFETCH(int, visible);
        QFETCH(bool, keeps);
        const ApiHomeRow r = rail(QStringLiteral("k"), QStringLiteral("s"), items);
        QCOMPARE(tailVisible(r, filter).size(), visible);
        QCOMPARE(tailKeeps(r, filter), keeps);
    }

    void tailReadsTheFirstSliceWithoutContent()
    {
        ApiHomeRow r = row(QStringLiteral("by_type_only"));
        r.slug = QStringLiteral("s");
        // With no content list of its own, the row is read from its slices. The empty "all" is
        // passed over, and the six movies count even when the filter is "all".
        r.byType = {{QStringLiteral("all"), {}}, {QStringLiteral("movie"), titles(1, 6)}};
        QCOMPARE(tailItems(r).size(), 6);
        QVERIFY(tailKeeps(r, HomeFilter::all));
        // The bucket rows' table: "drama_by_romance" shows under "asian", not under "series".
        QVERIFY(bucketRowAllows(QStringLiteral("drama_by_romance"), QStringLiteral("asian")));
        QVERIFY(!bucketRowAllows(QStringLiteral("drama_by_romance"), QStringLiteral("series")));
        // A row without a key cannot be found in the table, so it shows under "all" and not under
        // a type.
        QVERIFY(!bucketRowAllows(std::nullopt, QStringLiteral("movie")));
        QVERIFY(bucketRowAllows(std::nullopt, HomeFilter::all));
        // Without a slug the row's key takes its place in the scope.
        QCOMPARE(tailScope(row(QStringLiteral("no_slug")), 2), QStringLiteral("tail-2-no_slug"));
    }

    void tailGrowsByFourWhileKeptRowsRemain()
    {
        const HomeData d = manyTailRails();
        // Nine rows are kept. The limit grows from 4 to 8 and from 8 to 12, because 9 is more than
        // each; it may pass the number of rows. At 12 nothing remains, and the same limit comes
        // back.
        QCOMPARE(keptTailCount(d, HomeFilter::all), 9);
        QCOMPARE(nextTailLimit(d, HomeFilter::all, 4), 8);
        QCOMPARE(nextTailLimit(d, HomeFilter::all, 8), 12);
        QCOMPARE(nextTailLimit(d, HomeFilter::all, 12), 12);
        // Under "anime" nothing is kept: no growth.
        QCOMPARE(nextTailLimit(d, QStringLiteral("anime"), 4), 4);
        // Without a franchise row there is no tail, hence no kept row to grow for, whatever else
        // the answer holds.
        QCOMPARE(nextTailLimit(withoutFranchiseRow(), HomeFilter::all, 4), 4);
    }

    void slicesAndTeasers()
    {
        // Two movies, one series and one anime title whose type is also SERIES. The anime flag
        // wins over the type, so the series slice holds one title, not two.
        QList<ApiContent> items = titles(1, 2);
        items += titles(10, 1, QStringLiteral("SERIES"));
        items += titles(20, 1, QStringLiteral("SERIES"), true);
        const ContentSlices slices = sliceByType(items);
        // Five slices for titles of three kinds: a type without titles still gets its slice.
        QCOMPARE(slices.size(), 5);
        QCOMPARE(slices[0].first, QStringLiteral("all"));
        QCOMPARE(sliceOf(slices, QStringLiteral("movie")).size(), 2);
        QCOMPARE(sliceOf(slices, QStringLiteral("series")).size(), 1);
        QCOMPARE(sliceOf(slices, QStringLiteral("anime")).size(), 1);

        // Trending alone fills the teasers here: eight posters, with none of the three Latest
        // titles added.
        QCOMPARE(teaserPosters(fullHome()).size(), 8);
        HomeData d = fullHome();
        // With Trending empty, the slices of Latest are joined in their order and cut at ten.
        // Seven movies, 100 to 106, take places 0 to 6, so place 7 is the first series title, 200.
        d.rows[0].byType = {};
        d.rows[1] = latestRow({{QStringLiteral("movie"), titles(100, 7)}, {QStringLiteral("series"), titles(200, 7)}});
        const auto teasers = teaserPosters(d);
        QCOMPARE(teasers.size(), 10);
        QCOMPARE(teasers[7].contentId, 200);
    }

    void nextWatchView_data()
    {
        // The column is a plain int, so -1 stands for no answer held, which is different from 0,
        // an answer with no shelves.
        QTest::addColumn<int>("shelves"); // -1: none held
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("view");
        // The rows also fix which state wins. Restoring comes before signed out, as this row is
        // both, so the locked face does not flash up while a session is being restored.
        QTest::newRow("restoring") << -1 << false << true << false << int(NextWatchView::Loading);
        // Being signed out wins over shelves still held from before.
        QTest::newRow("signed out") << 2 << false << false << false << int(NextWatchView::LockedOut);
        QTest::newRow("failed") << -1 << true << false << true << int(NextWatchView::LockedOut);
        QTest::newRow("shelves") << 1 << false << false << true << int(NextWatchView::Ready);
        // An empty answer gets a face of its own and is neither a failure nor a wait.
        QTest::newRow("no shelves") << 0 << false << false << true << int(NextWatchView::LockedBelow);
        QTest::newRow("waiting") << -1 << false << false << true << int(NextWatchView::Loading);
    }

    void nextWatchView()
    {
        QFETCH(int, shelves);
        QFETCH(bool, failed);
        QFETCH(bool, restoring);
        QFETCH(bool, signedIn);
        QFETCH(int, view);
        // Turns the table's -1 back into an empty optional, which is what the function expects for
        // no answer.
        const std::optional<int> held = shelves < 0 ? std::nullopt : std::optional<int>(shelves);
        QCOMPARE(int(nextWatchViewFor(held, failed, restoring, signedIn)), view);
    }

    void refreshWindow()
    {
        // With no refresh before it, the first one is allowed whatever the clock says. After one
        // at 1000 the next may come at 31000, the limit itself included, but not at 30999.
        QVERIFY(refreshAllowed(std::nullopt, 5));
        QVERIFY(!refreshAllowed(1000, 1000 + 29'999));
        QVERIFY(refreshAllowed(1000, 1000 + 30'000));
    }

    void railSteps_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("target");
        // One tile takes 163.6, so the target is 3 × 163.6 = 490.8. Four whole tiles would fit in
        // 700, so a step stays short of the full view and some tiles remain visible after it.
        QTest::newRow("700 wide moves 3 tiles") << 0.0 << 1 << 700.0 << 5000.0 << 490.8;
        QTest::newRow("300 wide moves 1 tile") << 0.0 << 1 << 300.0 << 5000.0 << 163.6;
        // Less than one tile fits, but a step of 0 would leave the arrow without effect.
        QTest::newRow("100 wide still moves 1 tile") << 0.0 << 1 << 100.0 << 5000.0 << 163.6;
        // 4800 + 490.8 would be 5290.8 and is held at the extent of 5000. The next row ends
        // likewise at 0 instead of -290.8.
        QTest::newRow("stops at the end") << 4800.0 << 1 << 700.0 << 5000.0 << 5000.0;
        QTest::newRow("stops at the start") << 200.0 << -1 << 700.0 << 5000.0 << 0.0;
    }

    void railSteps()
    {
        QFETCH(double, pixels);
        QFETCH(int, direction);
        QFETCH(double, viewport);
        QFETCH(double, maxExtent);
        QFETCH(double, target);
        // qFuzzyCompare measures relative to the values and is no use against 0. Adding 1 to both
        // sides makes the row that stops at the start work.
        QVERIFY(qFuzzyCompare(Rail::scrollTarget(pixels, direction, viewport, maxExtent) + 1, target + 1));
    }

    void railArrowsAndLoadMore()
    {
        // A few pixels at either end count as being there: 5 from the start or the end enables the
        // arrow, 3 or 4 does not.
        QVERIFY(!Rail::canGoLeft(3));
        QVERIFY(Rail::canGoLeft(5));
        QVERIFY(Rail::canGoRight(995, 1000));
        QVERIFY(!Rail::canGoRight(996, 1000));

        // The request is due within 200 of the end: at 790 there are 210 left, at 800 exactly 200.
        QVERIFY(!Rail::shouldLoadMore(true, true, false, 790, 1000));
        QVERIFY(Rail::shouldLoadMore(true, true, false, 800, 1000));
        QVERIFY(!Rail::shouldLoadMore(true, true, true, 900, 1000)); // one request at a time
        QVERIFY(!Rail::shouldLoadMore(false, true, false, 1000, 1000)); // narrow never asks
        QVERIFY(Rail::shouldLoadMore(true, true, false, 0, -200)); // cards do not fill the rail
        // With the second flag off nothing is asked for, even at the very end.
        QVERIFY(!Rail::shouldLoadMore(true, false, false, 1000, 1000));
        QVERIFY(qFuzzyCompare(Rail::height(false), 225.28 + 84));
        QVERIFY(qFuzzyCompare(Rail::height(true), 225.28 + 108));
    }

    void headingAndStrip()
    {
        // Gives each label a width of 40, so the sums below are exact and do not depend on a font.
        const TextWidth forty = [](const QString &) { return 40.0; };
        // One tab is 40 + 2 × 10 = 60; the strip adds 2 × 4 for its edges and a fixed 2, which
        // makes 70. A second tab adds its 60 and 2 between the tabs, hence 132.
        QCOMPARE(SegmentedTabsMetrics::stripWidthFor({QStringLiteral("x")}, 10, 4, forty), 70.0);
        QCOMPARE(SegmentedTabsMetrics::stripWidthFor({QStringLiteral("x"), QStringLiteral("y")}, 10, 4, forty), 132.0);
        QCOMPARE(SegmentedTabsMetrics::stripWidthFor({QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")},
                                                     12, 2, forty),
                 2 * 2 + 2 + 3 * (40 + 24) + 2 * 2.0);
        // Measured in the tabs' type: longer labels are wider.
        QVERIFY(SegmentedTabsMetrics::stripWidthFor({QStringLiteral("Month")}, 12, 2)
                > SegmentedTabsMetrics::stripWidthFor({QStringLiteral("Day")}, 12, 2));

        // The first flag adds 28 to the same heading.
        QCOMPARE(RailHeadingMetrics::headWidth(100, false, true), 120.0);
        QCOMPARE(RailHeadingMetrics::headWidth(100, true, true), 148.0);
        // The heading and the tabs need 120 + 262 = 382 and a gap of 12 between them. A width of
        // 394 just holds that on one line; 393 is one too few.
        QVERIFY(!RailHeadingMetrics::twoLines(120, 262, 394));
        QVERIFY(RailHeadingMetrics::twoLines(120, 262, 393));
    }

    void heroTags()
    {
        QCOMPARE(expandHeroTag(QStringLiteral("latest"), 4211), QStringLiteral("expand/latest/4211"));
        // Without an id or a scope there is no tag: two such cards would otherwise end up with the
        // same one.
        QCOMPARE(expandHeroTag(QStringLiteral("latest"), 0), QString());
        QCOMPARE(expandHeroTag(QString(), 7), QString());
    }
};

// Supplies main() for this one class. The moc file has to be included after it in the source,
// because a class with Q_OBJECT declared in a .cpp has no header for moc to serve.
QUINTARO_TEST_MAIN(TestHomeOrder)
#include "test_home_order.moc"
