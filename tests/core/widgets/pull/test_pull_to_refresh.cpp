// Pull-to-refresh over a list shorter than its view: a drag past the distance refreshes once, a
// short one does not, and the indicator stays for as long as the refresh runs.

#include "support/item_search.h"
#include "support/view_rig.h"

namespace {

// Three rows of 48 px make 144 px in a 600 px high view, so the list has nothing to scroll and the
// drag is left to the pull. The refresh handler just counts; busy is set by the tests alone, so a
// pull does not turn refreshing on.
const char kPullScene[] = R"(
Item {
    anchors.fill: parent
    property int refreshes: 0
    property bool busy: false
    objectName: "pullScene"
    ListView {
        id: list
        objectName: "shortList"
        anchors.fill: parent
        model: 3
        delegate: Rectangle { width: ListView.view.width; height: 48; color: "#333" }
    }
    PullToRefresh {
        anchors.fill: parent
        target: list
        refreshing: parent.busy
        onRefresh: parent.refreshes++
    }
}
)";

void dragDown(QQuickWindow *window, QPoint from, int distance)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Multiplying before dividing keeps the integer steps even: 40 px gives 3, 6, 10 and so on,
    // and step 12 lands exactly on the full distance, where the button is let go.
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(window, from + QPoint(0, distance * step / 12), 16);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, distance), 16);
}

} // namespace

class TestPullToRefresh : public QObject
{
    Q_OBJECT

    ViewRig m_rig;

private slots:
    void init()
    {
        QVERIFY(m_rig.load(kPullScene, 400, 600));
    }

    void pullsPastTheDistanceOnly_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("short drag") << 40 << 0;
        QTest::newRow("long drag") << 300 << 1;
    }

    void pullsPastTheDistanceOnly()
    {
        QFETCH(int, distance);
        QFETCH(int, refreshes);
        QQuickItem *scene = m_rig.find("pullScene");
        dragDown(m_rig.window.get(), QPoint(200, 60), distance);
        // The short drag expects 0, which a retrying compare would accept at once; the fixed pause
        // gives a wrong or second refresh time to be counted.
        QTest::qWait(100);
        QCOMPARE(scene->property("refreshes").toInt(), refreshes);
    }

    void indicatorStaysWhileRefreshing()
    {
        QQuickItem *scene = m_rig.find("pullScene");
        QVERIFY(!findVisible(scene, QStringLiteral("refreshIndicator")));
        scene->setProperty("busy", true);
        QQuickItem *indicator = nullptr;
        // The condition is tried again until it holds, so the assignment inside it keeps the
        // pointer from the try that succeeded.
        QTRY_VERIFY((indicator = findVisible(scene, QStringLiteral("refreshIndicator"))));
        QCOMPARE(indicator->y(), 24.0);
        m_rig.grab(QStringLiteral("pull_to_refresh_spinning"));
        scene->setProperty("busy", false);
        QTRY_VERIFY(!findVisible(scene, QStringLiteral("refreshIndicator")));
    }
};

QUINTARO_TEST_MAIN(TestPullToRefresh)

#include "test_pull_to_refresh.moc"
