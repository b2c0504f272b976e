// Seeking in the player screen against bare libmpv seeking the same URL with the same "hr-seek",
// in the same run, on a bench-made 1080p clip served by the stand-in: from the screen issuing a
// seek (the scrubber; a key seek at its commit, 480 ms after the press) to the first frame drawn
// at the target. Both sides are paused while seeking, so the first new picture is the target's
// and not one decoded before the seek took effect. Prints medians and p90.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/seek/bench_seek [seeks per side and kind]'

#include "kit/bench_process.h"
#include "player/player_bench_kit.h"

#include "features/shell/shell_scene.h"

#include "core/theme/app_fonts.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"

#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace bench;

namespace {

// Opens the clip in the player screen and in a bare libmpv item, pauses both, and times how long
// each takes to draw another frame after a seek. Both sides work the same way: note the frame
// count, issue the seek, turn the loop until the count rises, then settle before the next one.
// runProgram goes through the controller and runBare sends mpv commands, both using one list of
// fractions and the same rule for key steps. Their samples gather in two Figures over two rounds.
// The player has to be up first, because its duration and "hr-seek" value set up the bare side.
constexpr int kDefaultSeeks = 15;
constexpr int kKeyCommitMs = 480;
// The bare side adds this number itself to imitate a key seek, so it must equal the step the
// controller takes for Ctrl+Right or the two sides seek to different targets.
constexpr int kKeyStepS = 60; // Ctrl+Right
constexpr int kFrameTimeoutMs = 15'000;

// Turns the end of a coroutine into a flag that waitFor can poll. The coroutine writes to this
// object when it finishes, so the object has to live until then. If the awaited task throws, done
// stays false.
struct Watched {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        // The task is a by-value parameter and so lives in the coroutine's frame; the caller need
        // not keep it.
        co_await std::move(task);
        done = true;
    }
};

// Scrubber targets spread over the clip, far apart so most land outside what is buffered.
QList<double> scrubFractions(int count)
{
    QList<double> out;
    // Stepping by 7 modulo count makes neighbouring seeks jump. With 15 seeks the fractions begin
    // 0.05, 0.447, 0.843, 0.39; none goes below 0.05 or reaches 0.9, which keeps clear of both
    // ends of the clip.
    for (int i = 0; i < count; ++i)
        out << 0.05 + 0.85 * double((i * 7) % count) / double(count);
    return out;
}

// One instance per side, in milliseconds. Both rounds append to it, so 15 seeks leave 30 samples
// in each list, and 30 is the count printed at the end.
struct Figures {
    QList<double> scrubMs;
    QList<double> keyMs;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_seek", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    // libmpv refuses to create a core unless LC_NUMERIC is "C", and QGuiApplication's constructor
    // takes the environment's locale, so this comes after the one and before the other.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    const int seeks = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : kDefaultSeeks;

    PlayerRig rig;
    if (mediaFolder().isEmpty() || !rig.start()) {
        std::fprintf(stderr, "[bench] the clip, the stand-in or the sign-in failed\n");
        return 1;
    }

