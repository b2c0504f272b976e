/*
 * Runs the snack bar in a real window: each test shows a message for the page item, waits until
 * the queue reports Shown, then checks the queue's state, the QML items that draw it, or both.
 * init() loads a new window before every test, so the queue and the host are looked up at each
 * call instead of being kept. Several tests also save a frame grab for a person to look at; the
 * grabs are not compared with anything.
 */
#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/widgets/app_snack_bar.h"

// The app snack bar: kinds, one line of title, two of detail, the queue and the time on screen.
class TestSnackBar : public QObject
{
    Q_OBJECT

    ViewRig rig;
    // Belongs to the window inside rig. Loading again destroys that window with its items, so
    // init() has to set this anew each time.
    QQuickItem *context = nullptr;

    SnackQueue *queue() { return snackQueueFor(context); }
    QQuickItem *host() { return rig.find("quintaroSnackHost"); }
    // Searches below the host item and uses it unchecked, so the host must already be in the
    // window when this is called.
    QQuickItem *named(const char *name) { return host()->findChild<QQuickItem *>(QString::fromLatin1(name)); }
    // Keeps the event loop turning until the phase is reached, so timers and animations can run
    // meanwhile.
    void waitShown() { QTRY_COMPARE(queue()->phase(), SnackQueue::Shown); }

private slots:
    void init()
    {
        // The 420 by 560 size matters beyond this call: the card's expected width and position are
        // worked out from it. load() gives null when the QML has an error, and the check then
        // stops the test before context is looked up.
        QVERIFY(rig.load(R"(Rectangle { objectName: "page"; anchors.fill: parent; color: "#0E0E0D"
            Column { x: 24; y: 24; spacing: 10
                Repeater { model: 6; Rectangle { width: 300; height: 40; radius: 10; color: "#161513" } } } })",
                         420, 560));
        context = rig.find("page");
        QVERIFY(queue());
    }

    void aTitleAloneIsAnInfoCardForThreeSeconds()
    {
        showAppSnackBar(context, {QStringLiteral("Saved to your list"), {}, AppSnackKind::Info, {}});
        waitShown();
        QCOMPARE(queue()->kind(), AppSnackKind::Info);
        QCOMPARE(queue()->durationMs(), 3000);
        // The countdown is already running by now; the 500 ms of slack covers the time between
        // reaching Shown and this line.
        QVERIFY(queue()->remainingMs() > 2500);
        QVERIFY(!named("snackDetail")->isVisible());
        QVERIFY(!named("snackChevron")->isVisible());
        QCOMPARE(host()->property("kindColor").value<QColor>(), AppColors::instance().fg());
        auto *card = host()->property("card").value<QQuickItem *>();
        // The card is 32 narrower than the window: 420 - 32 = 388.
        QCOMPARE(card->width(), 420.0 - 32);
        // Maps the card's bottom left corner to the scene, so the check is on its lower edge: 560
        // - 92 = 468 from the top.
        QCOMPARE(card->mapToScene(QPointF(0, card->height())).y(), 560.0 - 92);
        rig.grab(QStringLiteral("snack_info"));
        // Not tappable: a tap leaves it on screen.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(card));
        // The click is handled before mouseClick returns, so a card that reacted would have left
        // Shown by now.
        QCOMPARE(queue()->phase(), SnackQueue::Shown);
    }

    void kindsTakeTheirColourAndTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("ms");
        // The kind travels as an int and is turned back into the enum by the test. Only the error
        // row expects 5000 ms instead of 3000.
        QTest::newRow("success") << int(AppSnackKind::Success) << AppColors::instance().accent() << 3000;
        QTest::newRow("error") << int(AppSnackKind::Error) << AppColors::instance().danger() << 5000;
        QTest::newRow("info") << int(AppSnackKind::Info) << AppColors::instance().fg() << 3000;
    }
    void kindsTakeTheirColourAndTime()
    {
        QFETCH(int, kind);
        QFETCH(QColor, colour);
        QFETCH(int, ms);
        showAppSnackBar(context, {QStringLiteral("That didn't save"), QStringLiteral("Check your connection and try again."),
                                  AppSnackKind::Value(kind), {}});
        waitShown();
        QCOMPARE(queue()->durationMs(), ms);
        // Bounds the rest on both sides: for an error it must lie above 4500 and at most at 5000.
        QVERIFY(queue()->remainingMs() > ms - 500 && queue()->remainingMs() <= ms);
        QCOMPARE(host()->property("kindColor").value<QColor>(), colour);
        QVERIFY(named("snackDetail")->isVisible());
        rig.grab(QStringLiteral("snack_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    void aSecondMessageFollowsTheFirstAndGetsItsWholeTime()
    {
        showAppSnackBar(context, {QStringLiteral("First"), {}, AppSnackKind::Error, {}});
        waitShown();
        showAppSnackBar(context, {QStringLiteral("Second"), {}, AppSnackKind::Success, {}});
        // The second message does not wait out the 5 seconds of the first: the first starts
        // leaving within the call. Its title stays up while it goes, and the second counts as the
        // one waiting.
        QCOMPARE(queue()->phase(), SnackQueue::Leaving);
        QCOMPARE(queue()->title(), QStringLiteral("First"));
        QCOMPARE(queue()->waiting(), 1);
        // The phase is Leaving here, so the next Shown can only belong to the second card.
        waitShown();
        QCOMPARE(queue()->title(), QStringLiteral("Second"));
        // More than 2500 of 3000 ms left means the time started when the card was shown, not when
        // it was queued.
        QVERIFY(queue()->remainingMs() > 2500);
    }

    void aTappableCardHidesBeforeItsAction()
    {
        // Starts at a value the test does not expect, so Leaving at the end can only have been
        // written by the action.
        SnackQueue::Phase phaseInAction = SnackQueue::Hidden;
        int taps = 0;
        // The action captures local variables by reference, which holds because it runs inside the
        // click below, while they still exist.
        showAppSnackBar(context, {QStringLiteral("Download finished"), QStringLiteral("Tap to open"), AppSnackKind::Success,
                                  [&] {
                                      ++taps;
                                      phaseInAction = queue()->phase();
                                  }});
        waitShown();
        QVERIFY(named("snackChevron")->isVisible());
        rig.grab(QStringLiteral("snack_tappable"));
        auto *card = host()->property("card").value<QQuickItem *>();
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(card));
        QCOMPARE(taps, 1);
        QCOMPARE(phaseInAction, SnackQueue::Leaving);
    }

    void longTextsAreCut()
    {
        // Repeating gives 204 characters of title and 308 of detail, far more than a card 388 wide
        // can show in one and two lines.
        const QString longTitle = QStringLiteral("A very long title that cannot possibly fit on one line of this card ").repeated(3);
        const QString longDetail = QStringLiteral("Detail words keep coming and coming until they fill far more than two lines. ").repeated(4);
        showAppSnackBar(context, {longTitle, longDetail, AppSnackKind::Info, {}});
        waitShown();
        auto *title = named("snackTitle");
        auto *detail = named("snackDetail");
        // Both properties are needed: truncated shows that text was cut, lineCount that it did not
        // wrap further instead.
        QVERIFY(title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), 1);
        QVERIFY(detail->property("truncated").toBool());
        QVERIFY(detail->property("lineCount").toInt() <= 2);
        rig.grab(QStringLiteral("snack_long"));
    }

    void fromQmlWithOptions()
    {
        // Uses the rig's own engine, which already has the import path for Quintaro.Widgets and
        // owns the context's QML.
        QQmlComponent c(&rig.engine);
        c.setData(R"(import QtQuick; import Quintaro.Widgets
            QtObject { function go(ctx) { AppSnackBar.show(ctx, "Sign in first",
                { detail: "Your watchlist lives with your account.", kind: AppSnackKind.Info }) } })",
                  QUrl(QStringLiteral("qrc:/test/Go.qml")));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        // Untyped parameters of a QML function are QVariants to the meta-object system, so the
        // item has to be wrapped to match.
        QMetaObject::invokeMethod(o.get(), "go", Q_ARG(QVariant, QVariant::fromValue(context)));
        waitShown();
        QCOMPARE(queue()->title(), QStringLiteral("Sign in first"));
        QCOMPARE(queue()->detail(), QStringLiteral("Your watchlist lives with your account."));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestSnackBar)
#include "test_snack_bar.moc"
