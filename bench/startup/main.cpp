// Start-up of the program against a bare Qt Quick window, in the same run:
//  - time from process start to the first rasterised frame: the program signed in (a stored
//    session) with a warm catalogue cache, against a window holding one rectangle;
//  - resident memory after that frame, once the first-frame job has run (libmpv started),
//    against the same bare window with a plain libmpv core started (mpv_create and
//    mpv_initialize with no configuration, youtube-dl or scripts folder; nothing of the program's).
// Each sample is a fresh process of this program; rounds alternate which one goes first.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/startup/bench_startup [rounds]'

#include "app/app_main.h"
#include "app/startup.h"
#include "core/api/api_client.h"
#include "core/api/catalogue_cache.h"
#include "core/api/cookie_jar.h"
#include "core/images/image_memory_cache.h"
#include "core/session/auth_service.h"
#include "support/isolate_state.h"
#include "support/stand_in.h"

#include "devservice/test_accounts.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// After the first-frame job, before memory is read: what it started settles.
constexpr int kSettleMs = 500;
constexpr int kDefaultRounds = 7;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// BENCH_SMAPS=<file>: the memory map at the moment memory is read, to see what grows it.
void keepMemoryMap()
{
    const QString to = qEnvironmentVariable("BENCH_SMAPS");
    if (to.isEmpty())
        return;
    QFile map(QStringLiteral("/proc/self/smaps"));
    QFile out(to + (qApp->arguments().contains(QStringLiteral("--app")) ? u".app"_qs : u".bare"_qs));
    if (map.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(map.readAll());
}

// How many pictures the window shows loaded, and how many are still loading.
std::pair<int, int> pictures(QQuickItem *item)
{
    std::pair<int, int> found{0, 0};
    if (item->inherits("QQuickImage")) {
        const int status = item->property("status").toInt();
        found.first += status == 1;
        found.second += status == 2;
    }
    for (QQuickItem *child : item->childItems()) {
        const auto below = pictures(child);
        found.first += below.first;
        found.second += below.second;
    }
    return found;
}

void report(qint64 firstFrameNs, bool signedIn = false, QQuickWindow *window = nullptr)
{
#ifdef __GLIBC__
    // BENCH_TRIM_AT_REPORT=1: the allocator gives its free pages back first (both runs), to see
    // how much of the figure is freed memory the arenas keep.
    if (qEnvironmentVariableIntValue("BENCH_TRIM_AT_REPORT") == 1)
        malloc_trim(0);
#endif
    keepMemoryMap();
    std::printf("first_frame_ns=%lld rss_kb=%lld signed_in=%d\n", static_cast<long long>(firstFrameNs),
                static_cast<long long>(residentKb()), signedIn ? 1 : 0);
    std::fflush(stdout);
    // BENCH_IMAGES=1: how many decoded pictures the program holds then, and their bytes.
    if (qEnvironmentVariableIntValue("BENCH_IMAGES") == 1 && qApp->arguments().contains(QStringLiteral("--app")))
    {
        const auto shown = window ? pictures(window->contentItem()) : std::pair<int, int>{0, 0};
        std::fprintf(stderr, "[bench] decoded images held: %d, %.1f MiB; pictures loaded %d, loading %d\n",
                     ImageMemoryCache::instance().count(), double(ImageMemoryCache::instance().bytes()) / 1048576.0,
                     shown.first, shown.second);
    }
#ifdef __GLIBC__
    // BENCH_MALLINFO=1: what the allocator holds then, in use and free, beside what it maps apart.
    if (qEnvironmentVariableIntValue("BENCH_MALLINFO") == 1) {
        const struct mallinfo2 info = mallinfo2();
        std::fprintf(stderr, "[bench] %s allocator: arenas %.1f MiB (in use %.1f, free %.1f), mapped apart %.1f MiB\n",
                     qApp->arguments().contains(QStringLiteral("--app")) ? "program" : "bare",
                     double(info.arena) / 1048576.0, double(info.uordblks) / 1048576.0,
                     double(info.fordblks) / 1048576.0, double(info.hblkhd) / 1048576.0);
    }
#endif
    // BENCH_KILL_AT_REPORT=1: the process ends here with nothing freed, so a profiler's "leaked"
    // figure is what was held when memory was read.
    if (qEnvironmentVariableIntValue("BENCH_KILL_AT_REPORT") == 1)
        ::raise(SIGKILL);
}

// --- The program --------------------------------------------------------------------------

int runProgram(int argc, char *argv[])
{
    static std::atomic<qint64> firstFrame{0};
    AppMainHooks hooks;
    hooks.rootViewRunning = [](Startup &startup) {
        QObject::connect(
            startup.window(), &QQuickWindow::frameSwapped, startup.window(),
            [] {
                qint64 none = 0;
                firstFrame.compare_exchange_strong(none, monotonicNs());
            },
            Qt::DirectConnection);
    };
    hooks.afterFirstFrameJob = [](Startup &startup) {
        QTimer::singleShot(kSettleMs, [window = QPointer<QQuickWindow>(startup.window())] {
            report(firstFrame.load(), AuthService::instance().isSignedIn(), window);
            QCoreApplication::quit();
        });
    };
    return quintaroMain(argc, argv, hooks);
}

// --- The bare window ----------------------------------------------------------------------

int runBare(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1280; height: 800; visible: true; color: "#0E0E0D"
    Rectangle { x: 240; y: 160; width: 480; height: 320; radius: 16; color: "#E8A13A" }
}
)");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    static std::atomic<qint64> firstFrame{0};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            qint64 none = 0;
            firstFrame.compare_exchange_strong(none, monotonicNs());
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            static bool once = false;
            if (std::exchange(once, true))
                return;
            mpv_handle *core = mpv_create();
            if (core)
                for (const char *option : {"config", "ytdl", "load-scripts"})
                    mpv_set_option_string(core, option, "no");
            if (!core || mpv_initialize(core) < 0) {
                std::fprintf(stderr, "[bench] the bare libmpv core did not start\n");
                QCoreApplication::exit(1);
                return;
            }
            QTimer::singleShot(kSettleMs, [core] {
                report(firstFrame.load());
                mpv_terminate_destroy(core);
                QCoreApplication::quit();
            });
        },
        Qt::QueuedConnection);
    return app.exec();
}

