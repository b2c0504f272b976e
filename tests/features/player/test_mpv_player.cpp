/*
 * Runs the player engine through creation, opening, seeking, drawing and disposal, and reads its
 * state back as property text. Requests are coroutines: a helper starts one, records its end or
 * its error in a shared holder, and the test polls that holder while the event loop turns. The
 * drawing checks attach a video item in a real window, which gives the engine its render context.
 * The other tests have no item, and those that open a clip turn the video track on first, so that
 * there is a stream to play. The numeric locale has to be set before the first player is created.
 */
#include "features/player/mpv_player.h"
#include "features/player/mpv_software_item.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_lifetime.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <clocale>
#include <memory>

namespace {

// Runs a task to its end while the event loop keeps turning.
template<typename T>
struct RunOutcome {
    // Set last, after the value or the error, so a test that sees it true can read the other
    // fields.
    bool done = false;
    std::optional<T> value;
    QString error;
};

// Task and holder are taken by value so that they live in the coroutine's own frame. The shared
// holder therefore outlasts a test that gives up waiting and returns early.
template<typename T>
QCoro::Task<void> follow(QCoro::Task<T> task, std::shared_ptr<RunOutcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (const std::exception &e) {
        // An exception is kept as text instead of escaping into the event loop. An empty error
        // together with done means success.
        out->error = QString::fromUtf8(e.what());
    }
    out->done = true;
}

template<typename T>
std::shared_ptr<RunOutcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<RunOutcome<T>>();
    follow(std::move(task), out);
    return out;
}

// A holder for tasks without a result, since std::optional<void> cannot exist.
struct Done {
    bool done = false;
    QString error;
};

std::shared_ptr<Done> startVoid(QCoro::Task<void> task)
{
    auto out = std::make_shared<Done>();
    // The lambda captures nothing and gets everything as parameters: the closure is a temporary
    // that is gone after this statement, while the coroutine may still be suspended, and captures
    // would dangle.
    [](QCoro::Task<void> t, std::shared_ptr<Done> o) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            o->error = QString::fromUtf8(e.what());
        }
        o->done = true;
    }(std::move(task), out);
    return out;
}

// Compares channel by channel, because video decoding and scaling shift colours a little. With 48
// a wanted red of 224 accepts 176 and up, and a wanted 16 accepts up to 64, so the four block
// colours cannot be taken for one another.
bool near(QColor actual, QColor wanted, int tolerance = 48)
{
    return std::abs(actual.red() - wanted.red()) <= tolerance && std::abs(actual.green() - wanted.green()) <= tolerance
           && std::abs(actual.blue() - wanted.blue()) <= tolerance;
}

