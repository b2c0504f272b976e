// The episode guides on a series' title page in the program's root view against the stand-in:
// the wide page's rail of cards (progress bar, paging arrows, an episode played from a card with
// the mouse) and the narrow page's chips and rows (rows held during a launch, an episode played
// from a row), and both locked for a viewer without Premium. Episodes play through the production
// launcher and player; closing the player returns to the guide with its lease closed. The panes
// cross-fade.

#include "../../shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"
#include "features/content/content_detail_controller.h"
#include "features/content/guides/episode_guide_controller.h"
#include "features/content/guides/guide_rules.h"
#include "features/home/title_opener.h"
#include "support/stand_in.h"
#include "core/utils/settle_latch.h"
#include "support/test_main.h"

#include <QCoroSignal>

#include <QDateTime>
#include <QPointer>
#include <QQmlComponent>
#include <QTest>

#include <clocale>

namespace {

// Walks the tree depth first: an item comes before its own children, and siblings keep the order
// of childItems(). The root itself is left out. The "first" and "third" matches taken further down
// rest on this order.
QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems())
        out << child << allItems(child);
    return out;
}

// isVisible() is also false for an item whose parent is hidden, so a match inside a hidden pane is
// not returned. A null root gives an empty list, which lets callers poll before the screen or view
// exists.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible())
            out << item;
    return out;
}

// Gives nullptr when nothing visible has the name, so the tests use it for absence as well as
// presence.
QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    const auto all = findAll(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

} // namespace

class TestGuidePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    qint64 m_series = 0;

    // The inner navigator wins when the scene has one. Depth checks made through this see that
    // navigator alone.
    Navigator *navigator() const { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *screen() const { return ShellScene::screenOf(navigator()->topObject()); }
    // The page's lower sections are built after it first shows.
    bool sectionsBuilt() const
    {
        QQuickItem *s = screen();
        return s && s->property("sectionsBuilt").toBool();
    }
    // A top screen without a "page" property yields an invalid QVariant, which converts to
    // nullptr. Waiting on page() therefore also waits for the right screen to be on top.
    ContentDetailController *page() const
    {
        QQuickItem *s = screen();
        return s ? s->property("page").value<ContentDetailController *>() : nullptr;
    }
    QQuickItem *named(const QString &name) const { return findIn(screen(), name); }
    // The wide and the narrow guide have different object names, and only a visible one is found.
    // Nullptr therefore means that this layout is not showing, or not yet.
    EpisodeGuideController *guide(const QString &name) const
    {
        QQuickItem *view = named(name);
        return view ? view->property("controller").value<EpisodeGuideController *>() : nullptr;
    }

    // Looked up through the scene and not through screen(), so it does not depend on which
    // navigator is on top.
    QQuickItem *playerScreen() const { return scene.find(QStringLiteral("PlayerScreen")); }
    PlayerController *player() const
    {
        QQuickItem *s = playerScreen();
        return s ? s->property("controller").value<PlayerController *>() : nullptr;
    }
    QList<Json> claims() const
    {
        QList<Json> out;
        for (const StandIn::Request &r : m_service->log(QStringLiteral("/svc/api/premium/stream/claim")))
            out.append(r.json());
        return out;
    }
    QStringList closeReasons() const
    {
        QStringList out;
        const Json leases = m_service->control("GET", QStringLiteral("/__control/stream/leases"));
        for (const Json &c : leases["closes"])
            out.append(QString::fromStdString(c["reason"].get<std::string>()));
        return out;
    }
    // The episode plays in the real player; closing it ends the launch and closes the lease.
    void playsThenCloses(EpisodeGuideController *g, const QString &seasonKey, int index)
    {
        // The launch is asynchronous: first the player screen has to appear, then its media has to
        // load and play. Each stage has its own time limit.
        QTRY_VERIFY_WITH_TIMEOUT(player(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->ready() && player()->player()->playing(), 20000);
        QCOMPARE(player()->error(), QString());
        QCOMPARE(player()->seasonKey(), std::optional(seasonKey));
        // One press must claim exactly one lease; a launcher that claimed again on the way would
        // show up here as a second entry.
        QCOMPARE(claims().size(), 1);
        // The launch counts as over once the episode plays, before the player is closed.
        QVERIFY(!g->launching());
        Q_UNUSED(index);
        player()->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(!playerScreen(), 10000);
        // The whole list is compared, so a second close or one with another reason fails as well.
        QTRY_COMPARE_WITH_TIMEOUT(closeReasons(), QStringList{QStringLiteral("closed")}, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->hasDetail(), 10000);
    }

    void signIn(const char *email, const char *password)
    {
        // waitFor() runs an event loop until the sign-in coroutine finishes, so callers can go on
        // as if it were synchronous.
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(email), QString::fromLatin1(password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    void openTitle(qint64 id)
    {
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(navigator()->topObject())));
        openContentDetail(home, id, std::nullopt, std::nullopt);
        // Expects the navigator to hold just its first screen beforehand, so the title page makes
        // two.
        QTRY_COMPARE(navigator()->depth(), 2);
        QTRY_VERIFY(page() && page()->hasDetail());
        // Similar titles, reviews and the lower sections arrive after the detail. They are awaited
        // here because scrollToItem() works from the page's content height.
        QTRY_VERIFY_WITH_TIMEOUT(page()->similarLoaded() && page()->reviewsLoaded() && sectionsBuilt(), 10000);
    }

    // Scrolls the page so the item's top stands near the window's top.
    void scrollToItem(QQuickItem *target)
    {
        QVERIFY(target);
        QQuickItem *scroll = named(QStringLiteral("detailScroll"));
        // Mapped into the scrolled content and not the window, so the result does not depend on
        // where the page stands now.
        const double y = target->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const double most = scroll->property("contentHeight").toDouble() - scroll->height();
        // Leaves 40 px above the item and stays inside the scroll range. With 1500 px of content
        // in an 800 px view the limit is 700: an item at 500 scrolls to 460, one at 1000 stops at
        // 700. The inner max() covers content shorter than the view, where a negative upper bound
        // would break std::clamp's precondition.
        scroll->setProperty("contentY", std::clamp(y - 40, 0.0, std::max(0.0, most)));
        QTRY_COMPARE(scroll->property("moving").toBool(), false);
    }

private slots:
    void initTestCase()
    {
        // libmpv will not create a player unless LC_NUMERIC is "C", and Qt's application object
        // takes the locale from the environment on Unix. This has to run after that object exists
        // and before the first player.
        std::setlocale(LC_NUMERIC, "C");
        // Must be running before the variables are set, since its origin is their value; all four
        // services then lead to this one server.
        m_service = std::make_unique<StandIn>();
        for (const char *name : {"QUINTARO_SERVICE_ORIGIN", "QUINTARO_EPISODE_GUIDE_ORIGIN", "QUINTARO_TVMAZE_ORIGIN",
                                 "QUINTARO_TVMAZE_IMAGE_ORIGIN"})
            qputenv(name, m_service->origin().toUtf8());
        // With animations off, sizes and positions read after a change are the final ones and not
        // a step on the way.
        Motion::instance().setAnimationsOff(true);
        // The number is read from JSON as a double, which holds whole ids exactly up to 2^53.
        m_series = qint64(m_service->control("GET", QStringLiteral("/__control/stream/examples"))["series"].get<double>());
        QVERIFY(m_series > 0);
    }

    void init()
    {
        m_service->reset();
        api().clearCache();
    }

    // Qt Test runs this after a failed test too, so a player may still be open at this point.
    void cleanup()
    {
        Motion::instance().setAnimationsOff(true);
        if (PlayerController *p = player())
            p->closePlayer();
        // The player screen has to be gone before the scene that holds it is unloaded.
        QTRY_VERIFY(!playerScreen());
        scene.unload();
        // The watch list and the session are singletons that outlive the scene. Without this the
        // entry merged by the wide test could show progress in a later one.
        QCoro::waitFor(ContinueWatching::instance().load());
        QCoro::waitFor(ContinueWatching::instance().clearLocal());
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }

    void wideRailPlaysAnEpisodeFromACard()
    {
        QVERIFY(scene.load(1280, 800));
        signIn("ada@quintaro.test", "ada-pass-1");
        QCoro::waitFor(ContinueWatching::instance().load());
        // Four tenths into episode 2 of season 1; episode 1 seen to 0.96 (the service's copy of
        // the list carries such marks; a local report that far drops the title instead).
        ContinueEntry entry;
        entry.contentId = m_series;
        entry.title = QStringLiteral("Saved");
        entry.seasonKey = QStringLiteral("s1");
        // Indexes count from 0, so 1 is episode 2, and 400 of 1000 gives the 0.4 checked on its
        // card. The mark "0@s1" is index 0 of season s1, at 960 of 1000.
        entry.episodeIndex = 1;
        entry.position = 400;
        entry.duration = 1000;
        entry.updatedAt = QDateTime::currentMSecsSinceEpoch();
        entry.episodes.put(QStringLiteral("0@s1"), EpisodeMark{960, 1000, std::nullopt});
        QCoro::waitFor(ContinueWatching::instance().mergeRemote({entry}));
        // Makes sure the merge kept the entry before the page opens; the bar and the eye checked
        // below depend on it.
        QVERIFY(ContinueWatching::instance().entryFor(m_series));
        openTitle(m_series);

        EpisodeGuideController *g = nullptr;
        QTRY_VERIFY((g = guide(QStringLiteral("desktopEpisodeGuide"))));
        // The two layouts exclude each other: at this width the narrow section must not be
        // visible.
        QVERIFY(!named(QStringLiteral("episodeGuideSection")));
        QTRY_COMPARE_WITH_TIMEOUT(g->seasonPane(), QStringLiteral("episodes"), 10000);
        QCOMPARE(g->selectedKey(), QStringLiteral("s1"));
        QTRY_VERIFY(!g->metadata().isEmpty());
        QQuickItem *rail = nullptr;
        QTRY_VERIFY((rail = named(QStringLiteral("episodeRail"))));
        scrollToItem(named(QStringLiteral("desktopEpisodeGuide")));
        QTRY_VERIFY(!findAll(rail, QStringLiteral("episodeGuideCard")).isEmpty());

        // Cards: 264 x 148.5 stills; episode 2 at 0.4 shows a 105.6 px bar, episode 1 the eye.
        const QList<QQuickItem *> thumbs = findAll(rail, QStringLiteral("cardThumb"));
        QVERIFY(thumbs.size() >= 3);
        // The stills are 16:9: 264 * 9 / 16 = 148.5.
        QCOMPARE(thumbs.first()->width(), 264.0);
        QCOMPARE(thumbs.first()->height(), 148.5);
        QQuickItem *bar = findIn(rail, QStringLiteral("cardProgress"));
        QVERIFY(bar);
        // 264 * 0.4 = 105.6. The first visible bar is taken, so a bar wrongly shown on episode 1
        // would be caught here at 264 * 0.96 = 253.44.
        QCOMPARE(bar->width(), 105.6);
        QVERIFY(findIn(rail, QStringLiteral("cardWatched")));
        const QString expectedTitle = QStringLiteral("1. ") + g->episodes().first().toMap().value("title").toString();
        QCOMPARE(findIn(rail, QStringLiteral("cardTitle"))->property("text").toString(), expectedTitle);
        QTest::qWait(800); // stills arrive from the stand-in's image service
        scene.frame(QStringLiteral("guide_wide_rail"));

        // Paging: the arrows show over the rail; one press moves all whole cards but one.
        QQuickItem *list = findIn(rail, QStringLiteral("guideRailList"));
        // The pointer has to rest over the rail first, because findIn() sees the arrows only while
        // they are visible.
        const QPointF over = rail->mapToScene(QPointF(rail->width() / 2, 60));
        QTest::mouseMove(scene.window, over.toPoint());
        QQuickItem *right = nullptr;
        QTRY_VERIFY((right = findIn(rail, QStringLiteral("railArrowRight"))));
        const double before = list->property("contentX").toDouble();
        const double maxExtent = list->property("contentWidth").toDouble() - list->width();
        // The target is worked out from offset 0 and compared below with the distance moved, using
        // the same rule function as a reference.
        const double expected = GuideRules::pageTarget(0, list->width(), maxExtent, 1);
        // When the cards fit the rail to within 4 px there is nothing to page, and the arrow
        // checks are left out.
        if (maxExtent > 4) {
            QVERIFY(right->property("active").toBool());
            const QPointF centre = right->mapToScene(QPointF(right->width() / 2, right->height() / 2));
            QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            QTRY_COMPARE(list->property("contentX").toDouble() - before, expected);
            scene.frame(QStringLiteral("guide_wide_paged"));
            QQuickItem *left = findIn(rail, QStringLiteral("railArrowLeft"));
            const QPointF back = left->mapToScene(QPointF(left->width() / 2, left->height() / 2));
            QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, back.toPoint());
            // Paging back has to end exactly where it began, which also puts the first cards in
            // place again for the click below.
            QTRY_COMPARE(list->property("contentX").toDouble(), before);
        }

        // Play the third episode with the mouse, through the production launcher.
        QQuickItem *card = findAll(rail, QStringLiteral("episodeGuideCard")).at(2);
        scene.click(card);
        playsThenCloses(g, QStringLiteral("s1"), 2);
        scene.frame(QStringLiteral("guide_wide_after_play"));
    }

    void narrowRowsPlayAnEpisode()
    {
        QVERIFY(scene.load(800, 800));
        signIn("ada@quintaro.test", "ada-pass-1");
        openTitle(m_series);
        EpisodeGuideController *g = nullptr;
        QTRY_VERIFY((g = guide(QStringLiteral("episodeGuideSection"))));
        QVERIFY(!named(QStringLiteral("desktopEpisodeGuide")));
        QTRY_COMPARE_WITH_TIMEOUT(g->seasonPane(), QStringLiteral("episodes"), 10000);
        QTRY_VERIFY(!g->metadata().isEmpty());
        scrollToItem(named(QStringLiteral("episodeGuideSection")));
        QList<QQuickItem *> rows;
        // The list is assigned inside the polled condition, so it ends up holding the rows of the
        // attempt that passed. Two of them are clicked below.
        QTRY_VERIFY((rows = findAll(named(QStringLiteral("episodeGuideSection")), QStringLiteral("episodeRow"))).size() >= 3);
        QCOMPARE(findIn(rows.first(), QStringLiteral("rowNumber"))->property("text").toString(), QStringLiteral("1"));
        QVERIFY(rows.first()->height() >= 60);
        QVERIFY(findIn(rows.first(), QStringLiteral("rowPlay")));
        QCOMPARE(findIn(named(QStringLiteral("episodeGuideSection")), QStringLiteral("guideCountLabel"))->property("text").toString(),
                 g->countLabel());
        scene.frame(QStringLiteral("guide_narrow_rows"));

        // While a launch runs every row is held and a second tap changes nothing (a launch held
        // open here, so the rows can be looked at).
        QList<std::pair<QString, int>> asked;
        // Shared between the test and the handler's coroutine, so the latch lives as long as
        // either needs it.
        auto latch = std::make_shared<SettleLatch>();
        // Replaces the production launch for this guide. The key and index come by value, so the
        // coroutine has its own copies across the suspension.
        g->setPlayHandler([&asked, latch](QString key, int index) -> QCoro::Task<void> {
            asked.append({key, index});
            // An open latch is not awaited: its signal would already have been sent, and the
            // coroutine would wait for one that never comes.
            if (!latch->isOpen())
                co_await qCoro(latch.get(), &SettleLatch::opened);
        });
        scene.click(rows.at(0));
        QTRY_VERIFY(g->launching());
        QTRY_VERIFY(findIn(rows.at(0), QStringLiteral("rowSpinner")));
        // All rows are held, but only the tapped one swaps its play mark for the spinner; the
        // second keeps its mark.
        QVERIFY(!rows.at(1)->property("rowEnabled").toBool());
        QVERIFY(findIn(rows.at(1), QStringLiteral("rowPlay")));
        scene.frame(QStringLiteral("guide_narrow_launching"));
        scene.click(rows.at(1));
        // Still one call, for index 0: the tap on the held row never reached the handler.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), std::pair(g->selectedKey(), 0));
        // Resumes the handler. Its end is what clears launching() and enables the rows again.
        latch->open();
        QTRY_VERIFY(!g->launching());
        QVERIFY(rows.at(1)->property("rowEnabled").toBool());
    }

    void lockedGuides_data()
    {
        // Each row is one run of the test, with init() and cleanup() around it. The widths lie on
        // either side of the 900 used below to choose between the layouts.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("view");
        QTest::newRow("wide") << 1280 << QStringLiteral("desktopEpisodeGuide");
        QTest::newRow("narrow") << 800 << QStringLiteral("episodeGuideSection");
    }
    void lockedGuides()
    {
        QFETCH(int, width);
        QFETCH(QString, view);
        QVERIFY(scene.load(width, 800));
        signIn("ben@quintaro.test", "ben-pass-2");
        openTitle(m_series);
        EpisodeGuideController *g = nullptr;
        QTRY_VERIFY((g = guide(view)));
        // The guide settles on "locked" only some time after the page opens, hence the longer
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(g->view(), QStringLiteral("locked"), 10000);
        QTRY_VERIFY(!g->lockedEpisodes().isEmpty());
        scrollToItem(named(view));
        QTRY_VERIFY(findIn(named(view), QStringLiteral("crownNote")));
        const int seasons = page()->seasonCount();
        // Chips are counted only in the narrow layout and only for more than one season; each
        // season must then have its own.
        if (width < 900 && seasons > 1)
            QCOMPARE(findAll(named(view), QStringLiteral("seasonChip")).size(), seasons);
        QTest::qWait(800);
        scene.frame(QStringLiteral("guide_locked_") + QString::fromLatin1(QTest::currentDataTag()));
        // A locked episode opens the Premium screen.
        const QString item = width < 900 ? QStringLiteral("episodeRow") : QStringLiteral("episodeGuideCard");
        // Adds up both navigators, so the check holds whichever of them the new screen is pushed
        // on.
        const auto pages = [this] { return scene.root()->depth() + (scene.inner() ? scene.inner()->depth() : 0); };
        const int before = pages();
        scene.click(findIn(named(view), item));
        QTRY_VERIFY(pages() > before);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestGuidePage)

#include "test_guide_page.moc"
