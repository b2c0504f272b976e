// The circles inbox in the program's root view against the stand-in, as ada: from the sidebar at
// 1280x800 (the column, the empty pane, a circle in the pane, people found by the search and a
// direct chat page, the activity feed with a pull), and from the home menu at 800x800 (rows push
// the chat, Back reloads the list). The inbox and the feed made ahead in a quiet moment: unseen
// until opened, then as a page made at the press; never shown to another viewer or to nobody.

#include "../../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/circle/activity/activity_feed_controller.h"
#include "core/telemetry/scheduler.h"
#include "features/circle/inbox/inbox_controller.h"
#include "features/circle/inbox/prepared_page.h"
#include "features/circle/room/room_services.h"
#include "features/home/title_opener.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

QQuickItem *inboxRowTitled(QQuickItem *root, const QString &title)
{
    for (QQuickItem *item : allItems(root))
        if (item->isVisible() && item->property("kind").isValid() && item->property("title").toString() == title
            && item->property("badge").isValid())
            return item;
    return nullptr;
}

QQuickItem *menuRowLabelled(QQuickItem *root, const QString &label)
{
    for (QQuickItem *item : allItems(root))
        if (item->isVisible() && item->property("label").toString() == label && item->property("badgeRevision").isValid())
            return item;
    return nullptr;
}

// A slow mouse drag down from a point, as a viewer pulls a list.
void pullDown(QQuickWindow *window, QPoint from, int distance)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(window, from + QPoint(0, distance * step / 12), 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, distance), 16);
}

} // namespace

