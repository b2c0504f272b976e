// Series navigation as tables (the season neighbour, the episode match, the copies of an
// episode), the buffer read-out on a test clock with its own snapshot and speed sources, and
// the next-episode countdown.

#include "core/stream/stream_catalogue.h"
#include "core/telemetry/scheduler.h"
#include "features/player/auto_next_prompt.h"
#include "features/player/buffer_hud.h"
#include "features/player/player_series.h"

#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using std::chrono::milliseconds;

namespace {

// The label is the only place a copy's resolution and codec are given, so tests that depend on
// either must spell them there. An empty season marks an entry outside the numbered run, such as
// specials.
SeasonVariant variant(const char *key, const char *label, std::optional<qint64> season)
{
    return SeasonVariant{QString::fromLatin1(key), QString::fromLatin1(label), season, std::nullopt};
}

// The stand-in's navigation series, in its catalogue order.
SeriesCatalogue navCatalogue()
{
    SeriesCatalogue c;
    // Seasons 1 and 2 list their two copies in opposite order, 1080p first and then 720p first. A
    // neighbour picked by list position would therefore land on the wrong copy and fail the table
    // below.
    c.seasons = {variant("s1-1080", "Season 1 1080p x265", 1), variant("s1-720", "Season 1 720p x264", 1),
                 variant("s2-720", "Season 2 720p x264", 2),   variant("s2-1080", "Season 2 1080p x265", 2),
                 variant("s3", "Season 3 720p HEVC", 3),       variant("specials", "Specials", std::nullopt)};
    return c;
}

// The label and size are what the matching and ordering tests vary. The file name comes from the
// message id, so it never agrees with a label by accident, and the channel is the same for every
// episode.
StreamEpisode episode(const QString &label, qint64 messageId, qint64 size = 100)
{
    StreamEpisode e;
    e.channelId = -1;
    e.messageId = messageId;
    e.name = QStringLiteral("file %1").arg(messageId);
    e.label = label;
    e.sizeBytes = size;
    return e;
}

// Ids run upwards from firstId in list order, so a result's place in the list can be recovered as
// messageId - firstId. matchEpisode relies on this with a first id of 100.
QList<StreamEpisode> episodes(const QStringList &labels, qint64 firstId)
{
    QList<StreamEpisode> out;
    for (const QString &label : labels)
        out.append(episode(label, firstId++));
    return out;
}

// Takes seconds and stores whole milliseconds, cutting off any remainder: 14.5 becomes 14500 ms.
// The playing flag stays false unless a test is about a position that moves.
BufferSnapshot snap(double position, double bufferEnd, double duration, bool playing = false)
{
    return BufferSnapshot{milliseconds(qint64(position * 1000)), milliseconds(qint64(bufferEnd * 1000)),
                          milliseconds(qint64(duration * 1000)), playing};
}

// A speed read the test answers when it likes: while held, request n answers on opened(n).
class SpeedGate : public QObject
{
    Q_OBJECT
public:
    // Counts requests from 1, and the count at the time of asking is also the number that request
    // waits for on opened().
    int asked = 0;
    // Read when a request finishes, not when it is asked, so a held request returns whatever is
    // set at the moment it is released. Empty means no speed could be measured.
    std::optional<double> value;
    bool held = false;
signals:
    void opened(int request);
};

// The gate is taken as a QPointer by value because the coroutine can stay suspended after its
// caller has moved on. The pointer lives in the coroutine frame and turns null if the gate is
// destroyed.
QCoro::Task<std::optional<double>> gatedSpeed(QPointer<SpeedGate> gate)
{
    // The number is copied before any suspension, since later requests raise the shared counter
    // while this one is still waiting.
    const int mine = ++gate->asked;
    if (gate->held) {
        for (;;) {
            // Every held request listens to the same signal, so opened(1) also wakes request 2.
            // That one sees a number other than its own and goes round to wait again.
            const int which = co_await qCoro(gate.data(), &SpeedGate::opened);
            if (!gate)
                co_return std::nullopt;
            if (which == mine)
                break;
        }
    }
    co_return gate->value;
}

// A read-out over a test clock whose snapshot is whatever the test set last.
struct HudRig {
    // Declaration order matters: the scheduler is built on the clock, and hud comes last so that
    // it is destroyed first, while the clock, scheduler, snapshot and gate its sources refer to
    // still exist.
    TestClock clock;
    ManualScheduler scheduler{clock};
    BufferSnapshot now;
    SpeedGate gate;
    BufferHudState hud;

