// The hero of a title page: the trailer's wrapper page and addresses, the request guard, what the
// hero shows from the probe, the sign-in restore and the viewer's setting, the 12 s start watchdog
// on a manual scheduler, the road to the browser, and the trailer in a real web view whose page
// loads, fades the backdrop out and reloads with the sound on.

#include "support/view_rig.h"

#include "core/platform/url_opener.h"
#include "core/platform/web_view2.h"
#include "core/site/site.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/motion.h"
#include "core/widgets/overlay_layer.h"
#include "features/content/hero_state.h"
#include "features/content/trailer_page.h"
#include "features/content/windows_trailer.h"

#include <QCoroTask>
#include <QJSValue>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr char kId[] = "dQw4w9WgXcQ";

// The sign-in as a test steers it: restoring until told, then someone with a setting.
class TestSession final : public HeroSession
{
public:
    bool restoringNow = false;
    bool autoplayNow = true;
    bool restoring() const override { return restoringNow; }
    bool autoplay() const override { return autoplayNow; }
    void finishRestore(bool autoplay)
    {
        restoringNow = false;
        autoplayNow = autoplay;
        emit changed();
    }
};

class RecordingOpener final : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool answer = true;
    bool openExternal(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
};

// A probe with a fixed answer, counting how often the machine is asked.
struct Probe {
    int asked = 0;
    std::optional<bool> result;
    WebView2 webView2{[this]() -> QCoro::Task<std::optional<QString>> {
                          ++asked;
                          co_return result.value_or(false) ? std::optional<QString>(QStringLiteral("108.0"))
                                                           : std::nullopt;
                      },
                      [](const QString &, const QString &, int) {}};
    explicit Probe(bool answer) : result(answer) {}
};

QString snackTitle(QQuickWindow *window)
{
    QQuickItem *host = OverlayLayer::find(window, QStringLiteral("quintaroSnackHost"));
    if (!host)
        return {};
    for (QQuickItem *text : host->findChildren<QQuickItem *>(QStringLiteral("snackTitle")))
        if (text->isVisible() && !text->property("text").toString().isEmpty())
            return text->property("text").toString();
    return {};
}

QString snackDetail(QQuickWindow *window)
{
    QQuickItem *host = OverlayLayer::find(window, QStringLiteral("quintaroSnackHost"));
    if (!host)
        return {};
    for (QQuickItem *text : host->findChildren<QQuickItem *>(QStringLiteral("snackDetail")))
        if (text->isVisible() && !text->property("text").toString().isEmpty())
            return text->property("text").toString();
    return {};
}

void click(ViewRig &rig, QQuickItem *item)
{
    QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(item));
}

} // namespace

class TestHeroTrailer : public QObject
{
    Q_OBJECT

    TestSession session;
    RecordingOpener opener;
    TestClock clock;
    ManualScheduler scheduler{clock};

