// The home page's first paint from a cold start, against a bare Qt Quick window, in the same run:
//  - the program, signed in (a stored session) with no catalogue answers and no images cached:
//    time from process start to the first frame drawn with the home page's first rail and every
//    poster of it that is in the window loaded, and the peak resident memory at that frame;
//  - a bare window holding one horizontal ListView of Images: it asks the stand-in for the same
//    home answer and shows the posters of its first row, at the rail's card size; the same two
//    figures at the first frame with every poster in the window loaded.
// Each sample is a fresh process of this program; rounds alternate which one goes first.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/home/bench_home [rounds]'
//
// QUINTARO_BENCH_MARKS=1 also prints, for each program run, when its first frame was drawn, when
// the home answer was applied and the page built on it, and the frames at which the page's
// sections, the first rail's pictures and the image downloads changed, each from process start;
// QUINTARO_BENCH_LAYOUT=1 with it, where the sections, rails and cards lay at those frames.

#include "support/frame_kit.h"

#include "app/app_main.h"
#include "app/startup.h"
#include "core/api/api_client.h"
#include "core/api/catalogue_cache.h"
#include "core/images/app_image_cache.h"
#include "core/api/cookie_jar.h"
#include "core/session/auth_service.h"
#include "features/home/home_controller.h"
#include "core/storage/app_locations.h"
#include "support/isolate_state.h"
#include "support/stand_in.h"

#include "devservice/test_accounts.h"

#include <QCoroTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <optional>

using namespace bench;

namespace {

constexpr int kDefaultRounds = 7;
constexpr int kGiveUpMs = 30'000;
// Posters a first rail must show loaded before its paint counts.
constexpr int kLeastPosters = 3;

bool marksWanted()
{
    static const bool wanted = qEnvironmentVariableIsSet("QUINTARO_BENCH_MARKS");
    return wanted;
}

void mark(const char *name, qint64 ns, const QString &detail = {})
{
    if (!marksWanted())
        return;
    std::printf("mark_ns=%lld %s %s\n", static_cast<long long>(ns), name, qPrintable(detail));
    std::fflush(stdout);
}

void report(qint64 paintNs, int posters, const QString &what)
{
    std::printf("paint_ns=%lld hwm_kb=%lld rss_kb=%lld posters=%d what=%s\n", static_cast<long long>(paintNs),
                static_cast<long long>(statusKb("VmHWM")), static_cast<long long>(statusKb("VmRSS")), posters,
                qPrintable(what));
    std::fflush(stdout);
}

// The images under an item that are in the window where they are meant to show: their count when
// every one has loaded (an image asked for nothing, such as an icon without one, counts as done),
// else 0.
int loadedImagesUnder(QQuickItem *root)
{
    int loaded = 0;
    for (QQuickItem *item : itemsUnder(root)) {
        if (!item->inherits("QQuickImage") || !item->parentItem() || !item->parentItem()->isVisible()
            || !inWindow(item))
            continue;
        const int status = item->property("status").toInt();
        const QVariant url = item->property("url"); // a catalogue image's own address
        const bool nothingAsked = item->property("source").toUrl().isEmpty()
                                  && (!url.isValid() || url.toString().isEmpty());
        if (status == 1) // Image.Ready
            ++loaded;
        else if (status != 3 && !nothingAsked) // Image.Error: done too
            return 0;
    }
    return loaded;
}

// Waits, frame by frame, for a condition on what the last frame had; then the swap of the first
// frame after it is the paint.
class PaintWatch : public QObject
{
public:
    // Answers the number of posters shown once they are all loaded, 0 before.
    using Check = std::function<int(QString &what)>;

