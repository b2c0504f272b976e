// The indexes' shared controls as a viewer uses them: the head block's search (its pause driven by
// a manual scheduler), toggle and clear; the choice pill and its menu; the dashed frame read back
// by its pixels; and the franchise header's "Read More".

#include "support/view_rig.h"

#include "core/telemetry/scheduler.h"
#include "features/collection/collections_head.h"

#include <QSignalSpy>

namespace {

// The items under root in the visual tree with that name (delegates of repeaters included).
QQuickItem *headItem(QQuickItem *root, const QString &name)
{
    // Walks the items in the order ViewRig::descendants() gives them and returns the first match.
    // An absent name gives null, which named() passes on unchecked.
    for (QQuickItem *i : ViewRig::descendants(root))
        if (i->objectName() == name)
            return i;
    return nullptr;
}

// Splits the grey scale in the middle, so the white dashes and the black boxes of the border test
// fall on opposite sides. QImage::pixel() counts device pixels; the callers' scene coordinates fit
// only while the frame's device pixel ratio is 1.
bool brightAt(const QImage &frame, int x, int y)
{
    return qGray(frame.pixel(x, y)) > 128;
}

} // namespace

class TestCollectionsHead : public QObject
{
    Q_OBJECT

    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Collection"}};
    // Declared ahead of the scheduler made from it: members are destroyed in reverse order, so the
    // clock outlives it.
    TestClock clock;
    // Replaced by each loadHead(), so a pause left waiting by one test can't run out in the next.
    std::unique_ptr<ManualScheduler> scheduler;

    // Looks the item up anew on each call. A pointer kept across a loader switch or a rebuilt menu
    // could dangle.
    QQuickItem *named(const char *name) { return headItem(rig.window->contentItem(), QString::fromLatin1(name)); }
    // A failed QVERIFY in here leaves only this helper. The failure is recorded, but the calling
    // test goes on with its next line.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(item));
    }
    // The keys go to the window, which hands them to whichever item has the active focus, so
    // openField() has to come first. Only Latin-1 text works: toLatin1() gives 0 for any other
    // character.
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(rig.window.get(), c.toLatin1());
    }
    // Read from the window rather than from the head block, so the count is still there after the
    // loader has destroyed the block.
    int delivered() { return rig.window->property("delivered").toInt(); }
    QString last() { return rig.window->property("last").toString(); }

    // A head block in a loader, its deliveries counted on the window; the search field focused.
    void loadHead()
    {
        // The text starts as "(none)" so that a delivered empty query can be told from no delivery
        // at all.
        QVERIFY(rig.load("property int delivered: 0\nproperty string last: \"(none)\"\n"
                         "Loader { id: loader; objectName: \"headLoader\"; x: 20; y: 20; width: 440\n"
                         "  sourceComponent: CollectionsTabs { objectName: \"head\"; width: 440; caption: \"3 lists\"\n"
                         "    onQueried: (text) => { delivered++; last = text }\n"
                         "    Item { width: 10; height: 36 } } }",
                         480, 260));
        auto *search = rig.window->findChild<CollectionsSearch *>(QStringLiteral("collectionsSearch"));
        QVERIFY(search);
        // The manual scheduler is in place before the first key, so that each pause is measured by
        // advance() and not by real time.
        scheduler = std::make_unique<ManualScheduler>(clock);
        search->setScheduler(*scheduler);
    }

    // The input can be clicked only once the toggle has shown the field, and typing reaches it
    // only once it has the focus, hence a wait after each click.
    void openField()
    {
        click(named("collectionsSearchToggle"));
        QTRY_VERIFY(named("collectionsSearchField")->isVisible());
        click(named("collectionsSearchInput"));
        QTRY_VERIFY(named("collectionsSearchInput")->hasActiveFocus());
    }

