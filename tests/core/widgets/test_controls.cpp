/*
 * Drives the controls the way a user would and reads their properties back. The QML tests each
 * build their own ViewRig, load a small scene, find items by objectName and send mouse or key
 * events to the window. The pop curve tests skip the scene and run TogglePopCurve directly in C++,
 * recording its scale on each frame signal. QCOMPARE is used where the result must hold as soon as
 * the event is sent, and QTRY_COMPARE or QTRY_VERIFY where animation or focus may need the event
 * loop first.
 */
#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/widgets/toggle_pop_curve.h"

#include <QElapsedTimer>

// Tactile, TogglePop, OverlayCircleButton, RetryButton and SupportTextLink, loaded for real.
class TestControls : public QObject
{
    Q_OBJECT

    static double scaleOf(QQuickItem *item) { return item->scale(); }

private slots:
    void tactileShrinksWhilePressedAndTaps()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Tactile {
                objectName: "t"; x: 40; y: 40; width: 120; height: 120; pressedScale: 0.9
                property int taps: 0; property int longs: 0
                onTap: taps++
                onLongPress: longs++
                Rectangle { anchors.fill: parent; color: "#E8A13A"; radius: 12 }
            }
            Tactile { objectName: "bare"; x: 200; y: 40; width: 80; height: 80
                Rectangle { anchors.fill: parent; color: "#201E1B" } }
        )"));
        auto *t = rig.find("t");
        const QPoint at = ViewRig::centre(t);
        QCOMPARE(t->property("hasActions").toBool(), true);

        QTest::mousePress(rig.window.get(), Qt::LeftButton, {}, at);
        // The shrink is animated, so the scale is polled until it arrives. The picture is taken
        // only after that and shows the fully pressed state.
        QTRY_COMPARE(scaleOf(t), 0.9);
        rig.grab(QStringLiteral("tactile_pressed"));
        QTest::mouseRelease(rig.window.get(), Qt::LeftButton, {}, at);
        // The tap has to be counted by the time the release returns, while the scale is still on
        // its way back to 1.
        QCOMPARE(t->property("taps").toInt(), 1);
        QTRY_COMPARE(scaleOf(t), 1.0);

        // A secondary click is a long press, not a tap.
        QTest::mouseClick(rig.window.get(), Qt::RightButton, {}, at);
        QCOMPARE(t->property("longs").toInt(), 1);
        QCOMPARE(t->property("taps").toInt(), 1);

        // A transparent corner still belongs to the control.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, t->mapToScene(QPointF(2, 2)).toPoint());
        // The rectangle's corner radius is 12, so the arc's centre is at (12, 12). The point (2,
        // 2) lies about 14.1 px from it, outside the painted shape but inside the item.
        QCOMPARE(t->property("taps").toInt(), 2);

        // Without handlers it still shrinks, but nothing marks it as a press target.
        auto *bare = rig.find("bare");
        QCOMPARE(bare->property("hasActions").toBool(), false);
        QTest::mousePress(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(bare));
        // This Tactile sets no pressedScale, so 0.955 is the default being checked.
        QTRY_COMPARE(scaleOf(bare), 0.955);
        QTest::mouseRelease(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(bare));
    }

    void tactileKeepsItsScaleWithAnimationsOff()
    {
        // Declared before the rig, so it is in force while the scene loads and is destroyed after
        // it.
        MotionOff off;
        ViewRig rig;
        QVERIFY(rig.load(R"(Tactile { objectName: "t"; width: 100; height: 100; onTap: {}
                             Rectangle { anchors.fill: parent; color: "red" } })"));
        auto *t = rig.find("t");
        QTest::mousePress(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(t));
        // A fixed wait is needed because the scale is expected to stay at 1. A polling check would
        // pass at once, before a wrong shrink had time to show.
        QTest::qWait(200);
        QCOMPARE(scaleOf(t), 1.0);
        QTest::mouseRelease(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(t));
    }

    void popSwellsToItsAmplitudeAndSettlesAtOne()
    {
        TogglePopCurve curve;
        // The QML engine makes these two calls around the creation of an object. This curve is
        // built in C++, so the test makes them itself, before the first setValue.
        curve.classBegin();
        curve.componentComplete();
        QList<double> scales;
        // Connected before the value changes, so the frames of the swell are recorded from the
        // start.
        connect(&curve, &TogglePopCurve::frame, this, [&] { scales << curve.scale(); });
        curve.setValue(true);
        QTRY_COMPARE(curve.t(), 1.0);
        QVERIFY(!scales.isEmpty());
        const double peak = *std::max_element(scales.cbegin(), scales.cend());
        // Frames sample the curve at separate moments and may miss the exact top, hence the
        // tolerance of 0.01 around 1.18.
        QVERIFY2(std::abs(peak - 1.18) < 0.01, qPrintable(QString::number(peak)));
        QCOMPARE(curve.scale(), 1.0);
        // The eased curve itself: the swell's top sits at e = 0.5.
        const double pAtHalf = 1 - std::cbrt(0.5);
        // The cubic ease-out is e = 1 - (1 - p)^3, so e = 0.5 is reached at p = 1 - cbrt(0.5),
        // about 0.206. With amplitude 0.18, switching on peaks at 1 + 0.18 = 1.18, and switching
        // off dips by half of that, to 1 - 0.09 = 0.91.
        QVERIFY(std::abs(TogglePopCurve::popScale(pAtHalf, true, 0.18) - 1.18) < 1e-9);
        QVERIFY(std::abs(TogglePopCurve::popScale(pAtHalf, false, 0.18) - 0.91) < 1e-9);
    }

    void anInterruptedPopContinuesFromTheScaleOnScreen()
    {
        TogglePopCurve curve;
        curve.classBegin();
        curve.componentComplete();
        curve.setValue(true);
        // qWait runs the event loop, which lets the animation advance. The short slices stop the
        // loop soon after progress passes 0.4, with the pop still under way.
        while (curve.progress() < 0.4)
            QTest::qWait(4);
        // Read before the value flips, as the reference the first frame of the reversed pop is
        // held against.
        const double reached = curve.scale();
        QList<double> scales;
        connect(&curve, &TogglePopCurve::frame, this, [&] { scales << curve.scale(); });
        curve.setValue(false);
        QVERIFY(curve.blending());
        QTRY_COMPARE(curve.t(), 0.0);
        // The step check below compares neighbouring frames and would prove nothing with only one
        // of them.
        QVERIFY(scales.size() > 2);
        // The first frame after the flip has already moved a little, so it has to be near the old
        // scale, not equal to it.
        QVERIFY2(std::abs(scales.first() - reached) < 0.03,
                 qPrintable(QStringLiteral("%1 vs %2").arg(scales.first()).arg(reached)));
        for (int i = 1; i < scales.size(); ++i)
            QVERIFY2(std::abs(scales[i] - scales[i - 1]) < 0.08, "the scale jumped");
        QCOMPARE(scales.last(), 1.0);
        // Blending starts with the interruption and has to be over once the curve is back at rest.
        QVERIFY(!curve.blending());
    }

    void popChangesAtOnceWithAnimationsOff()
    {
        TogglePopCurve curve;
        curve.classBegin();
        curve.componentComplete();
        curve.setAnimationsOff(true);
        curve.setValue(true);
        // No event loop runs between setValue and this check, so the end state must be in place
        // when setValue returns.
        QCOMPARE(curve.t(), 1.0);
        QCOMPARE(curve.scale(), 1.0);
    }

    void overlayButtonShowsAWhiteSpinnerWhileBusyAndStillTaps()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Row { x: 30; y: 30; spacing: 20
                OverlayCircleButton { objectName: "busy"; busy: true; glyph: Icons.eye
                                      property int taps: 0; onTap: taps++ }
                OverlayCircleButton { glyph: Icons.bookmarkAdd }
                OverlayCircleButton { glyph: Icons.playCircle; size: 32; iconSize: 15; iconColor: AppColors.brand }
                OverlayCircleButton { glyph: Icons.downloadLine }
            }
        )", 260, 120));
        auto *busy = rig.find("busy");
        auto *spinner = busy->findChild<QQuickItem *>(QStringLiteral("overlaySpinner"));
        // The null test comes first, so a missing spinner fails the check here instead of crashing
        // on isVisible.
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->property("color").value<QColor>(), QColor(Qt::white));
        // While busy, the glyph is still in the tree but hidden, with the spinner shown instead.
        QVERIFY(!busy->findChild<QQuickItem *>(QStringLiteral("overlayGlyph"))->isVisible());
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(busy));
        QCOMPARE(busy->property("taps").toInt(), 1);
        rig.grab(QStringLiteral("overlay_circle_buttons"));
    }

    void retryButtonTakesTheKeyboard()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Column { x: 30; y: 30; spacing: 16
                TextInput { objectName: "field"; width: 100; height: 20; focus: true; color: "white" }
                RetryButton { objectName: "retry"; label: "Retry"; property int n: 0; onTriggered: n++ }
                RetryButton { label: "Close" }
            }
        )", 260, 200));
        auto *retry = rig.find("retry");
        auto *pill = retry->findChild<QQuickItem *>(QStringLiteral("retryPill"));
        QCOMPARE(retry->property("focused").toBool(), false);
        // The border is a grouped property, reached as an object of its own. It is 1 px wide
        // without focus and 2 px with it.
        QCOMPARE(pill->property("border").value<QObject *>()->property("width").toReal(), 1.0);

        // Focus starts in the text field, so one Tab moves it on to the next control in the
        // column, the first RetryButton.
        rig.find("field")->forceActiveFocus();
        QTest::keyClick(rig.window.get(), Qt::Key_Tab);
        QTRY_VERIFY(retry->property("focused").toBool());
        auto *border = pill->property("border").value<QObject *>();
        QCOMPARE(border->property("width").toReal(), 2.0);
        QCOMPARE(border->property("color").value<QColor>(), AppColors::instance().accent());
        rig.grab(QStringLiteral("retry_focused"));

        QTest::keyClick(rig.window.get(), Qt::Key_Return);
        // The counter goes 1, 2, 3 for Return, Space and a click, so a key that fired twice would
        // show up.
        QCOMPARE(retry->property("n").toInt(), 1);
        QTest::keyClick(rig.window.get(), Qt::Key_Space);
        QTRY_COMPARE(retry->property("n").toInt(), 2);
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(retry));
        QCOMPARE(retry->property("n").toInt(), 3);
    }

    void retryButtonAutofocuses()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(RetryButton { objectName: "close"; label: "Close"; autofocus: true })", 200, 100));
        QTRY_VERIFY(rig.find("close")->property("focused").toBool());
    }

    void supportLinkLooksAsDesigned()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(SupportTextLink { objectName: "link"; x: 20; y: 20 })", 240, 90));
        auto *link = rig.find("link");
        QCOMPARE(link->height(), 44.0);
        // The scene attaches no handler, so the link has to bring its own. A Tactile without
        // handlers reports false here.
        QVERIFY(link->property("hasActions").toBool());
        rig.grab(QStringLiteral("support_text_link"));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestControls)
#include "test_controls.moc"
