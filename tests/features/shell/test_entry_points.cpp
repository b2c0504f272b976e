#include "shell_scene.h"

#include "core/theme/app_fonts.h"
#include "core/widgets/poster_action_slots.h"
#include "features/collection/collection_screen_opener.h"
#include "features/download/sheet/download_sheet.h"
#include "features/player/player_entry_points.h"
#include "features/premium/premium_opener.h"
#include "features/profile/user_profile_opener.h"

#include "support/stand_in.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QTest>

namespace {

// A missing page, a missing item and a hidden item all give an empty string, so QTRY_COMPARE can
// poll this while a page is still filling in.
QString textOf(QQuickItem *page, const char *name)
{
    auto *item = page ? page->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    return item && item->isVisible() ? item->property("text").toString() : QString();
}

// Drives a task to its end from the test's side without blocking the event loop.

} // namespace

// The entry points other screens call, opened from inside the real root view: each lands on the
// navigator it belongs to, names what it opened and goes back the way a viewer goes back.
class TestEntryPoints : public QObject
{
    Q_OBJECT

    ShellScene scene;
    std::unique_ptr<StandIn> m_service;

    QQuickItem *home() const { return scene.find(QStringLiteral("HomeScreen")); }
    QQuickItem *top(Navigator *navigator) const { return qobject_cast<QQuickItem *>(navigator->topObject()); }
    // Clicks whichever of three back buttons the top page has, tried in order. The checks return
    // from this helper alone, so a caller goes on to its own depth or done check after a failure.
    void back(Navigator *navigator)
    {
        // A page still moving in takes no taps.
        QTRY_VERIFY(!navigator->stack()->property("busy").toBool());
        QQuickItem *page = top(navigator);
        auto *button = page ? page->findChild<QQuickItem *>(QStringLiteral("premiumBack")) : nullptr;
        if (!button && page)
            button = page->findChild<QQuickItem *>(QStringLiteral("placeholderBack"));
        if (!button && page)
            button = page->findChild<QQuickItem *>(QStringLiteral("backRowButton"));
        QVERIFY(button && button->isVisible());
        scene.click(button);
    }

private slots:
    void initTestCase()
    {
        // The process-wide client talks to a stand-in, with nobody signed in.
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        installPlayerEntryPoints();
        installDownloadEntryPoints();
    }
    // Runs before each data row too, so every row starts at 1280 by 800; a failed load skips the
    // test function.
    void init() { QVERIFY(scene.load()); }
    void cleanup() { scene.unload(); }

    void layouts_data()
    {
        // One width on each side of 900, where the controller changes layout. Two tests below
        // share these rows.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    // A viewer without a session plays from a card: the stream catalogue refuses, the launch
    // settles once and the Premium page opens on the page navigator; back ends the launch.
    void playFromACardOffersPremiumWithoutASession_data() { layouts_data(); }
    void playFromACardOffersPremiumWithoutASession()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        int settled = 0;
        Watched launch;
        // Fetched after the resize, because the layout decides which navigator holds the home
        // screen.
        Navigator *pages = Navigator::of(home());
        QVERIFY(pages);
        const int depth = pages->depth();
        // The callback counts in settled by reference, so settled is declared before launch and
        // outlives it.
        launch.run(PosterActionSlots::startStream().handler()(home(), 7, QStringLiteral("p/7"), QStringLiteral("Seven"),
                                                              [&] { ++settled; }));
        // The refusal has to come back first, so this waits up to ten seconds instead of the
        // macro's default five.
        QTRY_COMPARE_WITH_TIMEOUT(pages->depth(), depth + 1, 10000);
        QCOMPARE(settled, 1);
        QCOMPARE(top(pages)->objectName(), QStringLiteral("premiumScreen"));
        QTRY_COMPARE(textOf(top(pages), "panelHeading"), QStringLiteral("6 Months — 900 ETB"));
        QCOMPARE(textOf(top(pages), "salesHeadline"), QStringLiteral("Every movie. Full speed. No ads."));
        QVERIFY(!launch.done);
        scene.frame(QStringLiteral("entry_play_premium_%1").arg(width));
        back(pages);
        QTRY_VERIFY(launch.done);
        QCOMPARE(pages->depth(), depth);
        QCOMPARE(settled, 1);
    }

