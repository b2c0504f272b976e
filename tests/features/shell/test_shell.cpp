/*
 * Loads the root view and checks how the shell answers to window width, tab and sidebar clicks,
 * Esc and Ctrl+F, linked titles and the platform's back. ShellScene sends the input; the checks
 * read navigator depths, the controller's state, item geometry and single pixels of a grabbed
 * frame. From 900 pixels up, pages stack on the inner navigator beside the sidebar and the root
 * navigator holds what covers the shell; below that there is no inner navigator. The window is
 * rebuilt for each test, but sign-in, stored preferences and the slots belong to the process and
 * carry over.
 */
#include "shell_scene.h"

#include "core/deep_link/deep_links.h"
#include "core/session/auth_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/navigation/desktop_shell.h"
#include "core/navigation/pop_guard.h"
#include "features/download/downloads_tab_opener.h"
#include "features/home/title_opener.h"
#include "features/shell/desktop_actions.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

const AppPalette &c()
{
    return AppPalette::dark();
}

// Lets each channel differ by 2, which absorbs rounding when colours are blended: 40 against 42
// passes, 40 against 43 does not. Alpha is not compared.
bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// Runs the event loop until the store is ready. Without a store the result is nullopt, which
// equals neither stored true nor stored false, so a QTRY_COMPARE on it keeps polling.
std::optional<bool> storedRailCollapsed()
{
    PrefStore *prefs = QCoro::waitFor(AppStorage::instance().prefs());
    return prefs ? prefs->getBool(QString::fromLatin1(ShellController::kRailCollapsedKey)) : std::nullopt;
}

QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and some depend on it: the account footer
// test expects nobody signed in and then signs Ada in, and the tooltip test after it signs in
// another user. Tests that collapse the sidebar open it again, because the stored choice would
// shape the next window.
class TestShell : public QObject
{
    Q_OBJECT

    ShellScene scene;

private slots:
    void init() { QVERIFY(scene.load()); }
    void cleanup() { scene.unload(); }

    // --- Layouts -------------------------------------------------------------------------------

