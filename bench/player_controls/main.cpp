// Plays a 1080p60 clip made by ffmpeg in the player item three ways in one run: bare, under the
// on-screen controls kept on screen (the scrubber row following the position), and under the
// controls while the scrubber is dragged to and fro. Prints the frame times (median and 99th
// percentile), the frames the engine dropped, and the ratio to the bare run. The goal: the 99th
// percentile under the controls at most 1.1 times the bare one, and no extra dropped frames.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/player_controls/bench_player_controls

#include "core/theme/app_fonts.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controls.h"
#include "quintaro_qml_plugins.h"
#include "kit/loop_turn.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The controls sit in a Loader, so with withControls false they are never built, and the alias
// controls is null. measure sets both properties at creation and reaches the controls' state
// through that alias.
const char *kView = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Player
Window {
    id: win
    width: 1920; height: 1080; visible: true; color: "black"
    property MpvPlayer player
    property bool withControls: false
    property alias controls: controlsLoader.item
    MpvVideoItem { anchors.fill: parent; player: win.player }
    Loader {
        id: controlsLoader
        anchors.fill: parent
        active: withControls
        sourceComponent: PlayerControls { player: win.player }
    }
}
)";

// Result of one measure call, times in milliseconds. The numbers stay 0 when the run gives up
// early. frames counts the gaps between swaps, one fewer than the swaps themselves.
struct Run {
    QString name;
    double p50 = 0;
    double p99 = 0;
    int frames = 0;
    qint64 dropped = 0;
};

// Polls done while turning the event loop, so the work waited for can proceed on this thread. done
// is tested before the clock, so a condition already true succeeds whatever ms is.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        bench::turnLoop(10);
    }
    return true;
}

struct Pending {
    bool done = false;
    QString error;
};

// Runs the task to its end and records the outcome for waitFor to poll. Task and state go in as
// parameters because a coroutine keeps those in its own frame; captures would die with the
// temporary lambda. The shared pointer keeps the state alive if the caller stops waiting first.
// error is written before done, so a reader that sees done has the final text.
std::shared_ptr<Pending> start(QCoro::Task<void> task)
{
    auto pending = std::make_shared<Pending>();
    [](QCoro::Task<void> t, std::shared_ptr<Pending> p) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            p->error = QString::fromUtf8(e.what());
        }
        p->done = true;
    }(std::move(task), pending);
    return pending;
}

// A property with no value counts as 0. measure takes the difference of two readings, so drops
// during start-up stay out of the result.
qint64 droppedFrames(MpvPlayer &player)
{
    return player.propertyNow(QStringLiteral("frame-drop-count")).value_or(QStringLiteral("0")).toLongLong()
           + player.propertyNow(QStringLiteral("vo-drop-frame-count")).value_or(QStringLiteral("0")).toLongLong();
}

