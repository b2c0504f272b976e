// The download manager after a restart, over the stored lists an earlier run left, and the
// viewer's upkeep: removing downloads with their files, and the look-ups of finished episodes
// and local file names.

#include "manager_rig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kRecoveredSize = 128 * 1024;
constexpr qint64 kT0 = 1'767'225'600'000;

Json entry(const char *id, qint64 messageId, const char *name, qint64 createdAt, int tries = 0,
           std::optional<QString> task = std::nullopt, std::optional<qint64> notBefore = std::nullopt)
{
    Json e{{"id", id}, {"ch", 1}, {"msg", messageId}, {"name", name}, {"bytes", kRecoveredSize}, {"t", createdAt}};
    if (task)
        e["task"] = task->toStdString();
    if (tries > 0)
        e["tries"] = tries;
    if (notBefore)
        e["nb"] = *notBefore;
    return e;
}

Json task(const char *id, const QString &dir, const char *name, int status, qint64 messageId)
{
    return Json{{"id", id},         {"url", "http://127.0.0.1:1/dl/x"}, {"dir", dir.toStdString()},
                {"name", name},     {"status", status},                 {"progress", 30},
                {"t", kT0},         {"ch", 1},                          {"msg", messageId}};
}

QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

QStringList idsOf(const QList<QueuedDownload> &list)
{
    QStringList out;
    for (const QueuedDownload &e : list)
        out.append(e.id);
    return out;
}

} // namespace

