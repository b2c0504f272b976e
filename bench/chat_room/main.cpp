// The chat room of a circle of 5,000 messages of the usual mix (short and long texts, replies,
// edits, reactions, shared titles, polls, joins) and 1,000 members, in the program's root view
// against the stand-in as ada, against a bare ListView of plain texts over the same bodies and
// names, in the same run:
//  - open (no offline copy): from openCircleChat to the first frame with messages; the bare side
//    from the same GET through the same client to the first frame of its texts;
//  - every earlier-page merge while paging back to the first message: from the page's answer
//    arriving to the first frame with its rows; the bare side: the same rows inserted at the top
//    of its model to the frame;
//  - frame times flicking all 5,000 from top to bottom, both;
//  - the settings sheet: openSettings to the first frame with member rows, and its flick over the
//    1,000 members; the bare side a list of the same 1,000 names.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/chat_room/bench_chat_room [rounds]'
//
// QUINTARO_BENCH_PART=open or sheet runs one part alone; QUINTARO_BENCH_MARKS prints when each
// measured open ran, to cut a profile to them.

#include "kit/bench_process.h"
#include "features/shell/shell_scene.h"
#include "support/frame_kit.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "devservice/test_accounts.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/chat_room_controller.h"
#include "features/circle/room/chat_rows_model.h"
#include "features/circle/room/circle_chat_opener.h"
#include "features/home/title_opener.h"
#include "support/stand_in.h"

#include <QAbstractListModel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlComponent>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <pthread.h>

using namespace bench;

namespace {

constexpr int kMessages = 5000;
constexpr int kMembers = 1000;
constexpr int kDefaultRounds = 7;
constexpr int kFlickMs = 12'000;
constexpr int kSheetFlickMs = 5000;

// The bare side's rows: a name and a text, inserted at the top the way a page of earlier
// messages comes in.
class BareRows : public QAbstractListModel
{
public:
    struct Row {
        QString name;
        QString text;
    };
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        return role == Qt::UserRole ? m_rows[index.row()].name : m_rows[index.row()].text;
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "name"}, {Qt::UserRole + 1, "text"}}; }
    void reset(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    void insertAtTop(const QList<Row> &rows)
    {
        if (rows.isEmpty())
            return;
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = rows + m_rows;
        endInsertRows();
    }

private:
    QList<Row> m_rows;
};

BareRows::Row bareRowOf(const CircleMessage &m)
{
    QString text = m.body.value_or(QString());
    if (text.isEmpty())
        text = m.systemLine.value_or(m.kind);
    return {m.author.name, text};
}

const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property var rows: null
    property var names: []
    property alias loader: loader
    property alias sheetLoader: sheetLoader
    readonly property Item view: loader.item
    readonly property Item sheet: sheetLoader.item
    Loader {
        id: loader
        active: false
        x: (win.width - 720) / 2; width: 720; height: win.height
        sourceComponent: ListView {
            objectName: "bareList"
            model: win.rows
            spacing: 2
            cacheBuffer: 600
            delegate: Column {
                required property string name
                required property string text
                objectName: "bareRow"
                width: ListView.view.width
                padding: 6
                Text { text: name; color: AppColors.muted; font.pixelSize: 12 }
                Text { width: parent.width - 12; text: parent.text; color: AppColors.fg; font.pixelSize: 15; wrapMode: Text.Wrap }
            }
        }
    }
    Loader {
        id: sheetLoader
        active: false
        x: (win.width - 720) / 2; y: win.height * 0.12; width: 720; height: win.height * 0.88
        sourceComponent: ListView {
            objectName: "bareSheet"
            clip: true
            model: win.names
            cacheBuffer: 400
            delegate: Text {
                required property var modelData
                objectName: "bareName"
                width: ListView.view.width; height: 56
                leftPadding: 20; verticalAlignment: Text.AlignVCenter
                text: modelData; color: AppColors.fg; font.pixelSize: 15
            }
        }
    }
}
)";

