#include "telemetry_rig.h"

#include "core/api/api_exception.h"
#include "core/platform/mac_window.h"
#include "core/telemetry/crash_hooks.h"
#include "core/telemetry/error_envelope.h"
#include "core/telemetry/report_queue.h"
#include "core/utils/log.h"
#include "support/log_capture.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <stdexcept>
#include <thread>

#include <sys/stat.h>

namespace {

// Attempts are counted and failures scripted under this one path, so both concern the same
// requests.
constexpr char kIngest[] = "/svc/api/errors/ingest";

// Anything but a list gives an empty result, so the null that spoolEvents() returns for a missing
// file compares as "no messages" and a polling check can simply wait for the file to appear.
QStringList messagesOf(const Json &events)
{
    QStringList out;
    if (events.is_array())
        for (const Json &event : events)
            out << toQString(jsonAt(event, "message"));
    return out;
}

// The end is exclusive: numbered("r", 19, 25) gives r19 to r24, six names.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << prefix + QString::number(i);
    return out;
}

// Makes the parent folders too, because a fresh test folder does not yet hold support/error_box.
// The file is closed when the function returns, so a rig started afterwards reads the full
// contents.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestErrorBox : public QObject
{
    Q_OBJECT

    StandIn service;
    // Replaced by init() before each test and each data row, so no spool or install id carries
    // over from one to the next.
    std::unique_ptr<QTemporaryDir> dir;

    // The batches the service accepted, oldest first.
    Json ingested() { return service.control("GET", QStringLiteral("/__control/errors"))["batches"]; }
    // Counts batches the service took, while attempts() also counts requests it refused: one 503
    // followed by two good sends gives 2 here and 3 there.
    int accepted() { return int(ingested().size()); }
    int attempts() { return service.count(QString::fromLatin1(kIngest)); }

    // An empty root means the test's own folder. Two rigs built on it one after the other share
    // its spool and preferences, as two launches on one machine would.
    std::unique_ptr<BoxRig> rig(const QString &root = {})
    {
        return std::make_unique<BoxRig>(root.isEmpty() ? dir->path() : root, service.origin());
    }

private slots:
    void init()
    {
        service.reset();
        dir = std::make_unique<QTemporaryDir>();
        // The source is set through a static function and outlives any one box; left in place, the
        // "u-7" of one row would show up in the reports of later tests.
        ErrorBox::setUserIdSource({});
    }

    // --- The envelope -------------------------------------------------------------------------

    void envelopeKeysInOrder()
    {
        auto r = rig();
        r->start();
        const QString id = QCoro::waitFor(r->box.lookupInstallId());
        ErrorBox::record(QStringLiteral("boom"), QStringLiteral("UpdateDownload.install"), ErrorBox::kWarning);

        const Json events = r->box.pendingEnvelopes();
        QCOMPARE(events.size(), size_t(1));
        const Json &e = events[0];
        QStringList keys;
        for (const auto &item : e.items())
            keys << QString::fromStdString(item.key());
        // This order is not alphabetical, so it also needs Json to keep keys as they were
        // inserted; a sorting type would put app_version first.
        QCOMPARE(keys, QStringList({"install_id", "user_id", "surface", "platform", "os", "app_version", "build",
                                    "severity", "message", "stack", "at"}));
        QCOMPARE(toQString(e["install_id"]), id);
        QVERIFY(e["user_id"].is_null());
        QCOMPARE(toQString(e["surface"]), QStringLiteral("windows"));
        QCOMPARE(toQString(e["platform"]), QStringLiteral("linux"));
        QCOMPARE(toQString(e["os"]), QSysInfo::prettyProductName());
        QCOMPARE(toQString(e["app_version"]), QStringLiteral("1.9.9"));
        QCOMPARE(e["build"].get<int>(), 2555);
        QCOMPARE(e["severity"].get<int>(), 13);
        // The context given to record() goes in front of the message with a colon and a space;
        // without a context, as in the next report, the text stays bare.
        QCOMPARE(toQString(e["message"]), QStringLiteral("UpdateDownload.install: boom"));
        QVERIFY(e["stack"].is_null());
        QCOMPARE(toQString(e["at"]), QStringLiteral("2026-01-01T00:00:00.000Z"));

        // The clock starts at midnight, so 1,234 ms later the stamp ends in 00:00:01.234. The next
        // report names no severity and must get 17.
        r->clock.advance(1'234);
        ErrorBox::record(std::runtime_error("plain"));
        const Json second = r->box.pendingEnvelopes()[1];
        QCOMPARE(toQString(second["message"]), QStringLiteral("plain"));
        QCOMPARE(second["severity"].get<int>(), 17);
        QCOMPARE(toQString(second["at"]), QStringLiteral("2026-01-01T00:00:01.234Z"));
        ErrorBox::record(ApiException(QStringLiteral("Too many"), 429), QStringLiteral("claim"));
        QCOMPARE(toQString(r->box.pendingEnvelopes()[2]["message"]),
                 QStringLiteral("claim: ApiException(Too many, 429)"));
    }

    void userIdFromTheSignInService_data()
    {
        QTest::addColumn<int>("source"); // 0 none, 1 "u-7", 2 empty, 3 throws, 4 nobody
        QTest::addColumn<QString>("expected");
        QTest::newRow("no source") << 0 << QString();
        QTest::newRow("signed in") << 1 << QStringLiteral("u-7");
        QTest::newRow("empty id") << 2 << QString();
        QTest::newRow("reading fails") << 3 << QString();
        QTest::newRow("nobody") << 4 << QString();
    }

    // A missing source, an empty id, a source that throws and one that knows nobody must all end
    // as a null user_id. None of them may cost the report itself, which is read back as the first
    // envelope.
    void userIdFromTheSignInService()
    {
        QFETCH(int, source);
        QFETCH(QString, expected);
        // Source 0 matches no case and keeps the empty source that init() set.
        switch (source) {
        case 1: ErrorBox::setUserIdSource([] { return std::optional<QString>(QStringLiteral("u-7")); }); break;
        case 2: ErrorBox::setUserIdSource([] { return std::optional<QString>(QString()); }); break;
        case 3: ErrorBox::setUserIdSource([]() -> std::optional<QString> { throw std::runtime_error("gone"); }); break;
        case 4: ErrorBox::setUserIdSource([] { return std::optional<QString>(); }); break;
        }
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("x"));
        const Json user = r->box.pendingEnvelopes()[0]["user_id"];
        if (expected.isEmpty())
            QVERIFY(user.is_null());
        else
            QCOMPARE(toQString(user), expected);
    }

    void clip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
        QTest::newRow("shorter") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
        QTest::newRow("exactly n") << QStringLiteral("abcde") << 5 << QStringLiteral("abcde");
        QTest::newRow("longer") << QStringLiteral("abcdef") << 5 << QStringLiteral("abcde…");
        // The character fills units 4 and 5, so a cut after five units would split it and leave
        // half a surrogate pair. The result backs off to four units instead.
        QTest::newRow("pair across the cut") << QStringLiteral("abcd") + face + u'x' << 5
                                             << QStringLiteral("abcd…");
        // Here the character fills units 3 and 4 and ends exactly at the cut, so it stays whole.
        QTest::newRow("pair before the cut") << QStringLiteral("abc") + face + u'x' << 5
                                             << QStringLiteral("abc") + face + QStringLiteral("…");
    }

    void clip()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(ErrorEnvelope::clip(text, n), expected);
    }

    // The limit counts the units that are kept, not the mark after them: 2,500 units become 2,000
    // plus the ellipsis, 2,001 in all.
    void longMessageIsClipped()
    {
        auto r = rig();
        r->start();
        ErrorBox::record(QString(2'500, u'm'));
        const QString message = toQString(r->box.pendingEnvelopes()[0]["message"]);
        QCOMPARE(message, QString(2'000, u'm') + QStringLiteral("…"));
    }

    void versionParts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("build");
        QTest::newRow("this build") << QStringLiteral("1.9.9+2555") << QStringLiteral("1.9.9") << 2555;
        QTest::newRow("no plus") << QStringLiteral("1.9.9") << QStringLiteral("1.9.9") << 0;
        // The split is at the last plus, so an earlier one stays in the name.
        QTest::newRow("last plus") << QStringLiteral("1+2+3") << QStringLiteral("1+2") << 3;
        // A build part that is not a number, or is empty, gives 0 and leaves the name intact.
        QTest::newRow("not a number") << QStringLiteral("1.0+beta") << QStringLiteral("1.0") << 0;
        QTest::newRow("empty build") << QStringLiteral("1.0+") << QStringLiteral("1.0") << 0;
    }

    void versionParts()
    {
        QFETCH(QString, version);
        QFETCH(QString, name);
        QFETCH(int, build);
        QCOMPARE(ErrorEnvelope::versionNameOf(version), name);
        QCOMPARE(ErrorEnvelope::buildNumberOf(version), build);
        // These two do not depend on the row; they check that the running build's own version is
        // split in the same way.
        QCOMPARE(ErrorBox::appVersionName(), QStringLiteral("1.9.9"));
        QCOMPARE(ErrorBox::appBuildNumber(), 2555);
    }

    void numericSeverity_data()
    {
        QTest::addColumn<QByteArray>("severity");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << QByteArray("13") << 13;
        // A real number is cut, not rounded: 21.9 gives 21.
        QTest::newRow("real") << QByteArray("21.9") << 21;
        // The column holds JSON text, so the inner quotes make this a string. Its spaces and
        // capital letter show that names are matched without regard to either.
        QTest::newRow("fatal") << QByteArray("\" Fatal \"") << 21;
        QTest::newRow("error") << QByteArray("\"error\"") << 17;
        QTest::newRow("warning") << QByteArray("\"WARNING\"") << 13;
        // Text that is not a known name, null and a boolean all fall back to 17, the same value as
        // "error".
        QTest::newRow("other text") << QByteArray("\"info\"") << 17;
        QTest::newRow("null") << QByteArray("null") << 17;
        QTest::newRow("boolean") << QByteArray("true") << 17;
    }

    void numericSeverity()
    {
        QFETCH(QByteArray, severity);
        QFETCH(int, expected);
        Json entry = Json::object();
        entry["message"] = "m";
        entry["severity"] = Json::parse(severity.toStdString());
        const Json out = ErrorEnvelope::withNumericSeverity(entry);
        QCOMPARE(out["severity"].get<int>(), expected);
        QCOMPARE(toQString(out["message"]), QStringLiteral("m"));
    }

    // --- Weights and bounds ---------------------------------------------------------------

    void weights()
    {
        Json envelope = Json::object();
        envelope["install_id"] = nullptr;
        envelope["message"] = "é…"; // two UTF-16 units, five UTF-8 bytes
        // Measured in UTF-16 units after decoding, since the byte count would be higher for the
        // two characters outside ASCII.
        const qint64 length = QString::fromUtf8(dumpJson(envelope)).size();
        QCOMPARE(length, qint64(QStringLiteral("{\"install_id\":null,\"message\":\"é…\"}").size()));
        // An id still missing is weighed as if it were there: null takes 4 units, 32 characters in
        // quotes take 34, hence the 30. Filling it in later leaves the weight unchanged, as the
        // last check shows, so a queue within its budget cannot outgrow it that way.
        QCOMPARE(ErrorReport::weigh(envelope), length + 1 + 30);
        envelope["install_id"] = std::string(32, 'a');
        QCOMPARE(ErrorReport::weigh(envelope), QString::fromUtf8(dumpJson(envelope)).size() + 1);
    }

    void queueBounds()
    {
        ReportQueue queue;
        for (int i = 0; i < 250; ++i)
            queue.append(ErrorReport::make(Json{{"message", "r" + std::to_string(i)}}));
        // Of 250 reports the 50 oldest, r0 to r49, are gone.
        QCOMPARE(queue.size(), 200);
        QCOMPARE(messagesOf(queue.envelopes()).first(), QStringLiteral("r50"));

        // Three reports of about 100,000 units: the oldest goes once the sum passes 262,144.
        ReportQueue heavy;
        for (int i = 0; i < 3; ++i)
            heavy.append(ErrorReport::make(Json{{"message", std::string(100'000, char('a' + i))}}));
        // Two reports come to about 200,000 units and fit; the third would make about 300,000, so
        // the one filled with "a" is dropped.
        QCOMPARE(heavy.size(), 2);
        QCOMPARE(messagesOf(heavy.envelopes()).first().front(), u'b');

        // One report over the whole budget stays, alone.
        heavy.append(ErrorReport::make(Json{{"message", std::string(300'000, 'z')}}));
        // Both older reports are dropped, and trimming stops there: the newest is kept even though
        // it alone exceeds the budget.
        QCOMPARE(heavy.size(), 1);
        QCOMPARE(messagesOf(heavy.envelopes()).first().front(), u'z');
    }

    // --- Sending --------------------------------------------------------------------------

    void sendsAfterFiveSecondsWithTheInstallHeader()
    {
        auto r = rig();
        r->start();
        const QString id = QCoro::waitFor(r->box.lookupInstallId());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch());
        ErrorBox::record(QStringLiteral("one"));
        ErrorBox::record(QStringLiteral("two"));

        // One millisecond short of the delay. The zero is read only after syncRequests(), since a
        // request sent too early could otherwise still be on its way.
        r->scheduler.advance(4'999);
        QVERIFY(syncRequests(r->client));
        QCOMPARE(attempts(), 0);
        r->scheduler.advance(1);
        QTRY_COMPARE(accepted(), 1);
        // The service can count a batch before the box has dealt with the reply, so acceptance
        // alone does not show that the box has settled.
        QTRY_VERIFY(!r->box.isSending());

        const Json batch = ingested()[0];
        QCOMPARE(toQString(batch["install"]), id);
        QCOMPARE(messagesOf(batch["batch"]["events"]), QStringList({"one", "two"}));
        for (const Json &event : batch["batch"]["events"])
            QCOMPARE(toQString(event["install_id"]), id);
        // Stamped when the batch leaves, five seconds after the reports in it were recorded.
        QCOMPARE(toQString(batch["batch"]["sent_at"]), QStringLiteral("2026-01-01T00:00:05.000Z"));
        QStringList keys;
        for (const auto &item : batch["batch"].items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, QStringList({"sent_at", "events"}));
        // Sent and accepted: nothing stays queued or spooled.
        QTRY_COMPARE(r->box.pendingCount(), 0);
        QTRY_VERIFY(!r->spoolExists());
    }

    void twentyQueuedGoAtOnceInBatchesOfTwenty()
    {
        auto r = rig();
        r->start();
        for (int i = 0; i < 25; ++i)
            ErrorBox::record(QStringLiteral("r") + QString::number(i));
        // No time moves: from the twentieth report on the send starts at once.
        QTRY_COMPARE(accepted(), 2);
        QTRY_VERIFY(!r->box.isSending());
        const Json batches = ingested();
        QCOMPARE(messagesOf(batches[0]["batch"]["events"]), numbered(QStringLiteral("r"), 0, 20));
        // The last five are fewer than twenty, yet they follow the first batch directly: the clock
        // has not moved, so no new delay was waited out.
        QCOMPARE(messagesOf(batches[1]["batch"]["events"]), numbered(QStringLiteral("r"), 20, 25));
        QTRY_VERIFY(!r->spoolExists());
    }

    void failedSendBacksOffTwoMinutes()
    {
        LogCapture log;
        // Only the first request is refused; the later ones get the service's normal answer, which
        // is why three attempts end in two accepted batches.
        service.script(QString::fromLatin1(kIngest), {StandIn::Answer{.status = 503}});
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("first"));
        r->scheduler.advance(5'000);
        QTRY_COMPARE(attempts(), 1);
        QTRY_VERIFY(!r->box.isSending());
        QVERIFY(log.contains(QStringLiteral("[errorbox] batch held back: ApiException(HTTP 503, 503)")));
        QCOMPARE(r->box.pendingCount(), 1);
        // Compared without polling: once the box has stopped sending, the report it held back must
        // already be on disk.
        QCOMPARE(messagesOf(r->spoolEvents()), QStringList({"first"}));

        // Even twenty and more queued reports wait for the floor.
        for (int i = 0; i < 25; ++i)
            ErrorBox::record(QStringLiteral("r") + QString::number(i));
        QVERIFY(syncRequests(r->client));
        // The queue now holds 26 reports, more than enough to send at once, but until the last
        // millisecond of the back-off the count must stay at one attempt.
        r->scheduler.advance(ErrorBox::kBackOffMs - 1);
        QVERIFY(syncRequests(r->client));
        QCOMPARE(attempts(), 1);

        r->scheduler.advance(1);
        QTRY_COMPARE(accepted(), 2);
        QTRY_VERIFY(!r->box.isSending());
        const Json batches = ingested();
        // The report that was held back keeps its place at the front: "first" and r0 to r18 make
        // twenty, and r19 to r24 follow in the second batch.
        QCOMPARE(messagesOf(batches[0]["batch"]["events"]),
                 QStringList{QStringLiteral("first")} + numbered(QStringLiteral("r"), 0, 19));
        QCOMPARE(messagesOf(batches[1]["batch"]["events"]), numbered(QStringLiteral("r"), 19, 25));
        QCOMPARE(attempts(), 3);
        // A successful send clears the floor, so later reports are back to the usual delay.
        QVERIFY(!r->box.floorMs().has_value());
        QTRY_VERIFY(!r->spoolExists());
    }

    void serviceDownKeepsEverything()
    {
        // A service that keeps failing: every two minutes one attempt, nothing lost.
        service.script(QString::fromLatin1(kIngest), {StandIn::Answer{.status = 500, .times = 3}});
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("kept"));
        r->scheduler.advance(5'000);
        QTRY_COMPARE(attempts(), 1);
        QTRY_VERIFY(!r->box.isSending());
        // Each failure sets a new floor counted from that failure. Every round checks both sides
        // of it: nothing one millisecond before, exactly one more attempt when it is reached, and
        // the report still queued afterwards.
        for (int round = 2; round <= 3; ++round) {
            r->scheduler.advance(ErrorBox::kBackOffMs - 1);
            QVERIFY(syncRequests(r->client));
            QCOMPARE(attempts(), round - 1);
            r->scheduler.advance(1);
            QTRY_COMPARE(attempts(), round);
            QTRY_VERIFY(!r->box.isSending());
            QCOMPARE(r->box.pendingCount(), 1);
        }
        // The three scripted failures are used up, so the fourth attempt gets through with the
        // same report.
        r->scheduler.advance(ErrorBox::kBackOffMs);
        QTRY_COMPARE(accepted(), 1);
        QTRY_VERIFY(!r->box.isSending());
        QCOMPARE(messagesOf(ingested()[0]["batch"]["events"]), QStringList({"kept"}));
    }

    // --- The spool ------------------------------------------------------------------------

    void spooledReportsGoFirstAfterTenSeconds()
    {
        Json spooled = Json::array();
        // Severities are spooled here as words, a form the box must still be able to read and turn
        // into numbers.
        for (const char *severity : {"fatal", "warning"})
            spooled.push_back(Json{{"install_id", nullptr}, {"message", std::string("old ") + severity},
                                   {"severity", severity}});
        spooled.push_back(Json{{"message", "old real"}, {"severity", 21.5}});
        // Skipped on loading without spoiling its neighbours: four entries go in, three are
        // pending.
        spooled.push_back("not an object");
        writeFile(dir->path() + QStringLiteral("/support/error_box/spool.json"),
                  dumpJson(Json{{"events", spooled}}));

        auto r = rig();
        r->start();
        QCOMPARE(r->box.pendingCount(), 3);
        ErrorBox::record(QStringLiteral("new"));
        // The new report alone would go after five seconds, but the launch delay holds it back
        // too, so it travels in the same batch, behind the spooled ones.
        r->scheduler.advance(9'999);
        QVERIFY(syncRequests(r->client));
        QCOMPARE(attempts(), 0);
        r->scheduler.advance(1);
        QTRY_COMPARE(accepted(), 1);
        QTRY_VERIFY(!r->box.isSending());
        const Json events = ingested()[0]["batch"]["events"];
        QCOMPARE(messagesOf(events), QStringList({"old fatal", "old warning", "old real", "new"}));
        // The words were turned into numbers before sending, and the real 21.5 was cut to 21.
        QCOMPARE(events[0]["severity"].get<int>(), 21);
        QCOMPARE(events[1]["severity"].get<int>(), 13);
        QCOMPARE(events[2]["severity"].get<int>(), 21);
    }

    void unreadableSpoolStartsClean_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("logged");
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xff") << true;
        QTest::newRow("truncated") << QByteArray("{\"events\":[{\"message\":\"a\"},{\"mess") << true;
        // An empty file counts as broken rather than as an empty queue, so it is logged like the
        // others.
        QTest::newRow("empty file") << QByteArray() << true;
        // This row and the next are valid JSON of the wrong shape, and are treated like text that
        // does not parse.
        QTest::newRow("a list") << QByteArray("[1,2]") << true;
        QTest::newRow("events not a list") << QByteArray("{\"events\":5}") << true;
    }

    void unreadableSpoolStartsClean()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, logged);
        writeFile(dir->path() + QStringLiteral("/support/error_box/spool.json"), contents);
        LogCapture log;
        auto r = rig();
        r->start();
        QCOMPARE(r->box.pendingCount(), 0);
        // start() returns only after the spool has been read, so the log line is already there to
        // be found.
        QCOMPARE(log.contains(QStringLiteral("[errorbox] spool not readable: ")), logged);

        // And it keeps working: the next report replaces the broken file.
        ErrorBox::record(QStringLiteral("after"));
        // The write is queued, hence the polling; a failed load must not keep later reports off
        // the disk.
        QTRY_COMPARE(messagesOf(r->spoolEvents()), QStringList({"after"}));
        r->scheduler.advance(5'000);
        QTRY_COMPARE(accepted(), 1);
        QTRY_VERIFY(!r->box.isSending());
    }

    void everyWriteHoldsTheNewestQueue()
    {
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("a"));
        ErrorBox::record(QStringLiteral("b"));
        // Synchronous: on disk before the event loop runs again.
        ErrorBox::flushToDiskNow();
        QCOMPARE(messagesOf(r->spoolEvents()), QStringList({"a", "b"}));
        ErrorBox::record(QStringLiteral("c"));
        // The write queued by "a" runs now; it must not put back an older queue.
        QTRY_COMPARE(messagesOf(r->spoolEvents()), QStringList({"a", "b", "c"}));
        // Gives a late write of an older queue the time to land; the comparison after it would
        // then find "c" missing.
        QTest::qWait(100);
        QCOMPARE(messagesOf(r->spoolEvents()), QStringList({"a", "b", "c"}));
        // No temporary files are left beside the spool.
        QCOMPARE(QDir(QFileInfo(r->spoolPath()).absolutePath()).entryList(QDir::Files),
                 QStringList({"spool.json"}));
    }

    // Reports carry the viewer's id and what failed on their machine: the spool and its folder
    // are theirs alone, however each write reached the disk.
    void theSpoolIsTheViewersAlone()
    {
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("queued write"));
        QTRY_VERIFY(r->spoolExists());
        // The mask drops the file type bits and leaves the permissions. A path that cannot be read
        // gives -1, which matches no expected mode, so a missing file fails the check.
        const auto modeOf = [](const QString &path) {
            struct stat st{};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(modeOf(r->spoolPath()), 0600);
        QCOMPARE(modeOf(QFileInfo(r->spoolPath()).absolutePath()), 0700);
        ErrorBox::record(QStringLiteral("written at close"));
        ErrorBox::flushToDiskNow();
        QCOMPARE(modeOf(r->spoolPath()), 0600);
    }

    void emptyQueueAtCloseDeletesTheSpool()
    {
        auto r = rig();
        r->start();
        ErrorBox::record(QStringLiteral("x"));
        ErrorBox::flushToDiskNow();
        QVERIFY(r->spoolExists());
        r->scheduler.advance(5'000);
        QTRY_COMPARE(accepted(), 1);
        QTRY_VERIFY(!r->box.isSending());
        QTRY_COMPARE(r->box.pendingCount(), 0);
        // Flushing an empty queue must leave no file behind, or the next launch would send "x" a
        // second time.
        ErrorBox::flushToDiskNow();
        QVERIFY(!r->spoolExists());
    }

    void windowCloseWritesTheSpool()
    {
        auto r = rig();
        r->start();
        MacWindow bridge(nullptr);
        QQuickWindow window;
        window.resize(200, 120);
        bridge.attach(&window);
        // The flush is a static function, so it is passed as a plain pointer and the listener
        // needs no hold on the box.
        bridge.addWillCloseListener(&ErrorBox::flushToDiskNow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ErrorBox::record(QStringLiteral("before close"));
        QVERIFY(!r->spoolExists()); // the queued write has not run yet
        window.close();
        // Compared without polling: close() must have called the listener, and the listener must
        // have finished writing, before it returned. At a real exit the event loop may not run
        // again.
        QCOMPARE(messagesOf(r->spoolEvents()), QStringList({"before close"}));
    }

    // --- Install id -----------------------------------------------------------------------

    void installIdIsKeptAcrossRuns()
    {
        QString first;
        {
            // This rig is destroyed at the end of the block, so the next one can know the id only
            // from what was left in the folder.
            auto r = rig();
            r->start();
            first = QCoro::waitFor(r->box.lookupInstallId());
            PrefStore *prefs = QCoro::waitFor(r->storage.prefs());
            // The lookup has already stored the id by the time it answers, so a run that ends
            // right after it keeps the same id.
            QCOMPARE(prefs->getString(QString::fromLatin1(ErrorBox::kInstallIdKey)), first);
        }
        auto again = rig();
        again->start();
        QCOMPARE(QCoro::waitFor(again->box.lookupInstallId()), first);

        // Another installation mints another id.
        QTemporaryDir other;
        auto elsewhere = rig(other.path());
        elsewhere->start();
        QVERIFY(QCoro::waitFor(elsewhere->box.lookupInstallId()) != first);
    }

    void installIdWithoutAPreferenceStore()
    {
        LogCapture log;
        // Built by hand because a BoxRig takes its storage settings as they come, and this test
        // needs them without a preferences file. The order of declaration matters: each part is
        // given the ones before it, and the box is destroyed first.
        auto config = storageIn(dir->path());
        config.prefsFile.clear();
        TestClock clock;
        ManualScheduler scheduler(clock);
        AppStorage storage(config);
        SecureStore secure(testKeychainService());
        CookieJar jar(secure, storage, clock);
        ApiClient client(ApiClient::Config{service.origin(), {}, {}}, jar, clock);
        ErrorBox box(client, storage, scheduler);
        box.start();
        const QString id = QCoro::waitFor(box.lookupInstallId());
        QCOMPARE(id.size(), 32);
        // Nothing was saved, so the same answer twice means that the box holds on to the id for
        // the rest of the run instead of minting a new one for each lookup.
        QCOMPARE(QCoro::waitFor(box.lookupInstallId()), id);
        QVERIFY(log.contains(QStringLiteral("[errorbox] install id not persisted: ")));
    }

    // --- Hooks and filters ----------------------------------------------------------------

    void criticalMessagesAreReported()
    {
        auto r = rig();
        r->start();
        // Below the level that is reported: five messages are logged and four arrive.
        qWarning("only a warning");
        qCritical("the scene graph is gone");
        // A named category becomes a prefix, here "api: "; messages in the default category get
        // none.
        qCCritical(lcApi, "decoder failed");
        // The worker is joined before the next message is logged, yet its report comes last. Those
        // of the main thread are queued on the spot, while this one is added only once the event
        // loop runs, during the polling below.
        std::thread([] { qCritical("from a worker"); }).join();
        // Web addresses are masked whole, query included, since a query may carry a signature. The
        // match runs on to the next space and so takes the comma after the second address with it.
        // The qrc path stays readable, as it only points into the program's own resources.
        qCritical("cannot open https://cdn.example.net/v/1.mkv?sig=abc and http://h/x, see qrc:/Main.qml:3");
        QTRY_COMPARE(r->box.pendingCount(), 4);
        const Json events = r->box.pendingEnvelopes();
        QCOMPARE(messagesOf(events), QStringList({"the scene graph is gone", "api: decoder failed",
                                                  "cannot open [url] and [url] see qrc:/Main.qml:3",
                                                  "from a worker"}));
        for (const Json &event : events)
            QCOMPARE(event["severity"].get<int>(), 17);
    }

    void expectedRefusals_data()
    {
        QTest::addColumn<int>("status"); // 0: a transport failure, -1: not an ApiException
        QTest::addColumn<bool>("expected");
        QTest::newRow("400") << 400 << true;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("499") << 499 << true;
        // The one status tested between 400 and 499 that does not count as expected.
        QTest::newRow("401") << 401 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("no status") << 0 << false;
        QTest::newRow("other error") << -1 << false;
    }

    void expectedRefusals()
    {
        QFETCH(int, status);
        QFETCH(bool, expected);
        std::exception_ptr error;
        if (status < 0)
            error = std::make_exception_ptr(std::runtime_error("x"));
        else if (status == 0)
            error = std::make_exception_ptr(ApiException(QStringLiteral("Network error"), std::nullopt));
        else
            error = std::make_exception_ptr(ApiException(QStringLiteral("no"), status));
        QCOMPARE(CrashHooks::isExpectedRefusal(error), expected);
    }

    void webViewFaultsOncePerKind()
    {
        LogCapture log;
        auto r = rig();
        r->start();
        // Four calls, two reports. Repeats are told apart by the kind in the first argument, so a
        // "creation" fault does not silence a "detached" one, and each dropped repeat still leaves
        // a line in the log.
        for (int i = 0; i < 2; ++i) {
            ErrorBox::noteWebView2Fault(QStringLiteral("creation"), QStringLiteral("cannot create"), std::nullopt, 17);
            ErrorBox::noteWebView2Fault(QStringLiteral("detached"), QStringLiteral("view gone"), std::nullopt, 21);
        }
        QCOMPARE(messagesOf(r->box.pendingEnvelopes()),
                 QStringList({"WebView2 (creation): cannot create", "WebView2 (detached): view gone"}));
        QVERIFY(log.contains(QStringLiteral("[errorbox] dropped a repeat WebView2 creation fault: cannot create")));
        QVERIFY(log.contains(QStringLiteral("[errorbox] dropped a repeat WebView2 detached fault: view gone")));
    }

    // --- Crashes --------------------------------------------------------------------------

    void killedRightAfterAFlush()
    {
        QProcess helper;
        helper.start(QStringLiteral(TELEMETRY_CRASH_HELPER), {dir->path(), QStringLiteral("flush")});
        QVERIFY(helper.waitForStarted());
        QByteArray output;
        // Output may arrive in pieces, so it is collected until the word is complete. The loop
        // also ends when the helper exits or stays silent for ten seconds, and the check after it
        // then shows the helper's error output.
        while (!output.contains("flushed") && helper.state() == QProcess::Running && helper.waitForReadyRead(10'000))
            output += helper.readAllStandardOutput();
        QVERIFY2(output.contains("flushed"), helper.readAllStandardError().constData());
        helper.kill(); // SIGKILL: no handler, no clean-up
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        {
            // The block ends this launch before the next begins: the rig's destructor waits for a
            // send still under way, and only then is the folder read again.
            auto r = rig();
            r->start();
            QCOMPARE(messagesOf(r->box.pendingEnvelopes()), QStringList({"before the kill"}));
            r->scheduler.advance(ErrorBox::kLaunchFloorMs);
            QTRY_COMPARE(accepted(), 1);
            QTRY_VERIFY(!r->box.isSending());
            QCOMPARE(messagesOf(ingested()[0]["batch"]["events"]), QStringList({"before the kill"}));
            QTRY_VERIFY(!r->spoolExists());
        }
        // Accepted once, sent once: the next launch has nothing to send.
        auto next = rig();
        next->start();
        QCOMPARE(next->box.pendingCount(), 0);
        // Both delays together, so that neither the launch floor nor the usual delay can be the
        // reason why nothing is sent.
        next->scheduler.advance(ErrorBox::kLaunchFloorMs + ErrorBox::kFlushDelayMs);
        QVERIFY(syncRequests(next->client));
        // The service was not reset in between, so the one attempt is that of the launch before.
        QCOMPARE(attempts(), 1);
    }

    void uncaughtFailuresReachTheNextLaunch_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("severity");
        QTest::addColumn<bool>("stack");
        QTest::newRow("uncaught exception")
            << QStringLiteral("throw") << QStringList({"earlier", "ApiException(HTTP 500, 500)"}) << 21 << true;
        // The exception ends this helper as well, but a 404 is an expected refusal and is not
        // reported. Only "earlier" is left, with its default severity and no stack.
        QTest::newRow("client refusal") << QStringLiteral("refusal") << QStringList({"earlier"}) << 17 << false;
        QTest::newRow("fatal message")
            << QStringLiteral("fatal") << QStringList({"earlier", "render: the context is lost"}) << 21 << true;
    }

    void uncaughtFailuresReachTheNextLaunch()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, messages);
        QFETCH(int, severity);
        QFETCH(bool, stack);
        QProcess helper;
        helper.start(QStringLiteral(TELEMETRY_CRASH_HELPER), {dir->path(), mode});
        QVERIFY(helper.waitForFinished(20'000));
        // Every mode must end in a crash; a mode the helper does not know would return 3 and count
        // as a normal exit.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        auto r = rig();
        r->start();
        const Json events = r->box.pendingEnvelopes();
        // The helper never runs its event loop after recording "earlier", so a queued write has no
        // chance to run. Finding the report here shows that the spool was written on the way down,
        // even in the refusal row, where the failure itself adds nothing.
        QCOMPARE(messagesOf(events), messages);
        // The last event is the failure itself, except in the refusal row, where it is "earlier".
        QCOMPARE(events.back()["severity"].get<int>(), severity);
        QCOMPARE(events.back()["stack"].is_string(), stack);
    }
};

// One test shows a QQuickWindow, which needs a QGuiApplication, so the runner without a GUI would
// not do here.
QUINTARO_TEST_MAIN(TestErrorBox)
#include "test_error_box.moc"
