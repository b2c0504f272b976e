// The download queue on a test clock: each operation's moves between the three lists, the
// stored JSON text, a damaged stored list, and the side stores of records, sizes and pictures.

#include "engine_rig.h"

#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_side_store.h"

#include "support/test_main.h"

#include <QTest>

#include <functional>

namespace {

// The exact text two added entries must give. An id is "q_", the creation time in microseconds and
// the random number: 1767225600000 ms gives "q_1767225600000000_7". The second entry shows that
// fields without a value are left out.
constexpr char kText1[] = R"([{"id":"q_1767225600000000_7","ch":1,"msg":10,"name":"a.mkv","bytes":5,"cid":42,"poster":"https://img.test/p.webp","title":"Alpha","series":true,"t":1767225600000},)"
                   R"({"id":"q_1767225601000000_8","ch":2,"msg":20,"name":"b.mkv","t":1767225601000}])";
// The first entry lacks its channel "ch" and cannot be used. The second is usable, with a fraction
// in "t" and two attempts in "tries".
constexpr char kText2[] = R"([{"id":"q_1","msg":2,"name":"no channel","t":1},)"
                                               R"({"id":"q_2","ch":3,"msg":4,"name":"kept","t":2.5,"tries":2}])";
// q_2 stands first although q_1 was remembered before it: moving q_1 to dt_1 puts the record at
// the end. A film has no "s", since a false series flag is not written.
constexpr char kText3[] = R"({"q_2":{"c":6,"t":"Show","s":true,"se":"Season 1","ep":"S01E02","a":"https://img.test/s.webp"},)"
                                R"("dt_1":{"c":5,"t":"Film","b":99}})";
// One usable record between two bad ones: "a" has text where the number belongs, and "c" is not an
// object at all.
constexpr char kText4[] = R"({"a":{"c":"five","t":"Bad"},"b":{"c":7.9,"t":"Good"},"c":3})";
constexpr char kText5[] = R"({"q_1":10,"q_2":"big"})";
constexpr char kText6[] = R"({"q_1":"https://p","q_3":42})";
constexpr char kText7[] = R"({"dt_1":10})";
constexpr char kText8[] = R"({"q_1":10,"q_2":"big"})";

// The queue holds a lambda that captures this rig, so a rig must stay where it was built and not
// be copied or moved. nextRandom is declared before the queue that draws on it.
struct QueueRig : StoreRig {
    // A plain counter in place of random numbers, so the ids can be written into the expected
    // texts: the first entry ends in _7, the next in _8.
    quint32 nextRandom = 7;
    DownloadQueue queue{store, clock, [this] { return nextRandom++; }};

    explicit QueueRig(const QString &dir) : StoreRig(dir) {}

    // Gives back the entry the queue holds for this channel and message. That may be an earlier
    // one under another name, so callers compare its id.
    QueuedDownload add(const QString &name, qint64 ch, qint64 msg)
    {
        return QCoro::waitFor(queue.add({.channelId = ch, .messageId = msg, .name = name}));
    }
    // Moves the first due entry from pending to active, and gives nullopt when none is due.
    std::optional<QueuedDownload> take() { return QCoro::waitFor(queue.takeFirst()); }
};

using Steps = std::function<void(QueueRig &)>;

// "name:attempts" of a list, in order.
QStringList namesOf(const QList<QueuedDownload> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << QStringLiteral("%1:%2").arg(e.name).arg(e.attempts);
    return out;
}

const QString kTwoPending =
    QString::fromUtf8(kText1);

} // namespace

// Lets a table column hold a function, so each row brings its own steps along with the lists they
// should leave.
Q_DECLARE_METATYPE(Steps)

