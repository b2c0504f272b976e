// bench_images: 200 posters (the 320 bucket: 320 logical pixels wide, fetched as the baked
// 320-pixel WebP and decoded at 320) from the stand-in's CDN in a Qt Quick grid.
//
// Each phase runs in a process of its own so that its peak RSS is its own:
//   cold      NetImage through the app's image cache, with empty disk and memory caches
//   warm      the same with the disk cache the cold phase left
//   bare      the same renditions as plain Image sources (Qt's own network loading, no disk
//             cache): the reference
//   empty     the same grid without images: the window's own cost
// "stalled" counts runs that did not load every poster within 30 s (the reference's own network
// loading sometimes waits on a connection the stand-in is closing).
// bench_images [rounds]: each phase runs rounds times (default 5); medians are printed.
// A phase times from loading the view to every poster Ready, then scrolls the grid through so
// every poster is shown, and reports its peak RSS and the decoded-image cache's bytes.
//
// Run under a display with a GL scene graph, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/images/bench_images

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/cdn.h"
#include "core/utils/clock.h"
#include "support/stand_in.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include "quintaro_qml_import.h"

#include <algorithm>
#include <cstdio>
#include <optional>

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_ImagesPlugin)

namespace {

constexpr int kPosters = 200;
constexpr int kPosterWidth = 320;
constexpr int kTimeoutMs = 30'000;
constexpr int kDefaultRounds = 5;

const char kGrid[] = "import QtQuick\n"
                     "import Quintaro.Images\n"
                     "Window {\n"
                     "    property var urls: []\n"
                     "    property bool bare: false\n"
                     "    width: 1700; height: 1000; visible: true; color: '#0E0E0D'\n"
                     "    Flickable {\n"
                     "        objectName: 'flick'; anchors.fill: parent\n"
                     "        contentWidth: grid.width; contentHeight: grid.height\n"
                     "        Grid {\n"
                     "            id: grid; columns: 5; spacing: 8\n"
                     "            Repeater {\n"
                     "                model: urls\n"
                     "                Item {\n"
                     "                    width: 320; height: 480\n"
                     "                    NetImage { anchors.fill: parent; url: bare ? '' : modelData }\n"
                     "                    Image {\n"
                     "                        anchors.fill: parent; visible: bare; fillMode: Image.PreserveAspectCrop\n"
                     "                        sourceSize.width: 320; source: bare ? modelData : ''\n"
                     "                    }\n"
                     "                }\n"
                     "            }\n"
                     "        }\n"
                     "    }\n"
                     "}\n";

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The phase's posters: the NetImages, or for the reference the plain Images.
void collectImages(QQuickItem *item, bool net, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickImage")
            && QByteArray(child->metaObject()->className()).startsWith("NetImage") == net)
            out << child;
        collectImages(child, net, out);
    }
}

// One phase in this process; prints "name ms scrollMs peakRssKiB cacheBytes cachePeakBytes".
int runPhase(const QString &phase, const QString &origin, const QString &cacheDir)
{
    const bool bare = phase == QLatin1String("bare");
    const bool empty = phase == QLatin1String("empty");
    setCdnHost(QUrl(origin).authority());
    AppImageCache cache(cacheDir, Clock::system(), ImageMemoryCache::instance());
    QVariantList urls;
    for (int i = 0; i < kPosters; ++i) {
        const QString stored = origin + QStringLiteral("/poster/bench%1.jpg").arg(i);
        // The bare reference gets the very rendition NetImage asks for.
        urls << (empty ? QString() : bare ? cdnRef(stored, CdnBucket::w320).url : stored);
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    AppImageCache::installAsDefault(engine, &cache);
    engine.setInitialProperties({{"urls", urls}, {"bare", bare}});

    QElapsedTimer clock;
    clock.start();
    engine.loadData(kGrid);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 2;
    const qint64 createdMs = clock.elapsed();

    QList<QQuickItem *> images;
    collectImages(window->contentItem(), !bare, images);
    if (images.size() != kPosters) {
        std::fprintf(stderr, "expected %d images, found %lld\n", kPosters, qsizetype(images.size()));
        return 2;
    }
    constexpr int kReady = 1, kError = 3;
    QEventLoop loop;
    QTimer poll;
    int ready = 0, failed = 0;
    qint64 firstReadyMs = -1;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        ready = failed = 0;
        for (QQuickItem *image : images) {
            const int status = image->property("status").toInt();
            ready += status == kReady;
            failed += status == kError;
        }
        if (ready > 0 && firstReadyMs < 0)
            firstReadyMs = clock.elapsed();
        if (empty)
            ready = kPosters;
        if (ready + failed == kPosters || clock.elapsed() > kTimeoutMs)
            loop.quit();
    });
    poll.start(2);
    loop.exec();
    const qint64 loadedMs = clock.elapsed();
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::fprintf(stderr, "%s: view created %lld ms, first ready %lld ms, all ready %lld ms\n", qPrintable(phase),
                     createdMs, firstReadyMs, loadedMs);
    if (ready != kPosters) {
        std::fprintf(stderr, "%s: %d of %d loaded after %lld ms, %d failed\n", qPrintable(phase), ready, kPosters,
                     loadedMs, failed);
        return 3;
    }

    // Show every poster: scroll the grid through, one screenful per frame.
    auto *flick = window->findChild<QQuickItem *>(QStringLiteral("flick"));
    QElapsedTimer scroll;
    scroll.start();
    const qreal height = flick->property("contentHeight").toReal();
    for (qreal y = 0; y < height; y += window->height()) {
        flick->setProperty("contentY", y);
        window->grabWindow();
    }
    const qint64 scrollMs = scroll.elapsed();

    std::printf("%s %lld %lld %lld %lld %lld\n", qPrintable(phase), loadedMs, scrollMs, statusKiB("VmHWM"),
                ImageMemoryCache::instance().bytes(), ImageMemoryCache::instance().peakBytes());
    std::fflush(stdout);
    return 0;
}

