// The player against bare libmpv, in the same run, on a bench-made 1080p clip served by the
// stand-in:
//  - from the openPlayer call (in the real root view, lease claimed over loopback) to the first
//    frame the picture item draws, against a bare core (creation, a lease claimed alike,
//    loadfile, the first frame through the same OpenGL render API in a bare Qt Quick window);
//    and the mpv command line (--no-config --frames=1) from launch to exit;
//  - resident memory after 60 s of playback, and its growth over 5 more minutes, of the program's
//    root view playing the clip against a bare Qt Quick window with one libmpv item on the same
//    URL and cache options (two processes side by side).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/player/bench_player [rounds] [soak seconds after the first minute]'

#include "app/app_main.h"
#include "player/player_bench_kit.h"

#include "features/shell/shell_scene.h"

#include "core/theme/app_fonts.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "support/isolate_state.h"
#include "support/item_search.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <clocale>

using namespace bench;

namespace {

constexpr int kDefaultRounds = 7;
constexpr int kFirstMinuteS = 60;
constexpr int kDefaultSoakS = 300;

struct Watched {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
};

void setUpGui()
{
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
}

// ---- the program's player ----

struct AppPlayer {
    explicit AppPlayer(PlayerRig &r) : rig(r) {}

    PlayerRig &rig;
    ShellScene scene;
    std::unique_ptr<Watched> watched;

