#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/shared_task.h"
#include "core/utils/url.h"
#include "support/test_main.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <limits>

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    void apiInt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("42") << true << qint64(42);
        QTest::newRow("negative") << QByteArray("-7") << true << qint64(-7);
        QTest::newRow("real truncates toward zero") << QByteArray("-3.9") << true << qint64(-3);
        QTest::newRow("text") << QByteArray("\"120\"") << true << qint64(120);
        QTest::newRow("signed text") << QByteArray("\"+42\"") << true << qint64(42);
        QTest::newRow("negative text") << QByteArray("\"-5\"") << true << qint64(-5);
        QTest::newRow("text with a point") << QByteArray("\"4.5\"") << false << qint64(0);
        QTest::newRow("text with letters") << QByteArray("\"12a\"") << false << qint64(0);
        QTest::newRow("text with a space") << QByteArray("\" 42\"") << false << qint64(0);
        QTest::newRow("sign alone") << QByteArray("\"-\"") << false << qint64(0);
        QTest::newRow("empty text") << QByteArray("\"\"") << false << qint64(0);
        QTest::newRow("text past 64 bits") << QByteArray("\"9223372036854775808\"") << false << qint64(0);
        QTest::newRow("real past 64 bits") << QByteArray("1e30") << false << qint64(0);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("unsigned past 64 bits") << QByteArray("18446744073709551615") << false << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
        QTest::newRow("object") << QByteArray("{}") << false << qint64(0);
    }

    void apiInt()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        const auto value = ::apiInt(parseJson(json));
        QCOMPARE(value.has_value(), present);
        if (present)
            QCOMPARE(*value, expected);
    }

    void apiDouble_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << QByteArray("7") << true << 7.0;
        QTest::newRow("real") << QByteArray("7.25") << true << 7.25;
        QTest::newRow("text") << QByteArray("\"8.5\"") << true << 8.5;
        QTest::newRow("text exponent") << QByteArray("\"1e3\"") << true << 1000.0;
        QTest::newRow("unparsable text") << QByteArray("\"n/a\"") << false << 0.0;
        QTest::newRow("nan text") << QByteArray("\"nan\"") << false << 0.0;
        QTest::newRow("boolean") << QByteArray("false") << false << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << false << 0.0;
    }

    void apiDouble()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const auto value = ::apiDouble(parseJson(json));
        QCOMPARE(value.has_value(), present);
        if (present)
            QCOMPARE(*value, expected);
    }

    void textFieldsFailOnWrongKind()
    {
        const Json row = parseJson(R"({"title":"Dune","year":2021,"note":null})");
        QCOMPARE(jsonText(row, "title"), QStringLiteral("Dune"));
        QCOMPARE(jsonText(row, "note", QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(jsonText(row, "missing"), QString());
        QVERIFY_THROWS_EXCEPTION(FormatError, jsonText(row, "year"));
        QCOMPARE(jsonText(parseJson("[]"), "title"), QString());
    }

    void orderedJsonKeepsInsertionOrder()
    {
        const Json value = parseJson(R"({"z":1,"a":2,"m":3})");
        QCOMPARE(dumpJson(value), QByteArray(R"({"z":1,"a":2,"m":3})"));
    }

    void pathSegment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "star-wars" << true << "star-wars";
        QTest::newRow("slash") << "a/b" << true << "a%2Fb";
        QTest::newRow("query and fragment") << "a?b#c" << true << "a%3Fb%23c";
        QTest::newRow("space and unicode") << "é t" << true << "%C3%A9%20t";
        QTest::newRow("percent") << "100%" << true << "100%25";
        QTest::newRow("dots inside") << "a..b" << true << "a..b";
        QTest::newRow("dot") << "." << false << "";
        QTest::newRow("dot dot") << ".." << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    void pathSegment()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(QString, encoded);
        const auto segment = ::pathSegment(value);
        QCOMPARE(segment.has_value(), accepted);
        if (accepted)
            QCOMPARE(*segment, encoded);
    }

    void formQueryKeepsOrderAndEncodesPlus()
    {
        const QueryItems items{{"q", "c++ & more"}, {"limit", "24"}, {"a", "x=y"}, {"type", "TV Show"}};
        QCOMPARE(formQuery(items), QStringLiteral("q=c%2B%2B+%26+more&limit=24&a=x%3Dy&type=TV+Show"));
        QCOMPARE(withQuery("/api/search", {}), QStringLiteral("/api/search"));
        QCOMPARE(withQuery("/api/search", {{"q", "a b"}}), QStringLiteral("/api/search?q=a+b"));
    }

    void testClockMovesOnlyWhenTold()
    {
        TestClock clock(1000);
        QCOMPARE(clock.nowMs(), 1000);
        clock.advance(120'000);
        QCOMPARE(clock.nowMs(), 121'000);
        QCOMPARE(clock.monotonicMs(), 120'000);
        clock.setWall(0);
        QCOMPARE(clock.monotonicMs(), 120'000);
        Clock::setSystem(&clock);
        QCOMPARE(Clock::system().nowMs(), 0);
        Clock::setSystem(nullptr);
        QVERIFY(Clock::system().nowMs() > 1'700'000'000'000);
    }

    void sharedTaskServesEveryAwaiterOnce()
    {
        int runs = 0;
        auto work = [&runs]() -> QCoro::Task<int> {
            ++runs;
            QTimer timer;
            timer.start(20);
            co_await timer;
            co_return 7;
        };
        SharedTask<int> shared(work());
        auto await = [](SharedTask<int> s) -> QCoro::Task<int> { co_return co_await s; };
        auto first = await(shared);
        auto second = await(shared);
        QCOMPARE(QCoro::waitFor(std::move(first)), 7);
        QCOMPARE(QCoro::waitFor(std::move(second)), 7);
        QVERIFY(shared.isFinished());
        // Awaiting after completion answers at once with the same value.
        QCOMPARE(QCoro::waitFor(shared.task()), 7);
        QCOMPARE(runs, 1);
    }

    void sharedTaskOfVoidAwaitedAgainAfterItFinished()
    {
        // A finished void task handed out through task() again and again: every later load of a
        // cache awaits an already-finished shared load this way.
        auto immediate = []() -> QCoro::Task<void> { co_return; };
        SharedTask<void> shared(immediate());
        QVERIFY(shared.isFinished());
        for (int i = 0; i < 3; ++i)
            QCoro::waitFor(shared.task());
        QVERIFY(!shared.failed());
    }

    void sharedTaskRethrowsToEveryAwaiter()
    {
        auto failing = []() -> QCoro::Task<void> {
            QTimer timer;
            timer.start(5);
            co_await timer;
            throw std::runtime_error("boom");
        };
        SharedTask<void> shared(failing());
        int caught = 0;
        auto await = [&caught](SharedTask<void> s) -> QCoro::Task<void> {
            try {
                co_await s;
            } catch (const std::runtime_error &) {
                ++caught;
            }
        };
        auto a = await(shared);
        auto b = await(shared);
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
        QCOMPARE(caught, 2);
        QVERIFY(shared.failed());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
