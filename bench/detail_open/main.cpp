// The title page opened the way a card opens it, in the program's root view, with a warm
// catalogue cache (the title's detail, similar titles and reviews stored by an earlier visit, its
// backdrop in the image cache), against a bare Qt Quick page pushed on a bare StackView with the
// same texts and pictures above the late sections (backdrop, title, plot, the action labels, the
// credits' names, roles and portraits, through the same image cache), in the same run:
//  - from openContentDetail to the first frame showing the title, the plot, the actions and the
//    credits; the bare page to the first frame showing all of its items;
//  - and the page's time to all its sections (ratings, reviews, "More like this" loaded and laid
//    out).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/detail_open/bench_detail_open [rounds]'

#include "features/shell/shell_scene.h"
#include "kit/bench_kit.h"

#include "core/theme/app_fonts.h"
#include "features/content/content_detail_controller.h"
#include "features/home/title_opener.h"
#include "support/isolate_state.h"
#include "support/stand_in.h"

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

constexpr int kDefaultRounds = 15;

// Every item under root, to read the page's actions and credits once after the warm visit. Never
// on a timed path: the checks polled while a page opens use bench::shownIn, which stops at the
// first match and skips hidden branches, instead of copying the page's whole item tree four times
// per check, a cost the bare page's own binding never pays.
QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems())
        out << child << allItems(child);
    return out;
}

// The bare counterpart: the same backdrop, title, plot, action labels and credits (names, roles,
// portraits through the same image cache) in plain Qt Quick items on a bare StackView.
const char *kBare = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Images
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property alias stack: stack
    function open(title, plot, backdrop, actions, people) {
        return stack.push(page, {title: title, plot: plot, backdrop: backdrop, actions: actions, people: people})
    }
    function close() { stack.pop() }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component {
        id: page
        Flickable {
            property string title
            property string plot
            property string backdrop
            property var actions: []
            property var people: []
            readonly property bool shown: image.status === Image.Ready && titleText.text !== ""
                                          && credits.count === people.length
            contentHeight: body.y + body.height + 32
            NetImage {
                id: image
                width: parent.width; height: win.height * 0.8
                url: backdrop
                paintedWidth: Window.width
            }
            Text {
                id: titleText
                x: 48; y: win.height * 0.45; width: parent.width * 0.5
                text: title; color: AppColors.fg; font.pixelSize: 48; font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                anchors.top: titleText.bottom; anchors.topMargin: 16; x: 48; width: parent.width * 0.5
                text: plot; color: AppColors.fg; font.pixelSize: 16; wrapMode: Text.Wrap; maximumLineCount: 3
                elide: Text.ElideRight
            }
            Column {
                id: body
                x: 32; y: win.height; width: parent.width - 64
                spacing: 40
                Flow {
                    width: parent.width; spacing: 8
                    Repeater {
                        model: actions
                        Rectangle {
                            required property string modelData
                            width: 140; height: 44; radius: 22; color: AppColors.card
                            Text { anchors.centerIn: parent; text: modelData; color: AppColors.fg; font.pixelSize: 15 }
                        }
                    }
                }
                Flow {
                    width: parent.width; spacing: 12
                    Repeater {
                        id: credits
                        model: people
                        Column {
                            required property var modelData
                            width: 140; spacing: 8
                            Rectangle {
                                width: 140; height: 140; color: AppColors.placeholder
                                NetImage { anchors.fill: parent; bucketWidth: 200; url: modelData.photo }
                            }
                            Text {
                                width: 140; text: modelData.name; color: AppColors.fg; font.pixelSize: 13
                                wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight
                            }
                            Text { width: 140; text: modelData.role; color: AppColors.fg; font.pixelSize: 12; elide: Text.ElideRight }
                        }
                    }
                }
            }
        }
    }
}
)";

