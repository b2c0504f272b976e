// The home page in the real root view against the stand-in: its rails at 1280 x 800 and narrow,
// the tail revealed four rails at a time, the type filter, pull-to-refresh on a test clock, the
// next-watch section following sign-in, and the expand transition of "see all" pages.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/api/catalogue_updates.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/update/update_check.h"
#include "core/utils/clock.h"
#include "features/home/expand_flight.h"
#include "features/home/home_controller.h"
#include "features/home/home_loaders.h"
#include "features/shell/shell_scene.h"
#include "secure_store_check.h"
#include "support/item_search.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QQmlComponent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using Answer = StandIn::Answer;

namespace {

// A GET of the stand-in's own answer, to build scripted home answers from real catalogue rows.
Json getJson(StandIn &service, const QString &pathAndQuery)
{
    // The request is asynchronous, so a local event loop blocks here until it finishes. The HTTP
    // status isn't checked: the body of an error answer is parsed like any other.
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(service.url(pathAndQuery)));
    QEventLoop loop;
    // Connecting before exec() is enough, because the reply reports its end from the event loop
    // and so can't finish between the two lines.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    // With exceptions switched off, a body that isn't JSON yields a discarded value instead of a
    // throw.
    return Json::parse(body.toStdString(), nullptr, false);
}

// Copies up to count rows starting at from. A range that runs past the end gives a shorter array
// and one that starts past it an empty array, so a short catalogue shows up as missing titles, not
// as a bad index.
Json slice(const Json &rows, std::size_t from, std::size_t count)
{
    Json out = Json::array();
    for (std::size_t i = from; i < from + count && i < rows.size(); ++i)
        out.push_back(rows[i]);
    return out;
}

// Builds a row without buckets whose key is its name. A null slug leaves the field out altogether,
// which is how the "No Slug" row comes to be identified by its key, as row-tail-6-No Slug.
Json plainRow(const std::string &name, const Json &slug, const Json &content)
{
    Json row{{"name", name}, {"key", name}, {"content", content}};
    if (!slug.is_null())
        row["slug"] = slug;
    return row;
}

