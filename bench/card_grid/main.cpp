// Flicks a grid of 300 ContentCards (real posters from the stand-in's CDN, poster actions on)
// from top to bottom and a grid of plain cards with the same poster and texts (a bare image and
// three bare texts) the same way in the same run, and prints the frame times of both: median,
// worst, and the ratio of the two.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/card_grid/bench_card_grid

#include "session/session_rig.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/theme/app_fonts.h"
#include "core/utils/cdn.h"
#include "core/widgets/poster_actions_controller.h"
#include "quintaro_qml_plugins.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>

namespace {

struct FrameTimes {
    double median = 0;
    double worst = 0;
    int frames = 0;
    // Where the worst frame fell: its place in the pass and the grid's scroll then.
    // The GUI thread's and the render thread's CPU time over the pass, per frame drawn.
    double guiCpuPerFrame = 0;
    double renderCpuPerFrame = 0;
    int worstIndex = -1;
    double worstContentY = 0;
    // When the worst frame ended, on the monotonic clock (seconds), to find it in a profile.
    double worstAt = 0;
};

double cpuMs(clockid_t which)
{
    timespec ts{};
    clock_gettime(which, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

const char *kGrid = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Images
Window {
    id: win
    width: 1280; height: 800; visible: true; color: AppColors.bg
    property bool cards: true
    property string origin
    property alias view: grid
    GridView {
        id: grid
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: 153.6 + 16
        cellHeight: 225.28 + 90
        model: 300
        delegate: Loader {
            sourceComponent: win.cards ? card : plain
            property int n: index
        }
        Component {
            id: card
            ContentCard {
                cardWidth: 153.6
                contentId: 1000 + n
                title: "Title number " + n + (n % 3 === 0 ? " with a longer name" : "")
                posterUrl: win.origin + "/poster/bench" + n + ".jpg"
                ratingLabel: (5 + (n % 50) / 10).toFixed(1)
                year: 1980 + n % 45
                typeLabel: n % 4 === 0 ? "TV" : ""
                onTap: {}
            }
        }
        // The bare counterpart: the same poster through the same image cache, the same title,
        // rating and year, in plain Qt Quick items (no corner cut, no actions, no press look).
        Component {
            id: plain
            Item {
                width: 153.6; height: 225.28 + 74
                Rectangle {
                    width: 153.6; height: 225.28; color: AppColors.placeholder
                    NetImage {
                        anchors.fill: parent
                        url: win.origin + "/poster/bench" + n + ".jpg"
                        paintedWidth: 153.6
                    }
                }
                Text {
                    id: plainTitle
                    y: 225.28 + 4; width: 153.6
                    text: "Title number " + n + (n % 3 === 0 ? " with a longer name" : "")
                    color: AppColors.fg; font.pixelSize: 14; wrapMode: Text.Wrap; maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    y: plainTitle.y + plainTitle.height + 2; spacing: 6
                    Text { text: (5 + (n % 50) / 10).toFixed(1); color: AppColors.fg; font.pixelSize: 14 }
                    Text { text: String(1980 + n % 45); color: AppColors.fg; font.pixelSize: 14 }
                }
            }
        }
    }
}
)";

FrameTimes flick(QQuickWindow *window, QObject *grid, int durationMs)
{
    QList<qint64> stamps;
    QList<double> scrolls;
    QList<double> renderCpu;
    // Swaps are stamped on the render thread: the scroll they drew is read from here, not the grid.
    std::atomic<double> scrolled{0};
    QElapsedTimer clock;
    clock.start();
    const double clockStart = cpuMs(CLOCK_MONOTONIC) / 1e3;
    auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                       [&] {
                                           stamps << clock.nsecsElapsed();
                                           scrolls << scrolled.load();
                                           renderCpu << cpuMs(CLOCK_THREAD_CPUTIME_ID);
                                       },
                                       Qt::DirectConnection);
    const double top = 0;
    const double bottom = grid->property("contentHeight").toDouble() - grid->property("height").toDouble();
    QElapsedTimer run;
    run.start();
    const double cpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    // To cut a perf profile (perf record -k CLOCK_MONOTONIC) to each pass.
    const bool marks = qEnvironmentVariableIsSet("QUINTARO_BENCH_MARKS");
    if (marks)
        std::printf("pass from %.6f\n", cpuMs(CLOCK_MONOTONIC) / 1e3);
    while (run.elapsed() < durationMs) {
        const double t = double(run.elapsed()) / durationMs;
        scrolled = top + (bottom - top) * t;
        grid->setProperty("contentY", scrolled.load());
        window->requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double cpuSpent = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    if (marks)
        std::printf("pass to %.6f\n", cpuMs(CLOCK_MONOTONIC) / 1e3);
    QObject::disconnect(connection);
    QList<double> gaps;
    FrameTimes out;
    out.guiCpuPerFrame = stamps.isEmpty() ? 0 : cpuSpent / double(stamps.size());
    if (renderCpu.size() > 1)
        out.renderCpuPerFrame = (renderCpu.last() - renderCpu.first()) / double(renderCpu.size() - 1);
    for (int i = 1; i < stamps.size(); ++i) {
        gaps << (stamps[i] - stamps[i - 1]) / 1e6;
        if (out.worstIndex < 0 || gaps.last() > gaps.at(out.worstIndex - 1)) {
            out.worstIndex = i;
            out.worstContentY = scrolls.at(i);
            out.worstAt = clockStart + double(stamps.at(i)) / 1e9;
        }
    }
    if (marks)
        std::printf("worst frame %.2f ms, ended at %.6f\n", out.worstIndex > 0 ? gaps.at(out.worstIndex - 1) : 0.0,
                    out.worstAt);
    std::sort(gaps.begin(), gaps.end());
    out.frames = int(gaps.size());
    if (!gaps.isEmpty()) {
        out.median = gaps[gaps.size() / 2];
        out.worst = gaps.last();
    }
    return out;
}

// What one delegate costs in the scene: its items, and those drawn through a layer or a shader.
struct ItemCount {
    int items = 0;
    int layers = 0;
    int effects = 0;
};

void countItems(QQuickItem *item, ItemCount &out)
{
    ++out.items;
    if (QQmlProperty(item, QStringLiteral("layer.enabled")).read().toBool())
        ++out.layers;
    if (QByteArray(item->metaObject()->className()).contains("ShaderEffect"))
        ++out.effects;
    for (QQuickItem *child : item->childItems())
        countItems(child, out);
}

ItemCount firstDelegate(QObject *grid)
{
    ItemCount out;
    auto *content = grid->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *cell : content ? content->childItems() : QList<QQuickItem *>()) {
        auto *loaded = cell->property("item").value<QQuickItem *>();
        if (loaded && loaded->property("cardWidth").isValid() == cell->window()->property("cards").toBool()) {
            countItems(loaded, out);
            return out;
        }
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    if (qEnvironmentVariableIsEmpty("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    installAppTheme();

    StandIn service;
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    QTemporaryDir imageDir;
    TestClock clock;
    ImageMemoryCache memory;
    AppImageCache images(imageDir.path(), clock, memory);
    auto session = std::make_unique<SessionRig>(service.origin());
    PosterActionsController::setDefaultServices(&session->interactions, &session->auth);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppImageCache::installAsDefault(engine, &images);
    QQmlComponent component(&engine);
    component.setData(kGrid, QUrl(QStringLiteral("qrc:/bench/Grid.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"origin", service.origin()}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "grid failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *grid = root->property("view").value<QObject *>();
    const int flickMs = 6000;

    // A first pass fetches and caches the posters, as a viewer's first scroll would.
    flick(window, grid, flickMs);
    grid->setProperty("contentY", 0);
    const FrameTimes cards = flick(window, grid, flickMs);
    const ItemCount perCard = firstDelegate(grid);

    root->setProperty("cards", false);
    grid->setProperty("contentY", 0);
    flick(window, grid, 1000);
    grid->setProperty("contentY", 0);
    const FrameTimes plain = flick(window, grid, flickMs);
    const ItemCount perPlain = firstDelegate(grid);
    // What one full collection of the QML heap costs once the grids have been flicked: the rare
    // frame of either pass that takes a hundred milliseconds or more is one of these, run where an
    // allocation crosses the collector's threshold. Taken after both passes.
    QElapsedTimer collection;
    collection.start();
    engine.collectGarbage();
    const double collectionMs = double(collection.nsecsElapsed()) / 1e6;
    // A still frame of each grid, to compare what the cards draw between builds.
    const QString grabs = qEnvironmentVariable("QUINTARO_BENCH_GRAB");
    if (!grabs.isEmpty()) {
        for (bool cardsShown : {false, true}) {
            root->setProperty("cards", cardsShown);
            grid->setProperty("contentY", 0);
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            window->grabWindow().save(grabs + (cardsShown ? QStringLiteral("-cards.png") : QStringLiteral("-plain.png")));
        }
    }

    std::printf("card grid (300 ContentCards, %d frames): median %.2f ms, worst %.2f ms\n", cards.frames, cards.median,
                cards.worst);
    std::printf("plain grid (300 plain cards, same posters and texts, %d frames):  median %.2f ms, worst %.2f ms\n",
                plain.frames, plain.median, plain.worst);
    std::printf("GUI thread CPU per frame: cards %.2f ms, plain %.2f ms, ratio %.2f\n", cards.guiCpuPerFrame,
                plain.guiCpuPerFrame, plain.guiCpuPerFrame > 0 ? cards.guiCpuPerFrame / plain.guiCpuPerFrame : 0.0);
    std::printf("render thread CPU per frame: cards %.2f ms, plain %.2f ms, ratio %.2f\n", cards.renderCpuPerFrame,
                plain.renderCpuPerFrame,
                plain.renderCpuPerFrame > 0 ? cards.renderCpuPerFrame / plain.renderCpuPerFrame : 0.0);
    std::printf("worst frames at: cards frame %d (scroll %.0f), plain frame %d (scroll %.0f)\n", cards.worstIndex,
                cards.worstContentY, plain.worstIndex, plain.worstContentY);
    std::printf("one full collection of the QML heap after the passes: %.1f ms\n", collectionMs);
    std::printf("per card: %d items, %d layers, %d shader effects (plain card: %d items, %d, %d)\n", perCard.items,
                perCard.layers, perCard.effects, perPlain.items, perPlain.layers, perPlain.effects);
    std::printf("ratio cards / plain: median %.2f (goal <= 1.50), worst %.2f\n",
                plain.median > 0 ? cards.median / plain.median : 0.0, plain.worst > 0 ? cards.worst / plain.worst : 0.0);
    root.reset();
    PosterActionsController::setDefaultServices(nullptr, nullptr);
    session.reset();
    return 0;
}
