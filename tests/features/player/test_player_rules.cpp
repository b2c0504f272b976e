// The player's rules as tables: renewal and claim retry delays, lapsing links, forbidden-link
// errors, the cache-end guard, picture fits, the buffer read-out, the speed panel and the
// keyboard help.

#include "features/player/buffer_snapshot.h"
#include "features/player/desktop_controls_link.h"
#include "features/player/player_format.h"
#include "features/player/player_health.h"
#include "features/player/player_panels.h"
#include "features/player/stream_upkeep.h"
#include "features/player/video_fit.h"

#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using std::chrono::milliseconds;


// Pins down the player's small decision and formatting functions by calling them directly with
// fixed inputs, so no player, stream or window takes part. Qt Test runs a slot ending in _data
// first, then calls its partner once for each row, and QFETCH hands over that row's values by
// column name. The slots without such a partner run once and check their cases inline. The class
// has no fields, so nothing carries over from one slot to the next and their order does not
// matter.
class TestPlayerRules : public QObject
{
    Q_OBJECT

private slots:
    // The wait starts at 20 s and doubles with the attempt number, up to a ceiling of 300 s.
    // Attempt 4 gives 20 × 2 × 2 × 2 = 160 s; attempt 5 would give 320 s and is cut to 300 s.
    void renewRetryDelays_data()
    {
        // QFETCH finds a column by this name and asserts that the type agrees, so the two must
        // change together. Streamed values are checked the same way, which is why the seconds are
        // wrapped in qint64.
        QTest::addColumn<int>("attempt");
        QTest::addColumn<qint64>("seconds");
        // Attempt 0 shares the first delay, so a caller that has not counted a failure yet still
        // gets a full wait and not zero.
        QTest::newRow("none yet") << 0 << qint64(20);
        QTest::newRow("first") << 1 << qint64(20);
        QTest::newRow("second") << 2 << qint64(40);
        QTest::newRow("third") << 3 << qint64(80);
        QTest::newRow("fourth") << 4 << qint64(160);
        QTest::newRow("fifth") << 5 << qint64(300);
        QTest::newRow("sixth") << 6 << qint64(300);
        // A large attempt number must stay at the ceiling. Doubling 39 times in a 32-bit integer
        // would overflow long before this point.
        QTest::newRow("far on") << 40 << qint64(300);
    }
    void renewRetryDelays()
    {
        QFETCH(int, attempt);
        QFETCH(qint64, seconds);
        QCOMPARE(renewRetryDelay(attempt), milliseconds(seconds * 1000));
    }