    bool load()
    {
        if (!scene.load(1280, 800))
            return false;
        MacWindow::instance().attach(scene.window);
        return true;
    }
    PlayerController *controller() const
    {
        QQuickItem *screen = scene.find(QStringLiteral("PlayerScreen"));
        return screen ? screen->property("controller").value<PlayerController *>() : nullptr;
    }
    // Read straight off the item once it is there, as the bare side reads its own; until then
    // searched for under the player's page only. A search of the whole window's items at every
    // turn of the waiting loop loaded the program's event loop alone.
    QPointer<QQuickItem> screen;
    QPointer<QQuickItem> video;
    int drawnFrames()
    {
        if (!video) {
            if (!screen)
                screen = scene.find(QStringLiteral("PlayerScreen"));
            QList<QQuickItem *> found;
            findAllNamed(screen, QStringLiteral("playerVideo"), found);
            video = found.value(0);
        }
        return video ? video->property("drawnFrames").toInt() : 0;
    }
    // Milliseconds from the call to the first drawn frame, or a negative number.
    double open()
    {
        watched = std::make_unique<Watched>();
        screen = nullptr;
        video = nullptr;
        const qint64 started = monotonicNs();
        // From the start, as the bare core plays: the stand-in keeps a saved position for this title.
        PlayerRequest request;
        request.options = {rig.option};
        request.startOver = true;
        watched->run(openPlayer(scene.shell(), rig.film, std::nullopt, QStringLiteral("Bench"), std::move(request)));
        if (!waitFor([&] { return drawnFrames() > 0; }, 30'000))
            return -1;
        return msSince(started);
    }
    void close()
    {
        if (PlayerController *c = controller())
            c->closePlayer();
        waitFor([&] { return watched->done && !scene.find(QStringLiteral("PlayerScreen")); }, 15'000);
        // The closing fade and the core's end on its pool thread.
        QTest::qWait(500);
    }
};

// ---- bare libmpv ----

struct BarePlayer {
    PlayerRig &rig;
    QTemporaryDir cacheDir;
    QQuickWindow window;
    BareMpvItem *item = nullptr;
    std::optional<StreamSession> session;

    explicit BarePlayer(PlayerRig &r) : rig(r)
    {
        window.setColor(Qt::black);
        window.resize(1280, 800);
        item = new BareMpvItem(window.contentItem());
        QObject::connect(&window, &QQuickWindow::widthChanged, item, [this] { item->setWidth(window.width()); });
        QObject::connect(&window, &QQuickWindow::heightChanged, item, [this] { item->setHeight(window.height()); });
    }
    ~BarePlayer() { stop(); }

    bool show()
    {
        window.showFullScreen();
        item->setSize(window.size());
        return QTest::qWaitForWindowExposed(&window);
    }
    double open()
    {
        const qint64 started = monotonicNs();
        mpv_handle *core = bareCore(cacheDir.path());
        if (!core)
            return -1;
        item->setCore(core);
        session = rig.claim();
        if (!session)
            return -1;
        // The player opens only once its render context exists, and so does this.
        if (!waitFor([&] { return item->m_contextReady.load(); }, 10'000))
            return -1;
        loadFile(core, session->url);
        const int before = item->frames();
        if (!waitFor([&] { return item->frames() > before; }, 30'000))
            return -1;
        return msSince(started);
    }
    void stop()
    {
        endBareCore(item);
        if (session)
            rig.close(*std::exchange(session, std::nullopt));
    }
};

int runTiming(int rounds)
{
    PlayerRig rig;
    if (!rig.start()) {
        std::fprintf(stderr, "[bench] the rig could not sign in or read the catalogue\n");
        return 1;
    }
    AppPlayer app(rig);
    if (!app.load()) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    BarePlayer bare(rig);
    QList<double> appMs, bareMs;
    // One discarded run of each first: libraries and decoders load on first use.
    for (int round = -1; round < rounds; ++round) {
        const bool appFirst = round % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == appFirst) {
                bare.window.hide();
                app.scene.window->raise();
                app.scene.window->requestActivate();
                QTest::qWait(200);
                const double ms = app.open();
                app.close();
                if (ms < 0) {
                    std::fprintf(stderr, "[bench] the player showed no frame\n");
                    return 1;
                }
                if (round >= 0)
                    appMs << ms;
            } else {
                if (!bare.show())
                    return 1;
                QTest::qWait(200);
                const double ms = bare.open();
                bare.stop();
                if (ms < 0) {
                    std::fprintf(stderr, "[bench] bare libmpv showed no frame\n");
                    return 1;
                }
                if (round >= 0)
                    bareMs << ms;
            }
        }
    }
    bare.window.hide();

    // The command line, from launch to exit, on a lease of its own.
    QList<double> cliMs;
    int cliExit = -1;
    const QStringList cliArguments{QStringLiteral("--no-config"), QStringLiteral("--frames=1")};
    for (int round = -1; round < rounds; ++round) {
        const auto session = rig.claim();
        if (!session)
            return 1;
        QProcess mpv;
        mpv.setProcessChannelMode(QProcess::MergedChannels);
        const qint64 started = monotonicNs();
        mpv.start(QStringLiteral("mpv"), cliArguments + QStringList{session->url});
        const bool ended = mpv.waitForFinished(60'000);
        const double ms = msSince(started);
        rig.close(*session);
        // Without an audio device mpv ends with 2 after the frame; only a crash or a hang spoils the run.
        if (!ended || mpv.exitStatus() != QProcess::NormalExit) {
            std::fprintf(stderr, "[bench] mpv did not end: %s\n", mpv.readAll().right(400).constData());
            break;
        }
        cliExit = mpv.exitCode();
        if (round >= 0)
            cliMs << ms;
    }

    std::printf("timing rounds=%d app_median=%.1f app_p90=%.1f bare_median=%.1f bare_p90=%.1f cli_median=%.1f "
                "cli_n=%d cli_exit=%d\n",
                rounds, median(appMs), percentile(appMs, 0.9), median(bareMs), percentile(bareMs, 0.9),
                median(cliMs), int(cliMs.size()), cliExit);
    std::fflush(stdout);
    MacWindow::instance().attach(nullptr);
    return 0;
}

// Plays the clip for the first minute and the soak after it; prints the resident memory at both.
int runSoak(bool program, int soakS)
{
    PlayerRig rig;
    rig.realTimers = true;
    if (!rig.start())
        return 1;
    std::unique_ptr<AppPlayer> app;
    std::unique_ptr<BarePlayer> bare;
    std::function<double()> position;
    if (program) {
        app = std::make_unique<AppPlayer>(rig);
        if (!app->load() || app->open() < 0)
            return 1;
        position = [&] {
            PlayerController *c = app->controller();
            return c && c->player() ? c->player()->position() : -1.0;
        };
    } else {
        bare = std::make_unique<BarePlayer>(rig);
        if (!bare->show() || bare->open() < 0)
            return 1;
        position = [&] {
            double seconds = -1;
            mpv_get_property(bare->item->core(), "time-pos", MPV_FORMAT_DOUBLE, &seconds);
            return seconds;
        };
    }
    // A line every 30 s on stderr: where playback is and what the process holds.
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &report, [&] {
        std::fprintf(stderr, "[bench] %s: position %.1f s, resident %.1f MiB\n", program ? "program" : "bare",
                     position(), double(residentKb()) / 1024.0);
    });
    report.start(qEnvironmentVariableIntValue("QUINTARO_BENCH_REPORT_MS") > 0 ? qEnvironmentVariableIntValue("QUINTARO_BENCH_REPORT_MS") : 30'000);
    QTest::qWait(kFirstMinuteS * 1000);
    const qint64 first = residentKb();
    const double firstPosition = position();
    QTest::qWait(soakS * 1000);
    const qint64 last = residentKb();
    const double lastPosition = position();
    std::printf("soak program=%d rss_first_kb=%lld rss_last_kb=%lld position_first=%.1f position_last=%.1f\n",
                program ? 1 : 0, static_cast<long long>(first), static_cast<long long>(last), firstPosition,
                lastPosition);
    std::fflush(stdout);
    if (app)
        app->close();
    return 0;
}

// ---- the driver ----

QByteArray runChild(const QStringList &arguments, QProcess &child)
{
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    QObject::connect(&child, &QProcess::readyReadStandardError, &child,
                     [&child] { std::fputs(child.readAllStandardError().constData(), stderr); });
    child.start(QCoreApplication::applicationFilePath(), arguments);
    return {};
}

QByteArray lineOf(const QByteArray &out, const char *prefix)
{
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith(prefix))
            return line;
    return {};
}

double field(const QByteArray &line, const char *name)
{
    for (const QByteArray &part : line.split(' '))
        if (part.startsWith(QByteArray(name) + '='))
            return part.mid(int(qstrlen(name)) + 1).toDouble();
    return 0;
}

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;
    const int soakS = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : kDefaultSoakS;
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    const QString media = mediaFolder();
    if (media.isEmpty())
        return 1;
    StandIn service(StandIn::Options{.arguments = {QStringLiteral("--media-dir"), media}});
    qputenv("QUINTARO_BENCH_ORIGIN", service.origin().toUtf8());

    QProcess timing;
    runChild({QStringLiteral("--timing"), QString::number(rounds)}, timing);
    if (!timing.waitForFinished(30 * 60'000) || timing.exitCode() != 0) {
        std::fprintf(stderr, "[bench] the timing run failed\n");
        return 1;
    }
    const QByteArray times = lineOf(timing.readAllStandardOutput(), "timing ");

    // The two soaks side by side: each holds one decoder.
    QProcess soakApp, soakBare;
    runChild({QStringLiteral("--soak-program"), QString::number(soakS)}, soakApp);
    runChild({QStringLiteral("--soak-bare"), QString::number(soakS)}, soakBare);
    const int soakWaitMs = (kFirstMinuteS + soakS + 120) * 1000;
    const bool appEnded = soakApp.waitForFinished(soakWaitMs) && soakApp.exitCode() == 0;
    const bool bareEnded = soakBare.waitForFinished(soakWaitMs) && soakBare.exitCode() == 0;
    if (!appEnded || !bareEnded) {
        std::fprintf(stderr, "[bench] a soak run failed\n");
        return 1;
    }
    const QByteArray appSoak = lineOf(soakApp.readAllStandardOutput(), "soak ");
    const QByteArray bareSoak = lineOf(soakBare.readAllStandardOutput(), "soak ");

    const double appMedian = field(times, "app_median");
    const double bareMedian = field(times, "bare_median");
    std::printf("rounds: %d (each side once more first, discarded)\n", rounds);
    std::printf("openPlayer to first drawn frame: median %.0f ms, p90 %.0f ms\n", appMedian, field(times, "app_p90"));
    std::printf("bare libmpv (create, claim, loadfile, first frame): median %.0f ms, p90 %.0f ms\n", bareMedian,
                field(times, "bare_p90"));
    std::printf("ratio %.2f (goal <= 1.30)\n", bareMedian > 0 ? appMedian / bareMedian : 0.0);
    std::printf("mpv --no-config --frames=1 <claimed URL>, launch to exit: median %.0f ms (%d runs, exit code %d)\n",
                field(times, "cli_median"), int(field(times, "cli_n")), int(field(times, "cli_exit")));
    const double appFirst = field(appSoak, "rss_first_kb") / 1024.0;
    const double appLast = field(appSoak, "rss_last_kb") / 1024.0;
    const double bareFirst = field(bareSoak, "rss_first_kb") / 1024.0;
    const double bareLast = field(bareSoak, "rss_last_kb") / 1024.0;
    std::printf("resident memory after %d s of the 1080p clip: program %.1f MiB, bare window + libmpv item %.1f MiB, "
                "ratio %.2f (goal <= 1.30)\n",
                kFirstMinuteS, appFirst, bareFirst, bareFirst > 0 ? appFirst / bareFirst : 0.0);
    std::printf("growth over %d s more: program %+.1f MiB (goal < 5), bare %+.1f MiB; positions %.0f -> %.0f s and "
                "%.0f -> %.0f s\n",
                soakS, appLast - appFirst, bareLast - bareFirst, field(appSoak, "position_first"),
                field(appSoak, "position_last"), field(bareSoak, "position_first"), field(bareSoak, "position_last"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    isolateState("bench_player");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (!mode.startsWith("--"))
        return drive(argc, argv);
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    useScratchHome();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    applySceneGraphSettings();
    QGuiApplication app(argc, argv);
    setUpGui();
    const int number = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 0;
    if (mode == "--timing")
        return runTiming(number > 0 ? number : kDefaultRounds);
    if (mode == "--soak-program")
        return runSoak(true, number > 0 ? number : kDefaultSoakS);
    if (mode == "--soak-bare")
        return runSoak(false, number > 0 ? number : kDefaultSoakS);
    return 2;
}
