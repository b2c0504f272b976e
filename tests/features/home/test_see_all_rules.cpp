// The rules of the rail "see all" page as tables: which titles the client filters keep, how the
// client sorts, the listing query the service is asked, what the watch status shows, the values
// the page derives from its state, the grid's metrics and the filter state's own arithmetic.

#include "features/collection/collection_filter_state.h"
#include "features/home/rail_expand_controller.h"
#include "features/home/see_all_metrics.h"
#include "features/home/see_all_model.h"
#include "features/home/see_all_rules.h"
#include "features/home/title_maps.h"

#include "support/test_main.h"

#include <QTest>

namespace {

// Sets the id and a title and nothing more, so each test states the fields it depends on. An empty
// `title` is replaced as well: t(3) is named "T3", and no title can be made nameless this way.
ApiContent t(qint64 id, const QString &title = {})
{
    ApiContent c;
    c.contentId = id;
    c.title = title.isEmpty() ? QStringLiteral("T%1").arg(id) : title;
    return c;
}

// Keeps the order of the list, so one comparison checks both which titles came through and how
// they were sorted.
QList<qint64> ids(const QList<ApiContent> &titles)
{
    QList<qint64> out;
    for (const ApiContent &c : titles)
        out.push_back(c.contentId);
    return out;
}

// Five titles with the values the filter rows below probe.
QList<ApiContent> probeTitles()
{
    // Title 1 sits right on the bounds the rows use: a rating of exactly 7, exactly 50000 votes
    // and a date that is a bare year.
    ApiContent a = t(1);
    a.contentType = QStringLiteral("MOVIE");
    a.meanRating = 7.0;
    a.releaseDate = QStringLiteral("1999");
    a.totalVotes = 50000;
    a.genres = {QStringLiteral("Drama")};
    // Title 2 lies just under the bounds with 6.99 and 999 votes. Its lower-case "drama" must not
    // answer to "Drama", while "Comedy" still finds it.
    ApiContent b = t(2);
    b.contentType = QStringLiteral("SERIES");
    b.meanRating = 6.99;
    b.releaseDate = QStringLiteral("2012-05-01");
    b.totalVotes = 999;
    b.genres = {QStringLiteral("drama"), QStringLiteral("Comedy")};
    ApiContent c = t(3); // no rating, no date, no votes, no genres
    c.contentType = QStringLiteral("ANIME");
    ApiContent d = t(4);
    d.contentType = QStringLiteral("MOVIE");
    d.meanRating = 9.1;
    // A date without a readable year counts as year 0, just like the missing date of title 3.
    d.releaseDate = QStringLiteral("n/a");
    // One vote above the upper bound of 50000, as title 5 with 1000 votes is exactly on the lower
    // one.
    d.totalVotes = 50001;
    d.genres = {QStringLiteral("Comedy")};
    ApiContent e = t(5);
    e.contentType = QStringLiteral("Movie"); // not the code: an exact match only
    e.meanRating = 8.0;
    e.releaseDate = QStringLiteral("2010-01-01");
    e.totalVotes = 1000;
    return {a, b, c, d, e};
}

// Starts from the default state, so a row names only the filters it changes and the rest impose no
// condition.
CollectionFilterState filtersWith(const QVariantMap &changes)
{
    return CollectionFilterState{}.copyWith(changes);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in `_data` fills the table
// for the slot of the same name, which then runs once per row. The column names there must match
// the names fetched in the test, types included.
class TestSeeAllRules : public QObject
{
    Q_OBJECT

private slots:
    void clientFiltered_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("defaults keep every title") << QVariantMap{} << QList<qint64>{1, 2, 3, 4, 5};
        // The label "Movie" is turned into the code MOVIE before comparing. Titles 1 and 4 carry
        // that code; title 5 carries the label itself and drops out.
        QTest::newRow("type is the exact code") << QVariantMap{{"type", "Movie"}} << QList<qint64>{1, 4};
        QTest::newRow("TV Show is SERIES") << QVariantMap{{"type", "TV Show"}} << QList<qint64>{2};
        QTest::newRow("an unknown type is no condition") << QVariantMap{{"type", "Docs"}} << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("genres are case-sensitive") << QVariantMap{{"genres", QStringList{"Drama"}}} << QList<qint64>{1};
        // Title 1 passes by Drama, titles 2 and 4 by Comedy. Titles 3 and 5 have no genres, so any
        // genre choice removes them.
        QTest::newRow("any chosen genre passes")
            << QVariantMap{{"genres", QStringList{"Drama", "Comedy"}}} << QList<qint64>{1, 2, 4};
        QTest::newRow("from year drops year 0") << QVariantMap{{"yearFrom", 1990}} << QList<qint64>{1, 2, 5};
        // The years read as 1999, 2012, 0, 0 and 2010. An upper bound alone therefore lets the
        // undated titles 3 and 4 through, while the lower bound in the row before shuts them out.
        QTest::newRow("to year keeps year 0") << QVariantMap{{"yearTo", 2000}} << QList<qint64>{1, 3, 4};
        QTest::newRow("a year without a dash reads") << QVariantMap{{"yearFrom", 1999}, {"yearTo", 1999}}
                                                   << QList<qint64>{1};
        QTest::newRow("7 keeps 7.0, drops 6.99 and unrated") << QVariantMap{{"minRating", 7}} << QList<qint64>{1, 4, 5};
        // The votes are 50000, 999, 0, 50001 and 1000: titles 2 and 4 miss the range by a single
        // vote each.
        QTest::newRow("votes 1000 to 50000 keep both ends")
            << QVariantMap{{"minVotes", 1000}, {"maxVotes", 50000}} << QList<qint64>{1, 5};
        QTest::newRow("max votes keeps the unvoted") << QVariantMap{{"maxVotes", 999}} << QList<qint64>{2, 3};
    }
    void clientFiltered()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QList<qint64>, kept);
        // The leading `::` is needed: inside the class the plain name finds this slot, which hides
        // the free function under test. The sort test below does the same.
        QCOMPARE(ids(::clientFiltered(probeTitles(), filtersWith(changes))), kept);
    }

    void clientSorted_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<qint64>>("order");
        // Ties keep the given order; absent values count as 0 and go last.
        QTest::newRow("Rating") << "Rating" << QList<qint64>{4, 5, 1, 2, 3};
        // 2012, 2010 and 1999 come first; titles 3 and 4 tie at year 0 and stay as they were
        // given.
        QTest::newRow("Year") << "Year" << QList<qint64>{2, 5, 1, 3, 4};
        QTest::newRow("Votes") << "Votes" << QList<qint64>{4, 1, 5, 2, 3};
        // Only the first two titles get a runtime, 90 and 140 in the test body, so the other three
        // tie at 0 and show that the sort is stable.
        QTest::newRow("Runtime") << "Runtime" << QList<qint64>{2, 1, 3, 4, 5};
        QTest::newRow("Default leaves the order") << "Default" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("an unknown sort leaves the order") << "Popularity" << QList<qint64>{1, 2, 3, 4, 5};
    }
    void clientSorted()
    {
        QFETCH(QString, sort);
        QFETCH(QList<qint64>, order);
        QList<ApiContent> titles = probeTitles();
        titles[1].runtimeMinutes = 140;
        titles[0].runtimeMinutes = 90;
        QCOMPARE(ids(::clientSorted(titles, sort)), order);
    }

    // Title sorts upwards, unlike the number sorts. Without lower-casing, "Beta" and "Zulu" would
    // come before both "alpha", as capitals have smaller code units.
    void titlesSortLowerCasedByCodeUnits()
    {
        const QList<ApiContent> titles{t(1, QStringLiteral("Zulu")), t(2, QStringLiteral("alpha")),
                                       t(3, QStringLiteral("Émile")), t(4, QStringLiteral("Beta")),
                                       t(5, QStringLiteral("alpha"))};
        // "é" (U+00E9) sorts after every ASCII letter; the two "alpha" keep their order.
        QCOMPARE(ids(::clientSorted(titles, QStringLiteral("Title"))), (QList<qint64>{2, 5, 4, 1, 3}));
        // The unrated title is given first and still ends up last: its rating counts as 0, which
        // is below 0.5.
        ApiContent unrated = t(6);
        ApiContent low = t(7);
        low.meanRating = 0.5;
        QCOMPARE(ids(::clientSorted({unrated, low}, QStringLiteral("Rating"))), (QList<qint64>{7, 6}));
    }

    void listingQuery_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("query");
        QTest::newRow("defaults ask nothing") << QVariantMap{} << "";
        // Each choice is translated on its way out: "TV Show" to SERIES, "Drama" to its id 18 from
        // the vocabulary, and "Year" to a sort key with its own direction.
        QTest::newRow("the worked example")
            << QVariantMap{{"type", "TV Show"}, {"genres", QStringList{"Drama"}}, {"yearFrom", 2010}, {"minRating", 7},
                           {"sort", "Year"}}
            << "content_type=SERIES&genres=18&year_from=2010&min_rating=7&sort_by=year&sort_order=desc";
        // Comedy is chosen before Drama, yet 18 precedes 35 because the vocabulary lists Drama
        // first. The same choice made in another order thus gives the same query.
        QTest::newRow("unknown genres are dropped, ids in vocabulary order")
            << QVariantMap{{"genres", QStringList{"Mystery", "Comedy", "Drama"}}} << "genres=18,35";
        QTest::newRow("only unknown genres give no key") << QVariantMap{{"genres", QStringList{"Mystery"}}} << "";
        QTest::newRow("every bound")
            << QVariantMap{{"yearFrom", 1990}, {"yearTo", 2000}, {"minVotes", 1000}, {"maxVotes", 50000}}
            << "year_from=1990&year_to=2000&min_votes=1000&max_votes=50000";
        QTest::newRow("Title sorts ascending") << QVariantMap{{"sort", "Title"}} << "sort_by=title&sort_order=asc";
        // The direction follows from the sort alone: Votes goes out as desc even though the state
        // holds asc.
        QTest::newRow("the order is never read") << QVariantMap{{"sort", "Votes"}, {"order", "asc"}}
                                                << "sort_by=votes&sort_order=desc";
        QTest::newRow("Default and the order alone ask nothing") << QVariantMap{{"order", "asc"}} << "";
    }
    void listingQuery()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, query);
        const QList<ApiGenre> vocabulary{{18, QStringLiteral("Drama")}, {35, QStringLiteral("Comedy")}};
        QCOMPARE(queryText(expandListingQuery(filtersWith(changes), vocabulary)), query);
        // Without a vocabulary (not loaded, or failed) no genre ids go out.
        QVERIFY(!queryText(expandListingQuery(filtersWith(changes))).contains(QStringLiteral("genres=")));
    }

    void visibleList_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("slug");
        QTest::addColumn<bool>("clientFilters");
        QTest::addColumn<QList<qint64>>("shown");
        // Watched: 1 and 4. Filters: type Movie (1, 4); sort Rating (4 before 1).
        QTest::newRow("all, client") << "all" << false << true << QList<qint64>{4, 1};
        QTest::newRow("watched, client") << "watched" << false << true << QList<qint64>{4, 1};
        // The type filter leaves 1 and 4, and both are watched, so the two conditions together
        // leave nothing.
        QTest::newRow("to watch, client") << "toWatch" << false << true << QList<qint64>{};
        // Neither the type nor the sort is applied here. By rating the same three would read 5, 2,
        // 3; they keep the order in which they were given.
        QTest::newRow("the service filtered: status only") << "toWatch" << true << false << QList<qint64>{2, 3, 5};
        // The Movie type is ignored, since all five titles stay, but the Rating order still holds.
        QTest::newRow("no filters: the sort still applies") << "all" << false << false << QList<qint64>{4, 5, 1, 2, 3};
    }
    void visibleList()
    {
        QFETCH(QString, status);
        QFETCH(bool, slug);
        QFETCH(bool, clientFilters);
        QFETCH(QList<qint64>, shown);
        // The two bools are passed by position, so swapping them would compile and quietly test
        // the wrong case.
        const VisibleInputs inputs{watchStatusFromKey(status), slug, clientFilters,
                                   filtersWith({{"type", "Movie"}, {"sort", "Rating"}})};
        // Watched is asked through a function, so the rule can be tested without any stored watch
        // history.
        const auto watched = [](const ApiContent &c) { return c.contentId == 1 || c.contentId == 4; };
        QCOMPARE(ids(visibleTitles(probeTitles(), inputs, watched)), shown);
    }

    void derivedValues_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("total"); // -1: none
        QTest::addColumn<bool>("hasLoader");
        QTest::addColumn<bool>("slug");
        QTest::addColumn<bool>("clientFilters");
        QTest::addColumn<bool>("withNote");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("shownCount");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<bool>("firstLoad");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<bool>("sortChoice");
        QTest::addColumn<bool>("sortedWithin");
        QTest::addColumn<QString>("face");
        QTest::newRow("a shelf of 7 by Rating: no note")
            << 7 << -1 << false << false << false << false << "Rating" << 7 << "7 titles" << false << true << true
            << false << "grid";
        // Only 12 of the 100 titles are loaded, so a sort by Rating ranks just those 12, and the
        // page has to say so. The shelf of 7 above has no larger total and needs no such note.
        QTest::newRow("12 of 100 by Rating: the note")
            << 12 << 100 << true << false << false << false << "Rating" << 100 << "100 titles" << false << true << true
            << true << "grid";
        QTest::newRow("12 of 100 by Default: no note")
            << 12 << 100 << true << false << false << false << "Default" << 100 << "100 titles" << false << true
            << true << false << "grid";
        QTest::newRow("one title") << 1 << -1 << false << false << false << false << "Default" << 1 << "1 title"
                                   << false << true << true << false << "grid";
        // With a loader, no titles and no total, the page is still waiting and shows the skeleton.
        // The next row differs only in a total of 0, which is an answer, so the note takes its
        // place.
        QTest::newRow("first load") << 0 << -1 << true << false << false << false << "Default" << 0 << "" << true
                                    << false << true << false << "skeleton";
        QTest::newRow("empty with its total") << 0 << 0 << true << false << false << false << "Default" << 0 << ""
                                              << false << false << true << false << "note";
        // Same as the row above but for the slug: the toolbar has to stay, or the filters that
        // emptied the list could not be changed.
        QTest::newRow("server-filtered empty keeps the toolbar")
            << 0 << 0 << true << true << false << false << "Default" << 0 << "" << false << true << false << false
            << "note";
        // Once the client filters, the count is of the titles that pass, not the total of 50. A
        // count of 0 is spelled out here because titles are loaded and merely hidden.
        QTest::newRow("client filters match nothing: 0 titles")
            << 5 << 50 << true << false << true << false << "Default" << 0 << "0 titles" << false << true << false
            << false << "note";
        QTest::newRow("notes take the sort choice away")
            << 5 << -1 << false << false << false << true << "Default" << 5 << "5 titles" << false << true << false
            << false << "grid";
    }
    void derivedValues()
    {
        QFETCH(int, items);
        QFETCH(int, total);
        QFETCH(bool, hasLoader);
        QFETCH(bool, slug);
        QFETCH(bool, clientFilters);
        QFETCH(bool, withNote);
        QFETCH(QString, sort);
        RailExpandState state;
        for (int i = 0; i < items; ++i) {
            ApiContent c = t(i + 1);
            // All items are series, so the Movie type set below for client filters hides every one
            // of them.
            c.contentType = QStringLiteral("SERIES");
            state.items.push_back(c);
        }
        // A total of 0 is set like any other; only -1 leaves it unset, and the page treats the two
        // differently.
        if (total >= 0)
            state.total = total;
        state.filters = filtersWith({{"sort", sort}, {"type", clientFilters ? "Movie" : "All"}});
        const RailExpandConfig config{hasLoader, slug, clientFilters, withNote};
        const RailExpandDerived d = deriveRailExpand(config, state, [](const ApiContent &) { return false; });
        // QTEST compares with the named column of the current row, so the expected columns need no
        // fetch of their own.
        QTEST(d.shownCount, "shownCount");
        QTEST(d.countText, "countText");
        QTEST(d.firstLoad, "firstLoad");
        QTEST(d.toolbarShown, "toolbar");
        QTEST(d.sortChoiceShown, "sortChoice");
        QTEST(d.sortedWithinNote, "sortedWithin");
        QTEST(d.face, "face");
    }

    // The steps build on one `state`: what an earlier step sets still holds in the next until
    // `state = {}` clears it.
    void notesAndErrorFace()
    {
        RailExpandState state;
        state.total = 0;
        const auto none = [](const ApiContent &) { return false; };
        RailExpandDerived d = deriveRailExpand({true, false, false, false}, state, none);
        QCOMPARE(d.noteTitle, QStringLiteral("Nothing here."));
        QCOMPARE(d.noteDetail, QStringLiteral("This collection is empty."));
        // There is a title now, but none is watched, so the Watched status hides it and the
        // wording blames the filter instead of the collection.
        state.items = {t(1)};
        state.status = WatchStatus::Watched;
        d = deriveRailExpand({true, false, false, false}, state, none);
        QCOMPARE(d.noteDetail, QStringLiteral("Nothing matches that filter."));
        // The status is still Watched, yet with a filter set as well the advice to clear filters
        // wins.
        state.filters = filtersWith({{"minRating", 9}});
        d = deriveRailExpand({true, true, false, false}, state, none);
        QCOMPARE(d.noteTitle, QStringLiteral("Nothing matches."));
        QCOMPARE(d.noteDetail, QStringLiteral("Try clearing a filter or two."));
        // Resets titles, total, status and filters, so the error face is judged by the error
        // alone.
        state = {};
        state.error = true;
        d = deriveRailExpand({true, false, false, false}, state, none);
        QCOMPARE(d.face, QStringLiteral("error"));
        QCOMPARE(d.noteTitle, QStringLiteral("Couldn't load this page."));
        QCOMPARE(d.noteDetail, QStringLiteral("Check your connection and try again."));
        QVERIFY(!d.toolbarShown);
        // Refetching shows the skeleton over any list.
        state = {};
        state.items = {t(1)};
        state.refetching = true;
        QCOMPARE(deriveRailExpand({true, true, false, false}, state, none).face, QStringLiteral("skeleton"));
    }

    // The widths can be worked by hand. 1100 less 32 leaves 1068; five columns with four gaps of
    // 12 give (1068 - 48) / 5 = 204. For 300 that leaves 268, too little for two columns of 170,
    // but two is the minimum, so they shrink to (268 - 12) / 2 = 128.
    void gridMetrics_data()
    {
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("columnWidth");
        QTest::newRow("1100") << 1100.0 << 5 << 204.0;
        QTest::newRow("300 still two") << 300.0 << 2 << 128.0;
        // Comes to 1112, the narrowest view that holds six columns of 170 with five gaps of 12. It
        // guards the boundary: rounding the wrong way would give five.
        QTest::newRow("exactly one pitch more") << 32.0 + 182 * 6 - 12 << 6 << 170.0;
    }
    void gridMetrics()
    {
        QFETCH(double, viewWidth);
        const SeeAllGridMetrics m = seeAllGridMetrics(viewWidth);
        QTEST(m.columns, "columns");
        QFETCH(double, columnWidth);
        QVERIFY(qFuzzyCompare(m.columnWidth, columnWidth));
    }

    void rowsAndPosterPixels()
    {
        // At the same width, the flag makes the row 24 taller.
        QVERIFY(qFuzzyCompare(seeAllRowHeight(204, false), 383.2));
        QVERIFY(qFuzzyCompare(seeAllRowHeight(204, true), 407.2));
        // Grid cards paint their poster at the rail card's width: 307 pixels at a ratio of 2,
        // whatever the card's own width, as the rail card asks.
        QCOMPARE(posterRequestPixels(kRailCardWidth, 2.0), 307);
        // 154 is not half of 307, so rounding comes after multiplying by the ratio; rounding the
        // width first would have given 308 above.
        QCOMPARE(posterRequestPixels(kRailCardWidth, 1.0), 154);
        QCOMPARE(posterRequestPixels(204, 2.0), 408);
    }

    void filterState()
    {
        CollectionFilterState f;
        QCOMPARE(f.activeCount(), 0);
        QVERIFY(f.isDefault());
        // Covers eight keys at once, with a genre given twice that must be kept once.
        f = f.copyWith({{"type", "Anime"}, {"genres", QStringList{"Drama", "Drama"}}, {"yearTo", 2000},
                        {"minRating", 5}, {"minVotes", 10}, {"maxVotes", 20}, {"sort", "Title"}, {"order", "asc"}});
        QCOMPARE(f.genres, QStringList{"Drama"});
        // The upper year is one of these six, which is why clearing the years below leaves five.
        QCOMPARE(f.activeCount(), 6);
        QCOMPARE(f.order, SortOrder::Asc);
        // An omitted year keeps its value, an explicit null clears it, clearYears clears both.
        QCOMPARE(f.copyWith({{"yearFrom", 1990}}).yearTo, std::optional<int>(2000));
        // The key is present but holds null, which is how a change map tells "clear this" from
        // "leave it alone".
        QCOMPARE(f.copyWith({{"yearTo", QVariant::fromValue(nullptr)}}).yearTo, std::nullopt);
        // `clearYears` wins even over a year given in the same change.
        const CollectionFilterState cleared = f.copyWith({{"yearFrom", 1990}, {"clearYears", true}});
        QVERIFY(!cleared.yearFrom && !cleared.yearTo);
        QCOMPARE(cleared.activeCount(), 5);
        // Through a view's map and back.
        QCOMPARE(CollectionFilterState::fromMap(f.toMap()), f);
        QCOMPARE(f.withSort(QStringLiteral("Votes")).sort, QStringLiteral("Votes"));
        QCOMPARE(watchStatusLabel(WatchStatus::ToWatch), QStringLiteral("To watch"));
        QCOMPARE(watchStatusFromKey(QStringLiteral("toWatch")), WatchStatus::ToWatch);
        // An unknown key falls back to All, so a bad value hides no titles.
        QCOMPARE(watchStatusFromKey(QStringLiteral("?")), WatchStatus::All);
    }

    void rowMetaAndSeedMaps()
    {
        // With only a type set, the line is the type's label alone: absent parts leave no stray
        // separators behind.
        ApiContent c = t(9);
        c.contentType = QStringLiteral("SERIES");
        QCOMPARE(seeAllMetaLine(c), QStringLiteral("TV SHOW"));
        c.releaseDate = QStringLiteral("2014-02-02");
        c.runtimeMinutes = 95;
        c.meanRating = 7.25;
        c.totalVotes = 1200;
        c.genres = {QStringLiteral("Drama")};
        c.plotSummary = QStringLiteral("Plot");
        c.updateNote = QStringLiteral("S2 E4");
        // Only the two ends of the line are pinned, the year and the type; what stands between
        // them is not checked here.
        QVERIFY(seeAllMetaLine(c).startsWith(QStringLiteral("2014  ·  ")));
        QVERIFY(seeAllMetaLine(c).endsWith(QStringLiteral("  ·  TV SHOW")));
        // A seed travels to the page as maps and comes back whole.
        QCOMPARE(titleFromMap(titleMap(c)), c);
        // A bare title has to survive too: a value that was absent must not come back as something
        // else.
        QCOMPARE(titleFromMap(titleMap(t(3))), t(3));
    }
};

QUINTARO_TEST_APPLESS_MAIN(TestSeeAllRules)

#include "test_see_all_rules.moc"
