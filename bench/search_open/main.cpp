// Opening the search overlay in the program's root view against the stand-in: from Ctrl+F to the
// first frame drawn after its 200 ms opening transition, and to the first frame that shows it at
// all; against, in the same run and over the same home page, a plain overlay: a popup of the
// overlay's flat colour with the same transition. The first opening is printed on its own (it
// pays for what is made once per run), then the median of the others. On a desktop whose GL is
// drawn in software (Xvfb's llvmpipe) every blur the overlay draws per frame shows here.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/search_open/bench_search_open [rounds]'

#include "features/shell/shell_scene.h"

#include "core/theme/app_fonts.h"
#include "support/isolate_state.h"
#include "support/stand_in.h"
#include "kit/loop_turn.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kDefaultRounds = 10;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        bench::turnLoop(2);
    }
    return true;
}

void idle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        bench::turnLoop(2);
}

// Swaps of the window, stamped on the render thread.
struct SwapClock {
    std::atomic<qint64> last{0};
    void watch(QQuickWindow *window)
    {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { last = monotonicNs(); }, Qt::DirectConnection);
    }
    qint64 nextSwap(QQuickWindow *window)
    {
        const qint64 now = monotonicNs();
        window->update();
        if (!waitFor([&] { return last.load() > now; }, 10'000))
            return -1;
        return last.load();
    }
};

const char *kPlain = R"(
import QtQuick
import QtQuick.Controls.Basic
Popup {
    x: 0; y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: false
    closePolicy: Popup.NoAutoClose
    background: Rectangle { color: "#8C737373" }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutCubic } }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    isolateState("bench_search_open");
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    useScratchHome();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    const int rounds = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    ShellScene scene;
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.find(QStringLiteral("homeCard")) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    idle(1500); // posters arrive

    SwapClock swaps;
    swaps.watch(scene.window);
    const auto overlay = [&]() -> QObject * {
        for (QObject *o : scene.window->contentItem()->findChildren<QObject *>(QStringLiteral("SearchOverlay")))
            if (o->property("visible").toBool())
                return o;
        return nullptr;
    };

    QQmlComponent component(scene.engine.get());
    component.setData(kPlain, QUrl(QStringLiteral("qrc:/bench/PlainOverlay.qml")));
    std::unique_ptr<QObject> plain(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(scene.window->contentItem())}}));
    if (!plain) {
        std::fprintf(stderr, "[bench] the plain overlay failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }

    struct Times {
        QList<double> shown;  // to the first frame that draws it
        QList<double> opened; // to the first frame after its transition
    };
    Times program, bare;
    const auto openProgram = [&]() -> bool {
        scene.window->requestActivate();
        const qint64 start = monotonicNs();
        scene.key(Qt::Key_F, Qt::ControlModifier);
        if (!waitFor([&] { return overlay() != nullptr; }, 20'000))
            return false;
        const qint64 shown = swaps.nextSwap(scene.window);
        if (!waitFor([&] { return overlay() && overlay()->property("opened").toBool(); }, 20'000))
            return false;
        const qint64 opened = swaps.nextSwap(scene.window);
        if (shown < 0 || opened < 0)
            return false;
        program.shown << double(shown - start) / 1e6;
        program.opened << double(opened - start) / 1e6;
        scene.key(Qt::Key_Escape);
        if (!waitFor([&] { return overlay() == nullptr; }, 10'000))
            return false;
        idle(400);
        return true;
    };
    const auto openPlain = [&]() -> bool {
        const qint64 start = monotonicNs();
        QMetaObject::invokeMethod(plain.get(), "open");
        const qint64 shown = swaps.nextSwap(scene.window);
        if (!waitFor([&] { return plain->property("opened").toBool(); }, 10'000))
            return false;
        const qint64 opened = swaps.nextSwap(scene.window);
        if (shown < 0 || opened < 0)
            return false;
        bare.shown << double(shown - start) / 1e6;
        bare.opened << double(opened - start) / 1e6;
        QMetaObject::invokeMethod(plain.get(), "close");
        if (!waitFor([&] { return !plain->property("visible").toBool(); }, 10'000))
            return false;
        idle(400);
        return true;
    };

    for (int round = 0; round < rounds; ++round) {
        const bool ok = round % 2 == 0 ? openProgram() && openPlain() : openPlain() && openProgram();
        if (!ok) {
            std::fprintf(stderr, "[bench] round %d did not open in time\n", round);
            return 1;
        }
    }
    std::printf("%d openings each, 1280 x 800 over the home page\n", rounds);
    std::printf("search overlay, first opening: shown %.1f ms, opened %.1f ms\n", program.shown.first(),
                program.opened.first());
    std::printf("plain overlay, first opening: shown %.1f ms, opened %.1f ms\n", bare.shown.first(),
                bare.opened.first());
    const Times programRest{program.shown.mid(1), program.opened.mid(1)};
    const Times bareRest{bare.shown.mid(1), bare.opened.mid(1)};
    std::printf("search overlay, later openings: shown median %.1f ms, opened median %.1f ms\n",
                median(programRest.shown), median(programRest.opened));
    std::printf("plain overlay, later openings: shown median %.1f ms, opened median %.1f ms\n", median(bareRest.shown),
                median(bareRest.opened));
    const double ratio = median(bareRest.opened) > 0 ? median(programRest.opened) / median(bareRest.opened) : 0;
    std::printf("ratio of the opened medians %.2f\n", ratio);
    std::fflush(stdout);
    plain.reset();
    scene.unload();
    return 0;
}
