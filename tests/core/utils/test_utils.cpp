/*
 * Checks the small shared helpers: reading numbers and text from JSON, strict decimal parsing,
 * building URL parts, the replaceable clock, and tasks that are shared or left to run in the
 * background. The parsing tests are tables in which a "present" flag says whether a value is
 * expected at all; the expected column counts only when it is true. The task tests start
 * coroutines that wait on short timers, then run the event loop until they finish, so awaiters can
 * join while the work is still pending.
 */
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/decimal.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/shared_task.h"
#include "core/utils/url.h"
#include "support/log_capture.h"
#include "support/test_main.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <limits>
#include <stdexcept>

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    void apiInt_data()
    {
        // Each row is a complete JSON document holding one value. A number may arrive as a JSON
        // number or as text, and the text form follows stricter rules.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("42") << true << qint64(42);
        QTest::newRow("negative") << QByteArray("-7") << true << qint64(-7);
        // Truncation drops the fraction, so -3.9 gives -3; rounding down would give -4.
        QTest::newRow("real truncates toward zero") << QByteArray("-3.9") << true << qint64(-3);
        QTest::newRow("text") << QByteArray("\"120\"") << true << qint64(120);
        QTest::newRow("signed text") << QByteArray("\"+42\"") << true << qint64(42);
        QTest::newRow("negative text") << QByteArray("\"-5\"") << true << qint64(-5);
        // The number 4.5 would be truncated, but the same digits as text are refused, because text
        // must be a whole number from its first character to its last.
        QTest::newRow("text with a point") << QByteArray("\"4.5\"") << false << qint64(0);
        QTest::newRow("text with letters") << QByteArray("\"12a\"") << false << qint64(0);
        QTest::newRow("text with a space") << QByteArray("\" 42\"") << false << qint64(0);
        QTest::newRow("sign alone") << QByteArray("\"-\"") << false << qint64(0);
        QTest::newRow("empty text") << QByteArray("\"\"") << false << qint64(0);
        // One more than the largest qint64. It is refused instead of being wrapped or clamped.
        QTest::newRow("text past 64 bits") << QByteArray("\"9223372036854775808\"") << false << qint64(0);
        QTest::newRow("real past 64 bits") << QByteArray("1e30") << false << qint64(0);
        // This has to be read as an integer: a double cannot hold it exactly and would round it up
        // by one, out of range.
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        // The largest unsigned 64-bit value has the same bits as -1 when read as signed, so the
        // range must be checked before converting.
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
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it inside the class.
        const auto value = ::apiInt(parseJson(json));
        QCOMPARE(value.has_value(), present);
        // An empty optional must not be dereferenced, so the value is compared only where one is
        // expected.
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
        // Text for a real number may use an exponent, which the whole-number reader refuses.
        QTest::newRow("text exponent") << QByteArray("\"1e3\"") << true << 1000.0;
        QTest::newRow("unparsable text") << QByteArray("\"n/a\"") << false << 0.0;
        // Some number parsers accept "nan" as a valid double. Here it counts as no value, so it
        // cannot spread through later arithmetic.
        QTest::newRow("nan text") << QByteArray("\"nan\"") << false << 0.0;
        // A boolean is not taken as 0 or 1; it gives no value, as a list does.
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

    // Every place that reads a whole number from text shares one parser; the rows are grouped by
    // the reader whose rule they check: JSON numbers written as text and Retry-After take either
    // sign (Retry-After trims and refuses a negative itself), a cookie's Max-Age takes "-" only
    // and counts a too-long lifetime as the longest, a build number and an id in a link take
    // digits alone, a release year takes either sign within 32 bits.
    void decimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DecimalSign>("sign");
        QTest::addColumn<DecimalOverflow>("overflow");
        // Chooses the result type: 32 parses into int, and other values use the default type,
        // which is held to the 64-bit limits below.
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        const auto either = DecimalSign::Either;
        const auto minus = DecimalSign::MinusOnly;
        const auto none = DecimalSign::None;
        const auto refuse = DecimalOverflow::Refuse;
        const auto clamp = DecimalOverflow::Clamp;

        QTest::newRow("json: digits") << "120" << either << refuse << 64 << true << qint64(120);
        QTest::newRow("json: plus") << "+42" << either << refuse << 64 << true << qint64(42);
        QTest::newRow("json: minus") << "-5" << either << refuse << 64 << true << qint64(-5);
        QTest::newRow("json: leading zeros") << "007" << either << refuse << 64 << true << qint64(7);
        // The result is an integer, which has no negative zero, so this is plain 0.
        QTest::newRow("json: minus zero") << "-0" << either << refuse << 64 << true << qint64(0);
        QTest::newRow("json: largest") << "9223372036854775807" << either << refuse << 64 << true << max;
        // The negative side reaches one further than the positive, so collecting the digits as a
        // positive qint64 and negating at the end would refuse this valid value.
        QTest::newRow("json: smallest") << "-9223372036854775808" << either << refuse << 64 << true << min;
        QTest::newRow("json: past the largest") << "9223372036854775808" << either << refuse << 64 << false
                                                << qint64(0);
        QTest::newRow("json: past the smallest") << "-9223372036854775809" << either << refuse << 64 << false
                                                 << qint64(0);
        // With 30 digits the running total would overflow many times over, so overflow has to be
        // caught during the scan and not judged from the final total.
        QTest::newRow("json: far past") << "123456789012345678901234567890" << either << refuse << 64 << false
                                        << qint64(0);
        QTest::newRow("json: empty") << "" << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: sign alone") << "-" << either << refuse << 64 << false << qint64(0);
        // At most one sign is read; after it a digit must follow.
        QTest::newRow("json: two signs") << "+-1" << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: leading space") << " 42" << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: trailing space") << "42 " << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: fraction") << "4.5" << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: exponent") << "1e3" << either << refuse << 64 << false << qint64(0);
        // No prefix changes the base: the scan meets "x" after the 0 and refuses the text.
        QTest::newRow("json: hex") << "0x10" << either << refuse << 64 << false << qint64(0);
        QTest::newRow("json: letters after") << "12a" << either << refuse << 64 << false << qint64(0);
        // These are the digits 4 and 2 in another script, and the next row has their full-width
        // forms. Unicode counts both as digits, but only ASCII 0 to 9 are accepted.
        QTest::newRow("json: other digits") << QStringLiteral("\u0664\u0662") << either << refuse << 64 << false
                                            << qint64(0);
        QTest::newRow("json: wide digits") << QStringLiteral("\uFF14\uFF12") << either << refuse << 64 << false
                                           << qint64(0);

        QTest::newRow("max-age: seconds") << "3600" << minus << clamp << 64 << true << qint64(3600);
        QTest::newRow("max-age: negative") << "-1" << minus << clamp << 64 << true << qint64(-1);
        QTest::newRow("max-age: plus refused") << "+5" << minus << clamp << 64 << false << qint64(0);
        // Clamping replaces a value out of range with the nearest limit: 20 nines give the largest
        // qint64, and with a minus the smallest.
        QTest::newRow("max-age: too long is the longest") << "99999999999999999999" << minus << clamp << 64 << true
                                                          << max;
        QTest::newRow("max-age: too negative is the shortest") << "-99999999999999999999" << minus << clamp << 64
                                                               << true << min;
        // Reaching the limit must not end the scan. The remaining characters are still checked, so
        // the trailing letter refuses the text even though the value would have been clamped.
        QTest::newRow("max-age: letters still refused") << "99999999999999999999x" << minus << clamp << 64 << false
                                                        << qint64(0);

        QTest::newRow("build number: digits") << "42" << none << refuse << 32 << true << qint64(42);
        QTest::newRow("build number: plus refused") << "+7" << none << refuse << 32 << false << qint64(0);
        QTest::newRow("build number: minus refused") << "-7" << none << refuse << 32 << false << qint64(0);
        // The largest int; one more is refused in the next row, although it would fit the 64-bit
        // type the test compares in.
        QTest::newRow("build number: largest") << "2147483647" << none << refuse << 32 << true
                                               << qint64(2147483647);
        QTest::newRow("build number: past 32 bits") << "2147483648" << none << refuse << 32 << false << qint64(0);

        QTest::newRow("link id: digits") << "603" << none << refuse << 64 << true << qint64(603);
        QTest::newRow("link id: plus refused") << "+603" << none << refuse << 64 << false << qint64(0);

        QTest::newRow("year: digits") << "2024" << either << refuse << 32 << true << qint64(2024);
        QTest::newRow("year: negative") << "-44" << either << refuse << 32 << true << qint64(-44);
        // As with 64 bits, the lowest value has no positive counterpart in its type and must still
        // be accepted.
        QTest::newRow("year: smallest") << "-2147483648" << either << refuse << 32 << true
                                        << qint64(std::numeric_limits<int>::min());
        QTest::newRow("year: past 32 bits") << "99999999999" << either << refuse << 32 << false << qint64(0);
    }

    void decimal()
    {
        QFETCH(QString, text);
        QFETCH(DecimalSign, sign);
        QFETCH(DecimalOverflow, overflow);
        QFETCH(int, bits);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        // The same answer from UTF-16 text and from bytes.
        const QByteArray bytes = text.toUtf8();
        // Both results are held as 64-bit optionals. An int result widens without loss, so one set
        // of comparisons serves both widths.
        std::optional<qint64> fromText, fromBytes;
        if (bits == 32) {
            fromText = parseDecimal<int>(text, sign, overflow);
            fromBytes = parseDecimal<int>(bytes, sign, overflow);
        } else {
            fromText = parseDecimal(text, sign, overflow);
            fromBytes = parseDecimal(bytes, sign, overflow);
        }
        // Presence is checked for both forms before any value is read, so a refusal by only one of
        // them is reported as such.
        QCOMPARE(fromText.has_value(), present);
        QCOMPARE(fromBytes.has_value(), present);
        if (present) {
            QCOMPARE(*fromText, expected);
            QCOMPARE(*fromBytes, expected);
        }
    }

    void textFieldsFailOnWrongKind()
    {
        const Json row = parseJson(R"({"title":"Dune","year":2021,"note":null})");
        // The four cases differ: text is returned, null gives the caller's fallback, a missing key
        // gives the default empty text, and a value of another kind throws.
        QCOMPARE(jsonText(row, "title"), QStringLiteral("Dune"));
        QCOMPARE(jsonText(row, "note", QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(jsonText(row, "missing"), QString());
        // A number is not converted to "2021". The wrong kind raises an error, which keeps it
        // distinct from a field that is merely absent.
        QVERIFY_THROWS_EXCEPTION(FormatError, jsonText(row, "year"));
        // Asking a list for a named field is treated like a missing key and does not throw.
        QCOMPARE(jsonText(parseJson("[]"), "title"), QString());
    }

    void orderedJsonKeepsInsertionOrder()
    {
        const Json value = parseJson(R"({"z":1,"a":2,"m":3})");
        // The keys are deliberately not alphabetical: a map that sorts them would write a, m, z
        // and fail.
        QCOMPARE(dumpJson(value), QByteArray(R"({"z":1,"a":2,"m":3})"));
    }

    void pathSegment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "star-wars" << true << "star-wars";
        // A slash left as it is would split the value into two segments, and "?" or "#" would end
        // the path, so each is percent-encoded.
        QTest::newRow("slash") << "a/b" << true << "a%2Fb";
        QTest::newRow("query and fragment") << "a?b#c" << true << "a%3Fb%23c";
        // Non-ASCII text is encoded as its UTF-8 bytes, C3 A9 for the accented letter. A space
        // becomes %20 here, not the "+" used in queries.
        QTest::newRow("space and unicode") << "é t" << true << "%C3%A9%20t";
        QTest::newRow("percent") << "100%" << true << "100%25";
        QTest::newRow("dots inside") << "a..b" << true << "a..b";
        // A segment of one or two dots means "here" or "up" when a URL is resolved, and escaping
        // would not reliably prevent that, so both are refused. Dots inside a longer name have no
        // such meaning.
        QTest::newRow("dot") << "." << false << "";
        QTest::newRow("dot dot") << ".." << false << "";
        // An empty segment would leave two slashes together or a path that ends early, so it gives
        // no value.
        QTest::newRow("empty") << "" << false << "";
    }

    void pathSegment()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(QString, encoded);
        // The :: reaches the free function, which this slot's own name hides.
        const auto segment = ::pathSegment(value);
        QCOMPARE(segment.has_value(), accepted);
        if (accepted)
            QCOMPARE(*segment, encoded);
    }

    void formQueryKeepsOrderAndEncodesPlus()
    {
        const QueryItems items{{"q", "c++ & more"}, {"limit", "24"}, {"a", "x=y"}, {"type", "TV Show"}};
        // Spaces become "+" in form encoding, so a real plus must be written %2B or it would be
        // read back as a space. "&" and "=" inside a value are escaped too, and the items keep
        // their given order.
        QCOMPARE(formQuery(items), QStringLiteral("q=c%2B%2B+%26+more&limit=24&a=x%3Dy&type=TV+Show"));
        // Without items the path comes back with no trailing "?".
        QCOMPARE(withQuery("/api/search", {}), QStringLiteral("/api/search"));
        QCOMPARE(withQuery("/api/search", {{"q", "a b"}}), QStringLiteral("/api/search?q=a+b"));
    }

    void testClockMovesOnlyWhenTold()
    {
        // The argument sets wall time only; monotonic time starts at 0, as the value after the
        // first advance shows.
        TestClock clock(1000);
        QCOMPARE(clock.nowMs(), 1000);
        // Advancing moves both clocks by the same amount: wall time goes from 1,000 to 121,000 and
        // monotonic time from 0 to 120,000.
        clock.advance(120'000);
        QCOMPARE(clock.nowMs(), 121'000);
        QCOMPARE(clock.monotonicMs(), 120'000);
        // Setting the wall clock back must leave monotonic time alone, so measured intervals
        // survive a change of the system time.
        clock.setWall(0);
        QCOMPARE(clock.monotonicMs(), 120'000);
        Clock::setSystem(&clock);
        QCOMPARE(Clock::system().nowMs(), 0);
        // The system clock now points at a local object, so it has to be reset before that object
        // goes out of scope. Null brings back the real clock, whose time is far above the test
        // value.
        Clock::setSystem(nullptr);
        QVERIFY(Clock::system().nowMs() > 1'700'000'000'000);
    }

    void sharedTaskServesEveryAwaiterOnce()
    {
        int runs = 0;
        // The count goes up when the coroutine body starts, so it shows how often the work was
        // begun, not how many awaiters were served.
        auto work = [&runs]() -> QCoro::Task<int> {
            ++runs;
            QTimer timer;
            // The delay keeps the work unfinished until both awaiters below have joined.
            timer.start(20);
            co_await timer;
            co_return 7;
        };
        SharedTask<int> shared(work());
        // Takes the shared task by value, so the coroutine keeps its own copy while it is
        // suspended. Copies refer to the same run, which is why the count stays at one.
        auto await = [](SharedTask<int> s) -> QCoro::Task<int> { co_return co_await s; };
        auto first = await(shared);
        auto second = await(shared);
        // waitFor() runs the event loop, without which the timer would never fire. Both awaiters
        // are already waiting by now.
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
        // A QCoro task runs at once up to its first suspension. This one never suspends, so it is
        // complete before anybody awaits it.
        QVERIFY(shared.isFinished());
        for (int i = 0; i < 3; ++i)
            QCoro::waitFor(shared.task());
        QVERIFY(!shared.failed());
    }

    void sharedTaskRethrowsToEveryAwaiter()
    {
        auto failing = []() -> QCoro::Task<void> {
            QTimer timer;
            // The short wait lets both awaiters attach first, so the failure reaches them through
            // resumption and not as an already finished result.
            timer.start(5);
            co_await timer;
            throw std::runtime_error("boom");
        };
        SharedTask<void> shared(failing());
        int caught = 0;
        // Kept in a named variable because the captures live in the lambda object, not in the
        // coroutine: the counter is reached through it after the suspension.
        auto await = [&caught](SharedTask<void> s) -> QCoro::Task<void> {
            try {
                // The exception is caught inside the awaiting coroutine, so that coroutine ends
                // normally and waitFor() has nothing to rethrow.
                co_await s;
            } catch (const std::runtime_error &) {
                ++caught;
            }
        };
        auto a = await(shared);
        auto b = await(shared);
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
        // One failure must reach both awaiters; handing the exception only to the first would
        // leave this at 1.
        QCOMPARE(caught, 2);
        QVERIFY(shared.failed());
    }
    // A task nobody awaits that fails says so in the log, under its area's tag.
    void backgroundFailureIsLoggedWithItsArea()
    {
        // Declared before the tasks start, so that it is in place when the failure is logged.
        LogCapture log;
        bool finished = false;
        auto failing = []() -> QCoro::Task<int> {
            QTimer timer;
            timer.start(5);
            co_await timer;
            throw std::runtime_error("disk full");
        };
        // This one succeeds and shows that a normal end writes nothing. Its lambda must outlive
        // the suspension, because the flag is set through its capture afterwards.
        auto fine = [&finished]() -> QCoro::Task<void> {
            QTimer timer;
            timer.start(5);
            co_await timer;
            finished = true;
        };
        // Nobody holds or awaits the returned task, so the log is the only place where its
        // exception can show. The int result type does not matter to the caller.
        runInBackground(failing(), lcStorage, "cache not written");
        runInBackground(fine(), lcStorage, "never logged");
        // Wait for both tasks. Stopping at the first log line could end the test before the
        // successful task had its chance to log something wrongly.
        QTRY_VERIFY(finished && !log.lines().isEmpty());
        // The line is built from the area's tag, the message given at the start and the
        // exception's own text. Comparing the whole list also proves that no second line was
        // written.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("[storage] cache not written: disk full")});
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
