// The Downloads screen in the program's root view over the real download manager and engine, with
// 2,000 stored downloads (1,998 finished, in series and film groups with posters, and two running
// on throttled files of the stand-in), shown and scrolled, against a bare ListView of the same
// rows from a static model in the same run:
//  - the main thread's CPU time per poll tick (the tick itself, and the tick with what it sets off
//    in the next 40 ms less the same window without a tick);
//  - frame times while scrolling from top to bottom with the poll running (median, p99), and the
//    main thread's time in moving the list (rows made or bound to new data, and laid out): the
//    frame times on this machine's software rasteriser swing with the load of other programs,
//    while the rows' own cost shows here;
//  - delegates made again by ticks (none may be, whatever the tick changed).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/downloads_screen/bench_downloads_screen'

#include "kit/bench_process.h"
#include "features/download/manager_rig.h"
#include "features/shell/shell_scene.h"

#include "core/theme/app_fonts.h"
#include "core/utils/cdn.h"
#include "features/download/downloads_screen.h"
#include "kit/loop_turn.h"

#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kStored = 2000;
constexpr int kSeries = 100;
constexpr int kEpisodes = 15; // 1,500 episodes, 498 films, 2 running films
constexpr int kTicks = 60;
constexpr int kScrollMs = 8000;

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5)));
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        bench::turnLoop(5);
    }
    return true;
}

// Runs the loop for a while, asleep when it has nothing to do.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A role of the screen's row model by its name in QML.
int roleOf(const QAbstractItemModel &model, const QByteArray &name)
{
    const auto names = model.roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.value() == name)
            return it.key();
    return -1;
}

QQuickItem *visibleIn(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleIn(child, name))
            return found;
    return nullptr;
}

// The stored downloads: finished episodes of many series and finished films, as the engine keeps
// them, and their side records.
void seed(ManagerRig &rig, const QString &origin)
{
    Json tasks = Json::array();
    Json meta = Json::object();
    const qint64 created = QDateTime::currentMSecsSinceEpoch() - qint64(kStored) * 60'000;
    int n = 0;
    const auto add = [&](const QString &name, const DownloadMeta &m) {
        const QString id = QStringLiteral("dt_bench_%1").arg(n);
        tasks.push_back(Json{{"id", id.toStdString()},
                             {"url", (origin + QStringLiteral("/dl/bench/") + name).toStdString()},
                             {"dir", rig.root().toStdString()},
                             {"name", name.toStdString()},
                             {"status", int(DownloadStatus::complete)},
                             {"progress", 100},
                             {"t", created + qint64(n) * 60'000},
                             {"ch", 9},
                             {"msg", 10'000 + n},
                             {"bytes", *m.bytes}});
        meta[id.toStdString()] = m.toJson();
        ++n;
    };
    for (int s = 0; s < kSeries; ++s) {
        const QString title = QStringLiteral("Series %1").arg(s + 1);
        for (int e = 0; e < kEpisodes; ++e) {
            const QString label = QStringLiteral("S01E%1").arg(e + 1, 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("Series.%1.%2.1080p.WEB-DL.x264.mkv").arg(s + 1).arg(label);
            DownloadMeta m;
            m.contentId = 20'000 + s;
            m.title = title;
            m.series = true;
            m.seasonLabel = QStringLiteral("Season 1");
            m.episodeLabel = label;
            m.poster = origin + QStringLiteral("/poster/series%1.jpg").arg(s);
            m.bytes = 700'000'000 + qint64(e) * 1'000'000;
            add(name, m);
        }
    }
    while (n < kStored - 2) {
        const int f = n;
        const QString title = QStringLiteral("Film %1").arg(f);
        const QString name = QStringLiteral("Film.%1.%2.1080p.BluRay.x264.mkv").arg(f).arg(1960 + f % 60);
        DownloadMeta m;
        m.contentId = 40'000 + f;
        m.title = title;
        m.poster = origin + QStringLiteral("/poster/film%1.jpg").arg(f);
        m.bytes = 1'500'000'000 + qint64(f) * 1'000'000;
        add(name, m);
    }
    rig.store.writeNow(QLatin1String(DesktopDownloadEngine::kStoreKey), QString::fromStdString(tasks.dump()));
    rig.store.writeNow(QLatin1String(DownloadMetaStore::kKey), QString::fromStdString(meta.dump()));
}

const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property alias view: list
    property var rows: []
    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: 16; anchors.rightMargin: 16
        cacheBuffer: 400
        model: win.rows
        delegate: Item {
            required property var modelData
            width: list.width
            height: modelData.header ? 96 : 80
            Rectangle {
                anchors.fill: parent; anchors.topMargin: 8
                x: modelData.header ? 0 : 16
                radius: 14; color: AppColors.card
                Rectangle { x: 12; y: 10; width: 40; height: 56; radius: 6; color: AppColors.placeholder }
                Column {
                    x: 64; y: 10; width: parent.width - 200; spacing: 4
                    Text { text: modelData.title; color: AppColors.fg; font.pixelSize: 15; font.weight: Font.DemiBold; elide: Text.ElideRight; width: parent.width }
                    Text { text: modelData.subtitle; color: AppColors.muted; font.pixelSize: 13; elide: Text.ElideRight; width: parent.width }
                    Text { text: modelData.status; color: AppColors.muted; font.pixelSize: 13 }
                }
            }
        }
    }
}
)";