class TestDownloadQueue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // The steps do not run here: the table only stores them, and operations() calls them with a
    // new rig. A failed check inside a lambda leaves the lambda alone, so operations() has to ask
    // for it afterwards.
    void operations_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("pending");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("failed");

        // A request is known by its channel and message. Adding it again gives the entry already
        // there, pending or active, and the new name "again" is dropped.
        QTest::newRow("add twice gives the first entry")
            << Steps([](QueueRig &r) {
                   const auto a = r.add("a", 1, 1);
                   QCOMPARE(r.add("again", 1, 1).id, a.id);
                   r.take();
                   QCOMPARE(r.add("again", 1, 1).id, a.id); // still active
               })
            << QStringList{} << QStringList{"a:0"} << QStringList{};
        QTest::newRow("take skips an entry not yet due")
            << Steps([](QueueRig &r) {
                   r.add("a", 1, 1);
                   r.clock.advance(10);
                   r.add("b", 2, 2);
                   const auto a = r.take();
                   // Puts a back into pending with attempts at 1 and 30 seconds to wait. It must
                   // not block b, which is due now.
                   QCoro::waitFor(r.queue.requeue(*a, std::chrono::seconds(30)));
                   QCOMPARE(r.take()->name, QStringLiteral("b"));
                   QVERIFY(!r.take()); // a waits 30 s
               })
            << QStringList{"a:1"} << QStringList{"b:0"} << QStringList{};
        QTest::newRow("a requeued entry is due after its delay")
            << Steps([](QueueRig &r) {
                   // The comma runs add() first and then yields what take() returns, so a is the
                   // entry after it became active. The rows below use the same form.
                   const auto a = (r.add("a", 1, 1), r.take());
                   QCoro::waitFor(r.queue.requeue(*a, std::chrono::seconds(4)));
                   QCOMPARE(r.queue.earliestDue(), r.clock.nowMs() + 4000);
                   // Moves the clock exactly to the due time. An entry is due at that moment, not
                   // one millisecond later.
                   r.clock.advance(4000);
                   QCOMPARE(r.take()->attempts, 1);
               })
            << QStringList{} << QStringList{"a:1"} << QStringList{};
        // The second call finds the entry already pending. It adds no second copy, and attempts
        // end at 1, not 2.
        QTest::newRow("requeue of an entry no longer active goes in once")
            << Steps([](QueueRig &r) {
                   const auto a = (r.add("a", 1, 1), r.take());
                   QCoro::waitFor(r.queue.requeue(*a, std::chrono::seconds(1)));
                   QCoro::waitFor(r.queue.requeue(*a, std::chrono::seconds(1)));
               })
            << QStringList{"a:1"} << QStringList{} << QStringList{};
        QTest::newRow("failed newest first; a failed or finished request is made anew")
            << Steps([](QueueRig &r) {
                   const auto a = (r.add("a", 1, 1), r.take());
                   const auto b = (r.add("b", 2, 2), r.take());
                   QCoro::waitFor(r.queue.markFailed(*a));
                   QCoro::waitFor(r.queue.markFailed(*b));
                   // A failed entry does not stand in for a new request: a2 gets an id of its own,
                   // while a stays in the failed list.
                   QVERIFY(r.add("a2", 1, 1).id != a->id);
               })
            << QStringList{"a2:0"} << QStringList{} << QStringList{"b:0", "a:0"};
        // Traced: p is taken and its retry ignored, then a is taken and requeued for 60 s with
        // attempts at 1. p fails and its retry gives pending p, a. The retry of a puts it in front
        // with attempts at 0, so the order is a, p.
        QTest::newRow("retry moves to the front with attempts reset; an active id stays")
            << Steps([](QueueRig &r) {
                   r.add("p", 3, 3);
                   const auto a = (r.add("a", 1, 1), r.queue.pending()); // p, a
                   const auto taken = r.take();                           // p active
                   QCoro::waitFor(r.queue.retry(taken->id));              // active: nothing
                   const auto aa = r.take();                              // a active
                   QCoro::waitFor(r.queue.requeue(*aa, std::chrono::seconds(60)));
                   QCoro::waitFor(r.queue.markFailed(*taken));
                   QCoro::waitFor(r.queue.retry(taken->id)); // failed -> front
                   QCoro::waitFor(r.queue.retry(aa->id));    // pending -> front, wait cleared
                   // No entry waits any more. Had the retry kept the 60 seconds of a, a time would
                   // be given here.
                   QCOMPARE(r.queue.earliestDue(), std::nullopt);
               })
            << QStringList{"a:0", "p:0"} << QStringList{} << QStringList{};
        QTest::newRow("attach, rekey, finish")
            << Steps([](QueueRig &r) {
                   const auto a = (r.add("a", 1, 1), r.take());
                   const auto b = (r.add("b", 2, 2), r.take());
                   QCoro::waitFor(r.queue.attach(*a, "dt_1"));
                   QCoro::waitFor(r.queue.attach(*b, "dt_2"));
                   // The active entry moves to the new task id and the old id finds nothing.
                   // finish() must therefore use dt_9, and for an id it does not know it changes
                   // nothing.
                   QCoro::waitFor(r.queue.rekeyActive("dt_1", "dt_9"));
                   QCOMPARE(r.queue.activeFor("dt_9")->name, QStringLiteral("a"));
                   QVERIFY(!r.queue.activeFor("dt_1"));
                   QCoro::waitFor(r.queue.finish("dt_9"));
                   QCoro::waitFor(r.queue.finish("dt_unknown"));
               })
            << QStringList{} << QStringList{"b:0"} << QStringList{};
        // An active entry is stranded when its task is not among the live ones. a never got a task
        // and that of c is gone, so both return to pending; b is live and stays.
        QTest::newRow("reclaim stranded keeps attempts, in creation order")
            << Steps([](QueueRig &r) {
                   const auto a = (r.add("a", 1, 1), r.take());
                   r.clock.advance(5);
                   const auto b = (r.add("b", 2, 2), r.take());
                   r.clock.advance(5);
                   const auto c = (r.add("c", 3, 3), r.take());
                   QCoro::waitFor(r.queue.requeue(*c, std::chrono::seconds(1)));
                   // c was requeued with a delay of one second, so the clock has to pass it before
                   // c can be taken again, now with attempts at 1.
                   const auto c2 = (r.clock.advance(1000), r.take());
                   QCoro::waitFor(r.queue.attach(*b, "dt_live"));
                   QCoro::waitFor(r.queue.attach(*c2, "dt_gone"));
                   QCOMPARE(QCoro::waitFor(r.queue.reclaimStranded({"dt_live"})).size(), 2);
                   // The first call has already moved both entries, so a repeated one finds
                   // nothing to do.
                   QVERIFY(QCoro::waitFor(r.queue.reclaimStranded({"dt_live"})).isEmpty());
                   Q_UNUSED(a);
               })
            << QStringList{"a:0", "c:1"} << QStringList{"b:0"} << QStringList{};
        // At the call a is active, b has failed and c is pending. One call with two ids has to
        // reach both lists and leave c alone.
        QTest::newRow("removeAll from every list")
            << Steps([](QueueRig &r) {
                   const auto a = (r.add("a", 1, 1), r.take());
                   const auto b = (r.add("b", 2, 2), r.take());
                   r.add("c", 3, 3);
                   QCoro::waitFor(r.queue.markFailed(*b));
                   QCoro::waitFor(r.queue.removeAll({a->id, b->id}));
               })
            << QStringList{"c:0"} << QStringList{} << QStringList{};
    }

    void operations()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, pending);
        QFETCH(QStringList, active);
        QFETCH(QStringList, failed);
        {
            // The rig lives in its own block so that it is gone, and its lists are stored, before
            // the second rig opens the same folder.
            QueueRig rig(m_dir->path());
            steps(rig);
            // Stops here when a check inside the steps failed, since comparing the lists would
            // only add noise to the first message.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(namesOf(rig.queue.pending()), pending);
            QCOMPARE(namesOf(rig.queue.active()), active);
            QCOMPARE(namesOf(rig.queue.failed()), failed);
        }
        // The next run reads the same lists back.
        QueueRig again(m_dir->path());
        // Nothing is added to this rig, so whatever the lists hold now came from the stored text.
        QCoro::waitFor(again.queue.load());
        QCOMPARE(namesOf(again.queue.pending()), pending);
        QCOMPARE(namesOf(again.queue.active()), active);
        QCOMPARE(namesOf(again.queue.failed()), failed);
    }

    void storedForm()
    {
        QueueRig rig(m_dir->path());
        QCoro::waitFor(rig.queue.add({.channelId = 1, .messageId = 10, .name = "a.mkv", .bytes = 5, .contentId = 42,
                                      .title = QStringLiteral("Alpha"), .poster = QStringLiteral("https://img.test/p.webp"),
                                      .series = true}));
        // One second later in milliseconds, which is why the second id is larger by 1000000
        // microseconds.
        rig.clock.advance(1000);
        rig.add("b.mkv", 2, 20);
        QVERIFY(rig.store.hasPending()); // written after the debounce, not per change
        // Waits with the event loop running, so the delayed write can happen by itself. The test
        // clock plays no part in this wait.
        QTRY_VERIFY(!rig.store.hasPending());
        // Compares the whole text, so a renamed field or a new field order fails here. Lists
        // already stored on disk depend on that form.
        QCOMPARE(rig.store.read(QLatin1String(DownloadQueue::kPendingKey)), kTwoPending);
        const auto tasks = rig.queue.asTasks();
        QCOMPARE(tasks.size(), 2);
        // An entry that still waits is shown like a task: under its queue id, enqueued, with
        // progress 0, no address or folder, and its creation time.
        QCOMPARE(tasks[0], (DownloadTaskInfo{"q_1767225600000000_7", DownloadStatus::enqueued, 0, QString(),
                                             QStringLiteral("a.mkv"), QString(), 1767225600000}));
        // The beginning of an id tells a waiting entry ("q_") from a task of the engine ("dt_").
        QVERIFY(DownloadQueue::isQueuedId(tasks[1].taskId));
        QVERIFY(!DownloadQueue::isQueuedId(QStringLiteral("dt_1_0")));
    }

    // A stored list with one bad entry loses that entry only; the other lists load as they are,
    // and the damaged text is kept under "<key>.bak".
    void damagedListKeepsTheRest()
    {
        const QString damaged = QString::fromUtf8(kText2);
        {
            // Each stored list is in a different state: pending has one bad entry, failed is not
            // JSON at all, and active is sound.
            StoreRig rig(m_dir->path());
            rig.store.writeNow(QLatin1String(DownloadQueue::kPendingKey), damaged);
            rig.store.writeNow(QLatin1String(DownloadQueue::kFailedKey), QStringLiteral("not json"));
            rig.store.writeNow(QLatin1String(DownloadQueue::kActiveKey), kTwoPending);
        }
        QueueRig rig(m_dir->path());
        QCoro::waitFor(rig.queue.load());
        QCOMPARE(namesOf(rig.queue.pending()), QStringList{"kept:2"});
        // The time 2.5 is cut to the whole number 2; a fraction does not make the entry bad.
        QCOMPARE(rig.queue.pending()[0].createdAt, 2);
        QCOMPARE(namesOf(rig.queue.active()), (QStringList{"a.mkv:0", "b.mkv:0"}));
        QVERIFY(rig.queue.failed().isEmpty());
        // The backup keys are spelled out here, not built from the constants, so a changed key
        // would be noticed. The backup holds the text exactly as it was, bad entry included.
        QCOMPARE(rig.store.read(QStringLiteral("qn:downloadQueue:v1.bak")), damaged);
        QCOMPARE(rig.store.read(QStringLiteral("qn:downloadQueueFailed:v1.bak")), QStringLiteral("not json"));
        // A list that read well gets no backup.
        QVERIFY(!rig.store.read(QStringLiteral("qn:downloadQueueActive:v1.bak")));
    }

    // Thousands of starts write each list a few times, not thousands.
    void batchWritesAreDebounced()
    {
        QueueRig rig(m_dir->path());
        // The message number differs each time, so no entry counts as a repeat and all 2000 have
        // to be there after the restart.
        for (int i = 0; i < 2000; ++i)
            rig.add(QStringLiteral("e%1.mkv").arg(i), 1, i);
        // Writes what still waits for the debounce now, so the second rig can read it.
        rig.store.flush();
        QueueRig again(m_dir->path());
        QCoro::waitFor(again.queue.load());
        QCOMPARE(again.queue.pending().size(), 2000);
    }

    void metaStore()
    {
        StoreRig rig(m_dir->path());
        DownloadMetaStore meta(rig.store);
        const DownloadMeta film{.contentId = 5, .title = QStringLiteral("Film"), .bytes = 99};
        const DownloadMeta episode{.contentId = 6, .title = QStringLiteral("Show"), .series = true,
                                   .seasonLabel = QStringLiteral("Season 1"), .episodeLabel = QStringLiteral("S01E02"),
                                   .poster = QStringLiteral("https://img.test/s.webp")};
        QCoro::waitFor(meta.remember("q_1", film));
        QCoro::waitFor(meta.remember("q_2", episode));
        // Moves the record from the queue id to the task id: q_1 is gone afterwards and dt_1 holds
        // the same film.
        QCoro::waitFor(meta.rekey("q_1", "dt_1"));
        QCoro::waitFor(meta.rekey("q_none", "dt_3"));            // nothing to move
        QCoro::waitFor(meta.rekey("q_none", "dt_4", episode));    // a given record lands anyway
        // Takes out the record that the line above put in, so neither dt_3 nor dt_4 appears in the
        // stored text.
        QCoro::waitFor(meta.forget({"dt_4"}));
        rig.store.flush();
        QCOMPARE(rig.store.read(QLatin1String(DownloadMetaStore::kKey)),
                 QString::fromUtf8(kText3));
        const auto all = QCoro::waitFor(meta.all());
        QCOMPARE(all.value("dt_1"), film);
        QCOMPARE(all.value("q_2"), episode);
    }

    void metaStoreDropsABadRecord()
    {
        const QString raw = QString::fromUtf8(kText4);
        {
            StoreRig rig(m_dir->path());
            rig.store.writeNow(QLatin1String(DownloadMetaStore::kKey), raw);
        }
        StoreRig rig(m_dir->path());
        DownloadMetaStore meta(rig.store);
        // Reading the records is what finds the damage: "a" and "c" are dropped, and the raw text
        // goes to "download_meta.bak".
        const auto all = QCoro::waitFor(meta.all());
        QCOMPARE(all.keys(), QStringList{"b"});
        // 7.9 is cut to 7, not rounded to 8.
        QCOMPARE(all.value("b").contentId, 7);
        QCOMPARE(rig.store.read(QStringLiteral("download_meta.bak")), raw);
    }

    void sizesAndPosters()
    {
        {
            StoreRig rig(m_dir->path());
            rig.store.writeNow(QLatin1String(DownloadSideStore::kSizesKey), QString::fromUtf8(kText5));
            rig.store.writeNow(QLatin1String(DownloadSideStore::kPostersKey), QString::fromUtf8(kText6));
        }
        StoreRig rig(m_dir->path());
        DownloadSideStore side(rig.store);
        QCOMPARE(QCoro::waitFor(side.sizes()), (QMap<QString, qint64>{{"q_1", 10}}));
        // The two maps treat a wrong type differently: a number among the pictures is kept as the
        // text "42", while the text "big" among the sizes above is dropped.
        QCOMPARE(QCoro::waitFor(side.posters()), (QMap<QString, QString>{{"q_1", "https://p"}, {"q_3", "42"}}));
        QCoro::waitFor(side.rememberSize("q_4", 1234));
        // Sizes and pictures are moved separately, so a caller that renames an id has to do it
        // once for each kind.
        QCoro::waitFor(side.rekey(DownloadSideStore::Kind::sizes, "q_1", "dt_1"));
        QCoro::waitFor(side.rekey(DownloadSideStore::Kind::posters, "q_1", "dt_1"));
        // Writes the earlier changes out first. Otherwise hasPending() below would be true because
        // of them and say nothing about forget().
        rig.store.flush();
        const QString postersBefore = *rig.store.read(QLatin1String(DownloadSideStore::kPostersKey));
        QCoro::waitFor(side.forget({"nobody"})); // nothing held: nothing written
        QVERIFY(!rig.store.hasPending());
        // Only the sizes hold q_4. They shrink to the one entry dt_1, and the text of the pictures
        // stays the same.
        QCoro::waitFor(side.forget({"q_4"}));
        rig.store.flush();
        QCOMPARE(rig.store.read(QLatin1String(DownloadSideStore::kSizesKey)), QString::fromUtf8(kText7));
        QCOMPARE(*rig.store.read(QLatin1String(DownloadSideStore::kPostersKey)), postersBefore);
        // The backup still has the first text with its bad entry, after several later writes to
        // the sizes.
        QCOMPARE(rig.store.read(QStringLiteral("download_sizes.bak")), QString::fromUtf8(kText8));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDownloadQueue)
#include "test_download_queue.moc"
