// The download engine against the stand-in's signed files over real HTTP: what each answer
// and fault leaves on disk and reports, continuing partial files, and the task list across a
// restart and a killed program.

#include "engine_rig.h"

#include "core/storage/pref_store.h"
#include "features/download/engine/download_files.h"

#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

constexpr qint64 kSize = 300'000;
const QString kName = QStringLiteral("film.mkv");

// One element of an unknown status, one that is not an object, one with fractions.
constexpr char kDamagedList[] =
    R"([{"id":"dt_1_0","url":"https://x.test/a","dir":"/tmp/q","name":"a.mkv","status":3,"progress":100,"t":5},)"
    R"({"id":"dt_2_1","url":"https://x.test/b","dir":"/tmp/q","name":"b.mkv","status":9,"progress":0,"t":6},)"
    R"(7,{"id":"dt_3_2","url":"https://x.test/c","dir":"/tmp/q","name":"c.mkv","status":4,"progress":3.7,"t":7.9,"refused":503}])";
constexpr char kRewrittenList[] =
    R"([{"id":"dt_1_0","url":"https://x.test/a","dir":"/tmp/q","name":"a.mkv","status":3,"progress":100,"t":5},)"
    R"({"id":"dt_3_2","url":"https://x.test/c","dir":"/tmp/q","name":"c.mkv","status":4,"progress":3,"t":7,"refused":503}])";

struct Expected {
    DownloadStatus status;
    std::optional<int> refused;
    std::optional<int> retryAfter; // seconds
    qint64 partBytes;              // -1: no partial file
    bool hashMatches;              // the finished file is the served one
};

} // namespace

Q_DECLARE_METATYPE(DownloadStatus)

