// The circles inbox and the friends' activity in the program's root view against the stand-in,
// signed in as ada, over an inbox of 300 circles and direct chats and a feed of 2,000 activity
// items (about 600 grouped rows with poster stacks), against, in the same run, bare ListViews of
// the same texts and images (the app's image cache) over a plain model:
//  - the sidebar's "Circles" to the first frame with circle rows (after one warm-up visit, as a
//    viewer coming back sees it); the bare column made with its rows to its first frame;
//  - the Activity row to the first frame with feed rows; the bare feed made to its first frame;
//  - frame times of a flick from top to bottom of each, at the same pace on both sides.
// Each open is also split into the page made and its first frame, with CPU times beside them.
// Rounds alternate which side goes first. The program makes the inbox's page (with its feed's)
// ahead in a quiet moment: each side's measures wait for that work to be done first, and each open
// is counted as pushing a page made ahead or not. With QUINTARO_BENCH_MARKS set, each measured open prints
// its step to the rows shown and its first frame in seconds of the monotonic clock (`perf record
// -k CLOCK_MONOTONIC` and `perf report --time start,end` cut a profile to them), and a line just
// before that frame, which cuts the scene graph's debug output (QSG_RENDERER_DEBUG) to it.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/circles_inbox/bench_circles_inbox [rounds]'

#include "kit/bench_kit.h"

#include "devservice/test_accounts.h"

#include "core/session/auth_service.h"
#include "core/theme/motion.h"
#include "core/utils/cdn.h"
#include "features/circle/activity/activity_feed_controller.h"
#include "features/circle/activity/activity_feed_model.h"
#include "features/circle/inbox/inbox_controller.h"
#include "features/circle/inbox/inbox_rows_model.h"
#include "support/stand_in.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <ctime>
#include <optional>

using namespace bench;

