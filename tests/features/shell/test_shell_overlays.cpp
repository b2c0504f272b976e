// Menus and confirmation dialogs in the root view: they are routes of a navigator, so Esc, the
// back button, a linked title and the downloads opener close them before they touch a page, and
// a dismissed dialog answers no.

#include "shell_scene.h"

#include "core/deep_link/deep_links.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/settings_kit.h"
#include "features/download/downloads_tab_opener.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A page with a button that opens a menu and one that asks before clearing; it counts what the
// menu and the dialog answered.
constexpr char kPage[] = R"(
import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
Rectangle {
    id: page
    objectName: "overlayPage"
    color: AppColors.bg
    Tactile {
        id: menuButton
        objectName: "menuButton"
        x: 40; y: 40; width: 160; height: 40
        onTap: LiquidMenu.show(menuButton, menuButton, [["position", "Sort"], ["size", "Size"], ["name", "Name"]],
                               "size", {}, function(value) { answers.menu(value === undefined ? "none" : value) })
        Rectangle { anchors.fill: parent; radius: 20; color: AppColors.control }
        AppText { anchors.centerIn: parent; text: "Sort" }
    }
    Tactile {
        objectName: "clearButton"
        x: 40; y: 100; width: 160; height: 40
        onTap: SettingsKit.confirmDestructive(page, "Clear watch history?",
                                              "Everything you watched is forgotten.", "Clear",
                                              function(ok) { answers.dialog(ok) })
        Rectangle { anchors.fill: parent; radius: 20; color: AppColors.control }
        AppText { anchors.centerIn: parent; text: "Clear history"; color: AppColors.danger }
    }
}
)";

// What the menus and dialogs answered; it outlives the pages that asked.
class Answers : public QObject
{
    Q_OBJECT
public:
    QVariantList menus;
    QVariantList dialogs;
    Q_INVOKABLE void menu(const QVariant &value) { menus << value; }
    Q_INVOKABLE void dialog(bool ok) { dialogs << ok; }
};

void sizes()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1280;
    QTest::newRow("narrow") << 800;
}

} // namespace

class TestShellOverlays : public QObject
{
    Q_OBJECT

    ShellScene scene;
    Answers answers;

    // The navigator a page opened from the content lands on: the inner one beside the sidebar in
    // the wide layout, the root one in the narrow layout.
    Navigator *contentNavigator() const { return scene.controller()->wide() ? scene.inner() : scene.root(); }

    QQuickItem *pushPage()
    {
        scene.engine->rootContext()->setContextProperty(QStringLiteral("answers"), &answers);
        auto *component = new QQmlComponent(scene.engine.get(), scene.window);
        component->setData(kPage, QUrl());
        if (contentNavigator()->push(QVariant::fromValue(component), {}, false) < 0)
            return nullptr;
        return qobject_cast<QQuickItem *>(contentNavigator()->topObject());
    }

    QQuickItem *menuPanel() const { return scene.find(QStringLiteral("liquidMenuPanel")); }
    QQuickItem *dialog() const { return scene.find(QStringLiteral("confirmDialog")); }

    // Opens the page and, from its button, the menu (or the dialog); checks it is a route.
    QQuickItem *openOverPage(const QString &button, int *pageDepth)
    {
        QQuickItem *page = pushPage();
        if (!page)
            return nullptr;
        *pageDepth = contentNavigator()->depth();
        scene.click(scene.find(button));
        return page;
    }

private slots:
    void init()
    {
        answers.menus.clear();
        answers.dialogs.clear();
        QVERIFY(scene.load());
    }
    void cleanup() { scene.unload(); }

    // Esc closes the menu; the page under it stays, and the menu answers nothing.
    void escClosesTheMenuNotThePage_data() { sizes(); }
    void escClosesTheMenuNotThePage()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        int depth = 0;
        QQuickItem *page = openOverPage(QStringLiteral("menuButton"), &depth);
        QVERIFY(page);
        QTRY_VERIFY(menuPanel());
        // The menu is a route of the nearest navigator, over the page.
        QCOMPARE(contentNavigator()->depth(), depth + 1);
        QVERIFY(!contentNavigator()->topIsPage());
        scene.frame(QStringLiteral("overlays_menu_open_%1").arg(width));

