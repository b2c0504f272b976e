// "Your Next Watch" and the home header against the stand-in: the recommendations' shapes as the
// service sends them (and the ones it must refuse), the gates and button of the locked faces,
// the shelves' scopes and tabs that survive a refresh, the faces in the running home page, and
// the narrow header's menu with its badge.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/circle/circle_unread.h"
#include "features/home/home_controller.h"
#include "features/home/next_watch_api.h"
#include "features/home/next_watch_section.h"
#include "features/shell/shell_scene.h"
#include "support/item_search.h"
#include "support/client_rig.h"
#include "secure_store_check.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QQmlComponent>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Used both to script answers and to count requests, so it has to match the path that
// fetchNextWatch() asks for.
constexpr char kPath[] = "/svc/api/me/recommendations";

// Searches depth first and returns the first match, or null when the item is null or holds no such
// row. The label alone is not enough, since an item inside or around the row may have the same
// one; the chosen() signal marks the row that can be picked.
QQuickItem *menuRow(QQuickItem *item, const QString &label)
{
    if (!item)
        return nullptr;
    if (item->property("label").toString() == label && item->metaObject()->indexOfSignal("chosen()") >= 0)
        return item;
    // Walks the visual children and not the QObject children, because items made by views and
    // repeaters are reliably found through the visual tree.
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = menuRow(child, label))
            return found;
    return nullptr;
}

// A title with just the fields these answers need. The poster is left empty, so showing the title
// asks for no image.
Json titleRow(int id)
{
    return {{"content_id", id}, {"title", "Title " + std::to_string(id)}, {"content_type", "MOVIE"},
            {"poster", ""}};
}

} // namespace

// The tests run from the inside out: the parsed answer, the pure gate and label functions, the
// section on its own, then the same section and the header in a loaded scene. The session is
// process-wide, so cleanup() has to end it.
class TestNextWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // One object serves the whole run, loaded by the tests that need a window. cleanup() unloads
    // it after the others too, so unloading with nothing loaded has to do no harm.
    ShellScene scene;

    // Looked up on each call and not kept, since each load of the scene makes a new home page. It
    // is null until that page exists.
    HomeController *controller()
    {
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        return home ? home->property("controller").value<HomeController *>() : nullptr;
    }
    // Null while the page is loading, and also if the section under this key is of another kind.
    // Callers that wait for it therefore test the pointer first.
    NextWatchSection *section()
    {
        HomeController *c = controller();
        return c ? qobject_cast<NextWatchSection *>(c->sections()->section(QStringLiteral("row-next-watch"))) : nullptr;
    }
    void signIn()
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }
    // Does nothing without a session, so cleanup() can call it after tests that never signed in or
    // have already signed out.
    void signOut()
    {
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }
    // Scrolls the section into view before looking for its item, because a list view creates
    // delegates only around its viewport. The page must be loaded, as the controller is used
    // unchecked.
    QQuickItem *showNextWatch()
    {
        HomeController *c = controller();
        const int index = c->sections()->indexOf(QStringLiteral("row-next-watch"));
        QMetaObject::invokeMethod(scene.find(QStringLiteral("homePage")), "positionViewAtIndex", Q_ARG(int, index),
                                  Q_ARG(int, 1));
        return scene.find(QStringLiteral("homeSection_row-next-watch"));
    }