namespace {

constexpr int kDefaultRounds = 8;
constexpr int kCircles = 300;
constexpr int kActivityItems = 2000;
constexpr int kActors = 150;
// Flicks run at one pace on both sides, in pixels a second.
constexpr double kFlickPace = 5000;

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool marksOn()
{
    static const bool on = qEnvironmentVariableIsSet("QUINTARO_BENCH_MARKS");
    return on;
}

void mark(const char *what, qint64 fromNs, qint64 toNs)
{
    if (marksOn())
        std::fprintf(stderr, "[mark] %s %.6f,%.6f\n", what, double(fromNs) / 1e9, double(toNs) / 1e9);
}

void markFrameNext(const char *what)
{
    if (marksOn())
        std::fprintf(stderr, "[mark] %s: its frame next\n", what);
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string isoAgo(qint64 agoMs)
{
    return QDateTime::currentDateTimeUtc().addMSecs(-agoMs).toString(Qt::ISODateWithMs).toStdString();
}

Json inboxRows(const QString &origin)
{
    const std::string base = origin.toStdString();
    Json items = Json::array();
    for (int i = 0; i < kCircles; ++i) {
        const bool dm = i % 5 == 4;
        Json faces = Json::array();
        for (int f = 0; f < 4; ++f)
            faces.push_back(Json{{"name", "Member " + std::to_string(f)},
                                 {"image", base + "/person/" + std::to_string(1 + (i + f) % 12) + ".jpg"}});
        Json row{{"id", 5000 + i},
                 {"kind", dm ? "dm" : "circle"},
                 {"name", dm ? "Friend " + std::to_string(i) : "Circle number " + std::to_string(i) + " of films"},
                 {"image", i % 7 == 3 ? Json(nullptr)
                                      : Json(base + (dm ? "/person/" : "/still/") + std::to_string(1 + i % 30) + ".jpg")},
                 {"memberCount", dm ? 2 : 3 + i % 9},
                 {"memberAvatars", std::move(faces)},
                 {"unread", i % 4 == 0 ? i % 120 : 0},
                 {"isOwner", i % 3 == 0}};
        row["lastMessage"] = Json{{"author", "Member " + std::to_string(i % 9)},
                                  {"preview", "A message about the film we watched on night " + std::to_string(i)},
                                  {"at", isoAgo(qint64(i) * 17 * 60 * 1000)}};
        items.push_back(std::move(row));
    }
    return Json{{"items", std::move(items)}};
}

// 2,000 items by 150 people over four verbs: about 600 groups, each a small poster stack.
Json activityItems(const QString &origin)
{
    static const char *const verbs[] = {"watched", "rated", "reviewed", "bookmarked"};
    const std::string base = origin.toStdString();
    Json items = Json::array();
    for (int i = 0; i < kActivityItems; ++i) {
        const int actor = i % kActors;
        const char *verb = verbs[(i / kActors) % 4];
        Json o{{"id", "bench-" + std::to_string(i)}, {"verb", verb}, {"at", isoAgo(qint64(i) * 9 * 60 * 1000 + 60'000)}};
        o["actor"] = Json{{"id", "u-bench-" + std::to_string(actor)},
                          {"name", "Viewer " + std::to_string(actor)},
                          {"displayUsername", "viewer" + std::to_string(actor)},
                          {"image", actor % 5 == 2 ? Json(nullptr) : Json(base + "/person/" + std::to_string(1 + actor % 12) + ".jpg")},
                          {"premium", false}};
        o["content"] = Json{{"content_id", 100 + i % 400},
                            {"title", "Film " + std::to_string(i % 400)},
                            {"poster", base + "/poster/bench" + std::to_string(i % 400) + ".jpg"}};
        items.push_back(std::move(o));
    }
    return Json{{"items", std::move(items)}};
}

// The inbox's rows as plain maps, from the program's own model.
QVariantList plainRows(QAbstractItemModel *model)
{
    const QHash<int, QByteArray> roles = model->roleNames();
    QVariantList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantMap row;
        for (auto it = roles.begin(); it != roles.end(); ++it)
            row.insert(QString::fromLatin1(it.value()), model->data(model->index(r, 0), it.key()));
        out << row;
    }
    return out;
}

// The feed's lines as plain maps: a heading's label, or a group's face, sentence, age and first
// four posters.
QVariantList plainLines(QAbstractItemModel *model)
{
    const int lineRole = model->roleNames().key("line");
    QVariantList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariantMap line = model->data(model->index(r, 0), lineRole).toMap();
        const bool heading = line.value(QStringLiteral("kind")).toString() == QLatin1String("heading");
        out << QVariantMap{{QStringLiteral("heading"), heading},
                           {QStringLiteral("label"), line.value(QStringLiteral("label")).toString()},
                           {QStringLiteral("face"), line.value(QStringLiteral("actorImage")).toString()},
                           {QStringLiteral("sentence"), line.value(QStringLiteral("leadName")).toString()
                                                            + QLatin1Char(' ') + line.value(QStringLiteral("phrase")).toString()},
                           {QStringLiteral("ago"), line.value(QStringLiteral("ago")).toString()},
                           {QStringLiteral("posters"), line.value(QStringLiteral("posters")).toStringList().mid(0, 4)}};
    }
    return out;
}

const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Images
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property var inboxRows: []
    property var feedLines: []
    property alias inbox: inboxLoader
    property alias feed: feedLoader
    Loader {
        id: inboxLoader
        width: 340; height: parent.height
        active: false
        sourceComponent: ListView {
            objectName: "bareInbox"
            model: win.inboxRows
            delegate: Item {
                objectName: "bareInboxRow"
                required property var modelData
                width: 340; height: 66
                NetImage {
                    x: 16; y: 10; width: 46; height: 46
                    url: modelData.image
                }
                Column {
                    x: 74; width: 200; anchors.verticalCenter: parent.verticalCenter; spacing: 3
                    Text { width: parent.width; text: modelData.title; color: AppColors.fg; font.pixelSize: 15; elide: Text.ElideRight }
                    Text { width: parent.width; text: modelData.subtitle; color: AppColors.muted; font.pixelSize: 13; elide: Text.ElideRight }
                }
                Text { x: 290; y: 14; text: modelData.trailing; color: AppColors.muted; font.pixelSize: 12 }
                Text { x: 300; y: 36; text: modelData.badge; color: AppColors.brand; font.pixelSize: 11 }
            }
        }
    }
    Loader {
        id: feedLoader
        x: (parent.width - width) / 2; width: 814; height: parent.height
        active: false
        sourceComponent: ListView {
            objectName: "bareFeed"
            model: win.feedLines
            cacheBuffer: 400
            delegate: Item {
                objectName: "bareFeedRow"
                required property var modelData
                width: 814; height: modelData.heading ? 44 : 84
                Text {
                    visible: modelData.heading
                    x: 16; y: 16; text: modelData.label; color: AppColors.muted; font.pixelSize: 13
                }
                NetImage {
                    visible: !modelData.heading
                    x: 16; y: 18; width: 40; height: 40
                    url: modelData.heading ? "" : modelData.face
                }
                Column {
                    visible: !modelData.heading
                    x: 68; y: 18; width: 560; spacing: 4
                    Text { width: parent.width; text: modelData.sentence; color: AppColors.fg; font.pixelSize: 14; wrapMode: Text.Wrap; maximumLineCount: 2 }
                    Text { text: modelData.ago; color: AppColors.muted; font.pixelSize: 12 }
                }
                Row {
                    visible: !modelData.heading
                    x: 660; y: 12; spacing: -18
                    Repeater {
                        model: modelData.heading ? [] : modelData.posters
                        NetImage { required property var modelData; width: 40; height: 60; url: modelData }
                    }
                }
            }
        }
    }
}
)";

// The render thread's CPU time for one frame, from its sync to its swap, of a window drawn again
// and again with nothing changed: best and median of `frames`. The machine's load moves it far less
// than wall time; with LP_NUM_THREADS=0 the software rasteriser runs on that thread too, so the
// figure holds the whole cost of drawing the frame's pixels.
struct HeldFrame {
    double bestMs = 0, medianMs = 0;
};

HeldFrame heldFrame(QQuickWindow *window, int frames)
{
    struct Clock {
        std::atomic<double> start{0}, spent{-1};
    };
    // Shared with the render thread's handlers, which may still run once after the wait below.
    auto clock = std::make_shared<Clock>();
    const auto began = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [clock] { clock->start = threadCpuMs(); },
        Qt::DirectConnection);
    const auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [clock] { clock->spent = threadCpuMs() - clock->start; },
        Qt::DirectConnection);
    constexpr int kSettling = 5;
    QList<double> spent;
    for (int i = 0; i < kSettling + frames; ++i) {
        clock->spent = -1;
        window->update();
        if (!waitFor([&] { return clock->spent.load() >= 0; }, 5000))
            break;
        if (i >= kSettling)
            spent << clock->spent.load();
    }
    QObject::disconnect(began);
    QObject::disconnect(swapped);
    if (spent.isEmpty()) {
        std::fprintf(stderr, "[bench] a held frame did not come\n");
        return {};
    }
    return {*std::min_element(spent.begin(), spent.end()), median(spent)};
}