    void downloadFromACardOpensTheSheetOverEverything()
    {
        Watched sheet;
        sheet.run(PosterActionSlots::showDownloadSheet().handler()(home(), 8, false, {}, 96, QStringLiteral("Eight")));
        // The sheet belongs to the root navigator even though home() sits in the inner one at this
        // width.
        QTRY_COMPARE(scene.root()->depth(), 2);
        QObject *shown = scene.root()->topObject();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QStringLiteral("downloadSheet"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(sheet.done);
        QCOMPARE(scene.root()->depth(), 1);
    }

    void premiumOpensOnceAtATime()
    {
        Watched first;
        first.run(openPremium(home()));
        Watched second;
        second.run(openPremium(home()));
        // The page from the first call is still open: the second pushes nothing.
        QVERIFY(second.done);
        Navigator *navigator = Navigator::of(home());
        QCOMPARE(top(navigator)->objectName(), QStringLiteral("premiumScreen"));
        QTRY_COMPARE(textOf(top(navigator), "panelLine"), QStringLiteral("Sign in to continue — it takes a few seconds."));
        scene.frame(QStringLiteral("entry_premium"));
        back(navigator);
        QTRY_VERIFY(first.done);
        Watched third;
        third.run(openPremium(home()));
        // A task still pending shows that a new page was pushed, so the block ended with the first
        // page.
        QVERIFY(!third.done);
        back(navigator);
        QTRY_VERIFY(third.done);
    }

    void profileHandles_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("opened");
        // The expected handle is the input without outer blanks and then without one leading at
        // sign: "  @ada " becomes "@ada", then "ada", while "@@ada" keeps its second. An empty
        // expectation means that no page opens.
        QTest::newRow("plain") << "ada" << "ada";
        QTest::newRow("blanks and an at sign") << "  @ada " << "ada";
        QTest::newRow("at sign inside stays") << "a@da" << "a@da";
        QTest::newRow("only the first at sign goes") << "@@ada" << "@ada";
        QTest::newRow("at sign alone") << "@" << "";
        QTest::newRow("blanks") << "   " << "";
    }
    void profileHandles()
    {
        QFETCH(QString, handle);
        QFETCH(QString, opened);
        Navigator *navigator = Navigator::of(home());
        const int depth = navigator->depth();
        openUserProfile(home(), QStringLiteral("Ada Lovelace"), handle);
        if (opened.isEmpty()) {
            QCOMPARE(navigator->depth(), depth);
            return;
        }
        QCOMPARE(navigator->depth(), depth + 1);
        QQuickItem *screen = top(navigator); // a page pushed by its file is its screen
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("UserProfileScreen"));
        QCOMPARE(screen->property("handle").toString(), opened);
        back(navigator);
        QTRY_COMPARE(navigator->depth(), depth);
    }

    void collectionPageNamesItsCollection_data() { layouts_data(); }
    void collectionPageNamesItsCollection()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        Navigator *navigator = Navigator::of(home());
        openCollectionScreen(home(), QStringLiteral("Trending"));
        QCOMPARE(navigator->depth(), 2);
        QQuickItem *page = nullptr;
        // The pushed page wraps its screen, and screenItem may still be null just after the push.
        QTRY_VERIFY((page = ShellScene::screenOf(top(navigator))));
        QCOMPARE(page->objectName(), QStringLiteral("CollectionScreen"));
        QTRY_COMPARE(textOf(page, "collectionTitle"), QStringLiteral("Trending"));
        scene.frame(QStringLiteral("entry_collection_%1").arg(width));
        // frame() only warns when a transition does not end, so this wait is what keeps the click
        // from being lost.
        QTRY_VERIFY(!navigator->stack()->property("busy").toBool());
        QQuickItem *button = page->findChild<QQuickItem *>(QStringLiteral("backRowButton"));
        QVERIFY(button && button->isVisible());
        scene.click(button);
        QTRY_COMPARE(navigator->depth(), 1);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestEntryPoints)

#include "test_entry_points.moc"
