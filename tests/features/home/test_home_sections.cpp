// The home sections against the stand-in over real HTTP: windows, tabs, buckets and tail rails
// page and switch as the viewer asks, answers for a choice no longer shown are dropped, and the
// section model keeps each section's object while its key stays on the page.

#include "support/client_rig.h"
#include "core/catalogue/home_api.h"
#include "features/home/bucket_section.h"
#include "features/home/home_section_model.h"
#include "features/home/tail_rail_section.h"
#include "features/home/trending_section.h"
#include "features/home/type_sliced_section.h"
#include "home_fixtures.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Keeps the titles' order, so comparing two results checks both which titles are shown and the
// order they are in.
QList<qint64> idsOf(const QList<ApiContent> &titles)
{
    QList<qint64> ids;
    for (const ApiContent &t : titles)
        ids.append(t.contentId);
    return ids;
}

// Writes titles in the shape the service sends. Just these four fields go out, so a test that
// needs another one has to add it here. Starting from an array keeps an empty list as [] instead
// of null.
Json rowsJson(const QList<ApiContent> &titles)
{
    Json rows = Json::array();
    for (const ApiContent &t : titles)
        rows.push_back({{"content_id", t.contentId}, {"title", t.title.toStdString()},
                        {"content_type", t.contentType.toStdString()}, {"is_anime", t.isAnime}});
    return rows;
}

// Wraps a row in the plan a section is built from, with the row's name as the title. The default
// key "k" will do where a test has a single section; the latest-row tests pass HomeKeys::latest
// instead.
HomeSectionPlan specFor(HomeSectionKind kind, const ApiHomeRow &row, const QString &key = QStringLiteral("k"))
{
    return HomeSectionPlan{.key = key, .kind = kind, .row = row, .title = row.name, .heroScope = QStringLiteral("s")};
}

} // namespace

class TestHomeSections : public QObject
{
    Q_OBJECT

private:
    // Declared before m_rig so that it is destroyed after it, because members are destroyed in
    // reverse order.
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;
    // These lambdas hold a plain pointer to the current rig's client. They are valid only until
    // cleanup() resets m_rig, which is why init() fills them again.
    HomeLoaders m_loaders;

    // A failed fetch gives an empty HomeData, so a caller has to check that the row it wants is
    // there before using it.
    HomeData home()
    {
        auto answer = settle(fetchHome(m_rig->api()));
        return answer.value.value_or(HomeData{});
    }
    // Reads the newest logged request for the path. With no request it returns an empty query, so
    // a comparison fails with a message instead of last() being called on an empty list.
    QUrlQuery lastQuery(const QString &path)
    {
        const auto log = m_service->log(path);
        return log.isEmpty() ? QUrlQuery() : log.last().queryItems();
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        // Taken after the new rig is made, because the lambdas below copy this pointer and would
        // otherwise point into the previous test's rig.
        ApiClient *client = &m_rig->api();
        m_loaders = HomeLoaders{};
        m_loaders.trending = [client](int limit, QString window) { return fetchTrending(limit, window, *client); };
        m_loaders.latest = [client](int limit) { return fetchLatest(limit, *client); };
        m_loaders.watchType = [client](QString slug, int limit) { return fetchWatchType(slug, limit, *client); };
        m_loaders.watchTypePage = [client](QString slug, int limit) { return fetchWatchTypePage(slug, limit, *client); };
    }
    void cleanup() { m_rig.reset(); }

    // The row brings the first lists and each window pick asks the service. The final count of 2
    // covers just the two picks, so the first update() must not have sent a trending request.
    void trendingWindowsFetchEachTime()
    {
        const auto row = home().row(QStringLiteral("trending"));
        QVERIFY(row);
        TrendingSection section(specFor(HomeSectionKind::Trending, *row), m_loaders.trending);
        section.update(section.plan(), QStringLiteral("all"));
        const auto dayTitles = idsOf(section.shown());
        QVERIFY(!dayTitles.isEmpty());
        // The key joins the filter and the window's index, so it changes when either does: "all"
        // with window 0 here, "anime" with window 0 at the end.
        QCOMPARE(section.railKey(), QStringLiteral("trending-all-0"));

        section.pickWindow(1);
        // Checked before the event loop runs again, so pickWindow() has to set the flag itself and
        // not when the request gets going.
        QVERIFY(section.loading());
        QTRY_VERIFY(!section.loading());
        // Index 1 is sent as "week" and, further down, index 0 as "day".
        QCOMPARE(lastQuery("/svc/api/home/trending").queryItemValue("window"), QStringLiteral("week"));
        QCOMPARE(lastQuery("/svc/api/home/trending").queryItemValue("limit"), QStringLiteral("24"));
        QVERIFY(idsOf(section.shown()) != dayTitles);

        // Back to Day: fetched again, not the row's first lists.
        section.pickWindow(0);
        QTRY_VERIFY(!section.loading());
        // Had Day been served from the lists the row came with, the count would still be 1 from
        // the week request.
        QCOMPARE(m_service->count("/svc/api/home/trending"), 2);
        QCOMPARE(lastQuery("/svc/api/home/trending").queryItemValue("window"), QStringLiteral("day"));

        // A filter picks another list of the same answer; a new home row does not replace it.
        section.update(section.plan(), QStringLiteral("anime"));
        for (const ApiContent &t : section.shown())
            QVERIFY(t.isAnime);
        QCOMPARE(section.railKey(), QStringLiteral("trending-anime-0"));
    }

