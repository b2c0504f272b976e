// The profile's own rules without the service: the counters that follow the viewer's marks, the
// stars of a rating, the list grid and the handle an opener looks up.

#include "features/profile/own_counters.h"
#include "features/profile/profile_sections.h"
#include "features/profile/user_profile_opener.h"
#include "support/test_main.h"

#include <QTest>

namespace {

InteractionChange markChange(Interaction kind, qint64 id, bool active)
{
    return InteractionChange{.kind = kind, .contentId = id, .active = active};
}

} // namespace

// Each slot builds its own OwnCounters or calls free functions, so the tests share no state and
// can run in any order. A slot ending in _data fills the table that Qt Test feeds, row by row, to
// the slot with the same name without that ending.
class TestProfileRules : public QObject
{
    Q_OBJECT

private slots:
    void optimisticChangesAndRollbacks()
    {
        OwnCounters counters;
        counters.apply(markChange(Interaction::watched, 7, true));
        // Taking off a mark these counters never saw put on gives -1: a delta is a signed
        // difference from the server's count, not a tally.
        counters.apply(markChange(Interaction::watchlist, 7, false));
        QCOMPARE(counters.delta(Interaction::watched), 1);
        QCOMPARE(counters.delta(Interaction::watchlist), -1);
        QCOMPARE(counters.watchedIdCount(), 1);
        // The service refused: the rollback takes both back.
        counters.apply(markChange(Interaction::watched, 7, false));
        counters.apply(markChange(Interaction::watchlist, 7, true));
        // A delta that returns to zero has to leave the map altogether, since isEmpty() would fail
        // on an entry holding 0.
        QVERIFY(counters.deltas().isEmpty());
        QCOMPARE(counters.watchedIdCount(), 0);
    }

    void aReadSubtractsOnlyWhatItsSnapshotHeld()
    {
        OwnCounters counters;
        counters.apply(markChange(Interaction::watched, 7, true));
        counters.apply(markChange(Interaction::watchlist, 7, false));
        // The watchlist write is still out: the read may not count it yet.
        const auto snapshot = counters.beginRead({{Interaction::watchlist, 1}});
        // A mark made after the snapshot does not make the read stale; it only has to survive the
        // settling.
        counters.apply(markChange(Interaction::liked, 9, true)); // after the snapshot
        QVERIFY(counters.isCurrent(snapshot));
        // Settling takes off what the snapshot held: watched goes 1 - 1 = 0, watchlist stays at -1
        // because its one pending write was named in beginRead, and liked stays at 1 because it
        // came later.
        counters.settle(snapshot);
        QCOMPARE(counters.delta(Interaction::watched), 0);
        QCOMPARE(counters.delta(Interaction::watchlist), -1);
        QCOMPARE(counters.delta(Interaction::liked), 1);
        QCOMPARE(counters.watchedIdCount(), 0);
    }

    void onlyTheNewestReadApplies()
    {
        OwnCounters counters;
        counters.apply(markChange(Interaction::watched, 1, true));
        const auto first = counters.beginRead({});
        counters.apply(markChange(Interaction::watched, 2, true));
        const auto second = counters.beginRead({});
        QVERIFY(!counters.isCurrent(first));
        QVERIFY(counters.isCurrent(second));
        // The second snapshot holds both marks, so settling it alone clears the delta of 2; the
        // first read is not needed any more.
        counters.settle(second);
        QVERIFY(counters.deltas().isEmpty());
        counters.reset();
        // A reset also outdates snapshots taken before it, so a read still on its way cannot
        // settle against fresh counters.
        QVERIFY(!counters.isCurrent(second));
    }

