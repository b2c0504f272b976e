// The local resume list: which reports it takes, the resume points it gives back, its bounds,
// and what survives a restart or a killed process.

#include "support/client_rig.h"

#include "core/session/continue_watching.h"
#include "core/storage/pref_store.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstdio>

using Report = ContinueWatching::Report;

namespace {

// The report is not deliberate unless the caller says so, so by default it is subject to the rule
// that keeps a small position from undoing a large one. The title is derived from the id, which
// gives each id a stable, distinct title.
Report watchedFilm(qint64 id, int position, int duration, bool deliberate = false)
{
    Report r;
    r.contentId = id;
    r.position = position;
    r.duration = duration;
    r.deliberate = deliberate;
    r.title = QStringLiteral("Title %1").arg(id);
    return r;
}

// Goes through watchedFilm without a deliberate flag, so an episode report counts as ordinary
// playback. Season and index together name the mark the list keeps later: index 3 of "s1" becomes
// the key "3@s1".
Report episode(qint64 id, const QString &season, int index, int position, int duration,
               std::optional<QString> fileKey = std::nullopt)
{
    Report r = watchedFilm(id, position, duration);
    r.seasonKey = season;
    r.episodeIndex = index;
    r.episodeLabel = QStringLiteral("E%1").arg(index);
    r.fileKey = fileKey;
    return r;
}

// The order of the members matters. The list holds on to the storage and the clock, and the
// storage works inside the temporary directory, so each has to be built before its user and
// destroyed after it.
struct Store {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    ContinueWatching list{storage, clock};
    QList<ContinueEntry> mirrored;
    QList<qint64> removed;
    int clears = 0;

    Store()
    {
        // The hooks are set before load(), so whatever the list announces from its first moment on
        // is counted. They capture this, which is why a Store has to stay where it was built.
        list.onReport = [this](const ContinueEntry &e) { mirrored.append(e); };
        list.onRemove = [this](qint64 id) { removed.append(id); };
        list.onClear = [this] { ++clears; };
        settle(list.load());
    }
    void record(const Report &r)
    {
        settle(list.record(r));
        // Moving the clock on after the report gives the next one a later time, so tests can rely
        // on the order of recording as the order of age. Tests that need two reports at the same
        // time call list.record directly.
        clock.advance(1000);
    }
    QString stored()
    {
        // Reads the preference itself and not the list's memory, so a check on it shows what a
        // restart would find. A missing store and a missing key both come back as an empty string.
        PrefStore *prefs = settle(storage.prefs()).value.value_or(nullptr);
        return prefs ? prefs->getString(QString::fromLatin1(ContinueWatching::kPrefKey)).value_or(QString()) : QString();
    }
    void store(const QString &text)
    {
        // Dereferenced without a check, so this helper needs a Store whose preferences could be
        // opened.
        PrefStore *prefs = *settle(storage.prefs()).value;
        // Writes past the list, which keeps what it has in memory. A test has to call reopened()
        // afterwards to see the text being parsed.
        prefs->setString(QString::fromLatin1(ContinueWatching::kPrefKey), text);
    }
    // A fresh store over the same preference file, as after a restart.
    std::unique_ptr<ContinueWatching> reopened()
    {
        // Shares the storage and the clock with the first list but has none of its hooks, so later
        // reports to it do not show up in mirrored or removed.
        auto again = std::make_unique<ContinueWatching>(storage, clock);
        settle(again->load());
        return again;
    }
};

QList<qint64> ids(const QList<ContinueEntry> &entries)
{
    QList<qint64> out;
    for (const auto &e : entries)
        out.append(e.contentId);
    return out;
}

// Keeps the order in which the entry holds its marks, oldest first. The eviction tests depend on
// that, so the keys must not be sorted here.
QStringList markKeys(const ContinueEntry &entry)
{
    QStringList keys;
    for (const auto &[key, mark] : entry.episodes.items())
        keys.append(key);
    return keys;
}

} // namespace

