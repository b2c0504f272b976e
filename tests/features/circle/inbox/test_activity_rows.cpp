// The feed's rows drawn under a GL scene graph: a group of one never expands, a stack of six
// posters shows four and is named for all six, the follow pill's three states, and the hover
// tint only where an expanded line opens something.

#include "support/item_search.h"
#include "support/view_rig.h"

#include <QAccessible>
#include <QSignalSpy>

namespace {

// The lines are written by hand with the keys the rows read, so no controller or service is
// involved. Rows only emit signals; the scene counts them in properties that the tests read. A row
// does not change its own state: sixRow flips "shown" in onToggle, which rebuilds its line with
// the new "expanded", and followRow's line is bound to the busy and followed properties a test
// sets. The Column places the rows one below the other, which the height check in
// sixPostersShowFour needs.
const char kRowsScene[] = R"(
Column {
    y: 16
    width: parent.width
    spacing: 8
    ActivityRow {
        id: single
        objectName: "singleRow"
        property int opens: 0
        property int toggles: 0
        line: ({ kind: "group", key: "u-ben-watched", verb: "watched", hasActor: true, actorLabel: "ben",
                 actorLetter: "B", actorImage: "", leadName: "ben", phrase: "watched Alien",
                 sentence: "ben <font color='#b8afa4'>watched Alien</font>", ago: "3h",
                 followed: false, busy: false, canFollowBack: true, canOpen: true, canOpenProfile: true,
                 expandable: false, expanded: false, trailing: "poster", posters: ["poster-1"],
                 items: [{ label: "Alien", ago: "3h", poster: "poster-1", hasAction: true }], divider: true })
        onOpen: opens++
        onToggle: toggles++
    }
    ActivityRow {
        id: six
        objectName: "sixRow"
        property int toggles: 0
        property bool shown: false
        line: ({ kind: "group", key: "u-cleo-rated", verb: "rated", hasActor: true, actorLabel: "cleo",
                 actorLetter: "C", actorImage: "", leadName: "cleo", phrase: "rated 6 titles",
                 sentence: "cleo <font color='#b8afa4'>rated 6 titles</font>", ago: "1d",
                 followed: false, busy: false, canFollowBack: true, canOpen: true, canOpenProfile: true,
                 expandable: true, expanded: six.shown, trailing: "stack",
                 posters: ["p1", "p2", "p3", "p4", "p5", "p6"],
                 items: [{ label: "One", ago: "1d", poster: "", hasAction: true },
                         { label: "a title", ago: "1d", poster: "", hasAction: false }],
                 divider: false })
        onToggle: { toggles++; shown = !shown }
    }
    ActivityRow {
        id: follow
        objectName: "followRow"
        property bool busy: false
        property bool followed: false
        property int follows: 0
        line: ({ kind: "group", key: "u-sam-followed_you", verb: "followed_you", hasActor: true, actorLabel: "sam",
                 actorLetter: "S", actorImage: "", leadName: "sam", phrase: "started following you",
                 sentence: "sam <font color='#b8afa4'>started following you</font>", ago: "2h",
                 followed: follow.followed, busy: follow.busy, canFollowBack: true, canOpen: true,
                 canOpenProfile: true, expandable: false, expanded: false, trailing: "follow", posters: [],
                 items: [], divider: false })
        onFollowBack: follows++
    }
}
)";

} // namespace

// The scene is loaded again before each test, so counters start at 0 and rows start collapsed,
// whatever the test before did.
class TestActivityRows : public QObject
{
    Q_OBJECT

    ViewRig m_rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Circle"}};

    QQuickItem *named(const char *name) { return m_rig.find(name); }

    // After the click the pointer moves to the bottom left corner, at (2, 558) in a window 560
    // high. Left where it was, it would keep the row hovered and disturb later checks of tints and
    // press targets.
    void click(QQuickItem *item)
    {
        QTest::mouseClick(m_rig.window.get(), Qt::LeftButton, Qt::NoModifier, ViewRig::centre(item));
        QTest::mouseMove(m_rig.window.get(), QPoint(2, m_rig.window->height() - 2));
    }

private slots:
    void init()
    {
        QVERIFY(m_rig.load(kRowsScene, 720, 560));
    }

    // The line is not expandable, so the sentence and the poster both emit open, raising the count
    // to 1 and then 2. Its one entry in "items" must not be drawn as an expanded line either.
    void aGroupOfOneNeverExpands()
    {
        QQuickItem *row = named("singleRow");
        click(findVisible(row, QStringLiteral("activitySentence")));
        QTRY_COMPARE(row->property("opens").toInt(), 1);
        click(findVisible(row, QStringLiteral("activityPoster")));
        QTRY_COMPARE(row->property("opens").toInt(), 2);
        QCOMPARE(row->property("toggles").toInt(), 0);
        QVERIFY(!findVisible(row, QStringLiteral("activityLines")));
    }

