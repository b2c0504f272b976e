// The player's health decisions as tables: when a still picture means a stall or a dead link,
// when a stream without picture gets another decoder or renderer, how drift is eased, and how a
// downloaded file that will not play is worded.

#include "features/player/data/playback_health.h"
#include "features/player/data/playback_report.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// Positions, buffer ends and durations are given to StallMonitor in microseconds, so 30 * kS is 30
// s. PictureMonitor further down takes milliseconds instead.
constexpr qint64 kS = 1'000'000;
// Sizes worded as "MB" are counted in these binary units: 1400 * kMiB reads as "1400 MB".
constexpr qint64 kMiB = 1'048'576;

// One tick of a two-minute stream standing still at 30 s.
StallAction still(StallMonitor &monitor, qint64 bufferUs, bool streaming = true, qint64 positionUs = 30 * kS)
{
    // bufferUs is the absolute point where the buffer ends, not the amount buffered: 35 * kS at
    // position 30 s means 5 s ahead. The third argument says that playback is running.
    return monitor.tick(bufferUs, 120 * kS, true, positionUs, streaming);
}

} // namespace

// Qt Test keeps column values in QVariant, so the enums need a metatype before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(StallAction)
Q_DECLARE_METATYPE(PictureAction)
Q_DECLARE_METATYPE(AvSyncAction)

class TestPlaybackHealth : public QObject
{
    Q_OBJECT

private slots:
    // With 5 s buffered ahead the data is there, so a still position points to decoding. The first
    // tick only stores the position; the third tick after it that finds the position unchanged
    // acts.
    void aStallWithDataTriesSoftwareThenGivesUp()
    {
        StallMonitor monitor;
        QCOMPARE(still(monitor, 35 * kS), StallAction::None); // first sight of the position
        QCOMPARE(still(monitor, 35 * kS), StallAction::None);
        QCOMPARE(still(monitor, 35 * kS), StallAction::None);
        QCOMPARE(still(monitor, 35 * kS), StallAction::RetrySoftware);

        // This call does two things: it clears the stored position, so counting starts again with
        // a recording tick, and it makes the next stall final, since software decoding has no
        // further fallback.
        monitor.markSoftwareTried();
        QCOMPARE(still(monitor, 35 * kS), StallAction::None); // only records the position
        QCOMPARE(still(monitor, 35 * kS), StallAction::None);
        QCOMPARE(still(monitor, 35 * kS), StallAction::None);
        QCOMPARE(still(monitor, 35 * kS), StallAction::GiveUp);
        // After GiveUp the monitor must stay silent, both for further ticks and for deadEnd, or
        // the viewer would get a second verdict on the same failure.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(still(monitor, 35 * kS), StallAction::None);
        QCOMPARE(monitor.deadEnd(30 * kS), StallAction::None);
    }

    // Only 1 s ahead counts as starved, so the freeze count applies and not the shorter stall
    // count. Two ticks record the position and the buffer end, then eight unchanged ones are
    // needed: the tenth tick in all reconnects.
    void aFrozenBufferReconnectsOnTheEighthTick()
    {
        StallMonitor monitor;
        const qint64 buffer = 31 * kS; // 1 s ahead, never moving
        QCOMPARE(still(monitor, buffer), StallAction::None); // the position is new
        QCOMPARE(still(monitor, buffer), StallAction::None); // the buffer end is new
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(still(monitor, buffer), StallAction::None);
        QCOMPARE(still(monitor, buffer), StallAction::Reconnect);
        QVERIFY(monitor.reconnected());

        // A second freeze before 60 s of progress past the reconnect point: the connection is lost.
        QCOMPARE(still(monitor, buffer, true, 50 * kS), StallAction::None);
        // This round takes nine ticks, not ten: the buffer end is still the 31 s stored before, so
        // only the new position had to be recorded. Position 50 s is 20 s past the reconnect at 30
        // s, too little to earn another one.
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(still(monitor, buffer, true, 50 * kS), StallAction::None);
        QCOMPARE(still(monitor, buffer, true, 50 * kS), StallAction::LostConnection);

        // Once playback has run 60 s past the reconnect point, a freeze reconnects again.
        QCOMPARE(still(monitor, 91 * kS, true, 90 * kS), StallAction::None);
        // 90 s is exactly 60 s past the reconnect at 30 s, so the limit is inclusive. The tick
        // that reaches it clears the flag, and the next freeze counts as a first one.
        QVERIFY(!monitor.reconnected());
        QCOMPARE(still(monitor, 91 * kS, true, 90 * kS), StallAction::None);
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(still(monitor, 91 * kS, true, 90 * kS), StallAction::None);
        QCOMPARE(still(monitor, 91 * kS, true, 90 * kS), StallAction::Reconnect);
    }