using bench::monotonicNs;
using bench::percentile;
using bench::shownIn;
using bench::SwapClock;
using bench::waitFor;

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_detail_open", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    ShellScene scene;
    if (!scene.load(1280, 800)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    Navigator *navigator = scene.inner();
    QQuickItem *card = nullptr;
    if (!navigator || !waitFor([&] { return (card = scene.find(QStringLiteral("homeCard"))) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] home showed no card\n");
        return 1;
    }
    const qint64 id = qint64(card->property("contentId").toDouble());
    const QString cardTitle = card->property("title").toString();
    auto *home = qobject_cast<QQuickItem *>(navigator->topObject());

    const auto screen = [&] { return ShellScene::screenOf(navigator->topObject()); };
    const auto controller = [&]() -> ContentDetailController * {
        QQuickItem *s = navigator->depth() > 1 ? screen() : nullptr;
        return s ? s->property("page").value<ContentDetailController *>() : nullptr;
    };
    const auto firstView = [&] {
        QQuickItem *s = screen();
        ContentDetailController *c = controller();
        QQuickItem *title = shownIn(s, QStringLiteral("detailTitle"));
        return c && c->hasDetail() && title && !title->property("text").toString().isEmpty()
               && shownIn(s, QStringLiteral("detailPlot"))
               && (shownIn(s, QStringLiteral("pageActions")) || shownIn(s, QStringLiteral("streamPill")))
               && shownIn(s, QStringLiteral("detailCredits"));
    };
    const auto allSections = [&] {
        QQuickItem *s = screen();
        ContentDetailController *c = controller();
        return c && c->similarLoaded() && c->reviewsLoaded() && shownIn(s, QStringLiteral("ratingsStrip"))
               && shownIn(s, QStringLiteral("detailReviews")) && shownIn(s, QStringLiteral("moreLikeThis"));
    };
    const auto settle = [] { QTest::qWait(400); };
    const auto back = [&] {
        navigator->pop();
        waitFor([&] { return navigator->depth() == 1; }, 5000);
        settle();
    };

    // The visit that warms the caches: every section loaded, the backdrop fetched and decoded.
    openContentDetail(home, id, cardTitle);
    if (!waitFor([&] { return allSections(); }, 20'000)) {
        std::fprintf(stderr, "[bench] the title page did not load\n");
        return 1;
    }
    ContentDetailController *warm = controller();
    const QString title = warm->detailTitle();
    const QString plot = warm->plot();
    const QString backdrop = warm->backdropUrl();
    // The texts and pictures the page shows above its late sections, for the bare page.
    QStringList actions;
    QQuickItem *actionBar = shownIn(screen(), QStringLiteral("pageActions"));
    for (QQuickItem *item : actionBar ? allItems(actionBar) : QList<QQuickItem *>())
        if (item->isVisible() && item->property("label").isValid()
            && (item->objectName().endsWith(QLatin1String("Pill")) || item->objectName().endsWith(QLatin1String("Tile"))))
            actions << item->property("label").toString();
    QVariantList people;
    for (QQuickItem *item : allItems(shownIn(screen(), QStringLiteral("detailCredits")))) {
        const QVariantMap person = item->property("person").toMap();
        if (item->isVisible() && item->property("heroScope").isValid() && !person.isEmpty())
            people << QVariantMap{{QStringLiteral("name"), person.value(QStringLiteral("name"))},
                                  {QStringLiteral("role"), person.value(QStringLiteral("roleLabel"))},
                                  {QStringLiteral("photo"), person.value(QStringLiteral("photo"))}};
    }
    QTest::qWait(2000);
    back();

    QQmlComponent component(scene.engine.get());
    component.setData(kBare, QUrl(QStringLiteral("qrc:/bench/BarePage.qml")));
    std::unique_ptr<QObject> bareRoot(component.create());
    auto *bareWindow = qobject_cast<QQuickWindow *>(bareRoot.get());
    if (!bareWindow) {
        std::fprintf(stderr, "[bench] the bare page failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bareWindow);
    bareWindow->show();
    if (!QTest::qWaitForWindowExposed(bareWindow))
        return 1;
    // The bare page's backdrop once, as the program's warm visit had it.
    QVariant pushed;
    QMetaObject::invokeMethod(bareRoot.get(), "open", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, title),
                              Q_ARG(QVariant, plot), Q_ARG(QVariant, backdrop), Q_ARG(QVariant, actions),
                              Q_ARG(QVariant, people));
    waitFor([&] { auto *p = pushed.value<QQuickItem *>(); return p && p->property("shown").toBool(); }, 10'000);
    QMetaObject::invokeMethod(bareRoot.get(), "close");
    settle();

    QList<double> programMs, sectionsMs, bareMs;
    const auto runProgram = [&]() -> bool {
        scene.window->raise();
        scene.window->requestActivate();
        settle();
        const qint64 started = monotonicNs();
        openContentDetail(home, id, cardTitle);
        if (!waitFor(firstView, 10'000))
            return false;
        const qint64 first = programSwaps.nextSwap(scene.window);
        if (!waitFor(allSections, 10'000))
            return false;
        const qint64 all = programSwaps.nextSwap(scene.window);
        if (first < 0 || all < 0)
            return false;
        programMs << double(first - started) / 1e6;
        sectionsMs << double(all - started) / 1e6;
        back();
        return true;
    };
    const auto runBare = [&]() -> bool {
        bareWindow->raise();
        bareWindow->requestActivate();
        settle();
        const qint64 started = monotonicNs();
        QVariant page;
        QMetaObject::invokeMethod(bareRoot.get(), "open", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, title),
                                  Q_ARG(QVariant, plot), Q_ARG(QVariant, backdrop), Q_ARG(QVariant, actions),
                                  Q_ARG(QVariant, people));
        if (!waitFor([&] { auto *p = page.value<QQuickItem *>(); return p && p->property("shown").toBool(); },
                     10'000))
            return false;
        const qint64 first = bareSwaps.nextSwap(bareWindow);
        if (first < 0)
            return false;
        bareMs << double(first - started) / 1e6;
        QMetaObject::invokeMethod(bareRoot.get(), "close");
        settle();
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        const bool ok = round % 2 == 0 ? runProgram() && runBare() : runBare() && runProgram();
        if (!ok) {
            std::fprintf(stderr, "[bench] a page did not show in time\n");
            return 1;
        }
    }

    const double programMedian = percentile(programMs, 0.5);
    const double bareMedian = percentile(bareMs, 0.5);
    std::printf("title %lld \"%s\", %d rounds, warm catalogue and image caches\n", static_cast<long long>(id),
                qPrintable(title), rounds);
    std::printf("openContentDetail to title, plot, actions and credits shown: median %.1f ms, p90 %.1f ms\n",
                programMedian, percentile(programMs, 0.9));
    std::printf("openContentDetail to all sections shown: median %.1f ms, p90 %.1f ms\n",
                percentile(sectionsMs, 0.5), percentile(sectionsMs, 0.9));
    std::printf("bare StackView page (backdrop, title, plot, %d action labels, %d credits): median %.1f ms, "
                "p90 %.1f ms\n",
                int(actions.size()), int(people.size()), bareMedian, percentile(bareMs, 0.9));
    std::printf("ratio %.2f (goal <= 1.50)\n", bareMedian > 0 ? programMedian / bareMedian : 0.0);
    std::fflush(stdout);
    bareRoot.reset();
    scene.unload();
    return 0;
}