// With QUINTARO_BENCH_MARKS set, each measured open of the room and the sheet prints its start
// and first frame in seconds of the monotonic clock: `perf record -k CLOCK_MONOTONIC` and
// `perf report --time start,end` then cut a profile to them.
void mark(const char *what, qint64 fromNs, qint64 toNs)
{
    static const bool on = qEnvironmentVariableIsSet("QUINTARO_BENCH_MARKS");
    if (on)
        std::fprintf(stderr, "[mark] %s %.6f,%.6f\n", what, double(fromNs) / 1e9, double(toNs) / 1e9);
}

// CPU time of a clock in ms: this thread's, the whole process's, or the render thread's once known.
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU spent in one measured open: on the GUI thread, on the window's render thread, in the process.
struct CpuSpent {
    double gui = 0;
    double render = 0;
    double process = 0;
};

class CpuClock
{
public:
    // The render thread's clock is read from its first sync on.
    void watch(QQuickWindow *window)
    {
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] {
            if (!m_known.load()) {
                clockid_t id{};
                if (pthread_getcpuclockid(pthread_self(), &id) == 0) {
                    m_render = id;
                    m_known = true;
                }
            }
        }, Qt::DirectConnection);
    }
    CpuSpent now() const
    {
        return {cpuMs(CLOCK_THREAD_CPUTIME_ID), m_known.load() ? cpuMs(m_render) : 0, cpuMs(CLOCK_PROCESS_CPUTIME_ID)};
    }

private:
    std::atomic<bool> m_known{false};
    clockid_t m_render{};
};

CpuSpent operator-(const CpuSpent &a, const CpuSpent &b) { return {a.gui - b.gui, a.render - b.render, a.process - b.process}; }

double minOf(const QList<double> &v) { return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end()); }