    // A hero over a red backdrop in a window, hidden until show() when `hidden`.
    std::unique_ptr<ViewRig> heroRig(const QString &id, bool hidden = false)
    {
        auto rig = std::make_unique<ViewRig>(QByteArrayList{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Content"});
        const QByteArray body = "DetailHero { objectName: \"hero\"; width: 640; height: 360; visible: "
                                + QByteArray(hidden ? "false" : "true") + "; youTubeId: \"" + id.toUtf8()
                                + "\"\n Rectangle { objectName: \"backdrop\"; anchors.fill: parent; color: \"#B03020\" } }";
        if (!rig->load(body, 640, 360))
            return nullptr;
        return rig;
    }

    static HeroState *stateOf(ViewRig &rig) { return rig.find("hero")->property("hero").value<HeroState *>(); }

private slots:
    void initTestCase()
    {
        Motion::instance().setAnimationsOff(true);
        HeroState::useSession(&session);
        HeroState::useUrlOpener(&opener);
    }

    void cleanupTestCase()
    {
        HeroState::useSession(nullptr);
        HeroState::useUrlOpener(nullptr);
        HeroState::useProbe(nullptr);
        WindowsTrailer::useScheduler(nullptr);
        WindowsTrailer::useEngineHere(true);
    }

    void init()
    {
        session.restoringNow = false;
        session.autoplayNow = true;
        opener.opened.clear();
        opener.answer = true;
        WindowsTrailer::useScheduler(nullptr);
        WindowsTrailer::useEngineHere(true);
    }

    void wrapperAddress_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("muted") << "https://quintaro.app" << kId << true
                               << "https://quintaro.app/embed/trailer.html?v=dQw4w9WgXcQ&mute=true";
        QTest::newRow("sound on") << "https://quintaro.app" << kId << false
                                  << "https://quintaro.app/embed/trailer.html?v=dQw4w9WgXcQ&mute=false";
        // Whatever the service sends stays one query value.
        QTest::newRow("encoded") << "http://127.0.0.1:8080" << "a&b=c/\"<x>" << true
                                 << "http://127.0.0.1:8080/embed/trailer.html?v=a%26b%3Dc%2F%22%3Cx%3E&mute=true";
    }

    void wrapperAddress()
    {
        QFETCH(QString, origin);
        QFETCH(QString, id);
        QFETCH(bool, muted);
        QFETCH(QString, expected);
        QCOMPARE(trailerWrapperUrl(origin, id, muted), expected);
    }

    void wrapperPage()
    {
        const QString page = trailerWrapperHtml(QStringLiteral("https://quintaro.app"),
                                                QStringLiteral("https://www.youtube.com"), QString::fromLatin1(kId), true);
        QCOMPARE(page, QStringLiteral(
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n"
            "html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }\n"
            "iframe { position: absolute; inset: 0; width: 100%; height: 100%; border: 0; pointer-events: none; }\n"
            "</style>\n</head>\n<body>\n"
            "<iframe referrerpolicy=\"strict-origin-when-cross-origin\" allow=\"autoplay; encrypted-media\" "
            "src=\"https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&amp;mute=true&amp;controls=0&amp;modestbranding=1"
            "&amp;rel=0&amp;playsinline=1&amp;loop=1&amp;playlist=dQw4w9WgXcQ&amp;iv_load_policy=3&amp;cc_load_policy=0"
            "&amp;disablekb=1&amp;fs=0&amp;origin=https://quintaro.app\"></iframe>\n</body>\n</html>\n"));
        const QString unmuted = trailerWrapperHtml(QStringLiteral("https://quintaro.app"),
                                                   QStringLiteral("https://www.youtube.com"), QString::fromLatin1(kId), false);
        QVERIFY(unmuted.contains(QStringLiteral("?autoplay=1&amp;mute=false&amp;")));

        // An id that is not YouTube's form never reaches the page.
        for (const QString &bad : {QStringLiteral("\"><script>x</script>"), QStringLiteral("shortid123"),
                                   QStringLiteral("dQw4w9WgXcQ&autoplay=0"), QString()})
            QVERIFY2(trailerWrapperHtml(QStringLiteral("https://quintaro.app"), QStringLiteral("https://www.youtube.com"),
                                        bad, true)
                         .isEmpty(),
                     qPrintable(bad));
        QCOMPARE(youTubeWatchUrl(QStringLiteral("https://www.youtube.com"), QString::fromLatin1(kId)).toString(),
                 QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        QVERIFY(!youTubeWatchUrl(QStringLiteral("https://www.youtube.com"), QStringLiteral("a/b?c")).isValid());
    }

    void requestGuard_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("wrapper") << "https://quintaro.app/embed/trailer.html?v=x&mute=true" << true;
        QTest::newRow("wrapper as data") << "data:text/html;charset=UTF-8,%3Chtml%3E" << true;
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1" << true;
        QTest::newRow("embed script") << "https://www.youtube.com/s/player/base.js" << true;
        QTest::newRow("media host") << "https://rr3---sn-abc.googlevideo.com/videoplayback?x" << true;
        QTest::newRow("picture host") << "https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg" << true;
        QTest::newRow("media blob") << "blob:https://www.youtube.com/1234" << true;
        QTest::newRow("site elsewhere") << "https://quintaro.app/api/auth/session" << false;
        QTest::newRow("other host") << "https://tracker.example/pixel" << false;
        QTest::newRow("look-alike host") << "https://evilgooglevideo.com/x" << false;
        QTest::newRow("plain http embed") << "http://www.youtube.com/embed/x" << false;
        QTest::newRow("plain http media") << "http://r1.googlevideo.com/x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }

    void requestGuard()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        const TrailerRequestPolicy policy{QStringLiteral("https://quintaro.app/embed/trailer.html"),
                                          QStringLiteral("https://www.youtube.com"),
                                          {QStringLiteral("ytimg.com"), QStringLiteral("googlevideo.com")}};
        QCOMPARE(trailerRequestAllowed(policy, QUrl(url)), allowed);
    }

    void navigationGuard()
    {
        const TrailerRequestPolicy policy{QStringLiteral("https://quintaro.app/embed/trailer.html"),
                                          QStringLiteral("https://www.youtube.com"), {}};
        QVERIFY(trailerNavigationAllowed(policy, QUrl(QStringLiteral("data:text/html,x")), true));
        QVERIFY(trailerNavigationAllowed(policy, QUrl(QStringLiteral("https://quintaro.app/embed/trailer.html?v=x")), true));
        QVERIFY(!trailerNavigationAllowed(policy, QUrl(QStringLiteral("https://www.youtube.com/watch?v=x")), true));
        QVERIFY(trailerNavigationAllowed(policy, QUrl(QStringLiteral("https://www.youtube.com/embed/x?a=1")), false));
        QVERIFY(!trailerNavigationAllowed(policy, QUrl(QStringLiteral("https://www.youtube.com/watch?v=x")), false));
        QVERIFY(!trailerNavigationAllowed(policy, QUrl(QStringLiteral("https://accounts.example/embed/x")), false));
    }

    void heroShowsTable_data()
    {
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<int>("webView2"); // -1 not answered
        QTest::addColumn<bool>("playHere");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QString>("shows");
        QTest::newRow("playing here") << true << 1 << true << false << "trailer";
        QTest::newRow("autoplay off") << true << 1 << false << false << "playButton";
        QTest::newRow("sign-in restoring") << true << 1 << false << true << "backdrop";
        QTest::newRow("probe pending") << true << -1 << false << false << "backdrop";
        QTest::newRow("probe pending, autoplay") << true << -1 << true << false << "backdrop";
        QTest::newRow("no web view") << true << 0 << true << false << "externalButton";
        QTest::newRow("no web view, restoring") << true << 0 << false << true << "externalButton";
        QTest::newRow("no video") << false << 1 << true << false << "backdrop";
        QTest::newRow("no video, no web view") << false << 0 << false << false << "backdrop";
    }

    void heroShowsTable()
    {
        QFETCH(bool, hasVideo);
        QFETCH(int, webView2);
        QFETCH(bool, playHere);
        QFETCH(bool, waiting);
        QFETCH(QString, shows);
        const std::optional<bool> answer = webView2 < 0 ? std::nullopt : std::optional<bool>(webView2 == 1);
        QCOMPARE(heroShowsName(heroShows({hasVideo, answer, playHere, waiting})), shows);
    }

    // The start: the probe asked only with a video, the autoplay setting, the sign-in restore.
    void startRules()
    {
        Probe probe(true);
        HeroState::useProbe(&probe.webView2);
        {
            HeroState none;
            none.setYouTubeId(QStringLiteral("shortid123")); // a link naming no YouTube video
            none.start();
            QCOMPARE(none.showsName(), QStringLiteral("backdrop"));
            QCOMPARE(probe.asked, 0);
        }
        {
            session.autoplayNow = false;
            HeroState off;
            off.setYouTubeId(QString::fromLatin1(kId));
            off.start();
            QTRY_COMPARE(off.showsName(), QStringLiteral("playButton"));
            QCOMPARE(probe.asked, 1);
            off.playTrailer();
            QCOMPARE(off.showsName(), QStringLiteral("trailer"));
            QVERIFY(off.muted()); // the trailer always starts muted
        }
        {
            // Opened while the sign-in is restored: the backdrop until it ends, then the
            // restored viewer's setting; later sign-ins change nothing.
            session.restoringNow = true;
            session.autoplayNow = true;
            HeroState waiting;
            waiting.setYouTubeId(QString::fromLatin1(kId));
            waiting.start();
            QCOMPARE(probe.asked, 1); // answered once per run
            QCOMPARE(waiting.showsName(), QStringLiteral("backdrop"));
            emit session.changed(); // still restoring: ignored
            QCOMPARE(waiting.showsName(), QStringLiteral("backdrop"));
            session.finishRestore(false);
            QCOMPARE(waiting.showsName(), QStringLiteral("playButton"));
            session.finishRestore(true);
            QCOMPARE(waiting.showsName(), QStringLiteral("playButton"));
        }
        {
            // Signed out after the restore: autoplay.
            session.restoringNow = true;
            HeroState signedOut;
            signedOut.setYouTubeId(QString::fromLatin1(kId));
            signedOut.start();
            session.finishRestore(true);
            QCOMPARE(signedOut.showsName(), QStringLiteral("trailer"));
            // Only this hero falls back, and only once.
            QSignalSpy changed(&signedOut, &HeroState::changed);
            signedOut.onWindowsTrailerUnavailable();
            signedOut.onWindowsTrailerUnavailable();
            QCOMPARE(changed.count(), 1);
            QCOMPARE(signedOut.showsName(), QStringLiteral("externalButton"));
        }
        HeroState::useProbe(nullptr);
    }

    // The start watchdog: armed once the view may start, fires after 12 s of no web view, and a
    // view reports itself unavailable only once.
    void startWatchdog()
    {
        WindowsTrailer::useScheduler(&scheduler);
        ViewRig rig;
        QVERIFY(rig.load("Item { objectName: \"box\"; anchors.fill: parent }", 320, 180));
        WindowsTrailer trailer;
        QSignalSpy unavailable(&trailer, &WindowsTrailer::unavailable);
        trailer.setVideoId(QString::fromLatin1(kId));
        trailer.setView(rig.find("box"));
        trailer.build();
        QVERIFY(trailer.started());
        QVERIFY(trailer.watchdogArmed());
        scheduler.advance(WindowsTrailer::kStartWatchdogMs - 1);
        QCOMPARE(unavailable.count(), 0);
        scheduler.advance(1);
        QCOMPARE(unavailable.count(), 1);
        trailer.reportUnavailable();
        trailer.reportUnavailable(true);
        QTest::qWait(50);
        QCOMPARE(unavailable.count(), 1);

        // A web view that comes up in time disarms it.
        WindowsTrailer second;
        QSignalSpy secondUnavailable(&second, &WindowsTrailer::unavailable);
        second.setVideoId(QString::fromLatin1(kId));
        second.setView(rig.find("box"));
        second.build();
        QVERIFY(second.watchdogArmed());
        second.webViewCreated();
        QVERIFY(!second.watchdogArmed());
        scheduler.advance(60'000);
        QCOMPARE(secondUnavailable.count(), 0);
        // Reloads only once a web view is there.
        QSignalSpy reloads(&second, &WindowsTrailer::loadRequested);
        second.setMuted(false);
        QCOMPARE(reloads.count(), 1);
        QVERIFY(second.wrapperUrl().toString().endsWith(QStringLiteral("&mute=false")));
        WindowsTrailer::useScheduler(nullptr);
    }

    // Hidden pages wait: nothing starts, nothing is armed, until the view shows.
    void waitsWhileHidden()
    {
        WindowsTrailer::useScheduler(&scheduler);
        ViewRig rig;
        QVERIFY(rig.load("Item { objectName: \"box\"; anchors.fill: parent; visible: false }", 320, 180));
        WindowsTrailer trailer;
        trailer.setVideoId(QString::fromLatin1(kId));
        trailer.setView(rig.find("box"));
        trailer.build();
        QVERIFY(!trailer.started());
        QVERIFY(!trailer.watchdogArmed());
        rig.find("box")->setVisible(true);
        QVERIFY(trailer.started());
        QVERIFY(trailer.watchdogArmed());
        WindowsTrailer::useScheduler(nullptr);
    }

    // No web engine: the hero offers the trailer on YouTube, which goes to the URL opener; a
    // refusal shows the snack.
    void withoutWebViewToTheBrowser()
    {
        Probe probe(false);
        HeroState::useProbe(&probe.webView2);
        auto rig = heroRig(QString::fromLatin1(kId));
        QVERIFY(rig);
        QQuickItem *button = rig->find("heroPlayTrailer");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->property("label").toString(), QStringLiteral("Trailer on YouTube"));
        QCOMPARE(button->height(), 40.0);
        QCOMPARE(button->x() + button->width(), 640.0 - 16);
        QCOMPARE(button->y(), 16.0);
        rig->grab(QStringLiteral("hero_external_button"));
        click(*rig, button);
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened[0].toString(), youTubeOrigin() + QStringLiteral("/watch?v=dQw4w9WgXcQ"));
        QCOMPARE(snackTitle(rig->window.get()), QString());

        opener.answer = false;
        click(*rig, button);
        QCOMPARE(opener.opened.size(), 2);
        QTRY_COMPARE(snackTitle(rig->window.get()), QStringLiteral("Could not open the trailer"));
        QCOMPARE(snackDetail(rig->window.get()), QStringLiteral("No browser answered. Try opening YouTube yourself."));
        HeroState::useProbe(nullptr);
    }