    PaintWatch(QQuickWindow *window, Check check) : m_window(window), m_check(std::move(check))
    {
        connect(window, &QQuickWindow::frameSwapped, this, [this] { m_swaps.last = monotonicNs(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, &PaintWatch::afterFrame, Qt::QueuedConnection);
        QTimer::singleShot(kGiveUpMs, this, [] {
            std::fprintf(stderr, "[bench] no first paint in %d s\n", kGiveUpMs / 1000);
            QCoreApplication::exit(1);
        });
    }

private:
    void afterFrame()
    {
        if (m_done)
            return;
        QString what;
        const int posters = m_check(what);
        if (posters < kLeastPosters)
            return;
        m_done = true;
        const qint64 paint = m_swaps.nextSwap(m_window);
        report(paint, posters, what);
        QCoreApplication::quit();
    }

    QQuickWindow *m_window;
    Check m_check;
    SwapClock m_swaps;
    bool m_done = false;
};

// --- The program --------------------------------------------------------------------------

// The marks of a program run: the first swap, the home answer applied, and each swap after which
// the page's state (sections made, the first rail's pictures, downloads started) changed.
void watchMarks(QQuickWindow *window)
{
    static std::atomic<qint64> lastSwap{0};
    static QString lastState;
    static QPointer<HomeController> controller;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { lastSwap = monotonicNs(); },
                     Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            const qint64 swap = lastSwap.load();
            if (!controller)
                for (QQuickItem *item : itemsUnder(window->contentItem()))
                    if (item->objectName() == QLatin1String("HomeScreen")) {
                        auto *home = item->property("controller").value<HomeController *>();
                        controller = home;
                        if (home) {
                            mark("controller", swap, home->phase());
                            QObject::connect(home, &HomeController::rebuilt, window, [window] {
                                mark("home-applied", monotonicNs());
                                // The first scene synchronised after it: the page's build is done.
                                auto once = std::make_shared<QMetaObject::Connection>();
                                *once = QObject::connect(
                                    window, &QQuickWindow::beforeSynchronizing, window,
                                    [once, window] {
                                        QObject::disconnect(*once);
                                        // The GUI thread waits while the scene is synchronised.
                                        QStringList sections;
                                        for (QQuickItem *item : itemsUnder(window->contentItem()))
                                            if (item->objectName().startsWith(QLatin1String("homeSection_")))
                                                sections << item->objectName().mid(12)
                                                                + QString::number(itemsUnder(item).size());
                                        mark("built", monotonicNs(), sections.join(QLatin1Char(' ')));
                                    },
                                    Qt::DirectConnection);
                            });
                        }
                        break;
                    }
            int sections = 0, pictures = 0, ready = 0;
            for (QQuickItem *item : itemsUnder(window->contentItem())) {
                if (item->objectName().startsWith(QLatin1String("homeSection_")))
                    ++sections;
                const QString name = item->objectName();
                if (name == QLatin1String("heroImage") || name == QLatin1String("posterImage")
                    || name == QLatin1String("trendingImage")) {
                    if (!inWindow(item))
                        continue;
                    ++pictures;
                    if (item->property("status").toInt() == 1)
                        ++ready;
                }
            }
            const QString state = QStringLiteral("sections=%1 pictures=%2 ready=%3 downloads=%4")
                                      .arg(sections)
                                      .arg(pictures)
                                      .arg(ready)
                                      .arg(AppImageCache::instance().downloadsStarted());
            if (lastState.isEmpty())
                mark("first-frame", swap);
            if (state != lastState) {
                mark("frame", swap, state);
                if (qEnvironmentVariableIsSet("QUINTARO_BENCH_LAYOUT"))
                    for (QQuickItem *item : itemsUnder(window->contentItem()))
                        if (item->objectName().startsWith(QLatin1String("homeSection_"))
                            || item->objectName() == QLatin1String("heroImage")
                            || item->objectName() == QLatin1String("railScroller")
                            || item->objectName() == QLatin1String("railHeadingTitle")
                            || item->objectName() == QLatin1String("homeCard")) {
                            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                            std::fprintf(stderr, "   %s %.0f,%.0f %.0fx%.0f items=%d src=%s\n", qPrintable(item->objectName()),
                                         r.x(), r.y(), r.width(), r.height(), int(itemsUnder(item).size()),
                                         qPrintable(item->property("source").toString().left(120)));
                        }
            }
            lastState = state;
        },
        Qt::QueuedConnection);
}

int runProgram(int argc, char *argv[])
{
    static PaintWatch *watch = nullptr;
    static QPointer<QQuickItem> page;
    AppMainHooks hooks;
    hooks.rootViewRunning = [](Startup &startup) {
        QQuickWindow *window = startup.window();
        if (marksWanted())
            watchMarks(window);
        watch = new PaintWatch(window, [window](QString &what) {
            if (!page) {
                for (QQuickItem *item : itemsUnder(window->contentItem()))
                    if (item->objectName() == QLatin1String("homePage")) {
                        page = item;
                        break;
                    }
                if (!page)
                    return 0;
            }
            // The first section of the page that holds images: the first rail.
            const int count = page->property("count").toInt();
            for (int i = 0; i < count && i < 3; ++i) {
                QQuickItem *section = nullptr;
                QMetaObject::invokeMethod(page, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, section), Q_ARG(int, i));
                if (!section || !section->isVisible())
                    return 0;
                bool images = false;
                for (QQuickItem *item : itemsUnder(section))
                    if ((images = item->inherits("QQuickImage")))
                        break;
                if (!images)
                    continue;
                what = section->objectName();
                return loadedImagesUnder(section);
            }
            return 0;
        });
        watch->setParent(window);
    };
    return quintaroMain(argc, argv, hooks);
}