class TestContinueWatching : public QObject
{
    Q_OBJECT

private slots:
    // A stored point, then one report: is the report taken?
    void whichReportsAreTaken_data()
    {
        QTest::addColumn<int>("storedPosition"); // 0: no entry yet
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("deliberate");
        QTest::addColumn<int>("kept"); // the entry's position afterwards, 0 when none
        QTest::newRow("no duration") << 0 << 0 << 100 << false << 0;
        // A title without an entry needs 15 s of playback before it is listed; this row and the
        // next sit on either side of that limit.
        QTest::newRow("new title at 10 s") << 0 << 3600 << 10 << false << 0;
        QTest::newRow("new title at 15 s") << 0 << 3600 << 15 << false << 15;
        // A player that starts over reports small positions before it has jumped to the resume
        // point. Such a report is dropped when it is below the guard and the stored point is not:
        // 30 < 120 while 3000 is well past it.
        QTest::newRow("resume start cannot undo 3000 s") << 3000 << 6000 << 30 << false << 3000;
        QTest::newRow("a deliberate seek can") << 3000 << 6000 << 30 << true << 30;
        // With only 50 s stored there is no progress worth protecting, so going back to 20 s is
        // taken as it comes.
        QTest::newRow("stored point below the guard") << 50 << 6000 << 20 << false << 20;
        // The guard is the smaller of 120 s and half the duration. For 150 s that is 75, so 60 is
        // refused against a stored 100, although a fixed 120 s guard would have left that stored
        // point unprotected.
        QTest::newRow("guard is half of a short title") << 100 << 150 << 60 << false << 100;
        QTest::newRow("at the guard") << 3000 << 6000 << 120 << false << 120;
        // Finished takes two conditions: fewer than 90 s left and less than a tenth of the
        // duration left. Here 80 < 90 and 80 < 360, so the entry goes; with exactly 90 s left the
        // next row keeps it.
        QTest::newRow("80 s left of 3600: finished") << 600 << 3600 << 3520 << false << 0;
        QTest::newRow("90 s left of 3600") << 600 << 3600 << 3510 << false << 3510;
        // In a short title the tenth decides: 29 < 30 finishes it, while 30 s left of 300 is not
        // less than a tenth and stays.
        QTest::newRow("29 s left of 300: finished") << 100 << 300 << 271 << false << 0;
        QTest::newRow("30 s left of 300") << 100 << 300 << 270 << false << 270;
    }
    void whichReportsAreTaken()
    {
        QFETCH(int, storedPosition);
        QFETCH(int, duration);
        QFETCH(int, position);
        QFETCH(bool, deliberate);
        QFETCH(int, kept);
        Store s;
        // Stored as deliberate so that the setup itself is not turned away by the guard, whatever
        // the position in the row.
        if (storedPosition > 0)
            s.record(watchedFilm(7, storedPosition, duration ? duration : 3600, true));
        s.record(watchedFilm(7, position, duration, deliberate));
        const auto entry = s.list.entryFor(7);
        QCOMPARE(entry ? entry->position : 0, kept);
    }

    void aFinishedTitleLeavesAndIsMirroredWithoutMarks()
    {
        Store s;
        s.record(episode(7, "s1", 1, 600, 3600));
        s.record(episode(7, "s1", 2, 600, 3600));
        // Moving on to episode 2 turned the first episode into a mark. The current episode lives
        // in the entry itself and is not counted here.
        QCOMPARE(s.list.entryFor(7)->episodes.size(), 1);
        s.record(episode(7, "s1", 2, 3520, 3600));
        QVERIFY(!s.list.entryFor(7));
        // The finishing report is mirrored too, although the entry is gone locally: the other side
        // has to learn the final position, 3520, to know that the title is done.
        QCOMPARE(s.mirrored.size(), 3);
        const ContinueEntry &last = s.mirrored.last();
        QCOMPARE(last.position, 3520);
        QVERIFY(last.episodes.isEmpty());
        QVERIFY(last.updatedAt > s.mirrored.at(1).updatedAt);
        // Finishing the last title writes an empty list, whereas clearLocal leaves nothing stored
        // at all.
        QCOMPARE(s.stored(), QStringLiteral("[]"));
    }