    // The probe said yes, but this build's view has no engine: it falls back after its frame.
    void noEngineFallsBack()
    {
        Probe probe(true);
        HeroState::useProbe(&probe.webView2);
        WindowsTrailer::useEngineHere(false);
        auto rig = heroRig(QString::fromLatin1(kId));
        QVERIFY(rig);
        HeroState *hero = stateOf(*rig);
        QTRY_COMPARE(hero->showsName(), QStringLiteral("externalButton"));
        QVERIFY(rig->find("heroPlayTrailer")->isVisible());
        WindowsTrailer::useEngineHere(true);
        HeroState::useProbe(nullptr);
    }

    // Autoplay off: "Play trailer"; pressing it starts the trailer view, muted.
    void autoplayOffOffersPlay()
    {
        Probe probe(true);
        HeroState::useProbe(&probe.webView2);
        WindowsTrailer::useScheduler(&scheduler); // the watchdog stays still
        session.autoplayNow = false;
        auto rig = heroRig(QString::fromLatin1(kId));
        QVERIFY(rig);
        QQuickItem *button = rig->find("heroPlayTrailer");
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->property("label").toString(), QStringLiteral("Play trailer"));
        rig->grab(QStringLiteral("hero_play_button"));
        click(*rig, button);
        HeroState *hero = stateOf(*rig);
        QCOMPARE(hero->showsName(), QStringLiteral("trailer"));
        QVERIFY(hero->muted());
        QVERIFY(!button->isVisible());
        QVERIFY(rig->find("heroTrailer")->property("item").value<QQuickItem *>());
        rig.reset();
        WindowsTrailer::useScheduler(nullptr);
        HeroState::useProbe(nullptr);
    }

    // A web view that does not come up within 12 s: "Trailer on YouTube" for this hero.
    void watchdogFallsBackToTheBrowser()
    {
        Probe probe(true);
        HeroState::useProbe(&probe.webView2);
        WindowsTrailer::useScheduler(&scheduler);
        auto rig = heroRig(QString::fromLatin1(kId), true);
        QVERIFY(rig);
        HeroState *hero = stateOf(*rig);
        QTRY_COMPARE(hero->showsName(), QStringLiteral("trailer"));
        auto *view = rig->find("heroTrailer")->property("item").value<QQuickItem *>();
        QVERIFY(view);
        auto *trailer = view->property("trailer").value<WindowsTrailer *>();
        QVERIFY(!trailer->started()); // hidden: it waits
        // Shown: it starts and arms the watchdog at once; nothing runs between that and the
        // time moving on, so the web view cannot have come up yet.
        rig->find("hero")->setVisible(true);
        QVERIFY(trailer->started());
        QVERIFY(trailer->watchdogArmed());
        scheduler.advance(WindowsTrailer::kStartWatchdogMs);
        QCOMPARE(hero->showsName(), QStringLiteral("externalButton"));
        QQuickItem *button = rig->find("heroPlayTrailer");
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->property("label").toString(), QStringLiteral("Trailer on YouTube"));
        click(*rig, button);
        QCOMPARE(opener.opened.last().toString(), youTubeOrigin() + QStringLiteral("/watch?v=dQw4w9WgXcQ"));
        rig.reset();
        WindowsTrailer::useScheduler(nullptr);
        HeroState::useProbe(nullptr);
    }

    // A page in the trailer's web view cannot send UDP past the proxy to addresses it names:
    // WebRTC gathers no UDP candidate at all.
    void webRtcSendsNoDirectUdp()
    {
        if (!WindowsTrailer().engineHere())
            QSKIP("this build has no web view");
        WindowsTrailer trailer;
        QObject *profile = trailer.profile();
        QVERIFY(profile);
        ViewRig rig(QByteArrayList{"QtWebEngine"});
        rig.engine.rootContext()->setContextProperty(QStringLiteral("trailerProfile"), profile);
        QVERIFY(rig.load("WebEngineView { objectName: \"web\"; anchors.fill: parent; profile: trailerProfile;"
                         " url: \"about:blank\" }",
                         320, 240));
        QQuickItem *web = rig.find("web");
        QVERIFY(web);
        // Not loading is also how the view starts: the page is there once it has loaded whole.
        QTRY_VERIFY_WITH_TIMEOUT(web->property("loadProgress").toInt() == 100 && !web->property("loading").toBool(),
                                 30000);
        // The page's own timer ends the gathering if it never reports its end.
        const QString script = QStringLiteral(
            "(function () {"
            "  const found = [];"
            "  const end = () => { document.title = 'done:' + found.join('|'); };"
            "  setTimeout(end, 5000);"
            "  try {"
            "    const pc = new RTCPeerConnection({iceServers: []});"
            "    pc.createDataChannel('probe');"
            "    pc.onicecandidate = e => { if (e.candidate) found.push(e.candidate.candidate); else end(); };"
            "    pc.createOffer().then(o => pc.setLocalDescription(o)).catch(err => { document.title = 'done:error ' + err; });"
            "  } catch (err) { document.title = 'done:error ' + err; }"
            "})();");
        QVERIFY(QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, QJSValue())));
        QTRY_VERIFY_WITH_TIMEOUT(web->property("title").toString().startsWith(QLatin1String("done:")), 30000);
        const QString candidates = web->property("title").toString().mid(5);
        QVERIFY2(!candidates.contains(QLatin1String(" udp "), Qt::CaseInsensitive), qPrintable(candidates));
    }

    // With a real web view: the wrapper page loads (the backdrop fades, the mute button shows),
    // and unmuting loads it again with the sound on.
    void trailerPlaysInTheWebView()
    {
        if (!WindowsTrailer().engineHere())
            QSKIP("this build has no web view");
        Probe probe(true);
        HeroState::useProbe(&probe.webView2);
        auto rig = heroRig(QString::fromLatin1(kId));
        QVERIFY(rig);
        HeroState *hero = stateOf(*rig);
        QTRY_VERIFY_WITH_TIMEOUT(hero->windowsPlaying(), 30000);
        QCOMPARE(rig->find("backdrop")->parentItem()->opacity(), 0.0);
        QQuickItem *mute = rig->find("heroMute");
        QVERIFY(mute && mute->isVisible());
        QCOMPARE(mute->width(), 40.0);
        QCOMPARE(mute->x() + mute->width(), 640.0 - 16);
        QCOMPARE(mute->y(), 16.0);
        auto *web = rig->find("trailerWeb")->property("item").value<QQuickItem *>();
        QVERIFY(web);
        QVERIFY(!web->isEnabled()); // takes no pointer input
        QCOMPARE(web->property("url").toUrl().toString(),
                 trailerWrapperUrl(serviceOrigin(), QString::fromLatin1(kId), true));
        rig->grab(QStringLiteral("hero_trailer_playing"));

        click(*rig, mute);
        QVERIFY(!hero->muted());
        QTRY_COMPARE_WITH_TIMEOUT(web->property("url").toUrl().toString(),
                                  trailerWrapperUrl(serviceOrigin(), QString::fromLatin1(kId), false), 30000);
        // Not loading is also how the view starts: the page is there once it has loaded whole.
        QTRY_VERIFY_WITH_TIMEOUT(web->property("loadProgress").toInt() == 100 && !web->property("loading").toBool(),
                                 30000);
        QVERIFY(hero->windowsPlaying());
        rig.reset();
        HeroState::useProbe(nullptr);
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    // The web engine in tests only: the suite runs as root under Xvfb, where Chromium's sandbox
    // cannot start and there is no GPU.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    installAppTheme();
    TestHeroTrailer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hero_trailer.moc"