    // Each row replays a list of buffer ends and names the ticks that must answer. This pins down
    // both the choice between the stall and freeze counts and the exact tick on which each acts.
    void stallRoads_data()
    {
        QTest::addColumn<QList<qint64>>("bufferEnds"); // one tick each, position fixed at 30 s
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<QList<int>>("actingTicks"); // 1-based
        QTest::addColumn<StallAction>("action");

        // The buffer ends rise by 0.1 s up to 1.8 s ahead, then fall back to 30 s, first at i =
        // 18. Neighbours always differ, so the freeze count cannot build up, and a step backwards
        // counts as movement too. The row also shows that so small a buffer does not start the
        // stall count, although the position stands still.
        QList<qint64> moving;
        for (int i = 0; i < 40; ++i)
            moving << 30 * kS + (100'000 * (i + 1)) % 1'900'000;
        QTest::newRow("a moving buffer end never acts") << moving << true << QList<int>{} << StallAction::None;
        // Within 1 s of a 120 s end the stream is not starved: the stall road answers.
        QTest::newRow("buffer near the end is a stall")
            << QList<qint64>(4, 119'500'000) << true << QList<int>{4} << StallAction::RetrySoftware;
        // A local file has no connection to renew, so even 1 s ahead goes to the stall count. It
        // acts after the recording tick and three more, then every third tick: 4, 7, 10, 13. The
        // answer stays RetrySoftware because the loop below does not call markSoftwareTried.
        QTest::newRow("a local file only stalls")
            << QList<qint64>(13, 31 * kS) << false << QList<int>{4, 7, 10, 13} << StallAction::RetrySoftware;
        // The end lies 1 s behind the position, and this negative lead must still count as
        // starved. Tick 10 is two recording ticks plus eight unchanged ones.
        QTest::newRow("a buffer end behind the position is starved")
            << QList<qint64>(10, 29 * kS) << true << QList<int>{10} << StallAction::Reconnect;
    }

    void stallRoads()
    {
        QFETCH(QList<qint64>, bufferEnds);
        QFETCH(bool, streaming);
        QFETCH(QList<int>, actingTicks);
        QFETCH(StallAction, action);

        StallMonitor monitor;
        // Collecting the tick numbers catches an answer that is missing, early or extra in one
        // comparison. For the row without acting ticks the action column is not consulted.
        QList<int> acted;
        for (int i = 0; i < bufferEnds.size(); ++i) {
            const StallAction answer = still(monitor, bufferEnds.at(i), streaming);
            if (answer != StallAction::None) {
                acted << i + 1;
                QCOMPARE(answer, action);
            }
        }
        QCOMPARE(acted, actingTicks);
    }

    void pausingClearsTheCounts()
    {
        StallMonitor monitor;
        // Three ticks stop just short of acting, as the fourth would answer RetrySoftware.
        still(monitor, 35 * kS);
        still(monitor, 35 * kS);
        still(monitor, 35 * kS);
        // The first tick records the position and the other two add up to 8, so one tick stands
        // for 4 s.
        QCOMPARE(monitor.stalledSeconds(), 8);
        QCOMPARE(monitor.tick(35 * kS, 120 * kS, false, 30 * kS, true), StallAction::None);
        QCOMPARE(monitor.stalledSeconds(), 0);
        // While playing, ten ticks with this buffer would lead to a reconnect. Paused, even twenty
        // must leave the freeze count at zero, because a paused stream has no reason to fill its
        // buffer.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(monitor.tick(31 * kS, 120 * kS, false, 30 * kS, true), StallAction::None);
        QCOMPARE(monitor.frozenSeconds(), 0);
        // Without a known duration nothing is judged either.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(monitor.tick(35 * kS, 0, true, 30 * kS, true), StallAction::None);
    }

    // A dead end acts at once, without counting ticks. The second one comes 5 s after the
    // reconnect at 40 s, so the connection is given up as lost; reset() forgets that reconnect,
    // and the same position may reconnect again.
    void aDeadEndReconnectsOnceThenLosesTheConnection()
    {
        StallMonitor monitor;
        QCOMPARE(monitor.deadEnd(40 * kS), StallAction::Reconnect);
        QCOMPARE(monitor.deadEnd(45 * kS), StallAction::LostConnection);
        monitor.reset();
        QCOMPARE(monitor.deadEnd(45 * kS), StallAction::Reconnect);
    }

    // The width decides where the fault is sought. Without one, or with 0, nothing was decoded and
    // software decoding is next; with a real width the picture was decoded but not shown, so
    // software rendering comes first. A remedy already in use is passed over, and GiveUp is left
    // when no suitable one remains.
    void pictureMonitor_data()
    {
        QTest::addColumn<bool>("decoderFailed");
        QTest::addColumn<std::optional<int>>("videoWidth");
        QTest::addColumn<bool>("softwareDecode");
        QTest::addColumn<bool>("softwareRender");
        QTest::addColumn<qint64>("actsAtMs");
        QTest::addColumn<PictureAction>("action");

        // A typed empty optional, because the streamed value must match the column type. The
        // qint64(8000) casts below are there for the same reason.
        const std::optional<int> none;
        QTest::newRow("nothing decoded") << false << none << false << false << qint64(8000)
                                         << PictureAction::RetrySoftwareDecode;
        // A decoder message shortens the wait from 8000 to 3000 ms of blind time.
        QTest::newRow("after a decoder message") << true << none << false << false << qint64(3000)
                                                 << PictureAction::RetrySoftwareDecode;
        QTest::newRow("width 0 counts as nothing") << false << std::optional<int>(0) << true << false << qint64(8000)
                                                   << PictureAction::GiveUp;
        QTest::newRow("decoded, never shown") << false << std::optional<int>(1920) << false << false << qint64(8000)
                                              << PictureAction::RetrySoftwareRender;
        QTest::newRow("software rendering on") << false << std::optional<int>(1920) << false << true << qint64(8000)
                                               << PictureAction::RetrySoftwareDecode;
        QTest::newRow("both on") << false << std::optional<int>(1920) << true << true << qint64(8000)
                                 << PictureAction::GiveUp;
    }

    void pictureMonitor()
    {
        QFETCH(bool, decoderFailed);
        QFETCH(std::optional<int>, videoWidth);
        QFETCH(bool, softwareDecode);
        QFETCH(bool, softwareRender);
        QFETCH(qint64, actsAtMs);
        QFETCH(PictureAction, action);

        PictureMonitor monitor;
        // The second argument reports a visible picture and the seventh a pause by the viewer.
        // Both stay false here, so the time between ticks can count as blind.
        const auto tickAt = [&](qint64 ms) {
            return monitor.tick(decoderFailed, false, true, ms, softwareDecode, softwareRender, false, videoWidth);
        };
        QCOMPARE(tickAt(5000), PictureAction::None); // the first tick only sets the start
        // A seek forward by 40 s adds no blind time.
        QCOMPARE(tickAt(45'000), PictureAction::None);
        // One millisecond short of the limit must still be silent. This gap of up to 7999 ms
        // counts in full, whereas the 40 s jump before it was left out as a seek.
        QCOMPARE(tickAt(45'000 + actsAtMs - 1), PictureAction::None);
        QCOMPARE(tickAt(45'000 + actsAtMs), action);
        // Never the same answer twice, and nothing after giving up.
        QCOMPARE(tickAt(45'000 + actsAtMs + 4000), PictureAction::None);
        // Giving up stops the count as well.
        QCOMPARE(monitor.blindMs(), action == PictureAction::GiveUp ? actsAtMs : actsAtMs + 4000);
    }

    // Silence has two causes here: a pause by the viewer, which adds no blind time, and a picture
    // once seen, which settles the matter for good.
    void pictureMonitorStaysSilentOnceSeenOrPaused()
    {
        PictureMonitor monitor;
        QCOMPARE(monitor.tick(false, false, true, 0, false, false, true, {}), PictureAction::None);
        QCOMPARE(monitor.tick(false, false, true, 20'000, false, false, true, {}), PictureAction::None);
        QCOMPARE(monitor.blindMs(), 0); // paused by the viewer: no time counts
        // The second argument is true only in this call. The later ticks pass false again over 39
        // s and still get None, so the monitor must remember that a picture was seen.
        QCOMPARE(monitor.tick(false, true, true, 21'000, false, false, false, {}), PictureAction::None);
        QVERIFY(monitor.pictureSeen());
        QCOMPARE(monitor.tick(false, false, true, 40'000, false, false, false, {}), PictureAction::None);
        QCOMPARE(monitor.tick(false, false, true, 60'000, false, false, false, {}), PictureAction::None);

        // The software-render answer does not block a later software-decode answer.
        PictureMonitor relaunching;
        QCOMPARE(relaunching.tick(false, false, true, 0, false, false, false, 1280), PictureAction::None);
        QCOMPARE(relaunching.tick(false, false, true, 8000, false, false, false, 1280),
                 PictureAction::RetrySoftwareRender);
        // Blind time is not restarted by the first remedy: at 12 s it is already past the 8 s
        // limit, so with software rendering now on, the next remedy is named at once.
        QCOMPARE(relaunching.tick(false, false, true, 12'000, false, true, false, 1280),
                 PictureAction::RetrySoftwareDecode);
        // Software decoding is still reported as off, but that answer has been given and is not
        // repeated.
        QCOMPARE(relaunching.tick(false, false, true, 16'000, false, true, false, 1280), PictureAction::None);
    }

    // correction is the offset already applied, avsync the measured drift and next the offset
    // expected back, all in seconds. Small drift is left alone, medium drift is eased by moving
    // the offset, and large drift needs a reseek.
    void avSync_data()
    {
        QTest::addColumn<bool>("buffering");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("correction");
        QTest::addColumn<double>("avsync");
        QTest::addColumn<AvSyncAction>("action");
        QTest::addColumn<double>("next");

        QTest::newRow("0.07 is in step") << false << true << 0.0 << 0.07 << AvSyncAction::None << 0.0;
        // The quarter is 0.25 s, not a quarter of the drift: a drift of 0.5 moves the offset from
        // 0.0 to 0.25.
        QTest::newRow("0.5 moves a quarter") << false << true << 0.0 << 0.5 << AvSyncAction::Nudge << 0.25;
        // A drift this small is added whole: 0.1 + (-0.12) = -0.02. The offset may change sign on
        // the way.
        QTest::newRow("negative drift") << false << true << 0.1 << -0.12 << AvSyncAction::Nudge << -0.02;
        // A reseek starts afresh, so the offset of 0.3 built up so far goes back to 0.
        QTest::newRow("1.2 reseeks") << false << true << 0.3 << 1.2 << AvSyncAction::Reseek << 0.0;
        // The size of the drift decides and not its sign, and the limit of 1.0 itself already
        // reseeks.
        QTest::newRow("exactly 1.0 reseeks") << false << true << 0.0 << -1.0 << AvSyncAction::Reseek << 0.0;
        // A drift of 0.3 would normally nudge, but the offset has no room left. The decision
        // carries 0.0 and not the 1.0 passed in, so a None answer does not echo the current
        // offset.
        QTest::newRow("correction at its limit") << false << true << 1.0 << 0.3 << AvSyncAction::None << 0.0;
        QTest::newRow("buffering") << true << true << 0.0 << 0.5 << AvSyncAction::None << 0.0;
        // A drift of 2.0 would reseek during playback; while paused it must be ignored.
        QTest::newRow("paused") << false << false << 0.0 << 2.0 << AvSyncAction::None << 0.0;
    }

    void avSync()
    {
        QFETCH(bool, buffering);
        QFETCH(bool, playing);
        QFETCH(double, correction);
        QFETCH(double, avsync);
        QFETCH(AvSyncAction, action);
        QFETCH(double, next);

        const AvSyncDecision decision = decideAvSync(buffering, playing, correction, avsync);
        QCOMPARE(decision.action, action);
        // A tolerance is needed because 0.1 - 0.12 is not exactly -0.02 in binary floating point,
        // so an exact comparison could fail on a correct result.
        QVERIFY(qAbs(decision.correction - next) < 1e-9);
    }

    // The value arrives as text and may be padded, blank or a word. Whatever is not a finite
    // number must become an empty optional, not 0, since 0 would read as perfect sync.
    void parseAvSync_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");

        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("blank") << QStringLiteral("  ") << std::optional<double>();
        QTest::newRow("trimmed") << QStringLiteral(" -0.125\n") << std::optional<double>(-0.125);
        QTest::newRow("word") << QStringLiteral("unavailable") << std::optional<double>();
        // Many number parsers accept "nan" and "inf", so a successful conversion is not enough.
        // NaN would also slip through decideAvSync oddly, as each ordered comparison with it is
        // false.
        QTest::newRow("nan") << QStringLiteral("nan") << std::optional<double>();
        QTest::newRow("inf") << QStringLiteral("inf") << std::optional<double>();
        QTest::newRow("exponent") << QStringLiteral("1e-3") << std::optional<double>(0.001);
    }

    void parseAvSync()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(::parseAvSync(text), value);
    }

    // The three classifiers are independent, but each line here matches at most one of them. The
    // wording matters beyond its first words: "Failed to open" is fatal while "Failed to resolve"
    // is a network fault.
    void classifiers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fatal");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("decoder");

        // Lines as the engine prints them at error level.
        QTest::newRow("open failed") << QStringLiteral("Failed to open http://127.0.0.1:1/media.") << true << false
                                     << false;
        QTest::newRow("format") << QStringLiteral("Failed to recognize file format.") << true << false << false;
        QTest::newRow("no streams") << QStringLiteral("No video or audio streams selected.") << true << false << false;
        QTest::newRow("whitelist") << QStringLiteral("Protocol 'file' not on whitelist 'http,https'!") << true
                                   << false << false;
        QTest::newRow("refused") << QStringLiteral("tcp: Connection to tcp://127.0.0.1:1 failed: Connection refused")
                                 << false << true << false;
        QTest::newRow("resolve") << QStringLiteral("Failed to resolve hostname cdn.invalid") << false << true << false;
        QTest::newRow("timed out") << QStringLiteral("Connection timed out") << false << true << false;
        QTest::newRow("codec") << QStringLiteral("Could not open codec.") << false << false << true;
        QTest::newRow("video decoder") << QStringLiteral("Could not initialize video decoder.") << false << false
                                       << true;
        // The word "failed" alone must not trigger a classifier: a failed seek leaves playback
        // usable.
        QTest::newRow("harmless") << QStringLiteral("Seek failed") << false << false << false;
    }

    void classifiers()
    {
        QFETCH(QString, message);
        QFETCH(bool, fatal);
        QFETCH(bool, network);
        QFETCH(bool, decoder);
        // Each message goes through all three functions, so a phrase added to one that also
        // catches another's lines shows up here.
        QCOMPARE(mpvErrorLooksFatal(message), fatal);
        QCOMPARE(mpvErrorIsNetwork(message), network);
        QCOMPARE(mpvErrorLooksLikeVideoDecoderFailure(message), decoder);
    }

    // Sizes are rounded half up to whole units, except that anything above zero shows at least
    // "1": 300 KiB is about 0.29 and would otherwise read as an empty file. One byte below 1.5 MiB
    // still gives "1".
    void describeMb_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("300 KiB") << qint64(300 * 1024) << QStringLiteral("1");
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("1");
        QTest::newRow("half up") << qint64(kMiB + kMiB / 2) << QStringLiteral("2");
        QTest::newRow("just under half") << qint64(kMiB + kMiB / 2 - 1) << QStringLiteral("1");
        QTest::newRow("700 MiB") << 700 * kMiB << QStringLiteral("700");
    }

    void describeMb()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::describeMb(bytes), text);
    }

    // The file is judged by size before playing. The checks have an order: a missing file is
    // reported as missing although its length is 0, an empty one as empty even without an expected
    // size, and only then is the share of the expected size weighed.
    void judgeLocalBytes_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("message"); // empty: may be played
        QTest::addColumn<QString>("detail");

        const QString again = QStringLiteral("Delete it in Downloads and fetch it again.");
        QTest::newRow("missing") << false << std::optional<qint64>(1400 * kMiB) << qint64(0)
                                 << QStringLiteral("This download is no longer on disk. ") + again
                                 << QStringLiteral("file_on_disk=missing");
        QTest::newRow("half there") << true << std::optional<qint64>(1400 * kMiB) << 700 * kMiB
                                    << QStringLiteral("This download is incomplete — 700 of 1400 MB. ") + again
                                    << QStringLiteral("file_on_disk=partial");
        // 90 % of 1400 is 1260, so 1300 passes. The next row shows that the limit is inclusive:
        // 900 of 1000 may be played.
        QTest::newRow("over 90 %") << true << std::optional<qint64>(1400 * kMiB) << 1300 * kMiB << QString()
                                   << QString();
        QTest::newRow("exactly 90 %") << true << std::optional<qint64>(1000) << qint64(900) << QString() << QString();
        // Without an expected size no share can be worked out, so even 10 bytes are let through.
        QTest::newRow("no expected size") << true << std::optional<qint64>() << qint64(10) << QString() << QString();
        QTest::newRow("empty, size known") << true << std::optional<qint64>(1400 * kMiB) << qint64(0)
                                           << QStringLiteral("This download is empty — 0 of 1400 MB. ") + again
                                           << QStringLiteral("file_on_disk=empty");
        QTest::newRow("empty, size missing") << true << std::optional<qint64>() << qint64(0)
                                             << QStringLiteral("This download is empty. ") + again
                                             << QStringLiteral("file_on_disk=empty");
        // An expected size of 0 is worded like an unknown one, which avoids the senseless "0 of 0
        // MB".
        QTest::newRow("empty, size zero") << true << std::optional<qint64>(0) << qint64(0)
                                          << QStringLiteral("This download is empty. ") + again
                                          << QStringLiteral("file_on_disk=empty");
    }

    void judgeLocalBytes()
    {
        QFETCH(bool, exists);
        QFETCH(std::optional<qint64>, expected);
        QFETCH(qint64, length);
        QFETCH(QString, message);
        QFETCH(QString, detail);

        const auto verdict = ::judgeLocalBytes(exists, expected, length);
        // An empty message column stands for no verdict at all. The guard below is needed because
        // reading an empty optional would be undefined.
        QCOMPARE(verdict.has_value(), !message.isEmpty());
        if (verdict) {
            QCOMPARE(verdict->message, message);
            QCOMPARE(verdict->detail, detail);
        }
    }

    // The wording for a local file that was tried and failed. A missing file is reported as such
    // whatever the second argument says; for an existing file that argument decides whether the
    // file or the app is blamed.
    void localGiveUpComplaint()
    {
        QCOMPARE(::localGiveUpComplaint(false, false, 0),
                 QStringLiteral("This download is no longer on disk. Delete it in Downloads and fetch it again."));
        // 300 * 1024 bytes read as "1 MB", the same rounding up that describeMb gives.
        QCOMPARE(::localGiveUpComplaint(true, true, 300 * 1024),
                 QStringLiteral("This downloaded file would not play — 1 MB on disk. Delete it in Downloads and "
                                "fetch it again."));
        // Only the opening is compared, so the rest of this sentence can be reworded without
        // touching the test.
        QVERIFY(::localGiveUpComplaint(true, false, 5 * kMiB).startsWith(QStringLiteral("This app can no longer")));
    }

    // The detail is a line of key=value fields separated by spaces, so a value must not contain
    // blanks itself. An absent file key becomes "local", while content 0 and a missing or blank
    // episode drop their field entirely.
    void reportDetail_data()
    {
        QTest::addColumn<int>("contentId");
        QTest::addColumn<std::optional<QString>>("episode");
        QTest::addColumn<std::optional<QString>>("fileKey");
        QTest::addColumn<QString>("detail");

        QTest::newRow("stream episode") << 42 << std::optional<QString>(QStringLiteral("S01 E03"))
                                        << std::optional<QString>(QStringLiteral("7:15"))
                                        << QStringLiteral("file=7:15 content=42 ep=S01E03");
        QTest::newRow("local film") << 42 << std::optional<QString>() << std::optional<QString>()
                                    << QStringLiteral("file=local content=42");
        QTest::newRow("no content, blank label") << 0 << std::optional<QString>(QStringLiteral("  "))
                                                 << std::optional<QString>() << QStringLiteral("file=local");
        // Blanks and tabs go from inside the label as well as its ends, and nothing is padded: "
        // S2\t E 10 " becomes "S2E10", not "S02E10".
        QTest::newRow("tabs and runs") << 9 << std::optional<QString>(QStringLiteral(" S2\t E 10 "))
                                       << std::optional<QString>(QStringLiteral("1:2"))
                                       << QStringLiteral("file=1:2 content=9 ep=S2E10");
    }

    void reportDetail()
    {
        QFETCH(int, contentId);
        QFETCH(std::optional<QString>, episode);
        QFETCH(std::optional<QString>, fileKey);
        QFETCH(QString, detail);
        QCOMPARE(PlaybackReport::detailFor(contentId, episode, fileKey), detail);
        // These two checks do not depend on the row. They pin the exact code strings, which differ
        // from the enumerator names: SubtitleDrift is reported as "sub_drift" after the prefix.
        QCOMPARE(playbackProblemFaultCode(PlaybackProblem::Unplayable), QStringLiteral("reported_unplayable"));
        QCOMPARE(playbackProblemFaultCode(PlaybackProblem::SubtitleDrift), QStringLiteral("reported_sub_drift"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestPlaybackHealth)
#include "test_playback_health.moc"