private slots:
    // The second burst of keys restarts the pause. After " ab", 200 ms and "c ", a pause counted
    // from the first burst would run out 100 ms into the next advance, and the count at 299 ms
    // would already be 1. It stays 0 until the 300th ms after the last key, and then " abc "
    // arrives once, trimmed.
    void typingDeliversTheTrimmedTextOnceAfterThePause()
    {
        loadHead();
        QVERIFY(!named("collectionsSearchField")->isVisible());
        openField();
        type(QStringLiteral(" ab"));
        scheduler->advance(200);
        type(QStringLiteral("c "));
        scheduler->advance(299);
        QCOMPARE(delivered(), 0);
        scheduler->advance(1);
        QCOMPARE(delivered(), 1);
        QCOMPARE(last(), QStringLiteral("abc"));
        QVERIFY(named("collectionsSearchClear")->isVisible());
        rig.grab(QStringLiteral("collections_head_typed"));

        // The toggle with text changes only the flag: the field and its filter stay.
        click(named("collectionsSearchToggle"));
        QTRY_VERIFY(!named("head")->property("searchOpen").toBool());
        QVERIFY(named("collectionsSearchField")->isVisible());
        // Far longer than the pause, to show that closing the toggle queued no further delivery.
        scheduler->advance(1000);
        QCOMPARE(delivered(), 1);

        // Clear delivers at once and, with the toggle closed, hides the field.
        click(named("collectionsSearchClear"));
        // No advance() comes between the click and this count, so the delivery can't have waited
        // for the pause. The later 1000 ms show that it isn't repeated when a pause would have
        // ended.
        QCOMPARE(delivered(), 2);
        QCOMPARE(last(), QString());
        QTRY_VERIFY(!named("collectionsSearchField")->isVisible());
        scheduler->advance(1000);
        QCOMPARE(delivered(), 2);
    }

    // The clear button goes by the text as typed, three blanks, while the delivery carries the
    // trimmed text. The empty query is delivered even though nothing was being filtered before.
    void blanksAloneDeliverTheEmptyQuery()
    {
        loadHead();
        openField();
        type(QStringLiteral("   "));
        QVERIFY(named("collectionsSearchClear")->isVisible());
        scheduler->advance(300);
        QCOMPARE(delivered(), 1);
        QCOMPARE(last(), QString());
    }

    void removalDuringThePauseDeliversNothing()
    {
        loadHead();
        openField();
        type(QStringLiteral("zeb"));
        // Three keys leave a single waiting job, since each key replaces the pause of the one
        // before.
        QCOMPARE(scheduler->pending(), 1);
        rig.find<QQuickItem>("headLoader")->setProperty("active", false);
        // An inactive Loader drops its item with a deferred delete, so the search object is gone
        // only after the event loop has run. Advancing earlier would test a live object instead of
        // a removed one.
        QTRY_VERIFY(!rig.window->findChild<CollectionsSearch *>(QStringLiteral("collectionsSearch")));
        scheduler->advance(1000);
        QCOMPARE(delivered(), 0);
    }

    // "nowhere" matches no option, and the pill then shows the label of the first one. Setting
    // "selected" from outside changes the label without counting as a pick: picks is still 0 after
    // the menu is dismissed.
    void thePillShowsAChoiceAndReportsEveryPick()
    {
        MotionOff still;
        QVERIFY(rig.load("property int picks: 0\nproperty string picked: \"\"\n"
                         "LiquidSelectPill { objectName: \"pill\"; x: 20; y: 20; selected: \"nowhere\"; inset: 14\n"
                         "  options: [{ value: \"votes\", label: \"Top voted\" }, { value: \"az\", label: \"A\u2013Z\" }]\n"
                         "  onChosen: (value) => { picks++; picked = value } }",
                         360, 320));
        auto *pill = rig.find<QQuickItem>("pill");
        QCOMPARE(named("liquidSelectPillLabel")->property("text").toString(), QStringLiteral("Top voted"));
        pill->setProperty("selected", QStringLiteral("az"));
        QCOMPARE(named("liquidSelectPillLabel")->property("text").toString(), QStringLiteral("A\u2013Z"));

        // Dismissed: nothing reported, the chevron turns back.
        click(pill);
        QTRY_VERIFY(pill->property("menuOpen").toBool());
        QTRY_VERIFY(named("liquidMenuPanel"));
        rig.grab(QStringLiteral("collections_pill_open"));
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!pill->property("menuOpen").toBool());
        QCOMPARE(rig.window->property("picks").toInt(), 0);

        // The current value chosen again is still reported.
        click(pill);
        QTRY_VERIFY(named("liquidMenuPanel"));
        QQuickItem *current = nullptr;
        // The pill's own label also reads A–Z by now, so a menu row is recognised by its
        // badgeRevision property as well. The lambda runs again until the menu has built a visible
        // row.
        QTRY_VERIFY([&] {
            for (QQuickItem *i : ViewRig::descendants(rig.window->contentItem()))
                if (i->property("badgeRevision").isValid() && i->isVisible()
                    && i->property("label").toString() == QStringLiteral("A\u2013Z"))
                    current = i;
            return current != nullptr;
        }());
        // click() takes the row's centre at the moment of the press, so the newly opened menu
        // first gets 50 ms of event loop.
        QTest::qWait(50);
        click(current);
        QTRY_COMPARE(rig.window->property("picks").toInt(), 1);
        QCOMPARE(rig.window->property("picked").toString(), QStringLiteral("az"));
        QTRY_VERIFY(!pill->property("menuOpen").toBool());
    }

    // One period is 9 pixels: offsets 0 to 4 are lit, 5 to 8 dark. On the square box x 20 to 24
    // are lit, 25 to 28 dark, and 29 starts the next dash.
    void theDashedFrameIsFiveOnFourOff()
    {
        QVERIFY(rig.load("Rectangle { x: 20; y: 20; width: 200; height: 60; color: \"black\"\n"
                         "  DashedBorder { anchors.fill: parent; color: \"white\" } }\n"
                         "Rectangle { x: 20; y: 120; width: 200; height: 60; color: \"black\"\n"
                         "  DashedBorder { anchors.fill: parent; color: \"white\"; radius: 18 } }",
                         260, 220));
        const QImage frame = rig.grab(QStringLiteral("collections_dashed_border"), 100);
        // The loops below use scene coordinates as pixel coordinates, which holds only at this
        // ratio.
        QCOMPARE(frame.devicePixelRatio(), 1.0);
        // Square corners: the contour starts at the top-left corner, on the box's first pixel row.
        for (int x = 20; x < 20 + 9 * 20; ++x) {
            const bool on = (x - 20) % 9 < 5;
            QVERIFY2(brightAt(frame, x, 20) == on, qPrintable(QStringLiteral("top edge at x %1").arg(x)));
        }
        QVERIFY(!brightAt(frame, 100, 21)); // one pixel wide
        QVERIFY(!brightAt(frame, 100, 19)); // inside the box, not outside
        // Rounded: the contour starts after the corner, at x + radius.
        for (int x = 38; x < 38 + 9 * 14; ++x) {
            const bool on = (x - 38) % 9 < 5;
            QVERIFY2(brightAt(frame, x, 120) == on, qPrintable(QStringLiteral("rounded top edge at x %1").arg(x)));
        }
    }

    // Four lines are the most that fit, so they show without the link. Six lines are cut to four
    // and bring the link; a first click shows all six, a second goes back to four.
    void theFranchiseHeaderClampsAtFourLines()
    {
        QVERIFY(rig.load("FranchiseHeader { objectName: \"header\"; x: 20; y: 20; width: 440; name: \"Star Voyage\"\n"
                         "  description: \"one\\ntwo\\nthree\\nfour\"; canSave: true; saved: true }",
                         480, 420));
        auto *header = rig.find<QQuickItem>("header");
        QTRY_COMPARE(named("franchiseDescription")->property("lineCount").toInt(), 4);
        QVERIFY(!named("franchiseReadMore")->isVisible());

        header->setProperty("description", QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
        QTRY_VERIFY(named("franchiseReadMore")->isVisible());
        QCOMPARE(named("franchiseDescription")->property("lineCount").toInt(), 4);
        QVERIFY(named("franchiseDescription")->property("truncated").toBool());
        QCOMPARE(named("franchiseReadMoreLabel")->property("text").toString(), QStringLiteral("Read More"));
        rig.grab(QStringLiteral("franchise_header_collapsed"));
        // The same item opens and closes the text; only its label changes, so the second click
        // below finds it under the same name.
        click(named("franchiseReadMore"));
        QTRY_COMPARE(named("franchiseDescription")->property("lineCount").toInt(), 6);
        QCOMPARE(named("franchiseReadMoreLabel")->property("text").toString(), QStringLiteral("Show less"));
        rig.grab(QStringLiteral("franchise_header_expanded"));
        click(named("franchiseReadMore"));
        QTRY_COMPARE(named("franchiseDescription")->property("lineCount").toInt(), 4);

        // White space alone: no description block.
        header->setProperty("description", QString());
        QTRY_VERIFY(!named("franchiseDescription")->isVisible());
        QVERIFY(!named("franchiseReadMore")->isVisible());
    }
};

// The class is declared in this source file, so the .moc include after this line has to stay: it
// brings in the meta-object code that Q_OBJECT needs.
QUINTARO_VIEW_TEST_MAIN(TestCollectionsHead)

#include "test_collections_head.moc"