    HudRig()
    {
        // The snapshot source reads the member at each call, so a test changes what the next
        // sample sees just by assigning now. Both lambdas hold this, which ties the read-out to
        // this one rig.
        hud.setSources(&scheduler, [this] { return now; }, [this] { return gatedSpeed(&gate); });
    }
};

} // namespace


// Each slot builds its own catalogue, rig or countdown, so no test depends on another having run.
// Time passes only through scheduler.advance(), which makes limits such as 249 against 250 ms
// exact.
class TestPlayerSeriesRules : public QObject
{
    Q_OBJECT

private slots:
    // Crossing a season keeps the copy's resolution and codec where the next season has it,
    // whatever the catalogue order; arcs and the ends have no neighbour.
    void seasonNeighbour_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("delta");
        // An empty optional is the expected result when there is no neighbour, kept apart from a
        // neighbour with an empty key.
        QTest::addColumn<std::optional<QString>>("to");
        QTest::newRow("1080p x265 forward") << "s1-1080" << 1 << std::optional<QString>("s2-1080");
        // Season 2 lists its 720p copy first and season 1 lists it second, so this row and the one
        // above pass together only if the choice follows the label.
        QTest::newRow("720p x264 forward") << "s1-720" << 1 << std::optional<QString>("s2-720");
        QTest::newRow("back in 1080p") << "s2-1080" << -1 << std::optional<QString>("s1-1080");
        QTest::newRow("back in 720p") << "s2-720" << -1 << std::optional<QString>("s1-720");
        // Season 3 has a single copy and it is not 1080p. A missing match on quality must still
        // lead to the next season rather than to none.
        QTest::newRow("no match: 720p hevc") << "s2-1080" << 1 << std::optional<QString>("s3");
        QTest::newRow("before the first") << "s1-1080" << -1 << std::optional<QString>();
        QTest::newRow("after the last") << "s3" << 1 << std::optional<QString>();
        QTest::newRow("specials have none") << "specials" << 1 << std::optional<QString>();
        QTest::newRow("specials back") << "specials" << -1 << std::optional<QString>();
        // A key the catalogue lacks gives no starting season, so the result is empty instead of a
        // default such as the first season.
        QTest::newRow("unknown key") << "s9" << 1 << std::optional<QString>();
    }
    void seasonNeighbour()
    {
        QFETCH(QString, from);
        QFETCH(int, delta);
        QFETCH(std::optional<QString>, to);
        const auto neighbour = seasonNeighbourOf(navCatalogue(), from, delta);
        QCOMPARE(neighbour ? std::optional(neighbour->key) : std::nullopt, to);
    }

    // Seasons sort by number, not by catalogue order: season 2 listed before season 1.
    void seasonNeighbourSortsByNumber()
    {
        SeriesCatalogue c;
        // The list order is 2, arc, 1, 3, so going forward from season 1 means going back in the
        // list. The arc sits between numbered seasons to show that it is skipped as a neighbour
        // and has none itself.
        c.seasons = {variant("b", "Season 2", 2), variant("arc", "Arc / Part 1", std::nullopt),
                     variant("a", "Season 1", 1), variant("c", "Season 3", 3)};
        QCOMPARE(seasonNeighbourOf(c, QStringLiteral("a"), 1)->key, QStringLiteral("b"));
        QCOMPARE(seasonNeighbourOf(c, QStringLiteral("b"), 1)->key, QStringLiteral("c"));
        QCOMPARE(seasonNeighbourOf(c, QStringLiteral("b"), -1)->key, QStringLiteral("a"));
        QVERIFY(!seasonNeighbourOf(c, QStringLiteral("arc"), 1));
    }

    void matchEpisode_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        // The length of the list now in force. A match by position is accepted only when the other
        // list has the same length, since otherwise equal indexes need not mean the same episode.
        QTest::addColumn<int>("inForce");
        QTest::addColumn<int>("expected"); // the position in list, -1 for none
        const QStringList s1{"S1 E1", "S1 E2", "S1 E3"};
        // The index says 0 but the label is found once, at 2, so a unique label wins over the
        // position.
        QTest::newRow("the one same label") << s1 << "S1 E3" << 0 << 3 << 2;
        // The lengths differ, 5 against 3, and the match still holds: a unique label does not need
        // the length check. Outer spaces and case are ignored in the comparison.
        QTest::newRow("trimmed, any case") << s1 << "  s1 e2 " << 0 << 5 << 1;
        QTest::newRow("two equal labels, equal lengths: position")
            << QStringList{"E1", "E1", "E2"} << "E1" << 1 << 3 << 1;
        // Same labels and index as the row above, but 4 against 3 entries. The label is ambiguous
        // and the position cannot be relied on, so nothing is matched rather than a guess.
        QTest::newRow("two equal labels, other length: none") << QStringList{"E1", "E1", "E2"} << "E1" << 1 << 4 << -1;
        QTest::newRow("no label, equal lengths") << s1 << "" << 2 << 3 << 2;
        // Valid indexes for three entries are 0 to 2, so 3 must give no match even though the
        // lengths agree.
        QTest::newRow("no label, index outside") << s1 << "" << 3 << 3 << -1;
        QTest::newRow("no such label, other length") << s1 << "S1 E9" << 0 << 2 << -1;
        // An unknown label falls back to the position when both lists have three entries. In the
        // row above the lengths are 2 and 3, so the same fallback is refused.
        QTest::newRow("no such label, equal lengths") << s1 << "Pilot" << 1 << 3 << 1;
    }
    void matchEpisode()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, label);
        QFETCH(int, index);
        QFETCH(int, inForce);
        QFETCH(int, expected);
        const QList<StreamEpisode> entries = episodes(list, 100);
        // The episode searched for has id 1 while the list starts at 100, so a returned id can
        // only come from the list and not from the argument handed back.
        const auto match = matchEpisodeIn(entries, episode(label, 1), index, inForce);
        QCOMPARE(match ? int(match->messageId - 100) : -1, expected);
    }

    // The copy in force and its siblings' matches whose lists are loaded, tallest first.
    void episodeOptions()
    {
        const SeriesCatalogue c = navCatalogue();
        const QList<StreamEpisode> s1720 = {episode("S1 E1", 11, 400), episode("S1 E2", 12, 400)};
        const QList<StreamEpisode> s11080 = {episode("S1 E1", 21, 900), episode("S1 E2", 22, 900)};
        // Only the 720p list is loaded at first. The cache decides which siblings can be offered,
        // so the same call gives one option now and two once the 1080p list is added.
        QHash<QString, QList<StreamEpisode>> cache{{QStringLiteral("s1-720"), s1720}};

        QList<StreamOption> options = episodeOptionsFor(c, QStringLiteral("s1-720"), s1720[1], 1, 2, cache);
        QCOMPARE(options.size(), 1); // the sibling's list is not loaded yet
        QCOMPARE(options[0].variantKey, std::optional<QString>("s1-720"));

        cache.insert(QStringLiteral("s1-1080"), s11080);
        options = episodeOptionsFor(c, QStringLiteral("s1-720"), s1720[1], 1, 2, cache);
        QCOMPARE(options.size(), 2);
        QCOMPARE(options[0].variantKey, std::optional<QString>("s1-1080"));
        // Episode index 1 of the 1080p list is S1 E2 with id 22, so the option carries the
        // sibling's own message and not the id 12 of the copy in force.
        QCOMPARE(options[0].messageId, qint64(22));
        QCOMPARE(options[1].variantKey, std::optional<QString>("s1-720"));

        // No season of another number, and nothing for a key the catalogue lacks.
        QCOMPARE(episodeOptionsFor(c, QStringLiteral("s2-720"), episode("S2 E1", 1), 0, 2, cache).size(), 1);
        // The s2-720 call above still yields one option although no season 2 list is cached,
        // because the copy in force does not depend on the cache. An unknown key has no such copy
        // and gives an empty list.
        QVERIFY(episodeOptionsFor(c, QStringLiteral("nope"), episode("x", 1), 0, 2, cache).isEmpty());

        // Equal heights: the larger file first.
        SeriesCatalogue twins;
        // Both labels say 720p, so height cannot decide. The copy listed second has the 800 byte
        // file against 500, which means catalogue order would give the wrong first option.
        twins.seasons = {variant("a", "Season 1 720p x264", 1), variant("b", "Season 1 720p x264 Dual Audio", 1)};
        const QHash<QString, QList<StreamEpisode>> both{{QStringLiteral("b"), {episode("E1", 2, 800)}}};
        options = episodeOptionsFor(twins, QStringLiteral("a"), episode("E1", 1, 500), 0, 1, both);
        QCOMPARE(options.size(), 2);
        QCOMPARE(options[0].variantKey, std::optional<QString>("b"));
    }

    // The read-out's lines for what the engine reports.
    void hudLines_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("bufferEnd");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("fileBytes");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<double>("readiness");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("stats");
        // Readiness is the time buffered ahead divided by 10 s: 14.5 - 10.0 = 4.5 s gives 0.45. A
        // speed of 0 in the table means no answer, hence the empty stats.
        QTest::newRow("4.5 s ahead") << 10.0 << 14.5 << 600.0 << 0.0 << 0.0 << false << false << "Buffering…" << 0.45
                                     << "45% of a smooth start buffered · 4.5s ahead" << "";
        // 12 s ahead would be 1.2, so readiness is capped at 1.0 while the detail still reports
        // the full 12.0 s.
        QTest::newRow("12 s ahead") << 0.0 << 12.0 << 600.0 << 0.0 << 0.0 << false << false << "Buffering…" << 1.0
                                    << "100% of a smooth start buffered · 12.0s ahead" << "";
        QTest::newRow("1.5 MB/s") << 0.0 << 1.0 << 60.0 << 0.0 << 1572864.0 << false << false << "Buffering…" << 0.1
                                  << "10% of a smooth start buffered · 1.0s ahead" << "1.5 MB/s";
        QTest::newRow("500 KB/s") << 0.0 << 1.0 << 60.0 << 0.0 << 512000.0 << false << false << "Buffering…" << 0.1
                                  << "10% of a smooth start buffered · 1.0s ahead" << "500 KB/s";
        // One byte below 1048576 stays in KB/s. 1048575 / 1024 is just under 1024 and rounds up to
        // it, so the unit is chosen before rounding.
        QTest::newRow("1024 KB/s") << 0.0 << 1.0 << 60.0 << 0.0 << 1048575.0 << false << false << "Buffering…" << 0.1
                                   << "10% of a smooth start buffered · 1.0s ahead" << "1024 KB/s";
        // Buffered bytes are estimated from the share of the duration: 36 s of 3600 s is 1%, and
        // 1% of 2147483648 bytes is about 20.48 MB, shown as 20.5.
        QTest::newRow("20.5 MB buffered") << 100.0 << 136.0 << 3600.0 << 2147483648.0 << 1572864.0 << false << false
                                          << "Buffering…" << 1.0 << "100% of a smooth start buffered · 36.0s ahead"
                                          << "1.5 MB/s · ≈ 20.5 MB buffered";
        QTest::newRow("connecting") << 0.0 << 0.0 << 0.0 << 1000.0 << 1572864.0 << true << false << "Connecting…"
                                    << 0.0 << "Waiting for playable media" << "";
        // Connecting takes precedence over a snapshot that already has 5 s buffered: readiness
        // stays 0 and the stats stay empty.
        QTest::newRow("connecting, measured") << 0.0 << 5.0 << 60.0 << 1000.0 << 1572864.0 << true << false
                                              << "Connecting…" << 0.0 << "Waiting for playable media" << "";
        // Without a duration the 3 s in the buffer are not counted, and the stats stay empty even
        // though a speed is available.
        QTest::newRow("no duration yet") << 0.0 << 3.0 << 0.0 << 1000.0 << 1572864.0 << false << false
                                         << "Reading media information…" << 0.0 << "Waiting for playable media"
                                         << "";
        // Same buffer as the first row, with file size and speed known. Compact mode empties only
        // the two text lines; headline and readiness are unchanged.
        QTest::newRow("with the controls") << 10.0 << 14.5 << 600.0 << 2147483648.0 << 1572864.0 << false << true
                                           << "Buffering…" << 0.45 << "" << "";
    }
    void hudLines()
    {
        QFETCH(double, position);
        QFETCH(double, bufferEnd);
        QFETCH(double, duration);
        QFETCH(double, fileBytes);
        QFETCH(double, speed);
        QFETCH(bool, connecting);
        QFETCH(bool, compact);
        QFETCH(QString, headline);
        QFETCH(double, readiness);
        QFETCH(QString, detail);
        QFETCH(QString, stats);
        HudRig rig;
        // The gate is not held here, so the request finishes without suspending and the speed is
        // already in the stats after the first sample.
        rig.gate.value = speed > 0 ? std::optional(speed) : std::nullopt;
        rig.now = snap(position, bufferEnd, duration);
        rig.hud.setConnecting(connecting);
        rig.hud.setCompact(compact);
        rig.hud.setFileBytesValue(fileBytes);
        rig.hud.start(true);
        // Starting in the waiting state shows nothing yet. The first sample at 250 ms is what
        // makes the read-out visible.
        QVERIFY(!rig.hud.shown());
        rig.scheduler.advance(250);
        QVERIFY(rig.hud.shown());
        QCOMPARE(rig.hud.headline(), headline);
        QCOMPARE(rig.hud.readiness(), readiness);
        QCOMPARE(rig.hud.detail(), detail);
        QCOMPARE(rig.hud.stats(), stats);
        // No speed is asked while connecting.
        QCOMPARE(rig.gate.asked, connecting ? 0 : 1);
    }

    // Samples every 250 ms from the start of waiting; the speed at the first and every fourth.
    void hudSamplesAndAsksTheSpeedOnceASecond()
    {
        HudRig rig;
        rig.now = snap(0, 2, 60);
        // Started without waiting, so a whole second passes with no sampling. Only the buffering
        // event below starts the 250 ms rhythm, counted from that moment.
        rig.hud.start(false);
        rig.scheduler.advance(1000);
        QVERIFY(!rig.hud.sampling());
        rig.hud.onBuffering(true);
        QVERIFY(rig.hud.sampling());
        rig.scheduler.advance(249);
        QVERIFY(!rig.hud.shown());
        rig.scheduler.advance(1);
        QVERIFY(rig.hud.shown());
        QCOMPARE(rig.gate.asked, 1);
        // This reaches 1000 ms of waiting. The first speed was asked at 250 ms, so the next is due
        // at 1250 ms, one second later.
        rig.scheduler.advance(750); // samples 2..4
        QCOMPARE(rig.gate.asked, 1);
        rig.scheduler.advance(250); // the fifth
        QCOMPARE(rig.gate.asked, 2);
        rig.hud.onBuffering(false);
        QVERIFY(!rig.hud.shown());
        QVERIFY(!rig.hud.sampling());
        QVERIFY(!rig.hud.lastSpeed());
    }

    // A pause that ends within 250 ms never shows.
    void aShortPauseNeverShows()
    {
        HudRig rig;
        rig.now = snap(0, 2, 60);
        rig.hud.start(true);
        // Ends 50 ms before the first sample. The further second shows that the pending sample was
        // cancelled, as neither the read-out nor a speed request follows.
        rig.scheduler.advance(200);
        rig.hud.onBuffering(false);
        rig.scheduler.advance(1000);
        QVERIFY(!rig.hud.shown());
        QCOMPARE(rig.gate.asked, 0);
    }

    // A speed slower than 1 s counts as none, and its late answer is dropped; an answer after
    // waiting ended is dropped too.
    void slowAndLateSpeedsAreDropped()
    {
        HudRig rig;
        rig.now = snap(0, 2, 60);
        rig.gate.held = true;
        rig.gate.value = 1572864;
        rig.hud.start(true);
        rig.scheduler.advance(250);
        QCOMPARE(rig.gate.asked, 1);
        QVERIFY(rig.hud.speedRunning());
        // Now at 1249 ms of waiting, 999 ms into the first request. The samples at 500, 750 and
        // 1000 ms have passed without asking again.
        rig.scheduler.advance(999);
        QVERIFY(rig.hud.speedRunning());
        QCOMPARE(rig.gate.asked, 1);
        // At 1 s the wait runs out (none), and the fifth sample asks again.
        rig.scheduler.advance(1);
        // Both events fall on 1250 ms: request 1 was asked at 250 ms and runs out after a second,
        // and the fifth sample is due at 5 x 250 ms.
        QCOMPARE(rig.gate.asked, 2);
        QVERIFY(!rig.hud.lastSpeed());
        emit rig.gate.opened(1); // too late
        // Lets any queued resumption run before checking that nothing changed; without it the
        // check could pass merely because the late answer had not been delivered yet.
        QCoreApplication::processEvents();
        QVERIFY(!rig.hud.lastSpeed());
        QCOMPARE(rig.hud.stats(), QString());
        emit rig.gate.opened(2); // in time
        QTRY_COMPARE(rig.hud.lastSpeed(), std::optional<double>(1572864));
        QCOMPARE(rig.hud.stats(), QStringLiteral("1.5 MB/s"));
        QVERIFY(!rig.hud.speedRunning());

        // Held across the end of waiting: dropped by its generation.
        rig.scheduler.advance(1000);
        // The clock is at 2250 ms, the ninth sample, so the third request has just been made and
        // is still held.
        QCOMPARE(rig.gate.asked, 3);
        const int generation = rig.hud.generation();
        rig.hud.onBuffering(false);
        QVERIFY(rig.hud.generation() > generation);
        QVERIFY(!rig.hud.lastSpeed());
        // Waiting is on again before the old answer arrives, so checking only whether the read-out
        // is waiting would let it through. The raised generation is what marks request 3 as stale.
        rig.hud.onBuffering(true);
        emit rig.gate.opened(3);
        QCoreApplication::processEvents();
        QVERIFY(!rig.hud.speedRunning());
        QVERIFY(!rig.hud.lastSpeed());
    }

    // Buffering that stays reported while the position moves hides at the next sample.
    void aMovingPositionHides()
    {
        HudRig rig;
        rig.now = snap(5, 8, 60, true);
        rig.hud.start(true);
        rig.scheduler.advance(250);
        QVERIFY(rig.hud.shown());
        // Position goes from 5000 to 5200 ms between two samples with no buffering event. The
        // first sample had no earlier position to compare with, so it could still show.
        rig.now = snap(5.2, 8, 60, true);
        rig.scheduler.advance(250);
        QVERIFY(!rig.hud.shown());
        QVERIFY(!rig.hud.sampling());
    }

    // Connecting keeps it waiting whatever the buffering events say.
    void connectingKeepsWaiting()
    {
        HudRig rig;
        rig.hud.setConnecting(true);
        // Neither the start nor the event below asks for waiting, which leaves the connecting flag
        // as the only thing that can make the read-out appear.
        rig.hud.start(false);
        rig.hud.onBuffering(false);
        rig.scheduler.advance(250);
        QVERIFY(rig.hud.shown());
        QCOMPARE(rig.hud.headline(), QStringLiteral("Connecting…"));
        rig.hud.setConnecting(false);
        // Hidden at once, with no clock step: when the connecting flag goes and no buffering is
        // reported, nothing is left to wait for.
        QVERIFY(!rig.hud.shown());
    }

    void countdown_data()
    {
        QTest::addColumn<int>("actAtMs");
        QTest::addColumn<QString>("act"); // "play", "cancel", "remove" or "" (let it run)
        QTest::addColumn<int>("plays");
        QTest::addColumn<int>("cancels");
        QTest::newRow("runs out at 5 s") << 0 << "" << 1 << 0;
        QTest::newRow("play now at 2 s") << 2000 << "play" << 1 << 0;
        QTest::newRow("cancel at 3 s") << 3000 << "cancel" << 0 << 1;
        // Removal half a second before the end must emit neither signal, unlike a cancel, which
        // reports itself once.
        QTest::newRow("removed at 4.5 s") << 4500 << "remove" << 0 << 0;
    }
    void countdown()
    {
        QFETCH(int, actAtMs);
        QFETCH(QString, act);
        QFETCH(int, plays);
        QFETCH(int, cancels);
        TestClock clock;
        ManualScheduler scheduler(clock);
        AutoNextCountdown countdown;
        countdown.setScheduler(&scheduler);
        QSignalSpy played(&countdown, &AutoNextCountdown::play);
        QSignalSpy cancelled(&countdown, &AutoNextCountdown::cancelled);
        // The first text is taken before start(), because the signal reports only changes. The
        // five expected texts are this one plus four changes, and no text for zero seconds
        // appears.
        QStringList texts{countdown.text()};
        connect(&countdown, &AutoNextCountdown::secondsLeftChanged, this, [&] { texts.append(countdown.text()); });
        countdown.start();
        scheduler.advance(actAtMs);
        if (act == QLatin1String("play"))
            countdown.playNow();
        else if (act == QLatin1String("cancel"))
            countdown.cancel();
        else if (act == QLatin1String("remove"))
            countdown.dispose();
        // Whatever comes after never runs a callback again.
        scheduler.advance(20'000);
        // By now the countdown has ended in every row, so both calls must do nothing. Were either
        // still active, the counts below would be one too high.
        countdown.playNow();
        countdown.cancel();
        QCOMPARE(played.size(), plays);
        QCOMPARE(cancelled.size(), cancels);
        // No timer may stay behind, whichever way the countdown ended; a leftover one could call
        // into it later.
        QCOMPARE(scheduler.pending(), 0);
        if (act.isEmpty())
            QCOMPARE(texts, (QStringList{"Next episode in 5 seconds", "Next episode in 4 seconds",
                                         "Next episode in 3 seconds", "Next episode in 2 seconds",
                                         "Next episode in 1 seconds"}));
    }

    // The play comes exactly 5 s after the prompt showed.
    void countdownPlaysAtFiveSeconds()
    {
        TestClock clock;
        ManualScheduler scheduler(clock);
        AutoNextCountdown countdown;
        countdown.setScheduler(&scheduler);
        QSignalSpy played(&countdown, &AutoNextCountdown::play);
        countdown.start();
        scheduler.advance(4999);
        QCOMPARE(played.size(), 0);
        // The last second still reads 1 at 4999 ms, and the play comes on the very next
        // millisecond.
        QCOMPARE(countdown.secondsLeft(), 1);
        scheduler.advance(1);
        QCOMPARE(played.size(), 1);
        QVERIFY(countdown.finished());
    }
};

// Two classes in this source declare Q_OBJECT, so the generated moc code has to be included here,
// after both definitions.
QUINTARO_TEST_MAIN(TestPlayerSeriesRules)

#include "test_player_series_rules.moc"