    void sixPostersShowFour()
    {
        QQuickItem *row = named("sixRow");
        QQuickItem *stack = findVisible(row, QStringLiteral("activityPosterStack"));
        QVERIFY(stack);
        QQuickItem *pictures = findVisible(stack, QStringLiteral("activityStackPictures"));
        QVERIFY(pictures);
        // Only the pictures are capped at four. The name gives all six and comes from the posters,
        // not from "items", which holds just two entries here.
        QCOMPARE(pictures->property("count").toInt(), 4);
        QCOMPARE(stack->property("accessibleName").toString(), QStringLiteral("6 titles"));
        m_rig.grab(QStringLiteral("activity_rows_collapsed"));

        // The stack and the sentence both expand and collapse; the chevron follows.
        const qreal collapsedHeight = row->height();
        // The click emits toggle, the scene flips "shown", and the rebuilt line makes the row draw
        // its items. That takes a few steps, hence the wait for the lines to appear.
        click(stack);
        QTRY_VERIFY(findVisible(row, QStringLiteral("activityLines")));
        QVERIFY(findVisible(stack, QStringLiteral("activityStackChevron"))->property("up").toBool());
        QList<QQuickItem *> lines;
        findAllVisible(row, QStringLiteral("activityExpandedLine"), lines);
        // Expanded lines follow "items", so there are two, although the stack stands for six
        // posters.
        QCOMPARE(lines.size(), 2);
        // The row grows by its lines: the row below moves down rather than lying under them.
        QQuickItem *column = findVisible(row, QStringLiteral("activityLines"));
        // The lines can be visible before the column has its full height, so this waits for room
        // for both before the exact sum is compared.
        QTRY_VERIFY(column->height() >= 2 * lines[0]->height());
        // Exact on purpose: the expanded lines add their own height and nothing else, so any extra
        // gap has to be part of the column.
        QCOMPARE(row->height(), collapsedHeight + column->height());
        QVERIFY(named("followRow")->y() >= row->y() + row->height());

        // Hover tints only the line with an action.
        QTest::mouseMove(m_rig.window.get(), ViewRig::centre(lines[0]));
        QTRY_VERIFY(findVisible(lines[0], QStringLiteral("activityLineTint")));
        m_rig.grab(QStringLiteral("activity_rows_expanded_hover"));
        QTest::mouseMove(m_rig.window.get(), ViewRig::centre(lines[1]));
        QTRY_VERIFY(!findVisible(lines[0], QStringLiteral("activityLineTint")));
        // Absence cannot be waited for, since it already holds at first. The fixed pause gives a
        // wrongly shown tint time to appear before the check.
        QTest::qWait(50);
        QVERIFY(!findVisible(lines[1], QStringLiteral("activityLineTint")));
        QVERIFY(!lines[1]->isEnabled());

        // Collapses through the sentence after the stack expanded the row, so both ways are tried;
        // together they make the two toggles counted below.
        click(findVisible(row, QStringLiteral("activitySentence")));
        QTRY_VERIFY(!findVisible(row, QStringLiteral("activityLines")));
        QCOMPARE(row->property("toggles").toInt(), 2);
        QVERIFY(!findVisible(stack, QStringLiteral("activityStackChevron"))->property("up").toBool());
    }

    void followPillStates()
    {
        QQuickItem *row = named("followRow");
        QQuickItem *pill = findVisible(row, QStringLiteral("activityFollowPill"));
        QCOMPARE(findVisible(pill, QStringLiteral("activityPillLabel"))->property("text").toString(),
                 QStringLiteral("Follow back"));
        QVERIFY(!findVisible(pill, QStringLiteral("activityPillSpinner")));
        click(pill);
        QTRY_COMPARE(row->property("follows").toInt(), 1);

        // Setting the property rebuilds the bound line, as a new line from a controller would. The
        // pill must then show the spinner and ignore clicks.
        row->setProperty("busy", true);
        QTRY_VERIFY(findVisible(row, QStringLiteral("activityPillSpinner")));
        click(findVisible(row, QStringLiteral("activityFollowPill")));
        QTest::qWait(50);
        // Still the one click from before: a busy pill must not emit followBack again.
        QCOMPARE(row->property("follows").toInt(), 1);

        // Busy is cleared first, so that only the followed state can be what makes the pill ignore
        // the next click.
        row->setProperty("busy", false);
        row->setProperty("followed", true);
        // Looked up again after the line has changed, so the test does not depend on the earlier
        // item having survived the change.
        pill = findVisible(row, QStringLiteral("activityFollowPill"));
        QTRY_COMPARE(findVisible(pill, QStringLiteral("activityPillLabel"))->property("text").toString(),
                     QStringLiteral("Friends"));
        click(pill);
        QTest::qWait(50);
        QCOMPARE(row->property("follows").toInt(), 1);
        m_rig.grab(QStringLiteral("activity_rows_friends"));
    }