QString describe(QColor c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// The engine against real libmpv and the stand-in's clips over loopback HTTP.
class TestMpvPlayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;

    QUrl clip(const char *name) const { return service->url(QStringLiteral("/media/") + QString::fromLatin1(name)); }

    // Shows the video item in a 640x360 window, opens the clip at 5 s and checks what the window
    // shows: the four blocks in their corners.
    template<typename Item>
    void drawsTheBlocks(const QString &artifact)
    {
        // Declared before the player, so on every way out, a failed check included, the player is
        // destroyed first while the window and its item still exist.
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(640, 360);
        auto *item = new Item(window.contentItem());
        item->setSize(QSizeF(640, 360));
        MpvPlayer player;
        QVERIFY(!player.isDisposed());
        item->setPlayer(&player);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // This request waits for a render context, so the item must have its player and the window
        // must be exposed before it can finish.
        auto output = startVoid(player.videoOutput(true));
        QTRY_VERIFY_WITH_TIMEOUT(output->done, 10000);
        QCOMPARE(output->error, QString());
        // A new player starts with "vo" at null and "vid" at no, as the creation table shows; both
        // must have changed by now.
        QCOMPARE(player.propertyNow(QStringLiteral("vo")), QStringLiteral("libmpv"));
        QCOMPARE(player.propertyNow(QStringLiteral("vid")), QStringLiteral("auto"));

        auto opened = startVoid(player.open(clip("blocks_30s.mp4").toString(), 5.0, true));
        QTRY_VERIFY_WITH_TIMEOUT(opened->done, 10000);
        QCOMPARE(opened->error, QString());
        // Waits for a few drawn frames so that the grab below does not catch the window's black
        // background.
        QTRY_VERIFY_WITH_TIMEOUT(item->drawnFrames() > 2, 15000);
        QVERIFY(!item->drawnSize().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 5.0, 10000);
        // Playback runs on while the test waits, so the position is checked as a range and not as
        // an exact value.
        QVERIFY2(player.position() < 9.0, qPrintable(QString::number(player.position())));
        // The clip's own size, not the 640x360 of the item that it is scaled up to.
        QCOMPARE(player.videoWidth(), 320);
        QCOMPARE(player.videoHeight(), 180);
        QVERIFY(player.playing());

        const QImage frame = window.grabWindow();
        const QString artifacts = qEnvironmentVariable("QUINTARO_TEST_ARTIFACTS");
        if (!artifacts.isEmpty()) {
            QDir().mkpath(artifacts);
            frame.save(artifacts + QLatin1Char('/') + artifact + QStringLiteral(".png"));
        }
        // The grabbed image is in device pixels and the points are in window units: at a ratio of
        // 2 the point 480,270 is read at 960,540.
        const qreal dpr = window.effectiveDevicePixelRatio();
        const auto at = [&](int x, int y) { return frame.pixelColor(int(x * dpr), int(y * dpr)); };
        // The centres of the four 320x180 quarters of the window, far from the edges where scaling
        // blends neighbouring blocks.
        const struct {
            QPoint point;
            QColor colour;
        } blocks[] = {{{160, 90}, QColor(0xE0, 0x10, 0x10)},
                      {{480, 90}, QColor(0x10, 0xC0, 0x10)},
                      {{160, 270}, QColor(0x10, 0x10, 0xE0)},
                      {{480, 270}, QColor(0xF0, 0xF0, 0xF0)}};
        for (const auto &b : blocks)
            QVERIFY2(near(at(b.point.x(), b.point.y()), b.colour),
                     qPrintable(describe(at(b.point.x(), b.point.y())) + QStringLiteral(" at ")
                                + QString::number(b.point.x()) + QLatin1Char(',') + QString::number(b.point.y())));
        player.dispose();
        QVERIFY(player.isDisposed());
    }

private slots:
    void initTestCase()
    {
        // libmpv refuses to create a player unless the numeric locale is "C", and on Unix the Qt
        // application object sets the locale from the environment. This slot runs after that
        // object is built, so the setting holds for the tests that follow.
        std::setlocale(LC_NUMERIC, "C");
        service = std::make_unique<StandIn>();
    }

    void theOpenGLItemDrawsTheBlocks() { drawsTheBlocks<MpvVideoItem>(QStringLiteral("mpv_gl_blocks")); }
    void theSoftwareItemDrawsTheBlocks() { drawsTheBlocks<MpvSoftwareItem>(QStringLiteral("mpv_sw_blocks")); }

    // Values are compared in the engine's own text form, so a timeout of 5 seconds reads
    // "5.000000" and a 64 MiB limit reads "67108864". A change to the options set at creation has
    // to be made here too.
    void creationSetsItsTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        const std::pair<const char *, const char *> rows[] = {
            {"vid", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"config", "no"},
            {"idle", "yes"}, {"pause", "yes"}, {"keep-open", "yes"}, {"audio-display", "no"},
            {"network-timeout", "5.000000"}, {"scale", "bilinear"}, {"dscale", "bilinear"}, {"dither", "no"},
            {"cache", "yes"}, {"cache-on-disk", "yes"}, {"hr-seek", "yes"}, {"hr-seek-framedrop", "no"},
            {"correct-downscaling", "no"}, {"linear-downscaling", "no"}, {"sigmoid-upscaling", "no"},
            {"hdr-compute-peak", "no"}, {"subs-with-matching-audio", "yes"}, {"osc", "no"}, {"osd-level", "0"},
            {"title", "Quintaro"}, {"demuxer-max-bytes", "67108864"}, {"demuxer-max-back-bytes", "67108864"},
            {"vo", "null"}, {"ao", "pipewire,pulse,alsa,jack"}, {"sub-ass", "no"}, {"sub-visibility", "no"}, {"secondary-sub-visibility", "no"},
            {"demuxer-lavf-o", "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
                               "protocol_whitelist=http,https,tcp,tls,crypto"},
        };
        for (const auto &[name, value] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(value);
    }
    void creationSetsItsTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // A new player for each row, so no row sees a property that another one changed.
        MpvPlayer player;
        QCOMPARE(player.propertyNow(name), value);
    }

    void anOptionTheEngineLacksIsSkipped()
    {
        MpvPlayer player;
        QVERIFY(!player.isDisposed());
        // The whole list is compared, so one more option refused by the installed libmpv fails the
        // test as well.
        QCOMPARE(player.skippedOptions(), QStringList{QStringLiteral("subs-fallback")});
        // The disk cache has its folder, or every open would fail.
        const auto dir = player.propertyNow(QStringLiteral("cache-dir"));
        QVERIFY(dir && !dir->isEmpty() && QDir(*dir).exists());
    }

    // seekSafely turns disposal into a plain false, while a direct property change on the same
    // player raises it as an error.
    void aSeekOnADisposedPlayerYieldsFalse()
    {
        MpvPlayer player;
        player.dispose();
        auto seek = start(PlayerLifetime::seekSafely(&player, 3.0));
        QTRY_VERIFY(seek->done);
        QCOMPARE(seek->error, QString());
        // An optional holding false, which differs from the empty one left behind by a task that
        // raised.
        QCOMPARE(seek->value, std::optional<bool>(false));
        auto set = startVoid(player.setProperty(QStringLiteral("pause"), QStringLiteral("yes")));
        QTRY_VERIFY(set->done);
        QVERIFY(set->error.contains(QLatin1String("has been disposed")));
    }

    // The counterpart of the test above: seekSafely swallows disposal alone, and a refusal by the
    // engine reaches the caller with its message.
    void aSeekFailingForAnotherReasonRaisesIt()
    {
        // Nothing loaded: the engine refuses the seek itself.
        MpvPlayer player;
        auto seek = start(PlayerLifetime::seekSafely(&player, 3.0));
        QTRY_VERIFY(seek->done);
        QVERIFY2(seek->error.startsWith(QLatin1String("command seek failed")), qPrintable(seek->error));
    }

    void disposingWhileARequestWaitsFailsIt()
    {
        MpvPlayer player;
        auto output = startVoid(player.videoOutput(true)); // no item: waits for a render context
        // Gives the request time to finish wrongly; still pending here, it can be ended only by
        // the disposal below. Without that a caller would wait for good.
        QTest::qWait(50);
        QVERIFY(!output->done);
        player.dispose();
        QTRY_VERIFY(output->done);
        QVERIFY(output->error.contains(QLatin1String("has been disposed")));
    }

    void theLoadHookSetsTheStartAndTheUnloadHookClearsIt()
    {
        MpvPlayer player;
        // Decoded without an output: this machine has no sound card either, and a file with no
        // stream to play ends at once.
        auto video = startVoid(player.setProperty(QStringLiteral("vid"), QStringLiteral("auto")));
        // The track must be on before the open, since players are created with "vid" at no.
        QTRY_VERIFY(video->done);
        auto opened = startVoid(player.open(clip("blocks_30s.mp4").toString(), 12.5, false));
        QTRY_VERIFY_WITH_TIMEOUT(opened->done, 10000);
        QCOMPARE(opened->error, QString());
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 29, 10000);
        // Within a frame (25 per second) of the start asked for.
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.position() - 12.5) <= 0.041, 10000);
        QVERIFY(!player.playing());
        auto stopped = start(player.command({QStringLiteral("stop")}));
        QTRY_VERIFY(stopped->done);
        // "start" is an engine option that outlives the file, so a value left at 12.5 would move
        // the start of the next one. It is polled because the hook may run after the command has
        // been answered.
        QTRY_COMPARE(player.propertyNow(QStringLiteral("start")), QStringLiteral("none"));
    }

    void aSecondOpenReplacesTheFirstFromItsOwnStart_data()
    {
        QTest::addColumn<bool>("play");
        QTest::newRow("paused") << false;
        QTest::newRow("playing") << true;
    }

    // A second open in the same engine: it holds the new file alone, starts it where asked and
    // plays it only when asked.
    void aSecondOpenReplacesTheFirstFromItsOwnStart()
    {
        QFETCH(bool, play);
        MpvPlayer player;
        auto video = startVoid(player.setProperty(QStringLiteral("vid"), QStringLiteral("auto")));
        QTRY_VERIFY(video->done);
        auto first = startVoid(player.open(clip("blocks_30s.mp4").toString(), 12.5, false));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        QCOMPARE(first->error, QString());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.position() - 12.5) <= 0.041, 10000);

        // The second clip is told apart by its numbers: 40 s lies past the end of the first, and a
        // duration above 61 cannot be the first one's. A start left over from the first open would
        // show as 12.5.
        auto second = startVoid(player.open(clip("blocks_62s.mp4").toString(), 40.0, play));
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 10000);
        QCOMPARE(second->error, QString());
        QTRY_VERIFY_WITH_TIMEOUT(player.duration() > 61, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 40.0 - 0.041, 10000);
        // One entry means that the new file replaced the old one and was not queued behind it.
        QCOMPARE(player.propertyNow(QStringLiteral("playlist-count")), QStringLiteral("1"));
        if (play) {
            QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 10000);
            QVERIFY(player.position() < 50);
        } else {
            QVERIFY(std::abs(player.position() - 40.0) <= 0.041);
            // Leaves time for a late start of playback to show itself.
            QTest::qWait(300);
            QVERIFY(!player.playing());
        }
        QStringList names;
        for (const QStringList &command : player.commandLog())
            names << command.value(0);
        // The log also holds the first open's commands, so its last four names are compared.
        // Stopping and clearing come before the load, which leaves the new file alone in the list.
        const QStringList run{QStringLiteral("stop"), QStringLiteral("playlist-clear"),
                              QStringLiteral("playlist-play-index"), QStringLiteral("loadfile")};
        QCOMPARE(names.mid(names.size() - run.size()), run);
    }
};

// Builds the application object before the test, because the drawing tests open windows and the
// coroutines need an event loop. The result of qExec becomes the exit code, so failures reach the
// caller.
QUINTARO_TEST_ENTRY(argc, argv)
{
    QGuiApplication app(argc, argv);
    TestMpvPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mpv_player.moc"