    // ---- the player screen ----
    ShellScene scene;
    if (!scene.load(1280, 800)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    MacWindow::instance().attach(scene.window);
    Watched watched;
    PlayerRequest request;
    request.options = {rig.option};
    request.startOver = true;
    watched.run(openPlayer(scene.shell(), rig.film, std::nullopt, QStringLiteral("Bench"), std::move(request)));
    QQuickItem *video = nullptr;
    PlayerController *controller = nullptr;
    // Reads through the captured pointer, so it gives 0 until the wait below has found the video
    // item.
    const auto drawn = [&] { return video ? video->property("drawnFrames").toInt() : 0; };
    // The items are looked up on each poll because the screen appears some time after openPlayer
    // is called. A known duration is required as well, since the bare targets and the wrap of the
    // key steps are computed from it.
    if (!waitFor(
            [&] {
                video = scene.find(QStringLiteral("playerVideo"));
                QQuickItem *screen = scene.find(QStringLiteral("PlayerScreen"));
                controller = screen ? screen->property("controller").value<PlayerController *>() : nullptr;
                return drawn() > 0 && controller && controller->player() && controller->player()->duration() > 0;
            },
            30'000)) {
        std::fprintf(stderr, "[bench] the player showed no frame\n");
        return 1;
    }
    MpvPlayer *player = controller->player();
    // This is a toggle and relies on the clip playing, which the drawn frame above indicates; the
    // wait then confirms the pause.
    controller->togglePlayPause();
    if (!waitFor([&] { return player->paused(); }, 5000)) {
        std::fprintf(stderr, "[bench] the player did not pause\n");
        return 1;
    }
    QTest::qWait(300);
    const double duration = player->duration();
    const QString hrSeek = player->propertyNow(QStringLiteral("hr-seek")).value_or(QStringLiteral("no"));

    // ---- bare libmpv on the same clip, with the player's "hr-seek" ----
    QTemporaryDir cacheDir;
    QQuickWindow bareWindow;
    bareWindow.setColor(Qt::black);
    auto *item = new BareMpvItem(bareWindow.contentItem());
    QObject::connect(&bareWindow, &QQuickWindow::widthChanged, item, [&] { item->setWidth(bareWindow.width()); });
    QObject::connect(&bareWindow, &QQuickWindow::heightChanged, item, [&] { item->setHeight(bareWindow.height()); });
    bareWindow.resize(1280, 800);
    bareWindow.showFullScreen();
    if (!QTest::qWaitForWindowExposed(&bareWindow)) {
        std::fprintf(stderr, "[bench] the bare window was not shown\n");
        return 1;
    }
    // The two handlers see changes of size from here on; this sets the size the window already
    // has.
    item->setSize(bareWindow.size());
    mpv_handle *core = bareCore(cacheDir.path(), hrSeek.toUtf8().constData());
    if (!core) {
        std::fprintf(stderr, "[bench] no bare core\n");
        return 1;
    }
    item->setCore(core);
    const auto session = rig.claim();
    if (!session) {
        std::fprintf(stderr, "[bench] no lease for bare libmpv\n");
        return 1;
    }
    // libmpv's render API needs its context in place before a file is loaded, or the video output
    // cannot open, so loadFile waits for it.
    if (!waitFor([&] { return item->m_contextReady.load(); }, 10'000)) {
        std::fprintf(stderr, "[bench] no bare render context (item %.0fx%.0f)\n", item->width(), item->height());
        return 1;
    }
    loadFile(core, session->url);
    if (!waitFor([&] { return item->frames() > 0; }, 30'000)) {
        std::fprintf(stderr, "[bench] bare libmpv drew no frame\n");
        return 1;
    }
    // MPV_FORMAT_FLAG reads an int through the pointer, so a bool would be the wrong size.
    int yes = 1;
    mpv_set_property(core, "pause", MPV_FORMAT_FLAG, &yes);
    QTest::qWait(300);

    // Returns milliseconds, or -1 when no frame came in time. The frame count is read before the
    // command goes out, so a quick frame cannot be missed.
    const auto bareSeek = [&](double target) -> double {
        const int before = item->frames();
        // Kept in a named variable because the command array points into its bytes. A target of 72
        // becomes "72.000", with a point in any locale.
        const QByteArray seconds = QByteArray::number(target, 'f', 3);
        const char *command[] = {"seek", seconds.constData(), "absolute", nullptr};
        const qint64 started = monotonicNs();
        // The asynchronous form returns at once and leaves this thread free to turn the loop while
        // the seek runs.
        mpv_command_async(core, 0, command);
        if (!waitFor([&] { return item->frames() > before; }, kFrameTimeoutMs))
            return -1;
        // Seen on this thread, as the player's frames are.
        return msSince(started);
    };
    // Leaves time for frames still on their way, so that they are not taken for the answer to the
    // next seek.
    const auto settle = [] { QTest::qWait(250); };

    // The targets, shared by both sides: the scrubber's fractions, and key steps from a start.
    const QList<double> fractions = scrubFractions(seeks);
    Figures program, bare;
    const auto runProgram = [&]() -> bool {
        scene.window->raise();
        scene.window->requestActivate();
        settle();
        for (double fraction : fractions) {
            const int before = drawn();
            const qint64 started = monotonicNs();
            controller->scrubTo(fraction);
            if (!waitFor([&] { return drawn() > before; }, kFrameTimeoutMs))
                return false;
            program.scrubMs << msSince(started);
            settle();
        }
        // Key seeks from a fixed start, each Ctrl+Right committed by the timer.
        controller->scrubTo(0.02);
        settle();
        for (int i = 0; i < seeks; ++i) {
            // Goes back to the start when the next step would end within 5 s of the end. In a 600
            // s clip the steps run 12, 72 and so on to 552; 612 would pass 595, so the position
            // returns to 12.
            if (player->position() + kKeyStepS >= duration - 5) {
                controller->scrubTo(0.02);
                settle();
            }
            controller->handleKey(Qt::Key_Right, int(Qt::ControlModifier), QString());
            // Read after the key press, so a frame drawn by the press itself is not counted, and
            // the clock starts at the commit.
            const int before = drawn();
            const qint64 started = monotonicNs();
            // Moves the rig's scheduler on by the whole delay in one call, which makes the pending
            // key seek due.
            rig.scheduler->advance(kKeyCommitMs);
            if (!waitFor([&] { return drawn() > before; }, kFrameTimeoutMs))
                return false;
            program.keyMs << msSince(started);
            settle();
        }
        return true;
    };
    const auto runBare = [&]() -> bool {
        bareWindow.raise();
        settle();
        for (double fraction : fractions) {
            // The scrubber takes a fraction but mpv's absolute seek takes seconds: 0.39 of a 600 s
            // clip is 234.
            const double ms = bareSeek(duration * fraction);
            if (ms < 0)
                return false;
            bare.scrubMs << ms;
            settle();
        }
        double position = duration * 0.02;
        bareSeek(position);
        settle();
        for (int i = 0; i < seeks; ++i) {
            if (position + kKeyStepS >= duration - 5) {
                position = duration * 0.02;
                bareSeek(position);
                settle();
            }
            // The position is tracked by adding steps, not read back from the core, and follows
            // the same wrap rule as the program's side.
            position += kKeyStepS;
            const double ms = bareSeek(position);
            if (ms < 0)
                return false;
            bare.keyMs << ms;
            settle();
        }
        return true;
    };
    // Two rounds, each side first once.
    for (int round = 0; round < 2; ++round) {
        // The order is program, bare, bare, program, so neither side always gains from running
        // second.
        const bool ok = round == 0 ? runProgram() && runBare() : runBare() && runProgram();
        if (!ok) {
            std::fprintf(stderr, "[bench] a seek drew no frame in time\n");
            return 1;
        }
    }

    const QList<double> programAll = program.scrubMs + program.keyMs;
    const QList<double> bareAll = bare.scrubMs + bare.keyMs;
    std::printf("clip %.0f s 1920x1080, hr-seek=%s, paused, %d seeks of each kind per side\n", duration,
                qPrintable(hrSeek), int(program.scrubMs.size()));
    std::printf("scrubber seek to frame: median %.1f ms, p90 %.1f ms\n", median(program.scrubMs),
                percentile(program.scrubMs, 0.9));
    std::printf("key seek (from its commit) to frame: median %.1f ms, p90 %.1f ms\n", median(program.keyMs),
                percentile(program.keyMs, 0.9));
    std::printf("bare libmpv, same targets: median %.1f ms, p90 %.1f ms (scrubber targets %.1f, key targets %.1f)\n",
                median(bareAll), percentile(bareAll, 0.9), median(bare.scrubMs), median(bare.keyMs));
    std::printf("ratio of medians: all %.2f, scrubber %.2f, key %.2f (goal <= 1.20)\n",
                median(bareAll) > 0 ? median(programAll) / median(bareAll) : 0.0,
                median(bare.scrubMs) > 0 ? median(program.scrubMs) / median(bare.scrubMs) : 0.0,
                median(bare.keyMs) > 0 ? median(program.keyMs) / median(bare.keyMs) : 0.0);
    std::fflush(stdout);

    // The core is ended before its session is closed, so it is not still reading the clip when the
    // lease goes back.
    endBareCore(item);
    rig.close(*session);
    controller->closePlayer();
    // openPlayer's coroutine has to finish while watched and the scene still exist, since it sets
    // the flag in watched as its last step.
    waitFor([&] { return watched.done; }, 15'000);
    MacWindow::instance().attach(nullptr);
    scene.unload();
    return 0;
}