        scene.key(Qt::Key_Escape);
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("none")});
        QCOMPARE(contentNavigator()->depth(), depth);
        QCOMPARE(contentNavigator()->topObject(), page);
        QTRY_VERIFY(!menuPanel());
        scene.frame(QStringLiteral("overlays_menu_closed_%1").arg(width));

        // A second Esc, with no menu left, pops the page (the wide layout's shortcut).
        if (width >= 900) {
            scene.key(Qt::Key_Escape);
            QCOMPARE(contentNavigator()->depth(), depth - 1);
        }
    }

    // A row chosen: its value, once, and the route is gone.
    void aChosenRowAnswersItsValue()
    {
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        QQuickItem *panel = menuPanel();
        // The third row: "Name".
        const QPointF row = panel->mapToScene(QPointF(30, panel->height() - 20));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, row.toPoint());
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("name")});
        QCOMPARE(contentNavigator()->depth(), depth);
        QTRY_VERIFY(!menuPanel());
    }

    // Esc under the dialog: it answers no and the page stays.
    void escAnswersTheDialogNo_data() { sizes(); }
    void escAnswersTheDialogNo()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        int depth = 0;
        QQuickItem *page = openOverPage(QStringLiteral("clearButton"), &depth);
        QTRY_VERIFY(dialog());
        // Over every page: a route of the root navigator.
        QVERIFY(!scene.root()->topIsPage());
        scene.frame(QStringLiteral("overlays_dialog_open_%1").arg(width));

        scene.key(Qt::Key_Escape);
        QCOMPARE(answers.dialogs, QVariantList{false});
        QTRY_VERIFY(!dialog());
        QVERIFY(scene.root()->topIsPage());
        QCOMPARE(contentNavigator()->depth(), depth);
        QCOMPARE(contentNavigator()->topObject(), page);

        // The confirm action still answers yes.
        scene.click(scene.find(QStringLiteral("clearButton")));
        QTRY_VERIFY(dialog());
        scene.click(scene.find(QStringLiteral("confirmAction")));
        QCOMPARE(answers.dialogs, (QVariantList{false, true}));
        QVERIFY(scene.root()->topIsPage());
    }

    // The platform's back action closes the menu first.
    void backClosesTheMenuFirst_data() { sizes(); }
    void backClosesTheMenuFirst()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        // The platform's back action (the pointer's back button lands on the menu's barrier).
        scene.controller()->platformBack();
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("none")});
        QCOMPARE(contentNavigator()->depth(), depth);
        QTRY_VERIFY(!menuPanel());
    }

    // A linked title opens over the shell with no menu left above it.
    void aLinkClosesTheMenuBeforeTheTitleOpens_data() { sizes(); }
    void aLinkClosesTheMenuBeforeTheTitleOpens()
    {
        QFETCH(int, width);
        // A square window: the link does not wait for a full-screen player to turn.
        QVERIFY(scene.resize(width, width));
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());

        DeepLinks::deliver(QStringLiteral("https://quintaro.app/content/77"));
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("none")});
        QTRY_VERIFY(scene.root()->topIsPage());
        QTRY_COMPARE(ShellScene::screenOf(scene.root()->topObject())->property("contentId").toDouble(), 77.0);
        QTRY_VERIFY(!menuPanel());
        for (Navigator *navigator : {scene.root(), scene.inner()})
            QVERIFY(!navigator || navigator->topIsPage());
        scene.frame(QStringLiteral("overlays_link_over_menu_%1").arg(width));
    }

    // The downloads opener, and a dialog: the dialog answers no and the downloads show.
    void theDownloadsOpenerClosesMenusAndDialogs_data() { sizes(); }
    void theDownloadsOpenerClosesMenusAndDialogs()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        QVERIFY(DownloadsTabOpener::open());
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("none")});
        QTRY_VERIFY(!menuPanel());

        QQuickItem *page = pushPage();
        QVERIFY(page);
        QTRY_VERIFY(!contentNavigator()->stack()->property("busy").toBool());
        scene.click(page->findChild<QQuickItem *>(QStringLiteral("clearButton")));
        QTRY_VERIFY(dialog());
        QVERIFY(DownloadsTabOpener::open());
        QCOMPARE(answers.dialogs, QVariantList{false});
        QTRY_VERIFY(!dialog());
        for (Navigator *navigator : {scene.root(), scene.inner()})
            QVERIFY(!navigator || navigator->topIsPage());
        if (width >= 900)
            QCOMPARE(ShellScene::screenOf(scene.inner()->topObject())->objectName(), QStringLiteral("DownloadsScreen"));
        else
            QCOMPARE(scene.controller()->selectedTab(), int(DockTab::Downloads));
        scene.frame(QStringLiteral("overlays_downloads_over_dialog_%1").arg(width));
    }

    // Choosing a tab in the sidebar closes the menu with the pages (the menu's barrier takes the
    // first click; the shell's own route to the tab goes through the inner navigator).
    void goingToATabClosesTheMenu()
    {
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        scene.controller()->go(DockTab::Home);
        QCOMPARE(answers.menus, QVariantList{QStringLiteral("none")});
        QCOMPARE(scene.inner()->depth(), 1);
        QTRY_VERIFY(!menuPanel());
    }

    // The window closes with a menu and a dialog open: nothing is left to answer into.
    void closingTheWindowWithOverlaysOpen()
    {
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        const std::unique_ptr<SettingsKit> kit(SettingsKit::create(nullptr, nullptr));
        kit->confirmDestructive(scene.shell(), QStringLiteral("Sign out?"), QString(), QStringLiteral("Sign out"));
        QTRY_VERIFY(dialog());
        scene.unload();
        QVERIFY(answers.menus.size() <= 1);
    }

    // The wide layout gives way to the narrow one: the inner navigator goes, and its menu with it.
    void aMenuGoesWithItsNavigator()
    {
        int depth = 0;
        QVERIFY(openOverPage(QStringLiteral("menuButton"), &depth));
        QTRY_VERIFY(menuPanel());
        QVERIFY(scene.resize(800));
        QTRY_VERIFY(!menuPanel());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestShellOverlays)
#include "test_shell_overlays.moc"
