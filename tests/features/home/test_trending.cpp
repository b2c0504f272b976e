// Trending: the carousel's and the cards' sizes, pages and texts as tables, the plot's collapse
// on a manual clock, and both layouts in the real root view against the stand-in: paging with
// the arrows, starting over on a new list, streaming, opening a title, ranked cards with their
// sized backdrops and a picture that fails.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/catalogue/home_api.h"
#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/images/net_image_address.h"
#include "core/images/net_image_provider.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/utils/settle_latch.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/poster_action_slots.h"
#include "features/home/hero_plot_state.h"
#include "features/home/home_controller.h"
#include "features/home/home_section_model.h"
#include "features/home/picture_sampling.h"
#include "features/home/rank_numeral.h"
#include "features/home/trending_metrics.h"
#include "features/home/trending_section.h"
#include "features/shell/shell_scene.h"
#include "support/item_search.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

QQuickItem *first(QQuickItem *in, const QString &name)
{
    QList<QQuickItem *> found;
    findAllVisible(in, name, found);
    return found.value(0);
}

ApiContent trendingTitle(qint64 id, const QString &name = {})
{
    ApiContent c;
    c.contentId = id;
    c.title = name.isEmpty() ? QStringLiteral("Title %1").arg(id) : name;
    return c;
}

QList<ApiContent> titles(std::initializer_list<qint64> ids)
{
    QList<ApiContent> out;
    for (qint64 id : ids)
        out.append(trendingTitle(id));
    return out;
}

// Trending rows on the stand-in: its own posters and backdrops.
Json trendingRows(int count, const std::string &origin, qint64 firstId = 101)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(firstId + i);
        rows.push_back({{"content_id", firstId + i},
                        {"content_type", "MOVIE"},
                        {"title", "Ranked " + std::to_string(i + 1)},
                        {"poster", origin + "/poster/" + id + ".jpg"},
                        {"backdrop", origin + "/backdrop/" + id + ".jpg"},
                        {"release_date", "2021-05-01"},
                        {"mean_rating", 7.4},
                        {"plot_summary", "A plot."}});
    }
    return Json{{"window", "week"}, {"byType", {{"all", rows}}}};
}

} // namespace

