// A word typed into the search overlay of the program's root view against the stand-in, one key
// every 100 ms, timed from the moment the pause after the last key ends and the search goes out
// to the first frame that shows the result rows; against, in the same run, the same GET through
// a bare QNetworkAccessManager whose titles become plain text rows of a bare Qt Quick ListView
// (request to frame). Also printed: from the last key to the program's rows on screen. Each
// round opens the overlay afresh and empties the catalogue memory cache first, so both sides ask
// the service; rounds alternate which side goes first.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/search_typing/bench_search_typing [rounds]'

#include "kit/bench_process.h"
#include "features/shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "features/search/search_controller.h"
#include "kit/loop_turn.h"
#include "support/stand_in.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Two lambdas in main, runProgram and runBare, each take one word and append milliseconds to lists
// that are reduced to medians and p90 at the end. runProgram drives the real overlay with key
// events and starts its clock on the controller's searchStarted signal, while runBare sends the
// GET itself and fills its list when the reply finishes. Both turn the event loop until rows are
// visible and then ask a SwapClock for the next swap, so both figures end at the same kind of
// event. Set-up runs in order: service, scene, a probe for usable words, the bare window, then a
// warm-up of each side. A round that fails ends the run with 1 before any figures are printed.
constexpr int kDefaultRounds = 12;
constexpr int kKeyGapMs = 100;

// Stamps from the render thread are subtracted from stamps taken on the GUI thread, so both have
// to read this one clock, which does not jump when the wall time is set.
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The list is taken by value, so sorting leaves the caller's samples in round order. An empty list
// gives 0, which the ratio at the end tests for.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, with 0.5 added to round before the cut to an integer. For 12 samples, p 0.9
    // gives 0.9 * 11 + 0.5 = 10.4, index 10, the second largest; p 0.5 gives 6.0, index 6, the
    // upper of the two middle values.
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5)));
}

// The condition is tested before the loop is turned, so one that already holds returns without
// delay. It is called again after each turn and must therefore be cheap and free of side effects
// that add up. The timeout is checked between turns, so a long turn can overrun it.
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

// Time passes with the event loop running; a plain sleep would hold up the timers, replies and
// repaints this thread has to deliver.
void idle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        bench::turnLoop(2);
}

// Depth-first search through the visual tree, returning the first match. isVisible() is also false
// when an ancestor is hidden, so a row inside a hidden panel does not count. An item of the right
// name but without size is passed over, yet its children are still searched.
QQuickItem *shownIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible() && root->width() > 0 && root->height() > 0)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownIn(child, name))
            return found;
    return nullptr;
}

// Swaps of a window, stamped on the render thread.
struct SwapClock {
    // Written on the render thread and read on the GUI thread, hence atomic; 0 means no swap yet.
    std::atomic<qint64> last{0};
    void watch(QQuickWindow *window)
    {
        // The direct connection runs the lambda on the thread that emits frameSwapped. A queued
        // one would stamp the time at which the GUI loop got round to it. The lambda keeps this
        // object's address, so the clock has to outlive the window's swaps.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { last = monotonicNs(); }, Qt::DirectConnection);
    }
    // The first swap after now: the first frame drawn with the state the loop has now.
    qint64 nextSwap(QQuickWindow *window)
    {
        const qint64 now = monotonicNs();
        // Asks for a frame even if nothing is dirty; a window at rest would otherwise swap nothing
        // and the wait would run its full 5 s and give -1.
        window->update();
        if (!waitFor([&] { return last.load() > now; }, 5000))
            return -1;
        return last.load();
    }
};

// The window is not visible by default, so nothing appears until main calls show() on it. The list
// alias lets C++ read the view's count, and shownIn looks for the delegate's objectName, so both
// names must stay in step with runBare.
const char *kBare = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 720; height: 800; color: "#0B0B0A"
    property alias list: list
    function show(titles) { list.model = titles }
    function clear() { list.model = [] }
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 16
        model: []
        delegate: Text {
            objectName: "bareRow"
            required property var modelData
            width: ListView.view.width
            height: 56
            text: modelData
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
            verticalAlignment: Text.AlignVCenter
        }
    }
}
)";

QUrl searchUrl(const StandIn &service, const QString &word)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), word);
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
    QUrl url(service.origin() + QStringLiteral("/svc/api/search"));
    url.setQuery(query);
    return url;
}

