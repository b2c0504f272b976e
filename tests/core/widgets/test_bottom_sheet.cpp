/*
 * Loads a bottom sheet from QML text and checks its geometry, its ways of closing and its
 * entrance. The usual path is that sheet() composes the source, a rig local to the test loads it,
 * and the test waits for the sheet to report itself opened before it acts on the window or a
 * property. Geometry is read from the sheet's content item through panel(), state from the sheet's
 * own properties. The entrance test differs: it opens the sheet itself and samples the first
 * frame.
 */
#include "support/view_rig.h"

// The shared bottom sheet, loaded for real: its size and place on wide and narrow windows, and
// every way it closes (Esc, the barrier, its close button, a drag down).
class TestBottomSheet : public QObject
{
    Q_OBJECT

    // A sheet with a title over a body of the given natural height, opened at once.
    static QByteArray sheet(int bodyHeight, const QByteArray &extra = {}, const QByteArray &title = "Sheet title")
    {
        // The title is a parameter and not part of extra because QML refuses a property set twice
        // in one object; for the same reason extra must not set bodyHeight. The title goes in
        // unescaped, so a quote in it would end its string.
        return "BottomSheet {\n"
               "    id: sheet\n"
               "    objectName: \"sheet\"\n"
               "    title: \"" + title + "\"\n"
               "    bodyHeight: " + QByteArray::number(bodyHeight) + "\n"
               "    property int closeTaps: 0\n"
               "    onCloseTapped: { closeTaps++; result = \"fromButton\" }\n"
               "    Component.onCompleted: open()\n"
               "    " + extra + "\n"
               "    Rectangle { objectName: \"body\"; anchors.fill: parent; color: \"#E8A13A\" }\n"
               "}\n";
    }

    // The sheet is a popup, not an item, so it is found as a QObject and its place on screen is
    // taken from its content item. The scene must be loaded before this is called.
    static QQuickItem *panel(ViewRig &rig)
    {
        return rig.find<QObject>("sheet")->property("contentItem").value<QQuickItem *>();
    }

    // A popup's opened turns true only when its enter transition has ended, while visible is true
    // from the start of it until the exit has ended. Hence the tests wait on opened before
    // measuring and on visible to see a close through.
    static bool opened(ViewRig &rig) { return rig.find<QObject>("sheet")->property("opened").toBool(); }

