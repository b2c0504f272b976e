/*
 * Opens the pop-up menu in a real window and checks where it lands, what its rows show and what it
 * reports on closing. init() loads a scene with a backdrop and three anchors into the shared rig
 * before each test and each data row. open() then calls the scene's own open function, which
 * passes the request to LiquidMenu.show with a callback that stores the outcome in the window's
 * result and closes properties. The helpers read the panel and its rows from the live item tree,
 * while placement() and badgeTexts() call the C++ functions directly.
 */
#include "support/view_rig.h"

#include "core/widgets/liquid_menu.h"
#include "core/widgets/menu_placement.h"

// The pop-up menu: placement at the window's edges, rows, badges and how it closes.
class TestLiquidMenu : public QObject
{
    Q_OBJECT

    ViewRig rig;

    // Searches the tree afresh on each call and returns null when no panel is there. The tests use
    // that to wait for the menu both to appear and to go away.
    QQuickItem *layer()
    {
        for (QQuickItem *i : ViewRig::descendants(rig.window->contentItem()))
            if (i->objectName() == u"liquidMenuPanel")
                return i;
        return nullptr;
    }
    // Rows are recognised by having a badgeRevision property, and hidden ones are left out. The
    // tests index the result, so the tree order has to match the order of the items passed in.
    QList<QQuickItem *> rows()
    {
        QList<QQuickItem *> out;
        for (QQuickItem *i : ViewRig::descendants(rig.window->contentItem()))
            if (i->property("badgeRevision").isValid() && i->isVisible())
                out << i;
        return out;
    }
    // The rectangle is mapped to the scene, so it includes the scale of the opening animation.
    // Call it only while the panel exists, because the result of layer() is used directly.
    QRectF panelRect() { auto *p = layer(); return p->mapRectToScene(QRectF(0, 0, p->width(), p->height())); }

    void open(const char *anchor, const QVariantList &items, const QVariant &selected, const QVariantMap &options = {})
    {
        // Parameters of a QML function arrive as var, so each argument has to be wrapped as a
        // QVariant for the call to match.
        QMetaObject::invokeMethod(rig.window.get(), "open", Q_ARG(QVariant, QVariant::fromValue(rig.find(anchor))),
                                  Q_ARG(QVariant, items), Q_ARG(QVariant, selected), Q_ARG(QVariant, options));
        QTRY_VERIFY(layer());
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        // The panel grows in from a little smaller; its geometry is read once it is whole, which a
        // busy machine reaches later than the animation's own time.
        QTRY_COMPARE(panelRect().width(), layer()->width());
    }