    // A position at the very end soon after the viewer's seek on a long stream is the cache
    // giving up; each bound on its own.
    void cacheEndGuard_data()
    {
        // The rows pin four bounds that must hold together: the position is at most 3 s from the
        // end, the seek is less than 8 s old, its target lies more than 45 s before the end, and
        // the stream is longer than 300 s.
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::addColumn<qint64>("sinceMs");
        QTest::addColumn<bool>("gaveUp");
        // A seek to 10:00 on a 45-minute stream.
        QTest::newRow("at 44:58 two seconds later") << 2698.0 << 2700.0 << 600.0 << qint64(2000) << true;
        // The 3 s bound is inclusive: 2700 - 2697 is exactly 3 and counts, while 2696.9 in the
        // next row leaves 3.1 s and does not.
        QTest::newRow("exactly three seconds before the end") << 2697.0 << 2700.0 << 600.0 << qint64(2000) << true;
        QTest::newRow("more than three seconds before the end") << 2696.9 << 2700.0 << 600.0 << qint64(2000) << false;
        QTest::newRow("just inside the 8 s") << 2699.0 << 2700.0 << 600.0 << qint64(7999) << true;
        // The age bound is exclusive, so 7999 ms still counts and 8000 ms does not.
        QTest::newRow("8 s after the seek") << 2699.0 << 2700.0 << 600.0 << qint64(8000) << false;
        // The target bound is exclusive too: 2700 - 45 = 2655 is refused and 2654.9 passes.
        // Someone who seeks this close to the end may simply have watched up to it.
        QTest::newRow("a target 45 s before the end") << 2699.0 << 2700.0 << 2655.0 << qint64(1000) << false;
        QTest::newRow("a target just further back") << 2699.0 << 2700.0 << 2654.9 << qint64(1000) << true;
        // Position, age and target all pass here, since 20 is well below 300 - 45 = 255. Only the
        // length refuses it: a stream must be longer than 300 s, as the 300.5 s row shows.
        QTest::newRow("a five-minute stream") << 299.0 << 300.0 << 20.0 << qint64(1000) << false;
        QTest::newRow("just over five minutes") << 299.5 << 300.5 << 20.0 << qint64(1000) << true;
        // With everything at zero the position does equal the end and the seek is fresh, so the
        // length and target bounds are what keep an unloaded stream from being taken for a
        // failure.
        QTest::newRow("no duration yet") << 0.0 << 0.0 << 0.0 << qint64(0) << false;
    }
    void cacheEndGuard()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, target);
        QFETCH(qint64, sinceMs);
        QFETCH(bool, gaveUp);
        QCOMPARE(cacheEndGaveUp(position, duration, target, sinceMs), gaveUp);
    }

    // A link counts as lapsing from 120 s before its expiry, that second included, and stays so
    // once the expiry has passed.
    void lapsing_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("lapsing");
        QTest::newRow("100 s left") << qint64(100) << true;
        QTest::newRow("exactly 120 s") << qint64(120) << true;
        QTest::newRow("150 s left") << qint64(150) << false;
        QTest::newRow("expired") << qint64(-30) << true;
    }
    void lapsing()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, lapsing);
        // A fixed instant serves as both the current time and the base of the expiry, so the
        // result never depends on the machine's clock.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000, Qt::UTC);
        QCOMPARE(streamLinkLapsing(now.addSecs(secondsLeft), now), lapsing);
    }

    // The number 403 by itself is not enough: it counts after "HTTP error" or together with the
    // word "forbidden", in upper or lower case.
    void forbiddenErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("forbidden");
        QTest::newRow("403 forbidden") << "HTTP error 403 Forbidden" << true;
        QTest::newRow("any case") << "http ERROR 403" << true;
        QTest::newRow("forbidden word") << "Server returned 403: FORBIDDEN" << true;
        QTest::newRow("403 alone") << "error 403" << false;
        QTest::newRow("404") << "HTTP error 404 Not Found" << false;
    }
    void forbiddenErrors()
    {
        QFETCH(QString, text);
        QFETCH(bool, forbidden);
        QCOMPARE(mpvErrorIsForbidden(text), forbidden);
    }

    // A delay means try again after it; an empty optional means give up. Only the 429 rows get a
    // delay, while 503 and a failure with no status at all get none.
    void claimRetries_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<milliseconds>>("retryAfter");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<std::optional<milliseconds>>("delay");
        QTest::newRow("429, 2 s") << std::optional(429) << std::optional(milliseconds(2s)) << 0.5
                                  << std::optional(milliseconds(2s));
        // A server asking for 5 s is not waited for. The longest wait accepted in these rows is 3
        // s, and that bound is inclusive.
        QTest::newRow("429, 5 s") << std::optional(429) << std::optional(milliseconds(5s)) << 0.5
                                  << std::optional<milliseconds>();
        // Without a Retry-After the wait is 600 ms plus up to 250 ms of jitter: 0.0 gives 600 ms
        // and 1.0 gives 850 ms.
        QTest::newRow("429, none, low") << std::optional(429) << std::optional<milliseconds>() << 0.0
                                        << std::optional(milliseconds(600));
        QTest::newRow("429, none, high") << std::optional(429) << std::optional<milliseconds>() << 1.0
                                         << std::optional(milliseconds(850));
        // Jitter is held to at most 1, so 7.0 gives 850 ms and not 600 + 7 × 250 = 2350 ms.
        QTest::newRow("429, jitter clamped") << std::optional(429) << std::optional<milliseconds>() << 7.0
                                             << std::optional(milliseconds(850));
        // The server's 500 ms is shorter than the player's own 600 ms, and the longer one wins. In
        // the 2 s row the jitter of 0.5 adds nothing, so the two waits are compared and not
        // summed.
        QTest::newRow("429, 500 ms under the base") << std::optional(429) << std::optional(milliseconds(500)) << 0.0
                                                    << std::optional(milliseconds(600));
        QTest::newRow("429, exactly 3 s") << std::optional(429) << std::optional(milliseconds(3s)) << 0.0
                                          << std::optional(milliseconds(3s));
        QTest::newRow("503") << std::optional(503) << std::optional<milliseconds>() << 0.0
                             << std::optional<milliseconds>();
        QTest::newRow("transport") << std::optional<int>() << std::optional<milliseconds>() << 0.0
                                   << std::optional<milliseconds>();
    }
    void claimRetries()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<milliseconds>, retryAfter);
        QFETCH(double, jitter);
        QFETCH(std::optional<milliseconds>, delay);
        QCOMPARE(claimRetryDelay(status, retryAfter, jitter), delay);
    }

    void boxFits_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<double>("videoWidth");
        QTest::addColumn<double>("videoHeight");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("hint");
        // The enums travel through the table as plain ints and are cast back in the test, so the
        // columns need only built-in types.
        const int contain = int(BoxFit::contain), cover = int(BoxFit::cover), fill = int(BoxFit::fill);
        QTest::newRow("best, wide film") << int(VideoFit::best) << 1920.0 << 800.0 << contain
                                         << "Whole frame, nothing cropped";
        // 1920 / 1040 is about 1.85 against the screen's 1.78, close enough for best to crop a
        // sliver. The 1920 × 800 film has a ratio of 2.4 and would lose too much, so it keeps its
        // whole frame.
        QTest::newRow("best, near the screen") << int(VideoFit::best) << 1920.0 << 1040.0 << cover
                                               << "Filling the screen";
        QTest::newRow("best, unknown video") << int(VideoFit::best) << 0.0 << 0.0 << contain
                                             << "Whole frame, nothing cropped";
        QTest::newRow("fit") << int(VideoFit::fit) << 1920.0 << 1040.0 << contain << "";
        QTest::newRow("fill") << int(VideoFit::fill) << 1920.0 << 800.0 << cover << "";
        QTest::newRow("stretch") << int(VideoFit::stretch) << 1920.0 << 800.0 << fill << "";
        QTest::newRow("21:9") << int(VideoFit::cinema) << 1920.0 << 800.0 << contain << "";
    }
    void boxFits()
    {
        QFETCH(int, fit);
        QFETCH(double, videoWidth);
        QFETCH(double, videoHeight);
        QFETCH(int, box);
        QFETCH(QString, hint);
        // A height of zero stands for a video whose size is not known yet. It becomes an empty
        // optional here, which also avoids dividing by zero.
        const std::optional<double> video = videoHeight > 0 ? std::optional(videoWidth / videoHeight) : std::nullopt;
        const BoxFit got = boxFitFor(VideoFit(fit), 1920.0 / 1080.0, video);
        QCOMPARE(int(got), box);
        // A missing hint turns into a null QString, which Qt treats as equal to an empty one.
        QCOMPARE(videoFitHint(VideoFit(fit), got).value_or(QString()), hint);
    }

    void cyclingTheFitComesBackToBest()
    {
        QStringList labels;
        VideoFit fit = VideoFit::best;
        // The label is read after each step, so the list opens with the fit that follows best and
        // closes with best itself. A fit added to the cycle needs a higher count here as well as a
        // new label.
        for (int i = 0; i < 7; ++i) {
            fit = nextVideoFit(fit);
            labels << videoFitLabel(fit);
        }
        QCOMPARE(labels, (QStringList{"Fit", "Fill", "Stretch", "16:9", "4:3", "21:9", "Best Fit"}));
        QCOMPARE(fit, VideoFit::best);
        QCOMPARE(videoFitAspect(VideoFit::cinema), std::optional(21.0 / 9.0));
    }

    void picturesAreLaidOutInTheView()
    {
        const QSizeF view(1280, 800);
        // The view's ratio is 1.6, narrower than 16:9, so contain uses the full width: 1280 × 9 /
        // 16 = 720 high, with (800 - 720) / 2 = 40 above and below.
        QCOMPARE(pictureRect(view, 16.0 / 9.0, BoxFit::contain), QRectF(0, 40, 1280, 720));
        // Cover uses the full height instead: 800 × 16 / 9 is about 1422.2 wide, so the picture
        // starts (1280 - 1422.2) / 2, about -71.1, to the left of the view.
        QCOMPARE(pictureRect(view, 16.0 / 9.0, BoxFit::cover), QRectF(-71.1111111111111, 0, 1422.2222222222222, 800));
        QCOMPARE(pictureRect(view, 4.0 / 3.0, BoxFit::fill), QRectF(0, 0, 1280, 800));
        // With no known aspect, contain has nothing to fit and the picture takes the whole view.
        QCOMPARE(pictureRect(view, std::nullopt, BoxFit::contain), QRectF(0, 0, 1280, 800));
    }

    void bufferSnapshots()
    {
        // The first two times are the position and the end of the buffer, so 22 - 10 = 12 s lie
        // ahead. Readiness measures that against 10 s, not against the 100 s duration, and stops
        // at 1.
        const BufferSnapshot twelve{10s, 22s, 100s, true};
        QCOMPARE(twelve.ahead(), 12.0);
        QCOMPARE(twelve.readiness(), 1.0);
        // A buffer end behind the position, here 20 s against 30 s, gives zero ahead and not -10.
        const BufferSnapshot behind{30s, 20s, 100s, true};
        QCOMPARE(behind.ahead(), 0.0);
        QCOMPARE(behind.readiness(), 0.0);
        QVERIFY(!BufferSnapshot({0s, 0s, 100s, false}).measured());
        // 2.5 s ahead out of 10 s is 0.25. The false flag does not hold readiness at zero.
        QCOMPARE(BufferSnapshot({0s, 2500ms, 10s, false}).readiness(), 0.25);
    }

    void bufferLabels_data()
    {
        QTest::addColumn<qint64>("sizeBytes");
        QTest::addColumn<qint64>("aheadMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("label");
        // The label scales the file size by the share of the duration that lies ahead: 25 of 100 s
        // of 2048 MB is 512 MB, with 1 MB counted as 1024 × 1024 bytes.
        QTest::newRow("2 GiB, a quarter") << qint64(2'147'483'648) << qint64(25'000) << qint64(100'000)
                                          << "≈ 512.0 MB buffered";
        QTest::newRow("no size") << qint64(0) << qint64(25'000) << qint64(100'000) << "";
        QTest::newRow("no duration") << qint64(1'000'000) << qint64(25'000) << qint64(0) << "";
        // 200 s ahead on a 100 s file would be twice its size, so the share is capped at the whole
        // file.
        QTest::newRow("more than all") << qint64(1'048'576) << qint64(200'000) << qint64(100'000)
                                       << "≈ 1.0 MB buffered";
    }
    void bufferLabels()
    {
        QFETCH(qint64, sizeBytes);
        QFETCH(qint64, aheadMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, label);
        // The position starts at 1 s, not 0, so a label computed from the buffer's end and not
        // from the distance ahead would come out wrong: 26% of 2 GiB is about 532.5 MB.
        const BufferSnapshot s{milliseconds(1000), milliseconds(1000 + aheadMs), milliseconds(durationMs), true};
        QCOMPARE(bufferBytesLabel(s, sizeBytes).value_or(QString()), label);
    }

    void speedLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // Units step by 1024: 2621440 / 1048576 = 2.5 MB/s with one decimal, and 51200 / 1024 = 50
        // KB/s with none.
        QTest::newRow("2.5 MB/s") << "2621440" << "2.5 MB/s";
        QTest::newRow("50 KB/s") << "51200" << "50 KB/s";
        QTest::newRow("spaces") << "  51200.0 " << "50 KB/s";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a number") << "fast" << "";
        QTest::newRow("infinite") << "inf" << "";
    }
    void speedLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QCOMPARE(bufferSpeedLabel(parseCacheSpeed(text)).value_or(QString()), label);
    }

    void speedPanelRows_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("selected");
        QTest::newRow("1.25") << 1.25 << "1.25x";
        QTest::newRow("normal") << 1.0 << "Normal";
        // 1.3 is 0.05 away from the 1.25 row, so no row is marked and the nearest speed is not
        // passed off as the current one. 1.995 is only 0.005 from 2.0 and does mark it.
        QTest::newRow("1.3 marks none") << 1.3 << "";
        QTest::newRow("within a hundredth") << 1.995 << "2.0x";
    }
    void speedPanelRows()
    {
        QFETCH(double, rate);
        QFETCH(QString, selected);
        const QList<SpeedRow> rows = speedRows(rate);
        QStringList labels, marked;
        for (const SpeedRow &r : rows) {
            labels << r.label;
            if (r.selected)
                marked << r.label;
        }
        QCOMPARE(labels, (QStringList{"0.5x", "0.75x", "Normal", "1.25x", "1.5x", "1.75x", "2.0x"}));
        // Comparing the whole list of marked rows also catches two rows being selected at once.
        QCOMPARE(marked, selected.isEmpty() ? QStringList() : QStringList{selected});
    }

    void keyboardHelp()
    {
        const QList<ShortcutGroup> groups = desktopShortcutHelp();
        QStringList titles;
        int rows = 0;
        for (const ShortcutGroup &g : groups) {
            titles << g.title;
            rows += g.rows.size();
        }
        // QCOMPARE leaves the test on a mismatch, so the group indexes below are reached only when
        // all five groups are there in this order.
        QCOMPARE(titles, (QStringList{"Transport", "Sound", "View", "Tracks", "Mouse"}));
        QCOMPARE(rows, 18);
        QCOMPARE(groups[0].rows[0].keys, QStringLiteral("Space  ·  K"));
        QCOMPARE(groups[2].rows[1].action, QStringLiteral("Leave full screen, then close"));
        QCOMPARE(groups[4].rows[2].action, QStringLiteral("Show the controls"));
    }

    void clockTexts()
    {
        QCOMPARE(PlayerFormat::clock(0), QStringLiteral("0:00"));
        // Fractions of a second are cut off, not rounded: 62.9 is 1:02 and not 1:03.
        QCOMPARE(PlayerFormat::clock(62.9), QStringLiteral("1:02"));
        // 3723 = 3600 + 2 × 60 + 3. Once there is an hour the minutes are padded to two digits.
        QCOMPARE(PlayerFormat::clock(3723), QStringLiteral("1:02:03"));
        QCOMPARE(PlayerFormat::clock(-4), QStringLiteral("0:00"));
    }

    void theControlsLinkDoesNothingWithoutControls()
    {
        DesktopControlsLink link;
        int wakes = 0, steps = 0, mutes = 0;
        bool lockedNow = false;
        // These calls come before anything is attached and must be dropped, not kept for later:
        // the counts of 1 further down would be 2 if attaching replayed them.
        link.wake();
        link.volumeBy(0.05);
        link.toggleMute();
        QVERIFY(!link.locked());
        QObject controls, other;
        // The lock is passed as a function and asked on every call, so changing lockedNow
        // afterwards shows up in locked() without attaching again.
        link.attach([&] { return lockedNow; }, &controls, [&] { ++mutes; }, [&](double) { ++steps; }, [&] { ++wakes; });
        QVERIFY(!link.locked());
        lockedNow = true;
        QVERIFY(link.locked());
        // The link passes calls on even while it reports locked, so whoever uses it has to check
        // locked() where that matters.
        link.wake();
        link.volumeBy(0.05);
        link.toggleMute();
        QCOMPARE(wakes, 1);
        QCOMPARE(steps, 1);
        QCOMPARE(mutes, 1);
        // Detaching names the object that was attached. This lets old controls that go away late
        // leave their replacement's attachment in place.
        link.detach(&other); // only the attached controls detach
        QVERIFY(link.attached());
        link.detach(&controls);
        QVERIFY(!link.attached());
        QVERIFY(!link.locked());
        link.wake();
        // The count is still 1, so the wake after detaching reached nobody.
        QCOMPARE(wakes, 1);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its moc output has to be included after it in
// this same file or the program will not link.
QUINTARO_TEST_GUILESS_MAIN(TestPlayerRules)
#include "test_player_rules.moc"