    void seriesKeepsAMarkPerEpisode()
    {
        Store s;
        s.record(episode(9, "s1", 3, 600, 1500, QStringLiteral("5:7")));
        s.record(episode(9, "s1", 4, 20, 1400));
        const auto entry = s.list.entryFor(9);
        QCOMPARE(entry->episodeIndex, std::optional(4));
        // The guard compares positions within one episode. Episode 4 at 20 s is therefore taken,
        // although episode 3 had reached 600.
        QCOMPARE(entry->position, 20);
        QCOMPARE(markKeys(*entry), QStringList{"3@s1"});
        QCOMPARE(*entry->episodes.find("3@s1"), (EpisodeMark{600, 1500, QStringLiteral("5:7")}));
        QCOMPARE(s.list.positionFor(9, QStringLiteral("s1"), 3), 600);
        QCOMPARE(s.list.markFor(9, QStringLiteral("s1"), 3), std::optional(EpisodeMark{600, 1500, QStringLiteral("5:7")}));
        // The current episode has no mark of its own, so markFor answers from the entry's
        // position, duration and file key. Callers need not know which episode is current.
        QCOMPARE(s.list.markFor(9, QStringLiteral("s1"), 4), std::optional(EpisodeMark{20, 1400, std::nullopt}));
        QCOMPARE(s.list.positionFor(9, QStringLiteral("s1"), 4), 20);
        QCOMPARE(s.list.positionFor(9, QStringLiteral("s1"), 5), 0);
        QCOMPARE(s.list.markFor(9, QStringLiteral("s1"), 5), std::nullopt);

        // Going back swaps the roles: episode 3 becomes current and loses its mark, and episode 4
        // gets one. An episode is held in one place at a time, so no old mark can contradict the
        // entry.
        s.record(episode(9, "s1", 3, 700, 1500));
        QCOMPARE(markKeys(*s.list.entryFor(9)), QStringList{"4@s1"});
    }

    void positionFor_data()
    {
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<int>("episode"); // 0: none given
        QTest::addColumn<int>("expected");
        // The entry: episode 2 of s1 at 1000 of 1090 (90 s left) on copy A; a mark for
        // episode 1 at 1400 of 1500 on copy B; a mark for episode 3 at 1455 of 1500 on no copy.
        QTest::newRow("own copy, 90 s left") << "A" << 0 << 1000;
        QTest::newRow("copy of a mark") << "B" << 0 << 1400;
        // A file key that matches neither the entry nor a mark gives 0. It does not fall back to
        // the entry's 1000, since a position in one copy says nothing certain about another.
        QTest::newRow("another copy") << "C" << 0 << 0;
        QTest::newRow("no copy: the entry") << "" << 0 << 1000;
        // 45 s are left of 1500, below both 90 and a tenth (150), so the mark counts as finished
        // and the episode starts from the beginning.
        QTest::newRow("episode rule: a tenth left is finished") << "" << 3 << 0;
        // 100 s left is less than a tenth of 1500 but not fewer than 90, so the episode is still
        // resumed. Both conditions have to hold before it counts as finished.
        QTest::newRow("episode rule on a mark") << "" << 1 << 1400;
        QTest::newRow("the current episode") << "" << 2 << 1000;
    }
    void positionFor()
    {
        QFETCH(QString, fileKey);
        QFETCH(int, episode);
        QFETCH(int, expected);
        Store s;
        // The leading :: is needed because the fetched column, a local int named episode, hides
        // the helper function.
        s.record(::episode(4, "s1", 1, 1400, 1500, QStringLiteral("B")));
        s.record(::episode(4, "s1", 3, 1350, 1500));
        // Recording at 1455 finishes episode 3 (45 < 90 and < 150): set its mark by a merge.
        s.record(::episode(4, "s1", 2, 1000, 1090, QStringLiteral("A")));
        ContinueEntry entry = *s.list.entryFor(4);
        entry.episodes.put(QStringLiteral("3@s1"), {1455, 1500, std::nullopt});
        // A merge keeps the local copy on a tie, so without a later stamp the altered mark would
        // be ignored and the row for episode 3 would test the recorded 1350.
        entry.updatedAt += 10'000;
        settle(s.list.mergeRemote({entry}));
        // An empty key and an episode of 0 stand for an argument left out. The season is passed
        // exactly when an episode is, since the two only name a mark together.
        const auto key = fileKey.isEmpty() ? std::nullopt : std::optional(fileKey);
        const auto index = episode ? std::optional(episode) : std::nullopt;
        const auto season = episode ? std::optional(QStringLiteral("s1")) : std::nullopt;
        QCOMPARE(s.list.positionFor(4, season, index, key), expected);
    }