    // Tells the two empty faces apart: an answer that arrives without titles, and an answer that
    // fails.
    void trendingWithoutListsSaysSo()
    {
        // The scripted answers are used in order. pickWindow(2) gets the first, whose one list is
        // empty; pickWindow(1) gets the 404, which stays in place for up to four requests.
        m_service->script("/svc/api/home/trending", {Answer{.json = Json{{"byType", {{"movie", Json::array()}}}}},
                                                     Answer{.status = 404, .json = Json{{"message", "gone"}}, .times = 4}});
        ApiHomeRow row = fixture::row(QStringLiteral("trending"));
        row.byType = {{QStringLiteral("all"), fixture::titles(1, 3)}};
        TrendingSection section(specFor(HomeSectionKind::Trending, row), m_loaders.trending);
        section.update(section.plan(), QStringLiteral("anime"));
        section.pickWindow(2);
        QTRY_VERIFY(!section.loading());
        QCOMPARE(section.noteText(), QStringLiteral("Nothing trending here right now."));
        section.pickWindow(1);
        QTRY_VERIFY(!section.loading());
        QCOMPARE(section.noteText(), QStringLiteral("Trending didn't load."));
    }

    // Load more asks for the titles held plus 24 and compares what comes back. From 3 held it asks
    // for 27 and gets 4, so the slice stays open. From 4 it asks for 28 and gets 4 again, so the
    // slice is finished.
    void typeSlicedPagesUntilFinished()
    {
        ApiHomeRow row = fixture::row(QStringLiteral("latest"), QStringLiteral("Latest"));
        row.byType = {{QStringLiteral("movie"), fixture::titles(1, 3)}, {QStringLiteral("series"), fixture::titles(10, 2)}};
        TypeSlicedSection section(specFor(HomeSectionKind::TypeSliced, row, HomeKeys::latest), m_loaders.latest);
        section.update(section.plan(), QStringLiteral("all"));
        // Under the filter "all" the tab picks the slice, and tab 0 reads "movie". The rail key
        // joins the title and the slice.
        QCOMPARE(section.slice(), QStringLiteral("movie"));
        QCOMPARE(section.railKey(), QStringLiteral("Latest-movie"));

        // One more title keeps the slice open; as many as held finish it.
        m_service->script("/svc/api/home/latest",
                          {Answer{.json = Json{{"byType", {{"movie", rowsJson(fixture::titles(1, 4))}}}}},
                           Answer{.json = Json{{"byType", {{"movie", rowsJson(fixture::titles(1, 4))}}}}}});
        section.loadMore();
        // The flag has to be set before loadMore() returns, since it is what the second call in
        // the same turn runs into.
        QVERIFY(section.loadingMore());
        section.loadMore(); // one request at a time
        QTRY_VERIFY(!section.loadingMore());
        QCOMPARE(m_service->count("/svc/api/home/latest"), 1);
        QCOMPARE(lastQuery("/svc/api/home/latest").queryItemValue("limit"), QStringLiteral("27"));
        QCOMPARE(section.shown().size(), 4);
        // Four titles came back against three held. That growth is the sign that there may be
        // more, even though far fewer than the 27 asked for arrived.
        QVERIFY(section.canLoadMore());
        section.loadMore();
        QTRY_VERIFY(!section.loadingMore());
        QCOMPARE(lastQuery("/svc/api/home/latest").queryItemValue("limit"), QStringLiteral("28"));
        QVERIFY(!section.canLoadMore());
        section.loadMore();
        // A finished slice sends nothing, so the count stays at the two requests made above.
        QCOMPARE(m_service->count("/svc/api/home/latest"), 2);

        // The tab "TV Show" reads "series" with no fallback: the last answer had none.
        section.setTab(1);
        QCOMPARE(section.slice(), QStringLiteral("series"));
        // The row began with two series titles. The load-more answer held just "movie" and
        // replaced the whole set of lists, so those two are gone as well.
        QCOMPARE(section.shown().size(), 0);
        // A filter without its own list falls back to "all"; the tab goes back to 0.
        ApiHomeRow fresh = row;
        fresh.byType = {{QStringLiteral("all"), fixture::titles(50, 6)}};
        section.update(specFor(HomeSectionKind::TypeSliced, fresh, HomeKeys::latest), QStringLiteral("anime"));
        QCOMPARE(section.tab(), 0);
        QCOMPARE(section.shown().size(), 6);
        QVERIFY(section.canLoadMore()); // a new row reopens every slice
    }