    void layoutFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        // The two widths sit on either side of the limit, so an off-by-one in the comparison
        // shows.
        QTest::newRow("narrow at 899") << 899;
        QTest::newRow("wide at 900") << 900;
    }
    void layoutFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        const bool wide = width >= 900;
        QVERIFY(scene.resize(width));
        QCOMPARE(DesktopShell::instance().wide(), wide);
        QCOMPARE(DesktopShortcuts::instance().escapeEnabled(), wide);
        QCOMPARE(DesktopShortcuts::instance().searchEnabled(), wide);

        const QImage frame = scene.frame(QStringLiteral("shell_%1").arg(width));
        QQuickItem *sidebar = scene.find(QStringLiteral("desktopSidebar"));
        QQuickItem *pill = scene.find(QStringLiteral("app-dock"));
        if (wide) {
            QVERIFY(sidebar && sidebar->isVisible());
            QCOMPARE(sidebar->width(), 240.0);
            QVERIFY(!pill || !pill->isVisible());
            QVERIFY(sameColour(pixel(frame, scene.window, {120, 400}), c().card));
            // Points are logical: 239.5 reaches the last column of the 240 px sidebar, column 239
            // at a pixel ratio of 1 and 479 at 2, where a plain 239 would give 478.
            QVERIFY(sameColour(pixel(frame, scene.window, {239.5, 400}), c().border));
            QVERIFY(sameColour(pixel(frame, scene.window, {880, 100}), c().bg));
            // Home is selected: its row carries the primary colour at 16 %.
            QVERIFY(sameColour(pixel(frame, scene.window, {200, 82}),
                               AppColors::lerp(c().card, c().primary, 0.16)));
            QVERIFY(text(scene.find(QStringLiteral("libraryHeading"))) == QStringLiteral("Library"));
        } else {
            QVERIFY(!sidebar);
            QVERIFY(pill && pill->isVisible());
            QCOMPARE(pill->height(), 68.0);
            QCOMPARE(pill->width(), 5 * 72.0 + 18);
            const QPointF topLeft = pill->mapToScene({0, 0});
            QCOMPARE(topLeft.y() + pill->height(), 800.0 - 12);
            // At 899 the centred left edge is (899 - 378) / 2 = 260.5, so half a pixel is allowed
            // for an edge placed on a whole one.
            QVERIFY(std::abs(topLeft.x() - (width - pill->width()) / 2) <= 0.5);
            QVERIFY(sameColour(pixel(frame, scene.window, topLeft + QPointF(5, 34)), c().sheet));
            // Left of the home page's 16 px inset: the window's own background.
            QVERIFY(sameColour(pixel(frame, scene.window, {4, 300}), c().bg));
        }
    }

    void dockItemsShareTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("itemWidth");
        // The widths follow (width - 50) / 5 with a ceiling of 72: 380 gives 66, 410 gives exactly
        // 72, and 800 would give 150 but stays at 72.
        QTest::newRow("380") << 380 << 66.0;
        QTest::newRow("410") << 410 << 72.0;
        QTest::newRow("800") << 800 << 72.0;
    }
    void dockItemsShareTheWidth()
    {
        QFETCH(int, width);
        QFETCH(double, itemWidth);
        QVERIFY(scene.resize(width));
        for (const char *label : {"Home", "Search", "Downloads", "Collections", "Me"}) {
            QQuickItem *item = scene.find(QStringLiteral("dockItem:") + QString::fromLatin1(label));
            QVERIFY2(item, label);
            QCOMPARE(item->width(), itemWidth);
        }
        if (width == 380)
            scene.frame(QStringLiteral("shell_380"));
    }

    // --- Tabs ----------------------------------------------------------------------------------

    void tabsAreBuiltOnFirstVisitAndKeepTheirState()
    {
        ShellController *shell = scene.controller();
        QVERIFY(scene.find(QStringLiteral("HomeScreen")));
        QVERIFY(!scene.find(QStringLiteral("MeScreen")));
        QVERIFY(!scene.find(QStringLiteral("DownloadsScreen")));

        shell->go(DockTab::Me);
        // The QPointer turns null if the screen is destroyed, so the checks below tell a hidden
        // screen from a lost one.
        QPointer<QQuickItem> me = scene.find(QStringLiteral("MeScreen"));
        QVERIFY(me);
        QVERIFY(me->isVisible());
        // A dynamic property set from here is lost with the object, so reading 7 at the end proves
        // that the screen was not rebuilt.
        me->setProperty("viewerState", 7);

        shell->go(DockTab::Home);
        QVERIFY(me && !me->isVisible());
        // Across 900 pixels both ways the screens are the same, with their state.
        QVERIFY(scene.resize(800));
        // Same address, so the item was carried over to the other layout and not made anew.
        QCOMPARE(scene.find(QStringLiteral("MeScreen")), me.data());
        QVERIFY(scene.resize(1000));
        QCOMPARE(scene.find(QStringLiteral("MeScreen")), me.data());
        QCOMPARE(me->property("viewerState").toInt(), 7);
        QCOMPARE(shell->selectedTab(), int(DockTab::Home));
    }

    void choosingTheSelectedTabReturnsItToItsRoot()
    {
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        openContentDetail(home, 5);
        QCOMPARE(scene.inner()->depth(), 2);
        QCOMPARE(scene.root()->depth(), 1);
        // Home is already the selected tab here, so the click changes no tab and only pops.
        scene.click(scene.find(QStringLiteral("sidebarRow:Home")));
        QTRY_COMPARE(scene.inner()->depth(), 1);
    }

    void aCardInsideTheContentOpensBesideTheSidebar()
    {
        openContentDetail(scene.find(QStringLiteral("HomeScreen")), 77, QStringLiteral("Arrival"));
        QCOMPARE(scene.inner()->depth(), 2);
        QQuickItem *detail = ShellScene::screenOf(scene.inner()->topObject());
        QVERIFY(detail);
        QCOMPARE(detail->property("contentId").toDouble(), 77.0);
        QCOMPARE(detail->property("title").toString(), QStringLiteral("Arrival"));
        // Capped at 1100 and centred in the space beside the sidebar.
        QVERIFY(scene.resize(1600));
        // resize() waits for the window and the controller, not for the page's own layout, so the
        // width is polled.
        QTRY_COMPARE(detail->width(), 1100.0);
        // The content area is 1600 - 240 = 1360 wide, which leaves 130 on each side of the page
        // and puts it at 370.
        QCOMPARE(detail->mapToScene({0, 0}).x(), 240 + (1600 - 240 - 1100) / 2.0);
        scene.frame(QStringLiteral("shell_detail_1600"));
    }

    // --- Esc and Ctrl+F ------------------------------------------------------------------------

    void escLeavesTheFieldThenPopsTheRootThenTheInnerNavigator()
    {
        openContentDetail(scene.find(QStringLiteral("HomeScreen")), 11);
        // The scene now has something for three Esc presses: a focused field, a root page over the
        // shell and a detail page in the inner navigator.
        QQuickItem *field = scene.pushPageWithField();
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(scene.root()->depth(), 2);
        QCOMPARE(scene.inner()->depth(), 2);

        // The focused field takes the first press, and neither navigator moves.
        scene.key(Qt::Key_Escape);
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(scene.root()->depth(), 2);
        QCOMPARE(scene.inner()->depth(), 2);

        // The root goes first because its page lies over the inner navigator's.
        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.root()->depth(), 1);
        QCOMPARE(scene.inner()->depth(), 2);

        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.inner()->depth(), 1);

        // With both navigators at their first route, Esc has nothing left to pop and must not
        // empty either.
        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.inner()->depth(), 1);
        QCOMPARE(scene.root()->depth(), 1);
    }

    void narrowLeavesEscAndCtrlFToOthers()
    {
        QVERIFY(scene.resize(899));
        QQuickItem *field = scene.pushPageWithField();
        QTRY_VERIFY(field->hasActiveFocus());
        scene.key(Qt::Key_Escape);
        scene.key(Qt::Key_F, Qt::ControlModifier);
        // There is no event to wait for when nothing should happen, so a wrong reaction gets 100
        // ms to show itself.
        QTest::qWait(100);
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(scene.root()->depth(), 2);
        QVERIFY(!scene.controller()->searchOpen());

        // Back at 900 the shell takes both keys again.
        QVERIFY(scene.resize(900));
        // The page is on the root navigator and so outlived the change of layout; the first press
        // takes the focus and the second pops.
        scene.key(Qt::Key_Escape);
        QVERIFY(!field->hasActiveFocus());
        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.root()->depth(), 1);
    }

    void ctrlFOpensOneSearchOverlay()
    {
        ShellController *shell = scene.controller();
        scene.key(Qt::Key_F, Qt::ControlModifier);
        // Sent before the overlay is waited for, so a second request meets one that may still be
        // opening.
        scene.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shell->searchOpen());
        QCOMPARE(scene.root()->depth(), 2);
        // The overlay adds to the root's depth but does not count as a page.
        QVERIFY(!scene.root()->topIsPage());
        QCOMPARE(scene.window->contentItem()->findChildren<QObject *>(QStringLiteral("SearchOverlay")).size(), 1);
        QQuickItem *field = scene.find(QStringLiteral("searchField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        scene.frame(QStringLiteral("shell_search"));

        // The first Esc leaves the search field, the second closes the overlay.
        scene.key(Qt::Key_Escape);
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(scene.root()->depth(), 2);
        scene.key(Qt::Key_Escape);
        QCOMPARE(scene.root()->depth(), 1);
        QTRY_VERIFY(!shell->searchOpen());

        scene.key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(100);
        QVERIFY(!shell->searchOpen());
        QCOMPARE(scene.root()->depth(), 1);
    }

    // --- Sidebar -------------------------------------------------------------------------------

    void libraryPagesStackBesideTheSidebar()
    {
        ShellController *shell = scene.controller();
        scene.click(scene.find(QStringLiteral("sidebarRow:Browse")));
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QCOMPARE(shell->libraryKey(), QStringLiteral("browse"));
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        // Circles goes on top of Browse and does not replace it, so Home, Browse and Circles make
        // three.
        QTRY_COMPARE(scene.inner()->depth(), 3);
        QCOMPARE(shell->libraryKey(), QStringLiteral("circles"));
        QCOMPARE(ShellScene::screenOf(scene.inner()->topObject())->objectName(), QStringLiteral("CirclesScreen"));
        const QImage frame = scene.frame(QStringLiteral("shell_library"));
        // Circles selected, Home not.
        QVERIFY(sameColour(pixel(frame, scene.window, {200, 241}), AppColors::lerp(c().card, c().primary, 0.16)));
        QVERIFY(sameColour(pixel(frame, scene.window, {200, 82}), c().card));

        // Closing Circles leaves Browse showing, with no row selected.
        QVERIFY(scene.inner()->maybePop());
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QCOMPARE(ShellScene::screenOf(scene.inner()->topObject())->objectName(), QStringLiteral("BrowseScreen"));
        QCOMPARE(shell->libraryKey(), QString());

        // Home closes every library page and is selected again.
        scene.click(scene.find(QStringLiteral("sidebarRow:Home")));
        QTRY_COMPARE(scene.inner()->depth(), 1);
        QCOMPARE(shell->selectedTab(), int(DockTab::Home));
        QCOMPARE(shell->libraryKey(), QString());
    }

    void narrowingClosesThePagesBesideTheSidebar()
    {
        ShellController *shell = scene.controller();
        scene.click(scene.find(QStringLiteral("sidebarRow:Browse")));
        // The controller's depth() follows the inner navigator with a delay, so it is polled where
        // the navigator's own depth could be read at once.
        QTRY_COMPARE(shell->depth(), 2);
        QVERIFY(scene.resize(800));
        QVERIFY(!scene.inner());
        // Without an inner navigator the controller reports depth 0, not 1, and forgets the
        // library page.
        QCOMPARE(shell->libraryKey(), QString());
        QCOMPARE(shell->depth(), 0);
        // A new inner navigator starts from its first route.
        QVERIFY(scene.resize(1000));
        QTRY_VERIFY(scene.inner());
        QCOMPARE(scene.inner()->depth(), 1);
        QTRY_COMPARE(shell->depth(), 1);
        QVERIFY(scene.find(QStringLiteral("HomeScreen"))->isVisible());
    }

    void collapsedSidebarIsRemembered()
    {
        ShellController *shell = scene.controller();
        // The button flips the state, so the steps below hold only from an open sidebar.
        QTRY_VERIFY(!shell->railCollapsed());
        scene.click(scene.find(QStringLiteral("railToggle")));
        QVERIFY(shell->railCollapsed());
        // The flag changes at once but the write may come later; unloading before it would let the
        // reload read the old value.
        QTRY_COMPARE(storedRailCollapsed(), std::optional<bool>(true));
        QCOMPARE(scene.find(QStringLiteral("desktopSidebar"))->width(), 62.0);

        // After a restart the sidebar opens collapsed, without the heading or labels.
        scene.unload();
        QVERIFY(scene.load());
        QTRY_COMPARE(scene.find(QStringLiteral("desktopSidebar"))->width(), 62.0);
        // Collapsing hides these items and keeps them in the tree, so find() still returns them.
        QVERIFY(!scene.find(QStringLiteral("libraryHeading"))->isVisible());
        QVERIFY(!scene.find(QStringLiteral("accountLabel"))->isVisible());
        const QImage frame = scene.frame(QStringLiteral("shell_collapsed"));
        QVERIFY(sameColour(pixel(frame, scene.window, {30, 400}), c().card));
        QVERIFY(sameColour(pixel(frame, scene.window, {61.5, 400}), c().border));
        // Just right of the rail, before the page's own margin ends: the page background.
        QVERIFY(sameColour(pixel(frame, scene.window, {70, 400}), c().bg));
        // The Downloads row still has its download count badge.
        QVERIFY(scene.find(QStringLiteral("sidebarRow:Downloads"))->findChild<QQuickItem *>(
            QStringLiteral("DownloadCountBadge")));

        // Puts the stored value back to open for the tests that follow.
        scene.click(scene.find(QStringLiteral("railToggle")));
        QTRY_COMPARE(scene.find(QStringLiteral("desktopSidebar"))->width(), 240.0);
        QTRY_COMPARE(storedRailCollapsed(), std::optional<bool>(false));
    }

    void accountFooterOpensSignInOrMe()
    {
        ShellController *shell = scene.controller();
        QCOMPARE(text(scene.find(QStringLiteral("accountLabel"))), QStringLiteral("Sign in"));
        QCOMPARE(text(scene.find(QStringLiteral("accountInitial"))), QStringLiteral("?"));
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QCOMPARE(ShellScene::screenOf(scene.inner()->topObject())->objectName(), QStringLiteral("loginScreen"));
        // The sign-in page has a library key of its own, which takes the selection off Home
        // although Home stays the selected tab.
        QCOMPARE(shell->libraryKey(), QStringLiteral("signin"));
        QCOMPARE(shell->selectedTab(), int(DockTab::Home));
        const QImage frame = scene.frame(QStringLiteral("shell_sign_in"));
        // Neither the footer nor Home is selected while the sign-in page shows.
        QVERIFY(sameColour(pixel(frame, scene.window, {200, 82}), c().card));
        QVERIFY(sameColour(pixel(frame, scene.window, {200, 800 - 10 - 23}), c().card));

        AuthUser ada;
        ada.id = QStringLiteral("u-ada");
        ada.name = QStringLiteral("Ada Lovelace");
        // The footer's text is compared without waiting, so the sign-in has to reach the labels
        // before applyLocal() returns.
        AuthService::instance().applyLocal(ada);
        QCOMPARE(text(scene.find(QStringLiteral("accountLabel"))), QStringLiteral("Ada Lovelace"));
        QCOMPARE(text(scene.find(QStringLiteral("accountInitial"))), QStringLiteral("A"));
        scene.click(scene.find(QStringLiteral("accountFooter")));
        // The same click now leads to Me, and the sign-in page is closed on the way, which brings
        // the inner depth back to 1.
        QTRY_COMPARE(shell->selectedTab(), int(DockTab::Me));
        QCOMPARE(scene.inner()->depth(), 1);
        QVERIFY(scene.find(QStringLiteral("MeScreen"))->isVisible());
        scene.frame(QStringLiteral("shell_signed_in_me"));
    }

    // The collapsed sidebar names the account in a tooltip: markup in a name is shown as
    // written, never drawn, and the picture it names is never fetched.
    void anAccountNameInTheTooltipIsPlainText()
    {
        QTcpServer tracker;
        QVERIFY(tracker.listen(QHostAddress(QHostAddress::LocalHost), 0));
        int fetched = 0;
        connect(&tracker, &QTcpServer::newConnection, this, [&fetched] { ++fetched; });
        const QString name =
            QStringLiteral("<img src=\"http://127.0.0.1:%1/tracker.png\"><b>Mallory</b>").arg(tracker.serverPort());
        AuthUser user;
        user.id = QStringLiteral("u-mallory");
        user.name = name;
        AuthService::instance().applyLocal(user);

        ShellController *shell = scene.controller();
        if (!shell->railCollapsed())
            scene.click(scene.find(QStringLiteral("railToggle")));
        QTRY_COMPARE(scene.find(QStringLiteral("desktopSidebar"))->width(), 62.0);
        QQuickItem *footer = scene.find(QStringLiteral("accountFooter"));
        QTest::mouseMove(scene.window, footer->mapToScene(QPointF(footer->width() / 2, footer->height() / 2)).toPoint());
        // The tooltip on show (closed ones of other rows may be in the tree too).
        const auto shownTip = [this]() -> QQuickItem * {
            // find() stops at the first item of a name, shown or hidden, and several tooltips may
            // share this one. This walk goes level by level through the visual children and takes
            // only a visible text that holds Mallory.
            QList<QQuickItem *> open{scene.window->contentItem()};
            while (!open.isEmpty()) {
                QQuickItem *item = open.takeFirst();
                if (item->objectName() == QLatin1String("appToolTipText") && item->isVisible()
                    && item->property("text").toString().contains(QLatin1String("Mallory")))
                    return item;
                open += item->childItems();
            }
            return nullptr;
        };
        QTRY_VERIFY(shownTip());
        QQuickItem *tip = shownTip();
        QCOMPARE(tip->property("text").toString(), name);
        // Equal text alone would not do: rich text keeps the same string and differs in how it is
        // drawn.
        QCOMPARE(tip->property("textFormat").toInt(), int(Qt::PlainText));
        scene.frame(QStringLiteral("shell_account_tooltip_plain"));
        // Checked after frame(), which gives the view time in which a picture load could have
        // connected.
        QCOMPARE(fetched, 0);

        QTest::mouseMove(scene.window, QPoint(640, 400));
        scene.click(scene.find(QStringLiteral("railToggle")));
        QTRY_VERIFY(!shell->railCollapsed());
    }

    // --- Hooks ---------------------------------------------------------------------------------

    void hooksAreFilledAndEmptiedByTheirOwner()
    {
        ShellController *shell = scene.controller();
        const void *owner = shell;
        QCOMPARE(DownloadsTabOpener::slot().owner(), owner);
        QCOMPARE(DeepLinks::onTitle().owner(), owner);
        QCOMPARE(DesktopEscapeAction::slot().owner(), owner);
        QCOMPARE(DesktopSearchAction::slot().owner(), owner);

        // Narrow: the shortcut slots are empty, the other hooks stay.
        QVERIFY(scene.resize(899));
        QVERIFY(!DesktopEscapeAction::slot().isSet());
        QVERIFY(!DesktopSearchAction::slot().isSet());
        QCOMPARE(DownloadsTabOpener::slot().owner(), owner);
        QVERIFY(scene.resize(900));
        QCOMPARE(DesktopEscapeAction::slot().owner(), owner);

        // Disposal empties what still holds the shell's, and only that.
        {
            // Takes the search slot over from the shell. Unloading then has to empty the other
            // slots and leave this one, since its owner is no longer the shell.
            SlotScope search(DesktopSearchAction::slot(), []() -> QCoro::Task<void> { co_return; });
            scene.unload();
            QVERIFY(!DownloadsTabOpener::slot().isSet());
            QVERIFY(!DeepLinks::onTitle().isSet());
            QVERIFY(!DesktopEscapeAction::slot().isSet());
            QCOMPARE(DesktopSearchAction::slot().owner(), static_cast<const void *>(&search));
        }
        QVERIFY(!DesktopSearchAction::slot().isSet());

        QVERIFY(scene.load());
        // The same for the downloads slot, with the scope alive past the unload. cleanup() unloads
        // once more and finds no engine left to destroy.
        SlotScope opener(DownloadsTabOpener::slot(), [] {});
        scene.unload();
        QCOMPARE(DownloadsTabOpener::slot().owner(), static_cast<const void *>(&opener));
    }

    void downloadsOpenerShowsTheDownloads_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 800;
        QTest::newRow("wide") << 1280;
    }
    void downloadsOpenerShowsTheDownloads()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        // A page over the shell, as the player is.
        QVERIFY(scene.pushPageWithField());
        QCOMPARE(scene.root()->depth(), 2);
        QVERIFY(DownloadsTabOpener::open());
        // The page over the shell is popped before open() returns, or the downloads would be shown
        // beneath it.
        QCOMPARE(scene.root()->depth(), 1);
        if (width < 900) {
            QCOMPARE(scene.controller()->selectedTab(), int(DockTab::Downloads));
            QTRY_VERIFY(scene.find(QStringLiteral("DownloadsScreen")) &&
                        scene.find(QStringLiteral("DownloadsScreen"))->isVisible());
        } else {
            QCOMPARE(scene.controller()->libraryKey(), QStringLiteral("downloads"));
            QCOMPARE(ShellScene::screenOf(scene.inner()->topObject())->objectName(),
                     QStringLiteral("DownloadsScreen"));
        }
    }

    // --- Linked titles and back ----------------------------------------------------------------

    void aLinkOverADialogOpensAtOnceOverTheShell()
    {
        auto *component = new QQmlComponent(scene.engine.get(), scene.window);
        component->setData("import QtQuick.Controls.Basic\nPopup { width: 200; height: 100 }", QUrl());
        // A Popup needs a visual parent to open, so it gets the window's content item at creation.
        QObject *dialog = component->createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(scene.window->contentItem())}});
        QVERIFY(dialog);
        // Made from C++, it is ours to free: it goes with the window.
        dialog->setParent(scene.window);
        scene.root()->showPopup(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());

        DeepLinks::deliver(QStringLiteral("https://www.quintaro.app/content/42"));
        // The depth was 2 with the dialog as well, so topIsPage() is what shows that the linked
        // page took its place.
        QCOMPARE(scene.root()->depth(), 2);
        QVERIFY(scene.root()->topIsPage());
        QQuickItem *detail = ShellScene::screenOf(scene.root()->topObject());
        QCOMPARE(detail->property("contentId").toDouble(), 42.0);
        // Over the whole shell, sidebar included.
        QCOMPARE(detail->mapToScene({0, 0}).x(), (1280 - 1100) / 2.0);
        QCOMPARE(scene.inner()->depth(), 1);
        scene.frame(QStringLiteral("shell_linked_title"));

        // Another path to the title already on top, and then a foreign host: neither may add a
        // page.
        DeepLinks::deliver(QStringLiteral("https://quintaro.app/movie/42"));
        DeepLinks::deliver(QStringLiteral("https://elsewhere.example/content/42"));
        // Longer than the 550 ms that the next test expects of a delayed opening, so a late page
        // would be seen.
        QTest::qWait(700);
        QCOMPARE(scene.root()->depth(), 2);
    }

    void aLinkPastAPageWaitsForTheWindowToSettle()
    {
        QVERIFY(scene.pushPageWithField());
        QElapsedTimer clock;
        clock.start();
        DeepLinks::deliver(QStringLiteral("https://quintaro.app/content/9"));
        QCOMPARE(scene.root()->depth(), 1);
        QTRY_COMPARE(scene.root()->depth(), 2);
        // The clock was started before the link was delivered, so the measured time cannot come
        // out shorter than the pause.
        QVERIFY2(clock.elapsed() >= 550, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ShellScene::screenOf(scene.root()->topObject())->property("contentId").toDouble(), 9.0);
    }

    void backPopsTheInnerNavigatorOverTheShell()
    {
        ShellController *shell = scene.controller();
        openContentDetail(scene.find(QStringLiteral("HomeScreen")), 3);
        QTRY_COMPARE(shell->depth(), 2);
        QQuickItem *page = scene.shell();
        PopGuard *guard = PopGuard::of(page);
        QVERIFY(guard);
        // The guard refuses to let the shell's page go while the inner navigator has a page to
        // pop.
        QVERIFY(!guard->allowed());
        shell->platformBack();
        QCOMPARE(scene.inner()->depth(), 1);
        QTRY_COMPARE(shell->depth(), 1);
        QVERIFY(guard->allowed());
        QCOMPARE(scene.root()->depth(), 1);
    }

    void depthChangesOncePerTurn()
    {
        ShellController *shell = scene.controller();
        // Lets the first change after loading pass before the spy starts counting.
        QTRY_COMPARE(shell->depth(), 1);
        QSignalSpy changed(shell, &ShellController::depthChanged);
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        openContentDetail(home, 1);
        // Both pushes fall in one turn of the event loop, so depth() goes from 1 to 3 with a
        // single signal.
        openContentDetail(home, 2);
        QTRY_COMPARE(shell->depth(), 3);
        // Gives a second signal time to arrive before the count.
        QTest::qWait(50);
        QCOMPARE(changed.count(), 1);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestShell)

#include "test_shell.moc"