// A body that does not parse yields an empty list, since each step down the JSON falls back to an
// empty value. Results of [{"title":"A"},{"title":5},7] give just "A".
QStringList titlesOf(const QByteArray &body)
{
    QStringList titles;
    // Rows the program would skip (the stand-in mixes in malformed ones) are no titles.
    for (const QJsonValue &row : QJsonDocument::fromJson(body).object().value(QStringLiteral("results")).toArray())
        if (const QJsonValue title = row.toObject().value(QStringLiteral("title")); title.isString())
            titles << title.toString();
    return titles;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_search_typing", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    // QGuiApplication takes over the locale of the environment when it is constructed, so this has
    // to follow it. It keeps the decimal point in the printed figures.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    // Text that is not a number converts to 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    ShellScene scene;
    // Waiting for a home card, not just for the load, keeps the filling of the home view out of
    // the first round.
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.find(QStringLiteral("homeCard")) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }

    QNetworkAccessManager bareNetwork;
    // Words that find titles on the stand-in.
    QStringList words;
    for (const QString &word : {QStringLiteral("star"), QStringLiteral("night"), QStringLiteral("the"),
                                QStringLiteral("love"), QStringLiteral("man"), QStringLiteral("dark")}) {
        QNetworkReply *reply = bareNetwork.get(QNetworkRequest(searchUrl(service, word)));
        waitFor([&] { return reply->isFinished(); }, 10'000);
        // A word without titles would leave both sides waiting for rows until they time out, so it
        // is dropped here. A reply that failed has no titles either and drops its word the same
        // way.
        if (!titlesOf(reply->readAll()).isEmpty())
            words << word;
        reply->deleteLater();
    }
    if (words.isEmpty()) {
        std::fprintf(stderr, "[bench] no word finds titles on the stand-in\n");
        return 1;
    }

    QQmlComponent component(scene.engine.get());
    component.setData(kBare, QUrl(QStringLiteral("qrc:/bench/BareRows.qml")));
    std::unique_ptr<QObject> bareRoot(component.create());
    auto *bareWindow = qobject_cast<QQuickWindow *>(bareRoot.get());
    // create() returns null when the QML has an error, and the cast passes that null on to this
    // check.
    if (!bareWindow) {
        std::fprintf(stderr, "[bench] the bare list failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bareWindow);
    bareWindow->show();
    if (!QTest::qWaitForWindowExposed(bareWindow))
        return 1;

    // Looked up afresh on each call because the overlay opens and closes between rounds; one that
    // exists but is hidden counts as closed. runProgram relies on the null result to see that Esc
    // has worked.
    const auto overlay = [&]() -> QObject * {
        for (QObject *o : scene.window->contentItem()->findChildren<QObject *>(QStringLiteral("SearchOverlay")))
            if (o->property("visible").toBool())
                return o;
        return nullptr;
    };
    const auto controller = [&]() -> SearchController * {
        QObject *o = overlay();
        return o ? o->property("controller").value<SearchController *>() : nullptr;
    };

    QList<double> programMs, keyMs, bareMs;
    const auto runProgram = [&](const QString &word) -> bool {
        scene.window->raise();
        scene.window->requestActivate();
        // Ctrl+F is a window shortcut: it goes nowhere while the bare window still holds the focus.
        if (!QTest::qWaitForWindowActive(scene.window)) {
            std::fprintf(stderr, "[bench] the program's window did not take the focus\n");
            return false;
        }
        // Words come round again, with six words every sixth round, so a kept answer would let a
        // later round skip the service. Clearing before the overlay opens makes its popular terms
        // load afresh too.
        api().clearCache();
        scene.key(Qt::Key_F, Qt::ControlModifier);
        // Typing waits for the popular terms so that their request and layout do not overlap the
        // search being timed.
        if (!waitFor([&] { return controller() && controller()->popularLoaded(); }, 10'000)) {
            std::fprintf(stderr, "[bench] the overlay did not open with its popular terms (overlay %d, controller %d)\n",
                         overlay() != nullptr, controller() != nullptr);
            return false;
        }
        QQuickItem *field = shownIn(scene.window->contentItem(), QStringLiteral("searchField"));
        if (!field || !waitFor([&] { return field->hasActiveFocus(); }, 5000)) {
            std::fprintf(stderr, "[bench] the field did not take the keys\n");
            return false;
        }
        idle(300);
        SearchController *search = controller();
        qint64 started = 0;
        // Each emission overwrites the stamp, so if a search also went out in the middle of the
        // word, the last one before the rows counts.
        const auto stamp = QObject::connect(search, &SearchController::searchStarted, search,
                                            [&started] { started = monotonicNs(); });
        qint64 lastKey = 0;
        for (int i = 0; i < word.size(); ++i) {
            // The gap comes before each key but the first, so nothing delays the loop after the
            // last key: "star" has three gaps.
            if (i > 0)
                idle(kKeyGapMs);
            QTest::keyClick(scene.window, word.at(i).toLatin1());
            lastKey = monotonicNs();
        }
        // The key has to match the whole word, such as "all:star", so rows found for a shorter
        // beginning of it do not end the wait. The first row must also be visible, since the face
        // can change before its rows are laid out.
        const bool shown = waitFor(
            [&] {
                return search->face() == QStringLiteral("results") && search->lastQueryKey() == QStringLiteral("all:") + word
                       && shownIn(scene.window->contentItem(), QStringLiteral("searchResult_0"));
            },
            10'000);
        // The lambda writes to a local of this call, so the connection must be gone before
        // returning; it also stops a later search from moving the start.
        QObject::disconnect(stamp);
        if (!shown)
            std::fprintf(stderr, "[bench] after \"%s\": face %s, last query %s, first row %s\n", qPrintable(word),
                         qPrintable(search->face()), qPrintable(search->lastQueryKey()),
                         scene.find(QStringLiteral("searchResult_0")) ? "made, not shown" : "not made");
        // Without rows there is no point in waiting up to 5 s for a frame.
        const qint64 frame = shown ? programSwaps.nextSwap(scene.window) : -1;
        if (frame < 0 || started == 0) {
            std::fprintf(stderr, "[bench] %s\n", started == 0 ? "no search started" : "no frame after the rows");
            return false;
        }
        programMs << double(frame - started) / 1e6;
        // Runs from the last key, so unlike programMs it includes the pause before the search goes
        // out.
        keyMs << double(frame - lastKey) / 1e6;
        // One Esc closes the overlay, also from its field.
        scene.key(Qt::Key_Escape);
        waitFor([&] { return overlay() == nullptr; }, 5000);
        idle(400);
        return true;
    };
    const auto runBare = [&](const QString &word) -> bool {
        bareWindow->raise();
        bareWindow->requestActivate();
        idle(300);
        auto *list = bareRoot->property("list").value<QQuickItem *>();
        const qint64 started = monotonicNs();
        QNetworkReply *reply = bareNetwork.get(QNetworkRequest(searchUrl(service, word)));
        // The reply is captured by value because finished can arrive after runBare has given up
        // and its locals are gone.
        QObject::connect(reply, &QNetworkReply::finished, bareRoot.get(), [&, reply] {
            // A QML function with untyped parameters takes QVariant, so the list is wrapped; each
            // string in it becomes one row's modelData.
            QMetaObject::invokeMethod(bareRoot.get(), "show", Q_ARG(QVariant, QVariant(titlesOf(reply->readAll()))));
            reply->deleteLater();
        });
        if (!waitFor([&] { return list->property("count").toInt() > 0 && shownIn(list, QStringLiteral("bareRow")); },
                     10'000)) {
            std::fprintf(stderr, "[bench] the bare rows did not show\n");
            return false;
        }
        const qint64 frame = bareSwaps.nextSwap(bareWindow);
        if (frame < 0)
            return false;
        bareMs << double(frame - started) / 1e6;
        // Rows left in place would satisfy the next round's wait at once, before its own reply had
        // arrived.
        QMetaObject::invokeMethod(bareRoot.get(), "clear");
        idle(300);
        return true;
    };

    // One discarded round of each.
    if (!runProgram(words.first()) || !runBare(words.first())) {
        std::fprintf(stderr, "[bench] the warm-up round failed\n");
        return 1;
    }
    // The warm-up went through the same lambdas and left its samples in the lists; first-time
    // costs would otherwise count.
    programMs.clear();
    keyMs.clear();
    bareMs.clear();
    for (int round = 0; round < rounds; ++round) {
        const QString word = words.at(round % words.size());
        // Both sides get the same word within a round. Even rounds run the program first and odd
        // ones the bare list, and && skips the second side once the first has failed.
        const bool ok = round % 2 == 0 ? runProgram(word) && runBare(word) : runBare(word) && runProgram(word);
        if (!ok) {
            std::fprintf(stderr, "[bench] rows did not show in time (\"%s\")\n", qPrintable(word));
            return 1;
        }
    }

    const double programMedian = percentile(programMs, 0.5);
    const double bareMedian = percentile(bareMs, 0.5);
    std::printf("%d rounds, words: %s; keys %d ms apart, pause %d ms\n", rounds, qPrintable(words.join(u", ")),
                kKeyGapMs, SearchController::kDebounceMs);
    std::printf("overlay, search sent to result rows on screen: median %.1f ms, p90 %.1f ms\n", programMedian,
                percentile(programMs, 0.9));
    std::printf("overlay, last key to result rows on screen: median %.1f ms, p90 %.1f ms\n", percentile(keyMs, 0.5),
                percentile(keyMs, 0.9));
    std::printf("bare QNetworkAccessManager GET to plain ListView rows on screen: median %.1f ms, p90 %.1f ms\n",
                bareMedian, percentile(bareMs, 0.9));
    std::printf("ratio %.2f (goal <= 2.00)\n", bareMedian > 0 ? programMedian / bareMedian : 0.0);
    std::fflush(stdout);
    // The bare window is destroyed while the swap clock its handler points to still exists, and
    // before the scene whose engine created it.
    bareRoot.reset();
    scene.unload();
    return 0;
}
