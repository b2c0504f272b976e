// The download manager on the stand-in: what each claim answer and each failed transfer does to
// the queue (lists, attempts, wait), the quality faults it files and whether the pump goes on;
// the cap of two transfers and one claim in flight; the retry timer; a partial file kept
// across a retriable failure; a stale address claimed again once.

#include "manager_rig.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Answer = StandIn::Answer;
using namespace std::chrono_literals;

namespace {

// 262144 bytes, the size given for every file in these tests. It is small enough to fetch quickly
// yet large enough to be caught part way once throttled. Two fifths of it, the point where one
// transfer row breaks off, is 104857 after integer division.
constexpr qint64 kSize = 256 * 1024;

// What the queue of two requests looks like once the first claim is answered. With stopped, the
// first fails and the second stays pending without a claim. With nextClaimed, the first fails and
// the second is fetched. With requeued, the first goes back to pending with one attempt counted
// and a wait, and the second is claimed.
enum class Then { stopped, nextClaimed, requeued };

// Allowed range of a wait, both ends included. Equal ends demand an exact value, as for a delay
// dictated by Retry-After. Rows that are not requeued leave it at zero, and the test does not read
// it for them.
struct Waited {
    qint64 minMs = 0;
    qint64 maxMs = 0;
};

// Builds the stored form of a queue with a single waiting request, so that a test can start from a
// state that start() alone would not give, such as six attempts already used. The keys must match
// what the queue reads back under kPendingKey.
QString pendingJson(const QString &id, qint64 messageId, const QString &name, qint64 createdAt, int tries,
                    std::optional<qint64> notBefore = std::nullopt)
{
    Json entry{{"id", id.toStdString()}, {"ch", 1}, {"msg", messageId}, {"name", name.toStdString()},
               {"bytes", kSize}, {"t", createdAt}};
    // Zero attempts and a missing due time are left out of the entry instead of being written as 0
    // or null, so the rows with tries 0 also check that an entry without these keys loads.
    if (tries > 0)
        entry["tries"] = tries;
    if (notBefore)
        entry["nb"] = *notBefore;
    return QString::fromStdString(Json::array({entry}).dump());
}

} // namespace

// Lets these types be used as data columns by addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace in which two of the types live, and before the first
// use.
Q_DECLARE_METATYPE(StandIn::Answer)
Q_DECLARE_METATYPE(Then)
Q_DECLARE_METATYPE(Waited)

class TestDownloadManager : public QObject
{
    Q_OBJECT

private:
    // Declared before m_account so that it is destroyed after it: the account's client talks to
    // this service. Both live for the whole run and are shared by the tests, while each test that
    // needs a manager builds its own rig on a fresh directory.
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StreamRig> m_account;
    // Value of the claim log when the current test, or data row, began. init() sets it, and
    // claims() subtracts it.
    int m_claimsBefore = 0;