    void shownCounts_data()
    {
        QTest::addColumn<qint64>("server");
        QTest::addColumn<qint64>("local");
        QTest::addColumn<qint64>("shown");
        // The shown count is server plus local, kept between 0 and 2^31: 10 + 1 gives 11, while 0
        // - 1 gives 0.
        QTest::newRow("plain") << qint64(10) << qint64(1) << qint64(11);
        QTest::newRow("below zero") << qint64(0) << qint64(-1) << qint64(0);
        // The cast comes before the shift because 2^31 does not fit a 32-bit int.
        QTest::newRow("at the ceiling") << (qint64(1) << 31) << qint64(0) << (qint64(1) << 31);
        QTest::newRow("over the ceiling") << (qint64(1) << 31) << qint64(1) << (qint64(1) << 31);
        // Adding 3 to the largest qint64 would overflow, which is undefined for signed integers,
        // so the limit has to take effect before the sum can wrap. The next row asks the same at
        // the lower end.
        QTest::newRow("largest server count") << std::numeric_limits<qint64>::max() << qint64(3) << (qint64(1) << 31);
        QTest::newRow("smallest server count") << std::numeric_limits<qint64>::min() << qint64(-3) << qint64(0);
    }

    void shownCounts()
    {
        QFETCH(qint64, server);
        QFETCH(qint64, local);
        QFETCH(qint64, shown);
        QCOMPARE(OwnCounters::shown(server, local), shown);
    }

    void stars_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("3.5") << 3.5 << QStringList{"full", "full", "full", "half", "outline"};
        // The 7.0 keeps the division in floating point; 7 / 2 in integers would be 3 and lose the
        // half star.
        QTest::newRow("rating 7 halved") << 7.0 / 2 << QStringList{"full", "full", "full", "half", "outline"};
        QTest::newRow("0") << 0.0 << QStringList{"outline", "outline", "outline", "outline", "outline"};
        QTest::newRow("0.5") << 0.5 << QStringList{"half", "outline", "outline", "outline", "outline"};
        QTest::newRow("5") << 5.0 << QStringList{"full", "full", "full", "full", "full"};
    }

    void stars()
    {
        QFETCH(double, value);
        QFETCH(QStringList, states);
        QCOMPARE(starStates(value), states);
    }

    void listGrid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<double>("cellHeight");
        // The rows fit cells at least 320 wide with gaps of 20: two columns need 2 * 320 + 20 =
        // 660, three need 3 * 320 + 40 = 1000. The height is half the cell width plus 182, so 659
        // gives 329.5 + 182 = 511.5.
        QTest::newRow("659") << 659.0 << 1 << 659.0 << 511.5;
        QTest::newRow("660") << 660.0 << 2 << 320.0 << 342.0;
        QTest::newRow("700") << 700.0 << 2 << 340.0 << 352.0;
        QTest::newRow("1000") << 1000.0 << 3 << 320.0 << 342.0;
        // One column is the least, even when the width is below 320; the cell then shrinks to the
        // width itself.
        QTest::newRow("narrow") << 200.0 << 1 << 200.0 << 282.0;
    }

    void listGrid()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, cellWidth);
        QFETCH(double, cellHeight);
        QCOMPARE(listGridColumns(width), columns);
        QCOMPARE(listCellWidth(width), cellWidth);
        // The height takes the cell's width, not the grid's, so the two helpers must be chained in
        // this order.
        QCOMPARE(listCellHeight(listCellWidth(width)), cellHeight);
    }

    void listCounts()
    {
        QCOMPARE(listCountLabel(1), "1 list");
        QCOMPARE(listCountLabel(12), "12 lists");
        QCOMPARE(listCountLabel(0), "0 lists");
    }

    void handles_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("clean");
        // The blanks have to go before the at sign is looked for, or the leading space would hide
        // it.
        QTest::newRow("blanks and a leading at sign") << " @reader " << "reader";
        QTest::newRow("at sign alone") << "@" << "";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("at sign inside stays") << "a@b" << "a@b";
        QTest::newRow("only one leading at sign goes") << "@@ada" << "@ada";
    }

    void handles()
    {
        QFETCH(QString, handle);
        QFETCH(QString, clean);
        QCOMPARE(cleanProfileHandle(handle), clean);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestProfileRules)
#include "test_profile_rules.moc"