    // The parts are drawn and their press targets made only while the pointer or the keyboard is
    // on a row: Tab meets the face, the sentence and the posters of each row in turn, with their
    // names for accessibility tools; Return taps; the targets go when the keyboard leaves.
    void keysReachTheDrawnParts()
    {
        QQuickWindow *window = m_rig.window.get();
        QQuickItem *single = named("singleRow");
        QQuickItem *six = named("sixRow");
        // All rows use the same target names, so the name alone would not tell which row has the
        // focus; the ancestor check does. visualFocus also requires the focus to have come from
        // the keyboard.
        const auto focusedIn = [&](QQuickItem *row, const char *target) {
            QQuickItem *focused = window->activeFocusItem();
            return focused && row->isAncestorOf(focused) && focused->objectName() == QLatin1String(target)
                   && focused->property("visualFocus").toBool();
        };
        // Counts the sentence targets to stand for a row's press targets as a whole: 0 means that
        // neither pointer nor keyboard is on the row.
        const auto targetsIn = [](QQuickItem *row) {
            QList<QQuickItem *> found;
            findAllVisible(row, QStringLiteral("activitySentenceTarget"), found);
            return found.size();
        };
        // A pointer resting on a row would make its targets too, so it is parked in the corner
        // before the count of 0 is taken as the start.
        QTest::mouseMove(window, QPoint(2, window->height() - 2));
        QTRY_COMPARE(targetsIn(single), 0);
        QCOMPARE(targetsIn(six), 0);

        // Starts the focus outside both rows, so that the first Tab lands on the first stop of the
        // first row.
        window->contentItem()->forceActiveFocus();
        for (const char *stop : {"activityFaceTarget", "activitySentenceTarget", "activityPostersTarget"}) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY2(focusedIn(single, stop), stop);
        }
        QAccessibleInterface *poster = QAccessible::queryAccessibleInterface(window->activeFocusItem());
        QVERIFY(poster);
        QCOMPARE(poster->role(), QAccessible::Button);
        // The fourth Tab leaves the last stop of the first row for the face of the next. The first
        // row's targets must then go, although one of them held the focus a moment ago.
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(focusedIn(six, "activityFaceTarget"));
        QTRY_COMPARE(targetsIn(single), 0);
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(focusedIn(six, "activitySentenceTarget"));
        // The accessible name is the lead name and the phrase as plain text, without the font tag
        // that the drawn sentence contains.
        QCOMPARE(QAccessible::queryAccessibleInterface(window->activeFocusItem())->text(QAccessible::Name),
                 QStringLiteral("cleo rated 6 titles"));
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(focusedIn(six, "activityPostersTarget"));
        QAccessibleInterface *stack = QAccessible::queryAccessibleInterface(window->activeFocusItem());
        QCOMPARE(stack->text(QAccessible::Name), QStringLiteral("6 titles"));
        // The stack expands and collapses, so it has an on and off state to report to
        // accessibility tools.
        QVERIFY(stack->state().checkable);
        m_rig.grab(QStringLiteral("activity_rows_key_stack"));
        // Return must act like a click on the stack: one toggle, after which the scene expands the
        // row.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(six->property("toggles").toInt(), 1);
        QTRY_VERIFY(findVisible(six, QStringLiteral("activityLines")));

        // Back the same way into the row above.
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusedIn(six, "activitySentenceTarget"));
        // From the sentence, the first step back reaches the face and the second the posters of
        // the row above, the last stop there.
        QTest::keyClick(window, Qt::Key_Backtab);
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusedIn(single, "activityPostersTarget"));
        QTRY_COMPARE(targetsIn(six), 0);
        QTest::keyClick(window, Qt::Key_Return);
        // On this row, which cannot expand, Return opens. A count of exactly 1 also shows that
        // moving the focus through it earlier opened nothing.
        QTRY_COMPARE(single->property("opens").toInt(), 1);
    }
};

QUINTARO_TEST_MAIN(TestActivityRows)

#include "test_activity_rows.moc"