private slots:
    void initTestCase()
    {
        // The helper returns the reason the secure store can't be used, or an empty string when it
        // can. Failing here makes QtTest skip the test functions, instead of each sign-in failing
        // on its own.
        if (const QString missing = secureStoreUnavailable(); !missing.isEmpty())
            QFAIL(qPrintable(missing));
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }
    void init()
    {
        m_service->reset();
        // An answer cached by an earlier test would otherwise be used in place of the one scripted
        // for this test.
        api().clearCache();
        Motion::instance().setAnimationsOff(false);
    }
    void cleanup()
    {
        // The page goes before the session does. A loaded home page reacts to signing out, as the
        // locked face shows, and that would start work on a page about to be dropped.
        scene.unload();
        signOut();
    }

    void theAnswersShapes_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: the service's own
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("reasons"); // "-" for none
        QTest::addColumn<QString>("progress");    // "w/wn/r/rn" or "-"
        // The second shelf has an empty key and no reason. Both are accepted, and the section
        // later names such a shelf by its index.
        QTest::newRow("the service's two shelves")
            << QByteArray() << 200 << false << QStringList{"fresh", ""}
            << QStringList{"Picked from the directors you keep coming back to.", "-"} << "14/10/6/5";
        // The blank reason is passed on as it came; trimming is left to the section. The 7 among
        // the items is not a title, yet it does not make the answer fail.
        QTest::newRow("a blank reason")
            << QByteArray(dumpJson(Json{{"shelves", {{{"key", "k"}, {"label", "L"}, {"reason", "   "}, {"items", {titleRow(1), 7}}}}}}))
            << 200 << false << QStringList{"k"} << QStringList{"   "} << "-";
        // A count sent as the string "2" is read as a number, and 12 of 10 is not capped at this
        // stage. nextWatchGate() does the capping.
        QTest::newRow("no shelves, progress")
            << QByteArray(dumpJson(Json{{"eligible", false}, {"tier", "none"},
                                        {"progress", {{"watched", 12}, {"watchedNeeded", 10}, {"rated", "2"}, {"ratedNeeded", 5}}}}))
            << 200 << false << QStringList{} << QStringList{} << "12/10/2/5";
        // An unreadable count becomes 0, and the missing needs become 10 and 5. Null shelves read
        // as an empty list, unlike the string in the next row, which is refused.
        QTest::newRow("unreadable progress keeps the defaults")
            << QByteArray(dumpJson(Json{{"progress", {{"watched", "lots"}}}, {"shelves", nullptr}}))
            << 200 << false << QStringList{} << QStringList{} << "0/10/0/5";
        QTest::newRow("shelves that are not a list") << QByteArray(dumpJson(Json{{"shelves", "x"}})) << 200 << true
                                                     << QStringList{} << QStringList{} << "-";
        // A missing or empty key is fine, but one that is present has to be a string. The next row
        // holds "eligible" to a boolean in the same way.
        QTest::newRow("a key of another kind") << QByteArray(dumpJson(Json{{"shelves", {{{"key", 3}}}}})) << 200 << true
                                               << QStringList{} << QStringList{} << "-";
        QTest::newRow("eligible of another kind") << QByteArray(dumpJson(Json{{"eligible", "yes"}})) << 200 << true
                                                  << QStringList{} << QStringList{} << "-";
        QTest::newRow("not an object") << QByteArray(dumpJson(Json::array())) << 200 << true << QStringList{}
                                       << QStringList{} << "-";
        QTest::newRow("a failure") << QByteArray(dumpJson(Json{{"message", "down"}})) << 500 << true << QStringList{}
                                   << QStringList{} << "-";
    }
    // Signs in first, since the service refuses this path without a session. Each row then scripts
    // its answer, or leaves the service's own in place, and compares the parsed result with its
    // columns.
    void theAnswersShapes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, fails);
        signIn();
        if (!answer.isEmpty())
            m_service->script(QString::fromLatin1(kPath), {Answer{.status = status, .json = Json::parse(answer.toStdString()), .times = 5}});
        // captured() turns a thrown error into part of the outcome, so rows that fail and rows
        // that succeed take the same path up to here.
        const auto outcome = QCoro::waitFor(captured(fetchNextWatch()));
        QCOMPARE(!outcome.ok(), fails);
        // A server failure ends as the client's ApiException after its retries.
        if (status != 200)
            QVERIFY(outcome.apiError().has_value());
        // A failed outcome holds no value, so the code below must not be reached with one.
        if (fails)
            return;
        const NextWatchData data = *outcome.value;
        QStringList keys, reasons;
        for (const ApiShelf &s : data.shelves) {
            keys << s.key;
            // "-" marks a missing reason, which keeps it apart from the blank one that is really
            // there.
            reasons << s.reason.value_or(QStringLiteral("-"));
        }
        QTEST(keys, "keys");
        QTEST(reasons, "reasons");
        const QString progress = data.progress ? QStringLiteral("%1/%2/%3/%4")
                                                     .arg(data.progress->watched)
                                                     .arg(data.progress->watchedNeeded)
                                                     .arg(data.progress->rated)
                                                     .arg(data.progress->ratedNeeded)
                                               : QStringLiteral("-");
        QTEST(progress, "progress");
        if (answer.isEmpty()) // the service's second shelf has a label written like markup
            QCOMPARE(data.shelves[1].label, QStringLiteral("<b>Because</b> you watched"));
    }

    // Relies on cleanup() having ended the session of the test before it.
    void signedOutIsRefused()
    {
        const auto outcome = QCoro::waitFor(captured(fetchNextWatch()));
        QCOMPARE(outcome.apiError()->status(), std::optional<int>(401));
    }

    void gatesAndButton_data()
    {
        QTest::addColumn<int>("have");
        QTest::addColumn<int>("need");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("met");
        QTest::addColumn<double>("fraction");
        QTest::newRow("past the need") << 12 << 10 << "10/10" << true << 1.0;
        QTest::newRow("on the way") << 2 << 5 << "2/5" << false << 0.4;
        QTest::newRow("nothing yet") << 0 << 10 << "0/10" << false << 0.0;
        // A negative have is raised to 0 before the text and the fraction are made, so neither
        // goes below zero.
        QTest::newRow("a negative have") << -3 << 5 << "0/5" << false << 0.0;
        // With the need raised to 0, three watched meets it. The fraction is given as 0 because 3
        // / 0 has no usable value, so a met gate does not always have a full bar.
        QTest::newRow("a need below 0 counts as 0") << 3 << -2 << "0/0" << true << 0.0;
    }
    void gatesAndButton()
    {
        QFETCH(int, have);
        QFETCH(int, need);
        const NextWatchGate gate = nextWatchGate(have, need);
        QTEST(gate.countText, "count");
        QTEST(gate.met, "met");
        QFETCH(double, fraction);
        // qFuzzyCompare does not work when one side is 0, as in three of the rows. Adding 1 to
        // both sides moves the comparison away from zero.
        QVERIFY(qFuzzyCompare(1 + gate.fraction, 1 + fraction));
        // Watching comes before rating. With no progress, or 9 of 10 watched, the button asks for
        // watched movies. At 12 of 10 that gate is met, and 2 of 5 rated is what is left.
        QCOMPARE(nextWatchButtonLabel(std::nullopt), QStringLiteral("Mark movies as watched"));
        QCOMPARE(nextWatchButtonLabel(NextWatchProgress{9, 10, 0, 5}), QStringLiteral("Mark movies as watched"));
        QCOMPARE(nextWatchButtonLabel(NextWatchProgress{12, 10, 2, 5}), QStringLiteral("Rate your movies"));
    }

    // Drives the section through setState() alone, without a scene or a request, so the kept tab
    // and the changes of face can be checked step by step.
    void theSectionKeepsItsShelf()
    {
        HomeSectionPlan plan{.key = QStringLiteral("row-next-watch"), .kind = HomeSectionKind::NextWatch};
        NextWatchSection s(plan);
        NextWatchData data;
        ApiShelf fresh{QStringLiteral("fresh"), QStringLiteral("Fresh"), QStringLiteral("  Why  "), {}};
        // Has neither key nor reason, which brings out the fallbacks: the scope uses the shelf's
        // index and the reason reads as empty.
        ApiShelf other{QString(), QStringLiteral("Other"), std::nullopt, {}};
        for (int i = 1; i <= 3; ++i) {
            ApiContent c;
            c.contentId = i;
            fresh.items << c << c; // repeats are dropped
            c.contentId = 10 + i;
            other.items << c;
        }
        data.shelves = {fresh, other};
        s.setState(NextWatchView::Ready, data, {});
        // The scope ends in the shelf's key, or in its index when the key is empty, so the second
        // shelf below is "next-watch/1".
        QCOMPARE(s.shelfScope(), QStringLiteral("next-watch/fresh"));
        QCOMPARE(s.reason(), QStringLiteral("Why"));
        // Six entries went in, each id twice, and three titles come out.
        QCOMPARE(s.titles()->count(), 3);
        QVERIFY(s.hasTabs());
        s.select(1);
        QCOMPARE(s.shelfScope(), QStringLiteral("next-watch/1"));
        // The second shelf's ids start at 10 + 1 = 11, so the titles really did change with the
        // tab.
        QCOMPARE(s.titles()->titles().first().contentId, 11);
        QCOMPARE(s.reason(), QString());
        // A refresh with the same shelves keeps the tab; a shorter list clamps it where read.
        s.setState(NextWatchView::Ready, data, {});
        QCOMPARE(s.selectedIndex(), 1);
        data.shelves = {fresh};
        s.setState(NextWatchView::Ready, data, {});
        QCOMPARE(s.selectedIndex(), 1);
        // The remembered choice stays at 1, but with one shelf left the one shown is 0. Code that
        // indexes the shelves has to use the shown index.
        QCOMPARE(s.shownIndex(), 0);
        QVERIFY(!s.hasTabs());
        // Locked faces: signed out reads "Sign in" even with data; below shows the gates.
        s.setState(NextWatchView::LockedOut, data, {});
        QCOMPARE(s.buttonLabel(), QStringLiteral("Sign in"));
        QVERIFY(s.gates().isEmpty());
        data.shelves.clear();
        data.progress = NextWatchProgress{12, 10, 2, 5};
        s.setState(NextWatchView::LockedBelow, data, {});
        QCOMPARE(s.lockedTitle(), QStringLiteral("You're almost there"));
        QCOMPARE(s.buttonLabel(), QStringLiteral("Rate your movies"));
        QCOMPARE(s.gates().size(), 2);
        // The gates keep their order, watched before rated, and 12 of 10 is shown capped.
        QCOMPARE(s.gates()[0].toMap().value("countText").toString(), QStringLiteral("10/10"));
        // Teasers: unique, with a poster, at most seven.
        QList<ApiContent> teasers;
        for (int i = 1; i <= 10; ++i) {
            ApiContent c;
            // Ids run 1 to 8, then 0, then 1 again. The second teaser has no poster and the tenth
            // repeats the first. That leaves p1 and p3 to p8, which are seven, so p9 falls to the
            // limit.
            c.contentId = i % 9;
            c.posterUrl = i == 2 ? QString() : QStringLiteral("p%1").arg(i);
            teasers << c;
        }
        s.setState(NextWatchView::LockedOut, data, teasers);
        QCOMPARE(s.teaserPosters(), (QStringList{"p1", "p3", "p4", "p5", "p6", "p7", "p8"}));
    }

    // One loaded page goes through the ready, locked-below and locked-out faces in turn, so each
    // step also checks that the page leaves the face before it.
    void theRunningHomeShowsEveryFace()
    {
        signIn();
        QVERIFY(scene.load(1280, 800));
        // section() is null until the page and its rows exist, so it is tested again on each try
        // before its view is read.
        QTRY_VERIFY(section() && section()->view() == QStringLiteral("ready"));
        QQuickItem *view = showNextWatch();
        QTRY_VERIFY(findPreferVisible(view, QStringLiteral("nextWatchTabs")));
        QTRY_VERIFY(findPreferVisible(view, QStringLiteral("homeCard")));
        QCOMPARE(section()->shelfScope(), QStringLiteral("next-watch/fresh"));
        // Animations are on in this run, so the picture is taken after a pause to let them settle.
        QTest::qWait(800);
        scene.frame(QStringLiteral("next_watch_ready"));
        // The second tab, then a refresh: the tab stays.
        section()->select(1);
        QCOMPARE(section()->shelfScope(), QStringLiteral("next-watch/1"));
        controller()->refresh();
        QTRY_VERIFY(!controller()->refreshing());
        // Shows that the refresh asked the service again, so the tab checked next was kept through
        // a new answer and not merely left untouched.
        QTRY_VERIFY(m_service->count(QString::fromLatin1(kPath)) >= 2);
        QCOMPARE(section()->selectedIndex(), 1);
        // Its heading opens the shelf's see-all page under the shelf's own name.
        QQuickItem *heading = findPreferVisible(scene.find(QStringLiteral("homeSection_row-next-watch")), QStringLiteral("railHeadingTitle"));
        QVERIFY(heading);
        scene.click(heading);
        // The see-all page opens on the inner navigator. Browse, in the header test below, opens
        // on the root one.
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QObject *page = scene.inner()->topObject();
        // The label has to arrive as it was written, tags included.
        QCOMPARE(page->property("title").toString(), QStringLiteral("<b>Because</b> you watched"));
        QCOMPARE(page->property("heroScope").toString(), QStringLiteral("next-watch/1"));
        QCOMPARE(page->property("withType").toBool(), true);
        scene.key(Qt::Key_Escape);
        QTRY_COMPARE(scene.inner()->depth(), 1);

        // No shelves, with progress: the signed-in locked face with its gates.
        m_service->script(QString::fromLatin1(kPath),
                          {Answer{.json = Json{{"progress", {{"watched", 12}, {"watchedNeeded", 10}, {"rated", 2}, {"ratedNeeded", 5}}}},
                                  .times = 5}});
        // The earlier answer may still be cached. Without this, retry() could get the two shelves
        // again and never reach the script.
        api().clearCache();
        QTest::qWait(30);
        controller()->retry();
        QTRY_COMPARE(section()->view(), QStringLiteral("lockedBelow"));
        // Scrolled to and looked up again, because the item found for the ready face may not be
        // the one shown now.
        view = showNextWatch();
        QTRY_VERIFY(findPreferVisible(view, QStringLiteral("nextWatchCtaLabel")));
        QCOMPARE(findPreferVisible(view, QStringLiteral("nextWatchCtaLabel"))->property("text").toString(), QStringLiteral("Rate your movies"));
        QTRY_VERIFY(findPreferVisible(view, QStringLiteral("nextWatchGateCount")));
        QTest::qWait(500);
        scene.frame(QStringLiteral("next_watch_below"));

        // Signed out: "Sign in", whatever was loaded.
        signOut();
        // Nothing here asks for a refresh: the page has to notice the end of the session by
        // itself.
        QTRY_COMPARE(section()->view(), QStringLiteral("lockedOut"));
        // The lookup is inside the comparison, so each try reads the label of the item that is
        // there at that moment.
        QTRY_COMPARE(findPreferVisible(showNextWatch(), QStringLiteral("nextWatchCtaLabel"))->property("text").toString(),
                     QStringLiteral("Sign in"));
        scene.frame(QStringLiteral("next_watch_locked_out"));
    }

    // Opens the menu twice, first to leave it with Escape and then to pick an entry, so a
    // dismissed menu is shown to open nothing and to open again.
    void theNarrowHeaderMenuOpensBrowse()
    {
        QVERIFY(scene.load(800, 800));
        QQuickItem *button = nullptr;
        // The assignment is part of the condition, so each try looks again and button holds the
        // item once the wait succeeds.
        QTRY_VERIFY((button = scene.find(QStringLiteral("homeMenuButton"))) && button->isVisible());
        QVERIFY(scene.find(QStringLiteral("quintoWordmark")));
        // Nobody is signed in, so there is no unread count. The badge item exists all the same and
        // is just hidden.
        QVERIFY(!scene.find(QStringLiteral("homeMenuBadge"))->isVisible());
        scene.frame(QStringLiteral("home_header_800"));
        Navigator *nav = scene.root();
        // Later depths are compared with this one, so the test does not depend on how many pages
        // the shell starts with.
        const int depth = nav->depth();
        scene.click(button);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        scene.frame(QStringLiteral("home_header_menu"));
        // Dismissed: nothing opens.
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("liquidMenuPanel")));
        QCOMPARE(nav->depth(), depth);
        scene.click(button);
        QTRY_VERIFY(scene.find(QStringLiteral("liquidMenuPanel")));
        scene.click(menuRow(scene.find(QStringLiteral("liquidMenuPanel")), QStringLiteral("Browse")));
        QTRY_COMPARE(nav->depth(), depth + 1);
        // The page can be on the stack before its screen is made, so this waits for the screen
        // that the next line reads unchecked.
        QTRY_VERIFY(ShellScene::screenOf(nav->topObject()));
        QCOMPARE(ShellScene::screenOf(nav->topObject())->objectName(), QStringLiteral("BrowseScreen"));
    }

    // The real counter against the stand-in: ada has five unread, and the menu button and its
    // "Circles" entry both say so; signing out takes the badge away.
    void theMenuBadgeShowsTheSignedInUsersUnreadCount()
    {
        // The page is loaded before the sign-in, so the badge has to appear in a header that is
        // already on screen.
        QVERIFY(scene.load(800, 800));
        signIn();
        // Waits for the count itself first. A wrong number then fails here and is not mistaken for
        // a fault in the header.
        QCoro::waitFor(CircleUnread::instance().refresh());
        QCOMPARE(CircleUnread::instance().count(), 5);
        QQuickItem *badge = nullptr;
        QTRY_VERIFY((badge = scene.find(QStringLiteral("homeMenuBadge"))) && badge->isVisible());
        QCOMPARE(findPreferVisible(badge, QStringLiteral("homeMenuBadgeText"))->property("text").toString(), QStringLiteral("5"));
        scene.click(scene.find(QStringLiteral("homeMenuButton")));
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = scene.find(QStringLiteral("liquidMenuPanel"))));
        QCOMPARE(menuRow(panel, QStringLiteral("Circles"))->property("badgeText").toString(), QStringLiteral("5"));
        scene.frame(QStringLiteral("home_menu_unread_5"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!scene.find(QStringLiteral("liquidMenuPanel")));
        signOut();
        // Empties the counter directly, so the badge is seen to follow the count. The same badge
        // item is read as before, because the page stays loaded.
        CircleUnread::instance().clear();
        QTRY_VERIFY(!badge->isVisible());
    }

    // The rows sit around the two edges: 0 hides the badge, and 99 is the last count written out
    // before "99+".
    void theBadgeReadsTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << false << "";
        QTest::newRow("7") << 7 << true << "7";
        QTest::newRow("99") << 99 << true << "99";
        QTest::newRow("100") << 100 << true << "99+";
    }
    void theBadgeReadsTheCount()
    {
        QFETCH(int, count);
        // Loaded for its engine, which the component below needs. The badge itself is not put into
        // the window.
        QVERIFY(scene.load(800, 800));
        QQmlComponent component(scene.engine.get());
        component.setData("import Quintaro.Home\nHomeMenuBadge {}", QUrl());
        // The count is given at creation, so the bindings first run with it and not with a
        // default. The badge is a local and is destroyed before cleanup() unloads the engine.
        std::unique_ptr<QObject> badge(component.createWithInitialProperties({{"count", count}}));
        QVERIFY2(badge, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(badge.get());
        // The item has no parent, so isVisible() reports its own setting and no hidden ancestor
        // can affect it.
        QTEST(item->isVisible(), "shown");
        QTEST(findPreferVisible(item, QStringLiteral("homeMenuBadgeText"))->property("text").toString(), "text");
        QCOMPARE(item->height(), 18.0);
        // The height is fixed, and the width may grow with the text but never goes below it, so
        // one digit still fits a round badge.
        QVERIFY(item->width() >= 18);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class.
QUINTARO_SHELL_TEST_MAIN(TestNextWatch)

#include "test_next_watch.moc"