// With QUINTARO_BENCH_GRAB set to a folder, the held frames are also saved there as PNG, to compare
// what two builds draw.
void grabHeld(QQuickWindow *window, const char *name)
{
    const QString folder = qEnvironmentVariable("QUINTARO_BENCH_GRAB");
    if (folder.isEmpty())
        return;
    const QImage frame = window->grabWindow();
    if (!frame.save(folder + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png")))
        std::fprintf(stderr, "[bench] %s could not be saved\n", name);
}

void printHeld(const char *what, const HeldFrame &f)
{
    std::printf("  %-58s best %5.2f ms, median %5.2f ms\n", what, f.bestMs, f.medianMs);
}

struct Figures {
    QList<double> openMs, bareOpenMs;
    // Each open split in two: to its rows shown (wall time, and the GUI thread's CPU time of the
    // synchronous step), and from there to the frame (wall time, and the process's CPU time, the
    // software rasteriser's threads included). CPU times move less with the machine's load.
    QList<double> madeMs, bareMadeMs, cpuMs, bareCpuMs, frameMs, bareFrameMs, frameCpuMs, bareFrameCpuMs;
    FrameTimes flick, bareFlick;
    // Opens that pushed a page made ahead in a quiet moment.
    int ahead = 0;
};

void printSplit(const char *what, const Figures &f)
{
    const auto best = [](const QList<double> &v) { return v.isEmpty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
    std::printf("  %s: rows shown %.1f ms (bare %.1f), its step's CPU best %.2f ms (bare %.2f); then the frame %.1f ms "
                "(bare %.1f), its CPU median %.1f ms (bare %.1f), best %.1f (bare %.1f)\n",
                what, median(f.madeMs), median(f.bareMadeMs), best(f.cpuMs), best(f.bareCpuMs), median(f.frameMs),
                median(f.bareFrameMs), median(f.frameCpuMs), median(f.bareFrameCpuMs), best(f.frameCpuMs),
                best(f.bareFrameCpuMs));
    std::printf("  %s: %d of %d opens pushed a page made ahead\n", what, f.ahead, int(f.openMs.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    prepareProcess("bench_circles_inbox", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    prepareApplication();
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    service.script(QStringLiteral("/svc/api/social/circles"),
                   {StandIn::Answer{.json = inboxRows(service.origin()), .times = 100'000}}, "GET");
    service.script(QStringLiteral("/svc/api/social/activity"),
                   {StandIn::Answer{.json = activityItems(service.origin()), .times = 100'000}}, "GET");
    {
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
    }
    if (!AuthService::instance().isSignedIn()) {
        std::fprintf(stderr, "[bench] ada did not sign in\n");
        return 1;
    }

    ShellScene scene;
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.inner() != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    Navigator *navigator = scene.inner();
    const auto everything = [&] { return scene.window->contentItem(); };
    const auto inboxScreen = [&] { return shownIn(everything(), QStringLiteral("CirclesScreen")); };
    const auto inbox = [&]() -> InboxController * {
        QQuickItem *s = inboxScreen();
        return s ? s->property("inbox").value<InboxController *>() : nullptr;
    };
    const auto feedScreen = [&] { return shownIn(everything(), QStringLiteral("circleActivityScreen")); };
    const auto feed = [&]() -> ActivityFeedController * {
        QQuickItem *s = feedScreen();
        return s ? s->property("feed").value<ActivityFeedController *>() : nullptr;
    };
    const auto inboxShown = [&] {
        InboxController *c = inbox();
        return c && c->phase() == QLatin1String("list") && c->rows()->rowCount() > kCircles
               && countShownIn(inboxScreen(), QStringLiteral("circleRow")) >= 8;
    };
    const auto feedShown = [&] {
        ActivityFeedController *c = feed();
        return c && c->phase() == QLatin1String("feed") && countShownIn(feedScreen(), QStringLiteral("activityRow")) >= 5;
    };
    const auto home = [&] {
        navigator->popUntilFirst();
        waitFor([&] { return navigator->depth() == 1 && !inboxScreen(); }, 5000);
        idle(400);
    };
    const auto openInbox = [&] { scene.controller()->openLibrary(QStringLiteral("circles")); };
    // The program makes the inbox's page (and its feed's) ahead once it has been quiet for a
    // moment: that work is let happen before either side is measured, never inside a measure.
    const auto madeAhead = [&] { waitFor([&] { return scene.controller()->preparedInboxScreen() != nullptr; }, 3000); };
    const auto openFeed = [&] { inbox()->openRow(0); };

    // The warm-up visit: the inbox and the feed loaded, their images fetched.
    openInbox();
    if (!waitFor(inboxShown, 20'000)) {
        std::fprintf(stderr, "[bench] the inbox did not show its 300 rows\n");
        return 1;
    }
    QAbstractItemModel *rowsModel = inbox()->rows();
    if (rowsModel->data(rowsModel->index(0, 0), rowsModel->roleNames().key("kind")).toString() != QLatin1String("activity")) {
        std::fprintf(stderr, "[bench] the inbox's first row is not Activity\n");
        return 1;
    }
    const QVariantList rows = plainRows(rowsModel);
    flick(scene.window, shownIn(inboxScreen(), QStringLiteral("inboxList")), 3000);
    openFeed();
    if (!waitFor(feedShown, 20'000)) {
        std::fprintf(stderr, "[bench] the feed did not show\n");
        return 1;
    }
    const QVariantList lines = plainLines(feed()->lines());
    QQuickItem *feedList = shownIn(feedScreen(), QStringLiteral("activityFeed"));
    const int feedFlickMs = int(1000 * (feedList->property("contentHeight").toDouble() - feedList->height()) / kFlickPace);
    flick(scene.window, feedList, feedFlickMs);
    home();

    auto bareRoot = bareWindow(scene.engine.get(), kBare, "BareCircles",
                               {{QStringLiteral("inboxRows"), rows}, {QStringLiteral("feedLines"), lines}});
    if (!bareRoot)
        return 1;
    auto *bare = qobject_cast<QQuickWindow *>(bareRoot.get());
    auto *bareInbox = bareRoot->property("inbox").value<QQuickItem *>();
    auto *bareFeed = bareRoot->property("feed").value<QQuickItem *>();
    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bare);
    const auto bareShown = [&](QQuickItem *loader, const char *row, int least) {
        return countShownIn(loader, QString::fromLatin1(row)) >= least;
    };
    // The bare side's images once, as the program's warm-up had them.
    bareInbox->setProperty("active", true);
    waitFor([&] { return bareShown(bareInbox, "bareInboxRow", 8); }, 10'000);
    flick(bare, shownIn(bareInbox, QStringLiteral("bareInbox")), 3000);
    bareInbox->setProperty("active", false);
    bareFeed->setProperty("active", true);
    waitFor([&] { return bareShown(bareFeed, "bareFeedRow", 5); }, 10'000);
    QQuickItem *bareFeedList = shownIn(bareFeed, QStringLiteral("bareFeed"));
    const int bareFeedFlickMs = int(1000 * (bareFeedList->property("contentHeight").toDouble() - bareFeedList->height()) / kFlickPace);
    flick(bare, bareFeedList, bareFeedFlickMs);
    bareFeed->setProperty("active", false);
    idle(300);

    // QUINTARO_BENCH_PART=held: the inbox push's first frame held still and drawn again and again,
    // beside its parts and the bare column, as the render thread's CPU time a frame (run it with
    // LP_NUM_THREADS=0 to count the rasteriser's work in it). The held frame is made by hand, as the
    // theme's page transition has it in its first frame: the page beneath whole and in place, the
    // new page its travel in and one fade step visible; then the feed's push over the inbox the same
// way, beside its parts and the bare feed. Only this part runs.
    if (qgetenv("QUINTARO_BENCH_PART") == "held") {
        constexpr int kHeldFrames = 40;
        // A bare list held once its first rows show; none when they never do.
        const auto heldBare = [&](QQuickItem *list, const char *rowName, int rows) -> std::optional<HeldFrame> {
            bringForward(bare);
            list->setProperty("active", true);
            if (!waitFor([&] { return bareShown(list, rowName, rows); }, 10'000))
                return std::nullopt;
            const HeldFrame held = heldFrame(bare, kHeldFrames);
            list->setProperty("active", false);
            return held;
        };
        const std::optional<HeldFrame> bareColumnHeld = heldBare(bareInbox, "bareInboxRow", 8);
        if (!bareColumnHeld)
            return 1;
        const HeldFrame bareColumn = *bareColumnHeld;
        const HeldFrame bareEmpty = heldFrame(bare, kHeldFrames);
        bringForward(scene.window);
        idle(300);
        const HeldFrame homeAlone = heldFrame(scene.window, kHeldFrames);
        Motion::instance().setAnimationsOff(true);
        openInbox();
        if (!waitFor(inboxShown, 10'000))
            return 1;
        const HeldFrame inboxAlone = heldFrame(scene.window, kHeldFrames);
        grabHeld(scene.window, "inbox_at_rest");
        QQuickItem *stack = navigator->stack();
        QQuickItem *beneath = scene.find(QStringLiteral("tabHost"));
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        if (!beneath || !page)
            return 1;
        // A push made by hand: the page beneath whole and in place, the new page its travel in and
        // one fade step visible; then each of the two alone (with the sidebar).
        struct HeldPush {
            HeldFrame whole, beneath, page;
        };
        const auto heldPush = [&](QQuickItem *under, QQuickItem *top, const char *name) {
            HeldPush held;
            under->setVisible(true);
            top->setX(stack->property("travel").toDouble());
            top->setOpacity(stack->property("fadeInFrom").toDouble());
            held.whole = heldFrame(scene.window, kHeldFrames);
            grabHeld(scene.window, name);
            top->setVisible(false);
            held.beneath = heldFrame(scene.window, kHeldFrames);
            top->setVisible(true);
            under->setVisible(false);
            held.page = heldFrame(scene.window, kHeldFrames);
            return held;
        };
        const HeldPush push = heldPush(beneath, page, "inbox_push");
        page->setVisible(false);
        const HeldFrame shell = heldFrame(scene.window, kHeldFrames);
        page->setVisible(true);
        // The feed's push over the inbox, the same way.
        page->setX(0);
        page->setOpacity(1);
        openFeed();
        if (!waitFor(feedShown, 10'000))
            return 1;
        const HeldFrame feedAlone = heldFrame(scene.window, kHeldFrames);
        grabHeld(scene.window, "feed_at_rest");
        auto *feedPage = stack->property("currentItem").value<QQuickItem *>();
        if (!feedPage || feedPage == page)
            return 1;
        const HeldPush feedPush = heldPush(page, feedPage, "feed_push");
        const std::optional<HeldFrame> bareFeedHeld = heldBare(bareFeed, "bareFeedRow", 5);
        if (!bareFeedHeld)
            return 1;
        const HeldFrame bareFeedFrame = *bareFeedHeld;
        std::printf("held frames, the render thread's CPU a frame (%d frames each; rasteriser threads: %s)\n", kHeldFrames,
                    qEnvironmentVariableIsEmpty("LP_NUM_THREADS") ? "as many as cores" : qgetenv("LP_NUM_THREADS").constData());
        printHeld("inbox push, first frame", push.whole);
        printHeld("  its page beneath alone (home) and the sidebar", push.beneath);
        printHeld("  its new page alone (one fade step in) and the sidebar", push.page);
        printHeld("  the sidebar and the window alone", shell);
        printHeld("home at rest", homeAlone);
        printHeld("inbox at rest (an immediate push's frame)", inboxAlone);
        printHeld("bare column", bareColumn);
        printHeld("bare window, empty", bareEmpty);
        std::printf("inbox push's first frame to the bare column, best: %.2fx\n", ratio(push.whole.bestMs, bareColumn.bestMs));
        printHeld("feed push, first frame", feedPush.whole);
        printHeld("  its page beneath alone (the inbox) and the sidebar", feedPush.beneath);
        printHeld("  its new page alone (one fade step in) and the sidebar", feedPush.page);
        printHeld("feed at rest (an immediate push's frame)", feedAlone);
        printHeld("bare feed", bareFeedFrame);
        std::printf("feed push's first frame to the bare feed, best: %.2fx\n", ratio(feedPush.whole.bestMs, bareFeedFrame.bestMs));
        std::fflush(stdout);
        Motion::instance().setAnimationsOff(false);
        bareRoot.reset();
        scene.unload();
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
        return 0;
    }

    Figures inboxFigures, feedFigures;
    const auto runProgram = [&](bool flicks) -> bool {
        showAlone(scene.window, bare);
        idle(300);
        madeAhead();
        qint64 started = monotonicNs();
        double cpu = threadCpuMs();
        openInbox();
        inboxFigures.cpuMs << threadCpuMs() - cpu;
        if (!waitFor(inboxShown, 10'000))
            return false;
        qint64 made = monotonicNs();
        mark("inbox-rows", started, made);
        markFrameNext("inbox-frame");
        double pcpu = processCpuMs();
        qint64 frame = programSwaps.nextSwap(scene.window);
        if (frame < 0)
            return false;
        mark("inbox-frame", made, frame);
        inboxFigures.ahead += inboxScreen()->property("ahead").toBool();
        inboxFigures.frameCpuMs << processCpuMs() - pcpu;
        inboxFigures.openMs << msBetween(started, frame);
        inboxFigures.madeMs << msBetween(started, made);
        inboxFigures.frameMs << msBetween(made, frame);
        idle(400);
        madeAhead();
        if (flicks)
            inboxFigures.flick = flick(scene.window, shownIn(inboxScreen(), QStringLiteral("inboxList")), 3000);
        started = monotonicNs();
        cpu = threadCpuMs();
        openFeed();
        feedFigures.cpuMs << threadCpuMs() - cpu;
        if (!waitFor(feedShown, 10'000))
            return false;
        made = monotonicNs();
        mark("feed-rows", started, made);
        markFrameNext("feed-frame");
        pcpu = processCpuMs();
        frame = programSwaps.nextSwap(scene.window);
        if (frame < 0)
            return false;
        mark("feed-frame", made, frame);
        feedFigures.ahead += feedScreen()->property("ahead").toBool();
        feedFigures.frameCpuMs << processCpuMs() - pcpu;
        feedFigures.openMs << msBetween(started, frame);
        feedFigures.madeMs << msBetween(started, made);
        feedFigures.frameMs << msBetween(made, frame);
        idle(400);
        if (flicks)
            feedFigures.flick = flick(scene.window, shownIn(feedScreen(), QStringLiteral("activityFeed")), feedFlickMs);
        home();
        return true;
    };
    const auto runBare = [&](bool flicks) -> bool {
        showAlone(bare, scene.window);
        idle(300);
        madeAhead();
        qint64 started = monotonicNs();
        double cpu = threadCpuMs();
        bareInbox->setProperty("active", true);
        inboxFigures.bareCpuMs << threadCpuMs() - cpu;
        if (!waitFor([&] { return bareShown(bareInbox, "bareInboxRow", 8); }, 10'000))
            return false;
        qint64 made = monotonicNs();
        mark("bare-inbox-rows", started, made);
        markFrameNext("bare-inbox-frame");
        double pcpu = processCpuMs();
        qint64 frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return false;
        mark("bare-inbox-frame", made, frame);
        inboxFigures.bareFrameCpuMs << processCpuMs() - pcpu;
        inboxFigures.bareOpenMs << msBetween(started, frame);
        inboxFigures.bareMadeMs << msBetween(started, made);
        inboxFigures.bareFrameMs << msBetween(made, frame);
        idle(400);
        if (flicks)
            inboxFigures.bareFlick = flick(bare, shownIn(bareInbox, QStringLiteral("bareInbox")), 3000);
        bareInbox->setProperty("active", false);
        started = monotonicNs();
        cpu = threadCpuMs();
        bareFeed->setProperty("active", true);
        feedFigures.bareCpuMs << threadCpuMs() - cpu;
        if (!waitFor([&] { return bareShown(bareFeed, "bareFeedRow", 5); }, 10'000))
            return false;
        made = monotonicNs();
        mark("bare-feed-rows", started, made);
        markFrameNext("bare-feed-frame");
        pcpu = processCpuMs();
        frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return false;
        mark("bare-feed-frame", made, frame);
        feedFigures.bareFrameCpuMs << processCpuMs() - pcpu;
        feedFigures.bareOpenMs << msBetween(started, frame);
        feedFigures.bareMadeMs << msBetween(started, made);
        feedFigures.bareFrameMs << msBetween(made, frame);
        idle(400);
        if (flicks)
            feedFigures.bareFlick = flick(bare, shownIn(bareFeed, QStringLiteral("bareFeed")), bareFeedFlickMs);
        bareFeed->setProperty("active", false);
        idle(300);
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        // The flicks of the middle round are the ones printed.
        const bool flicks = round == rounds / 2;
        const bool ok = round % 2 == 0 ? runProgram(flicks) && runBare(flicks) : runBare(flicks) && runProgram(flicks);
        if (!ok) {
            std::fprintf(stderr, "[bench] a view did not show in time (round %d)\n", round + 1);
            return 1;
        }
    }

    std::printf("%d rounds; inbox of %d circles and chats (%d rows), feed of %d items (%d lines); flicks at %.0f px/s\n",
                rounds, kCircles, int(rows.size()), kActivityItems, int(lines.size()), kFlickPace);
    bool met = true;
    printTimes("inbox: \"Circles\" to the first frame with rows", inboxFigures.openMs);
    printTimes("bare ListView column made to its first frame with rows", inboxFigures.bareOpenMs);
    met &= printRatio("inbox open, median", median(inboxFigures.openMs), median(inboxFigures.bareOpenMs), 1.5);
    printSplit("inbox", inboxFigures);
    printFrames("inbox flick", inboxFigures.flick);
    printFrames("bare column flick", inboxFigures.bareFlick);
    met &= printRatio("inbox flick, median frame", inboxFigures.flick.median(), inboxFigures.bareFlick.median(), 1.5);
    met &= printRatio("inbox flick, worst frame", inboxFigures.flick.worst(), inboxFigures.bareFlick.worst(), 2.0);
    printTimes("feed: the Activity row to the first frame with rows", feedFigures.openMs);
    printTimes("bare ListView feed made to its first frame with rows", feedFigures.bareOpenMs);
    met &= printRatio("feed open, median", median(feedFigures.openMs), median(feedFigures.bareOpenMs), 1.5);
    printSplit("feed", feedFigures);
    printFrames("feed flick", feedFigures.flick);
    printFrames("bare feed flick", feedFigures.bareFlick);
    met &= printRatio("feed flick, median frame", feedFigures.flick.median(), feedFigures.bareFlick.median(), 1.5);
    met &= printRatio("feed flick, worst frame", feedFigures.flick.worst(), feedFigures.bareFlick.worst(), 2.0);
    std::printf("goals %s\n", met ? "met" : "missed");
    std::fflush(stdout);
    bareRoot.reset();
    scene.unload();
    if (AuthService::instance().isSignedIn())
        QCoro::waitFor(AuthService::instance().signOut());
    return 0;
}
