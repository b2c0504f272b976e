// The Stats tab's state: the cards computed from a statistics record in tables, then the
// milestones it loads itself from the stand-in (counts per account, the show more and less
// steps, a failed load, an answer after the tab has gone).

#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "core/utils/clock.h"
#include "features/me/stats/me_stats_cards.h"
#include "features/me/stats/me_stats_tab_controller.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Keeps the pairs in the order given and leaves duplicate labels in, which the row "a later pair
// replaces" relies on. Labels are decoded as UTF-8.
QList<StatPair> statsTabPairs(std::initializer_list<std::pair<const char *, qint64>> pairs)
{
    QList<StatPair> out;
    for (const auto &[label, count] : pairs)
        out.append({QString::fromUtf8(label), count});
    return out;
}

QStringList statsTabLabels(const QList<StatColumn> &columns)
{
    QStringList out;
    for (const StatColumn &c : columns)
        out << c.label;
    return out;
}

QStringList statsTabHighlighted(const QList<StatColumn> &columns)
{
    QStringList out;
    for (const StatColumn &c : columns)
        if (c.highlighted)
            out << c.label;
    return out;
}

// Ids run from 1 to n while counts fall from 20 by one each, so the list is already in descending
// order. Past 21 people the counts go negative (person 500 gets -479); the folding test looks only
// at list sizes, so that has no effect there.
QList<StatPerson> statsTabPeople(int n)
{
    QList<StatPerson> out;
    for (int i = 0; i < n; ++i)
        out.append({i + 1, QStringLiteral("Person %1").arg(i + 1), 20 - i, std::nullopt});
    return out;
}

// 15 June 2026, 12:00 UTC: mid-month, so no zone moves the local month.
constexpr qint64 kStatsTabJune = 1'781'524'800'000;

} // namespace

class TestMeStatsTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after m_service, so it is destroyed first: the client goes before the service whose
    // origin it was given.
    std::unique_ptr<ClientRig> m_rig;
    TestClock m_clock{kStatsTabJune};

    // QVERIFY returns only from this helper. When sign-in fails the test is marked failed, but the
    // calling test still carries on with its next line.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(m_rig->api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Returns as soon as the load has been started, so callers must wait for milestonesLoaded or
    // milestonesFailed before reading milestones. The tab holds on to this row's rig and must be
    // gone before cleanup; a local in the test body is.
    std::unique_ptr<MeStatsTabController> startedTab()
    {
        auto tab = std::make_unique<MeStatsTabController>(m_rig->api(), m_clock);
        tab->setStats(MeStats::zero());
        tab->start();
        return tab;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    void emptyMonthsCountBackAcrossTheYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("labels");
        // The 31st is the awkward day for counting back, as February, April, June, September and
        // November have no such day; each month must still appear exactly once.
        QTest::newRow("March") << QDate(2026, 3, 31)
                               << QStringList{"Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
        // Eleven of the twelve labels belong to the year before. The December row is the opposite
        // case, where the whole span stays within one year.
        QTest::newRow("January") << QDate(2026, 1, 1)
                                 << QStringList{"Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan"};
        QTest::newRow("December") << QDate(2025, 12, 15)
                                  << QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    }
    void emptyMonthsCountBackAcrossTheYear()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, labels);
        const QList<StatColumn> columns = statsMonths({}, today);
        QCOMPARE(statsTabLabels(columns), labels);
        for (const StatColumn &c : columns)
            QCOMPARE(c.value, 0);
        // Pairs are taken as received, in order.
        const QList<StatColumn> given = statsMonths(statsTabPairs({{"Nov", 4}, {"Dec", 0}}), today);
        // November is the largest value, yet its highlight stays false: months mark no peak,
        // unlike the week columns. A non-empty list is also not padded to twelve. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(given, (QList<StatColumn>{{"Nov", 4, false}, {"Dec", 0, false}}));
    }

    void typeSharesOfAllTitles_data()
    {
        QTest::addColumn<QList<StatPair>>("byType");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("movies and series") << statsTabPairs({{"MOVIE", 3}, {"SERIES", 1}})
                                           << QStringList{"75% · 3", "25% · 1", "0% · 0", "0% · 0"}
                                           << QList<double>{0.75, 0.25, 0, 0};
        // The total is 3 + 1 + 4 = 8, so movies are 3/8 = 37.5 %, shown as 38, and series 1/8 =
        // 12.5 %, shown as 13. Documentaries have no bar of their own but count in the total, so
        // the bars need not add up to 100 %.
        QTest::newRow("another type lowers every share")
            << statsTabPairs({{"MOVIE", 3}, {"SERIES", 1}, {"DOCUMENTARY", 4}})
            << QStringList{"38% · 3", "13% · 1", "0% · 0", "0% · 0"} << QList<double>{0.375, 0.125, 0, 0};
        // The second ANIME pair overwrites the first in the total as well: 1 + 1 = 2 gives 50 %
        // each. Were the 9 still counted, the total would be 11.
        QTest::newRow("a later pair replaces") << statsTabPairs({{"ANIME", 9}, {"ANIME", 1}, {"ASIAN", 1}})
                                               << QStringList{"0% · 0", "0% · 0", "50% · 1", "50% · 1"}
                                               << QList<double>{0, 0, 0.5, 0.5};
        // With no titles the total is zero, and the shares must come out as 0 rather than as a
        // division by zero.
        QTest::newRow("nothing") << QList<StatPair>{} << QStringList{"0% · 0", "0% · 0", "0% · 0", "0% · 0"}
                                 << QList<double>{0, 0, 0, 0};
    }
    void typeSharesOfAllTitles()
    {
        QFETCH(QList<StatPair>, byType);
        QFETCH(QStringList, values);
        QFETCH(QList<double>, fractions);
        const QList<StatBarValue> bars = whatYouWatchBars(byType);
        // Checked before the loop because a failed QCOMPARE leaves the test, which keeps the
        // indexing below within the list.
        QCOMPARE(bars.size(), 4);
        QStringList labels, shown;
        for (int i = 0; i < 4; ++i) {
            labels << bars[i].label;
            shown << bars[i].valueText;
            // QCOMPARE on doubles uses a relative tolerance, so an expected 0 matches only an
            // exact 0.
            QCOMPARE(bars[i].fraction, fractions[i]);
            QVERIFY(bars[i].colour.has_value());
        }
        QCOMPARE(labels, (QStringList{"Movies", "TV Shows", "Anime", "Asian Drama"}));
        QCOMPARE(shown, values);
    }

    void halvesRoundAwayFromZero()
    {
        // 1 of 8 is 12.5 %, 3 of 8 is 37.5 %.
        const QList<StatBarValue> bars = whatYouWatchBars(statsTabPairs({{"MOVIE", 1}, {"SERIES", 3}, {"X", 4}}));
        // This is the value that tells the rounding rules apart: rounding halves to even would
        // give 12 here, while 37.5 becomes 38 under either rule. X only brings the total up to 8.
        QCOMPARE(bars[0].valueText, QStringLiteral("13% · 1"));
        QCOMPARE(bars[1].valueText, QStringLiteral("38% · 3"));
    }

    void weekPeaksOverEveryLabel_data()
    {
        QTest::addColumn<QList<StatPair>>("byWeekday");
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QStringList>("highlighted");
        // Every column that equals the peak is highlighted, not just the first one.
        QTest::newRow("tied peak") << statsTabPairs({{"Mon", 1}, {"Fri", 4}, {"Sat", 4}})
                                   << QList<qint64>{1, 0, 0, 0, 4, 4, 0} << QStringList{"Fri", "Sat"};
        // A peak of zero highlights nothing, although all seven columns equal it.
        QTest::newRow("all zero") << statsTabPairs({{"Mon", 0}, {"Tue", 0}}) << QList<qint64>{0, 0, 0, 0, 0, 0, 0}
                                  << QStringList{};
        // "Friday" matches no column, so its 9 is not shown, but it still sets the peak. Monday's
        // 3 falls short of 9 and stays plain.
        QTest::newRow("another form") << statsTabPairs({{"Friday", 9}, {"Mon", 3}})
                                      << QList<qint64>{3, 0, 0, 0, 0, 0, 0} << QStringList{};
        // Labels match by exact case, so "fri" fills no column. It still counts towards the peak
        // of 2, which Sunday equals and is highlighted for.
        QTest::newRow("lower case") << statsTabPairs({{"fri", 2}, {"Sun", 2}}) << QList<qint64>{0, 0, 0, 0, 0, 0, 2}
                                    << QStringList{"Sun"};
    }
    void weekPeaksOverEveryLabel()
    {
        QFETCH(QList<StatPair>, byWeekday);
        QFETCH(QList<qint64>, values);
        QFETCH(QStringList, highlighted);
        const QList<StatColumn> columns = weekColumns(byWeekday);
        QCOMPARE(statsTabLabels(columns), (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
        QList<qint64> got;
        for (const StatColumn &c : columns)
            got << c.value;
        QCOMPARE(got, values);
        QCOMPARE(statsTabHighlighted(columns), highlighted);
    }

    void barsScaleToTheLargest()
    {
        const QList<StatBarValue> bars = statsBars(statsTabPairs({{"Drama", 8}, {"Comedy", 2}}));
        // Each fraction is the count over the largest count, not over the sum: 8/8 = 1.0 and 2/8 =
        // 0.25. These bars carry no colour, while the type bars each have one.
        QCOMPARE(bars, (QList<StatBarValue>{{"Drama", 1.0, "8", std::nullopt}, {"Comedy", 0.25, "2", std::nullopt}}));
        // The largest count is 0 here, so the fraction must be 0 instead of the result of 0/0.
        const QList<StatBarValue> zeros = statsBars(statsTabPairs({{"None", 0}}));
        QCOMPARE(zeros.first().fraction, 0.0);
    }

    void ratingsSummaryAndColumns_data()
    {
        QTest::addColumn<std::optional<double>>("avg");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("caption");
        // The casts matter: Qt Test checks each value against its column's type at run time, and a
        // plain int would not be accepted for a qint64 column. This row also covers the singular
        // "rating".
        QTest::newRow("one") << std::optional<double>(4.0) << qint64(1) << "4.0" << "avg · 1 rating";
        // A missing average shows as 0.0 even though the count is 3; the two texts are worked out
        // independently.
        QTest::newRow("no average") << std::optional<double>() << qint64(3) << "0.0" << "avg · 3 ratings";
        QTest::newRow("rounded") << std::optional<double>(3.46) << qint64(12) << "3.5" << "avg · 12 ratings";
    }
    void ratingsSummaryAndColumns()
    {
        QFETCH(std::optional<double>, avg);
        QFETCH(qint64, count);
        QFETCH(QString, average);
        QFETCH(QString, caption);
        QCOMPARE(ratingAverageText(avg), average);
        QCOMPARE(ratingCountText(count), caption);
        // Columns go up in half stars, so index i stands for (i + 1) / 2 stars: index 2 is 1½ and
        // takes the third count. Only three of the ten counts are given, and the rest become 0.
        const QList<StatColumn> columns = ratingColumns({1, 2, 3});
        QCOMPARE(statsTabLabels(columns), (QStringList{"½", "1", "1½", "2", "2½", "3", "3½", "4", "4½", "5"}));
        QCOMPARE(columns[2].value, 3);
        QCOMPARE(columns[9].value, 0);
    }

    void zeroRecordShowsEveryEmptyForm()
    {
        // The tab is never started here, so the cards come from the record alone and no sign-in is
        // needed.
        MeStatsTabController tab(m_rig->api(), m_clock);
        QVERIFY(!tab.hasStats());
        tab.setStats(MeStats::zero());
        QVERIFY(tab.hasStats());
        QVERIFY(!tab.hasRatings());
        QCOMPARE(tab.ratingColumnsList().size(), 10);
        QCOMPARE(tab.rhythm().size(), 12);
        // The last month comes from the test clock, not from the machine's date.
        QCOMPARE(tab.rhythm().last().toMap().value("label").toString(), QStringLiteral("Jun"));
        QCOMPARE(tab.watchlistGrowth().size(), 12);
        QCOMPARE(tab.whatYouWatch().size(), 4);
        QCOMPARE(tab.whatYouWatch().first().toMap().value("valueText").toString(), QStringLiteral("0% · 0"));
        QCOMPARE(tab.week().size(), 7);
        // Cards with a fixed set of labels keep their zero columns or bars, as checked above,
        // while the lists whose entries come from the record are simply empty.
        QVERIFY(tab.genres().isEmpty() && tab.countries().isEmpty() && tab.languages().isEmpty());
        QVERIFY(tab.cast().isEmpty() && tab.directors().isEmpty() && tab.decades().isEmpty());
        QVERIFY(tab.tasteTags().isEmpty() && tab.topTags().isEmpty());
        QVERIFY(tab.castButton().isEmpty());
    }

    void peopleFoldAtTen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("folded");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expanded");
        QTest::addColumn<QString>("expandedButton");
        // Exactly ten people fit without folding, so there is no button and toggling changes
        // nothing visible. The expanded flag still flips, which the check at the end of the test
        // expects for this row too.
        QTest::newRow("10") << 10 << 10 << "" << 10 << "";
        QTest::newRow("11") << 11 << 10 << "Show more" << 11 << "Show less";
        QTest::newRow("500") << 500 << 10 << "Show more" << 500 << "Show less";
    }
    void peopleFoldAtTen()
    {
        QFETCH(int, count);
        QFETCH(int, folded);
        QFETCH(QString, button);
        QFETCH(int, expanded);
        QFETCH(QString, expandedButton);
        MeStatsTabController tab(m_rig->api(), m_clock);
        MeStats stats = MeStats::zero();
        stats.topActors = statsTabPeople(count);
        stats.topDirectors = statsTabPeople(count);
        tab.setStats(stats);
        QCOMPARE(tab.cast().size(), folded);
        QCOMPARE(tab.castButton(), button);
        tab.toggleCast();
        QCOMPARE(tab.cast().size(), expanded);
        QCOMPARE(tab.castButton(), expandedButton);
        // The directors card expands on its own.
        QCOMPARE(tab.directors().size(), folded);
        // A new record keeps the flags.
        stats.watched = 5;
        tab.setStats(stats);
        QVERIFY(tab.castExpanded());
        QVERIFY(!tab.directorsExpanded());
    }

    void milestonesStepBySix_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QList<int>>("rings");
        QTest::addColumn<QStringList>("buttons");
        // Each tap adds up to six: 6 leaves 7, 12 leaves 1, then all 13 are shown. The next tap
        // folds back to the first six.
        QTest::newRow("13 (ada)") << "ada" << QList<int>{6, 12, 13, 6}
                                  << QStringList{"Show more (7 left)", "Show more (1 left)", "Show less", "Show more (7 left)"};
        QTest::newRow("6 (ben)") << "ben" << QList<int>{6} << QStringList{""};
        QTest::newRow("7 (cleo)") << "cleo" << QList<int>{6, 7, 6}
                                  << QStringList{"Show more (1 left)", "Show less", "Show more (1 left)"};
    }
    void milestonesStepBySix()
    {
        QFETCH(QString, who);
        QFETCH(QList<int>, rings);
        QFETCH(QStringList, buttons);
        signIn(who == "ada" ? kAda : who == "ben" ? kBen : kCleo);
        auto tab = startedTab();
        // The answer can only be handled once the event loop runs, so right after start the tab
        // must still count as not loaded. The wait on the next line spins that loop.
        QVERIFY(!tab->milestonesLoaded());
        QTRY_VERIFY_WITH_TIMEOUT(tab->milestonesLoaded(), 20000);
        QVERIFY(!tab->milestonesFailed());
        // Each pass checks the current step and then taps to reach the next one, so entry i
        // describes the state after i taps.
        for (int i = 0; i < rings.size(); ++i) {
            QCOMPARE(tab->shownMilestones().size(), rings[i]);
            QCOMPARE(tab->milestonesButton(), buttons[i]);
            tab->milestonesButtonTapped();
        }
        // A new record keeps the milestones and loads nothing.
        const int before = m_service->count(QStringLiteral("/svc/api/me/milestones"));
        MeStats stats = MeStats::zero();
        stats.watched = 1;
        tab->setStats(stats);
        tab->start();
        QVERIFY(tab->milestonesLoaded());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/me/milestones")), before);
    }

    void emptyMilestonesShowNoButton()
    {
        signIn(kAda);
        // Must be in place before the tab starts, as starting sends the request. An empty list is
        // a successful load, distinct from a failure: loaded turns true with nothing to show.
        m_service->script("/svc/api/me/milestones", {Answer::withJson(Json{{"milestones", Json::array()}})});
        auto tab = startedTab();
        QTRY_VERIFY_WITH_TIMEOUT(tab->milestonesLoaded(), 20000);
        QVERIFY(tab->shownMilestones().isEmpty());
        QCOMPARE(tab->milestonesButton(), QString());
    }

    void failedMilestonesHideTheCard()
    {
        signIn(kAda);
        // The failure is set up for ten requests, so a repeated request would meet the 500 as
        // well.
        m_service->script("/svc/api/me/milestones", {Answer{.status = 500, .body = "{}", .times = 10}});
        auto tab = startedTab();
        QTRY_VERIFY_WITH_TIMEOUT(tab->milestonesFailed(), 20000);
        QVERIFY(!tab->milestonesLoaded());
        // A failed milestone load leaves the cards computed from the record untouched.
        QCOMPARE(tab->whatYouWatch().size(), 4);
    }

    void answerAfterTheTabIsGoneIsDropped()
    {
        signIn(kAda);
        m_service->hold(QStringLiteral("/svc/api/me/milestones"));
        auto tab = startedTab();
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/me/milestones")), 1, 20000);
        tab.reset();
        // A result of 1 confirms that the answer was still being held when the tab went away.
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/me/milestones")), 1);
        // The reply lands in nothing; the next tab loads afresh.
        auto next = startedTab();
        QTRY_VERIFY_WITH_TIMEOUT(next->milestonesLoaded(), 20000);
        QCOMPARE(next->shownMilestones().size(), 6);
    }
};

// The include that follows pulls in the generated meta-object code. It is needed because the
// Q_OBJECT class is defined in this .cpp, and Qt Test finds the slots through that meta-object.
QUINTARO_TEST_GUILESS_MAIN(TestMeStatsTab)
#include "test_me_stats_tab.moc"
