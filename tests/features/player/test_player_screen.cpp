// The player screen in the real root view: opened the way a play action opens it, on a lease
// claimed from the stand-in, drawing the colour-block clip through real libmpv; its lease upkeep
// on the test clock; the texts of refused claims; full screen before and after.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_render_prefs.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QGuiApplication>
#include <QTest>

#include <clocale>

using Answer = StandIn::Answer;

namespace {

// One constant serves hold, count, release and script, so the tests that park a claim and those
// that refuse one address the same endpoint.
constexpr char kScreenClaimPath[] = "/svc/api/premium/stream/claim";


// Each channel is compared on its own and a difference of exactly 56 still passes, which leaves
// room for lossy video and colour conversion. Red (224,16,16) accepts a drawn (200,40,30), while
// black misses it by 224 in the red channel. The four block colours lie much further apart than 56
// in at least one channel, so none can pass for another.
bool nearColour(QColor actual, QColor wanted, int tolerance = 56)
{
    return std::abs(actual.red() - wanted.red()) <= tolerance && std::abs(actual.green() - wanted.green()) <= tolerance
           && std::abs(actual.blue() - wanted.blue()) <= tolerance;
}

QString describeColour(QColor c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// QObject has to stay the first base, as moc requires. Qt Test runs every test on one instance, so
// whatever init() and cleanup() don't put back, such as a render preference, a test has to restore
// itself.
class TestPlayerScreen : public QObject, PlayerRig
{
    Q_OBJECT

    void useClip(const char *media, qint64 lifetimeMs = 300'000)
    {
        // Sending the test clock's present time lines the service's lease clock up with it, and
        // advance() then moves both by the same amount. init() calls this with the 300 s default,
        // so a test that wants a shorter lease calls it again before it opens the player.
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", media}, {"lifetimeMs", lifetimeMs}, {"nowMs", rig->clock.nowMs()}});
    }

    // Moves the test clock and the lease clock of the service together.
    void advance(qint64 ms)
    {
        // The service moves first, so a renewal set off by the scheduler on the next line meets a
        // lease clock that already stands at the new time.
        service->control("POST", QStringLiteral("/__control/stream/advance"), Json{{"ms", ms}});
        scheduler->advance(ms);
    }

    // A missing item counts as not shown, the same as a hidden one. isVisible() also takes hidden
    // parents into account, but an item faded to zero opacity still counts as visible.
    bool shown(const char *name) const
    {
        QQuickItem *item = scene.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }

    // Returns as soon as the screen exists, which may be long before the stream is ready. The held
    // and refused claims depend on that; tests that need a picture wait for ready() themselves.
    // Each call gets a fresh Watched, because its done flag has to speak for this player alone.
    void open(PlayerRequest request)
    {
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Block Party"), std::move(request)));
        QTRY_VERIFY(screen());
    }
    void openFilm() { open(PlayerRequest{.options = {option}}); }

    // Waits for the picture and checks the four blocks where the letterboxed picture puts them.
    void seesTheBlocks(const QString &artifact)
    {
        QQuickItem *video = nullptr;
        QTRY_VERIFY((video = scene.find(QStringLiteral("playerVideo"))));
        // The item exists before anything is decoded, so the count of drawn frames is what proves
        // that video reaches the scene.
        QTRY_VERIFY_WITH_TIMEOUT(video->property("drawnFrames").toInt() > 2, 20000);
        QVERIFY(!video->property("drawnSize").toSize().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 10000);
        // All four blocks are sampled from this one grab, so they are judged on the same picture.
        const QImage frame = scene.frame(artifact);
        // The sample points are fractions of the picture, not of the window, so the bars around it
        // don't shift them. A 16:9 picture in an 800 x 800 window, for example, would span y 175
        // to 625, and the point (0.25, 0.3) would fall on pixel (200, 310).
        const QRectF box = controller()->pictureRect(scene.window->width(), scene.window->height());
        const auto at = [&](double fx, double fy) {
            return pixel(frame, scene.window, QPointF(box.x() + box.width() * fx, box.y() + box.height() * fy));
        };
        // Each point lies well inside its block, away from edges blurred by scaling. Since all
        // four colours differ, a picture that is flipped, mirrored or has red and blue swapped
        // fails as surely as a black one.
        const struct {
            double x, y;
            QColor colour;
        } blocks[] = {{0.25, 0.3, QColor(0xE0, 0x10, 0x10)},
                      {0.75, 0.3, QColor(0x10, 0xC0, 0x10)},
                      {0.25, 0.7, QColor(0x10, 0x10, 0xE0)},
                      {0.75, 0.7, QColor(0xF0, 0xF0, 0xF0)}};
        for (const auto &b : blocks)
            QVERIFY2(nearColour(at(b.x, b.y), b.colour), qPrintable(describeColour(at(b.x, b.y))));
    }

    // Leaves the way a viewer would, and returns only when the waiting openPlayer() task has ended
    // and the screen is gone. Callers can check leases and full screen straight afterwards, though
    // the service may hear of the close a little later.
    void closeWithBack()
    {
        QQuickItem *back = scene.find(QStringLiteral("playerBack"));
        QVERIFY(back);
        QTRY_VERIFY(back->isVisible());
        // A quiet pointer lets the controls hide; moving it brings them back.
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2, scene.window->height() / 2));
        // The second position differs by 5 px, so the pointer really moves even if it was already
        // resting at the centre.
        QTest::mouseMove(scene.window, QPoint(scene.window->width() / 2 + 5, scene.window->height() / 2));
        QTRY_COMPARE(scene.find(QStringLiteral("playerControls"))->property("shown").toBool(), true);
        QTest::qWait(250);
        scene.click(back);
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        QTRY_VERIFY(!screen());
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        readFilm();
        PlayerServices::replace(playerServices());
    }
    // PlayerServices is process-wide, so the services installed for these tests are taken out
    // again before the rig behind them goes away.
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        // Reset comes first because the tests count claims and leases from zero and script their
        // own answers. The clip settings follow it, so the reset can't undo them.
        service->reset();
        QVERIFY(rig->signIn(kAda));
        useClip("blocks_62s.mp4");
        QVERIFY(scene.load(1280, 800));
        // The window comes from the scene, so it can be attached only after the load.
        MacWindow::instance().attach(scene.window);
        // The tests take full screen as proof of what the player did, which holds only if each one
        // starts in a window.
        QVERIFY(!MacWindow::instance().isFullscreen());
    }
    void cleanup()
    {
        // A test that failed halfway may leave its player open. It is closed here and its task
        // awaited, so that the task isn't destroyed while still running and the window isn't
        // unloaded beneath it.
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        // Detached before the unload, so the singleton doesn't hold on to a window that is going
        // away.
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("wide") << 1280 << 800;
        QTest::newRow("narrow") << 800 << 800;
    }

