/*
 * Checks how a fault report is cleaned, limited and filed. The two table tests call static
 * functions directly: scrub takes addresses and long tokens out of a detail, and retryAfterClass
 * turns a wait into one of four fixed words. The throttle test gives QoeFault a hand-moved clock
 * and a lambda that collects what gets through, so elapsed time is exact. The last test passes no
 * lambda, and the report then arrives in the error box that the rig has started.
 */
#include "telemetry_rig.h"

#include "core/telemetry/qoe_fault.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// One call of the filing lambda. The fields stand in the order of its arguments, because the list
// is filled by brace initialisation from {e, c, s}.
struct Filed {
    QString error;
    QString context;
    int severity;
};

} // namespace

class TestQoeFault : public QObject
{
    Q_OBJECT

private slots:
    void scrub_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("web address with query")
            << QStringLiteral("open https://cdn.example.net/v/12/master.m3u8?sig=abc&exp=99 failed")
            << QStringLiteral("open [url] failed");
        QTest::newRow("any scheme") << QStringLiteral("at rtmp+tls://h:1/x now") << QStringLiteral("at [url] now");
        QTest::newRow("address at the end") << QStringLiteral("see http://a.b/c") << QStringLiteral("see [url]");
        // U+00A0 ends an address just as a plain blank does, and it stays in the text in front of
        // the tail.
        QTest::newRow("no-break space ends it")
            << QStringLiteral("x https://a.b/c\u00a0tail") << QStringLiteral("x [url]\u00a0tail");
        QTest::newRow("30-character token")
            << QStringLiteral("token A1b2C3d4E5f6G7h8I9j0K1l2M3n4 end") << QStringLiteral("token [redacted] end");
        // Dashes and underscores count towards the run, which makes 24 characters here; the equals
        // sign does not, so "id=" is kept.
        QTest::newRow("24 with - and _") << QStringLiteral("id=abcd_efgh-ijkl_mnop-qrst")
                                         << QStringLiteral("id=[redacted]");
        // One character below the row above: 23 in a run are left alone, 24 are replaced.
        QTest::newRow("23-character run stays")
            << QStringLiteral("id abcdefghijklmnopqrstuvw") << QStringLiteral("id abcdefghijklmnopqrstuvw");
        QTest::newRow("fault class untouched") << QStringLiteral("status=503") << QStringLiteral("status=503");
        QTest::newRow("plain words") << QStringLiteral("decoder stalled") << QStringLiteral("decoder stalled");
    }

    void scrub()
    {
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        QCOMPARE(QoeFault::scrub(detail), expected);
    }

    void retryAfterClass_data()
    {
        QTest::addColumn<int>("ms"); // -1: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << -1 << QStringLiteral("retry_after=none");
        QTest::newRow("0 s") << 0 << QStringLiteral("retry_after=short");
        QTest::newRow("30 s") << 30'000 << QStringLiteral("retry_after=short");
        // Whole seconds decide, the fraction is dropped: 30.9 s counts as 30 and is still short,
        // while 31 s is medium. Both limits are inclusive, 30 for short and 300 for medium.
        QTest::newRow("30.9 s") << 30'900 << QStringLiteral("retry_after=short");
        QTest::newRow("31 s") << 31'000 << QStringLiteral("retry_after=medium");
        QTest::newRow("300 s") << 300'000 << QStringLiteral("retry_after=medium");
        QTest::newRow("301 s") << 301'000 << QStringLiteral("retry_after=long");
    }

    void retryAfterClass()
    {
        QFETCH(int, ms);
        QFETCH(QString, expected);
        const auto value = ms < 0 ? std::optional<std::chrono::milliseconds>()
                                  : std::optional<std::chrono::milliseconds>(std::chrono::milliseconds(ms));
        QCOMPARE(QoeFault::retryAfterClass(value), expected);
        // The same wait given in seconds must land in the same class. The rows -1 and 30'900 are
        // left out, as neither is a whole number of seconds; 31'000 is asked again as 31 s.
        if (ms >= 0 && ms % 1000 == 0) // what an ApiException hands over
            QCOMPARE(QoeFault::retryAfterClass(std::optional<std::chrono::seconds>(ms / 1000)), expected);
    }

    void throttledPerAreaKindAndDetail()
    {
        TestClock clock;
        QList<Filed> filed;
        // The lambda holds filed by reference and the reporter holds the clock's address, so both
        // are declared first and outlive it.
        QoeFault faults(&clock, [&](const QString &e, const QString &c, int s) { filed.append({e, c, s}); });

        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"), QStringLiteral("status=503"));
        clock.advance(50'000);
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"), QStringLiteral("status=503"));
        clock.advance(50'000);
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"), QStringLiteral("status=503"));
        QCOMPARE(filed.size(), 1);
        // 120 s after the first report; the dropped repeats did not move its time.
        clock.advance(20'000);
        // At exactly 120 s the key is open again. Had the dropped repeat at 100 s restarted the
        // wait, only 20 s would have passed and this report would be dropped too.
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"), QStringLiteral("status=503"));
        QCOMPARE(filed.size(), 2);

        // Other details, kinds and areas are other keys; an empty detail is none.
        faults.report(QStringLiteral("claim_refused"), QStringLiteral("player"), QStringLiteral("retry_after=short"));
        faults.report(QStringLiteral("claim_refused"), QStringLiteral("player"), QStringLiteral("retry_after=long"));
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("download"), QStringLiteral("status=503"));
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"));
        faults.report(QStringLiteral("stream_stall"), QStringLiteral("player"), QString());
        // Two from before and four new ones: claim_refused with two details, the download area,
        // and stream_stall without a detail. The last call passes a null string, shares the key of
        // the call before it and is dropped.
        QCOMPARE(filed.size(), 6);

        // Details that scrub to the same text are one key.
        faults.report(QStringLiteral("open_failed"), QStringLiteral("player"), QStringLiteral("https://a/1?t=x"));
        faults.report(QStringLiteral("open_failed"), QStringLiteral("player"), QStringLiteral("https://b/2?t=y"));
        // Both addresses become [url] before the key is formed, so the second report is a repeat
        // although its host, path and query differ.
        QCOMPARE(filed.size(), 7);

        QCOMPARE(filed[0].error, QStringLiteral("stream_stall (status=503)"));
        QCOMPARE(filed[0].context, QStringLiteral("qoe/player"));
        QCOMPARE(filed[0].severity, 13);
        // Without a detail the brackets are left out as well.
        QCOMPARE(filed[5].error, QStringLiteral("stream_stall"));
        QCOMPARE(filed[6].error, QStringLiteral("open_failed ([url])"));
    }

    void reachesTheErrorBox()
    {
        StandIn service;
        QTemporaryDir dir;
        // Declared after the directory and the service it uses, so it is destroyed before them.
        BoxRig rig(dir.path(), service.origin());
        rig.start();
        QoeFault faults(&rig.clock);
        faults.report(QStringLiteral("no_picture"), QStringLiteral("player"),
                      QStringLiteral("url https://s.example/x?token=abc"));
        const Json events = rig.box.pendingEnvelopes();
        QCOMPARE(events.size(), size_t(1));
        // Context and error are joined by a colon, and the address with its token is already
        // replaced in the stored envelope.
        QCOMPARE(toQString(events[0]["message"]), QStringLiteral("qoe/player: no_picture (url [url])"));
        QCOMPARE(events[0]["severity"].get<int>(), 13);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestQoeFault)
#include "test_qoe_fault.moc"
