// The rules of progress and the resume byte cache as tables: how far a viewer really got, when a
// title counts as watched, when a series is at its end, when the resume fallback seeks, which
// cache entries are evicted and how the manifest reads.

#include "features/player/data/resume_cache_records.h"
#include "features/player/data/watch_rules.h"
#include "support/test_main.h"

#include <QTest>

// Checks the rules that decide how far playback truly got, whether a title is watched, whether a
// series is over and whether a resume needs a second seek, then those of the resume cache: which
// entries go, how the manifest is read and written, and which file names are accepted. PlayedReach
// is fed one position after another and keeps state between calls, so the order of calls matters
// there; the other rules are called with plain values. The current time is passed in as a number,
// which keeps the results fixed. This declaration lets cache entries be table columns.
Q_DECLARE_METATYPE(CacheEntry)

namespace {

constexpr qint64 kSecond = 1'000'000;
// In milliseconds, to match the touch times of the cache entries.
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kMebibyte = 1'048'576;

// Natural playback from `from` to `to` seconds in half-second steps.
void play(PlayedReach &reach, double from, double to)
{
    // Half steps are exact in binary, so the sum does not drift and `to` itself is observed. The
    // small steps matter, because a large jump would not extend the reach.
    for (double at = from; at <= to; at += 0.5)
        reach.observe(toMicros(at));
}

// The size lies in one head run that starts at 0; the entry's total is left unset, so eviction by
// size has to work from the runs.
CacheEntry entry(const char *key, qint64 touchedAtMs, qint64 bytes)
{
    CacheEntry e;
    e.fileKey = QString::fromLatin1(key);
    e.touchedAtMs = touchedAtMs;
    e.runs = {CachedRun{CachedRunKind::head, 0, bytes, QString::fromLatin1(key) + QStringLiteral(".head")}};
    return e;
}

} // namespace

