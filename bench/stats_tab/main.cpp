// The Me tab's Stats body in the program's root view against the stand-in, signed in as ada with
// the large history (120 countries, 500 actors and 500 directors with photos, 1,000 tags, 60
// milestones), the statistics record already with the Me screen and the milestones answered warm
// (an earlier visit stored them): from putting the Stats tab on screen to the first frame showing
// its cards; against, in the same run, a bare Qt Quick view of as many plain rectangles and texts
// as the tab's cards hold, made to its first frame. Also the longest turn of the GUI thread from
// the milestones' arrival to the frame that shows them (goal: no stall over 16 ms). Median and
// worst of the rounds (ten unless told); rounds alternate which side goes first.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/stats_tab/bench_stats_tab [rounds]'

#include "kit/bench_kit.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/utils/cdn.h"
#include "features/me/stats/me_stats_tab_controller.h"
#include "support/stand_in.h"

#include <QCoro/QCoroTask>

using namespace bench;

namespace {

constexpr int kDefaultRounds = 10;

const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property int rectangles: 0
    property int texts: 0
    property real columnWidth: 760
    property alias loader: loader
    Loader {
        id: loader
        x: 24; y: 24; width: win.columnWidth; height: parent.height - 48
        active: false
        sourceComponent: Flickable {
            contentHeight: flow.height
            clip: true
            Flow {
                id: flow
                objectName: "bareStats"
                width: parent.width
                spacing: 4
                Repeater {
                    model: win.rectangles
                    Rectangle { width: 60; height: 24; radius: 6; color: AppColors.card }
                }
                Repeater {
                    model: win.texts
                    Text { required property int index; text: "Figure " + index; color: AppColors.fg; font.pixelSize: 13 }
                }
            }
        }
    }
}
)";

// What the tab draws: its texts, and every other item with content of its own.
void countDrawn(QQuickItem *item, int &rectangles, int &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        ++texts;
    else if (item->flags() & QQuickItem::ItemHasContents)
        ++rectangles;
    for (QQuickItem *child : item->childItems())
        countDrawn(child, rectangles, texts);
}

} // namespace

