// The Me tab on the program's root view against the stand-in: the invitation while signed out,
// then as ada from the sidebar's account footer the stats, plan and settings bodies driven by
// clicks, and at a narrow size from the dock.

#include "../shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "devservice/test_accounts.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "support/client_rig.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace {

QString meTabText(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

int meTabVisibleCount(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAllVisible(root, name, found);
    return int(found.size());
}

} // namespace

class TestMeTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    QQuickItem *me() const { return scene.find(QStringLiteral("MeScreen")); }
    QQuickItem *visible(const QString &name) const { return findVisible(scene.window->contentItem(), name); }
    // The tab row sits at the top of the page, as a viewer scrolls back to it.
    void clickTab(const QString &name)
    {
        scene.find(QStringLiteral("meScroller"))->setProperty("contentY", 0);
        scene.click(visible(name));
    }

    // Scrolls the Me page until the item lies in view (the settings body holds the account cards
    // above these), then clicks it.
    void clickInView(const QString &name)
    {
        QQuickItem *item = visible(name);
        QVERIFY2(item, qPrintable(name));
        clickItemInView(item);
    }
    void clickItemInView(QQuickItem *item)
    {
        QVERIFY(item);
        QQuickItem *flick = scene.find(QStringLiteral("meScroller"));
        const qreal y = item->mapToItem(flick, QPointF(0, 0)).y();
        if (y < 0 || y + item->height() > flick->height() - 120) {
            const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
            flick->setProperty("contentY", std::clamp(flick->property("contentY").toReal() + y - 80, 0.0, most));
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        }
        scene.click(item);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase() { scene.unload(); }

    // Until the session is restored the tab shows a spinner, then the invitation.
    void restoringThenSignedOut()
    {
        scene.controller()->go(DockTab::Me);
        QTRY_VERIFY(me() && me()->isVisible());
        if (AuthService::instance().isRestoring()) {
            QVERIFY(visible(QStringLiteral("meRestoring")));
            QVERIFY(!visible(QStringLiteral("signedOutMe")));
            QVERIFY(!visible(QStringLiteral("meScroller")));
            scene.frame(QStringLiteral("me_restoring"));
        }
        QCoro::Task<void> restoring = AuthService::instance().restore();
        QVERIFY(settleVoid(std::move(restoring)).ok());
        QTRY_VERIFY(!visible(QStringLiteral("meRestoring")));
    }

    void signedOutShowsTheInvitation()
    {
        scene.controller()->go(DockTab::Me);
        QTRY_VERIFY(me() && me()->isVisible());
        QTRY_VERIFY(visible(QStringLiteral("signedOutMe")));
        QVERIFY(visible(QStringLiteral("signInButton")));
        scene.frame(QStringLiteral("me_signed_out"));
        scene.click(visible(QStringLiteral("signInButton")));
        QTRY_VERIFY(scene.find(QStringLiteral("loginScreen")) && scene.find(QStringLiteral("loginScreen"))->isVisible());
        scene.controller()->go(DockTab::Home);
    }

    void adaOpensStatsFromTheAccountFooter()
    {
        QCoro::Task<void> signingIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QVERIFY(settleVoid(std::move(signingIn)).ok());
        QTRY_VERIFY(AuthService::instance().isSignedIn());
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        // A visit starts on the library.
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        clickTab(QStringLiteral("meTab_stats"));
        QTRY_VERIFY(visible(QStringLiteral("meStatsTab")));
        QTRY_COMPARE_WITH_TIMEOUT(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 6, 20000);
        QTRY_VERIFY(visible(QStringLiteral("castCard")));
        QCOMPARE(visible(QStringLiteral("milestonesButton"))->property("label").toString(), QStringLiteral("Show more (7 left)"));
        scene.frame(QStringLiteral("me_stats_wide"));

        // Under the header, below the first screenful.
        clickItemInView(findVisible(visible(QStringLiteral("milestonesButton")), QStringLiteral("showMoreButton")));
        QTRY_COMPARE(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 12);
        QCOMPARE(visible(QStringLiteral("milestonesButton"))->property("label").toString(), QStringLiteral("Show more (1 left)"));

        // A face of the cast card opens the person's page.
        Navigator *pages = Navigator::of(me());
        const int depth = pages->depth();
        QQuickItem *cast = visible(QStringLiteral("castCard"));
        QQuickItem *face = findVisible(cast, QStringLiteral("personCell"));
        QVERIFY(face);
        // The cards under it first: a page still that short would hold the scroll above the face.
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("laterStatsCards")), 20000);
        auto *flick = qobject_cast<QQuickItem *>(scene.find(QStringLiteral("meScroller")));
        flick->setProperty("contentY", face->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y() - 100);
        QTRY_VERIFY(face->mapToScene(QPointF(0, 0)).y() < 700);
        scene.frame(QStringLiteral("me_stats_cast"));
        scene.click(face);
        QTRY_COMPARE(pages->depth(), depth + 1);
        pages->pop();
        QTRY_COMPARE(pages->depth(), depth);
    }

    void planShowsHerPremium()
    {
        clickTab(QStringLiteral("meTab_subscription"));
        QTRY_VERIFY(visible(QStringLiteral("subscriptionTab")));
        QTRY_COMPARE_WITH_TIMEOUT(meTabText(visible(QStringLiteral("planTitle"))), QStringLiteral("Premium"), 20000);
        scene.frame(QStringLiteral("me_plan"));
    }

    void settingsClearAfterConfirmingAndCheckForUpdates()
    {
        clickTab(QStringLiteral("meTab_settings"));
        QTRY_VERIFY(visible(QStringLiteral("clearHistoryCard")));
        QVERIFY(visible(QStringLiteral("appCard")));
        scene.frame(QStringLiteral("me_settings"));

        // A dismissed confirmation sends nothing.
        const int before = m_service->count(QStringLiteral("/svc/api/interactions/liked"));
        clickInView(QStringLiteral("clear_liked"));
        QTRY_VERIFY(visible(QStringLiteral("confirmDialog")));
        scene.frame(QStringLiteral("me_clear_confirm"));
        scene.click(visible(QStringLiteral("cancelAction")));
        QTRY_VERIFY(!visible(QStringLiteral("confirmDialog")));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/interactions/liked")), before);

        clickInView(QStringLiteral("clear_liked"));
        QTRY_VERIFY(visible(QStringLiteral("confirmDialog")));
        scene.click(visible(QStringLiteral("confirmAction")));
        QTRY_COMPARE_WITH_TIMEOUT(meTabText(visible(QStringLiteral("snackTitle"))), QStringLiteral("Likes cleared"), 20000);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/interactions/liked")), before + 1);
        scene.frame(QStringLiteral("me_cleared"));

        // The feed names this very build.
        clickInView(QStringLiteral("checkForUpdates"));
        QTRY_COMPARE_WITH_TIMEOUT(meTabText(visible(QStringLiteral("snackTitle"))), QStringLiteral("You're up to date"), 20000);
        scene.frame(QStringLiteral("me_update_checked"));
        // A feed that fails says so.
        m_service->control("PUT", QStringLiteral("/__control/update/feed"),
                           Json{{"channel", "stable"}, {"status", 503}, {"json", Json::object()}});
        clickInView(QStringLiteral("checkForUpdates"));
        QTRY_COMPARE_WITH_TIMEOUT(meTabText(visible(QStringLiteral("snackTitle"))), QStringLiteral("Couldn't check for updates"),
                                  20000);
        QCOMPARE(meTabText(visible(QStringLiteral("snackDetail"))), QStringLiteral("Try again in a moment."));
        scene.frame(QStringLiteral("me_update_failed"));
        // A newer build opens the update sheet instead of a snack.
        const Json newer{{"windows", Json{{"latestVersionCode", 2600}, {"latestVersionName", "2.0.0"},
                                          {"url", "https://127.0.0.1:9/quintaro-setup-2600.exe"},
                                          {"notes", "Faster start."}}}};
        m_service->control("PUT", QStringLiteral("/__control/update/feed"), Json{{"channel", "stable"}, {"json", newer}});
        clickInView(QStringLiteral("checkForUpdates"));
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("updateCard")), 20000);
        scene.frame(QStringLiteral("me_update_sheet"));
        // "Skip this version" closes it.
        scene.click(visible(QStringLiteral("updateSecondary")));
        QTRY_VERIFY_WITH_TIMEOUT(!visible(QStringLiteral("updateCard")), 20000);
    }

    void narrowOpensFromTheDock()
    {
        scene.controller()->go(DockTab::Home);
        QVERIFY(scene.resize(800, 800));
        scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        clickTab(QStringLiteral("meTab_stats"));
        QTRY_VERIFY(visible(QStringLiteral("meStatsTab")));
        QTRY_COMPARE_WITH_TIMEOUT(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 6, 20000);
        scene.frame(QStringLiteral("me_stats_narrow"));
    }

    // With the milestones still on their way the rings' placeholders hold their place; the rings
    // replace them when the answer comes.
    void ringPlaceholdersUntilTheMilestonesCome()
    {
        clickTab(QStringLiteral("meTab_library"));
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        api().clearCache();
        const QString route = QStringLiteral("/svc/api/me/milestones");
        const int asked = m_service->count(route);
        m_service->hold(route, "GET");
        clickTab(QStringLiteral("meTab_stats"));
        QTRY_VERIFY(visible(QStringLiteral("meStatsTab")));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(route), asked + 1, 20000);
        QTRY_VERIFY(visible(QStringLiteral("ringSkeleton")));
        QCOMPARE(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 0);
        QCOMPARE(m_service->release(route, "GET"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 6, 20000);
        QVERIFY(!visible(QStringLiteral("ringSkeleton")));

        // Kept from that visit, they come with the tab itself: the rings, and no placeholder.
        clickTab(QStringLiteral("meTab_library"));
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        clickTab(QStringLiteral("meTab_stats"));
        QTRY_VERIFY(visible(QStringLiteral("meStatsTab")));
        QCOMPARE(meTabVisibleCount(me(), QStringLiteral("milestoneRing")), 6);
        QVERIFY(!visible(QStringLiteral("ringSkeleton")));
        QCOMPARE(m_service->count(route), asked + 1);
    }

    // A long history's thousand tags: the bars come as the page scrolls to them, each where the
    // whole list has it, and the page ends under the last one.
    void longTagListsComeAsThePageScrolls()
    {
        QVERIFY(scene.resize(1280, 800));
        m_service->control("POST", QStringLiteral("/__control/me-stats/large-history"), Json{{"user", kAda.id}});
        // As a pull refreshes it, past the two minutes the client keeps an answer.
        api().emptyMemoryCache();
        auto *screen = me()->property("controller").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(screen, "refresh"));
        clickTab(QStringLiteral("meTab_stats"));
        QQuickItem *tags = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tags = visible(QStringLiteral("topTagBars"))) && tags->property("barCount").toInt() == 1000, 20000);
        auto *flick = scene.find(QStringLiteral("meScroller"));
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const auto madeBars = [&] {
            QMap<int, QQuickItem *> made;
            for (QQuickItem *item : tags->childItems())
                if (item->objectName() == QLatin1String("statBar"))
                    made.insert(item->property("barIndex").toInt(), item);
            return made;
        };
        QVERIFY(madeBars().size() < 100);
        const auto barAt = [&](int index) {
            double top = 0;
            QMetaObject::invokeMethod(tags, "barTop", Q_RETURN_ARG(double, top), Q_ARG(int, index));
            return top;
        };
        for (const int index : {500, 999}) {
            // Scrolled to again until the bar is made: sections above the list that arrive late
            // (a loaded machine) move it after the first scroll.
            const auto scrolledTo = [&] {
                const double top = tags->mapToItem(content, QPointF(0, barAt(index))).y();
                flick->setProperty("contentY",
                                   std::min(top - 300, flick->property("contentHeight").toReal() - flick->height()));
                return QQuickTest::qWaitForPolish(scene.window) && madeBars().contains(index);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(scrolledTo(), qPrintable(QString::number(index)), 10000);
            const QMap<int, QQuickItem *> made = madeBars();
            QVERIFY(made.size() < 100);
            QCOMPARE(made[index]->y(), barAt(index));
            const double shownAt = made[index]->mapToItem(flick, QPointF(0, 0)).y();
            QVERIFY(shownAt >= 0 && shownAt + made[index]->height() <= flick->height());
        }
        // The last bar's track ends the card, the page ends under it.
        QCOMPARE(tags->height(), barAt(999) + madeBars()[999]->height());
        scene.frame(QStringLiteral("me_stats_last_tags"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestMeTab)
#include "test_me_tab.moc"