class TestWatchRules : public QObject
{
    Q_OBJECT

private slots:
    void reachedEndTolerance_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("furthest");
        QTest::addColumn<bool>("reached");
        // The allowed gap grows with the duration: 5 s at 40 s, 60 s at 10 minutes, 90 s at 100
        // minutes. That fits a tenth of the duration held between 5 and 90 s, and the limit itself
        // still counts as reached.
        QTest::newRow("40 s clip within 5 s") << 40.0 << 35.0 << true;
        QTest::newRow("40 s clip 6 s short") << 40.0 << 34.0 << false;
        QTest::newRow("10 min within 60 s") << 600.0 << 540.0 << true;
        QTest::newRow("10 min 61 s short") << 600.0 << 539.0 << false;
        QTest::newRow("100 min within 90 s") << 6000.0 << 5910.0 << true;
        QTest::newRow("100 min 91 s short") << 6000.0 << 5909.0 << false;
    }
    void reachedEndTolerance()
    {
        QFETCH(double, duration);
        QFETCH(double, furthest);
        QFETCH(bool, reached);
        PlayedReach reach;
        // Starts three seconds short of the goal: the reach grows from the first position it sees
        // and does not need playback from zero.
        play(reach, furthest - 3, furthest);
        QCOMPARE(reach.furthest(), toMicros(furthest));
        QCOMPARE(reach.reachedEnd(toMicros(duration)), reached);
    }

    void jumpsExtendNothing()
    {
        PlayedReach reach;
        play(reach, 0.5, 10);
        // The step from 10 to 5900 is too large to be playback, so neither the furthest nor the
        // last good position moves, and the end is not reached.
        reach.observe(toMicros(5900)); // a seek near the end
        QCOMPARE(reach.furthest(), toMicros(10));
        QCOMPARE(reach.lastGood(), toMicros(10));
        QVERIFY(!reach.reachedEnd(toMicros(6000)));
        // One second after 5900, so this is playback again. Steps are measured from the last
        // position seen, not from the furthest one, which is why the reach now goes from 10 to
        // 5901.
        reach.observe(toMicros(5901));
        QCOMPARE(reach.furthest(), toMicros(5901));
        reach.observe(toMicros(5899)); // backwards
        QCOMPARE(reach.lastGood(), toMicros(5901));
        // A reported seek sets the last good position at once, even backwards; an observed step
        // back to 5899 did not.
        reach.seekedTo(toMicros(120));
        QCOMPARE(reach.lastGood(), toMicros(120));
        // A seek to 0 is ignored and 120 is kept, so the start of the file does not replace a
        // useful position.
        reach.seekedTo(0);
        QCOMPARE(reach.lastGood(), toMicros(120));
        reach.reset();
        QCOMPARE(reach.furthest(), qint64(0));
        QVERIFY(!reach.lastSeen());
        QVERIFY(!reach.reachedEnd(toMicros(6000)));
    }

    void autoWatch_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("covered");
        QTest::addColumn<bool>("watched");
        // Two conditions must hold: the position is at 90 % or more, and enough was really played.
        // 6480 of 7200 is exactly 90 %.
        QTest::newRow("straight to 1:48 of 2 h") << 6480.0 << 7200.0 << 6480.0 << true;
        // The position is past 90 %, but just 610 s were played, far less than half, so skipping
        // to the end does not mark the title as watched.
        QTest::newRow("skipped from 0:10 to 1:50") << 6600.0 << 7200.0 << 610.0 << false;
        QTest::newRow("not yet 90 %") << 6470.0 << 7200.0 << 6470.0 << false;
        // 3600 of 7200 s is exactly half, and that is enough.
        QTest::newRow("half covered exactly") << 6480.0 << 7200.0 << 3600.0 << true;
        // Without a duration there is no share to work out, and the answer is no.
        QTest::newRow("no duration") << 10.0 << 0.0 << 10.0 << false;
    }
    void autoWatch()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, covered);
        QFETCH(bool, watched);
        QCOMPARE(shouldAutoWatch(position, duration, covered), watched);
    }

    void seriesEnd()
    {
        SeriesCatalogue catalogue;
        // Two variants share season number 2, and just one of them is named as the last season.
        catalogue.seasons = {SeasonVariant{QStringLiteral("s1"), QStringLiteral("Season 1"), 1, {}},
                             SeasonVariant{QStringLiteral("s2"), QStringLiteral("Season 2"), 2, {}},
                             SeasonVariant{QStringLiteral("s2-dub"), QStringLiteral("Season 2 (Dub)"), 2, {}}};
        catalogue.lastSeasonKey = QStringLiteral("s2");
        StreamEpisode last;
        last.isLastEpisode = true;
        StreamEpisode middle;
        QVERIFY(atSeriesEnd(catalogue, last, QStringLiteral("s2")));
        // The dub is not the key named as last, but it has the same season number, so its last
        // episode ends the series too.
        QVERIFY(atSeriesEnd(catalogue, last, QStringLiteral("s2-dub")));
        QVERIFY(!atSeriesEnd(catalogue, middle, QStringLiteral("s2")));
        // The last episode of an earlier season is not the end.
        QVERIFY(!atSeriesEnd(catalogue, last, QStringLiteral("s1")));
        QVERIFY(!atSeriesEnd(std::nullopt, last, QStringLiteral("s2")));
        QVERIFY(!atSeriesEnd(catalogue, std::nullopt, QStringLiteral("s2")));
        // If the last season is not known, the end cannot be claimed.
        catalogue.lastSeasonKey.reset();
        QVERIFY(!atSeriesEnd(catalogue, last, QStringLiteral("s2")));
    }

    void resumeFallback()
    {
        QVERIFY(!resumeFallbackWorthArming(8));
        // The limit is strict: a resume at exactly 10 s is not worth a second seek.
        QVERIFY(!resumeFallbackWorthArming(10));
        QVERIFY(resumeFallbackWorthArming(10.5));
        // The limit for the second value is inclusive: 5.0 still calls for the fallback, 5.0001
        // does not.
        QVERIFY(resumeFallbackNeeded(6000, 5.0, false, 2400, 2400));
        QVERIFY(!resumeFallbackNeeded(6000, 5.0001, false, 2400, 2400));
        // From here on one argument at a time is changed against a call that would need the
        // fallback: the flag set, a zero in either place, or a resume point of 8 s, which is below
        // the limit for arming.
        QVERIFY(!resumeFallbackNeeded(6000, 1, true, 2400, 2400));
        QVERIFY(!resumeFallbackNeeded(6000, 1, false, 0, 2400));
        QVERIFY(!resumeFallbackNeeded(0, 1, false, 2400, 2400));
        QVERIFY(!resumeFallbackNeeded(6000, 1, false, 2400, 8));
    }

    void eviction_data()
    {
        QTest::addColumn<QList<CacheEntry>>("entries");
        QTest::addColumn<QStringList>("evicted");
        // eviction() passes the same number as the current time, so the two must be changed
        // together.
        const qint64 now = 1'767'225'600'000;
        // An age of exactly five days is already too old; one millisecond less is kept.
        QTest::newRow("5 days to the millisecond") << QList<CacheEntry>{entry("a", now - 5 * kDay, 10)}
                                                   << QStringList{QStringLiteral("a")};
        QTest::newRow("1 ms younger") << QList<CacheEntry>{entry("a", now - 5 * kDay + 1, 10)} << QStringList{};
        // A touch time later than now cannot be right, so the entry goes instead of staying for
        // ever.
        QTest::newRow("a future touch") << QList<CacheEntry>{entry("a", now + 1, 10)} << QStringList{QStringLiteral("a")};
        // 300 MiB is too much, so the entry touched longest ago goes, wherever it stands in the
        // list. The 200 MiB left may stay.
        QTest::newRow("3 x 100 MiB") << QList<CacheEntry>{entry("one", now - kDay, 100 * kMebibyte),
                                                          entry("three", now - 3 * kDay, 100 * kMebibyte),
                                                          entry("two", now - 2 * kDay, 100 * kMebibyte)}
                                     << QStringList{QStringLiteral("three")};
        // Age is settled first, then size. The 300 MiB left are still too much, so the newest
        // entry goes as well, even though the cache is then empty.
        QTest::newRow("old first, then by size") << QList<CacheEntry>{entry("old", now - 6 * kDay, 1),
                                                                      entry("big", now - kDay, 300 * kMebibyte)}
                                                 << QStringList{QStringLiteral("old"), QStringLiteral("big")};
    }
    void eviction()
    {
        QFETCH(QList<CacheEntry>, entries);
        QFETCH(QStringList, evicted);
        QCOMPARE(planEviction(entries, 1'767'225'600'000), evicted);
    }

    void pinnedGoOnlyByAge()
    {
        const qint64 now = 1'767'225'600'000;
        // "stale" is over five days old and goes despite its pin. Of the 300 MiB left "pinned" is
        // the older, but its pin holds against the size rule, so "other" goes and 200 MiB remain.
        const QList<CacheEntry> entries{entry("pinned", now - 3 * kDay, 200 * kMebibyte),
                                        entry("other", now - kDay, 100 * kMebibyte),
                                        entry("stale", now - 6 * kDay, 1)};
        QCOMPARE(planEviction(entries, now, {QStringLiteral("pinned"), QStringLiteral("stale")}),
                 (QStringList{QStringLiteral("stale"), QStringLiteral("other")}));
    }

    void manifestReading()
    {
        // Mixes good and bad values on purpose: a fraction, a number given as text, an unknown run
        // kind, a run that is no object and an entry that is no object. Version 7 does not stop
        // the reading.
        const QByteArray text = R"({"version": 7, "entries": [
            {"fileKey": "1:2", "totalBytes": 1000.9, "createdAtMs": 5, "touchedAtMs": "6", "servingSinceMs": 9,
             "runs": [{"kind": "window", "start": 10, "length": 20, "fileName": "w.bin"},
                      {"kind": "tail", "fileName": "t.bin"}, 3]},
            "not an entry",
            {"fileKey": 12}
        ]})";
        const QList<CacheEntry> entries = manifestEntries(text);
        // The plain string is dropped, but the object with a numeric key is kept, with an empty
        // key.
        QCOMPARE(entries.size(), 2);
        const CacheEntry &first = entries.first();
        QCOMPARE(first.fileKey, QStringLiteral("1:2"));
        // The fraction is cut off, not rounded: 1000.9 becomes 1000.
        QCOMPARE(first.totalBytes, qint64(1000));
        // A number written as text is not converted and reads as 0.
        QCOMPARE(first.touchedAtMs, qint64(0));
        QCOMPARE(first.servingSinceMs, std::optional<qint64>(9));
        QCOMPARE(first.runs.size(), 2);
        QCOMPARE(first.runs.at(0).kind, CachedRunKind::window);
        // The kind "tail" is not known and falls back to head.
        QCOMPARE(first.runs.at(1).kind, CachedRunKind::head);
        QCOMPARE(first.runs.at(1).length, qint64(-1));
        // The run without a length reads as -1 and goes into the sum as it is: 20 - 1 = 19.
        QCOMPARE(first.bytesOnDisk(), qint64(19));
        QCOMPARE(entries.at(1).fileKey, QString());
        // Broken text, or entries that are not an array, give an empty list rather than an error.
        QVERIFY(manifestEntries("not json").isEmpty());
        QVERIFY(manifestEntries(R"({"entries": {}})").isEmpty());

        // Written back: the keys in their order, and read again the same.
        const QByteArray written = manifestText(entries);
        // The version is written as 1 whatever was read. QJsonObject sorts its keys and would put
        // "entries" first, so this order has to come from the writer itself.
        QVERIFY(written.startsWith(R"({"version":1,"entries":[{"fileKey":"1:2","totalBytes":1000,"runs":[)"));
        QCOMPARE(manifestEntries(written).first().runs.at(0).fileName, QStringLiteral("w.bin"));
        // The second entry has no such time, so the check covers an unset value: it must not be
        // written as null.
        QVERIFY(!written.contains(R"("servingSinceMs":null)"));
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "run-1.bin" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "../outside" << false;
        // The backslash is refused on each platform, not just where it separates directories.
        QTest::newRow("backslash") << "..\\outside" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        // A name passes if it stays one plain name within a directory; separators, the dot names
        // and an empty name are turned down.
        QCOMPARE(isPlainCacheFileName(name), plain);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestWatchRules)
#include "test_watch_rules.moc"