    // A load-more that began on one row must not write its answer over the row that replaced it
    // while the request was out.
    void typeSlicedDropsLoadMoreForAnOldRow()
    {
        ApiHomeRow row = fixture::row(QStringLiteral("latest"), QStringLiteral("Latest"));
        row.byType = {{QStringLiteral("movie"), fixture::titles(1, 3)}};
        TypeSlicedSection section(specFor(HomeSectionKind::TypeSliced, row, HomeKeys::latest), m_loaders.latest);
        section.update(section.plan(), QStringLiteral("all"));
        m_service->hold("/svc/api/home/latest");
        section.loadMore();
        // Waits until the request has reached the service. Swapping the row sooner could leave
        // nothing held, and release() below expects to let go of exactly one answer.
        QTRY_COMPARE(m_service->count("/svc/api/home/latest"), 1);
        ApiHomeRow fresh = row;
        fresh.byType = {{QStringLiteral("movie"), fixture::titles(90, 5)}};
        section.update(specFor(HomeSectionKind::TypeSliced, fresh, HomeKeys::latest), QStringLiteral("all"));
        QCOMPARE(m_service->release("/svc/api/home/latest"), 1);
        QTRY_VERIFY(!section.loadingMore());
        // The new row's five titles must still stand, neither replaced nor extended by the answer
        // to the earlier request.
        QCOMPARE(idsOf(section.shown()), idsOf(fixture::titles(90, 5)));
    }

    // Holds back the answer to the first pick until the second pick has finished, which gives the
    // order in which a late answer could overwrite a newer choice.
    void bucketKeepsOnlyTheLastPick()
    {
        const ApiHomeRow row = fixture::bucketRow(QStringLiteral("movies_by_genre"),
                                                  {QStringLiteral("action-movies"), QStringLiteral("comedy-movies"),
                                                   QStringLiteral("thriller-movies")},
                                                  fixture::titles(1, 6));
        BucketSection section(specFor(HomeSectionKind::Bucket, row), m_loaders.watchType);
        section.update(section.plan(), QStringLiteral("all"));
        // The titles a bucket row brings belong to its first slug, so that slug counts as picked
        // from the start.
        QCOMPARE(section.slug(), QStringLiteral("action-movies"));

        // Just this path is held, so the later pick of "action-movies" is answered while this one
        // waits.
        m_service->hold("/svc/api/watch-type/comedy-movies");
        section.pick(QStringLiteral("comedy-movies"));
        QVERIFY(section.loading());
        QTRY_COMPARE(m_service->count("/svc/api/watch-type/comedy-movies"), 1);
        section.pick(QStringLiteral("action-movies"));
        // The flag follows the latest pick: it clears here although the comedy request is still
        // unanswered.
        QTRY_VERIFY(!section.loading());
        const auto action = idsOf(section.shown());
        QCOMPARE(m_service->release("/svc/api/watch-type/comedy-movies"), 1);
        // The expected outcome is that nothing changes, so there is no state to wait for. The
        // pause gives the released answer time to arrive before the titles are compared.
        QTest::qWait(200);
        QCOMPARE(idsOf(section.shown()), action);
        QCOMPARE(section.slug(), QStringLiteral("action-movies"));

        // A failed pick says so; picking again loads it.
        m_service->script("/svc/api/watch-type/thriller-movies", {Answer{.status = 404, .json = Json{{"message", "no"}}}});
        section.pick(QStringLiteral("thriller-movies"));
        QTRY_VERIFY(!section.loading());
        QCOMPARE(section.emptyText(), QStringLiteral("That didn't load. Pick it again to retry."));
        // Goes by way of another slug so that the next pick is a real change. The script held a
        // single 404, so the second request for "thriller-movies" gets the service's own answer.
        section.pick(QStringLiteral("action-movies"));
        QTRY_VERIFY(!section.loading());
        section.pick(QStringLiteral("thriller-movies"));
        QTRY_VERIFY(!section.loading());
        QVERIFY(section.shown().size() > 0);
    }