// --- The bare window ----------------------------------------------------------------------

const char *kBare = R"(
import QtQuick
import QtQuick.Window
Window {
    id: win
    width: 1280; height: 800; visible: true; color: "#0E0E0D"
    property var posters: []
    ListView {
        objectName: "bareRail"
        x: 16; y: 120; width: parent.width - 32; height: 153.6 * 22 / 15 + 60
        orientation: ListView.Horizontal
        spacing: 12
        model: win.posters
        delegate: Item {
            required property var modelData
            width: 153.6; height: ListView.view.height
            Rectangle { width: parent.width; height: width * 22 / 15; radius: 14; color: "#2A2A28" }
            Image {
                width: parent.width; height: width * 22 / 15
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: Math.round(width * Screen.devicePixelRatio)
                source: modelData.poster
            }
            Text { y: parent.width * 22 / 15 + 4; width: parent.width; text: modelData.title; color: "#F2F2F0"; elide: Text.ElideRight }
        }
    }
}
)";

// The posters of the first row of a home answer, with their titles.
QVariantList firstRowPosters(const QJsonObject &answer)
{
    const QJsonObject row = answer.value(QStringLiteral("rows")).toArray().first().toObject();
    QJsonArray items = row.value(QStringLiteral("byType")).toObject().value(QStringLiteral("all")).toArray();
    if (items.isEmpty())
        items = row.value(QStringLiteral("content")).toArray();
    QVariantList out;
    for (const QJsonValue &item : items)
        out << QVariantMap{{QStringLiteral("poster"), item[QStringLiteral("poster")].toString()},
                           {QStringLiteral("title"), item[QStringLiteral("title")].toString()}};
    return out;
}

// The QML engine's image loader asks for HTTP pipelining. The stand-in reads one request at a time
// off a connection: a request queued behind another on it waits out the stand-in's 5 s keep-alive
// timeout, and the bare window drew its rail 5 s late in most runs. One request per connection at a
// time, as the program's own image loader does; everything else is the engine's own.
class NoPipelining : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        QNetworkRequest plain(request);
        plain.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
        return QNetworkAccessManager::createRequest(op, plain, data);
    }
};

class NoPipeliningFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override
    {
        auto *network = new NoPipelining;
        network->setParent(parent);
        return network;
    }
};

int runBare(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    NoPipeliningFactory networkFactory; // outlives the engine
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&networkFactory);
    engine.loadData(kBare);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(qEnvironmentVariable("QUINTARO_SERVICE_ORIGIN") + QStringLiteral("/svc/api/home"))));
    QObject::connect(reply, &QNetworkReply::finished, window, [reply, window] {
        reply->deleteLater();
        window->setProperty("posters", firstRowPosters(QJsonDocument::fromJson(reply->readAll()).object()));
    });
    PaintWatch watch(window, [window](QString &what) {
        what = QStringLiteral("bareRail");
        return window->property("posters").toList().isEmpty() ? 0 : loadedImagesUnder(window->contentItem());
    });
    return app.exec();
}

// --- Signing in, and emptying the caches between runs ---------------------------------------

QCoro::Task<int> signIn()
{
    co_await CatalogueCache::instance().load();
    co_await CookieJar::instance().load();
    co_await AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
    co_await CookieJar::instance().flush();
    co_return AuthService::instance().isSignedIn() ? 0 : 1;
}

QCoro::Task<int> emptyCaches()
{
    co_await CatalogueCache::instance().load();
    co_await CatalogueCache::instance().clear();
    // The image cache's files.
    QDir(AppLocations::writable(QStandardPaths::CacheLocation)).removeRecursively();
    co_return 0;
}

int runStep(int argc, char *argv[], bool prepare)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    int code = 1;
    [](int &out, bool prepare) -> QCoro::Task<void> {
        try {
            auto step = prepare ? signIn() : emptyCaches();
            out = co_await std::move(step);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "[bench] could not %s: %s\n", prepare ? "sign in" : "empty the caches", e.what());
        }
        // Also when the step finished before the loop ran.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }(code, prepare);
    app.exec();
    return code;
}