    static void drag(ViewRig &rig, QPoint from, int down)
    {
        QTest::mousePress(rig.window.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(rig.window.get(), from + QPoint(0, down * step / 10));
        QTest::mouseRelease(rig.window.get(), Qt::LeftButton, {}, from + QPoint(0, down));
    }

private slots:
    void sizeFollowsTheBodyWithinTheWindow_data()
    {
        // The expected rectangles are centred and rest on the bottom edge: 560 wide in 1280 leaves
        // 360 on either side, and 268 tall in 800 puts the top at 532.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QRect>("expected");
        const QByteArray titled("Sheet title");
        // As tall as the grab strip (24), the title row (44) and the body.
        QTest::newRow("wide, short body") << 1280 << 800 << 200 << QByteArray() << titled
                                          << QRect(360, 800 - 268, 560, 268);
        // Capped at 85% of the window's height.
        QTest::newRow("wide, long body") << 1280 << 800 << 2000 << QByteArray() << titled << QRect(360, 120, 560, 680);
        QTest::newRow("narrow, long body") << 400 << 600 << 2000 << QByteArray() << titled << QRect(0, 90, 400, 510);
        // A maxWidth of 720 leaves (1280 - 720) / 2 = 280 at the side, and half of 800 caps the
        // height at 400.
        QTest::newRow("own width and fraction") << 1280 << 800 << 2000
                                                << QByteArray("maxWidth: 720; heightFraction: 0.5") << titled
                                                << QRect(280, 400, 720, 400);
        // Without a title only the strip stands above the body.
        QTest::newRow("no title") << 1280 << 800 << 100 << QByteArray() << QByteArray()
                                  << QRect(360, 800 - 124, 560, 124);
    }

    void sizeFollowsTheBodyWithinTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(int, bodyHeight);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, title);
        QFETCH(QRect, expected);
        MotionOff off;
        ViewRig rig;
        QVERIFY(rig.load(sheet(bodyHeight, extra, title), windowWidth, windowHeight));
        QTRY_VERIFY(opened(rig));
        QQuickItem *p = panel(rig);
        QTRY_COMPARE(p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).toRect(), expected);
        QQuickItem *body = rig.find("body");
        // The body gets what the strip and the title leave: 268 - 68 = 200 uncapped, 680 - 68 =
        // 612 capped, 124 - 24 = 100 without a title.
        QCOMPARE(body->height(), double(expected.height() - (title.isEmpty() ? 24 : 68)));
        if (QTest::currentDataTag() == QByteArrayLiteral("wide, short body"))
            rig.grab(QStringLiteral("bottom_sheet_wide"));
        if (QTest::currentDataTag() == QByteArrayLiteral("narrow, long body"))
            rig.grab(QStringLiteral("bottom_sheet_narrow"));
    }

    void closesOnEscBarrierAndButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("barrier") << QStringLiteral("barrier");
        QTest::newRow("close button") << QStringLiteral("button");
    }

    void closesOnEscBarrierAndButton()
    {
        QFETCH(QString, how);
        MotionOff off;
        ViewRig rig;
        // With a 200 px body the sheet covers x 360 to 920 and y 532 to 800, so the barrier click
        // at (640, 100) lands well above it.
        QVERIFY(rig.load(sheet(200), 1280, 800));
        QTRY_VERIFY(opened(rig));
        QObject *s = rig.find<QObject>("sheet");
        if (how == QLatin1String("esc")) {
            // A key press needs the window to be active to reach the sheet, so activation is
            // waited for here.
            rig.window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
            QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        }
        else if (how == QLatin1String("barrier"))
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, QPoint(640, 100));
        else
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(rig.find("closeSheet")));
        QTRY_VERIFY(!s->property("visible").toBool());
        // Only the close button answers; the sheet heard of it before it closed.
        const bool button = how == QLatin1String("button");
        QCOMPARE(s->property("closeTaps").toInt(), button ? 1 : 0);
        QCOMPARE(s->property("result").toString(), button ? QStringLiteral("fromButton") : QString());
    }

    void dragDownPastAQuarterCloses_data()
    {
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<bool>("fromBody");
        QTest::addColumn<int>("down");
        QTest::addColumn<bool>("closes");
        // The sheet is 268 tall: a quarter is 67.
        QTest::newRow("strip, short") << false << false << 50 << false;
        QTest::newRow("strip, far") << false << false << 120 << true;
        QTest::newRow("body, not draggable") << false << true << 120 << false;
        QTest::newRow("body, dragAnywhere") << true << true << 120 << true;
    }

    void dragDownPastAQuarterCloses()
    {
        QFETCH(bool, anywhere);
        QFETCH(bool, fromBody);
        QFETCH(int, down);
        QFETCH(bool, closes);
        MotionOff off;
        ViewRig rig;
        QVERIFY(rig.load(sheet(200, anywhere ? "dragAnywhere: true" : ""), 1280, 800));
        QTRY_VERIFY(opened(rig));
        QObject *s = rig.find<QObject>("sheet");
        QQuickItem *handle = rig.find("grabHandle");
        QVERIFY(handle);
        QCOMPARE(handle->size(), QSizeF(38, 4));
        QQuickItem *body = rig.find("body");
        // The body's top is at 600, so a drag from the body starts at y 610 and its 120 px end at
        // 730, still within the window.
        const QPoint from = fromBody ? body->mapToScene(QPointF(body->width() / 2, 10)).toPoint()
                                     : ViewRig::centre(handle);
        drag(rig, from, down);
        if (closes) {
            QTRY_VERIFY(!s->property("visible").toBool());
        } else {
            // A short drag springs back.
            QTRY_COMPARE(s->property("dragOffset").toDouble(), 0.0);
            QVERIFY(s->property("opened").toBool());
        }
    }

    // The first frame after opening already shows the sheet, a little below its place, rising
    // into it while it fades in; closing fades it out the same way.
    void entersNearItsPlaceAndVisibleInItsFirstFrame()
    {
        // Passing false keeps animations running, which this test needs to catch the sheet in the
        // middle of its entrance.
        MotionOff on(false);
        ViewRig rig;
        // Opening on load could let the first frame pass before the handler below is connected, so
        // that line is taken out and open() is called later.
        QVERIFY(rig.load(sheet(200).replace("Component.onCompleted: open()", ""), 1280, 800));
        rig.grab();
        QObject *s = rig.find<QObject>("sheet");
        QQuickItem *p = panel(rig);
        const double rest = 800 - 268;
        // A negative value means no frame has been sampled yet; the handler runs on each frame,
        // and this keeps the numbers of the first.
        double firstTop = -1;
        double firstOpacity = -1;
        // The signal comes on the GUI thread, after the frame's animations have advanced and
        // before it is rendered, so the values read are those the frame shows.
        const auto connection = QObject::connect(rig.window.get(), &QQuickWindow::afterAnimating, s, [&] {
            if (firstTop < 0) {
                firstTop = p->mapToScene(QPointF(0, 0)).y();
                firstOpacity = s->property("opacity").toDouble();
            }
        });
        QMetaObject::invokeMethod(s, "open");
        QTRY_VERIFY(firstTop >= 0);
        QObject::disconnect(connection);
        QVERIFY2(firstTop >= rest && firstTop <= rest + 32, qPrintable(QString::number(firstTop)));
        QVERIFY2(firstOpacity >= s->property("firstStep").toDouble() - 1e-6, qPrintable(QString::number(firstOpacity)));
        QVERIFY(firstOpacity > 0.1);
        rig.grab(QStringLiteral("bottom_sheet_entering"));
        QTRY_VERIFY(opened(rig));
        QCOMPARE(p->mapToScene(QPointF(0, 0)).y(), rest);
        QCOMPARE(s->property("opacity").toDouble(), 1.0);

        QMetaObject::invokeMethod(s, "close");
        QTRY_VERIFY(!s->property("visible").toBool());
        QCOMPARE(s->property("shown").toDouble(), 0.0);
    }

    void aCoveredSheetStaysOpenHiddenWithoutBarrier()
    {
        MotionOff off;
        ViewRig rig;
        QVERIFY(rig.load(sheet(200, "covered: true"), 1280, 800));
        QTRY_VERIFY(opened(rig));
        QObject *s = rig.find<QObject>("sheet");
        QVERIFY(!panel(rig)->isVisible());
        QCOMPARE(s->property("modal").toBool(), false);
        QCOMPARE(s->property("dim").toBool(), false);
        // There is no waiting here: the bindings follow the property at once, so the panel and the
        // modal flag must be back straight after it.
        s->setProperty("covered", false);
        QVERIFY(panel(rig)->isVisible());
        QCOMPARE(s->property("modal").toBool(), true);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestBottomSheet)

#include "test_bottom_sheet.moc"