// --- Signing in and warming the catalogue cache --------------------------------------------

QCoro::Task<int> prepare()
{
    co_await CatalogueCache::instance().load();
    co_await CookieJar::instance().load();
    co_await AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
    int warmed = 0;
    for (const char *path : {"/api/home", "/api/home/trending?window=week", "/api/home/latest",
                             "/api/home/top-rated", "/api/home/genres", "/api/lists/public", "/api/franchise/cards",
                             "/api/content/browse"}) {
        try {
            co_await ApiClient::instance().getJson(QString::fromLatin1(path));
            ++warmed;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "[bench] %s not cached: %s\n", path, e.what());
        }
    }
    std::fprintf(stderr, "[bench] signed in; %d catalogue answers cached\n", warmed);
    // The cache writes its entries behind the answers.
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(1000);
    co_await settle;
    co_await CookieJar::instance().flush();
    co_return AuthService::instance().isSignedIn() ? 0 : 1;
}

int runPrepare(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    int code = 1;
    [](int &out) -> QCoro::Task<void> {
        try {
            out = co_await prepare();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "[bench] could not prepare: %s\n", e.what());
        }
        QCoreApplication::quit();
    }(code);
    app.exec();
    return code;
}

// --- The driver ---------------------------------------------------------------------------

struct Sample {
    double firstFrameMs = 0;
    double rssMiB = 0;
    bool signedIn = false;
};

std::optional<Sample> sample(const QString &mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // BENCH_WRAP_APP="<program> [args]": the program's runs start under it (a memory profiler).
    QStringList wrap = qEnvironmentVariable("BENCH_WRAP_APP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString program = QCoreApplication::applicationFilePath();
    QStringList arguments{mode};
    if (!wrap.isEmpty() && mode == QStringLiteral("--app")) {
        arguments = wrap.mid(1) + QStringList{program, mode};
        program = wrap.first();
    }
    const qint64 started = monotonicNs();
    child.start(program, arguments);
    if (!child.waitForFinished(60'000) || child.exitCode() != 0) {
        std::fprintf(stderr, "[bench] %s run failed\n", qPrintable(mode));
        child.kill();
        return std::nullopt;
    }
    const QByteArray out = child.readAllStandardOutput();
    long long frameNs = 0;
    long long rssKb = 0;
    int signedIn = 0;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("first_frame_ns="))
            std::sscanf(line.constData(), "first_frame_ns=%lld rss_kb=%lld signed_in=%d", &frameNs, &rssKb, &signedIn);
    if (frameNs <= started || rssKb <= 0)
        return std::nullopt;
    return Sample{double(frameNs - started) / 1e6, double(rssKb) / 1024.0, signedIn == 1};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int drive(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    // Every run shares one scratch home: the stored session and the catalogue cache carry over.
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toUtf8());
    }
    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());

    {
        QProcess prep;
        prep.setProcessChannelMode(QProcess::ForwardedChannels);
        prep.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--prepare")});
        if (!prep.waitForFinished(60'000) || prep.exitCode() != 0) {
            std::fprintf(stderr, "[bench] signing in and warming the catalogue cache failed\n");
            return 1;
        }
    }
    // One discarded run of each: the first loads the libraries from disk.
    sample(QStringLiteral("--app"));
    sample(QStringLiteral("--bare"));

    QList<double> appMs, bareMs, appMiB, bareMiB;
    int signedInRuns = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool appFirst = round % 2 == 0;
        for (const QString &mode : appFirst ? QStringList{QStringLiteral("--app"), QStringLiteral("--bare")}
                                            : QStringList{QStringLiteral("--bare"), QStringLiteral("--app")}) {
            const auto s = sample(mode);
            if (!s)
                return 1;
            (mode == QStringLiteral("--app") ? appMs : bareMs) << s->firstFrameMs;
            (mode == QStringLiteral("--app") ? appMiB : bareMiB) << s->rssMiB;
            signedInRuns += mode == QStringLiteral("--app") && s->signedIn;
        }
    }
    const double timeRatio = median(appMs) / median(bareMs);
    const double memoryRatio = median(appMiB) / median(bareMiB);
    std::printf("rounds: %d (medians); the program was signed in when measured in %d of them\n", rounds,
                signedInRuns);
    std::printf("process start to first frame: program %.0f ms, bare window %.0f ms, ratio %.2f (goal <= 1.50)\n",
                median(appMs), median(bareMs), timeRatio);
    std::printf("resident memory after the first frame: program %.1f MiB, bare window + libmpv %.1f MiB, "
                "ratio %.2f (goal <= 1.30)\n",
                median(appMiB), median(bareMiB), memoryRatio);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The production instances run here: their keychain entries and folders go elsewhere than the
    // developer's own client's.
    isolateState("bench_startup");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--app")
        return runProgram(argc, argv);
    if (mode == "--bare")
        return runBare(argc, argv);
    if (mode == "--prepare")
        return runPrepare(argc, argv);
    return drive(argc, argv);
}