// A null item gives an empty string, so a comparison on an element that wasn't found fails with a
// readable message instead of dereferencing null.
QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    // Installed as the system clock for the whole run. Tests move it by hand with advance(), which
    // lets the refresh window be checked to the millisecond without waiting.
    TestClock m_clock;
    // Counts calls of the recommendation hook over the whole run. It isn't reset between tests, so
    // only differences mean anything.
    int m_recommendationCalls = 0;

    // Looks the controller up in the live scene each time, since every load builds a new one. Null
    // until the HomeScreen item exists.
    HomeController *controller()
    {
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        return home ? home->property("controller").value<HomeController *>() : nullptr;
    }
    QQuickItem *page() { return scene.find(QStringLiteral("homePage")); }
    // Polls for up to ten seconds. The null check comes first because the controller may not be
    // there yet when the polling begins.
    bool ready()
    {
        return QTest::qWaitFor([&] { return controller() && controller()->phase() == QStringLiteral("ready"); }, 10000);
    }
    // Null while the list has no item for that section, which is why callers scroll to a section
    // and then wait for it.
    QQuickItem *section(const QString &key) { return scene.find(QStringLiteral("homeSection_") + key); }
    // Searches below one item, because names such as homeCard and railHeadingText occur in each
    // rail. Gives the first match, or null when there is none.
    QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> found;
        findAllNamed(root, name, found);
        return found.value(0);
    }
    // Scrolls the page so that a section starts at its top.
    void showSection(const QString &key)
    {
        // The index comes from the section model and not from the items, so a section that the
        // list hasn't built yet can be shown as well.
        const int index = controller()->sections()->indexOf(key);
        QVERIFY2(index >= 0, qPrintable(key));
        QMetaObject::invokeMethod(page(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTest::qWait(50);
    }
    // Pushes a plain page on a navigator, as a title or library page is pushed.
    bool pushPlainPage(Navigator *navigator)
    {
        // The window owns the component. It has to outlive the page made from it, so it isn't
        // deleted on pop but goes with the window.
        auto *component = new QQmlComponent(scene.engine.get(), scene.window);
        component->setData("import QtQuick\nRectangle { color: '#203040' }", QUrl());
        return navigator->push(QVariant::fromValue(component), {}, false) >= 0;
    }
    // A home answer with a tail of fourteen rows of every shape, built from the stand-in's titles.
    Json bigHome()
    {
        // The rows below take separate ranges of this pool, so the only repeated titles are the
        // ones repeated on purpose. The last range is 86 to 91, so the pool needs 92 titles for
        // each row to have its full length.
        const Json pool = getJson(*m_service, "/svc/api/watch-type/hundred-picks?limit=100")["content"];
        const Json anime = getJson(*m_service, "/svc/api/watch-type/shonen-anime?limit=12")["content"];
        Json rows = Json::array();
        rows.push_back({{"name", "Featured Franchises"}, {"key", "franchises"}, {"franchises", Json::array()}});
        auto buckets = [](std::initializer_list<const char *> slugs) {
            Json list = Json::array();
            for (const char *s : slugs)
                list.push_back({{"slug", s}, {"label", std::string("Bucket ") + s}});
            return list;
        };
        // The three bucket rows each name their opening bucket through a different field:
        // defaultSlug here, then selectedBucket, then defaultBucket. Here it is also the second
        // bucket of the list, not the first.
        rows.push_back({{"name", "Movies by Genre"}, {"key", "movies_by_genre"},
                        {"buckets", buckets({"action-movies", "comedy-movies"})}, {"defaultSlug", "comedy-movies"},
                        {"content", slice(pool, 0, 8)}});
        // Three titles are fewer than the four of "Only Four", yet this row stays in the
        // unfiltered tail while that one is dropped.
        rows.push_back({{"name", "Mystery Boxes"}, {"key", "mystery_boxes"}, {"buckets", buckets({"short-picks"})},
                        {"selectedBucket", "short-picks"}, {"content", slice(pool, 8, 3)}});
        rows.push_back({{"name", "Series Picks"}, {"key", "series_picks"}, {"buckets", buckets({"binge-worthy"})},
                        {"defaultBucket", "binge-worthy"}, {"content", slice(pool, 11, 6)}});
        // Seven entries but five different titles: 20 to 24, then 20 and 21 again. The rail is
        // kept with five, one more than "Only Four" below, which is left out.
        Json dup = slice(pool, 20, 5);
        dup.push_back(pool[20]);
        dup.push_back(pool[21]);
        rows.push_back(plainRow("Five After Duplicates", "hundred-picks", dup));
        rows.push_back(plainRow("Only Four", "hundred-picks", slice(pool, 30, 4)));
        // The "all" list is empty and the titles sit under "movie", so the rail appears only if
        // the typed lists are looked at too.
        rows.push_back({{"name", "By Type Only"}, {"key", "by_type_only"}, {"slug", "short-picks"},
                        {"byType", {{"all", Json::array()}, {"movie", slice(pool, 40, 6)}}}});
        rows.push_back(plainRow("No Slug", nullptr, slice(pool, 50, 6)));
        // Three titles with ids and two with id 0 make five. The row is expected in the tail, so
        // the two zeros must not be taken for duplicates of each other, which would leave four.
        Json zeros = slice(pool, 60, 3);
        for (int i = 0; i < 2; ++i) {
            Json z = pool[63 + i];
            z["content_id"] = 0;
            zeros.push_back(z);
        }
        rows.push_back(plainRow("Two Without Id", "editors-choice", zeros));
        Json hostile = slice(pool, 70, 5);
        // Markup in the title must be shown as plain characters, and a poster that isn't a web
        // address must end in the failed-poster face.
        hostile[0]["title"] = "<b>Bold</b><img src=\"http://127.0.0.1:1/x.png\">";
        hostile[0]["poster"] = "file:///etc/passwd";
        rows.push_back(plainRow("<i>Hostile</i> Row", "../me", hostile));
        rows.push_back(plainRow("Slashed", "a/b", slice(pool, 75, 5)));
        // The one row that survives the "anime" filter. It is the tenth after the first tail row,
        // hence its key row-tail-10-shonen-anime.
        rows.push_back(plainRow("Anime Rail", "shonen-anime", slice(anime, 0, 6)));
        rows.push_back(plainRow("More Picks", "hundred-picks", slice(pool, 80, 6)));
        rows.push_back(plainRow("Even More", "hundred-picks", slice(pool, 86, 6)));
        return Json{{"rows", rows}};
    }
    // Starts a test from a scripted home answer and returns once the page is ready.
    void loadWith(const Json &home, int width = 1280, int height = 800)
    {
        // Scripted before the scene loads, because loading sends the first request. Fifty repeats
        // cover later requests of the same test, so a refresh gets the same answer.
        m_service->script("/svc/api/home", {Answer{.json = home, .times = 50}});
        QVERIFY(scene.load(width, height));
        QVERIFY(ready());
    }

private slots:
    void initTestCase()
    {
        // Sign-in tests depend on the secure store. Failing here stops the run with the reason,
        // instead of leaving several tests to fail in less obvious ways.
        if (const QString missing = secureStoreUnavailable(); !missing.isEmpty())
            QFAIL(qPrintable(missing));
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Clock::setSystem(&m_clock);
        // The answer is ready at once and has one shelf without titles. That is enough to tell
        // "loaded" from "not loaded", and the counter shows how often it was asked for.
        HomeLoaders::setRecommendations([this]() -> QCoro::Task<NextWatchData> {
            ++m_recommendationCalls;
            co_return NextWatchData{{ApiShelf{QStringLiteral("k"), QStringLiteral("For you"), std::nullopt, {}}}, {}};
        });
    }
    void cleanupTestCase()
    {
        // The hook captures this object and the clock is one of its members, so both are taken out
        // before the object is destroyed.
        HomeLoaders::setRecommendations(nullptr);
        Clock::setSystem(nullptr);
    }
    void init()
    {
        // Clears scripts and request counts, so a script left unused by one test can't answer the
        // next.
        m_service->reset();
        api().clearCache();
        // One test switches animations off. Restoring them here, not at the end of that test, also
        // works when it stops at a failed check.
        Motion::instance().setAnimationsOff(false);
    }
    // Runs after failed tests too. Some tests build a bare controller and load no scene, so
    // unload() also has to accept having nothing to unload.
    void cleanup() { scene.unload(); }

    void homeShowsItsRailsWide()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        HomeController *home = controller();
        const QStringList keys = home->sections()->keys();
        // The order of the first four sections is fixed. The ones after them are checked for
        // presence alone.
        QCOMPARE(keys.mid(0, 4), QStringList({"row-trending", "row-latest", "row-continue", "row-next-watch"}));
        QVERIFY(keys.contains(QStringLiteral("row-top-rated")));
        QVERIFY(keys.contains(QStringLiteral("row-best-of")));
        QVERIFY(keys.contains(QStringLiteral("row-franchises")));
        QCOMPARE(home->tailLimit(), 4);
        QTRY_VERIFY(findIn(section(QStringLiteral("row-latest")), QStringLiteral("homeCard")));
        QCOMPARE(text(findIn(section(QStringLiteral("row-latest")), QStringLiteral("railHeadingText"))),
                 QStringLiteral("Latest"));
        // Latest's type tabs sit on the heading's line at this width.
        QQuickItem *tabs = findIn(section(QStringLiteral("row-latest")), QStringLiteral("typeTabs"));
        QVERIFY(tabs && tabs->isVisible());
        QQuickItem *latestCard = findIn(section(QStringLiteral("row-latest")), QStringLiteral("homeCard"));
        QCOMPARE(latestCard->width(), 153.6);
        QTest::qWait(1500); // posters arrive from the stand-in's image service
        scene.frame(QStringLiteral("home_1280"));
        // The trending carousel fills most of the first screen: Latest comes into view below it.
        showSection(QStringLiteral("row-latest"));

        // A card opens its title beside the sidebar.
        const double id = latestCard->property("contentId").toDouble();
        scene.click(latestCard->property("poster").value<QQuickItem *>());
        QTRY_COMPARE(scene.inner()->depth(), 2);
        // At this width the title goes on the inner navigator and the root stays at one page. The
        // narrow test expects the reverse.
        QCOMPARE(scene.root()->depth(), 1);
        QQuickItem *detail = ShellScene::screenOf(scene.inner()->topObject());
        QVERIFY(detail);
        QCOMPARE(detail->property("contentId").toDouble(), id);
    }

    void aVerticalWheelOverARailScrollsThePage()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        QQuickItem *rail = nullptr;
        QTRY_VERIFY((rail = findIn(section(QStringLiteral("row-latest")), QStringLiteral("railScroller"))));
        showSection(QStringLiteral("row-latest"));
        // Taken after showSection(), because scrolling the page moves the rail within the window.
        const QPointF at = rail->mapToScene(QPointF(rail->width() / 2, rail->height() / 3));
        const double pageBefore = page()->property("contentY").toDouble();
        const double railBefore = rail->property("contentX").toDouble();
        for (int i = 0; i < 3; ++i) {
            // Each event is one notch down: an angle delta of -120 on the vertical axis, with no
            // pixel delta. It goes to the window, so that the items under the pointer decide who
            // takes it.
            QWheelEvent wheel(at, scene.window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(scene.window, &wheel);
        }
        // Waiting for the page to move first gives the wheel events time to act. Checked straight
        // away, an unmoved rail would prove nothing.
        QTRY_VERIFY(page()->property("contentY").toDouble() > pageBefore);
        QCOMPARE(rail->property("contentX").toDouble(), railBefore);
    }

    void homeShowsItsRailsNarrow()
    {
        QVERIFY(scene.load(800, 800));
        QVERIFY(ready());
        QTRY_VERIFY(findIn(section(QStringLiteral("row-latest")), QStringLiteral("homeCard")));
        QVERIFY(scene.find(QStringLiteral("homeHeader"))->isVisible());
        QQuickItem *card = findIn(section(QStringLiteral("row-latest")), QStringLiteral("homeCard"));
        scene.frame(QStringLiteral("home_800"));
        scene.click(card->property("poster").value<QQuickItem *>());
        // Without the wide layout's inner navigator, the title opens on the root navigator and
        // covers the whole window.
        QTRY_COMPARE(scene.root()->depth(), 2);
        scene.root()->pop();
        QTRY_COMPARE(scene.root()->depth(), 1);

        QQuickItem *rail = findIn(section(QStringLiteral("row-latest")), QStringLiteral("railScroller"));
        QVERIFY(rail);
        // Narrow rails never ask for more, even at their end, and show no arrows.
        const int before = m_service->count("/svc/api/home/latest");
        // Beyond the last position where the rail is still full, so any rule about nearing the end
        // would be met.
        rail->setProperty("contentX", rail->property("contentWidth").toDouble());
        QTest::qWait(200);
        QCOMPARE(m_service->count("/svc/api/home/latest"), before);
        QVERIFY(!findIn(rail, QStringLiteral("railArrowLeft"))->isVisible());
    }

    void tailRevealsFourRailsAtATime()
    {
        loadWith(bigHome());
        HomeController *home = controller();
        QCOMPARE(home->tailLimit(), 4);
        // Still four once the sections below the first screen are built and measured: the list
        // moving its content while it lays them out is no scroll towards the end.
        QTRY_VERIFY(!home->belowFoldHeld());
        // Counts frames that were really shown. Layout and measuring happen as frames are
        // produced, so a fixed wait wouldn't prove that they took place.
        QSignalSpy swaps(scene.window.data(), &QQuickWindow::frameSwapped);
        for (int frame = 0; frame < 4; ++frame) {
            // Several update() calls can merge into one frame, so each round waits for its own
            // swap before asking for the next.
            const qsizetype before = swaps.count();
            scene.window->update();
            QTRY_VERIFY(swaps.count() > before);
        }
        QCOMPARE(home->tailLimit(), 4);
        auto tailKeys = [&] {
            QStringList out;
            for (const QString &k : home->sections()->keys())
                if (k.startsWith(QStringLiteral("row-tail-")))
                    out.push_back(k);
            return out;
        };
        // The number in a key is the row's place after the franchises row. The last part is the
        // slug if there is one and the key otherwise, so "Five After Duplicates" becomes
        // row-tail-3-hundred-picks.
        QCOMPARE(tailKeys(), QStringList({"row-tail-0-movies_by_genre", "row-tail-1-mystery_boxes",
                                          "row-tail-2-series_picks", "row-tail-3-hundred-picks"}));
        QQuickItem *list = page();
        // Near the end: four more, then four more again.
        list->setProperty("contentY", list->property("contentHeight").toDouble());
        // At least eight, not exactly: the page may still be near its end after the first step and
        // reveal four more.
        QTRY_VERIFY(home->tailLimit() >= 8);
        // Number 4 is missing because "Only Four" was dropped. The others keep their numbers, so
        // the second group of four is 5, 6, 7 and 8.
        QCOMPARE(tailKeys().mid(4, 4), QStringList({"row-tail-5-short-picks", "row-tail-6-No Slug",
                                                 "row-tail-7-editors-choice", "row-tail-8-../me"}));
        scene.frame(QStringLiteral("home_tail"));

        // The hostile row shows its texts as they are and asks nothing outside its paths.
        showSection(QStringLiteral("row-tail-8-../me"));
        QTRY_VERIFY(section(QStringLiteral("row-tail-8-../me")));
        QQuickItem *hostile = section(QStringLiteral("row-tail-8-../me"));
        QCOMPARE(text(findIn(hostile, QStringLiteral("railHeadingText"))), QStringLiteral("<i>Hostile</i> Row"));
        QCOMPARE(findIn(hostile, QStringLiteral("railHeadingText"))->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_VERIFY(findIn(hostile, QStringLiteral("cardTitle")));
        QCOMPARE(text(findIn(hostile, QStringLiteral("cardTitle"))),
                 QStringLiteral("<b>Bold</b><img src=\"http://127.0.0.1:1/x.png\">"));
        QTRY_VERIFY(findIn(hostile, QStringLiteral("posterFailed"))->isVisible());
        // Its slugs travel as one encoded segment of the watch-type path, never as path steps.
        bool askedForHostile = false;
        // Joined unencoded, "/svc/api/watch-type/" and "../me" would resolve to "/svc/api/me".
        // That is why this path is ruled out as well as the dots themselves. The "/a/b" check does
        // the same for the "Slashed" row.
        for (const auto &request : m_service->log()) {
            QVERIFY2(!request.target.contains("/../") && request.target != "/svc/api/me" && !request.target.startsWith("/svc/api/me?")
                         && !request.target.contains("passwd") && !request.target.contains("/a/b"),
                     request.target.constData());
            askedForHostile |= request.target.startsWith("/svc/api/watch-type/..%2Fme");
        }
        // Without this the loop could pass simply because the row had sent no request at all.
        QVERIFY(askedForHostile);

        // A filter change puts the tail back to four and the page at its top.
        home->setTypeFilter(QStringLiteral("movie"));
        // Compared without waiting: the limit is already back when setTypeFilter() returns.
        QCOMPARE(home->tailLimit(), 4);
        // The list's origin can move as its items are measured, so the top is where contentY
        // equals originY, not where contentY is 0.
        QTRY_COMPARE(list->property("contentY").toDouble() - list->property("originY").toDouble(), 0.0);
        QVERIFY(!home->sections()->keys().contains(QStringLiteral("row-tail-1-mystery_boxes")));
        QVERIFY(home->sections()->keys().contains(QStringLiteral("row-tail-0-movies_by_genre")));
        // The same filter again does nothing.
        QSignalSpy rebuilt(home, &HomeController::rebuilt);
        // The spy was created after the first filter change, so it counts only what this repeated
        // call causes.
        home->setTypeFilter(QStringLiteral("movie"));
        QCOMPARE(rebuilt.size(), 0);
    }

    void aShortPageFillsFrameByFrame()
    {
        // Four rails do not fill a tall window: the tail grows until the page can scroll.
        loadWith(bigHome(), 1280, 2200);
        HomeController *c = controller();
        // One step, from four to eight, is enough to make a page 2200 high scroll.
        QTRY_COMPARE(c->tailLimit(), 8);
        // Gives the filling time to go on if it didn't stop by itself. The tail has more rows
        // left, so a limit still at eight means that it stopped because the page was full.
        QTest::qWait(300);
        QCOMPARE(c->tailLimit(), 8);
        // Under "anime" one rail is kept: nothing more to place, the page stays short.
        c->setTypeFilter(QStringLiteral("anime"));
        QTRY_COMPARE(c->sections()->keys().filter(QStringLiteral("row-tail-")),
                     QStringList({"row-tail-10-shonen-anime"}));
        QTest::qWait(300);
        // The limit stays at its starting value, since raising it couldn't add a rail. If it kept
        // growing on a short page, the filling would have no end.
        QCOMPARE(c->tailLimit(), 4);
    }

    void variantsOfTheHomeAnswer()
    {
        Json noFranchises = bigHome();
        noFranchises["rows"].erase(0);
        loadWith(noFranchises);
        // The same rows without the franchises row give no tail at all: the tail is what follows
        // that row. The note takes its place.
        QVERIFY(controller()->sections()->keys().filter(QStringLiteral("row-tail-")).isEmpty());
        QVERIFY(controller()->sections()->keys().contains(QStringLiteral("row-note")));
        scene.unload();

        loadWith(Json{{"rows", Json::array()}});
        // Continue and next-watch don't come from the home answer, so they remain when it has no
        // rows. Trending and latest do come from it and are absent.
        QCOMPARE(controller()->sections()->keys(), QStringList({"row-continue", "row-next-watch", "row-note"}));
        QTRY_VERIFY(scene.find(QStringLiteral("railNote")));
        QCOMPARE(text(scene.find(QStringLiteral("railNote"))), QStringLiteral("No content here yet — try another category."));
    }

    void failedLoadShowsTheErrorFaceAndRetries()
    {
        m_service->script("/svc/api/home", {Answer{.status = 404, .json = Json{{"message", "no"}}}});
        QVERIFY(scene.load(1280, 800));
        QTRY_COMPARE(controller()->phase(), QStringLiteral("failed"));
        QTRY_VERIFY(scene.find(QStringLiteral("homeError")));
        scene.frame(QStringLiteral("home_error"));
        scene.click(scene.find(QStringLiteral("homeRetry")));
        QVERIFY(ready());
    }

    void refreshWaitsThirtySeconds()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        HomeController *home = controller();
        const int before = m_service->count("/svc/api/home");
        home->refresh();
        QTRY_VERIFY(!home->refreshing());
        // Passes without moving the clock, so the first load doesn't count as a refresh and starts
        // no waiting time.
        QCOMPARE(m_service->count("/svc/api/home"), before + 1);

        // One millisecond short of the thirty seconds, so the refresh is turned down. Together
        // with the advance(1) below this pins the limit: at exactly 30'000 a refresh goes through
        // again.
        m_clock.advance(29'999);
        home->refresh();
        // Not waited for, because a refused refresh must not show as running even for a moment.
        QVERIFY(!home->refreshing());
        QTest::qWait(100);
        QCOMPARE(m_service->count("/svc/api/home"), before + 1);
        m_clock.advance(1);
        home->refresh();
        QTRY_VERIFY(!home->refreshing());
        QCOMPARE(m_service->count("/svc/api/home"), before + 2);

        // A failed refresh starts no window.
        m_clock.advance(30'000);
        m_service->script("/svc/api/home", {Answer{.status = 404, .json = Json{{"message", "no"}}}});
        home->refresh();
        QTRY_VERIFY(!home->refreshing());
        home->refresh();
        QTRY_VERIFY(!home->refreshing());
        // Two more requests with the clock standing still: the failed one and the one straight
        // after it. Had the failure started a waiting time, the count would stop at before + 3.
        QCOMPARE(m_service->count("/svc/api/home"), before + 4);
        // A failed refresh leaves the loaded page in place and doesn't turn it into the error
        // face.
        QCOMPARE(home->phase(), QStringLiteral("ready"));
    }

    void onlyAnAnnouncementOfTheHomePathReconciles()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        QSignalSpy rebuilt(controller(), &HomeController::rebuilt);
        // This path begins with the home path, so a match by prefix would wrongly rebuild the
        // page.
        CatalogueUpdates::instance().announce(QStringLiteral("/api/home/latest"));
        QTest::qWait(200);
        QCOMPARE(rebuilt.size(), 0);
        CatalogueUpdates::instance().announce(QStringLiteral("/api/home"));
        QTRY_COMPARE(rebuilt.size(), 1);
    }

    void onlyTheLatestHomeRequestIsApplied()
    {
        // Home answers gated by the test: a slow older answer must not overwrite a newer one.
        std::vector<std::shared_ptr<QPromise<HomeData>>> gates;
        HomeLoaders loaders = HomeLoaders::production();
        // Each request parks on a promise of its own, stored in the order of asking, so the test
        // can answer them in any order. The vector is declared before the controller and so
        // outlives it.
        loaders.home = [&gates]() -> QCoro::Task<HomeData> {
            auto gate = std::make_shared<QPromise<HomeData>>();
            gate->start();
            gates.push_back(gate);
            co_return co_await gate->future();
        };
        auto answer = [](const QString &name) {
            HomeData d;
            ApiHomeRow row;
            row.name = name;
            row.key = QStringLiteral("trending");
            d.rows = {row};
            return d;
        };
        auto open = [](const std::shared_ptr<QPromise<HomeData>> &gate, HomeData data) {
            gate->addResult(std::move(data));
            gate->finish();
        };
        HomeController home(loaders);
        home.start();
        // No waiting is needed, as start() calls the loader before it returns.
        QCOMPARE(gates.size(), std::size_t(1));
        open(gates[0], answer(QStringLiteral("first")));
        QTRY_COMPARE(home.phase(), QStringLiteral("ready"));

        home.refresh();
        CatalogueUpdates::instance().announce(QStringLiteral("/api/home"));
        // The refresh is gates[1] and the announcement gates[2]. Both are under way together, and
        // the announcement is the newer one.
        QCOMPARE(gates.size(), std::size_t(3));
        open(gates[2], answer(QStringLiteral("newer")));
        QTRY_COMPARE(home.homeData()->rows.first().name, QStringLiteral("newer"));
        open(gates[1], answer(QStringLiteral("older")));
        // The older answer's content is dropped, but its arrival must still end the refresh, or
        // the indicator would stay on.
        QTRY_VERIFY(!home.refreshing());
        QTest::qWait(50);
        QCOMPARE(home.homeData()->rows.first().name, QStringLiteral("newer"));
    }

    void homeComesBackAtItsStart_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void homeComesBackAtItsStart()
    {
        QFETCH(int, width);
        QVERIFY(scene.load(width, 800));
        QVERIFY(ready());
        const bool wide = width >= 900;
        // The header's first line: the wordmark beside the sidebar, the narrow header otherwise.
        QQuickItem *top = scene.find(wide ? QStringLiteral("homeWordmark") : QStringLiteral("homeHeader"));
        QVERIFY(top);
        QTRY_VERIFY(findIn(section(QStringLiteral("row-latest")), QStringLiteral("homeCard")));
        // The reference for the rest of the test. Comparing the position on screen also catches a
        // shift that contentY and originY would make together and so not show.
        const double topAt = top->mapToScene(QPointF()).y();
        QVERIFY(topAt >= 0);
        const auto atStart = [&] {
            return qAbs(page()->property("contentY").toDouble() - page()->property("originY").toDouble()) < 0.5;
        };
        QVERIFY(atStart());

        // A page over the whole window (a linked title, the player), and one beside the sidebar
        // (a title opened from a card, Browse, sign-in): each hides Home until it closes.
        QList<Navigator *> navigators{scene.root()};
        // Only the wide layout is tried with a page on the inner navigator. The narrow one is
        // covered on the root alone.
        if (wide)
            navigators.append(scene.inner());
        for (Navigator *navigator : navigators) {
            const int depth = navigator->depth();
            QVERIFY(pushPlainPage(navigator));
            QTRY_VERIFY(!page()->isVisible());
            // Leaves the covered page time to lay itself out again while it is invisible, which is
            // when its position could slip.
            QTest::qWait(100);
            scene.frame(QStringLiteral("home_covered_") + QString::number(width));
            navigator->pop();
            QTRY_COMPARE(navigator->depth(), depth);
            QTRY_VERIFY(page()->isVisible());
            QTest::qWait(200);
            QVERIFY(atStart());
            QCOMPARE(top->mapToScene(QPointF()).y(), topAt);
        }

        // An update offer arrives late: the banner opens at the top and the page stays at its start.
        const Json feed{{"windows", {{"latestVersionCode", 9999}, {"latestVersionName", "9.9.9"},
                                      {"url", "https://example.invalid/setup.exe"},
                                      {"sha256", std::string(64, 'a')}, {"notes", "Faster home."}}}};
        // Built through the parser, so the offer has the form a real feed would give. The checksum
        // has the 64 hex digits of a SHA-256, and the .invalid domain is reserved and doesn't
        // resolve.
        const std::optional<UpdateInfo> offer =
            UpdateCheck::parse(QString::fromStdString(feed.dump()), QStringLiteral("windows"));
        QVERIFY(offer);
        QCoro::waitFor(UpdateCheck::instance().reveal(*offer));
        QQuickItem *banner = scene.find(QStringLiteral("updateBanner"));
        QTRY_VERIFY(banner && banner->height() > 40);
        QTest::qWait(400); // the banner's height has settled
        QVERIFY(atStart());
        QCOMPARE(top->mapToScene(QPointF()).y(), topAt);
        scene.frame(QStringLiteral("home_banner_") + QString::number(width));
        // Dismisses the offer, which closes the banner. The page then has to come back to its
        // start from the other direction, as the space at the top is given up.
        UpdateCheck::instance().later();
        QTRY_COMPARE(banner->height(), 0.0);
        QTRY_VERIFY(atStart());
        QCOMPARE(top->mapToScene(QPointF()).y(), topAt);
    }

    void aPullDuringTheFirstLoadThatFailsShowsTheErrorFace()
    {
        // The first load waits at the service; then it and the pull's request both fail.
        m_service->hold(QStringLiteral("/svc/api/home"));
        m_service->script("/svc/api/home", {Answer{.status = 404, .json = Json{{"message", "no"}}, .times = 2}});
        QVERIFY(scene.load(1280, 800));
        QTRY_VERIFY(controller());
        HomeController *home = controller();
        QTRY_COMPARE(m_service->count("/svc/api/home"), 1);
        QCOMPARE(home->phase(), QStringLiteral("loading"));
        // The viewer pulls the loading page down past the refresh distance.
        QQuickItem *list = page();
        // Rounded to whole pixels, because the mouse functions take integer points.
        const QPoint from = list->mapToScene(QPointF(list->width() / 2, 200)).toPoint();
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, from);
        // Thirty moves of 10 pixels, 10 ms apart. A single jump might not be recognised as a drag,
        // so the pull is made in steps as a hand would make it.
        for (int dy = 10; dy <= 300; dy += 10)
            QTest::mouseMove(scene.window, from + QPoint(0, dy), 10);
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 300));
        QTRY_VERIFY(home->refreshing());
        m_service->release(QStringLiteral("/svc/api/home"));
        QTRY_VERIFY(!home->refreshing());
        // Unlike a failed refresh of a loaded page, this one has nothing to fall back on. The
        // phase must therefore become "failed" and not remain "loading".
        QTRY_COMPARE(home->phase(), QStringLiteral("failed"));
        QTRY_VERIFY(scene.find(QStringLiteral("homeError")));
        scene.frame(QStringLiteral("home_pull_failed"));
        // Retry loads the page.
        m_service->script("/svc/api/home", {});
        scene.click(scene.find(QStringLiteral("homeRetry")));
        QVERIFY(ready());
    }

    void recommendationsOfAnEarlierSessionAreDropped()
    {
        // Recommendation answers gated by the test, tagged with who they were asked for.
        std::vector<std::shared_ptr<QPromise<NextWatchData>>> gates;
        HomeLoaders loaders = HomeLoaders::production();
        loaders.home = []() -> QCoro::Task<HomeData> { co_return HomeData{}; };
        loaders.recommendations = [&gates]() -> QCoro::Task<NextWatchData> {
            auto gate = std::make_shared<QPromise<NextWatchData>>();
            gate->start();
            gates.push_back(gate);
            co_return co_await gate->future();
        };
        // The person's name is the shelf key, so the checks below can tell whose answer was
        // applied.
        auto shelfOf = [](const QString &who) {
            return NextWatchData{{ApiShelf{who, QStringLiteral("For ") + who, std::nullopt, {}}}, {}};
        };
        auto open = [](const std::shared_ptr<QPromise<NextWatchData>> &gate, NextWatchData data) {
            gate->addResult(std::move(data));
            gate->finish();
        };
        AuthService &auth = AuthService::instance();
        // Signed in before the controller exists, so the first request for shelves comes from
        // start() and not from a change of session.
        QCoro::waitFor(auth.signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        HomeController home(loaders);
        home.start();
        QTRY_COMPARE(gates.size(), std::size_t(1));

        // Ada signs out while her shelves are on their way, and Cleo signs in.
        QCoro::waitFor(auth.signOut());
        QCoro::waitFor(auth.signIn(QString::fromLatin1(kCleo.email), QString::fromLatin1(kCleo.password)));
        // Ada's answer arrives when Cleo's session is already the current one. It must be thrown
        // away, which the empty recommendations and the Loading view below confirm.
        open(gates[0], shelfOf(QStringLiteral("ada")));
        QTRY_COMPARE(gates.size(), std::size_t(2));
        QVERIFY(!home.recommendations());
        QCOMPARE(home.nextWatchView(), NextWatchView::Loading);
        open(gates[1], shelfOf(QStringLiteral("cleo")));
        QTRY_VERIFY(home.recommendations().has_value());
        QCOMPARE(home.recommendations()->shelves.first().key, QStringLiteral("cleo"));

        // Ada signs in over Cleo's session: Cleo's shelves go and Ada's are asked for.
        QCoro::waitFor(auth.signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        // Here there is no sign-out in between, so a change of person alone has to clear the old
        // shelves and ask for new ones.
        QTRY_COMPARE(gates.size(), std::size_t(3));
        QVERIFY(!home.recommendations());
        open(gates[2], shelfOf(QStringLiteral("ada")));
        QTRY_VERIFY(home.recommendations().has_value());
        QCOMPARE(home.recommendations()->shelves.first().key, QStringLiteral("ada"));
        // The sign-in state belongs to the whole process and init() doesn't reset it, so a session
        // left open would reach the following tests.
        QCoro::waitFor(auth.signOut());
        QVERIFY(!home.recommendations());
    }

    void recommendationsFollowSignIn()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        HomeController *home = controller();
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QTRY_VERIFY(home->recommendations().has_value());
        QCOMPARE(home->nextWatchView(), NextWatchView::Ready);
        const int calls = m_recommendationCalls;
        QCoro::waitFor(AuthService::instance().signOut());
        // Checked without waiting: private shelves have to be gone as soon as the sign-out has
        // completed.
        QVERIFY(!home->recommendations());
        QCOMPARE(home->nextWatchView(), NextWatchView::LockedOut);
        QTRY_VERIFY(scene.find(QStringLiteral("nextWatchCtaLabel")));
        QTRY_COMPARE(scene.find(QStringLiteral("nextWatchCtaLabel"))->property("text").toString(), QStringLiteral("Sign in"));
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QTRY_VERIFY(home->recommendations().has_value());
        QTest::qWait(100);
        // One sign-in makes exactly one request. The short wait before it gives a surplus second
        // call the chance to be counted.
        QCOMPARE(m_recommendationCalls, calls + 1);
        QCoro::waitFor(AuthService::instance().signOut());
    }

    void seeAllFliesTheRailsCards()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        QQuickItem *latest = section(QStringLiteral("row-latest"));
        QTRY_VERIFY(findIn(latest, QStringLiteral("homeCard")));
        // Created before the click, or the start of the flight could be missed.
        QSignalSpy flights(&ExpandFlight::instance(), &ExpandFlight::flightStarted);
        QQuickItem *heading = findIn(latest, QStringLiteral("railHeadingTitle"));
        scene.click(heading);
        // A second tap while it opens does nothing: home is no longer the top route. At once, as
        // a viewer's double tap would: later the opened page lies under that point.
        scene.click(heading);
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QObject *expand = scene.inner()->topObject();
        QCOMPARE(expand->objectName(), QStringLiteral("RailExpandScreen"));
        QCOMPARE(expand->property("title").toString(), QStringLiteral("Latest"));
        QCOMPARE(expand->property("heroScope").toString(), QStringLiteral("latest"));
        QCOMPARE(expand->property("withNote").toBool(), true);
        QCOMPARE(expand->property("loader").toMap().value("kind").toString(), QStringLiteral("latest"));
        QCOMPARE(expand->property("loader").toMap().value("slice").toString(), QStringLiteral("movie"));
        QCOMPARE(scene.inner()->transitionOf(scene.inner()->topRouteId()), Navigator::Transition::Expand);

        // Still two after the second click, so the double tap didn't push the page twice.
        QCOMPARE(scene.inner()->depth(), 2);

        QTRY_COMPARE(flights.size(), 1);
        const QStringList tags = flights.first().first().toStringList();
        // The loop below passes on an empty list, so this makes sure that at least one card took
        // part. Each tag begins with "expand/", then the page's heroScope, here "latest".
        QVERIFY(!tags.isEmpty());
        for (const QString &tag : tags)
            QVERIFY(tag.startsWith(QStringLiteral("expand/latest/")));
        QTest::qWait(150);
        // Taken while the cards are in flight, as a picture to look at. Nothing is checked against
        // it.
        QImage mid = scene.window->grabWindow();
        mid.save(qEnvironmentVariable("QUINTARO_TEST_ARTIFACTS") + QStringLiteral("/home_expand_mid.png"));
        QTRY_COMPARE(ExpandFlight::instance().flying(), 0);
        // The page takes input again once its transition is complete, so "enabled" is checked
        // after this and not before.
        QTRY_COMPARE(expand->property("routeStatus").toInt(), int(Navigator::RouteStatus::Completed));
        QVERIFY(expand->property("enabled").toBool());
        scene.frame(QStringLiteral("home_expand"));

        // Esc flies them back.
        scene.key(Qt::Key_Escape);
        QTRY_COMPARE(scene.inner()->depth(), 1);
        QTRY_COMPARE(ExpandFlight::instance().flying(), 0);
        // Every card is shown again.
        QList<QQuickItem *> cards;
        // Collects all the rail's cards and not just the first, because one card left transparent
        // would leave a gap in the rail.
        findAllNamed(latest, QStringLiteral("homeCard"), cards);
        for (QQuickItem *card : cards)
            QCOMPARE(card->opacity(), 1.0);
    }

    void withAnimationsOffThePageOpensPlainly()
    {
        QVERIFY(scene.load(1280, 800));
        QVERIFY(ready());
        Motion::instance().setAnimationsOff(true);
        QQuickItem *latest = section(QStringLiteral("row-latest"));
        QSignalSpy flights(&ExpandFlight::instance(), &ExpandFlight::flightStarted);
        scene.click(findIn(latest, QStringLiteral("railHeadingTitle")));
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QObject *expand = scene.inner()->topObject();
        // An empty scope and the Standard transition go together: with no scope there are no tags
        // to pair cards by, and so no flight starts.
        QCOMPARE(expand->property("heroScope").toString(), QString());
        QCOMPARE(scene.inner()->transitionOf(scene.inner()->topRouteId()), Navigator::Transition::Standard);
        QTest::qWait(300);
        // The wait before this check lets a flight that starts late be counted too.
        QCOMPARE(flights.size(), 0);
    }

    void aTailRailOpensItsWatchType()
    {
        loadWith(bigHome());
        showSection(QStringLiteral("row-tail-3-hundred-picks"));
        QTRY_VERIFY(section(QStringLiteral("row-tail-3-hundred-picks")));
        QQuickItem *rail = section(QStringLiteral("row-tail-3-hundred-picks"));
        QTRY_VERIFY(findIn(rail, QStringLiteral("homeCard")));
        scene.click(findIn(rail, QStringLiteral("railHeadingTitle")));
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QObject *expand = scene.inner()->topObject();
        QCOMPARE(expand->property("title").toString(), QStringLiteral("Five After Duplicates"));
        QCOMPARE(expand->property("slug").toString(), QStringLiteral("hundred-picks"));
        // The scope is the section key without "row-", just as row-latest gives "latest". The
        // number matters, because three rows of this answer share the slug hundred-picks and would
        // otherwise share their tags.
        QCOMPARE(expand->property("heroScope").toString(), QStringLiteral("tail-3-hundred-picks"));
        QCOMPARE(expand->property("withStatus").toBool(), true);
        // The titles the rail shows; a rail that does not fill its width has asked for more already.
        QVERIFY(expand->property("seed").toList().size() >= 5);
        QCOMPARE(expand->property("loader").toMap().value("limit").toInt(), 48);
        scene.key(Qt::Key_Escape);
        QTRY_COMPARE(scene.inner()->depth(), 1);

        // The heading of a rail without slug opens nothing.
        controller()->showMoreTail();
        // The "No Slug" row is number 6, outside the first four rails. Hence the call to
        // showMoreTail() before it; without that the section wouldn't be in the model and
        // showSection() would fail.
        showSection(QStringLiteral("row-tail-6-No Slug"));
        QTRY_VERIFY(section(QStringLiteral("row-tail-6-No Slug")));
        scene.click(findIn(section(QStringLiteral("row-tail-6-No Slug")), QStringLiteral("railHeadingTitle")));
        // Nothing is expected to happen, so there is no condition to wait for. The fixed time
        // gives a page that opens by mistake the chance to appear.
        QTest::qWait(200);
        QCOMPARE(scene.inner()->depth(), 1);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its generated meta-object code has
// to be included below, after the class. Without it the program wouldn't link.
QUINTARO_SHELL_TEST_MAIN(TestHomeScreen)

#include "test_home_screen.moc"