struct FrameTimes {
    double median = 0;
    double p99 = 0;
    int frames = 0;
    double movingMs = 0; // the main thread's time in setting the list's position, all moves
    double worstMoveMs = 0;
};

// Scrolls a list from top to bottom over the duration, a poll every 900 ms when asked.
FrameTimes scroll(QQuickWindow *window, QQuickItem *list, int durationMs, const std::function<void()> &everyPoll)
{
    list->setProperty("contentY", list->property("originY"));
    spin(300);
    QList<qint64> stamps;
    QElapsedTimer clock;
    clock.start();
    const auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { stamps << clock.nsecsElapsed(); }, Qt::DirectConnection);
    const double top = list->property("originY").toDouble();
    const double bottom = top + list->property("contentHeight").toDouble() - list->height();
    QElapsedTimer run;
    run.start();
    qint64 nextPoll = DownloadsScreenController::kPollMs;
    qint64 movingNs = 0;
    qint64 worstMoveNs = 0;
    QElapsedTimer move;
    while (run.elapsed() < durationMs) {
        const double t = double(run.elapsed()) / durationMs;
        move.start();
        list->setProperty("contentY", top + (bottom - top) * t);
        const qint64 moved = move.nsecsElapsed();
        movingNs += moved;
        worstMoveNs = std::max(worstMoveNs, moved);
        window->requestUpdate();
        if (everyPoll && run.elapsed() >= nextPoll) {
            everyPoll();
            nextPoll += DownloadsScreenController::kPollMs;
        }
        bench::turnLoop(5);
    }
    QObject::disconnect(connection);
    QList<double> gaps;
    for (int i = 1; i < stamps.size(); ++i)
        gaps << double(stamps[i] - stamps[i - 1]) / 1e6;
    return FrameTimes{percentile(gaps, 0.5), percentile(gaps, 0.99), int(gaps.size()), double(movingNs) / 1e6,
                      double(worstMoveNs) / 1e6};
}