bool anyShown(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : itemsUnder(root))
        if (item->objectName() == name && item->isVisible() && item->opacity() > 0 && inWindow(item))
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_chat_room", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    installHomeEntryPoints();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    const Json made = service.control("POST", QStringLiteral("/__control/social/large"),
                                      Json{{"messages", kMessages}, {"members", kMembers}});
    const qint64 circleId = made.value("circleId", qint64(0));
    {
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
    }
    if (!AuthService::instance().isSignedIn() || circleId <= 0) {
        std::fprintf(stderr, "[bench] could not sign in or make the circle\n");
        return 1;
    }
    ShellScene scene;
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.find(QStringLiteral("HomeScreen")) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    Navigator *navigator = scene.inner() ? scene.inner() : scene.root();
    QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
    const QString name = QStringLiteral("Large Circle");

    // When an answer of the message route arrives, before anyone acts on it.
    std::atomic<qint64> answerAt{0};
    for (QNetworkAccessManager *client : ApiClient::instance().findChildren<QNetworkAccessManager *>())
        QObject::connect(client, &QNetworkAccessManager::finished, client, [&](QNetworkReply *reply) {
            if (reply->url().path().endsWith(QLatin1String("/messages")))
                answerAt = monotonicNs();
        }, Qt::DirectConnection);

    // The probe polls every 2 ms while an open is measured: the screen is looked up over the whole
    // scene only until found, not at each poll (the bare side's probe looks at its one list).
    QPointer<QQuickItem> foundScreen;
    const auto screen = [&]() -> QQuickItem * {
        if (!foundScreen || !foundScreen->isVisible())
            foundScreen = scene.find(QStringLiteral("circleChatScreen"));
        return foundScreen && foundScreen->isVisible() ? foundScreen.data() : nullptr;
    };
    const auto room = [&]() -> ChatRoomController * {
        QQuickItem *s = screen();
        return s ? s->property("room").value<ChatRoomController *>() : nullptr;
    };
    const auto list = [&]() -> QQuickItem * { return screen() ? screen()->property("list").value<QQuickItem *>() : nullptr; };
    const auto idle = [&] { return waitFor([&] { return !navigator->stack()->property("busy").toBool(); }, 10'000); };
    const auto forget = [&] {
        auto task = CircleCache::instance().forget(circleId);
        QCoro::waitFor(std::move(task));
    };
    const auto back = [&] {
        navigator->pop();
        waitFor([&] { return navigator->depth() == 1; }, 5000);
        idle();
        spin(300);
    };
    const auto messagesShown = [&] {
        ChatRoomController *r = room();
        return r && r->phase() == QStringLiteral("list") && anyShown(list(), QStringLiteral("chatBubble"));
    };

    QQmlComponent component(scene.engine.get());
    component.setData(kBare, QUrl(QStringLiteral("qrc:/bench/BareChat.qml")));
    std::unique_ptr<QObject> bareRoot(component.create());
    auto *bareWindow = qobject_cast<QQuickWindow *>(bareRoot.get());
    if (!bareWindow) {
        std::fprintf(stderr, "[bench] the bare list failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    BareRows bareRows;
    bareRoot->setProperty("rows", QVariant::fromValue<QObject *>(&bareRows));
    bareWindow->show();
    if (!QTest::qWaitForWindowExposed(bareWindow))
        return 1;
    auto *bareLoader = bareRoot->property("loader").value<QQuickItem *>();
    auto *bareSheetLoader = bareRoot->property("sheetLoader").value<QQuickItem *>();
    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bareWindow);
    CpuClock programCpu, bareCpu;
    programCpu.watch(scene.window);
    bareCpu.watch(bareWindow);
    const QString messagesPath = QStringLiteral("/api/social/circles/%1/messages").arg(circleId);

    QList<double> openMs, bareOpenMs;
    // CPU of each open to its first frame: GUI thread, render thread, process.
    QList<double> openGui, openRender, openProcess, bareGui, bareRender, bareProcess;
    const auto runProgram = [&]() -> bool {
        forget();
        scene.window->raise();
        scene.window->requestActivate();
        spin(300);
        // As the bare side: the page comes from the service, not from the client's memory of the
        // bare side's own GET of it a moment before.
        ApiClient::instance().emptyMemoryCache();
        const CpuSpent cpuAt = programCpu.now();
        const qint64 started = monotonicNs();
        openCircleChat(home, circleId, name, kMembers + 1);
        if (!waitFor(messagesShown, 10'000))
            return false;
        const qint64 first = programSwaps.nextSwap(scene.window);
        if (first < 0)
            return false;
        const CpuSpent spent = programCpu.now() - cpuAt;
        openMs << double(first - started) / 1e6;
        openGui << spent.gui;
        openRender << spent.render;
        openProcess << spent.process;
        mark("open", started, first);
        idle();
        spin(300);
        back();
        return true;
    };
    const auto runBare = [&]() -> bool {
        bareWindow->raise();
        bareWindow->requestActivate();
        spin(300);
        ApiClient::instance().emptyMemoryCache();
        const CpuSpent cpuAt = bareCpu.now();
        const qint64 started = monotonicNs();
        std::optional<Json> answer;
        [](std::optional<Json> &out, QString path) -> QCoro::Task<void> {
            try {
                out = co_await ApiClient::instance().getJson(path);
            } catch (...) {
            }
        }(answer, messagesPath);
        if (!waitFor([&] { return answer.has_value(); }, 10'000))
            return false;
        QList<BareRows::Row> rows;
        for (const Json &item : (*answer)["items"])
            rows << bareRowOf(CircleMessage::fromJson(item));
        bareRows.reset(rows);
        bareLoader->setProperty("active", true);
        auto *view = bareRoot->property("view").value<QQuickItem *>();
        if (view)
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
        if (!waitFor([&] { return anyShown(bareWindow->contentItem(), QStringLiteral("bareRow")); }, 10'000))
            return false;
        const qint64 first = bareSwaps.nextSwap(bareWindow);
        if (first < 0)
            return false;
        const CpuSpent spent = bareCpu.now() - cpuAt;
        bareOpenMs << double(first - started) / 1e6;
        bareGui << spent.gui;
        bareRender << spent.render;
        bareProcess << spent.process;
        bareLoader->setProperty("active", false);
        spin(200);
        return true;
    };

    // A first visit of each, not counted: QML types compiled, the circle's faces fetched.
    if (!runProgram() || !runBare()) {
        std::fprintf(stderr, "[bench] the first visit failed\n");
        return 1;
    }
    for (QList<double> *v : {&openMs, &bareOpenMs, &openGui, &openRender, &openProcess, &bareGui, &bareRender, &bareProcess})
        v->clear();
    // For a profile of one part alone: QUINTARO_BENCH_PART=open (only the opens) or sheet (no
    // paging back, no flick of the room).
    const QByteArray part = qgetenv("QUINTARO_BENCH_PART");
    for (int round = 0; round < rounds && part != "sheet"; ++round)
        if (!(round % 2 == 0 ? runProgram() && runBare() : runBare() && runProgram())) {
            std::fprintf(stderr, "[bench] round %d: a view did not show in time\n", round + 1);
            return 1;
        }
    const auto finish = [&] {
        bareRoot.reset();
        scene.unload();
        if (AuthService::instance().isSignedIn()) {
            auto out = AuthService::instance().signOut();
            QCoro::waitFor(std::move(out));
        }
    };
    const auto printOpenCpu = [&] {
        std::printf("open CPU to first frame, best of rounds (median): room GUI %.1f (%.1f), render %.1f (%.1f), "
                    "process %.1f (%.1f) ms; bare GUI %.1f (%.1f), render %.1f (%.1f), process %.1f (%.1f) ms\n",
                    minOf(openGui), median(openGui), minOf(openRender), median(openRender), minOf(openProcess),
                    median(openProcess), minOf(bareGui), median(bareGui), minOf(bareRender), median(bareRender),
                    minOf(bareProcess), median(bareProcess));
    };
    if (part == "open") {
        printOpenCpu();
        std::printf("open to first frame with messages (no offline copy): room median %.1f ms, bare GET + texts "
                    "median %.1f ms, ratio %.2f (goal <= 2.00)\n",
                    median(openMs), median(bareOpenMs), ratio(median(openMs), median(bareOpenMs)));
        std::fflush(stdout);
        finish();
        return 0;
    }

    // ---- paging back to the first message ----
    forget();
    scene.window->raise();
    openCircleChat(home, circleId, name, kMembers + 1);
    if (!waitFor([&] { return messagesShown() && room()->canOpenSettings(); }, 10'000)) {
        std::fprintf(stderr, "[bench] the room did not open\n");
        return 1;
    }
    idle();
    spin(500);
    ChatRoomController *r = room();
    QQuickItem *messages = list();
    QList<double> mergeMs, pageMs;
    int merges = 0;
    while (r->hasMore() && part != "sheet") {
        messages->setProperty("contentY", messages->property("originY"));
        spin(50);
        const qsizetype count = r->messages()->size();
        answerAt = 0;
        const qint64 asked = monotonicNs();
        r->loadEarlier();
        if (!waitFor([&] { return !r->loadingEarlier() && r->messages()->size() > count; }, 10'000)) {
            std::fprintf(stderr, "[bench] page %d did not come\n", merges + 1);
            return 1;
        }
        const qint64 shown = programSwaps.nextSwap(scene.window);
        if (shown < 0 || answerAt.load() == 0)
            return 1;
        mergeMs << double(shown - answerAt.load()) / 1e6;
        pageMs << double(shown - asked) / 1e6;
        ++merges;
    }
    const qsizetype loaded = r->messages()->size();

    // The bare side: the same pages inserted at the top, last page first.
    QList<BareRows::Row> all;
    for (const CircleMessage &m : *r->messages())
        all << bareRowOf(m);
    const qsizetype firstPage = all.size() - qsizetype(merges) * 30 > 0 ? all.size() - qsizetype(merges) * 30 : 30;
    bareRows.reset(all.mid(all.size() - firstPage));
    bareWindow->raise();
    bareLoader->setProperty("active", true);
    spin(500);
    auto *bareView = bareRoot->property("view").value<QQuickItem *>();
    QList<double> bareInsertMs;
    for (qsizetype end = all.size() - firstPage; end > 0; end -= 30) {
        bareView->setProperty("contentY", bareView->property("originY"));
        spin(50);
        const qsizetype from = std::max<qsizetype>(0, end - 30);
        const qint64 at = monotonicNs();
        bareRows.insertAtTop(all.mid(from, end - from));
        const qint64 shown = bareSwaps.nextSwap(bareWindow);
        if (shown < 0)
            return 1;
        bareInsertMs << double(shown - at) / 1e6;
    }

    // ---- flicking all of them ----
    FrameTimes roomFrames, bareFrames;
    if (part != "sheet") {
        scene.window->raise();
        spin(500);
        flick(scene.window, messages, 4000); // faces and posters fetched, rows measured once
        roomFrames = flick(scene.window, messages, kFlickMs);
        bareWindow->raise();
        spin(500);
        flick(bareWindow, bareView, 4000);
        bareFrames = flick(bareWindow, bareView, kFlickMs);
    }
    bareLoader->setProperty("active", false);

    // ---- the settings sheet ----
    QStringList names;
    for (const CircleMember &m : r->detail()->members)
        names << m.user.name;
    bareRoot->setProperty("names", names);
    // Where the window's popups are placed (the whole scene before the first popup).
    const auto popupLayer = [&]() -> QQuickItem * {
        for (QQuickItem *child : scene.window->contentItem()->childItems())
            if (child->inherits("QQuickOverlay"))
                return child;
        return scene.window->contentItem();
    };
    QList<double> sheetMs, bareSheetMs;
    // CPU of each sheet open: made (the synchronous step), and to its first frame.
    QList<double> sheetMade, sheetGui, sheetRender, sheetProcess, bareSheetMade, bareSheetGui, bareSheetRender,
        bareSheetProcess;
    FrameTimes sheetFrames, bareSheetFrames;
    const int sheetRounds = part == "sheet" ? std::max(3, rounds) : 3;
    for (int round = 0; round < sheetRounds; ++round) {
        scene.window->raise();
        scene.window->requestActivate();
        spin(400);
        const CpuSpent sheetCpuAt = programCpu.now();
        const qint64 at = monotonicNs();
        r->openSettings();
        sheetMade << programCpu.now().gui - sheetCpuAt.gui;
        // The sheet's list is looked up among the popups until found, then only its rows: a walk
        // of the whole room at each poll would be the probe's cost, not the sheet's.
        QPointer<QQuickItem> sheetList;
        const auto membersShown = [&] {
            if (!sheetList)
                sheetList = shownIn(popupLayer(), QStringLiteral("settingsList"));
            return sheetList && anyShown(sheetList, QStringLiteral("settingsMemberRow"));
        };
        if (!waitFor(membersShown, 10'000)) {
            std::fprintf(stderr, "[bench] the settings sheet did not show its members\n");
            return 1;
        }
        const qint64 shown = programSwaps.nextSwap(scene.window);
        const CpuSpent sheetSpent = programCpu.now() - sheetCpuAt;
        sheetMs << double(shown - at) / 1e6;
        sheetGui << sheetSpent.gui;
        sheetRender << sheetSpent.render;
        sheetProcess << sheetSpent.process;
        mark("sheet", at, shown);
        spin(800);
        QQuickItem *settingsList = shownIn(scene.window->contentItem(), QStringLiteral("settingsList"));
        if (round == sheetRounds - 1 && settingsList) {
            flick(scene.window, settingsList, 2000);
            sheetFrames = flick(scene.window, settingsList, kSheetFlickMs);
        }
        scene.key(Qt::Key_Escape);
        waitFor([&] { return !shownIn(scene.window->contentItem(), QStringLiteral("circleSettingsSheet")); }, 5000);
        waitFor([&] { return !r->busy(); }, 10'000);
        spin(800);

        bareWindow->raise();
        bareWindow->requestActivate();
        spin(400);
        const CpuSpent bareCpuAt = bareCpu.now();
        const qint64 bareAt = monotonicNs();
        bareSheetLoader->setProperty("active", true);
        bareSheetMade << bareCpu.now().gui - bareCpuAt.gui;
        if (!waitFor([&] { return anyShown(bareWindow->contentItem(), QStringLiteral("bareName")); }, 10'000))
            return 1;
        bareSheetMs << double(bareSwaps.nextSwap(bareWindow) - bareAt) / 1e6;
        const CpuSpent bareSpent = bareCpu.now() - bareCpuAt;
        bareSheetGui << bareSpent.gui;
        bareSheetRender << bareSpent.render;
        bareSheetProcess << bareSpent.process;
        spin(300);
        if (round == sheetRounds - 1) {
            auto *sheet = bareRoot->property("sheet").value<QQuickItem *>();
            flick(bareWindow, sheet, 2000);
            bareSheetFrames = flick(bareWindow, sheet, kSheetFlickMs);
        }
        bareSheetLoader->setProperty("active", false);
        spin(300);
    }

    std::printf("circle of %d messages (%lld loaded by paging back, %d pages) and %d members, %d open rounds, "
                "window 1280x800; the machine is shared\n",
                kMessages, static_cast<long long>(loaded), merges, kMembers, rounds);
    std::printf("open to first frame with messages (no offline copy): room median %.1f ms, bare GET + texts median "
                "%.1f ms, ratio %.2f (goal <= 2.00)\n",
                median(openMs), median(bareOpenMs), ratio(median(openMs), median(bareOpenMs)));
    printOpenCpu();
    std::printf("earlier-page merge, answer to frame: room median %.2f ms, p90 %.2f ms, worst %.2f ms; bare insert "
                "median %.2f ms, p90 %.2f ms; ratio %.2f (goal <= 2.00); asked to frame median %.1f ms\n",
                median(mergeMs), percentile(mergeMs, 0.9), percentile(mergeMs, 1.0), median(bareInsertMs),
                percentile(bareInsertMs, 0.9), ratio(median(mergeMs), median(bareInsertMs)), median(pageMs));
    std::printf("flick all messages: room median %.2f ms, p99 %.2f ms, worst %.2f ms (%d frames); bare median %.2f "
                "ms, p99 %.2f ms, worst %.2f ms (%d frames); ratios median %.2f (goal <= 1.50), worst %.2f "
                "(goal <= 2.00)\n",
                roomFrames.median, roomFrames.p99, roomFrames.worst, roomFrames.frames, bareFrames.median,
                bareFrames.p99, bareFrames.worst, bareFrames.frames, ratio(roomFrames.median, bareFrames.median),
                ratio(roomFrames.worst, bareFrames.worst));
    std::printf("settings sheet open to first member rows: median %.1f ms; bare list of the names %.1f ms; ratio "
                "%.2f\n",
                median(sheetMs), median(bareSheetMs), ratio(median(sheetMs), median(bareSheetMs)));
    std::printf("settings sheet CPU, best of rounds (median): made %.1f (%.1f), GUI to first frame %.1f (%.1f), "
                "render %.1f (%.1f), process %.1f (%.1f) ms; bare made %.1f (%.1f), GUI %.1f (%.1f), render %.1f "
                "(%.1f), process %.1f (%.1f) ms\n",
                minOf(sheetMade), median(sheetMade), minOf(sheetGui), median(sheetGui), minOf(sheetRender),
                median(sheetRender), minOf(sheetProcess), median(sheetProcess), minOf(bareSheetMade),
                median(bareSheetMade), minOf(bareSheetGui), median(bareSheetGui), minOf(bareSheetRender),
                median(bareSheetRender), minOf(bareSheetProcess), median(bareSheetProcess));
    std::printf("settings sheet flick: median %.2f ms, worst %.2f ms (%d frames); bare median %.2f ms, worst %.2f "
                "ms (%d frames); ratios median %.2f (goal <= 1.50), worst %.2f (goal <= 2.00)\n",
                sheetFrames.median, sheetFrames.worst, sheetFrames.frames, bareSheetFrames.median,
                bareSheetFrames.worst, bareSheetFrames.frames, ratio(sheetFrames.median, bareSheetFrames.median),
                ratio(sheetFrames.worst, bareSheetFrames.worst));
    std::fflush(stdout);
    finish();
    return 0;
}
