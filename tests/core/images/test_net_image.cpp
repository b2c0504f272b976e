#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/images/net_image_address.h"
#include "core/images/net_image_provider.h"
#include "core/utils/cdn.h"
#include "core/utils/clock.h"
#include "support/stand_in.h"
#include "support/test_main.h"
#include "support/frame_grab.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QSemaphore>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include "quintaro_qml_import.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_ImagesPlugin)

namespace {

constexpr QColor kBackground{0x0E, 0x0E, 0x0D};


QList<QQuickItem *> images(QQuickItem *root)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : root->childItems()) {
        if (item->inherits("QQuickImage"))
            found << item;
        found << images(item);
    }
    return found;
}

// The "net" provider over a cache of its own, with the stand-in's CDN.
struct ProviderRig {
    StandIn cdn;
    QTemporaryDir dir;
    TestClock clock;
    ImageMemoryCache memory;
    AppImageCache cache{dir.path(), clock, memory};
    NetImageProvider provider{&cache};
};

} // namespace

// NetImage as a view uses it: a grid of posters from the stand-in's CDN, seen in a real window.
class TestNetImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void aGridOfPostersShowsTheirRenditions()
    {
        StandIn cdn;
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(cdn.port()));
        QTemporaryDir dir;
        TestClock clock;
        ImageMemoryCache memory;
        AppImageCache cache(dir.path(), clock, memory);

        QVariantList urls;
        for (int i = 0; i < 12; ++i)
            urls << cdn.origin() + QStringLiteral("/poster/grid%1.jpg").arg(i);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/")); // where the static modules keep their qmldir
        AppImageCache::installAsDefault(engine, &cache);
        engine.setInitialProperties({{"urls", urls}});
        engine.load(QUrl::fromLocalFile(QFINDTESTDATA("net_image_grid.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const QList<QQuickItem *> all = images(window->contentItem());
        QCOMPARE(all.size(), 14);
        QList<QQuickItem *> posters;
        for (QQuickItem *item : all)
            if (item->objectName().isEmpty())
                posters << item;
        constexpr int kReady = 1, kError = 3;
        for (QQuickItem *poster : posters) {
            QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), kReady, 10000);
            // 110 logical pixels: the 160 bucket, the poster's baked 160 rendition, decoded at 110.
            QCOMPARE(poster->property("sourceSize").toSize().width(), qRound(110 * window->devicePixelRatio()));
            QCOMPARE(poster->implicitWidth(), 110.0 * window->devicePixelRatio());
        }
        QCOMPARE(cdn.log("/d/160/poster/").size(), 12);
        auto *notHttp = window->findChild<QQuickItem *>("notHttp", Qt::FindChildrenRecursively);
        if (!notHttp)
            for (QQuickItem *item : all)
                if (item->objectName() == QLatin1String("notHttp"))
                    notHttp = item;
        QVERIFY(notHttp);
        QTRY_COMPARE(notHttp->property("status").toInt(), kError);

        const QImage frame = grabFrame(window, QStringLiteral("net_image_grid"));
        // Inside each poster the picture, not the window, shows; outside it the window does.
        for (QQuickItem *poster : posters) {
            const QPointF centre = poster->mapToScene(QPointF(55, 40));
            QVERIFY(frame.pixelColor(centre.toPoint() * window->devicePixelRatio()) != kBackground);
        }
        QCOMPARE(frame.pixelColor(QPoint(5, 5)), kBackground);
        QCOMPARE(frame.pixelColor((QPointF(75, 460) * window->devicePixelRatio()).toPoint()), kBackground);
        setCdnHost({});
    }

    // The engine asks a provider for an item's sourceSize times the screen's pixel ratio, while
    // a NetImage's address already carries its width in device pixels: on a 2x screen a picture
    // fetched as given (a profile's portrait) was decoded at twice its painted width.
    void thePictureIsDecodedAtItsAddressWidthWhateverTheEngineAsks_data()
    {
        QTest::addColumn<int>("addressWidth");
        QTest::addColumn<int>("engineAsks");
        QTest::addColumn<int>("decoded");
        QTest::newRow("2x screen") << 120 << 240 << 120;
        QTest::newRow("1x screen") << 120 << 120 << 120;
        QTest::newRow("no width in the address") << 0 << 150 << 150;
    }

    void thePictureIsDecodedAtItsAddressWidthWhateverTheEngineAsks()
    {
        QFETCH(int, addressWidth);
        QFETCH(int, engineAsks);
        QFETCH(int, decoded);
        ProviderRig rig;
        StandIn &cdn = rig.cdn;
        NetImageProvider &provider = rig.provider;

        const NetImageAddress address{cdn.origin() + QStringLiteral("/person/portrait.jpg"), QString(), addressWidth};
        const QString prefix = QStringLiteral("image://net/");
        const QString source = address.toSource().toString();
        QVERIFY(source.startsWith(prefix));
        std::unique_ptr<QQuickImageResponse> response(
            provider.requestImageResponse(source.mid(prefix.size()), QSize(engineAsks, 0)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finished.wait(10000));
        QVERIFY(response->errorString().isEmpty());
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        QVERIFY(factory);
        QCOMPARE(factory->image().width(), decoded);
    }

    // A page being built holds the GUI thread, where the cache lives, for a while: a picture
    // fetched ahead of it is downloaded, decoded and handed to its view meanwhile, and a view that
    // asks once it is decoded is answered before its request returns.
    void aPictureReachesItsViewWhileTheCachesThreadIsBusy()
    {
        ProviderRig rig;
        StandIn &cdn = rig.cdn;
        AppImageCache &cache = rig.cache;
        NetImageProvider &provider = rig.provider;
        const NetImageAddress address{cdn.origin() + QStringLiteral("/poster/busy.jpg"), QString(), 120};
        const QString id = address.toSource().toString().mid(QStringLiteral("image://net/").size());
        const QString memoryKey = AppImageCache::memoryKey(AppImageCache::diskKeyFor(address.url, address.key), 120);

        // The view asks first; its load is queued behind the work this thread is doing.
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize()));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(!response->textureFactory());
        QSemaphore decoded;
        cache.listenForDecoded(memoryKey, [&decoded](const QImage &) { decoded.release(); });
        cache.fetchAhead(address);
        // From here this thread turns no event until the picture is decoded.
        QVERIFY(decoded.tryAcquire(1, 10000));
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        QVERIFY(factory);
        QCOMPARE(factory->image().width(), 120);

        std::unique_ptr<QQuickImageResponse> again(provider.requestImageResponse(id, QSize()));
        std::unique_ptr<QQuickTextureFactory> held(again->textureFactory());
        QVERIFY(held);
        QCOMPARE(held->image().cacheKey(), factory->image().cacheKey());

        // The queued load, once it runs, finds the view answered: it finishes once.
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(cache.idle());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(cdn.log(QStringLiteral("/poster/busy")).size(), 1);
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestNetImage test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_net_image.moc"