int main(int argc, char *argv[])
{
    prepareProcess("bench_stats_tab", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    prepareApplication();
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    service.control("POST", QStringLiteral("/__control/me-stats/large-history"), Json{{"user", kAda.id}});
    {
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
    }
    if (!AuthService::instance().isSignedIn()) {
        std::fprintf(stderr, "[bench] ada did not sign in\n");
        return 1;
    }

    ShellScene scene;
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.controller() != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    scene.controller()->go(DockTab::Me);
    const auto everything = [&] { return scene.window->contentItem(); };
    QQuickItem *me = nullptr;
    if (!waitFor([&] { return (me = shownIn(everything(), QStringLiteral("MeScreen"))) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the Me tab did not show\n");
        return 1;
    }
    // The selected tab lives in the screen's controller.
    const auto setTab = [&](const QString &name) {
        if (auto *screen = me->property("controller").value<QObject *>())
            screen->setProperty("tab", name);
    };
    const auto tab = [&] { return shownIn(me, QStringLiteral("meStatsTab")); };
    const auto controller = [&]() -> MeStatsTabController * {
        QQuickItem *t = tab();
        return t ? t->property("controller").value<MeStatsTabController *>() : nullptr;
    };
    const auto cardsShown = [&] {
        MeStatsTabController *c = controller();
        QQuickItem *t = tab();
        return c && c->hasStats() && shownIn(t, QStringLiteral("milestonesCard")) && shownIn(t, QStringLiteral("ratingsCard"))
               && shownIn(t, QStringLiteral("castCard"));
    };
    const auto milestonesShown = [&] {
        MeStatsTabController *c = controller();
        return c && c->milestonesLoaded() && shownIn(tab(), QStringLiteral("milestoneRing"));
    };
    const auto away = [&] {
        setTab(QStringLiteral("library"));
        waitFor([&] { return !tab(); }, 5000);
        idle(500);
    };

    // The warm-up visit: the record and the milestones loaded (stored for the visits after), the
    // photos fetched.
    setTab(QStringLiteral("stats"));
    if (!waitFor([&] { return cardsShown() && milestonesShown(); }, 30'000)) {
        std::fprintf(stderr, "[bench] the stats tab did not show its cards and milestones\n");
        return 1;
    }
    idle(2000);
    int rectangles = 0, texts = 0;
    countDrawn(tab(), rectangles, texts);
    const double columnWidth = tab()->width();
    away();

    auto bareRoot = bareWindow(scene.engine.get(), kBare, "BareStats",
                               {{QStringLiteral("rectangles"), rectangles},
                                {QStringLiteral("texts"), texts},
                                {QStringLiteral("columnWidth"), columnWidth}});
    if (!bareRoot)
        return 1;
    auto *bare = qobject_cast<QQuickWindow *>(bareRoot.get());
    auto *bareLoader = bareRoot->property("loader").value<QQuickItem *>();
    const auto bareShown = [&] { return shownIn(bareLoader, QStringLiteral("bareStats")) != nullptr; };
    bareLoader->setProperty("active", true);
    waitFor(bareShown, 10'000);
    bareLoader->setProperty("active", false);
    idle(300);

    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bare);
    QList<double> programMs, bareMs, stallMs, warmStallMs, milestonesMs;
    // Warm: the milestones stored by the visit before come with the tab. Then the arrival: the
    // client's memory cache emptied and the service holding its answer until the cards are on
    // screen, so that the turns from its release to the frame with the rings are the ones that
    // take the milestones in.
    int arrivedWithTheTab = 0;
    const QString milestonesRoute = QStringLiteral("/svc/api/me/milestones");
    const auto runProgram = [&](bool held) -> bool {
        bringForward(scene.window);
        idle(300);
        if (held) {
            api().clearCache();
            service.hold(milestonesRoute, "GET");
        }
        const qint64 started = monotonicNs();
        setTab(QStringLiteral("stats"));
        const bool withTheTab = controller() && controller()->milestonesLoaded();
        if (!waitFor(cardsShown, 10'000))
            return false;
        const qint64 cardsFrame = programSwaps.nextSwap(scene.window);
        if (cardsFrame < 0)
            return false;
        if (!held) {
            arrivedWithTheTab += withTheTab ? 1 : 0;
            programMs << msBetween(started, cardsFrame);
            // Not with the tab: the turns from the first frame to the rings' frame.
            LoopTurns turns;
            if (!waitFor(milestonesShown, 10'000, &turns) || programSwaps.nextSwap(scene.window, &turns) < 0)
                return false;
            warmStallMs << (withTheTab ? 0.0 : double(turns.longestNs) / 1e6);
            away();
            return true;
        }
        idle(300);
        if (controller()->milestonesLoaded() || service.release(milestonesRoute, "GET") < 1) {
            std::fprintf(stderr, "[bench] the milestones were not held\n");
            return false;
        }
        LoopTurns turns;
        const qint64 released = monotonicNs();
        if (!waitFor(milestonesShown, 10'000, &turns))
            return false;
        const qint64 ringsFrame = programSwaps.nextSwap(scene.window, &turns);
        if (ringsFrame < 0)
            return false;
        stallMs << double(turns.longestNs) / 1e6;
        milestonesMs << msBetween(released, ringsFrame);
        away();
        return true;
    };
    const auto runBare = [&]() -> bool {
        bringForward(bare);
        idle(300);
        const qint64 started = monotonicNs();
        bareLoader->setProperty("active", true);
        if (!waitFor(bareShown, 10'000))
            return false;
        const qint64 frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return false;
        bareMs << msBetween(started, frame);
        bareLoader->setProperty("active", false);
        idle(300);
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        const bool ok = round % 2 == 0 ? runProgram(false) && runBare() && runProgram(true)
                                       : runBare() && runProgram(false) && runProgram(true);
        if (!ok) {
            std::fprintf(stderr, "[bench] a view did not show in time (round %d)\n", round + 1);
            return 1;
        }
    }

    std::printf("%d rounds; large history; the tab draws %d texts and %d other items at %.0f px wide\n", rounds, texts,
                rectangles, columnWidth);
    printTimes("Stats tab put on screen to the first frame with its cards", programMs);
    printTimes("bare view of as many rectangles and texts made to its first frame", bareMs);
    bool met = printRatio("median", median(programMs), median(bareMs), 1.5);
    met &= printRatio("worst", worst(programMs), worst(bareMs), 1.5);
    std::printf("warm: the milestones came with the tab itself (in its first frame) in %d of %d rounds\n",
                arrivedWithTheTab, rounds);
    printTimes("warm: longest GUI-thread turn from the first frame to the rings' frame", warmStallMs);
    printTimes("held: the milestones' answer released to the frame with the rings", milestonesMs);
    printTimes("held: longest GUI-thread turn from the release to that frame", stallMs);
    const bool noStall = worst(stallMs) <= 16.0 && worst(warmStallMs) <= 16.0;
    std::printf("stall goal: none over 16 ms: %s\n", noStall ? "met" : "MISSED");
    std::printf("goals %s\n", met && noStall ? "met" : "missed");
    std::fflush(stdout);
    bareRoot.reset();
    scene.unload();
    if (AuthService::instance().isSignedIn())
        QCoro::waitFor(AuthService::instance().signOut());
    return 0;
}