QSet<QQuickItem *> delegates(QQuickItem *list)
{
    const auto items = list->property("contentItem").value<QQuickItem *>()->childItems();
    return QSet<QQuickItem *>(items.begin(), items.end());
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_downloads_screen", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    StreamRig account(service.origin());
    if (!account.signIn(kAda)) {
        std::fprintf(stderr, "[bench] could not sign in\n");
        return 1;
    }
    QTemporaryDir data;
    ManagerRig rig(data.path(), account.client);
    seed(rig, service.origin());
    DownloadManager::setInstance(&rig.manager);
    rig.ready();

    // Two running downloads on throttled files.
    QStringList running;
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("Running.%1.2024.1080p.WEB-DL.mkv").arg(i + 1);
        const StandInFile file = makeSignedFile(service, 64 * 1024 * 1024, 900 + i, name);
        setFileFaults(service, file, Json::array({{{"throttle", 256 * 1024}, {"times", 20}}}));
        service.script(QString::fromLatin1(kClaimRoute), {claimGiving(file.url)}, "POST");
        DownloadStart request;
        request.channelId = 9;
        request.messageId = 50'000 + i;
        request.fileName = name;
        request.bytes = 64 * 1024 * 1024;
        request.contentId = 60'000 + i;
        request.title = QStringLiteral("Running %1").arg(i + 1);
        if (!QCoro::waitFor(rig.manager.start(request)).id
            || !waitFor([&] { return rig.taskOf(name).has_value(); }, 10'000)) {
            std::fprintf(stderr, "[bench] a running download did not start\n");
            return 1;
        }
        running << rig.taskOf(name)->id;
    }

    TestClock screenClock;
    ManualScheduler screenTime{screenClock};
    DownloadsScreenController::Deps deps{rig.manager, screenClock, screenTime, [](const QString &) {}};
    DownloadsScreenController::setDefaultDeps(&deps);

    ShellScene scene;
    if (!scene.load(1280, 800))
        return 1;
    scene.click(scene.find(QStringLiteral("sidebarRow:Downloads")));
    DownloadsScreenController *controller = nullptr;
    QQuickItem *list = nullptr;
    if (!waitFor(
            [&] {
                QQuickItem *screen = visibleIn(scene.window->contentItem(), QStringLiteral("DownloadsScreen"));
                controller = screen ? screen->property("controller").value<DownloadsScreenController *>() : nullptr;
                list = visibleIn(scene.window->contentItem(), QStringLiteral("downloadsList"));
                return controller && !controller->loading() && list;
            },
            20'000)) {
        std::fprintf(stderr, "[bench] the Downloads screen did not show its list\n");
        return 1;
    }
    spin(1500); // the page's slide and the first posters
    const auto poll = [&] { screenTime.advance(DownloadsScreenController::kPollMs); };
    poll();
    spin(300);
    // Every title unfolded: all 2,000 downloads are rows of the list.
    DownloadsRowModel *model = controller->rows();
    const int kindRole = roleOf(*model, "kind");
    const int groupRole = roleOf(*model, "groupKey");
    const int expandedRole = roleOf(*model, "expanded");
    QStringList folded;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex at = model->index(i, 0);
        if (model->data(at, kindRole).toString() == QLatin1String("header") && !model->data(at, expandedRole).toBool())
            folded << model->data(at, groupRole).toString();
    }
    for (const QString &group : std::as_const(folded))
        controller->toggleFold(group);
    spin(500);
    poll();
    spin(300);

    // ---- ticks: CPU time and delegates ----
    QList<double> tickNs, windowNs, idleNs;
    int remade = 0;
    const int changedBefore = controller->rows()->changedCount();
    const int structuralBefore = controller->rows()->structuralCount();
    const int rebuildsBefore = controller->rebuilds();
    for (int i = 0; i < kTicks; ++i) {
        // The same window without a tick first: what the loop spends anyway.
        qint64 at = threadCpuNs();
        spin(40);
        idleNs << double(threadCpuNs() - at);
        spin(DownloadsScreenController::kPollMs - 80);
        const QSet<QQuickItem *> before = delegates(list);
        at = threadCpuNs();
        poll();
        tickNs << double(threadCpuNs() - at);
        spin(40);
        windowNs << double(threadCpuNs() - at);
        const QSet<QQuickItem *> after = delegates(list);
        remade += int((after - before).size());
    }
    const double idle = percentile(idleNs, 0.5);
    QList<double> netNs;
    for (double w : windowNs)
        netNs << std::max(0.0, w - idle);

    // ---- scrolling ----
    // A first pass fetches and decodes the posters, as a viewer's first scroll would.
    scroll(scene.window, list, kScrollMs, poll);
    const FrameTimes screenFrames = scroll(scene.window, list, kScrollMs, poll);

    // ---- the bare list ----
    // The same rows as the screen's model, as plain values.
    QVariantList bareRows;
    const int titleRole = roleOf(*model, "title");
    const int subtitleRole = roleOf(*model, "subtitle");
    const int statusRole = roleOf(*model, "statusText");
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex at = model->index(i, 0);
        bareRows << QVariantMap{{"title", model->data(at, titleRole)},
                                {"subtitle", model->data(at, subtitleRole)},
                                {"status", model->data(at, statusRole)},
                                {"header", model->data(at, kindRole).toString() == QLatin1String("header")}};
    }
    QQmlComponent component(scene.engine.get());
    component.setData(kBare, QUrl(QStringLiteral("qrc:/bench/BareList.qml")));
    std::unique_ptr<QObject> bareRoot(component.createWithInitialProperties({{"rows", bareRows}}));
    auto *bareWindow = qobject_cast<QQuickWindow *>(bareRoot.get());
    if (!bareWindow) {
        std::fprintf(stderr, "[bench] the bare list failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    bareWindow->show();
    bareWindow->raise();
    spin(500);
    auto *bareList = bareRoot->property("view").value<QQuickItem *>();
    scroll(bareWindow, bareList, 1000, {});
    const FrameTimes bareFrames = scroll(bareWindow, bareList, kScrollMs, {});
    bareRoot.reset();

    // The screen once more after the bare list, so neither side has the display to itself first.
    scene.window->raise();
    spin(500);
    const FrameTimes screenAgain = scroll(scene.window, list, kScrollMs, poll);

    std::printf("%d stored downloads (%d running), %d rows in the screen's model (every title unfolded), %d ticks\n",
                kStored, int(running.size()), model->rowCount(), kTicks);
    std::printf("CPU per tick (the tick): median %.3f ms, p90 %.3f ms, worst %.3f ms\n", percentile(tickNs, 0.5) / 1e6,
                percentile(tickNs, 0.9) / 1e6, percentile(tickNs, 1.0) / 1e6);
    std::printf("CPU per tick (with the next 40 ms, less %.3f ms idle): median %.3f ms, p90 %.3f ms (goal < 2 ms)\n",
                idle / 1e6, percentile(netNs, 0.5) / 1e6, percentile(netNs, 0.9) / 1e6);
    std::printf("rows changed by the ticks %d, structural changes %d, rebuilds %d, delegates made again %d (goal 0)\n",
                controller->rows()->changedCount() - changedBefore,
                controller->rows()->structuralCount() - structuralBefore, controller->rebuilds() - rebuildsBefore,
                remade);
    std::printf("scrolling, screen with the poll: median %.2f ms, p99 %.2f ms and %.2f ms (%d, %d frames)\n",
                screenFrames.median, screenFrames.p99, screenAgain.p99, screenFrames.frames, screenAgain.frames);
    std::printf("scrolling, bare ListView: median %.2f ms, p99 %.2f ms (%d frames)\n", bareFrames.median,
                bareFrames.p99, bareFrames.frames);
    std::printf("main thread setting the list's position (rows made or bound, laid out): screen %.0f ms and %.0f ms (worst move %.1f ms, %.1f ms), "
                "bare %.0f ms (worst %.1f ms) per pass; ratio %.2f and %.2f\n",
                screenFrames.movingMs, screenAgain.movingMs, screenFrames.worstMoveMs, screenAgain.worstMoveMs,
                bareFrames.movingMs, bareFrames.worstMoveMs,
                bareFrames.movingMs > 0 ? screenFrames.movingMs / bareFrames.movingMs : 0.0,
                bareFrames.movingMs > 0 ? screenAgain.movingMs / bareFrames.movingMs : 0.0);
    std::printf("p99 ratio %.2f and %.2f (the screen's runs before and after the bare list; goal <= 1.10)\n",
                bareFrames.p99 > 0 ? screenFrames.p99 / bareFrames.p99 : 0.0,
                bareFrames.p99 > 0 ? screenAgain.p99 / bareFrames.p99 : 0.0);
    std::fflush(stdout);

    scene.unload();
    DownloadsScreenController::setDefaultDeps(nullptr);
    DownloadManager::setInstance(nullptr);
    return 0;
}