// --- The driver ---------------------------------------------------------------------------

struct Sample {
    double paintMs = 0;
    double peakMiB = 0;
    double residentMiB = 0;
    int posters = 0;
    QString what;
};

bool runChild(const QString &mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    return child.waitForFinished(60'000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

std::optional<Sample> sample(const QString &mode)
{
    if (mode == QLatin1String("--app") && !runChild(QStringLiteral("--empty-caches"))) {
        std::fprintf(stderr, "[bench] emptying the caches failed\n");
        return std::nullopt;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForFinished(60'000) || child.exitCode() != 0) {
        std::fprintf(stderr, "[bench] %s run failed\n", qPrintable(mode));
        child.kill();
        return std::nullopt;
    }
    long long paintNs = 0, hwmKb = 0, rssKb = 0;
    int posters = 0;
    char what[128] = {};
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("paint_ns="))
            std::sscanf(line.constData(), "paint_ns=%lld hwm_kb=%lld rss_kb=%lld posters=%d what=%127s", &paintNs,
                        &hwmKb, &rssKb, &posters, what);
    if (paintNs <= started || hwmKb <= 0)
        return std::nullopt;
    if (marksWanted() && mode == QLatin1String("--app"))
        for (const QByteArray &line : lines)
            if (line.startsWith("mark_ns=")) {
                const qsizetype space = line.indexOf(' ');
                std::fprintf(stderr, "[mark] %6.1f ms %s\n", double(line.mid(8, space - 8).toLongLong() - started) / 1e6,
                             line.mid(space + 1).constData());
            }
    return Sample{double(paintNs - started) / 1e6, double(hwmKb) / 1024.0, double(rssKb) / 1024.0, posters,
                  QString::fromLatin1(what)};
}

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    // Every run shares one scratch home: the stored session carries over.
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    // The stand-in is the image CDN too, as in the demo run.
    qputenv("QUINTARO_CDN_HOST", QStringLiteral("127.0.0.1:%1").arg(service.port()).toUtf8());

    if (!runChild(QStringLiteral("--prepare"))) {
        std::fprintf(stderr, "[bench] signing in failed\n");
        return 1;
    }
    // One discarded run of each: the first loads the libraries from disk.
    if (!sample(QStringLiteral("--app")) || !sample(QStringLiteral("--bare")))
        return 1;

    QList<double> appMs, bareMs, appPeak, barePeak, appRss, bareRss;
    QString appWhat;
    int appPosters = 0, barePosters = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool appFirst = round % 2 == 0;
        for (const QString &mode : appFirst ? QStringList{QStringLiteral("--app"), QStringLiteral("--bare")}
                                            : QStringList{QStringLiteral("--bare"), QStringLiteral("--app")}) {
            const auto s = sample(mode);
            if (!s)
                return 1;
            const bool program = mode == QLatin1String("--app");
            (program ? appMs : bareMs) << s->paintMs;
            (program ? appPeak : barePeak) << s->peakMiB;
            (program ? appRss : bareRss) << s->residentMiB;
            (program ? appPosters : barePosters) = s->posters;
            if (program)
                appWhat = s->what;
            std::fprintf(stderr, "[bench] round %d %s: %.0f ms, peak %.1f MiB\n", round + 1, qPrintable(mode),
                         s->paintMs, s->peakMiB);
        }
    }
    std::printf("rounds: %d (medians), signed in, no catalogue answers or images cached; the machine is shared\n",
                rounds);
    std::printf("first rail: %s with %d posters loaded in the window; bare rail: %d posters\n", qPrintable(appWhat),
                appPosters, barePosters);
    std::printf("process start to home first paint: program %.0f ms, bare window %.0f ms, ratio %.2f (goal <= 1.50)\n",
                median(appMs), median(bareMs), ratio(median(appMs), median(bareMs)));
    std::printf("peak resident memory at that frame: program %.1f MiB, bare window %.1f MiB, ratio %.2f "
                "(goal <= 1.30); resident then %.1f and %.1f MiB\n",
                median(appPeak), median(barePeak), ratio(median(appPeak), median(barePeak)), median(appRss),
                median(bareRss));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The production instances run here: their keychain entries and folders go elsewhere than the
    // developer's own client's.
    isolateState("bench_home");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--app")
        return runProgram(argc, argv);
    if (mode == "--bare")
        return runBare(argc, argv);
    if (mode == "--prepare" || mode == "--empty-caches")
        return runStep(argc, argv, mode == "--prepare");
    return drive(argc, argv);
}