class TestDownloadEngine : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path() + QStringLiteral("/downloads/Quintaro"); }
    QString target() const { return folder() + QLatin1Char('/') + kName; }
    QString part() const { return target() + QStringLiteral(".part"); }

    void checkOutcome(EngineRig &rig, const QString &id, const SignedFile &file, const Expected &expected)
    {
        const auto end = rig.terminal(id);
        QVERIFY2(end, "no terminal event");
        QCOMPARE(end->status, expected.status);
        QCOMPARE(end->refused, expected.refused);
        QCOMPARE(end->retryAfter ? std::optional<int>(int(end->retryAfter->count())) : std::nullopt,
                 expected.retryAfter);
        QCOMPARE(sizeOf(part()), expected.partBytes);
        if (expected.status == DownloadStatus::complete) {
            QCOMPARE(end->progress, 100);
            QCOMPARE(sha256OfFile(target()) == digestOf(*m_service, file), expected.hashMatches);
        } else {
            QVERIFY(!QFileInfo::exists(target()));
        }
        const auto stored = rig.engine.task(id);
        QVERIFY(stored);
        QCOMPARE(stored->status, expected.status);
        QCOMPARE(stored->refused, expected.refused);
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void transfer_data()
    {
        QTest::addColumn<Json>("faults");
        QTest::addColumn<qint64>("callerBytes");
        QTest::addColumn<DownloadStatus>("status");
        QTest::addColumn<std::optional<int>>("refused");
        QTest::addColumn<std::optional<int>>("retryAfter");
        QTest::addColumn<qint64>("partBytes");

        const std::optional<int> none;
        const auto C = DownloadStatus::complete;
        const auto F = DownloadStatus::failed;
        QTest::newRow("whole file") << Json::array() << qint64(0) << C << none << none << qint64(-1);
        QTest::newRow("throttled") << Json::array({{{"throttle", 2'000'000}}}) << qint64(0) << C << none << none
                                   << qint64(-1);
        QTest::newRow("dropped after 100000 bytes")
            << Json::array({{{"dropAfter", 100'000}}}) << qint64(0) << F << none << none << qint64(100'000);
        QTest::newRow("no length") << Json::array({{{"noLength", true}}}) << qint64(0) << C << none << none
                                   << qint64(-1);
        QTest::newRow("no length, short of the size given")
            << Json::array({{{"noLength", true}}}) << kSize + 10 << F << none << none << kSize;
        QTest::newRow("longer length announced")
            << Json::array({{{"extraLength", 500}}}) << qint64(0) << F << none << none << kSize;
        QTest::newRow("503 Retry-After 0") << Json::array({{{"status", 503}, {"retryAfter", "0"}}}) << qint64(0)
                                           << F << std::optional(503) << std::optional(0) << qint64(-1);
        QTest::newRow("503 Retry-After 30") << Json::array({{{"status", 503}, {"retryAfter", "30"}}}) << qint64(0)
                                            << F << std::optional(503) << std::optional(30) << qint64(-1);
        QTest::newRow("503 Retry-After 300") << Json::array({{{"status", 503}, {"retryAfter", "300"}}}) << qint64(0)
                                             << F << std::optional(503) << std::optional(300) << qint64(-1);
        QTest::newRow("503 without Retry-After")
            << Json::array({{{"status", 503}}}) << qint64(0) << F << std::optional(503) << none << qint64(-1);
        QTest::newRow("429 with a date") << Json::array({{{"status", 429}, {"retryAfter", "Wed, 21 Oct 2015 07:28:00 GMT"}}})
                                         << qint64(0) << F << std::optional(429) << none << qint64(-1);
        QTest::newRow("404") << Json::array({{{"status", 404}}}) << qint64(0) << F << std::optional(404) << none
                             << qint64(-1);
        QTest::newRow("206 not asked for") << Json::array({{{"unaskedPartial", true}}}) << qint64(0) << F
                                           << std::optional(206) << none << qint64(-1);
        QTest::newRow("gzip only when asked") << Json::array({{{"gzip", true}}}) << qint64(0) << C << none << none
                                              << qint64(-1);
        QTest::newRow("stalled after the head") << Json::array({{{"stall", true}, {"stallMs", 8000}}}) << qint64(0)
                                                << F << none << none << qint64(0);
    }

    void transfer()
    {
        QFETCH(Json, faults);
        QFETCH(qint64, callerBytes);
        QFETCH(DownloadStatus, status);
        QFETCH(std::optional<int>, refused);
        QFETCH(std::optional<int>, retryAfter);
        QFETCH(qint64, partBytes);

        EngineRig rig(m_dir->path(), std::chrono::milliseconds(1500));
        const SignedFile file = makeFile(*m_service, kSize);
        setFaults(*m_service, file, faults);
        DesktopDownloadEngine::Request request;
        if (callerBytes > 0)
            request.bytes = callerBytes;
        const QString id = rig.enqueue(kName, folder(), file.url, request);
        QVERIFY(id.startsWith(QLatin1String("dt_")));
        checkOutcome(rig, id, file, {status, refused, retryAfter, partBytes, true});

        // What was sent: a plain GET, no cookie, no compression, no range. (Qt may send a GET
        // again by itself when a connection drops early; each is the same.)
        const auto requests = m_service->log(file.path);
        QVERIFY(!requests.isEmpty());
        for (const auto &sent : requests) {
            QCOMPARE(sent.method, QByteArray("GET"));
            QCOMPARE(sent.header("accept-encoding"), QByteArray("identity"));
            QCOMPARE(sent.header("user-agent"), QByteArray(ApiClient::userAgent));
            QVERIFY(sent.header("cookie").isEmpty());
            QVERIFY(sent.header("range").isEmpty());
        }

        // Progress only between running and the end, only on whole-percent changes.
        const auto events = rig.eventsOf(id);
        QCOMPARE(events.first().status, DownloadStatus::enqueued);
        int last = -1;
        for (const auto &e : events) {
            if (e.status != DownloadStatus::running)
                continue;
            QVERIFY(e.progress != last);
            last = e.progress;
        }
        if (faults.dump().find("noLength") != std::string::npos)
            QVERIFY(std::none_of(events.begin(), events.end(), [](const auto &e) {
                return e.status == DownloadStatus::running && e.progress > 0;
            }));
    }

    // A partial file of a first transfer continued by a second, whatever the second answer.
    void continuePart_data()
    {
        QTest::addColumn<Json>("firstFaults");
        QTest::addColumn<Json>("secondFaults");
        QTest::addColumn<bool>("changeContent");
        QTest::addColumn<DownloadStatus>("status");
        QTest::addColumn<std::optional<int>>("refused");
        QTest::addColumn<qint64>("partBytes");
        QTest::addColumn<bool>("rangeSent");

        const Json drop = Json::array({{{"dropAfter", 120'000}}});
        const std::optional<int> none;
        const auto C = DownloadStatus::complete;
        const auto F = DownloadStatus::failed;
        Q_UNUSED(F);
        QTest::newRow("206 appends") << drop << Json::array() << false << C << none << qint64(-1) << true;
        QTest::newRow("range ignored: 200 starts again") << drop << Json::array({{{"ignoreRange", true}}}) << false
                                                         << C << none << qint64(-1) << true;
        QTest::newRow("changed file: If-Range gives the new whole")
            << drop << Json::array() << true << C << none << qint64(-1) << true;
        QTest::newRow("416 for a whole partial file completes it")
            << Json::array({{{"extraLength", 1}}}) << Json::array() << false << C << none << qint64(-1) << true;
    }

    void continuePart()
    {
        QFETCH(Json, firstFaults);
        QFETCH(Json, secondFaults);
        QFETCH(bool, changeContent);
        QFETCH(DownloadStatus, status);
        QFETCH(std::optional<int>, refused);
        QFETCH(qint64, partBytes);
        QFETCH(bool, rangeSent);

        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, kSize);
        setFaults(*m_service, file, firstFaults);
        const QString first = rig.enqueue(kName, folder(), file.url);
        const auto broke = rig.terminal(first);
        QVERIFY(broke && broke->status == DownloadStatus::failed);
        const qint64 kept = sizeOf(part());
        QVERIFY(kept > 0);
        const QString etag = QString::fromStdString(m_service->control(
            "GET", "/__control/download/digest?path=" + QString::fromLatin1(QUrl::toPercentEncoding(file.path)))["etag"]
                                                        .get<std::string>());
        if (changeContent)
            m_service->control("POST", "/__control/download/change", Json{{"path", file.path.toStdString()}});
        setFaults(*m_service, file, secondFaults);

        const auto second = QCoro::waitFor(rig.engine.retry(first));
        QVERIFY(second && *second != first);
        QVERIFY(!rig.engine.task(first));
        checkOutcome(rig, *second, file, {status, refused, std::nullopt, partBytes, true});
        QVERIFY(rig.eventsOf(first).size() >= 1); // the old id hears nothing after the retry

        // The retry is the one request after the first transfer's. (Qt may send a request that
        // the stand-in dropped once more on a new connection, so the first transfer can count
        // twice; it never carries a range.)
        const auto requests = m_service->log(file.path);
        QVERIFY(requests.size() >= 2);
        for (qsizetype i = 0; i + 1 < requests.size(); ++i)
            QVERIFY(requests[i].header("range").isEmpty());
        const auto &retried = requests.last();
        QCOMPARE(!retried.header("range").isEmpty(), rangeSent);
        if (rangeSent) {
            QCOMPARE(retried.header("range"), "bytes=" + QByteArray::number(kept) + '-');
            QCOMPARE(retried.header("if-range"), etag.toUtf8());
        }
    }

    void onlyHttpsOrLoopbackIsFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("http elsewhere") << QStringLiteral("http://example.invalid/dl/a/film.mkv");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/film.mkv");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("no host") << QStringLiteral("https:///film.mkv");
    }

    void onlyHttpsOrLoopbackIsFetched()
    {
        QFETCH(QString, url);
        EngineRig rig(m_dir->path());
        const QString id = rig.enqueue(kName, folder(), url);
        const auto end = rig.terminal(id);
        QVERIFY(end);
        QCOMPARE(end->status, DownloadStatus::failed);
        QCOMPARE(end->refused, std::nullopt);
        QVERIFY(!QFileInfo::exists(part()));
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<DownloadStatus>("status");
        QTest::newRow("another loopback origin") << QStringLiteral("http://localhost:%1%2") << DownloadStatus::complete;
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://example.invalid:%1%2") << DownloadStatus::failed;
    }

    void redirects()
    {
        QFETCH(QString, to);
        QFETCH(DownloadStatus, status);
        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, kSize);
        const QString location = to.arg(m_service->port()).arg(file.path);
        setFaults(*m_service, file, Json::array({{{"redirect", location.toStdString()}}}));
        const QString id = rig.enqueue(kName, folder(), file.url);
        const auto end = rig.terminal(id);
        QVERIFY(end);
        QCOMPARE(end->status, status);
        QCOMPARE(end->refused, std::nullopt);
        if (status == DownloadStatus::complete)
            QCOMPARE(sha256OfFile(target()), digestOf(*m_service, file));
        else
            QCOMPARE(m_service->count(file.path), 1);
    }

    // A continued range must be of the very file the partial file came from: an answer of
    // another version, of another length, at another offset, or a refusal of the range drops
    // the partial file and the transfer starts again from zero, so no mixed file is ever
    // marked complete and no Retry is refused for ever.
    void aRangeOfAnotherFileStartsAgainFromZero_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("etag"); // "<same>": the one sent in If-Range
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("bodyBytes");

        constexpr qint64 kKept = 120'000;
        const QByteArray rest = "bytes 120000-299999/";
        QTest::newRow("another version") << 206 << QByteArray("\"another\"") << rest + "300000" << kSize - kKept;
        QTest::newRow("another length") << 206 << QByteArray("<same>") << QByteArray("bytes 120000-399999/400000")
                                        << qint64(280'000);
        QTest::newRow("no length at all") << 206 << QByteArray("<same>") << rest + "*" << kSize - kKept;
        QTest::newRow("another offset") << 206 << QByteArray("<same>") << QByteArray("bytes 120001-299999/300000")
                                        << kSize - kKept - 1;
        QTest::newRow("range refused, another total") << 416 << QByteArray() << QByteArray("bytes */500000")
                                                       << qint64(0);
        QTest::newRow("range refused, no total") << 416 << QByteArray() << QByteArray() << qint64(0);
    }
    void aRangeOfAnotherFileStartsAgainFromZero()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, etag);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, bodyBytes);

        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, kSize);
        setFaults(*m_service, file, Json::array({{{"dropAfter", 120'000}}}));
        const QString first = rig.enqueue(kName, folder(), file.url);
        QCOMPARE(rig.terminal(first)->status, DownloadStatus::failed);
        QCOMPARE(sizeOf(part()), qint64(120'000));
        const QByteArray sent = rig.engine.task(first)->validator.value_or(QString()).toUtf8();
        QVERIFY(!sent.isEmpty());

        // The hostile answer to the range, once; then the service's own file again.
        StandIn::Answer hostile{.status = status, .body = QByteArray(bodyBytes, 'x')};
        if (!etag.isEmpty())
            hostile.headers.append({"ETag", etag == "<same>" ? sent : etag});
        if (!contentRange.isEmpty())
            hostile.headers.append({"Content-Range", contentRange});
        m_service->script(file.path, {hostile});

        const auto second = QCoro::waitFor(rig.engine.retry(first));
        QVERIFY(second);
        const auto end = rig.terminal(*second);
        QVERIFY(end);
        QCOMPARE(end->status, DownloadStatus::complete);
        QCOMPARE(sha256OfFile(target()), digestOf(*m_service, file));
        QCOMPARE(sizeOf(part()), qint64(-1));

        const auto requests = m_service->log(file.path);
        QVERIFY(requests.size() >= 3);
        QCOMPARE(requests[requests.size() - 2].header("range"), QByteArray("bytes=120000-"));
        QCOMPARE(requests[requests.size() - 2].header("if-range"), sent);
        QVERIFY(requests.last().header("range").isEmpty());
    }

    // A file that grows without end (no length announced) is stopped a little past the size its
    // caller listed, and sizes beyond any file are refused at once.
    void aTransferStopsPastItsListedSize()
    {
        EngineRig rig(m_dir->path());
        constexpr qint64 kServed = 3 * 1024 * 1024;
        const SignedFile file = makeFile(*m_service, kServed);
        setFaults(*m_service, file, Json::array({{{"noLength", true}}}));
        DesktopDownloadEngine::Request request;
        request.bytes = 1000;
        const QString id = rig.enqueue(kName, folder(), file.url, request);
        const auto end = rig.terminal(id);
        QVERIFY(end);
        QCOMPARE(end->status, DownloadStatus::failed);
        QVERIFY(sizeOf(part()) <= 1000 + DesktopDownloadEngine::kListedSizeSlack);
        QVERIFY(!QFileInfo::exists(target()));

        request.bytes = DesktopDownloadEngine::kMaxFileBytes + 1;
        QVERIFY(!settle(rig.engine.enqueue(QStringLiteral("huge.mkv"), folder(), file.url, request)).ok());
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/huge.mkv.part")));
    }

    // A link planted at the partial file's name in a folder others can write to is never
    // written through: the retry removes the link and starts a file of its own, and what the
    // link pointed to (or would have created) is untouched.
    void aPlantedLinkAtThePartialFileIsNotFollowed_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file of the viewer's") << false;
        QTest::newRow("to a file not there yet") << true;
    }
    void aPlantedLinkAtThePartialFileIsNotFollowed()
    {
        QFETCH(bool, dangling);
        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, kSize);
        setFaults(*m_service, file, Json::array({{{"dropAfter", 120'000}}}));
        const QString first = rig.enqueue(kName, folder(), file.url);
        QCOMPARE(rig.terminal(first)->status, DownloadStatus::failed);

        const QString outside = m_dir->path() + QStringLiteral("/outside/.bashrc");
        QVERIFY(QDir().mkpath(QFileInfo(outside).absolutePath()));
        if (!dangling) {
            QFile victim(outside);
            QVERIFY(victim.open(QIODevice::WriteOnly));
            victim.write("the viewer's own\n");
            victim.close();
            QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner));
        }
        QVERIFY(QFile::remove(part()));
        QVERIFY(QFile::link(outside, part()));

        const auto second = QCoro::waitFor(rig.engine.retry(first));
        QVERIFY(second);
        QCOMPARE(rig.terminal(*second)->status, DownloadStatus::complete);
        QCOMPARE(sha256OfFile(target()), digestOf(*m_service, file));
        if (dangling) {
            QVERIFY(!QFileInfo::exists(outside));
        } else {
            QFile victim(outside);
            QVERIFY(victim.open(QIODevice::ReadOnly));
            QCOMPARE(victim.readAll(), QByteArray("the viewer's own\n"));
        }
        QVERIFY(m_service->log(file.path).last().header("range").isEmpty());
    }

    // A subtitle is written to a temporary of its own and renamed over its name: a link planted
    // at the name is replaced, and the file it pointed to keeps its bytes.
    void aSavedFileReplacesAPlantedLink()
    {
        const QString dir = m_dir->path() + QStringLiteral("/shared");
        QVERIFY(QDir().mkpath(dir));
        const QString outside = m_dir->path() + QStringLiteral("/secret");
        QFile victim(outside);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("private");
        victim.close();
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(outside, dir + QStringLiteral("/film.en.vtt")));

        QString error;
        QVERIFY2(downloadfiles::writeWhole(dir, QStringLiteral("film.en.vtt"), "WEBVTT\n", error), qPrintable(error));
        const QFileInfo saved(dir + QStringLiteral("/film.en.vtt"));
        QVERIFY(!saved.isSymLink());
        QVERIFY(saved.isFile());
        QCOMPARE(saved.size(), qint64(7));
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("private"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1); // no temporary left
    }

    // Two requests never write to one file: a name whose file or partial file is not theirs
    // gets " (2)".
    void neverSharesATarget()
    {
        EngineRig rig(m_dir->path());
        QDir().mkpath(folder());
        QFile stranger(part());
        QVERIFY(stranger.open(QIODevice::WriteOnly));
        stranger.write("not ours");
        stranger.close();
        const SignedFile file = makeFile(*m_service, kSize);
        const QString id = rig.enqueue(kName, folder(), file.url, {DownloadOwner{1, 2}, std::nullopt, false});
        QCOMPARE(rig.terminal(id)->status, DownloadStatus::complete);
        QCOMPARE(rig.engine.task(id)->name, QStringLiteral("film (2).mkv"));
        QCOMPARE(sizeOf(part()), qint64(8)); // the stranger's file is untouched
        QVERIFY(m_service->log(file.path)[0].header("range").isEmpty());

        // The same request again: the finished file is not a partial one to continue.
        const QString again = rig.enqueue(kName, folder(), file.url, {DownloadOwner{1, 2}, std::nullopt, false});
        QCOMPARE(rig.terminal(again)->status, DownloadStatus::complete);
        QCOMPARE(rig.engine.task(again)->name, QStringLiteral("film (3).mkv"));

        // Removing one task with its file leaves the others' files.
        QCoro::waitFor(rig.engine.remove(id, true));
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/film (2).mkv")));
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("/film (3).mkv")));
        QVERIFY(!rig.engine.task(id));
    }

    // The same request's own partial file is continued by a new task of that request.
    void continuesItsOwnPartOnly()
    {
        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, kSize);
        setFaults(*m_service, file, Json::array({{{"dropAfter", 50'000}}}));
        const DownloadOwner owner{7, 8};
        const QString first = rig.enqueue(kName, folder(), file.url, {owner, std::nullopt, false});
        QCOMPARE(rig.terminal(first)->status, DownloadStatus::failed);

        const QString other = rig.enqueue(kName, folder(), file.url, {DownloadOwner{7, 9}, std::nullopt, false});
        QCOMPARE(rig.terminal(other)->status, DownloadStatus::complete);
        QCOMPARE(rig.engine.task(other)->name, QStringLiteral("film (2).mkv"));

        const QString same = rig.enqueue(kName, folder(), file.url, {owner, std::nullopt, false});
        QCOMPARE(rig.terminal(same)->status, DownloadStatus::complete);
        QCOMPARE(rig.engine.task(same)->name, kName);
        QCOMPARE(m_service->log(file.path).last().header("range"), QByteArray("bytes=50000-"));
        QCOMPARE(sha256OfFile(target()), digestOf(*m_service, file));
        // The earlier failed task no longer deletes what the new one finished.
        QCoro::waitFor(rig.engine.remove(first, true));
        QVERIFY(QFileInfo::exists(target()));
    }

    void pauseResumeAndCancel()
    {
        EngineRig rig(m_dir->path());
        const SignedFile file = makeFile(*m_service, 2'000'000);
        setFaults(*m_service, file, Json::array({{{"throttle", 400'000}}}));
        const QString id = rig.enqueue(kName, folder(), file.url);
        QTRY_VERIFY_WITH_TIMEOUT(sizeOf(part()) > 100'000, 15'000);
        QCoro::waitFor(rig.engine.pause(id));
        QCOMPARE(rig.engine.task(id)->status, DownloadStatus::paused);
        const qint64 kept = sizeOf(part());
        QTest::qWait(300);
        QCOMPARE(sizeOf(part()), kept); // nothing more lands after the pause

        // A fresh URL of the same file, as a re-claim gives after the old one expired.
        m_service->control("POST", "/__control/download/advance", Json{{"ms", 7LL * 3600 * 1000}});
        const SignedFile fresh = makeFile(*m_service, 2'000'000, std::nullopt);
        Q_UNUSED(fresh);
        const auto resumed = QCoro::waitFor(rig.engine.resume(id, file.url));
        QVERIFY(resumed);
        const auto expired = rig.terminal(*resumed);
        QCOMPARE(expired->refused, std::optional(403));
        QCOMPARE(sizeOf(part()), kept);

        const auto again = QCoro::waitFor(rig.engine.retry(*resumed));
        QVERIFY(again);
        QCoro::waitFor(rig.engine.cancel(*again));
        QCOMPARE(rig.engine.task(*again)->status, DownloadStatus::canceled);
        QVERIFY(!QFileInfo::exists(part()));
    }

    // The task list after the program ends: stopped under way, and after kill -9 of a program
    // mid-transfer. The next run finds the task paused and continues it with a range.
    void restart_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("program ended") << false;
        QTest::newRow("kill -9") << true;
    }

    void restart()
    {
        QFETCH(bool, killed);
        const qint64 size = 3'000'000;
        const SignedFile file = makeFile(*m_service, size);
        setFaults(*m_service, file, Json::array({{{"throttle", 500'000}}}));
        const DownloadOwner owner{11, 12};
        if (killed) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(QUINTARO_DOWNLOAD_CHILD), {m_dir->path(), file.url, folder(), kName});
            QVERIFY(child.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(sizeOf(part()) > 200'000, 20'000);
            child.kill();
            QVERIFY(child.waitForFinished());
        } else {
            EngineRig first(m_dir->path());
            first.enqueue(kName, folder(), file.url, {owner, size, false});
            QTRY_VERIFY_WITH_TIMEOUT(sizeOf(part()) > 200'000, 20'000);
        }
        const qint64 kept = sizeOf(part());
        QVERIFY(kept > 0 && kept < size);

        EngineRig second(m_dir->path());
        const auto tasks = QCoro::waitFor(second.engine.loadTasks());
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0].status, DownloadStatus::paused);
        const auto resumed = QCoro::waitFor(second.engine.resume(tasks[0].taskId));
        QVERIFY(resumed);
        QCOMPARE(second.terminal(*resumed)->status, DownloadStatus::complete);
        QCOMPARE(m_service->log(file.path).last().header("range"), "bytes=" + QByteArray::number(kept) + '-');
        QCOMPARE(sha256OfFile(target()), digestOf(*m_service, file));
    }

    void restartWithoutPartFails()
    {
        {
            StoreRig rig(m_dir->path());
            const Json list = Json::array(
                {{{"id", "dt_1_0"}, {"url", "https://x.test/a"}, {"dir", folder().toStdString()},
                  {"name", "a.mkv"}, {"status", 2}, {"progress", 40}, {"t", 1}},
                 {{"id", "dt_2_1"}, {"url", "https://x.test/b"}, {"dir", folder().toStdString()},
                  {"name", "b.mkv"}, {"status", 2}, {"progress", 99}, {"t", 2}}});
            QVERIFY(rig.store.writeNow(QLatin1String(DesktopDownloadEngine::kStoreKey),
                                       QString::fromStdString(list.dump())));
        }
        QDir().mkpath(folder());
        QFile finished(folder() + QStringLiteral("/b.mkv")); // renamed, then the program ended
        QVERIFY(finished.open(QIODevice::WriteOnly));
        finished.close();
        EngineRig rig(m_dir->path());
        const auto tasks = QCoro::waitFor(rig.engine.loadTasks());
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks[0].status, DownloadStatus::failed);
        QCOMPARE(tasks[1].status, DownloadStatus::complete);
        QCOMPARE(tasks[1].progress, 100);
        QVERIFY(rig.events.isEmpty());
    }

    // A stored list with one bad element loses that element only, and its text is kept.
    void damagedListKeepsTheRest()
    {
        const std::string raw = kDamagedList;
        {
            StoreRig rig(m_dir->path());
            QVERIFY(rig.store.writeNow(QLatin1String(DesktopDownloadEngine::kStoreKey), QString::fromStdString(raw)));
        }
        EngineRig rig(m_dir->path());
        const auto tasks = QCoro::waitFor(rig.engine.loadTasks());
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks[0].taskId, QStringLiteral("dt_1_0"));
        QCOMPARE(tasks[1].taskId, QStringLiteral("dt_3_2"));
        QCOMPARE(tasks[1].progress, 3);
        QCOMPARE(tasks[1].timeCreated, 7);
        QCOMPARE(rig.store.read(QStringLiteral("qn:desktopDownloads:v1.bak")), QString::fromStdString(raw));
        // Rewritten in the stored form, keys in order.
        QCOMPARE(rig.store.read(QLatin1String(DesktopDownloadEngine::kStoreKey)),
                 QString::fromLatin1(kRewrittenList));
    }

    void refusedNamesAndFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dir");
        QTest::newRow("climbs out") << QStringLiteral("..") << QStringLiteral("/tmp");
        QTest::newRow("a path for a name") << QStringLiteral("../../etc/passwd") << QStringLiteral("/tmp");
        QTest::newRow("relative folder") << QStringLiteral("a.mkv") << QStringLiteral("Quintaro");
        QTest::newRow("empty") << QString() << QStringLiteral("/tmp");
    }

    void refusedNamesAndFolders()
    {
        QFETCH(QString, name);
        QFETCH(QString, dir);
        EngineRig rig(m_dir->path());
        const auto outcome = settle(rig.engine.enqueue(name, dir, QStringLiteral("https://x.test/a")));
        QVERIFY(!outcome.ok());
        QVERIFY(QCoro::waitFor(rig.engine.loadTasks()).isEmpty());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDownloadEngine)
#include "test_download_engine.moc"