    void copyMatchResumesUnlessFewerThan90SecondsRemain_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("onCopy");
        QTest::addColumn<int>("withoutCopy");
        // 500 s long: the episode rule finishes it only below 50 s left.
        QTest::newRow("89 s left") << 411 << 0 << 411;
        // The two rows part at 90: with 89 s left the copy match starts over while the plain
        // lookup still gives 411, because 89 is not below a tenth of 500.
        QTest::newRow("90 s left") << 410 << 410 << 410;
    }
    void copyMatchResumesUnlessFewerThan90SecondsRemain()
    {
        QFETCH(int, position);
        QFETCH(int, onCopy);
        QFETCH(int, withoutCopy);
        Store s;
        Report r = watchedFilm(3, position, 500);
        r.fileKey = QStringLiteral("1:2");
        s.record(r);
        QCOMPARE(s.list.positionFor(3, std::nullopt, std::nullopt, QStringLiteral("1:2")), onCopy);
        QCOMPARE(s.list.positionFor(3), withoutCopy);
    }

    void theTwentyFirstTitlePushesOutTheOldest()
    {
        Store s;
        // The ids are recorded one second apart, so id 1 has the oldest stamp and is the one to go
        // when the 21st arrives. The stored text is checked as well, so the limit holds on disk
        // and not just in memory.
        for (int id = 1; id <= 21; ++id)
            s.record(watchedFilm(id, 100, 3600));
        QCOMPARE(s.list.entries().size(), 20);
        QCOMPARE(s.list.entries().first().contentId, qint64(21));
        QVERIFY(!s.list.entryFor(1));
        QCOMPARE(parseJson(s.stored().toUtf8()).size(), std::size_t(20));
    }

    void marksAreCappedAt200AndTheOrderSurvivesARestart()
    {
        Store s;
        for (int i = 1; i <= 205; ++i)
            s.record(episode(5, "s1", i, 100, 1500));
        const ContinueEntry entry = *s.list.entryFor(5);
        // After 205 episodes the last one is current and 204 have been left behind. The limit of
        // 200 drops 1 to 4, which leaves 5 to 204.
        QCOMPARE(entry.episodes.size(), 200);
        QCOMPARE(markKeys(entry).first(), QStringLiteral("5@s1")); // 1 to 4 evicted, oldest first
        QCOMPARE(markKeys(entry).last(), QStringLiteral("204@s1"));

        // Revisit an early episode: its mark goes, and the episode left behind joins at the end.
        s.record(episode(5, "s1", 10, 100, 1500));
        QStringList before = markKeys(*s.list.entryFor(5));
        QCOMPARE(before.last(), QStringLiteral("205@s1"));

        auto again = s.reopened();
        QCOMPARE(markKeys(*again->entryFor(5)), before);
        // The next episode evicts what was oldest before the restart, not what sorts first.
        settle(again->record(episode(5, "s1", 300, 100, 1500)));
        const QStringList after = markKeys(*again->entryFor(5));
        QCOMPARE(after.size(), 200);
        // Keys in text order would begin with "100@s1". The first key after the restart is "6@s1"
        // instead, because "5@s1" was the oldest mark and made room for episode 10.
        QCOMPARE(after.first(), before.at(1));
        QCOMPARE(after.last(), QStringLiteral("10@s1"));
    }

    void reportingTheSameStateTwiceWritesAndNotifiesOnce()
    {
        Store s;
        QSignalSpy changed(&s.list, &ContinueWatching::changed);
        // Goes to the list directly so that the clock stands still between the two reports. The
        // second finds nothing changed and has to return without a signal or a call to the mirror.
        settle(s.list.record(watchedFilm(8, 200, 3600)));
        settle(s.list.record(watchedFilm(8, 200, 3600)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.mirrored.size(), 1);
    }

    void downloadsAndUnsyncedReportsAreStoredButNotMirrored()
    {
        Store s;
        // A season key that begins with "local:" is enough to keep a report from the mirror; the
        // film below is held back by its sync flag instead.
        s.record(episode(1, "local:abc", 1, 100, 1500));
        Report r = watchedFilm(2, 100, 1500);
        r.sync = false;
        s.record(r);
        QCOMPARE(s.list.entries().size(), 2);
        QVERIFY(s.mirrored.isEmpty());
    }

    void stampsRiseEvenWhenTheClockGoesBack()
    {
        Store s;
        s.record(watchedFilm(1, 100, 3600));
        // The first stamp now lies nearly an hour in the future. A new stamp taken straight from
        // the clock would make the second report look older than the first, so stamps have to
        // follow the newest one already given.
        s.clock.setWall(s.clock.nowMs() - 3'600'000);
        s.record(watchedFilm(2, 100, 3600));
        QVERIFY(s.list.entries().at(0).updatedAt > s.list.entries().at(1).updatedAt);
    }

    void removeAndClearTellTheHooksAndTheStore()
    {
        Store s;
        s.record(watchedFilm(1, 100, 3600));
        s.record(watchedFilm(2, 100, 3600));
        settle(s.list.remove(1));
        QCOMPARE(s.removed, QList<qint64>{1});
        QCOMPARE(ids(s.list.entries()), QList<qint64>{2});
        // A second list read from the same preferences shows that the removal was written, not
        // merely applied in memory.
        QCOMPARE(ids(s.reopened()->entries()), QList<qint64>{2});

        QSignalSpy changed(&s.list, &ContinueWatching::changed);
        settle(s.list.clearLocal());
        QCOMPARE(s.clears, 1);
        QVERIFY(s.list.entries().isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.stored(), QString());
        QVERIFY(!s.list.isDirty());
    }

    void loadSkipsOneMalformedEntryAndKeepsTheRest()
    {
        Store s;
        // The bad elements fail in different ways: an id that is text, an element that is no
        // object, and a position of 10, below the 15 s an entry needs. None of them may cost the
        // good entries around it.
        s.store(QStringLiteral(R"([{"contentId": 1, "position": 100, "duration": 3600, "updatedAt": 10},
                                   {"contentId": "two", "position": 100, "duration": 3600, "updatedAt": 30},
                                   7,
                                   {"contentId": 3, "position": 10, "duration": 3600, "updatedAt": 40},
                                   {"contentId": 4, "position": 100, "duration": 3600, "updatedAt": 20}])"));
        LogCapture log;
        auto again = s.reopened();
        QCOMPARE(ids(again->entries()), (QList<qint64>{4, 1})); // usable ones, newest first
        QVERIFY(log.contains(QStringLiteral("[storage] skipped a malformed continue-watching entry")));
    }

    void unreadableStoredListStartsEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "[{";
        QTest::newRow("not a list") << R"({"contentId": 1})";
    }
    void unreadableStoredListStartsEmpty()
    {
        QFETCH(QString, text);
        Store s;
        s.store(text);
        auto again = s.reopened();
        QVERIFY(again->entries().isEmpty());
        // Loading counts as done even though the text was unusable; otherwise the list would stay
        // unready because of one bad value.
        QVERIFY(again->isLoaded());
        QCOMPARE(s.stored(), text); // kept until the next write replaces it
    }

    void withoutAPreferenceStoreTheListWorksInMemory()
    {
        QTemporaryDir dir;
        TestClock clock;
        AppStorage::Config config = storageIn(dir.path());
        // Without a file name no preference store can be opened, which leaves the list with its
        // memory alone.
        config.prefsFile.clear();
        AppStorage storage(config);
        ContinueWatching list(storage, clock);
        settle(list.load());
        QVERIFY(!list.persists());
        settle(list.record(watchedFilm(1, 100, 3600)));
        QCOMPARE(list.entries().size(), 1);
        // A list that does not persist has nothing waiting to be written, so the report leaves it
        // clean.
        QVERIFY(!list.isDirty());
        settle(list.clearLocal());
        // Clearing switches persistence back on, since an older list on disk must not return
        // later. With no store to carry the clearing out, it stays pending and the list is dirty.
        QVERIFY(list.persists());
        QVERIFY(list.isDirty());
    }

    void mergeKeepsTheNewerCopyOfEachTitle()
    {
        Store s;
        s.record(episode(1, "s1", 2, 300, 1500));
        s.record(watchedFilm(2, 400, 3600));
        // Title 2 was recorded a second after title 1, so stamps set around this one are later
        // than both (+5) or between the two (-100).
        const qint64 localStamp = s.list.entryFor(2)->updatedAt; // the newer of the two

        ContinueEntry tie = *s.list.entryFor(2);
        tie.position = 999;
        ContinueEntry newer;
        newer.contentId = 1;
        newer.title = QStringLiteral("From the service");
        newer.seasonKey = QStringLiteral("s1");
        newer.episodeIndex = 5;
        newer.position = 60;
        newer.duration = 1500;
        newer.backdrop = QStringLiteral("b.jpg");
        newer.updatedAt = localStamp + 5;
        ContinueEntry unknown = newer;
        unknown.contentId = 3;
        unknown.updatedAt = localStamp - 100;
        ContinueEntry unusable = unknown;
        unusable.contentId = 4;
        unusable.position = 10;
        settle(s.list.mergeRemote({tie, newer, unknown, unusable}));

        // Sorted by stamp, newest first: title 1 at +5, title 2 at 0, title 3 at -100. Title 4 is
        // missing because its 10 s are below the minimum for an entry.
        QCOMPARE(ids(s.list.entries()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(s.list.entryFor(2)->position, 400); // a tie keeps the local copy
        const auto merged = *s.list.entryFor(1);
        QCOMPARE(merged.title, QStringLiteral("From the service"));
        QCOMPARE(merged.episodeIndex, std::optional(5));
        QCOMPARE(markKeys(merged), QStringList{"2@s1"}); // the local episode, kept as a mark
        QCOMPARE(s.list.positionFor(1, QStringLiteral("s1"), 2), 300);
        QVERIFY(s.mirrored.size() == 2); // merges are not mirrored back
    }

    // A child process records, says what it has saved, and is killed while it goes on writing.
    void aKilledProcessLeavesWhatWasSavedBefore()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUINTARO_CW_CHILD_DIR"), dir.path());
        child.setProcessEnvironment(env);
        // The child is this same executable. The variable in its environment makes the entry point
        // record titles instead of running the tests.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(TestMain::currentTest())});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // The condition is evaluated again at each poll, so the += collects output that arrives in
        // pieces; "saved 5" may be split between two reads.
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("saved 5"), 30'000);
        QTest::qWait(50); // mid-write, most likely
        ::kill(pid_t(child.processId()), SIGKILL);
        // The child has to be gone before its directory is opened here, or two processes would
        // work on the same preferences.
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        TestClock clock;
        AppStorage storage(storageIn(dir.path()));
        ContinueWatching list(storage, clock);
        settle(list.load());
        // Titles 6 and up may or may not have reached the disk, so the size is a lower bound. The
        // five announced ones are then looked up one by one.
        QVERIFY(list.entries().size() >= 5);
        for (qint64 id = 1; id <= 5; ++id)
            QVERIFY2(list.entryFor(id), qPrintable(QStringLiteral("title %1 lost").arg(id)));
    }
};