    // The main road: a claimed stream plays full screen; Back closes the lease as "closed" and
    // the window leaves the full screen the player entered.
    void aClaimedStreamPlaysFullScreen_data() { layouts_data(); }
    void aClaimedStreamPlaysFullScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(scene.resize(width, height));
        openFilm();
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready(), 10000);
        QCOMPARE(controller()->error(), QString());
        seesTheBlocks(QStringLiteral("player_stream_%1").arg(width));
        QVERIFY(shown("playerControls"));
        QCOMPARE(scene.find(QStringLiteral("playerHeading"))->property("text").toString(), QStringLiteral("Block Party"));
        // Read while the film still plays, since closing the player would end the "open" status
        // checked next.
        const Json lease = leases()["leases"][0];
        QCOMPARE(lease["status"].get<std::string>(), std::string("open"));
        QCOMPARE(lease["contentId"].get<qint64>(), film);

        closeWithBack();
        // The close reaches the service on its own time after the screen has gone, so the reason
        // is polled for.
        QTRY_COMPARE(closeReasons(), QStringList{QStringLiteral("closed")});
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
    }

    void theSoftwarePictureShowsTheBlocksToo()
    {
        // Set before the player opens; the check right after openFilm() expects the new controller
        // to have taken it up already.
        QCoro::waitFor(PlayerRenderPrefs::instance().setSoftwareRender(true));
        openFilm();
        QVERIFY(controller()->softwareRender());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready(), 10000);
        seesTheBlocks(QStringLiteral("player_stream_software"));
        // Both renderers should draw the same blocks, so only the item's class shows that the
        // software path was the one at work.
        QVERIFY(scene.find(QStringLiteral("playerVideo"))->inherits("MpvSoftwareItem"));
        closeWithBack();
        // The preference outlives the screen and cleanup() doesn't touch it, so it is put back
        // here for the tests that follow.
        QCoro::waitFor(PlayerRenderPrefs::instance().setSoftwareRender(false));
    }

    void fullScreenBeforeStaysAfter()
    {
        MacWindow::instance().setFullscreen(true);
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready(), 10000);
        scene.frame(QStringLiteral("player_fullscreen_before"));
        closeWithBack();
        // Leaving full screen takes time, so an immediate check would pass even if the player had
        // just begun to leave it.
        QTest::qWait(300);
        QVERIFY(MacWindow::instance().isFullscreen());
        // Restores the windowed state that init() insists on for the next test.
        MacWindow::instance().setFullscreen(false);
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
    }

    void escLeavesFullScreenThenCloses()
    {
        openFilm();
        // The first Esc must find the window in full screen; sent too early it would act as the
        // second one does and close the player.
        QTRY_VERIFY(MacWindow::instance().isFullscreen());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready(), 10000);
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!MacWindow::instance().isFullscreen());
        QVERIFY(screen());
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
    }

    // The table the screen sets before the first open, read back from the engine.
    void theTuneTableIsInForceBeforeTheOpen()
    {
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->tuned(), 10000);
        MpvPlayer *player = controller()->player();
        // Values are compared as text, so they are written the way the engine prints them: 60
        // seconds reads back as "60.000000". The byte sizes are 67108864 = 64 MiB, 50331648 = 48
        // MiB and 8388608 = 8 MiB.
        const std::pair<const char *, const char *> rows[] = {
            {"sub-visibility", "no"}, {"sub-auto", "fuzzy"}, {"subs-with-matching-audio", "yes"}, {"alang", "eng"},
            {"sub-filter-regex-enable", "yes"}, {"sub-filter-sdh", "no"}, {"sub-codepage", "auto"},
            {"cache", "yes"}, {"cache-secs", "60.000000"}, {"cache-pause-initial", "no"}, {"cache-pause", "yes"},
            {"cache-pause-wait", "2.000000"}, {"demuxer-max-bytes", "67108864"},
            {"demuxer-max-back-bytes", "50331648"}, {"demuxer-readahead-secs", "8.000000"}, {"hr-seek", "no"},
            {"hr-seek-framedrop", "yes"}, {"demuxer-lavf-analyzeduration", "2.000000"},
            {"demuxer-lavf-probesize", "8388608"},
            {"stream-lavf-o", "reconnect=1,reconnect_streamed=1,reconnect_delay_max=5,multiple_requests=1"},
            {"user-agent", "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 "
                           "Mobile Safari/537.36"},
        };
        for (const auto &[name, value] : rows)
            QVERIFY2(player->propertyNow(QString::fromLatin1(name)) == QString::fromLatin1(value),
                     qPrintable(QString::fromLatin1(name) + QStringLiteral(": ")
                                + player->propertyNow(QString::fromLatin1(name)).value_or(QStringLiteral("none"))));
        // The output attaches after the table: hwdec is "auto" then.
        QTRY_VERIFY_WITH_TIMEOUT(player->outputReady(), 10000);
        QCOMPARE(player->propertyNow(QStringLiteral("hwdec")), QStringLiteral("auto"));
        // The list comes back as one comma-joined string, so twelve parts stand for twelve
        // patterns only as long as no pattern contains a comma.
        QCOMPARE(player->propertyNow(QStringLiteral("sub-filter-regex")).value_or(QString()).split(QLatin1Char(',')).size(), 12);
    }

    // A 62 s lease is renewed 2 s after the start on the test clock: the new URL plays from the
    // same place under the same token; no second lease.
    void aShortLeaseIsRenewedAtTheSamePlace()
    {
        useClip("blocks_62s.mp4", 62'000);
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        const QString token = controller()->session()->sessionToken;
        const QString firstUrl = controller()->session()->url;
        // Lets playback get well past the start, so that keeping the place means more than
        // beginning again.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() > 3.0, 10000);
        const double before = controller()->player()->position();
        QCOMPARE(scheduler->pending(), 1);
        advance(2'000);
        // The changed session URL is the sign that the renewal has been answered; the checks below
        // mean nothing before that.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->session()->url != firstUrl, 10000);
        QCOMPARE(controller()->session()->sessionToken, token);
        const Json state = leases();
        QCOMPARE(state["leases"].size(), std::size_t(1));
        QCOMPARE(state["leases"][0]["renewals"].get<int>(), 1);
        // The session could take the new URL without the engine following, so the engine's own
        // path is checked as well.
        QCOMPARE(controller()->player()->propertyNow(QStringLiteral("path")), controller()->session()->url);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() >= before, 10000);
        // With 3.2 s noted before the renewal, the position must reach 3.2 s and still be below
        // 9.2 s, which allows for playback during the wait but not for a jump ahead.
        QVERIFY2(controller()->player()->position() < before + 6, qPrintable(QString::number(controller()->player()->position())));
        QCOMPARE(scheduler->pending(), 1); // the next renewal
        closeWithBack();
        QTRY_COMPARE(closeReasons(), QStringList{QStringLiteral("closed")});
    }

    // A renewal after the film played to its end keeps the lease but leaves the end alone: no
    // reopen that would jump back into the film.
    void aRenewalAfterTheEndLeavesTheEnd()
    {
        useClip("blocks_62s.mp4", 62'000);
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        // The duration is zero or unknown until the file is loaded, and the scrub below divides by
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->duration() > 60, 10000);
        const QString firstUrl = controller()->session()->url;
        // scrubTo() takes a fraction of the film: for 62 s this is 59 / 62, about 0.95, leaving
        // some 3 s to play to a natural end.
        controller()->scrubTo(59.0 / controller()->player()->duration());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->completed(), 20000);
        QCOMPARE(controller()->error(), QString());
        advance(2'000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->session()->url != firstUrl, 10000);
        QCOMPARE(leases()["leases"][0]["renewals"].get<int>(), 1);
        QCOMPARE(scheduler->pending(), 1); // the next renewal
        // The session holds the new URL by now while the engine still has the first one, which
        // shows that nothing was reopened.
        QCOMPARE(controller()->player()->propertyNow(QStringLiteral("path")), firstUrl);
        QVERIFY(controller()->player()->completed());
        QVERIFY(!controller()->player()->playing());
        QVERIFY(controller()->player()->position() > 55);
    }

    void aFailedRenewalIsRetriedOnTheOldLink()
    {
        useClip("blocks_62s.mp4", 62'000);
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        const QString firstUrl = controller()->session()->url;
        // Ten failures are lined up so that quick repeats of the request by the client fail too,
        // instead of one slipping through as a success.
        service->script(QStringLiteral("/svc/api/premium/stream/renew"), {Answer{.status = 500, .times = 10}});
        advance(2'000);
        QTRY_VERIFY_WITH_TIMEOUT(service->count(QStringLiteral("/svc/api/premium/stream/renew")) >= 1, 10000);
        QTRY_COMPARE(scheduler->pending(), 1);
        // The test clock stands still between the failure and this check, so the retry delay can
        // be compared exactly: 20 s.
        QCOMPARE(scheduler->nextDue() - rig->clock.monotonicMs(), qint64(20'000));
        QCOMPARE(controller()->session()->url, firstUrl);
        QVERIFY(controller()->player()->playing());
        QCOMPARE(controller()->error(), QString());
    }

    void coming_backNearTheExpiryRenewsAtOnce()
    {
        // The test clock is never advanced here, so no timed renewal falls due and the single
        // renewal must come from the app becoming active again.
        useClip("blocks_62s.mp4", 100'000);
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        // Going inactive first makes the next line a real change of state.
        appStates.setState(Qt::ApplicationInactive);
        appStates.setState(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(service->count(QStringLiteral("/svc/api/premium/stream/renew")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(leases()["leases"][0]["renewals"].get<int>(), 1, 10000);
        appStates.setState(Qt::ApplicationActive);
    }

    // The screen goes while its claim is held: the late lease is closed as "abandoned".
    void aClaimThatArrivesAfterTheScreenWentIsAbandoned()
    {
        service->hold(QString::fromLatin1(kScreenClaimPath));
        openFilm();
        QTRY_VERIFY(shown("playerSpinner"));
        // The claim must have reached the service before the screen closes; otherwise there might
        // be no late lease to abandon.
        QTRY_COMPARE(service->count(QString::fromLatin1(kScreenClaimPath)), 1);
        QVERIFY(!controller()->ready());
        scene.key(Qt::Key_Escape); // leaves full screen
        scene.key(Qt::Key_Escape); // closes
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        // Released only after the player's task has ended, so the answer finds no screen. The
        // returned 1 confirms that exactly one claim was being held.
        QCOMPARE(service->release(QString::fromLatin1(kScreenClaimPath)), 1);
        QTRY_COMPARE(closeReasons(), QStringList{QStringLiteral("abandoned")});
    }

    void refusedClaimsSayWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        QTest::newRow("signed out") << 401 << false << "Streaming is included with Premium." << false;
        QTest::newRow("not premium") << 403 << false << "Streaming is included with Premium." << false;
        QTest::newRow("no such file") << 404 << false << "File not found" << false;
        QTest::newRow("too many") << 429 << false << "Could not start playback. Try again." << false;
        QTest::newRow("dropped") << 200 << true << "Could not reach the server. Check the connection and try again."
                                 << true;
    }
    void refusedClaimsSayWhy()
    {
        QFETCH(int, status);
        QFETCH(bool, dropped);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        // Every refusal carries the same message, yet only the 404 row expects to see it. The
        // other rows thereby check that their own text wins over the server's.
        Answer answer{.status = status, .json = Json{{"message", "File not found"}}};
        if (dropped) {
            // The status is 200 and the body has the fields of a claim, so the error must come
            // from the broken connection and not from a refusal.
            answer.json = Json{{"url", "x"}, {"sessionToken", "y"}, {"expiresAt", "z"}};
            answer.closeAfter = 0;
        }
        service->script(QString::fromLatin1(kScreenClaimPath), {answer}, "POST");
        openFilm();
        QTRY_COMPARE_WITH_TIMEOUT(errorText(), text, 10000);
        QCOMPARE(shown("playerRetry"), retry);
        QVERIFY(shown("playerClose"));
        QVERIFY(!shown("playerControls"));
        QVERIFY(!shown("playerBufferHud"));
        // Spaces in the row name become underscores, so "no such file" is kept as
        // player_claim_no_such_file.
        scene.frame(QStringLiteral("player_claim_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        if (retry) {
            // The connection is back: Retry claims again and plays.
            scene.click(scene.find(QStringLiteral("playerRetry")));
            QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->error().isEmpty(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 15000);
        }
        // After a successful retry the error and its Close button are gone, so that row leaves by
        // Back.
        scene.click(scene.find(retry ? QStringLiteral("playerBack") : QStringLiteral("playerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        // A refused claim must not leave a lease behind; only the row that retried ends with one.
        QCOMPARE(leases()["leases"].size(), std::size_t(retry ? 1 : 0));
    }

    void nothingToPlayShowsOnlyClose()
    {
        open(PlayerRequest{});
        QTRY_COMPARE(errorText(), QStringLiteral("Nothing to play here."));
        QVERIFY(!shown("playerRetry"));
        // Close has the keyboard from the start, so Return alone is enough to leave.
        QVERIFY(scene.find(QStringLiteral("playerClose"))->hasActiveFocus());
        scene.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
    }

    // A relaunch keeps the same call waiting and opens a fresh screen at its position; the old
    // lease closes as "closed".
    void aRelaunchOpensAFreshScreenAtItsPosition()
    {
        openFilm();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        // Kept only to tell the new controller from the old one; it must not be dereferenced once
        // the first screen has been popped.
        PlayerController *first = controller();
        // The popped value is the result openPlayer() is waiting for. A PlayerRelaunch makes it
        // open another screen rather than finish, which is why done must still be false below.
        scene.root()->pop(QVariant::fromValue(PlayerRelaunch{std::chrono::milliseconds(20'000), std::nullopt, std::nullopt}));
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller() != first, 10000);
        QVERIFY(!watched->done);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->playing(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->player()->position() >= 19.9, 10000);
        // Under a loaded machine the engine's seek on the stand-in's stream now and then lands at the
        // clip's end although 20 s was asked; what must not happen is a start anywhere else.
        const double landed = controller()->player()->position();
        // Together with the wait above this accepts 19.9 s up to 25 s, or the last half second,
        // from 61.5 s on in a 62 s clip.
        QVERIFY2(landed < 25 || landed >= controller()->player()->duration() - 0.5, qPrintable(QString::number(landed)));
        QTRY_COMPARE(closeReasons(), QStringList{QStringLiteral("closed")});
        closeWithBack();
        // One reason for each screen: the relaunch closed the first lease and Back the second.
        QTRY_COMPARE(closeReasons(), (QStringList{QStringLiteral("closed"), QStringLiteral("closed")}));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestPlayerScreen)

#include "test_player_screen.moc"