Run measure(QQmlEngine &engine, const QString &clip, const QString &name, bool withControls, bool scrubbing,
            int durationMs)
{
    Run run{name};
    MpvPlayer player;
    QQmlComponent component(&engine);
    component.setData(kView, QUrl(QStringLiteral("qrc:/bench/PlayerControlsView.qml")));
    // Declared after player, so an early return destroys the window first, while the player it
    // points to still exists.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{"player", QVariant::fromValue(&player)}, {"withControls", withControls}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "view failed: %s\n", qPrintable(component.errorString()));
        return run;
    }
    auto output = start(player.videoOutput(true));
    if (!waitFor([&] { return output->done; }, 10000) || !output->error.isEmpty()) {
        std::fprintf(stderr, "no video output: %s\n", qPrintable(output->error));
        return run;
    }
    auto opened = start(player.open(clip, 0.0, true));
    // Waiting until the position passes one second keeps opening and first-frame costs out of the
    // measured span.
    if (!waitFor([&] { return opened->done && player.playing() && player.position() > 1.0; }, 15000)) {
        std::fprintf(stderr, "the clip did not play\n");
        return run;
    }
    PlayerControlsState *state = nullptr;
    if (withControls) {
        auto *controls = root->property("controls").value<QQuickItem *>();
        state = controls ? controls->findChild<PlayerControlsState *>() : nullptr;
    }
    if (state && scrubbing)
        state->setSliderPressed(true);

    QList<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    // The direct connection stamps in the thread that emits the signal; a queued one would add the
    // event loop's delay to each time.
    auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                       [&] { stamps << clock.nsecsElapsed(); }, Qt::DirectConnection);
    const qint64 droppedBefore = droppedFrames(player);
    QElapsedTimer elapsed;
    elapsed.start();
    // Far enough back that the first pass wakes the controls at once: 0 - (-1000) is already over
    // 500.
    qint64 lastWake = -1000;
    while (elapsed.elapsed() < durationMs) {
        if (state) {
            // Kept on screen as a moving pointer would keep it.
            if (elapsed.elapsed() - lastWake >= 500) {
                state->wake();
                lastWake = elapsed.elapsed();
            }
            // Sweeps the position between 0.1 and 0.9; one full swing takes 2π × 400, about 2,513
            // ms, so an 8-second run holds about three.
            if (scrubbing)
                state->scrubChange(0.5 + 0.4 * std::sin(elapsed.elapsed() / 400.0));
        }
        bench::turnLoop(5);
    }
    QObject::disconnect(connection);
    run.dropped = droppedFrames(player) - droppedBefore;
    if (state && scrubbing) {
        state->setSliderPressed(true);
        state->scrubEnd(0); // given up with the pointer down: nothing is sought
        state->setSliderPressed(false);
    }

    QList<double> gaps;
    for (int i = 1; i < stamps.size(); ++i)
        gaps << (stamps[i] - stamps[i - 1]) / 1e6;
    std::sort(gaps.begin(), gaps.end());
    run.frames = int(gaps.size());
    if (!gaps.isEmpty()) {
        run.p50 = gaps[gaps.size() / 2];
        // Nearest-rank percentile: 480 gaps give ceil(475.2) - 1 = 475, the fifth longest gap. A
        // single gap gives index 0.
        run.p99 = gaps[std::min<qsizetype>(gaps.size() - 1, qsizetype(std::ceil(gaps.size() * 0.99)) - 1)];
    }
    // The same order as on early return: the window goes before the player is disposed of.
    root.reset();
    player.dispose();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Must follow the application object, whose constructor takes the locale from the environment
    // on Unix; libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    installAppTheme();

    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip_1080p60.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=60"), QStringLiteral("-t"),
                  QStringLiteral("30"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip});
    // Also true when ffmpeg cannot be started, since the wait then returns false.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip: %s\n", ffmpeg.readAllStandardError().constData());
        return 1;
    }

    QQmlEngine engine;
    quintaroAddImportPaths(engine);
    const int runMs = 8000;
    // The result is discarded: this run absorbs first-use costs that would otherwise inflate the
    // bare figures.
    measure(engine, clip, QStringLiteral("warm-up"), false, false, 2000);
    const Run bare = measure(engine, clip, QStringLiteral("bare"), false, false, runMs);
    const Run shown = measure(engine, clip, QStringLiteral("controls"), true, false, runMs);
    const Run scrub = measure(engine, clip, QStringLiteral("scrubbing"), true, true, runMs);

    for (const Run &r : {bare, shown, scrub})
        std::printf("%-10s %5d frames  p50 %6.2f ms  p99 %6.2f ms  dropped %lld\n", qPrintable(r.name), r.frames,
                    r.p50, r.p99, static_cast<long long>(r.dropped));
    for (const Run &r : {shown, scrub}) {
        // With a bare p99 of 17.0 ms, 18.5 ms gives 1.09 and meets the goal, provided no more
        // frames were dropped than in the bare run.
        const double ratio = bare.p99 > 0 ? r.p99 / bare.p99 : 0;
        std::printf("%-10s p99 / bare p99 = %.2f (goal <= 1.10), extra dropped %lld: %s\n", qPrintable(r.name), ratio,
                    static_cast<long long>(r.dropped - bare.dropped),
                    ratio <= 1.1 && r.dropped <= bare.dropped ? "met" : "missed");
    }
    // A missed goal shows only in the printed text; the exit code stays 0.
    return 0;
}