class TestCirclesInboxView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    Json m_examples;
    // The quiet moments of the tests of pages made ahead come when these move.
    std::unique_ptr<TestClock> m_clock;
    std::unique_ptr<ManualScheduler> m_scheduler;

    QQuickItem *everything() const { return scene.window->contentItem(); }
    QQuickItem *inboxScreen() const { return findVisible(everything(), QStringLiteral("CirclesScreen")); }
    InboxController *inbox() const
    {
        QQuickItem *s = inboxScreen();
        return s ? s->property("inbox").value<InboxController *>() : nullptr;
    }

    QQuickItem *preparedInbox() const { return scene.controller()->preparedInboxScreen(); }
    // Pages made ahead wait for quiet moments on a clock of the test's own: they are made only
    // when it moves.
    void useTestTime()
    {
        m_clock = std::make_unique<TestClock>(QDateTime::currentMSecsSinceEpoch());
        m_scheduler = std::make_unique<ManualScheduler>(*m_clock);
        RoomServices services = RoomServices::current();
        services.clock = m_clock.get();
        services.scheduler = m_scheduler.get();
        RoomServices::replace(services);
    }
    bool quiet()
    {
        m_scheduler->advance(QuietMoment::kQuietMs);
        return true;
    }
    static QStringList rowTitles(InboxController *controller)
    {
        QStringList titles;
        InboxRowsModel *rows = controller->rows();
        const int title = rows->roleNames().key("title");
        for (int r = 0; r < rows->rowCount(); ++r)
            titles << rows->data(rows->index(r, 0), title).toString();
        return titles;
    }
    // Home again, the inner navigator's pages gone.
    void home()
    {
        scene.click(scene.find(QStringLiteral("sidebarRow:Home")));
        QTRY_COMPARE(scene.inner()->depth(), 1);
        QTRY_VERIFY(!inboxScreen());
    }
    // The inbox from the sidebar, once its rows and the service's answer show (asked of the
    // service itself, not of the memory cache an earlier visit filled).
    void openInboxFromTheSidebar()
    {
        api().emptyMemoryCache();
        const int loads = m_service->count(QStringLiteral("/svc/api/social/circles"));
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QTRY_VERIFY(inbox());
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/social/circles")) > loads, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("inboxBadge")));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        installHomeEntryPoints();
    }

    void init()
    {
        m_service->reset();
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
        api().clearCache();
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    void cleanup()
    {
        scene.unload();
        if (m_scheduler) {
            RoomServices::replace(std::nullopt);
            m_scheduler.reset();
            m_clock.reset();
        }
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }

    void wideFromTheSidebar()
    {
        QVERIFY(scene.load(1280, 800));
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QTRY_VERIFY(inbox());
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        for (const char *name : {"Activity", "Anime Nights", "Family"})
            QVERIFY2(inboxRowTitled(inboxScreen(), QString::fromLatin1(name)), name);
        QQuickItem *column = findVisible(inboxScreen(), QStringLiteral("inboxColumn"));
        QCOMPARE(column->width(), 340.0);
        QVERIFY(findVisible(inboxScreen(), QStringLiteral("inboxNoCircleSelected")));
        QVERIFY(findVisible(inboxScreen(), QStringLiteral("inboxBadge")));
        scene.frame(QStringLiteral("inbox_wide"));

        // A row fills the pane with its chat; the list is not reloaded.
        const int loads = m_service->count(QStringLiteral("/svc/api/social/circles"));
        const int unread = m_service->count(QStringLiteral("/svc/api/social/unread"));
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")));
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("circleChatScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(inboxScreen(), QStringLiteral("messages")), 10000);
        QVERIFY(!findVisible(inboxScreen(), QStringLiteral("chatBack")));
        QTRY_VERIFY(m_service->count(QStringLiteral("/svc/api/social/unread")) > unread);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/circles")), loads);
        scene.frame(QStringLiteral("inbox_wide_chat"));

        // Searching "jun": no circle, then him under PEOPLE; his row opens a direct chat page.
        const int depth = scene.inner()->depth();
        scene.click(findVisible(inboxScreen(), QStringLiteral("inboxSearchButton")));
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("inboxSearchField")));
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("inboxSearchField"))->hasActiveFocus());
        for (char c : QByteArrayLiteral("jun"))
            QTest::keyClick(scene.window.data(), c);
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(inboxScreen(), QStringLiteral("inboxHeading")), 5000);
        QTRY_VERIFY(inboxRowTitled(inboxScreen(), QStringLiteral("jun")));
        scene.frame(QStringLiteral("inbox_wide_people"));
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("jun")));
        QTRY_COMPARE(scene.inner()->depth(), depth + 1);
        scene.frame(QStringLiteral("inbox_wide_direct_chat"));
        scene.inner()->maybePop();
        QTRY_COMPARE(scene.inner()->depth(), depth);
        QTRY_VERIFY(!inbox()->searchOpen());
        QTRY_VERIFY(m_service->count(QStringLiteral("/svc/api/social/circles")) > loads);

        // The Activity row opens the feed: day headings and grouped rows; a drag down refreshes.
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Activity")));
        QQuickItem *feed = nullptr;
        QTRY_VERIFY((feed = findVisible(everything(), QStringLiteral("circleActivityScreen"))));
        auto *controller = feed->property("feed").value<ActivityFeedController *>();
        QTRY_COMPARE_WITH_TIMEOUT(controller->phase(), QStringLiteral("feed"), 10000);
        QTRY_VERIFY(findVisible(feed, QStringLiteral("activityDayHeading")));
        QVERIFY(findVisible(feed, QStringLiteral("activityRow")));
        QQuickItem *measure = findVisible(feed, QStringLiteral("activityMeasure"));
        QVERIFY(measure->width() <= 814);
        scene.frame(QStringLiteral("activity_wide"));
        const int feedLoads = m_service->count(QStringLiteral("/svc/api/social/activity"));
        QQuickItem *list = findVisible(feed, QStringLiteral("activityFeed"));
        const QPointF top = list->mapToScene(QPointF(list->width() / 2, 40));
        pullDown(scene.window, top.toPoint(), 260);
        QTRY_VERIFY(m_service->count(QStringLiteral("/svc/api/social/activity")) > feedLoads);
        QTRY_VERIFY(!controller->refreshing());
    }

    // Once the shell is quiet the inbox's page is made unseen: no frame, focus or request changes.
    // "Circles" then pushes that page, which shows what a page made at the press shows.
    void aPreparedInboxOpensAsAPageMadeAtThePress()
    {
        useTestTime();
        QVERIFY(scene.load(1280, 800));
        openInboxFromTheSidebar();
        home();
        const int loads = m_service->count(QStringLiteral("/svc/api/social/circles"));
        const int activityLoads = m_service->count(QStringLiteral("/svc/api/social/activity"));
        QQuickItem *focused = scene.window->activeFocusItem();
        const QImage before = scene.frame();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        QPointer<QQuickItem> prepared = preparedInbox();
        QVERIFY(!prepared->window());
        QVERIFY(!inboxScreen());
        QCOMPARE(scene.window->activeFocusItem(), focused);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/circles")), loads);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/activity")), activityLoads);
        QCOMPARE(scene.frame(), before);

        // Opened: that page, its rows from the copy at once, then the service's answer (asked of
        // the service itself, not of the memory cache the first visit filled).
        api().emptyMemoryCache();
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QCOMPARE(inboxScreen(), prepared.data());
        QCOMPARE(inbox()->phase(), QStringLiteral("list"));
        QVERIFY(rowTitles(inbox()).contains(QStringLiteral("Family")));
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/social/circles")) > loads, 10000);
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("inboxBadge")));
        QVERIFY(!preparedInbox());
        const QImage opened = scene.frame(QStringLiteral("inbox_wide_prepared"));

        // Back, and pressed again before the next one is made: a page made at the press. The
        // page made ahead went with its route, as a page made at the press goes.
        home();
        QTRY_VERIFY(!prepared);
        QVERIFY(!preparedInbox());
        openInboxFromTheSidebar();
        QVERIFY(!inboxScreen()->property("ahead").toBool());
        QTRY_COMPARE(scene.frame(), opened);

        // The next one is made again; opened, a circle fills its pane as in a page made at the
        // press.
        home();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        prepared = preparedInbox();
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QCOMPARE(inboxScreen(), prepared.data());
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")));
        QTRY_VERIFY(findVisible(inboxScreen(), QStringLiteral("circleChatScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(inboxScreen(), QStringLiteral("messages")), 10000);
        QVERIFY(!findVisible(inboxScreen(), QStringLiteral("chatBack")));

        // One made and never opened goes with the layout it was made for.
        home();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        prepared = preparedInbox();
        scene.resize(800, 800);
        QTRY_VERIFY(!prepared);
        QVERIFY(!preparedInbox());
    }

    // The page made for ada is never shown to ben: it goes when she signs out, and his inbox is
    // made for him.
    void aPreparedInboxGoesWithItsViewer()
    {
        useTestTime();
        QVERIFY(scene.load(1280, 800));
        openInboxFromTheSidebar();
        home();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        QPointer<QQuickItem> prepared = preparedInbox();
        QVERIFY(rowTitles(prepared->property("inbox").value<InboxController *>()).contains(QStringLiteral("Family")));
        QCoro::waitFor(AuthService::instance().signOut());
        QTRY_VERIFY(!prepared);
        QVERIFY(!preparedInbox());
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kBen.email), QString::fromLatin1(kBen.password));
        QCoro::waitFor(std::move(signIn));
        QVERIFY(AuthService::instance().isSignedIn());
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QTRY_VERIFY(inbox());
        QVERIFY(!rowTitles(inbox()).contains(QStringLiteral("Family")));
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        QVERIFY(!rowTitles(inbox()).contains(QStringLiteral("Family")));
    }

    // Signed out with a page made: it goes, and "Circles" then makes the signed-out inbox.
    void signingOutDropsThePreparedInbox()
    {
        useTestTime();
        QVERIFY(scene.load(1280, 800));
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        QPointer<QQuickItem> prepared = preparedInbox();
        QCoro::waitFor(AuthService::instance().signOut());
        QTRY_VERIFY(!prepared);
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QTRY_VERIFY(inbox());
        QVERIFY(!inbox()->signedIn());
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(inboxScreen(), QStringLiteral("inboxEmpty")), 10000);
        QVERIFY(!preparedInbox());
    }

    // The open inbox makes its feed ahead, unseen; the Activity row pushes it, and it shows what
    // a feed made at the press shows.
    void aPreparedFeedOpensAsAPageMadeAtThePress()
    {
        useTestTime();
        QVERIFY(scene.load(1280, 800));
        openInboxFromTheSidebar();
        InboxController *controller = inbox();
        const int loads = m_service->count(QStringLiteral("/svc/api/social/activity"));
        const QImage before = scene.frame();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && controller->preparedFeedScreen(), 5000);
        QPointer<QQuickItem> prepared = controller->preparedFeedScreen();
        QVERIFY(!prepared->window());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/activity")), loads);
        QCOMPARE(scene.frame(), before);

        api().emptyMemoryCache();
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Activity")));
        QQuickItem *feed = nullptr;
        QTRY_VERIFY((feed = findVisible(everything(), QStringLiteral("circleActivityScreen"))));
        QCOMPARE(feed, prepared.data());
        auto *feedController = feed->property("feed").value<ActivityFeedController *>();
        QTRY_COMPARE_WITH_TIMEOUT(feedController->phase(), QStringLiteral("feed"), 10000);
        QVERIFY(m_service->count(QStringLiteral("/svc/api/social/activity")) > loads);
        QTRY_VERIFY(findVisible(feed, QStringLiteral("activityRow")));
        const QImage opened = scene.frame(QStringLiteral("activity_wide_prepared"));

        // Back, and pressed again before the next one is made: a page made at the press.
        scene.inner()->maybePop();
        QTRY_VERIFY(!findVisible(everything(), QStringLiteral("circleActivityScreen")));
        QTRY_VERIFY(!prepared);
        QVERIFY(!controller->preparedFeedScreen());
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Activity")));
        QTRY_VERIFY((feed = findVisible(everything(), QStringLiteral("circleActivityScreen"))));
        feedController = feed->property("feed").value<ActivityFeedController *>();
        QTRY_COMPARE_WITH_TIMEOUT(feedController->phase(), QStringLiteral("feed"), 10000);
        QTRY_COMPARE(scene.frame(), opened);

        // The viewer changed with one made: it goes.
        scene.inner()->maybePop();
        QTRY_VERIFY(!findVisible(everything(), QStringLiteral("circleActivityScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && controller->preparedFeedScreen(), 5000);
        prepared = controller->preparedFeedScreen();
        QCoro::waitFor(AuthService::instance().signOut());
        QTRY_VERIFY(!prepared);
    }

    // With the feed fresh in the client's memory cache (the inbox read it), the feed made ahead
    // holds its rows already, nothing asked of the service for them; the Activity row pushes it
    // with its rows in the first frame, the list never reset and still nothing sent, and it shows
    // what a feed made at the press shows. One made again goes when the viewer signs out.
    void aPreparedFeedHoldsTheRowsTheCacheHas()
    {
        useTestTime();
        QVERIFY(scene.load(1280, 800));
        openInboxFromTheSidebar();
        InboxController *controller = inbox();
        // The inbox's own read of the feed, which fills the cache.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/social/activity")) > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(api().sharedGetsInFlight() == 0, 10000);
        const int loads = m_service->count(QStringLiteral("/svc/api/social/activity"));
        const QImage before = scene.frame();
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && controller->preparedFeedScreen(), 5000);
        QPointer<QQuickItem> prepared = controller->preparedFeedScreen();
        QVERIFY(!prepared->window());
        auto *preparedFeed = prepared->property("feed").value<ActivityFeedController *>();
        QCOMPARE(preparedFeed->phase(), QStringLiteral("feed"));
        QVERIFY(preparedFeed->lines()->count() > 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/activity")), loads);
        QCOMPARE(scene.frame(), before);

        QSignalSpy resets(preparedFeed->lines(), &QAbstractItemModel::modelReset);
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Activity")));
        QQuickItem *feed = findVisible(everything(), QStringLiteral("circleActivityScreen"));
        QCOMPARE(feed, prepared.data());
        QCOMPARE(preparedFeed->phase(), QStringLiteral("feed"));
        const QImage first = scene.frame();
        QVERIFY(findVisible(feed, QStringLiteral("activityDayHeading")));
        QVERIFY(findVisible(feed, QStringLiteral("activityRow")));
        QVERIFY(!findVisible(feed, QStringLiteral("activitySkeleton")));
        QTRY_VERIFY_WITH_TIMEOUT(api().sharedGetsInFlight() == 0, 10000);
        const QImage opened = scene.frame(QStringLiteral("activity_wide_prepared_rows"));
        QCOMPARE(first, opened);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/activity")), loads);

        // Back, and pressed again before the next one is made: a page made at the press.
        scene.inner()->maybePop();
        QTRY_VERIFY(!findVisible(everything(), QStringLiteral("circleActivityScreen")));
        QTRY_VERIFY(!prepared);
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Activity")));
        QTRY_VERIFY((feed = findVisible(everything(), QStringLiteral("circleActivityScreen"))));
        QVERIFY(!feed->property("ahead").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(feed->property("feed").value<ActivityFeedController *>()->phase(),
                                  QStringLiteral("feed"), 10000);
        QTRY_COMPARE(scene.frame(), opened);

        // Made again with its rows, then the viewer signs out: it goes.
        scene.inner()->maybePop();
        QTRY_VERIFY(!findVisible(everything(), QStringLiteral("circleActivityScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && controller->preparedFeedScreen(), 5000);
        prepared = controller->preparedFeedScreen();
        QCOMPARE(prepared->property("feed").value<ActivityFeedController *>()->phase(), QStringLiteral("feed"));
        QCoro::waitFor(AuthService::instance().signOut());
        QTRY_VERIFY(!prepared);
        QVERIFY(!controller->preparedFeedScreen());
    }

    // Narrow, the home menu's "Circles" pushes the inbox made ahead over the shell, laid out as a
    // page made at the press; Back takes it away.
    void aPreparedInboxOpensFromTheHomeMenu()
    {
        useTestTime();
        QVERIFY(scene.load(800, 800));
        QQuickItem *menuButton = nullptr;
        QTRY_VERIFY((menuButton = findVisible(everything(), QStringLiteral("homeMenuButton"))));
        QTRY_VERIFY_WITH_TIMEOUT(quiet() && preparedInbox(), 5000);
        QPointer<QQuickItem> prepared = preparedInbox();
        QVERIFY(!prepared->window());
        scene.click(menuButton);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = menuRowLabelled(everything(), QStringLiteral("Circles"))));
        scene.click(row);
        QTRY_VERIFY(inbox());
        QCOMPARE(inboxScreen(), prepared.data());
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        QCOMPARE(findVisible(inboxScreen(), QStringLiteral("inboxColumn"))->width(), inboxScreen()->width());
        QVERIFY(!findVisible(inboxScreen(), QStringLiteral("inboxPane")));
        Navigator *navigator = Navigator::of(inboxScreen());
        QCOMPARE(navigator, scene.root());
        const int depth = navigator->depth();
        navigator->maybePop();
        QTRY_COMPARE(navigator->depth(), depth - 1);
        QTRY_VERIFY(!prepared);
    }

    void narrowFromTheHomeMenu()
    {
        QVERIFY(scene.load(800, 800));
        QQuickItem *menuButton = nullptr;
        QTRY_VERIFY((menuButton = findVisible(everything(), QStringLiteral("homeMenuButton"))));
        scene.click(menuButton);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = menuRowLabelled(everything(), QStringLiteral("Circles"))));
        scene.frame(QStringLiteral("inbox_narrow_menu"));
        scene.click(row);
        QTRY_VERIFY(inbox());
        QTRY_VERIFY_WITH_TIMEOUT(inboxRowTitled(inboxScreen(), QStringLiteral("Film Club")), 10000);
        QCOMPARE(findVisible(inboxScreen(), QStringLiteral("inboxColumn"))->width(), inboxScreen()->width());
        QVERIFY(!findVisible(inboxScreen(), QStringLiteral("inboxPane")));
        scene.frame(QStringLiteral("inbox_narrow"));

        Navigator *navigator = Navigator::of(inboxScreen());
        const int depth = navigator->depth();
        const int loads = m_service->count(QStringLiteral("/svc/api/social/circles"));
        InboxController *controller = inbox();
        scene.click(inboxRowTitled(inboxScreen(), QStringLiteral("Family")));
        QTRY_COMPARE(navigator->depth(), depth + 1);
        QTRY_VERIFY(findVisible(everything(), QStringLiteral("chatBack")));
        scene.frame(QStringLiteral("inbox_narrow_chat"));
        // The reload after Back ends with the list rebuilt; a pull while its request is still on
        // the way would share that request rather than send one of its own.
        QSignalSpy rebuilt(controller, &InboxController::changed);
        scene.click(findVisible(everything(), QStringLiteral("chatBack")));
        QTRY_COMPARE(navigator->depth(), depth);
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/social/circles")), loads + 1);
        QTRY_VERIFY(rebuilt.count() > 0);

        // A short list still pulls.
        QQuickItem *list = findVisible(inboxScreen(), QStringLiteral("inboxList"));
        const QPointF top = list->mapToScene(QPointF(list->width() / 2, 30));
        pullDown(scene.window, top.toPoint(), 260);
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/social/circles")), loads + 2);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestCirclesInboxView)

#include "test_circles_inbox_view.moc"