    static QVariantList sortItems()
    {
        // Each item is a pair: the value reported when the row is chosen, then the label shown.
        return {QVariantList{"position", "Sort"}, QVariantList{"size", "Size"}, QVariantList{"name", "Name"}};
    }

private slots:
    void placement_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("overlay");
        QTest::addColumn<bool>("below");
        QTest::addColumn<bool>("right");
        // The distance from the overlay's left side, or from its right side when right-aligned. In
        // the "right edge" row the anchor ends at 690, so the edge is 800 - 690 = 110.
        QTest::addColumn<double>("edge");
        // Measured from the top when the menu opens below and from the bottom when it opens above,
        // with a gap of 8. An anchor from 100 to 130 gives 130 + 8 = 138, and one starting at 550
        // in a height of 600 gives 600 - 550 + 8 = 58.
        QTest::addColumn<double>("vertical");
        QTest::addColumn<double>("minWidth");
        // The space left after the menu's start and 8 px at the far side, held between 120 and
        // 420. With a start of 146 in a height of 296 that is 296 - 146 - 8 = 142. The cramped row
        // would get 190 - 98 - 8 = 84 and is raised to 120.
        QTest::addColumn<double>("maxHeight");
        // Near the bottom with more room above: above, bottom edge 8 px over the anchor.
        QTest::newRow("bottom") << QRectF(100, 550, 40, 30) << QSizeF(800, 600) << false << false << 100.0
                                << 58.0 << 0.0 << 420.0;
        // 150 px from the right edge: right-aligned on the anchor's right edge.
        QTest::newRow("right edge") << QRectF(650, 100, 40, 30) << QSizeF(800, 600) << true << true << 110.0
                                    << 138.0 << 0.0 << 420.0;
        // An anchor 240 wide passes its width on as the minimum, while the anchors of 120 and less
        // in the other rows expect 0.
        QTest::newRow("wide anchor") << QRectF(100, 100, 240, 30) << QSizeF(800, 600) << true << false << 100.0
                                     << 138.0 << 240.0 << 420.0;
        // 150 below, 100 above: below, 142 high at most.
        QTest::newRow("150 below 100 above") << QRectF(100, 108, 120, 30) << QSizeF(800, 296) << true << false
                                             << 100.0 << 146.0 << 0.0 << 142.0;
        // Very little room either way: never lower than 120.
        QTest::newRow("cramped") << QRectF(100, 60, 120, 30) << QSizeF(800, 190) << true << false << 100.0 << 98.0
                                 << 0.0 << 120.0;
        // The anchor starts 20 px outside the overlay, so the menu is held 8 px inside the left
        // side instead of following it.
        QTest::newRow("left clamp") << QRectF(-20, 100, 40, 30) << QSizeF(800, 600) << true << false << 8.0
                                    << 138.0 << 0.0 << 420.0;
    }
    void placement()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, overlay);
        const MenuPlacement p = MenuPlacement::place(anchor, overlay);
        // QTEST compares with the named column of the current data row.
        QTEST(p.below, "below");
        QTEST(p.rightAligned, "right");
        QTEST(p.edge, "edge");
        QTEST(p.verticalEdge, "vertical");
        QTEST(p.minWidth, "minWidth");
        QTEST(p.maxHeight, "maxHeight");
        // The table holds no maximum width. Only its relation to the minimum is checked, since a
        // maximum below the minimum could not be met.
        QVERIFY(p.maxWidth >= p.minWidth);
    }

    void badgeTexts()
    {
        // Zero and negative counts give an empty text, 99 is the last number written out, and 100
        // is the first to become "99+".
        QCOMPARE(LiquidMenu::badgeText(0), QString());
        QCOMPARE(LiquidMenu::badgeText(-3), QString());
        QCOMPARE(LiquidMenu::badgeText(7), QStringLiteral("7"));
        QCOMPARE(LiquidMenu::badgeText(99), QStringLiteral("99"));
        QCOMPARE(LiquidMenu::badgeText(100), QStringLiteral("99+"));
    }

    void init()
    {
        QVERIFY(rig.load(R"(
            id: win
            property var result: "<open>"
            property int closes: 0
            property int unread: 7
            function open(anchor, items, selected, options) {
                if (options.badges)
                    options.badges = { circles: function() { return win.unread } }
                if (options.badgeListenable)
                    options.badgeListenable = win
                LiquidMenu.show(anchor, anchor, items, selected, options, function(v) {
                    win.result = v === undefined ? "<none>" : v; win.closes++ })
            }
            Rectangle { anchors.fill: parent
                gradient: Gradient { GradientStop { position: 0; color: "#3b6fd1" } GradientStop { position: 1; color: "#d14b3b" } }
                Repeater { model: 12; AppText { x: 20; y: 20 + index * 36; text: "Background line " + index; font: AppTypography.head(22) } }
            }
            Rectangle { objectName: "topLeft"; x: 20; y: 20; width: 80; height: 32; color: "#E8A13A" }
            Rectangle { objectName: "bottomRight"; x: parent.width - 150; y: parent.height - 52; width: 130; height: 32; color: "#E8A13A" }
            Rectangle { objectName: "wide"; x: 20; y: 200; width: 240; height: 32; color: "#E8A13A" }
        )", 640, 520));
    }

    void opensBelowAndChoosesARow()
    {
        open("topLeft", sortItems(), QStringLiteral("size"));
        const QRectF panel = panelRect();
        QCOMPARE(panel.left(), 20.0);
        // The anchor's top of 20, its height of 32 and the gap of 8 put the panel at 60.
        QCOMPARE(panel.top(), 20.0 + 32 + 8);
        const auto r = rows();
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0]->width(), r[1]->width());
        int checks = 0;
        for (QQuickItem *row : r) {
            auto *check = row->findChild<QQuickItem *>(QStringLiteral("menuCheck"));
            if (check->isVisible()) {
                ++checks;
                QCOMPARE(row->property("label").toString(), QStringLiteral("Size"));
            }
        }
        // Exactly one check may show, and the loop has already tied it to "Size", the label of the
        // selected value.
        QCOMPARE(checks, 1);
        rig.grab(QStringLiteral("menu_below"));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(r[2]));
        QTRY_COMPARE(rig.window->property("result").toString(), QStringLiteral("name"));
        QTRY_VERIFY(!layer());
        // Counted after the panel has gone, so a second callback during closing would be noticed.
        QCOMPARE(rig.window->property("closes").toInt(), 1);
    }

    void atTheBottomRightItOpensAboveAndRightAligned()
    {
        open("bottomRight", sortItems(), QVariant());
        const QRectF panel = panelRect();
        // The anchor is 130 wide and starts at 640 - 150 = 490, so its right edge is at 620. Its
        // top is at 520 - 52 = 468, which puts the panel's bottom at 460.
        QCOMPARE(panel.right(), 640.0 - 20);
        QCOMPARE(panel.bottom(), 520.0 - 52 - 8);
        // An empty QVariant selects nothing, so none of the rows may show a check.
        for (QQuickItem *row : rows())
            QVERIFY(!row->findChild<QQuickItem *>(QStringLiteral("menuCheck"))->isVisible());
        rig.grab(QStringLiteral("menu_above_right"));
        // A tap outside the panel dismisses it without a value.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, QPoint(300, 120));
        QTRY_COMPARE(rig.window->property("result").toString(), QStringLiteral("<none>"));
    }

    void aWideAnchorSetsTheMinimumWidth()
    {
        open("wide", sortItems(), QVariant());
        // The short labels need less room than the anchor's 240 px, so the panel ends up exactly
        // as wide as the anchor.
        QCOMPARE(panelRect().width(), 240.0);
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QTRY_COMPARE(rig.window->property("result").toString(), QStringLiteral("<none>"));
        QTRY_VERIFY(!layer());
    }

    void glyphRowsWithABadgeThatFollowsItsSource()
    {
        QQmlComponent icons(&rig.engine);
        // Icons is only reachable from QML here, so a small component on the same engine builds
        // the map from row value to glyph.
        icons.setData("import QtQml; import Quintaro.Theme; QtObject { property var map: "
                      "({ browse: Icons.eye, circles: Icons.infoCircle }) }",
                      QUrl(QStringLiteral("qrc:/test/Icons.qml")));
        std::unique_ptr<QObject> holder(icons.create());
        QVariantMap options{{"icons", holder->property("map")}, {"badges", true}, {"badgeListenable", true},
                            {"roomy", true}};
        open("topLeft", {QVariantList{"browse", "Browse"}, QVariantList{"circles", "Circles"}}, QStringLiteral("browse"),
             options);
        const auto r = rows();
        QCOMPARE(r.size(), 2);
        // "browse" is the selected value, yet rows with glyphs show no check mark.
        for (QQuickItem *row : r)
            QVERIFY(!row->findChild<QQuickItem *>(QStringLiteral("menuCheck"))->isVisible());
        auto *badge = r[1]->findChild<QQuickItem *>(QStringLiteral("menuBadge"));
        QVERIFY(badge->isVisible());
        QCOMPARE(r[1]->property("badgeText").toString(), QStringLiteral("7"));
        // The badges map has an entry for "circles" only, so the first row stays without a badge.
        QVERIFY(!r[0]->findChild<QQuickItem *>(QStringLiteral("menuBadge"))->isVisible());
        rig.grab(QStringLiteral("menu_roomy_badge"));
        // The menu stays open while the count changes. The row has to pick up 100 as "99+" by
        // itself, then hide the badge at 0.
        rig.window->setProperty("unread", 100);
        QTRY_COMPARE(r[1]->property("badgeText").toString(), QStringLiteral("99+"));
        rig.window->setProperty("unread", 0);
        QTRY_VERIFY(!badge->isVisible());
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!layer());
    }
};

QUINTARO_VIEW_TEST_MAIN(TestLiquidMenu)
#include "test_liquid_menu.moc"
