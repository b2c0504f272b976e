// The hero on the program's root view against the stand-in: a title opened while the sign-in is
// restored waits with its backdrop, then plays its trailer in the web view behind the page (the stand-in stands in for the embed host and logs what the embed was
// asked with), unmuting loads it again with the sound on, the narrow header gets a hero of its
// own, and a title without a trailer shows its backdrop alone.

#include "../../shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/content/content_detail_controller.h"
#include "features/content/hero_state.h"
#include "features/content/windows_trailer.h"
#include "features/home/title_opener.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kWithTrailer = 105; // its link names dQw4w9WgXcQ
constexpr qint64 kWithout = 104;     // no trailer link
const QString kEmbed = QStringLiteral("/embed/dQw4w9WgXcQ");

QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems())
        out << child << allItems(child);
    return out;
}

QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible())
            return item;
    return nullptr;
}

// What the embed host answers: a still, bright picture where the video would play.
QByteArray embedPage()
{
    return "<!DOCTYPE html><html><body style=\"margin:0;height:100vh;background:linear-gradient(135deg,#1d4e89,#00b2ca)\">"
           "<div style=\"color:#fff;font:600 28px sans-serif;padding:40px\">stand-in trailer</div></body></html>";
}

} // namespace

class TestHeroRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    Navigator *navigator() const { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *screen() const { return ShellScene::screenOf(navigator()->topObject()); }
    ContentDetailController *page() const
    {
        QQuickItem *s = screen();
        return s ? s->property("page").value<ContentDetailController *>() : nullptr;
    }
    QQuickItem *hero() const { return findIn(screen(), QStringLiteral("detailHero")); }
    HeroState *heroState() const
    {
        QQuickItem *h = hero();
        return h ? h->property("hero").value<HeroState *>() : nullptr;
    }

    void openTitle(qint64 id)
    {
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(navigator()->topObject())));
        openContentDetail(home, id, std::nullopt, std::nullopt);
        QTRY_VERIFY(page() && page()->hasDetail());
    }

    QList<StandIn::Request> embedRequests() { return m_service->log(kEmbed); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // The stand-in answers for YouTube's embed too.
        qputenv("QUINTARO_YOUTUBE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        // The trailer's first test opens the page while the sign-in is still being restored.
        scene.restoreSession = false;
    }

    void init()
    {
        m_service->reset();
        m_service->script(kEmbed, {Answer{200, {{"Content-Type", "text/html; charset=utf-8"}}, embedPage(), {}, 0, {}, {}, 50}});
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
    }

    void cleanup() { scene.unload(); }

    void trailerPlaysBehindThePage()
    {
        if (!WindowsTrailer().engineHere())
            QSKIP("this build has no web view");
        openTitle(kWithTrailer);
        QTRY_VERIFY(heroState() && heroState()->youTubeId() == QStringLiteral("dQw4w9WgXcQ"));
        // Opened while the sign-in is still being restored: the backdrop alone, then the
        // restored viewer's setting (signed out: autoplay).
        QVERIFY(AuthService::instance().isRestoring());
        QTRY_VERIFY(heroState()->webView2().has_value());
        QCOMPARE(heroState()->showsName(), QStringLiteral("backdrop"));
        QVERIFY(!findIn(screen(), QStringLiteral("heroPlayTrailer")));
        auto restore = AuthService::instance().restore();
        QCoro::waitFor(restore);
        QTRY_VERIFY(!AuthService::instance().isRestoring());
        QVERIFY(!AuthService::instance().isSignedIn());
        QTRY_COMPARE_WITH_TIMEOUT(heroState()->showsName(), QStringLiteral("trailer"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(heroState()->windowsPlaying(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!embedRequests().isEmpty(), 30000);

        // The embed was asked as the wrapper page says, from the site's origin.
        const StandIn::Request first = embedRequests().first();
        const QUrlQuery query = first.queryItems();
        QCOMPARE(query.queryItemValue(QStringLiteral("autoplay")), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("mute")), QStringLiteral("true"));
        QCOMPARE(query.queryItemValue(QStringLiteral("playlist")), QStringLiteral("dQw4w9WgXcQ"));
        QCOMPARE(query.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded), m_service->origin());
        QVERIFY2(first.header("referer").startsWith(m_service->origin().toUtf8() + "/embed/trailer.html"),
                 first.header("referer").constData());
        QVERIFY(findIn(screen(), QStringLiteral("heroMute")));
        QTest::qWait(500); // the embed's page paints
        scene.frame(QStringLiteral("hero_root_wide_trailer"));

        // Sound on: the page again, with mute=false.
        scene.click(findIn(screen(), QStringLiteral("heroMute")));
        QTRY_VERIFY_WITH_TIMEOUT(embedRequests().size() >= 2, 30000);
        QCOMPARE(embedRequests().last().queryItems().queryItemValue(QStringLiteral("mute")), QStringLiteral("false"));
        QVERIFY(!heroState()->muted());
    }

    // Narrow: the 16:9 header holds the hero, and the trailer plays there muted.
    void narrowHeaderPlaysToo()
    {
        if (!WindowsTrailer().engineHere())
            QSKIP("this build has no web view");
        QVERIFY(scene.resize(800, 800));
        openTitle(kWithTrailer);
        QTRY_VERIFY_WITH_TIMEOUT(hero() && heroState() && heroState()->windowsPlaying(), 30000);
        QVERIFY(heroState()->muted());
        QVERIFY(findIn(screen(), QStringLiteral("heroHeader")));
        QCOMPARE(hero()->height(), hero()->width() * 9 / 16);
        QTRY_VERIFY_WITH_TIMEOUT(!embedRequests().isEmpty(), 30000);
        QCOMPARE(embedRequests().last().queryItems().queryItemValue(QStringLiteral("mute")), QStringLiteral("true"));
        QTest::qWait(500);
        scene.frame(QStringLiteral("hero_root_narrow_trailer"));
    }

    void withoutTrailerTheBackdropAlone()
    {
        openTitle(kWithout);
        QTRY_VERIFY(heroState());
        QCOMPARE(heroState()->showsName(), QStringLiteral("backdrop"));
        QVERIFY(!findIn(screen(), QStringLiteral("heroPlayTrailer")));
        QVERIFY(!findIn(hero(), QStringLiteral("heroTrailer"))
                || !findIn(hero(), QStringLiteral("heroTrailer"))->property("item").value<QQuickItem *>());
        QVERIFY(embedRequests().isEmpty());
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    useScratchHome();
    // The web engine in tests only: the suite runs as root under Xvfb, where Chromium's sandbox
    // cannot start and there is no GPU.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    TestHeroRootView test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hero_root_view.moc"