namespace {

// The child of aKilledProcessLeavesWhatWasSavedBefore.
int recordUntilKilled(const QString &dir)
{
    TestClock clock;
    AppStorage storage(storageIn(dir));
    ContinueWatching list(storage, clock);
    settle(list.load());
    for (int id = 1; id <= 5; ++id)
        settle(list.record(watchedFilm(id, 100, 3600)));
    std::printf("saved 5\n");
    // Output to a pipe is buffered in blocks, and this process never exits normally to flush it.
    // Without this call the parent would wait in vain.
    std::fflush(stdout);
    for (int step = 0;; ++step) {
        // Cycles through ids 6 to 15, so the list holds 15 titles at most and the limit of 20
        // cannot push out the five the parent looks for. The growing position makes successive
        // reports of a title differ, which keeps the writes coming.
        settle(list.record(watchedFilm(6 + step % 10, 100 + step, 3600)));
        clock.advance(10);
    }
}

} // namespace

QUINTARO_TEST_ENTRY(argc, argv)
{
    QCoreApplication app(argc, argv);
    // Checked before any test is set up. A child that went on to the tests would start a child of
    // its own.
    if (const QString dir = qEnvironmentVariable("QUINTARO_CW_CHILD_DIR"); !dir.isEmpty())
        return recordUntilKilled(dir);
    TestContinueWatching test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_continue_watching.moc"