    // Claims of this test (the log spans the run: a reset would sign the account out).
    int claims() { return m_service->count(kClaimRoute) - m_claimsBefore; }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_account = std::make_unique<StreamRig>(m_service->origin());
        QVERIFY(m_account->signIn(kAda));
    }
    void cleanupTestCase() { m_account.reset(); }
    // Runs before each test function and each data row. It has to undo what an earlier one may
    // have left on the shared service: unused scripted answers, a claim route still held because a
    // check failed before release(), and changed download settings.
    void init()
    {
        m_service->script(kClaimRoute, {});
        m_service->release(kClaimRoute);
        m_claimsBefore = m_service->count(kClaimRoute);
        // Six hours is the lifetime that aStaleAddressIsClaimedAgainOnce counts on when it moves
        // the service on by seven. That test shifts the service's time, so nowMs is set again here
        // as well.
        m_service->control("POST", "/__control/download/settings", Json{{"lifetimeMs", 6 * 3600 * 1000}, {"nowMs", nullptr}});
    }

    // Without Retry-After the ranges are 4 s, 12 s and 30 s, each give or take 20 percent: 4000 -
    // 800 = 3200 and 4000 + 800 = 4800. With Retry-After the wait is exact and the attempts don't
    // matter: 300 s is cut to 120 s, 0 is raised to 1 s, and 45 s is taken as it is.
    void backoff_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("retryAfter"); // -1: none
        QTest::addColumn<qint64>("minMs");
        QTest::addColumn<qint64>("maxMs");
        QTest::newRow("first wait") << 0 << -1 << qint64(3'200) << qint64(4'800);
        QTest::newRow("second wait") << 1 << -1 << qint64(9'600) << qint64(14'400);
        QTest::newRow("later waits") << 5 << -1 << qint64(24'000) << qint64(36'000);
        QTest::newRow("Retry-After 300 s") << 0 << 300 << qint64(120'000) << qint64(120'000);
        QTest::newRow("Retry-After 0") << 3 << 0 << qint64(1'000) << qint64(1'000);
        QTest::newRow("Retry-After 45 s") << 1 << 45 << qint64(45'000) << qint64(45'000);
    }

    // Calls the static backoffFor directly, with no service or queue, for 200 ids per row. It
    // checks the range, that repeated calls agree, and that different ids spread out where the row
    // allows a range.
    void backoff()
    {
        QFETCH(int, attempts);
        QFETCH(int, retryAfter);
        QFETCH(qint64, minMs);
        QFETCH(qint64, maxMs);
        const auto after = retryAfter < 0 ? std::optional<std::chrono::seconds>()
                                          : std::optional<std::chrono::seconds>(retryAfter);
        QSet<qint64> seen;
        for (int i = 0; i < 200; ++i) {
            // The suffixes 0, 7919, 15838 and so on make 200 different ids of the queue's form.
            // The wait varies with the id alone here, since attempts and delay stay fixed within a
            // row.
            const QString id = QStringLiteral("q_1767225600000000_%1").arg(i * 7919);
            const qint64 ms = DownloadManager::backoffFor(id, attempts, after).count();
            QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(QString::number(ms)));
            // The same id waits the same on every call (and every run: no seeded hash).
            QCOMPARE(DownloadManager::backoffFor(id, attempts, after).count(), ms);
            seen.insert(ms);
        }
        if (minMs != maxMs)
            QVERIFY(seen.size() > 20); // the jitter spreads requests apart
        // FNV-1a of "a": a fixed number, not a per-process seed.
        QCOMPARE(DownloadManager::stableHash(QStringLiteral("a")), 0xe40c292cu);
    }

    // An unanswered transfer may be retried only if no progress was made; at 40 percent it is
    // final. A 503 or a 429 may be retried, a 403 or a 404 may not, and at six attempts nothing
    // may. The detail column is filled for retriable rows too, because permanentDetail is asked
    // regardless of the verdict.
    void verdicts_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("refused");    // 0: none
        QTest::addColumn<int>("retryAfter"); // -1: none
        QTest::addColumn<bool>("retriable");
        QTest::addColumn<QString>("detail");
        QTest::newRow("never answered") << 0 << 0 << 0 << -1 << true << "refused";
        QTest::newRow("broke off at 40 %") << 0 << 40 << 0 << -1 << false << "partial";
        QTest::newRow("404") << 0 << 0 << 404 << -1 << false << "status=404";
        QTest::newRow("403") << 2 << 10 << 403 << -1 << false << "status=403";
        QTest::newRow("503") << 0 << 0 << 503 << -1 << true << "status=503 gave_up=attempts";
        QTest::newRow("429 with a delay") << 1 << 0 << 429 << 30 << true << "status=429 gave_up=attempts";
        QTest::newRow("503 at attempts 6") << 6 << 0 << 503 << -1 << false << "status=503 gave_up=attempts";
        QTest::newRow("404 with a delay at 6") << 6 << 0 << 404 << 5 << false << "status=404 gave_up=attempts";
        QTest::newRow("broke off at 6") << 6 << 0 << 0 << -1 << false << "refused";
    }

    void verdicts()
    {
        QFETCH(int, attempts);
        QFETCH(int, progress);
        QFETCH(int, refused);
        QFETCH(int, retryAfter);
        QFETCH(bool, retriable);
        QFETCH(QString, detail);
        // The data table uses 0 and -1 for a missing status and a missing delay. They are turned
        // into empty optionals here because a delay of 0 s is a real value that must stay distinct
        // from none.
        const auto status = refused ? std::optional<int>(refused) : std::nullopt;
        const auto after = retryAfter < 0 ? std::optional<std::chrono::seconds>()
                                          : std::optional<std::chrono::seconds>(retryAfter);
        QCOMPARE(DownloadManager::verdictFor(attempts, progress, status, after) == DownloadManager::Verdict::retriable,
                 retriable);
        // permanentDetail is not given the attempts. It adds gave_up=attempts for a 503, a 429 or
        // a status that came with a delay, which is why the 404 with a delay of 5 s has the suffix
        // and the plain 404 has not. A status also takes precedence over progress: 403 at 10
        // percent gives status=403, not partial.
        QCOMPARE(DownloadManager::permanentDetail(progress, status, after), detail);
    }

    // Only 401, 403 and 429 stop the pump and file a quality fault. The 429 carries Retry-After
    // 30, yet the request fails at once and no timer is armed. Refusals that concern one request,
    // such as 404 or an empty url, let the pump go on, and server errors or a broken answer put
    // the request back.
    void claimAnswers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QString>("fault");
        const Json no{{"message", "no"}};
        const QString none;
        QTest::newRow("401") << Answer{.status = 401, .json = no} << Then::stopped << "download_quota (status=401)";
        QTest::newRow("403") << Answer{.status = 403, .json = no} << Then::stopped << "download_quota (status=403)";
        QTest::newRow("429") << Answer{.status = 429, .headers = {{"Retry-After", "30"}}, .json = no} << Then::stopped
                             << "download_quota (status=429)";
        QTest::newRow("404") << Answer{.status = 404, .json = no} << Then::nextClaimed << none;
        QTest::newRow("400") << Answer{.status = 400, .json = no} << Then::nextClaimed << none;
        QTest::newRow("empty url") << Answer{.json = Json{{"url", ""}, {"counted", false}}} << Then::nextClaimed << none;
        QTest::newRow("503") << Answer{.status = 503, .json = no} << Then::requeued << none;
        QTest::newRow("500") << Answer{.status = 500, .json = no} << Then::requeued << none;
        QTest::newRow("no answer") << Answer{.body = "{\"url\":", .closeAfter = 2} << Then::requeued << none;
        QTest::newRow("quota 5") << Answer{.json = Json{{"url", "http://127.0.0.1:1/x"}, {"quota", 5}}}
                                 << Then::requeued << none;
    }

    // Queues two requests, gives the scripted answer to the first claim only, and reads from the
    // second request whether the pump went on. The second claim gets the service's ordinary
    // answer, so b.mkv can really be fetched.
    void claimAnswers()
    {
        QFETCH(Answer, answer);
        QFETCH(Then, then);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        // hold() comes after ready() and before the first start(). Were the route open, the first
        // claim could be answered before b is queued, and the lists checked below would depend on
        // timing.
        rig.ready();
        // Both requests wait before the first claim is answered.
        m_service->hold(kClaimRoute);
        m_service->script(kClaimRoute, {answer}, "POST");
        const DownloadResult a = rig.start(1, 1, QStringLiteral("a.mkv"), kSize);
        const DownloadResult b = rig.start(1, 2, QStringLiteral("b.mkv"), kSize);
        QVERIFY(a.id && b.id && !a.refusal);
        QTRY_COMPARE(claims(), 1);
        // Taken while the claim is still held, so it is the moment from which the expected wait is
        // measured. The exact comparison with retryDelayMs() further down needs the rig's clock to
        // stand still between here and the requeue.
        const qint64 claimedAt = rig.clock.nowMs();
        m_service->release(kClaimRoute);
        QVERIFY(rig.settled());

        const QList<QueuedDownload> pending = rig.queue.pending();
        const QList<QueuedDownload> failed = rig.queue.failed();
        const QList<QueuedDownload> active = rig.queue.active();
        switch (then) {
        case Then::stopped:
            QCOMPARE(claims(), 1);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed[0].id, *a.id);
            QCOMPARE(pending.size(), 1); // the next request waits for the next pump
            QCOMPARE(pending[0].id, *b.id);
            QVERIFY(!rig.manager.retryDelayMs()); // and no timer
            break;
        case Then::nextClaimed:
            QCOMPARE(claims(), 2);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed[0].id, *a.id);
            QVERIFY(pending.isEmpty());
            QVERIFY(active.isEmpty()); // the next one was fetched to its end
            QVERIFY(QFileInfo(rig.root() + QStringLiteral("/b.mkv")).isFile());
            break;
        case Then::requeued: {
            // The second claim shows that a waiting request doesn't block those behind it. The
            // first one has one attempt counted, and its wait is the one for zero earlier
            // attempts, 3.2 to 4.8 s. That lies inside the timer's limits, so the timer is armed
            // for the whole wait.
            QCOMPARE(claims(), 2);
            QVERIFY(failed.isEmpty());
            QCOMPARE(pending.size(), 1);
            QCOMPARE(pending[0].id, *a.id);
            QCOMPARE(pending[0].attempts, 1);
            QVERIFY(pending[0].notBefore);
            const qint64 wait = *pending[0].notBefore - claimedAt;
            QVERIFY2(wait >= 3'200 && wait <= 4'800, qPrintable(QString::number(wait)));
            QCOMPARE(rig.manager.retryDelayMs(), std::optional<qint64>(wait));
            break;
        }
        }
        QCOMPARE(rig.faultTexts(), fault.isEmpty() ? QStringList() : QStringList{fault});
        if (!fault.isEmpty())
            QCOMPARE(rig.faults[0].context, QStringLiteral("qoe/download"));
    }

    // Follows one request through seven 503 answers. The first six put it back with attempts 1 to
    // 6; the seventh finds six attempts used up and moves it to the failed list.
    void givenUpAtTheSeventhFailure()
    {
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        m_service->script(kClaimRoute, {Answer{.status = 503, .json = Json{{"message", "busy"}}, .times = 7}}, "POST");
        rig.start(1, 1, QStringLiteral("a.mkv"), kSize);
        QVERIFY(rig.settled());
        // At the top of each round the number of claims equals attempt. The longest wait is 36 s
        // and the timer is armed for 15 s at most, so it takes up to three turns, 15 + 15 + 6. The
        // limit of four leaves one spare, and the inner loop ends as soon as a new claim is seen.
        for (int attempt = 1; attempt <= 6; ++attempt) {
            QCOMPARE(rig.queue.pending().size(), 1);
            QCOMPARE(rig.queue.pending()[0].attempts, attempt);
            QVERIFY(rig.manager.retryDelayMs());
            // Waits over 15 s take more than one turn of the timer.
            for (int turn = 0; turn < 4 && claims() == attempt; ++turn) {
                QVERIFY(rig.manager.retryDelayMs());
                rig.scheduler.advance(*rig.manager.retryDelayMs());
                QVERIFY(rig.settled());
            }
            QCOMPARE(claims(), attempt + 1);
        }
        QVERIFY(rig.queue.pending().isEmpty());
        QCOMPARE(rig.queue.failed().size(), 1);
        // Still 6 after seven failures: giving up does not raise the count.
        QCOMPARE(rig.queue.failed()[0].attempts, 6);
        QVERIFY(!rig.manager.retryDelayMs());
    }

    // Each row breaks the first transfer of a stored request after a claim that succeeded. The
    // wait follows the same rules as for claims, so 300 s becomes 120 s, and one earlier attempt
    // gives 9.6 to 14.4 s. A connection dropped before any byte is filed under the same fault as a
    // 503 without a delay.
    void transferFailures_data()
    {
        QTest::addColumn<Json>("faults");
        QTest::addColumn<int>("tries"); // attempts of the stored request
        QTest::addColumn<bool>("requeued");
        QTest::addColumn<Waited>("wait");
        QTest::addColumn<QString>("fault");
        const Json status503 = Json::array({{{"status", 503}, {"retryAfter", "300"}}});
        QTest::newRow("503, Retry-After 300") << status503 << 0 << true << Waited{120'000, 120'000}
                                              << "download_throttled_503 (retry_after=medium)";
        QTest::newRow("503, Retry-After 0")
            << Json::array({{{"status", 503}, {"retryAfter", "0"}}}) << 0 << true << Waited{1'000, 1'000}
            << "download_throttled_503 (retry_after=short)";
        QTest::newRow("503 without a delay") << Json::array({{{"status", 503}}}) << 1 << true << Waited{9'600, 14'400}
                                             << "download_throttled_503 (retry_after=none)";
        QTest::newRow("broke off before any byte") << Json::array({{{"dropAfter", 0}}}) << 0 << true
                                                   << Waited{3'200, 4'800} << "download_throttled_503 (retry_after=none)";
        QTest::newRow("broke off after 40 %") << Json::array({{{"dropAfter", kSize * 2 / 5}, {"throttle", 512 * 1024}}})
                                              << 0 << false << Waited{} << "download_permanent_fail (partial)";
        QTest::newRow("404") << Json::array({{{"status", 404}}}) << 0 << false << Waited{}
                             << "download_permanent_fail (status=404)";
        QTest::newRow("503 at attempts 6") << Json::array({{{"status", 503}}}) << 6 << false << Waited{}
                                           << "download_permanent_fail (status=503 gave_up=attempts)";
    }

    // Starts from a stored request, lets its first transfer fail, and checks where the request,
    // the engine's task and the three side records end up. Requeued rows then go on to a second,
    // successful transfer.
    void transferFailures()
    {
        QFETCH(Json, faults);
        QFETCH(int, tries);
        QFETCH(bool, requeued);
        QFETCH(Waited, wait);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const StandInFile file = makeSignedFile(*m_service, kSize, 3, QStringLiteral("a.mkv"));
        setFileFaults(*m_service, file, faults);
        // Two claim answers are scripted, the second for the retry. A row that fails for good uses
        // only the first, as the check for one claim shows. Both give the same address, and the
        // single fault in the row is spent by the first transfer.
        m_service->script(kClaimRoute, {claimGiving(file.url), claimGiving(file.url)}, "POST");
        ManagerRig rig(dir.path(), m_account->client);
        // A stored request with its attempts and its records, as an earlier run left it.
        const QString id = QStringLiteral("q_1767225600000000_77");
        // Entry and records have to be in the store before ready(). No start() follows, so it is
        // ready() that makes the manager take up the stored request and claim it.
        QVERIFY(rig.store.writeNow(QString::fromLatin1(DownloadQueue::kPendingKey),
                                   pendingJson(id, 1, QStringLiteral("a.mkv"), rig.clock.nowMs(), tries)));
        DownloadMeta meta;
        meta.contentId = 42;
        meta.title = QStringLiteral("A Title");
        meta.series = true;
        meta.episodeLabel = QStringLiteral("S01E02");
        const QString picture = QStringLiteral("https://cdn.example/a.jpg");
        QCoro::waitFor(rig.meta.remember(id, meta));
        QCoro::waitFor(rig.side.rememberSize(id, kSize));
        QCoro::waitFor(rig.side.rememberPoster(id, picture));
        // Title, size and picture are all found under one id, and nowhere else.
        const auto recordsUnder = [&rig, &meta, &picture](const QString &key) {
            // Comparing whole maps rather than looking up one key also catches copies left under
            // an old id: each of the three must hold exactly one entry, under the given key.
            const QMap<QString, DownloadMeta> records = QCoro::waitFor(rig.meta.all());
            const QMap<QString, qint64> sizes = QCoro::waitFor(rig.side.sizes());
            const QMap<QString, QString> posters = QCoro::waitFor(rig.side.posters());
            return records.size() == 1 && records.value(key) == meta && sizes == QMap<QString, qint64>{{key, kSize}}
                   && posters == QMap<QString, QString>{{key, picture}};
        };
        rig.ready();
        QVERIFY(rig.settled());
        // settled() covers the claim, but the transfer runs on by itself and fails later. The test
        // therefore waits for the fault, then lets the follow-up work finish before it reads the
        // queue.
        QTRY_VERIFY(!rig.faults.isEmpty());
        QVERIFY(rig.settled());
        QCOMPARE(claims(), 1);
        QCOMPARE(rig.faultTexts(), QStringList{fault});
        QVERIFY(rig.queue.active().isEmpty());
        // Empty even in the rows that fail for good. The queue's failed list receives requests
        // whose claim failed; a failed transfer is kept as a task with status failed instead.
        QVERIFY(rig.queue.failed().isEmpty());
        const std::optional<DesktopTask> task = rig.taskOf(QStringLiteral("a.mkv"));
        if (requeued) {
            QCOMPARE(rig.queue.pending().size(), 1);
            QCOMPARE(rig.queue.pending()[0].attempts, tries + 1);
            const qint64 waited = *rig.queue.pending()[0].notBefore - rig.clock.nowMs();
            QVERIFY2(waited >= wait.minMs && waited <= wait.maxMs, qPrintable(QString::number(waited)));
            QVERIFY(!task); // the engine's record went with the failure
            // The timer is armed for the wait held between 250 ms and 15 s. A wait of 120000 ms
            // gives 15000, while 1000 ms stays 1000.
            QCOMPARE(rig.manager.retryDelayMs(), std::optional<qint64>(std::clamp<qint64>(waited, 250, 15'000)));
            // The request waits under its queue id, and so do its records.
            QVERIFY(recordsUnder(id));

            // Its next turn fetches the file; the records follow it to the new transfer.
            for (int i = 0; i < 20 && claims() < 2; ++i) {
                if (const std::optional<qint64> delay = rig.manager.retryDelayMs())
                    rig.scheduler.advance(*delay);
                QTest::qWait(20);
            }
            QTRY_COMPARE(claims(), 2);
            QVERIFY(rig.settled());
            const std::optional<DesktopTask> fetched = rig.taskOf(QStringLiteral("a.mkv"));
            QVERIFY(fetched);
            QTRY_COMPARE(rig.taskOf(QStringLiteral("a.mkv"))->status, DownloadStatus::complete);
            // The records now lie under the new task's id and no longer under the queue id. The
            // episode label checked next is found through them, by content id 42.
            QVERIFY(recordsUnder(fetched->id));
            QCOMPARE(QCoro::waitFor(rig.manager.downloadedEpisodeLabels(42)), QSet<QString>{QStringLiteral("S01E02")});
        } else {
            QVERIFY(rig.queue.pending().isEmpty());
            QVERIFY(task);
            QCOMPARE(task->status, DownloadStatus::failed); // the failed task stays, with its partial file
            // The fault drops the connection after 104857 bytes, and those received before the
            // break must still be on disk.
            if (fault.endsWith(QStringLiteral("(partial)")))
                QCOMPARE(QFileInfo(task->partPath()).size(), kSize * 2 / 5);
        }
    }

    // Pauses a transfer part way, resumes it into a 503, and checks that the bytes already fetched
    // survive both the requeue and the new claim that follows.
    void aRetriableFailureKeepsThePartialFile()
    {
        QTemporaryDir dir;
        const StandInFile file = makeSignedFile(*m_service, kSize, 5, QStringLiteral("kept.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"throttle", 64 * 1024}}}));
        m_service->script(kClaimRoute, {claimGiving(file.url), claimGiving(file.url)}, "POST");
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        rig.start(4, 4, QStringLiteral("kept.mkv"), kSize);
        // The throttle leaves time to pause the transfer in the middle. Without it the file could
        // be complete before the progress is seen.
        QTRY_VERIFY(rig.taskOf(QStringLiteral("kept.mkv")) && rig.taskOf(QStringLiteral("kept.mkv"))->progress >= 10);
        const QString first = rig.taskOf(QStringLiteral("kept.mkv"))->id;
        QCoro::waitFor(rig.manager.pause(first));
        // Read after pause() has finished, so the size no longer changes. It is the reference for
        // the untouched partial file and for the start of the range.
        const qint64 kept = QFileInfo(rig.root() + QStringLiteral("/kept.mkv.part")).size();
        QVERIFY(kept > 0);

        // The resumed transfer meets a busy service: the request waits and keeps its bytes.
        setFileFaults(*m_service, file, Json::array({{{"status", 503}}}));
        const std::optional<QString> resumed = QCoro::waitFor(rig.manager.resume(first));
        QVERIFY(resumed);
        QTRY_COMPARE(rig.queue.pending().size(), 1);
        QVERIFY(rig.settled());
        QCOMPARE(rig.faultTexts(), QStringList{QStringLiteral("download_throttled_503 (retry_after=none)")});
        QCOMPARE(QFileInfo(rig.root() + QStringLiteral("/kept.mkv.part")).size(), kept);
        // The requeued request remembers the name of its partial file, so the next turn goes on
        // with kept.mkv.part instead of beginning under a new name.
        QCOMPARE(rig.queue.pending()[0].keptName, std::optional<QString>(QStringLiteral("kept.mkv")));

        // Its next turn continues the partial file with a range.
        rig.scheduler.advance(*rig.manager.retryDelayMs());
        QTRY_COMPARE(claims(), 2);
        QVERIFY(rig.settled());
        const QString target = rig.root() + QStringLiteral("/kept.mkv");
        QTRY_VERIFY(QFileInfo(target).isFile());
        QCOMPARE(sha256Of(target), digestOfFile(*m_service, file));
        const auto requests = m_service->log(file.path);
        // The last request must ask for the remainder only. With 40000 bytes kept, the header
        // reads bytes=40000-. The digest above shows that old and new bytes join up correctly.
        QCOMPARE(requests.last().header("Range"), "bytes=" + QByteArray::number(kept) + "-");
        QVERIFY(rig.queue.active().isEmpty() && rig.queue.pending().isEmpty());
    }

    // Queues three requests and checks both limits in turn: first a held claim with two requests
    // behind it, then two running transfers with the third request waiting for a lane.
    void twoTransfersAndOneClaimAtATime()
    {
        QTemporaryDir dir;
        QList<StandInFile> files;
        QList<Answer> answers;
        for (int i = 0; i < 3; ++i) {
            files.append(makeSignedFile(*m_service, kSize, 10 + i, QStringLiteral("f%1.mkv").arg(i)));
            // The first ends soon; the others take their time.
            setFileFaults(*m_service, files[i], Json::array({{{"throttle", i == 0 ? 256 * 1024 : 32 * 1024}}}));
            answers.append(claimGiving(files[i].url));
        }
        m_service->script(kClaimRoute, answers, "POST");
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        m_service->hold(kClaimRoute);
        for (int i = 0; i < 3; ++i)
            rig.start(7, 100 + i, QStringLiteral("f%1.mkv").arg(i), kSize);
        // One claim in flight while the service holds it.
        QTRY_COMPARE(claims(), 1);
        // Gives a second claim real time to show up, since its absence can't be waited for. The
        // request being claimed already counts as active, which leaves two pending.
        QTest::qWait(300);
        QCOMPARE(claims(), 1);
        QCOMPARE(rig.queue.active().size(), 1);
        QCOMPARE(rig.queue.pending().size(), 2);
        m_service->release(kClaimRoute);

        QTRY_COMPARE(claims(), 2);
        // The claim count rises when the request arrives, before its answer has been handled. The
        // queue is read only after the pump has come to rest.
        QTRY_VERIFY(!rig.manager.pumping());
        QCOMPARE(rig.queue.pending().size(), 1); // two lanes taken: the third waits
        // The third request has no due time of its own. With both lanes taken the timer is armed
        // for its longest step, 15 s.
        QCOMPARE(rig.manager.retryDelayMs(), std::optional<qint64>(15'000));
        QVERIFY(!QCoro::waitFor(rig.manager.hasFreeLane()));
        QVERIFY(!QCoro::waitFor(rig.manager.resume(QStringLiteral("dt_unknown"))));

        // The first ends, and the third is claimed.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(rig.root() + QStringLiteral("/f0.mkv")).isFile(), 15'000);
        QTRY_COMPARE(claims(), 3);
        QTRY_VERIFY(rig.queue.pending().isEmpty());
        QCOMPARE(rig.queue.active().size(), 2);
    }

    void retryTimer_data()
    {
        QTest::addColumn<qint64>("dueInMs");
        QTest::addColumn<qint64>("armedMs");
        QTest::newRow("due in 20 s") << qint64(20'000) << qint64(15'000);
        QTest::newRow("due in 5 s") << qint64(5'000) << qint64(5'000);
        QTest::newRow("due in 100 ms") << qint64(100) << qint64(250);
    }

    // Loads a request that isn't due yet and checks the delay the timer is armed for, held between
    // 250 ms and 15 s, without any claim being sent.
    void retryTimer()
    {
        QFETCH(qint64, dueInMs);
        QFETCH(qint64, armedMs);
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        QVERIFY(rig.store.writeNow(QString::fromLatin1(DownloadQueue::kPendingKey),
                                   pendingJson(QStringLiteral("q_1_1"), 1, QStringLiteral("a.mkv"), rig.clock.nowMs(),
                                               1, rig.clock.nowMs() + dueInMs)));
        rig.ready();
        QTRY_COMPARE(rig.manager.retryDelayMs(), std::optional<qint64>(armedMs));
        QCOMPARE(claims(), 0);
        QCOMPARE(rig.scheduler.pending(), 1); // one timer, however often it was armed
        // A further pump arms the timer again. The count must stay at one, so the new timer
        // replaces the old one rather than joining it.
        QCoro::waitFor(rig.manager.pump());
        QCOMPARE(rig.scheduler.pending(), 1);
    }

    void aStaleAddressIsClaimedAgainOnce()
    {
        QTemporaryDir dir;
        const StandInFile file = makeSignedFile(*m_service, kSize, 21, QStringLiteral("stale.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"throttle", 64 * 1024}}}));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        rig.start(5, 5, QStringLiteral("stale.mkv"), kSize);
        QTRY_VERIFY(rig.taskOf(QStringLiteral("stale.mkv")) && rig.taskOf(QStringLiteral("stale.mkv"))->progress >= 10);
        const QString first = rig.taskOf(QStringLiteral("stale.mkv"))->id;
        QCoro::waitFor(rig.manager.pause(first));
        const qint64 kept = QFileInfo(rig.root() + QStringLiteral("/stale.mkv.part")).size();
        QVERIFY(kept > 0);

        // The lease of the first address runs out while the download is paused.
        m_service->control("POST", "/__control/download/advance", Json{{"ms", 7 * 3600 * 1000}});
        // Same size, same third argument and same name as the first file, so that the bytes
        // already on disk fit the new address and the joined result can be compared with the later
        // file's digest.
        const StandInFile later = makeSignedFile(*m_service, kSize, 21, QStringLiteral("stale.mkv"));
        m_service->script(kClaimRoute, {claimGiving(later.url)}, "POST");
        QVERIFY(QCoro::waitFor(rig.manager.resume(first)));
        const QString target = rig.root() + QStringLiteral("/stale.mkv");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target).isFile(), 15'000);
        QVERIFY(rig.settled());
        QCOMPARE(claims(), 2); // one fresh claim
        QCOMPARE(sha256Of(target), digestOfFile(*m_service, later));
        QCOMPARE(m_service->log(later.path).first().header("Range"), "bytes=" + QByteArray::number(kept) + "-");
        // The refusal of the old address is dealt with by the new claim and is not filed as a
        // quality fault.
        QVERIFY(rig.faults.isEmpty());
        QVERIFY(rig.queue.active().isEmpty());
    }

    // Like the stale address test, but the newly claimed address is refused too. The transfer must
    // then fail for good instead of claiming again and again.
    void aSecondRefusalOfTheFreshAddressIsFinal()
    {
        QTemporaryDir dir;
        const StandInFile file = makeSignedFile(*m_service, kSize, 31, QStringLiteral("twice.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"throttle", 64 * 1024}}}));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        rig.start(6, 6, QStringLiteral("twice.mkv"), kSize);
        QTRY_VERIFY(rig.taskOf(QStringLiteral("twice.mkv")) && rig.taskOf(QStringLiteral("twice.mkv"))->progress >= 10);
        const QString first = rig.taskOf(QStringLiteral("twice.mkv"))->id;
        QCoro::waitFor(rig.manager.pause(first));

        const StandInFile refused = makeSignedFile(*m_service, kSize, 31, QStringLiteral("twice.mkv"));
        // Both addresses answer 403 from here on. The first refusal leads to the one fresh claim,
        // the second to the permanent fault, so the count of claims stops at two.
        setFileFaults(*m_service, file, Json::array({{{"status", 403}}}));
        setFileFaults(*m_service, refused, Json::array({{{"status", 403}}}));
        m_service->script(kClaimRoute, {claimGiving(refused.url)}, "POST");
        QVERIFY(QCoro::waitFor(rig.manager.resume(first)));
        QTRY_VERIFY(!rig.faults.isEmpty());
        QVERIFY(rig.settled());
        QCOMPARE(claims(), 2);
        QCOMPARE(rig.faultTexts(), QStringList{QStringLiteral("download_permanent_fail (status=403)")});
        const auto task = rig.taskOf(QStringLiteral("twice.mkv"));
        QVERIFY(task);
        QCOMPARE(task->status, DownloadStatus::failed);
        // The bytes fetched before the pause stay on disk with the failed task.
        QVERIFY(QFileInfo(task->partPath()).size() > 0);
        QVERIFY(rig.queue.active().isEmpty());
    }
};

#include "support/test_main.h"

QUINTARO_TEST_GUILESS_MAIN(TestDownloadManager)
#include "test_download_manager.moc"