class TestTrending : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    TestClock m_clock;
    ManualScheduler m_scheduler{m_clock};

    HomeController *home() const
    {
        QQuickItem *screen = scene.find(QStringLiteral("HomeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    TrendingSection *trending() const
    {
        return qobject_cast<TrendingSection *>(home()->sections()->section(QStringLiteral("row-trending")));
    }
    // The address the carousel asks for `image` at the page's present layout, made neither in
    // memory nor on disk from an earlier test.
    std::optional<NetImageAddress> heroAddressForgotten(const QString &image) const
    {
        HomeController *controller = home();
        const auto address = NetImageAddress::forView(
            image,
            TrendingHeroMetrics::pictureWidthFor(controller->property("pageWidth").toDouble(),
                                                 controller->property("pageRatio").toDouble()),
            controller->property("sourceRatio").toDouble());
        if (address) {
            ImageMemoryCache::instance().clear();
            AppImageCache::instance().store().remove(AppImageCache::diskKeyFor(address->url, address->key));
        }
        return address;
    }
    QQuickItem *hero() { return first(scene.window->contentItem(), QStringLiteral("trendingHero")); }
    int heroIndex() { return hero()->property("index").toInt(); }
    bool loadHome(int width)
    {
        api().clearCache();
        if (!scene.load(width, 800))
            return false;
        return QTest::qWaitFor([&] { return home() && home()->phase() == QStringLiteral("ready") && trending(); },
                               10000);
    }
    // Clicks an arrow and waits for the page to settle where it should.
    bool pageWith(const QString &arrow, int expected)
    {
        QQuickItem *button = first(hero(), arrow);
        if (!button)
            return false;
        scene.click(button);
        auto *pager = hero()->property("pager").value<QQuickItem *>();
        return QTest::qWaitFor(
            [&] {
                return heroIndex() == expected
                       && qAbs(pager->property("contentX").toReal() - pager->property("originX").toReal()
                               - expected * pager->width())
                              < 0.5;
            },
            5000);
    }
    // The narrow layout has no inner navigator.
    int pageDepth() const { return scene.root()->depth() + (scene.inner() ? scene.inner()->depth() : 0); }
    QQuickItem *page(int index) { return first(hero(), QStringLiteral("trendingHeroPage_%1").arg(index)); }

    // The first frame of a push over home, read from the window as the render thread drew it,
    // and whether the carousel's picture was smoothed in it.
    struct FirstPushFrame
    {
        QByteArray pixels;
        bool smooth = false;
    };
    FirstPushFrame pushDownloadsAndBack(QQuickItem *stack, QQuickItem *picture)
    {
        FirstPushFrame frame;
        bool synced = false, read = false;
        QQuickWindow *window = scene.window;
        const auto syncing = connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
            if (!synced && stack->property("busy").toBool()) {
                synced = true;
                frame.smooth = picture->smooth();
            }
        }, Qt::DirectConnection);
        const auto drawn = connect(window, &QQuickWindow::afterRenderPassRecording, window, [&] {
            if (!synced || read)
                return;
            read = true;
            const QSize size = window->size() * window->effectiveDevicePixelRatio();
            frame.pixels.resize(qsizetype(size.width()) * size.height() * 4);
            window->beginExternalCommands();
            QOpenGLContext::currentContext()->functions()->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA,
                                                                        GL_UNSIGNED_BYTE, frame.pixels.data());
            window->endExternalCommands();
        }, Qt::DirectConnection);
        scene.click(scene.find(QStringLiteral("sidebarRow:Downloads")));
        const bool pushed =
            QTest::qWaitFor([&] { return scene.inner()->depth() == 2 && !stack->property("busy").toBool(); }, 5000);
        disconnect(syncing);
        disconnect(drawn);
        scene.key(Qt::Key_Escape);
        const bool popped =
            QTest::qWaitFor([&] { return scene.inner()->depth() == 1 && !stack->property("busy").toBool(); }, 5000);
        if (!pushed || !popped || !read)
            frame.pixels.clear();
        return frame;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        HeroPlotState::useScheduler(&m_scheduler);
    }
    void init() { m_service->reset(); }
    void cleanup() { scene.unload(); }

    void heroHeight_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("viewHeight");
        QTest::addColumn<double>("height");
        QTest::newRow("capped at 620") << 1200.0 << 900.0 << 620.0;
        QTest::newRow("72 % of the window") << 1200.0 << 800.0 << 576.0;
        QTest::newRow("16:9") << 800.0 << 800.0 << 450.0;
        QTest::newRow("raised to 320") << 400.0 << 800.0 << 320.0;
        QTest::newRow("short window") << 1600.0 << 400.0 << 320.0;
        QTest::newRow("no room at all") << 1600.0 << 0.0 << 320.0;
    }
    void heroHeight()
    {
        QFETCH(double, width);
        QFETCH(double, viewHeight);
        QFETCH(double, height);
        QCOMPARE(TrendingHeroMetrics::heightFor(width, viewHeight), height);
    }

    void cardSizes_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("heroWidth");
        QTest::newRow("raised to the minimum") << 500.0 << 280.0;
        QTest::newRow("lowered to the maximum") << 1200.0 << 533.2;
        QTest::newRow("in between") << 952.0 << 496.8;
    }
    void cardSizes()
    {
        QFETCH(double, available);
        QFETCH(double, heroWidth);
        QVERIFY(qAbs(TrendingCardMetrics::heroWidthFor(available) - heroWidth) < 1e-9);

        using C = TrendingCardMetrics;
        QCOMPARE(C::heightFor(400), 256.75);
        QCOMPARE(C::decodeWidthFor(400, 1.5), 573);
        QCOMPARE(C::decodeWidthFor(400, 1.0), 382);
        const C *metrics = C::create(nullptr, nullptr);
        QCOMPARE(metrics->imageUrl(QStringLiteral("https://cdn/cdn-cgi/image/width=1280,quality=78/backdrop/1.jpg"), 400, 1.5),
                 QStringLiteral("https://cdn/cdn-cgi/image/width=573,quality=78/backdrop/1.jpg"));
        QCOMPARE(metrics->imageUrl(QStringLiteral("https://cdn/backdrop/1.jpg"), 400, 1.5),
                 QStringLiteral("https://cdn/backdrop/1.jpg"));
        // The rating line is always there, also without rating and year.
        QCOMPARE(C::ratingLine(0, 0), QStringLiteral("0.0 · 0"));
        QCOMPARE(C::ratingLine(8.3, 2021), QStringLiteral("8.3 · 2021"));
        QCOMPARE(TrendingHeroMetrics::create(nullptr, nullptr)->ratingText(7), QStringLiteral("7.0"));
    }

    void pagesAndSameIds()
    {
        QList<ApiContent> twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(trendingTitle(i));
        QCOMPARE(TrendingHeroMetrics::pagesOf(twelve).size(), 8);
        QCOMPARE(TrendingHeroMetrics::pagesOf(titles({1})).size(), 1);
        QVERIFY(TrendingHeroMetrics::pagesOf({}).isEmpty());

        QVERIFY(TrendingHeroMetrics::sameIds(titles({1, 2, 3}), titles({1, 2, 3})));
        QVERIFY(TrendingHeroMetrics::sameIds({}, {}));
        QVERIFY(!TrendingHeroMetrics::sameIds(titles({1, 2, 3}), titles({1, 3, 2})));
        QVERIFY(!TrendingHeroMetrics::sameIds(titles({1, 2}), titles({1, 2, 3})));

        // The rail's model tells the carousel when the ids change, and keeps its rows when only
        // the details do.
        TitleListModel model;
        QSignalSpy ids(&model, &TitleListModel::idsChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setTitles(titles({1, 2, 3}));
        QCOMPARE(ids.size(), 1);
        QList<ApiContent> renamed = titles({1, 2, 3});
        renamed[1].title = QStringLiteral("Renamed");
        const int resetsBefore = int(resets.size());
        model.setTitles(renamed);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(resets.size(), resetsBefore);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.data(model.index(1), TitleListModel::TitleRole).toString(), QStringLiteral("Renamed"));
        model.setTitles(titles({4, 5}));
        QCOMPARE(ids.size(), 2);

        // The picture: the backdrop when there is one, even an empty one, else the poster.
        ApiContent c = trendingTitle(9);
        c.posterUrl = QStringLiteral("poster");
        model.setTitles({c});
        QCOMPARE(model.data(model.index(0), TitleListModel::ImageRole).toString(), QStringLiteral("poster"));
        c.backdropUrl = QString();
        model.setTitles({c});
        QCOMPARE(model.data(model.index(0), TitleListModel::ImageRole).toString(), QString());
    }

    void rankNumeralsShareOneWidth()
    {
        double one = 0, eight = 0, ten = 0, eightyEight = 0;
        RankNumeral::outlineOf(1, 54, &one);
        RankNumeral::outlineOf(8, 54, &eight);
        RankNumeral::outlineOf(10, 54, &ten);
        RankNumeral::outlineOf(88, 54, &eightyEight);
        QVERIFY(one > 0);
        QCOMPARE(one, eight);
        QCOMPARE(ten, eightyEight);
        QVERIFY(ten > one);
        RankNumeral numeral;
        numeral.setSize(54);
        QCOMPARE(numeral.numeralHeight(), 54 * 0.74);
    }

    void plotCollapsesOnItsClock()
    {
        auto plot = std::make_unique<HeroPlotState>();
        plot->setText(QStringLiteral("A plot"));
        plot->componentComplete();
        QVERIFY(plot->expanded());
        m_scheduler.advance(2999);
        QVERIFY(plot->expanded());
        m_scheduler.advance(1);
        QVERIFY(!plot->expanded());

        // A tap flips it and stops the automatic collapse until the text changes.
        plot->toggle();
        QVERIFY(plot->expanded());
        m_scheduler.advance(10000);
        QVERIFY(plot->expanded());
        plot->toggle();
        QVERIFY(!plot->expanded());
        plot->setText(QStringLiteral("Another plot"));
        QVERIFY(plot->expanded());
        m_scheduler.advance(3000);
        QVERIFY(!plot->expanded());

        // A collapse that falls due after the plot has gone does nothing.
        plot->setText(QStringLiteral("Third"));
        const int pending = m_scheduler.pending();
        QVERIFY(pending > 0);
        plot.reset();
        m_scheduler.advance(3000);
        QCOMPARE(m_scheduler.pending(), 0);
    }

    void heroPagesTheTrendingTitles()
    {
        QVERIFY(loadHome(1280));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->height() > 0, 10000);
        QQuickItem *carousel = hero();
        QCOMPARE(carousel->property("count").toInt(), 8); // 24 trending titles, 8 pages
        QCOMPARE(carousel->height(), TrendingHeroMetrics::heightFor(carousel->width(), 800));
        QList<QQuickItem *> dots;
        findAllVisible(carousel, QStringLiteral("heroDot"), dots);
        QCOMPARE(dots.size(), 8);
        QTest::qWait(600); // pictures in
        scene.frame(QStringLiteral("trending_hero_wide"));

        // The caption of the first page.
        QQuickItem *first0 = page(0);
        QVERIFY(first0);
        QCOMPARE(first(first0, QStringLiteral("heroBadge"))->childItems().value(0)->property("text").toString(),
                 QStringLiteral("#1 Trending"));
        const ApiContent top = trending()->pages()->titles().first();
        QCOMPARE(first(first0, QStringLiteral("heroTitle"))->property("text").toString(), top.title);

        // Previous is off on the first page, Next on the last; a tap on an off arrow does nothing.
        QCOMPARE(first(carousel, QStringLiteral("heroPrevious"))->opacity(), 0.3);
        for (int i = 1; i < 8; ++i)
            QVERIFY2(pageWith(QStringLiteral("heroNext"), i), qPrintable(QString::number(i)));
        QCOMPARE(first(carousel, QStringLiteral("heroNext"))->opacity(), 0.3);
        scene.click(first(carousel, QStringLiteral("heroNext")));
        QTest::qWait(400);
        QCOMPARE(heroIndex(), 7);
        QVERIFY(pageWith(QStringLiteral("heroPrevious"), 6));
        QVERIFY(pageWith(QStringLiteral("heroPrevious"), 5));

        // The same titles again keep the page; another list starts over at once.
        QList<ApiContent> same = trending()->pages()->titles();
        same[0].title = QStringLiteral("Renamed");
        trending()->pages()->setTitles(same);
        QTest::qWait(100);
        QCOMPARE(heroIndex(), 5);
        QList<ApiContent> other = same;
        std::reverse(other.begin(), other.end());
        trending()->pages()->setTitles(other);
        QCOMPARE(heroIndex(), 0);
        auto *pager = carousel->property("pager").value<QQuickItem *>();
        QCOMPARE(pager->property("contentX").toReal(), pager->property("originX").toReal());

        // Stream: one start while the spinner turns, until the launcher settles.
        int starts = 0;
        std::function<void()> settle;
        // A latch, not a Qt signal with its private tag: a queued wait on one gets a null reference.
        SettleLatch release;
        SlotScope stream(PosterActionSlots::startStream(),
                         [&](QQuickItem *, qint64, QString, QString, std::function<void()> onSettled) -> QCoro::Task<void> {
                             ++starts;
                             settle = onSettled;
                             co_await qCoro(&release, &SettleLatch::opened);
                         });
        QQuickItem *button = first(page(0), QStringLiteral("heroStream"));
        QVERIFY(button);
        scene.click(button);
        scene.click(button);
        QTRY_COMPARE(starts, 1);
        QTRY_VERIFY(first(page(0), QStringLiteral("heroStreamSpinner")));
        scene.frame(QStringLiteral("trending_hero_streaming"));
        settle();
        QTRY_VERIFY(!first(page(0), QStringLiteral("heroStreamSpinner")));
        release.open();
        QCOMPARE(starts, 1);

        // A tap on the page opens the title.
        const int depth = pageDepth();
        const QPointF top0 = carousel->mapToScene(QPointF(carousel->width() / 2, 60));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, top0.toPoint());
        QTRY_COMPARE(pageDepth(), depth + 1);
    }

    // The carousel's picture, decoded at the page's width, is drawn unsmoothed while it lies texel
    // for pixel at whole pixels, with the very pixels smoothing gives; a slide between pages, at
    // fractions of a pixel, is drawn smoothed.
    void heroPictureSmoothedOnlyOffWholePixels()
    {
        QVERIFY(loadHome(1280));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->height() > 0, 10000);
        QQuickItem *picture = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((picture = first(page(0), QStringLiteral("heroImage")))
                                     && picture->property("status").toInt() == 1 && picture->opacity() == 1,
                                 10000);
        QCOMPARE(picture->implicitWidth(), picture->width());
        QTRY_VERIFY(!picture->smooth());
        const QImage unsmoothed = scene.window->grabWindow();
        picture->setSmooth(true);
        const QImage smoothed = scene.window->grabWindow();
        QVERIFY(!unsmoothed.isNull());
        QCOMPARE(unsmoothed, smoothed);
        QTRY_VERIFY(!picture->smooth());

        // Sliding to the next page: smoothed on the way, unsmoothed again where it stops.
        bool smoothedOnTheWay = false;
        QMetaObject::Connection watch = connect(scene.window, &QQuickWindow::afterAnimating, scene.window,
                                                [&] { smoothedOnTheWay = smoothedOnTheWay || picture->smooth(); });
        QVERIFY(pageWith(QStringLiteral("heroNext"), 1));
        disconnect(watch);
        QVERIFY(smoothedOnTheWay);
        QTRY_VERIFY(!picture->smooth());

        // A page pushed over home and closed again: the page transition slides home on the render
        // thread, where the item's own place does not move, and its frames are smoothed; all but
        // the push's first, which draws home where it stood.
        QVERIFY(pageWith(QStringLiteral("heroPrevious"), 0));
        QTRY_VERIFY(!picture->smooth());
        QQuickItem *stack = scene.inner()->stack();
        int busyFrames = 0, unsmoothedBusyFrames = 0;
        watch = connect(scene.window, &QQuickWindow::beforeSynchronizing, scene.window, [&] {
            if (!stack->property("busy").toBool())
                return;
            ++busyFrames;
            if (!picture->smooth())
                ++unsmoothedBusyFrames;
        }, Qt::DirectConnection);
        const FirstPushFrame ruled = pushDownloadsAndBack(stack, picture);
        disconnect(watch);
        QVERIFY(busyFrames > 2);
        QCOMPARE(unsmoothedBusyFrames, 1);
        QVERIFY(!ruled.smooth);
        // Checked as a frame is made: the next one, at rest, draws it unsmoothed again.
        scene.window->update();
        QTRY_VERIFY(!picture->smooth());

        // That first frame, drawn again with the picture smoothed throughout: the same pixels.
        auto *rule = picture->findChild<PictureSampling *>();
        QVERIFY(rule);
        rule->setImage(nullptr);
        picture->setSmooth(true);
        const FirstPushFrame plain = pushDownloadsAndBack(stack, picture);
        rule->setImage(picture);
        QVERIFY(plain.smooth);
        QVERIFY(!ruled.pixels.isEmpty());
        QCOMPARE(ruled.pixels.size(), plain.pixels.size());
        QVERIFY2(ruled.pixels == plain.pixels, "the push's first frame differs from a smoothed one");
        QTRY_VERIFY(!picture->smooth());
    }

    // The page beside the shown one loads its large picture only once paging is likely: while the
    // first page stands untouched, nothing of the next page's picture is asked for; a move of the
    // pointer over the carousel, or an arrow reached with Tab, fetches it, and it is in by the
    // time the arrow slides that page in.
    void nextPictureWaitsForPaging_data()
    {
        QTest::addColumn<bool>("byPointer");
        QTest::newRow("pointer moves over the carousel") << true;
        QTest::newRow("arrow takes the focus") << false;
    }
    void nextPictureWaitsForPaging()
    {
        QFETCH(bool, byPointer);
        QVERIFY(loadHome(1280));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->height() > 0 && page(1), 10000);
        QQuickItem *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = first(page(0), QStringLiteral("heroImage")))
                                     && shown->property("status").toInt() == 1,
                                 10000);
        QTRY_VERIFY(hero()->property("firstPictureSettled").toBool());
        QQuickItem *next = first(page(1), QStringLiteral("heroImage"));
        QVERIFY(next);
        // The address the page beside asks for.
        const QString image = page(1)->property("image").toString();
        QVERIFY(!image.isEmpty());
        const auto address = heroAddressForgotten(image);
        QVERIFY(address);
        // By the picture's own address: a card lower on the page may show the same file at its
        // own width, and it loads whenever the page builds that far.
        const auto askedForNext = [&] { return AppImageCache::instance().holds(*address); };
        // Frames go by with no move of the pointer and no key: nothing is asked.
        for (int i = 0; i < 3; ++i) {
            QSignalSpy swapped(scene.window, &QQuickWindow::frameSwapped);
            scene.window->update();
            QVERIFY(swapped.wait(5000));
        }
        QVERIFY(next->property("source").toUrl().isEmpty());
        QCOMPARE(next->property("status").toInt(), 0);
        QVERIFY(!askedForNext());

        if (byPointer) {
            const QPointF over = hero()->mapToScene(QPointF(hero()->width() / 2, 60));
            QTest::mouseMove(scene.window, over.toPoint());
            QTest::mouseMove(scene.window, (over + QPointF(40, 10)).toPoint());
        } else {
            QQuickItem *arrow = first(hero(), QStringLiteral("heroNext"));
            QVERIFY(arrow);
            for (int i = 0; i < 100 && !arrow->hasActiveFocus(); ++i)
                scene.key(Qt::Key_Tab);
            QVERIFY(arrow->hasActiveFocus());
        }
        QTRY_VERIFY_WITH_TIMEOUT(next->property("status").toInt() == 1, 10000);
        QVERIFY(askedForNext());
        const QString prefix = QStringLiteral("image://") + QLatin1String(NetImageProvider::kId) + QLatin1Char('/');
        const QString source = next->property("source").toUrl().toString();
        QVERIFY(source.startsWith(prefix));
        const auto asked = NetImageAddress::fromId(source.mid(prefix.size()));
        QVERIFY(asked);
        QCOMPARE(asked->url, address->url);
        QCOMPARE(heroIndex(), 0);
        QVERIFY(pageWith(QStringLiteral("heroNext"), 1));
        QCOMPARE(next->property("status").toInt(), 1);
        // It fades in over its 300 ms from when it came, which may be just now.
        QTRY_COMPARE(next->opacity(), 1.0);
    }

    // The first home answer sets the carousel's first picture on its way before the page is
    // built, at the very address the page then asks for: the page shows it from that one download.
    // Signed out nothing is fetched ahead, and the page fetches it itself.
    void firstPictureFetchedAhead_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void firstPictureFetchedAhead()
    {
        QFETCH(bool, signedIn);
        AuthService &auth = AuthService::instance();
        if (signedIn)
            QCoro::waitFor(auth.signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        const HomeData answer = QCoro::waitFor(fetchHome());
        const QList<ApiContent> ranked = sliceOf(answer.row(QStringLiteral("trending"))->byType, QStringLiteral("all"));
        QVERIFY(!ranked.isEmpty());
        const QString image = ranked.first().backdropUrl.value_or(ranked.first().posterUrl);

        // The page comes up without its answer; the answer waits at the service meanwhile.
        api().clearCache();
        m_service->hold(QStringLiteral("/svc/api/home"));
        QVERIFY(scene.load(1280, 800));
        QTRY_VERIFY(home() && home()->property("pageWidth").toDouble() > 0);
        HomeController *controller = home();
        const auto ahead = heroAddressForgotten(image);
        QVERIFY(ahead);
        const QString path = QUrl(ahead->url).path();
        const int before = m_service->count(path);

        // In the turn that applies the answer the page's own request has not reached the cache yet.
        // Meanwhile the page holds back the sections below its first screen.
        std::optional<bool> heldAtAnswer;
        bool foldHeld = false;
        connect(controller, &HomeController::phaseChanged, this, [&] {
            if (heldAtAnswer)
                return;
            heldAtAnswer = AppImageCache::instance().holds(*ahead);
            foldHeld = controller->belowFoldHeld();
        });
        // The sections below go up once the picture has faded fully in: built during the fade, they
        // would stall its frames.
        std::optional<double> opacityAtRelease;
        connect(controller, &HomeController::belowFoldHeldChanged, this, [&] {
            if (controller->belowFoldHeld() || opacityAtRelease)
                return;
            QQuickItem *shown = hero() && page(0) ? first(page(0), QStringLiteral("heroImage")) : nullptr;
            opacityAtRelease = shown ? shown->property("opacity").toDouble() : -1;
        });
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/home")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(heldAtAnswer.has_value(), 10000);
        QCOMPARE(*heldAtAnswer, signedIn);
        QCOMPARE(foldHeld, signedIn);

        QQuickItem *picture = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(hero() && page(0) && (picture = first(page(0), QStringLiteral("heroImage")))
                                     && picture->property("status").toInt() == 1,
                                 10000);
        const QString prefix = QStringLiteral("image://") + QLatin1String(NetImageProvider::kId) + QLatin1Char('/');
        const QString source = picture->property("source").toUrl().toString();
        QVERIFY(source.startsWith(prefix));
        const auto asked = NetImageAddress::fromId(source.mid(prefix.size()));
        QVERIFY(asked);
        QCOMPARE(asked->url, ahead->url);
        QCOMPARE(asked->key, ahead->key);
        QCOMPARE(asked->decodeWidth, ahead->decodeWidth);
        QCOMPARE(m_service->count(path), before + 1);
        // Once the picture is in, the page builds on below as it always did.
        QTRY_VERIFY(!controller->belowFoldHeld());
        if (signedIn)
            QCOMPARE(opacityAtRelease, std::optional<double>(1.0));
        auto *page = scene.find(QStringLiteral("HomeScreen"))->property("page").value<QQuickItem *>();
        QTRY_COMPARE(page->property("cacheBuffer").toInt(), qRound(page->height()));
        if (signedIn)
            QCoro::waitFor(auth.signOut());
    }

    void weekWindowDrawsItsOddTitles()
    {
        QVERIFY(loadHome(1280));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->height() > 0, 10000);
        trending()->pickWindow(1);
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->property("count").toInt() == 8, 10000);
        QCOMPARE(heroIndex(), 0);
        QTest::qWait(300);
        // Rank 2 has an empty plot, rank 3 a blank one: no plot line.
        QVERIFY(pageWith(QStringLiteral("heroNext"), 1));
        QVERIFY(!first(page(1), QStringLiteral("heroPlot")));
        QVERIFY(pageWith(QStringLiteral("heroNext"), 2));
        QVERIFY(!first(page(2), QStringLiteral("heroPlot")));
        // Rank 4's long plot shows 12 lines at most, then 4 once it collapses; a tap opens it.
        QVERIFY(pageWith(QStringLiteral("heroNext"), 3));
        QQuickItem *plot = first(page(3), QStringLiteral("heroPlot"));
        QVERIFY(plot);
        QTRY_VERIFY(plot->property("truncated").toBool());
        QCOMPARE(plot->property("lineCount").toInt(), 12);
        scene.frame(QStringLiteral("trending_hero_long_plot"));
        m_scheduler.advance(HeroPlotState::kCollapseMs);
        QTRY_COMPARE(plot->property("lineCount").toInt(), 4);
        scene.click(plot);
        QTRY_COMPARE(plot->property("lineCount").toInt(), 12);
        // Rank 5 has neither rating, year nor pictures: the fill, the caption and the buttons.
        QVERIFY(pageWith(QStringLiteral("heroNext"), 4));
        QQuickItem *bare = page(4);
        QVERIFY(!first(bare, QStringLiteral("heroRating")));
        QVERIFY(!first(bare, QStringLiteral("heroYear")));
        QVERIFY(first(bare, QStringLiteral("heroType")));
        QVERIFY(!first(bare, QStringLiteral("heroImage")));
        QVERIFY(first(bare, QStringLiteral("watchlistButton")));
        QVERIFY(first(bare, QStringLiteral("heroStream")));
        QTest::qWait(300);
        scene.frame(QStringLiteral("trending_hero_no_pictures"));
    }

    void pageCountsFollowTheTitles()
    {
        QVERIFY(loadHome(1280));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->height() > 0, 10000);
        const std::string origin = m_service->origin().toStdString();
        const QString route = QStringLiteral("/svc/api/home/trending");

        // Twelve titles: eight pages; the placeholder shows while they load.
        m_service->script(route, {Answer{.json = trendingRows(12, origin), .delayMs = 1500}});
        trending()->pickWindow(1);
        QTRY_VERIFY(first(scene.window->contentItem(), QStringLiteral("trendingSkeleton")));
        QQuickItem *skeleton = first(scene.window->contentItem(), QStringLiteral("trendingSkeleton"));
        QList<QQuickItem *> blocks;
        findAllVisible(skeleton, QStringLiteral("trendingSkeletonBlock"), blocks);
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[0]->width(), TrendingCardMetrics::heroWidthFor(skeleton->width()));
        QCOMPARE(blocks[1]->width(), 280.0);
        QCOMPARE(blocks[1]->height(), 181.75);
        scene.frame(QStringLiteral("trending_skeleton_wide"));
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->property("count").toInt() == 8, 10000);
        QCOMPARE(trending()->titles()->count(), 12);

        // One title: its page alone, with neither arrows nor dots.
        m_service->script(route, {Answer{.json = trendingRows(1, origin)}});
        trending()->pickWindow(2);
        QTRY_VERIFY_WITH_TIMEOUT(hero() && hero()->property("count").toInt() == 1, 10000);
        QVERIFY(!first(hero(), QStringLiteral("heroNext")));
        QVERIFY(!first(hero(), QStringLiteral("heroPrevious")));
        QVERIFY(!first(hero(), QStringLiteral("heroDots")));
        QVERIFY(page(0));
    }

    void narrowRowShowsRankedCards()
    {
        const std::string origin = m_service->origin().toStdString();
        QVERIFY(loadHome(800));
        QVERIFY(!hero());
        Json answer = trendingRows(6, origin);
        auto &rows = answer["byType"]["all"];
        rows[1]["backdrop"] = origin + "/cdn-cgi/image/width=1280,quality=78,format=auto/backdrop/102.jpg";
        rows[2]["backdrop"] = origin + "/no-such-family/missing.jpg"; // the service answers 404
        rows[3].erase("mean_rating");
        rows[3].erase("release_date");
        m_service->script(QStringLiteral("/svc/api/home/trending"), {Answer{.json = answer}});
        trending()->pickWindow(1);
        QList<QQuickItem *> cards;
        QTRY_VERIFY_WITH_TIMEOUT((cards.clear(), findAllVisible(scene.window->contentItem(), QStringLiteral("trendingCard"), cards),
                                  cards.size() >= 2),
                                 10000);
        QQuickItem *row = first(scene.window->contentItem(), QStringLiteral("trendingRow"));
        const double w = (row->width() - 32) * 0.88;
        QCOMPARE(cards[0]->width(), w);
        QCOMPARE(cards[0]->height(), TrendingCardMetrics::heightFor(w));

        // The resize-path backdrop is asked at the picture's physical width.
        const int decode = TrendingCardMetrics::decodeWidthFor(w, scene.window->effectiveDevicePixelRatio());
        const auto askedSized = [&] {
            for (const auto &r : m_service->log(QStringLiteral("/cdn-cgi/image/")))
                if (r.path.contains(QStringLiteral("width=%1,").arg(decode)) && r.path.endsWith(QStringLiteral("/backdrop/102.jpg")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(askedSized(), 10000);

        // Ranks 1 and 2 take the same width, so the titles beside them line up.
        QList<QQuickItem *> numerals;
        findAllVisible(row, QStringLiteral("rankNumeral"), numerals);
        QVERIFY(numerals.size() >= 2);
        QCOMPARE(numerals[0]->property("numeralWidth").toReal(), numerals[1]->property("numeralWidth").toReal());
        QList<QQuickItem *> ratings;
        findAllVisible(row, QStringLiteral("trendingRating"), ratings);
        QCOMPARE(ratings[0]->property("text").toString(), QStringLiteral("7.4 · 2021"));
        QTest::qWait(600);
        scene.frame(QStringLiteral("trending_cards_narrow"));

        // The third card's picture fails: the glyph on the placeholder.
        QMetaObject::invokeMethod(row, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 1));
        const auto thirdFailed = [&] {
            cards.clear();
            findAllVisible(row, QStringLiteral("trendingCard"), cards);
            for (QQuickItem *c : cards)
                if (c->property("rank").toInt() == 3 && first(c, QStringLiteral("trendingImageFailed")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(thirdFailed(), 10000);
        // The fourth has neither rating nor year and still says so.
        QMetaObject::invokeMethod(row, "positionViewAtIndex", Q_ARG(int, 3), Q_ARG(int, 1));
        QTest::qWait(600);
        scene.frame(QStringLiteral("trending_cards_narrow_failed"));
        QQuickItem *fourth = nullptr;
        cards.clear();
        findAllVisible(row, QStringLiteral("trendingCard"), cards);
        for (QQuickItem *c : cards)
            if (c->property("rank").toInt() == 4)
                fourth = c;
        QVERIFY(fourth);
        QCOMPARE(first(fourth, QStringLiteral("trendingRating"))->property("text").toString(), QStringLiteral("0.0 · 0"));

        // A tap opens the title.
        const int depth = pageDepth();
        const QPointF middle = fourth->mapToScene(QPointF(fourth->width() / 2, 30));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, middle.toPoint());
        QTRY_COMPARE(pageDepth(), depth + 1);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestTrending)
#include "test_trending.moc"