struct PhaseResult {
    QString name;
    qint64 loadedMs = 0, scrollMs = 0, peakKiB = 0, cacheBytes = 0, cachePeakBytes = 0;
};

std::optional<PhaseResult> runChild(const QString &phase, const QString &origin, const QString &cacheDir)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--phase", phase, "--origin", origin, "--cache", cacheDir});
    if (!child.waitForFinished(kTimeoutMs + 30'000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (fields.size() != 6)
        return std::nullopt;
    return PhaseResult{QString::fromLatin1(fields[0]), fields[1].toLongLong(), fields[2].toLongLong(),
                       fields[3].toLongLong(), fields[4].toLongLong(), fields[5].toLongLong()};
}

// The stand-in draws each rendition on first request; draw them all before timing anything.
void primeStandIn(const QString &origin)
{
    setCdnHost(QUrl(origin).authority());
    QNetworkAccessManager network;
    int pending = kPosters;
    QEventLoop loop;
    for (int i = 0; i < kPosters; ++i) {
        QNetworkRequest request(QUrl(cdnRef(origin + QStringLiteral("/poster/bench%1.jpg").arg(i), CdnBucket::w320).url));
        request.setRawHeader("Accept", AppImageCache::kAccept);
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            reply->deleteLater();
            if (--pending == 0)
                loop.quit();
        });
    }
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--phase")); at >= 0) {
        const auto value = [&](const char *name) { return args.value(args.indexOf(QString::fromLatin1(name)) + 1); };
        return runPhase(args.value(at + 1), value("--origin"), value("--cache"));
    }

    if (qEnvironmentVariableIsEmpty("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    const int rounds = std::max(1, args.value(1).toInt() > 0 ? args.value(1).toInt() : kDefaultRounds);
    StandIn cdn;
    primeStandIn(cdn.origin());

    const QStringList phases{"cold", "warm", "bare", "empty"};
    QHash<QString, QList<PhaseResult>> results;
    QHash<QString, int> stalled;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir cacheDir; // cold starts empty; warm finds what cold left
        for (const QString &phase : phases) {
            if (const auto result = runChild(phase, cdn.origin(), cacheDir.path()))
                results[phase] << *result;
            else
                ++stalled[phase];
        }
    }

    const auto median = [](QList<qint64> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? qint64(-1) : values[values.size() / 2];
    };
    const auto column = [&](const QString &phase, qint64 PhaseResult::*field) {
        QList<qint64> values;
        for (const PhaseResult &r : results.value(phase))
            values << r.*field;
        return median(values);
    };
    std::printf("%d posters at %d px (the 320 bucket), %d rounds, medians; decoded-image budget %lld bytes\n",
                kPosters, kPosterWidth, rounds, ImageMemoryCache::kDefaultBudget);
    std::printf("%-6s %10s %10s %12s %16s %8s %8s\n", "phase", "loaded ms", "shown ms", "peak RSS MiB",
                "cache peak bytes", "vs bare", "stalled");
    const qint64 bareMs = column("bare", &PhaseResult::loadedMs);
    for (const QString &phase : phases) {
        const qint64 loaded = column(phase, &PhaseResult::loadedMs);
        std::printf("%-6s %10lld %10lld %12.1f %16lld %7.2fx %8d\n", qPrintable(phase), loaded,
                    column(phase, &PhaseResult::scrollMs), column(phase, &PhaseResult::peakKiB) / 1024.0,
                    column(phase, &PhaseResult::cachePeakBytes),
                    bareMs > 0 ? double(loaded) / double(bareMs) : 0.0, stalled.value(phase));
    }
    bool budgetHeld = true;
    for (const auto &list : std::as_const(results))
        for (const PhaseResult &r : list)
            budgetHeld = budgetHeld && r.cachePeakBytes <= ImageMemoryCache::kDefaultBudget;
    std::printf("decoded-image budget held in every run: %s\n", budgetHeld ? "yes" : "NO");
    return budgetHeld ? 0 : 1;
}