class TestDownloadRecovery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StreamRig> m_account;
    int m_claimsBefore = 0;

    int claims() { return m_service->count(kClaimRoute) - m_claimsBefore; }

    // Starts one download whose claim hands out the file, and waits until it has settled.
    DownloadResult fetch(ManagerRig &rig, const StandInFile &file, qint64 messageId, const QString &name,
                         std::optional<QString> episode)
    {
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        const DownloadResult result = rig.start(2, messageId, name, kRecoveredSize, 42, episode);
        [&] { QVERIFY(rig.settled()); }();
        return result;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_account = std::make_unique<StreamRig>(m_service->origin());
        QVERIFY(m_account->signIn(kAda));
    }
    void cleanupTestCase() { m_account.reset(); }
    void init()
    {
        m_service->script(kClaimRoute, {});
        m_service->release(kClaimRoute);
        m_claimsBefore = m_service->count(kClaimRoute);
    }

    void aRestartPicksUpWhatTheLastRunLeft()
    {
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        const QString root = rig.root();
        QVERIFY(QDir().mkpath(root));
        // Of two transfers the run left running, one has its partial file.
        QFile part(root + QStringLiteral("/adopt.mkv.part"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(QByteArray(4096, 'x'));
        part.close();
        Json engine = Json::array({task("dt_1_0", root, "adopt.mkv", 2, 11), task("dt_2_0", root, "lost.mkv", 2, 12),
                                   task("dt_3_0", root, "kept.mkv", 6, 16)});
        // Entries taken but without their task id (the run ended in between), one attached to a
        // task the engine no longer has, one attached to a paused task, and one still waiting.
        Json active = Json::array({entry("q_a", 11, "adopt.mkv", kT0 + 1), entry("q_b", 12, "lost.mkv", kT0 + 2, 2),
                                   entry("q_c", 13, "orphan.mkv", kT0 + 3, 1, std::nullopt, kT0 + 60'000),
                                   entry("q_d", 14, "gone.mkv", kT0 + 4, 0, QStringLiteral("dt_9_0")),
                                   entry("q_f", 16, "kept.mkv", kT0 + 6, 0, QStringLiteral("dt_3_0"))});
        Json pending = Json::array({entry("q_e", 15, "waiting.mkv", kT0 + 5)});
        QVERIFY(rig.store.writeNow(QString::fromLatin1(DesktopDownloadEngine::kStoreKey), text(engine)));
        QVERIFY(rig.store.writeNow(QString::fromLatin1(DownloadQueue::kActiveKey), text(active)));
        QVERIFY(rig.store.writeNow(QString::fromLatin1(DownloadQueue::kPendingKey), text(pending)));
        // The records of the request whose task is gone are under that task's id.
        DownloadMeta gone;
        gone.contentId = 42;
        gone.title = QStringLiteral("Gone");
        QCoro::waitFor(rig.meta.remember(QStringLiteral("dt_9_0"), gone));
        QCoro::waitFor(rig.side.rememberSize(QStringLiteral("dt_9_0"), kRecoveredSize));
        QCoro::waitFor(rig.side.rememberPoster(QStringLiteral("dt_9_0"), QStringLiteral("https://cdn.example/g.jpg")));

        QList<Answer> answers;
        QList<StandInFile> files;
        for (int i = 0; i < 4; ++i) {
            files.append(makeSignedFile(*m_service, kRecoveredSize, 40 + i, QStringLiteral("r%1.mkv").arg(i)));
            setFileFaults(*m_service, files[i], Json::array({{{"throttle", 16 * 1024}}}));
            answers.append(claimGiving(files[i].url));
        }
        m_service->script(kClaimRoute, answers, "POST");
        m_service->hold(kClaimRoute);
        // Asked twice at once, the start-up runs once.
        auto first = rig.manager.ensureReady();
        auto second = rig.manager.ensureReady();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));

        QCOMPARE(rig.engine.task(QStringLiteral("dt_1_0"))->status, DownloadStatus::paused);
        QCOMPARE(rig.engine.task(QStringLiteral("dt_2_0"))->status, DownloadStatus::failed);
        // The orphan with a paused task is attached to it; the others wait again, keeping their
        // attempts and losing their wait.
        QTRY_COMPARE(claims(), 1);
        QList<QueuedDownload> nowActive = rig.queue.active();
        QCOMPARE(nowActive.size(), 3); // two recovered and the one being claimed
        QCOMPARE(nowActive[0].id, QStringLiteral("q_a"));
        QCOMPARE(nowActive[0].taskId, std::optional<QString>(QStringLiteral("dt_1_0")));
        QCOMPARE(nowActive[1].id, QStringLiteral("q_f"));
        QCOMPARE(nowActive[2].id, QStringLiteral("q_b")); // the first in line is being claimed
        QCOMPARE(nowActive[2].attempts, 2);
        QCOMPARE(idsOf(rig.queue.pending()), (QStringList{"q_c", "q_d", "q_e"}));
        QCOMPARE(rig.queue.pending()[0].attempts, 1);
        QVERIFY(!rig.queue.pending()[0].notBefore);
        // The request that waits again has its records back under its queue id.
        const QMap<QString, DownloadMeta> records = QCoro::waitFor(rig.meta.all());
        QVERIFY(!records.contains(QStringLiteral("dt_9_0")));
        QCOMPARE(records.value(QStringLiteral("q_d")), gone);
        QCOMPARE(QCoro::waitFor(rig.side.sizes()), (QMap<QString, qint64>{{QStringLiteral("q_d"), kRecoveredSize}}));
        QCOMPARE(QCoro::waitFor(rig.side.posters()).keys(), QStringList{QStringLiteral("q_d")});

        // The first pump takes two; the paused task holds no lane.
        m_service->release(kClaimRoute);
        QTRY_COMPARE(claims(), 2);
        QTRY_VERIFY(!rig.manager.pumping());
        QTest::qWait(200);
        QCOMPARE(claims(), 2);
        QCOMPARE(idsOf(rig.queue.pending()), (QStringList{"q_d", "q_e"}));
        QCOMPARE(rig.manager.retryDelayMs(), std::optional<qint64>(15'000));
        // One listener for the engine's events, however often the start-up was asked for.
        const QString claimed = *rig.queue.active()[2].taskId;
        QTRY_VERIFY(std::count_if(rig.progress.begin(), rig.progress.end(), [&](const DownloadProgress &p) {
                        return p.taskId == claimed && p.status == DownloadStatus::running;
                    }) >= 1);
        QCOMPARE(std::count_if(rig.progress.begin(), rig.progress.end(), [&](const DownloadProgress &p) {
                     return p.taskId == claimed && p.status == DownloadStatus::enqueued;
                 }),
                 1);
    }

    // A request that waits after a retriable failure keeps its partial file for its next turn;
    // removing the request deletes it, so the file's next download takes its own name again.
    void removingAWaitingRequestDropsItsKeptPartialFile()
    {
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        const StandInFile file = makeSignedFile(*m_service, kRecoveredSize, 61, QStringLiteral("kept.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"throttle", 16 * 1024}}}));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        rig.start(2, 20, QStringLiteral("kept.mkv"), kRecoveredSize);
        QTRY_VERIFY(rig.taskOf(QStringLiteral("kept.mkv")) && rig.taskOf(QStringLiteral("kept.mkv"))->progress >= 5);
        const QString first = rig.taskOf(QStringLiteral("kept.mkv"))->id;
        QCoro::waitFor(rig.manager.pause(first));
        const QString part = rig.root() + QStringLiteral("/kept.mkv.part");
        QVERIFY(QFileInfo(part).size() > 0);
        setFileFaults(*m_service, file, Json::array({{{"status", 503}}}));
        QVERIFY(QCoro::waitFor(rig.manager.resume(first)));
        QTRY_COMPARE(rig.queue.pending().size(), 1);
        QVERIFY(rig.settled());
        const QueuedDownload waiting = rig.queue.pending()[0];
        QCOMPARE(waiting.keptName, std::optional<QString>(QStringLiteral("kept.mkv")));
        QVERIFY(QFileInfo(part).size() > 0);

        QCoro::waitFor(rig.manager.remove(waiting.id));
        QVERIFY(rig.queue.pending().isEmpty());
        QVERIFY(!QFileInfo::exists(part));

        // Asked for again, the file is fetched whole under its own name.
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        setFileFaults(*m_service, file, Json::array());
        rig.start(2, 20, QStringLiteral("kept.mkv"), kRecoveredSize);
        QVERIFY(rig.settled());
        QTRY_COMPARE(rig.taskOf(QStringLiteral("kept.mkv")) ? rig.taskOf(QStringLiteral("kept.mkv"))->status
                                                            : DownloadStatus::undefined,
                     DownloadStatus::complete);
        QCOMPARE(sha256Of(rig.root() + QStringLiteral("/kept.mkv")), digestOfFile(*m_service, file));
        QVERIFY(!QFileInfo::exists(rig.root() + QStringLiteral("/kept (2).mkv")));
    }

    // A request is on disk before start gives its id: a run that ends before the debounced lists
    // are stored leaves it, with its records, to the next start-up.
    void aRequestJustAskedForOutlivesTheRun()
    {
        QTemporaryDir dir;
        QTemporaryDir after;
        // The service is busy in both runs: the request waits and no transfer begins.
        m_service->script(kClaimRoute, {Answer{.status = 503, .json = Json{{"message", "busy"}}, .times = 2}}, "POST");
        QString id;
        {
            ManagerRig rig(dir.path(), m_account->client);
            rig.ready();
            DownloadStart request;
            request.channelId = 2;
            request.messageId = 30;
            request.fileName = QStringLiteral("Show.S02E05.mkv");
            request.bytes = kRecoveredSize;
            request.contentId = 42;
            request.title = QStringLiteral("Show");
            request.isSeries = true;
            request.episodeLabel = QStringLiteral("S02E05");
            request.poster = QStringLiteral("https://cdn.example/s.jpg");
            const DownloadResult result = QCoro::waitFor(rig.manager.start(request));
            QVERIFY(result.id);
            id = *result.id;
            // The lists wait for their debounce (250 ms) at this moment.
            // The run ends here: what the preference database holds is what the next run finds.
            const QString prefs = dir.path() + QStringLiteral("/support/preferences.sqlite");
            QVERIFY(QDir().mkpath(after.path() + QStringLiteral("/support")));
            for (const QString &suffix : {QString(), QStringLiteral("-wal")})
                if (QFileInfo::exists(prefs + suffix))
                    QVERIFY(QFile::copy(prefs + suffix,
                                        after.path() + QStringLiteral("/support/preferences.sqlite") + suffix));
            QTRY_COMPARE(claims(), 1); // nothing in flight when this run's parts go
            QVERIFY(rig.settled());
        }

        ManagerRig rig(after.path(), m_account->client);
        rig.ready();
        QTRY_COMPARE(claims(), 2);
        QVERIFY(rig.settled());
        const QList<QueuedDownload> listed = rig.queue.pending() + rig.queue.active();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].id, id);
        QCOMPARE(listed[0].name, QStringLiteral("Show.S02E05.mkv"));
        const QMap<QString, DownloadMeta> records = QCoro::waitFor(rig.meta.all());
        QCOMPARE(records.value(id).episodeLabel, std::optional<QString>(QStringLiteral("S02E05")));
        QCOMPARE(records.value(id).title, std::optional<QString>(QStringLiteral("Show")));
        QCOMPARE(QCoro::waitFor(rig.side.sizes()).value(id), kRecoveredSize);
        QCOMPARE(QCoro::waitFor(rig.side.posters()).value(id), QStringLiteral("https://cdn.example/s.jpg"));
        // Put back into the lists and stored there, the journal is gone.
        QVERIFY(rig.store.leftJournal().isEmpty());
        QVERIFY(!rig.store.read(QString::fromLatin1(DownloadStore::kJournalPrefix) + id));
        rig.store.flush();
        QVERIFY(rig.store.read(QString::fromLatin1(DownloadQueue::kPendingKey)).value_or(QString()).contains(id));
    }

    void removingDownloadsAndLookingThemUp()
    {
        QTemporaryDir dir;
        ManagerRig rig(dir.path(), m_account->client);
        rig.ready();
        const StandInFile broken = makeSignedFile(*m_service, kRecoveredSize, 51, QStringLiteral("bad.mkv"));
        setFileFaults(*m_service, broken, Json::array({{{"dropAfter", kRecoveredSize / 2}, {"throttle", 256 * 1024}}}));
        const StandInFile one = makeSignedFile(*m_service, kRecoveredSize, 52, QStringLiteral("e1.mkv"));
        const StandInFile two = makeSignedFile(*m_service, kRecoveredSize, 53, QStringLiteral("e2.mkv"));
        const StandInFile slow = makeSignedFile(*m_service, kRecoveredSize, 54, QStringLiteral("slow.mkv"));
        setFileFaults(*m_service, slow, Json::array({{{"throttle", 16 * 1024}}}));

        // A failed download of the title is listed before its finished ones.
        fetch(rig, broken, 1, QStringLiteral("bad.mkv"), QStringLiteral("S1E3"));
        fetch(rig, one, 2, QStringLiteral("e1.mkv"), QStringLiteral("S1E1"));
        fetch(rig, two, 3, QStringLiteral("e2.mkv"), QStringLiteral("S1E2"));
        const auto bad = rig.taskOf(QStringLiteral("bad.mkv"));
        const auto first = rig.taskOf(QStringLiteral("e1.mkv"));
        const auto second = rig.taskOf(QStringLiteral("e2.mkv"));
        QVERIFY(bad && first && second);
        QCOMPARE(bad->status, DownloadStatus::failed);
        QCOMPARE(first->status, DownloadStatus::complete);

        QCOMPARE(QCoro::waitFor(rig.manager.localNameStem(42)), std::optional<QString>(QStringLiteral("e1")));
        QCOMPARE(QCoro::waitFor(rig.manager.localNameStem(42, QStringLiteral("S1E2"))),
                 std::optional<QString>(QStringLiteral("e2")));
        QCOMPARE(QCoro::waitFor(rig.manager.localNameStem(42, QStringLiteral("S1E3"))),
                 std::optional<QString>(QStringLiteral("bad")));
        QCOMPARE(QCoro::waitFor(rig.manager.localNameStem(7)), std::nullopt);
        QCOMPARE(QCoro::waitFor(rig.manager.downloadedEpisodeLabels(42)), (QSet<QString>{"S1E1", "S1E2"}));
        // A finished file deleted outside the program is no longer on disk.
        QVERIFY(QFile::remove(second->target()));
        QCOMPARE(QCoro::waitFor(rig.manager.downloadedEpisodeLabels(42)), (QSet<QString>{"S1E1"}));

        // A paused download, a finished one and a failed one go with their files and requests.
        m_service->script(kClaimRoute, {claimGiving(slow.url)}, "POST");
        const DownloadResult paused = rig.start(2, 4, QStringLiteral("slow.mkv"), kRecoveredSize, 42);
        QTRY_VERIFY(rig.taskOf(QStringLiteral("slow.mkv")) && rig.taskOf(QStringLiteral("slow.mkv"))->progress > 0);
        const auto slowTask = rig.taskOf(QStringLiteral("slow.mkv"));
        QCoro::waitFor(rig.manager.pause(slowTask->id));
        QVERIFY(QFileInfo(slowTask->partPath()).size() > 0);
        QCOMPARE(rig.queue.active().size(), 1);
        QCOMPARE(QCoro::waitFor(rig.manager.tasks()).size(), 4);

        QCoro::waitFor(rig.manager.removeAll({slowTask->id, first->id, bad->id}));
        QVERIFY(!QFileInfo::exists(slowTask->partPath()));
        QVERIFY(!QFileInfo::exists(first->target()));
        QVERIFY(!QFileInfo::exists(bad->partPath()));
        QVERIFY(rig.queue.active().isEmpty());
        const QList<DownloadTaskInfo> left = QCoro::waitFor(rig.manager.tasks());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].taskId, second->id);

        // The same file asked for again is a new request.
        m_service->script(kClaimRoute, {Answer{.status = 503, .json = Json{{"message", "busy"}}}}, "POST");
        const DownloadResult again = rig.start(2, 4, QStringLiteral("slow.mkv"), kRecoveredSize, 42);
        QVERIFY(again.id && paused.id);
        QVERIFY(*again.id != *paused.id);
        QVERIFY(rig.settled());
        // A waiting request goes by its queue id.
        QCOMPARE(rig.queue.pending().size(), 1);
        QCoro::waitFor(rig.manager.remove(*again.id));
        QVERIFY(rig.queue.pending().isEmpty());
    }
};

#include "support/test_main.h"

QUINTARO_TEST_GUILESS_MAIN(TestDownloadRecovery)
#include "test_download_recovery.moc"