    // Starts from an empty list. The first load brings three titles, the second asks for 3 + 24 =
    // 27 and gets the same three, and that lack of growth finishes the bucket.
    void bucketPagingEndsWithItsPool()
    {
        const ApiHomeRow row = fixture::bucketRow(QStringLiteral("movies_by_genre"), {QStringLiteral("short-picks")}, {});
        BucketSection section(specFor(HomeSectionKind::Bucket, row), m_loaders.watchType);
        section.update(section.plan(), QStringLiteral("all"));
        // An empty start has nothing to grow from until a pick loads it.
        QVERIFY(section.canLoadMore());
        section.loadMore();
        QTRY_VERIFY(!section.loadingMore());
        QCOMPARE(section.shown().size(), 3);
        section.loadMore();
        QTRY_VERIFY(!section.loadingMore());
        QVERIFY(section.isFinished());
        QCOMPARE(lastQuery("/svc/api/watch-type/short-picks").queryItemValue("limit"), QStringLiteral("27"));
    }

    // The rail filters what it shows but pages by what it holds. The pool has 5 + 2 = 7 titles,
    // two of them anime, so the first request is for 7 + 24 = 31. Counting the shown titles would
    // have asked for 26.
    void tailRailAsksForItsWholePool()
    {
        QList<ApiContent> pool = fixture::titles(1, 5);
        pool += fixture::titles(40, 2, QStringLiteral("SERIES"), true);
        ApiHomeRow row = fixture::rail(QStringLiteral("picks"), QStringLiteral("hundred-picks"), pool);
        TailRailSection section(specFor(HomeSectionKind::TailRail, row), m_loaders.watchTypePage);
        section.update(section.plan(), QStringLiteral("anime"));
        QCOMPARE(section.shown().size(), 2);
        section.loadMore();
        QTRY_VERIFY(!section.loadingMore());
        QCOMPARE(lastQuery("/svc/api/watch-type/hundred-picks").queryItemValue("limit"), QStringLiteral("31"));
        QCOMPARE(section.pool().size(), 31);
        // At 24 more each time the pool goes from 31 to 55, 79 and then 100, where the service's
        // list ends. The fourth call leaves it at 100, and the rail counts as finished.
        for (int i = 0; i < 4; ++i) {
            section.loadMore();
            QTRY_VERIFY(!section.loadingMore());
        }
        QCOMPARE(section.pool().size(), 100);
        QVERIFY(section.isFinished());

        // A rail without slug never asks and opens no page.
        TailRailSection noSlug(specFor(HomeSectionKind::TailRail, fixture::rail(QStringLiteral("x"), {}, pool)),
                               m_loaders.watchTypePage);
        QVERIFY(!noSlug.canLoadMore());
        QVERIFY(!noSlug.hasSeeAll());
    }

    // Growth at the end has to arrive as inserted rows, because a model reset makes a view rebuild
    // its delegates.
    void titleModelOnlyInsertsAGrownTail()
    {
        TitleListModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        model.setTitles(fixture::titles(1, 3));
        model.setTitles(fixture::titles(1, 5));
        QCOMPARE(resets.size(), 0);
        // Filling the empty model counts as growth too: one insert for the first three titles and
        // one for the two added after them.
        QCOMPARE(inserts.size(), 2);
        // The arguments of rowsInserted are parent, first and last, so this is the first new row.
        // Rows 0 to 2 were left alone.
        QCOMPARE(inserts.last().at(1).toInt(), 3);
        // The list now starts with another title, so the held rows are no longer its beginning and
        // a reset is the right signal.
        model.setTitles(fixture::titles(2, 5));
        QCOMPARE(resets.size(), 1);
    }

    // Going from a, b, c to c, b, d takes out one key, adds one and reorders the two that stay, so
    // a single apply() covers the three kinds of change.
    void sectionModelMovesByKey()
    {
        HomeSectionModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        // The model calls this for a key it has no section for, and passes the parent that the new
        // section is to belong to.
        const auto make = [](const HomeSectionPlan &plan, QObject *parent) { return new HomeSection(plan, parent); };
        auto plan = [](const char *key) { return HomeSectionPlan{.key = QString::fromLatin1(key), .kind = HomeSectionKind::Note}; };
        model.apply({plan("a"), plan("b"), plan("c")}, QStringLiteral("all"), make);
        HomeSection *b = model.section(QStringLiteral("b"));
        model.apply({plan("c"), plan("b"), plan("d")}, QStringLiteral("all"), make);
        QCOMPARE(model.keys(), QStringList({"c", "b", "d"}));
        // The same object has to survive, because a section carries its own state, such as the
        // picked tab or the pages loaded so far.
        QCOMPARE(model.section(QStringLiteral("b")), b);
        QCOMPARE(resets.size(), 0);
        // Only a lower bound, since the same reordering can be reached by different moves.
        QVERIFY(moves.size() >= 1);
        // A kind that changes under the same key makes a new section.
        model.apply({HomeSectionPlan{.key = QStringLiteral("b"), .kind = HomeSectionKind::Continue}},
                    QStringLiteral("all"), make);
        QVERIFY(model.section(QStringLiteral("b")) != b);
    }
};

QUINTARO_TEST_MAIN(TestHomeSections)
#include "test_home_sections.moc"
