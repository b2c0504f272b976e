/*
 * Loads a small QML scene into a fresh engine for each test and drives the Navigator of its stack
 * from C++, checking both the navigator's own routes and what the QML objects report. Pages and
 * popups share one ordered list of routes, each known by the id that its push or show returned,
 * and a test waits for a route's outcome through that id. Anything that settles over later turns
 * of the event loop is polled, while depths and refusals are compared straight after the call.
 */
#include "core/navigation/navigator.h"
#include "core/navigation/pop_guard.h"
#include "support/test_main.h"
#include "quintaro_qml_import.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_NavigationPlugin)
// The stack takes its page transitions from the theme.
QUINTARO_IMPORT_QML_PLUGIN(Quintaro_ThemePlugin)

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

namespace {

// Each pushed page binds its guard to the window's allowPop, so setting that one property from C++
// changes the answer of pages already on the stack. The dialog's result property holds the value
// its waiter receives when it closes.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Navigation

Window {
    width: 400; height: 300; visible: true
    property alias stack: stack
    property alias dialog: dialog
    property bool allowPop: true
    property Component pageComponent: Item {
        property string name
        PopGuard.allowed: allowPop
    }
    NavigatorStack {
        id: stack
        anchors.fill: parent
        instant: true
        initialItem: Item { objectName: "home" }
    }
    Popup { id: dialog; property var result: "chosen"; width: 100; height: 100 }
}
)";

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine *m_engine = nullptr;
    QObject *m_root = nullptr;

    // Looked up on each call because init() builds a new scene, and with it a new stack, for every
    // test.
    Navigator *navigator() const
    {
        auto *stack = m_root->property("stack").value<QQuickItem *>();
        return Navigator::of(stack);
    }
    QVariant pageComponent() const { return m_root->property("pageComponent"); }

private slots:
    void init()
    {
        m_engine = new QQmlApplicationEngine;
        // Set before loading, since the imports in the scene are resolved while it loads.
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->loadData(kScene);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_root = m_engine->rootObjects().first();
    }
    // Deleting the engine destroys the window and stack with it, so m_root dangles until the next
    // init() assigns it.
    void cleanup()
    {
        delete m_engine;
        m_engine = nullptr;
    }

    void adoptsTheInitialPage()
    {
        Navigator *nav = navigator();
        QVERIFY(nav);
        // The initial item counts as a route without ever being pushed: depth starts at 1, not 0,
        // and that route can't be popped.
        QCOMPARE(nav->depth(), 1);
        QVERIFY(!nav->canPop());
        QCOMPARE(nav->topObject()->objectName(), QStringLiteral("home"));
    }

    void pagesAndPopupsAreRoutesInOrder()
    {
        Navigator *nav = navigator();
        const int page = nav->push(pageComponent(), {{"name", "detail"}});
        QVERIFY(page > 0);
        QCOMPARE(nav->topObject()->property("name").toString(), QStringLiteral("detail"));
        auto *dialog = m_root->property("dialog").value<QObject *>();
        const int popup = nav->showPopup(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // depth() counts popups and pageDepth() doesn't: home, detail and the dialog make 3 routes
        // but 2 pages.
        QCOMPARE(nav->depth(), 3);
        QCOMPARE(nav->pageDepth(), 2);
        QVERIFY(!nav->topIsPage());

        // Pop until a page is on top closes the dialog only.
        QSignalSpy popped(nav, &Navigator::routePopped);
        nav->popUntilPage();
        QCOMPARE(nav->depth(), 2);
        QVERIFY(nav->topIsPage());
        QCOMPARE(popped.count(), 1);
        QCOMPARE(popped.first().at(0).toInt(), popup);
        QTRY_VERIFY(!dialog->property("visible").toBool());

        nav->popUntilFirst();
        QCOMPARE(nav->depth(), 1);
        // Compares the QML stack's own depth too, so routes and shown pages can't drift apart
        // unnoticed.
        QCOMPARE(m_root->property("stack").value<QQuickItem *>()->property("depth").toInt(), 1);
    }

    void aPopupClosedByItselfLeavesTheStack()
    {
        Navigator *nav = navigator();
        auto *dialog = m_root->property("dialog").value<QObject *>();
        const int id = nav->showPopup(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Taken before the close, so the waiter is in place when the route ends. The dialog is
        // closed directly, not through the navigator, which still has to drop the route.
        auto pending = nav->result(id);
        QMetaObject::invokeMethod(dialog, "close");
        QCOMPARE(QCoro::waitFor(std::move(pending)).toString(), QStringLiteral("chosen"));
        QCOMPARE(nav->depth(), 1);
    }

    void aPageMayRefuseToPop()
    {
        Navigator *nav = navigator();
        const int id = nav->push(pageComponent());
        m_root->setProperty("allowPop", false);
        QSignalSpy refused(nav, &Navigator::popRefused);
        PopGuard *guard = PopGuard::of(nav->topObject());
        QVERIFY(guard);
        QSignalSpy told(guard, &PopGuard::refused);
        // A refusal is announced twice, by the navigator and by the guard of the page that
        // refused, and leaves the depth at 2.
        QVERIFY(!nav->maybePop());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(told.count(), 1);
        QCOMPARE(nav->depth(), 2);

        m_root->setProperty("allowPop", true);
        auto pending = nav->result(id);
        // The argument becomes the result of the popped route, so the waiter taken above receives
        // 42.
        QVERIFY(nav->maybePop(42));
        QCOMPARE(QCoro::waitFor(std::move(pending)).toInt(), 42);
        QVERIFY(!nav->maybePop()); // the first route never pops
    }

    // A pop takes the top page only: the pages between it and the first stay alive and shown,
    // animated or not, so the routes never point at a destroyed page.
    void aPopTakesTheTopPageOnly_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("immediate") << false;
    }
    void aPopTakesTheTopPageOnly()
    {
        QFETCH(bool, animated);
        Navigator *nav = navigator();
        QQuickItem *stack = m_root->property("stack").value<QQuickItem *>();
        nav->push(pageComponent(), {{"name", "middle"}}, animated);
        // Lets the transition finish before the next step, so that each push or pop starts from a
        // settled stack.
        QTRY_VERIFY(!stack->property("busy").toBool());
        // QPointer turns null if the page is destroyed, so the check after the pop detects that
        // without touching a dead object.
        QPointer<QObject> middle = nav->topObject();
        nav->push(pageComponent(), {{"name", "top"}}, animated);
        QTRY_VERIFY(!stack->property("busy").toBool());
        nav->pop();
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(nav->depth(), 2);
        QVERIFY(middle);
        QCOMPARE(nav->topObject(), middle.data());
        QCOMPARE(stack->property("depth").toInt(), 2);
        nav->pop();
        QTRY_VERIFY(!stack->property("busy").toBool());
    }

    // Two routes popped in one turn of the event loop (a page, then what lies under it) while
    // each has a waiter: both hear their own result once, and nothing is heard twice.
    void twoPopsInOneTurnReachTheirWaiters()
    {
        Navigator *nav = navigator();
        const int lower = nav->push(pageComponent(), {{"name", "lower"}}, false);
        const int upper = nav->push(pageComponent(), {{"name", "upper"}}, false);
        QTRY_VERIFY(!m_root->property("stack").value<QQuickItem *>()->property("busy").toBool());
        QVariant upperResult;
        QVariant lowerResult;
        int heard = 0;
        // The coroutine keeps id and out as its own parameters but reaches nav and heard through
        // the lambda's captures, so the lambda must outlive both tasks.
        auto waitFor = [&](int id, QVariant *out) -> QCoro::Task<void> {
            *out = co_await nav->result(id);
            ++heard;
        };
        auto upperDone = waitFor(upper, &upperResult);
        auto lowerDone = waitFor(lower, &lowerResult);
        // No events are processed between these calls. The first takes the upper page and the
        // second the one beneath it, so "first" belongs to upper and "second" to lower.
        nav->pop(QStringLiteral("first"));
        nav->pop(QStringLiteral("second"));
        QTRY_COMPARE(heard, 2);
        QCOMPARE(upperResult.toString(), QStringLiteral("first"));
        QCOMPARE(lowerResult.toString(), QStringLiteral("second"));
        // Later pops reach no finished waiter.
        nav->push(pageComponent(), {}, false);
        nav->pop();
        // Gives any waiter wrongly resumed by this pop a chance to run before the count is
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(heard, 2);
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    // The graphics API has to be chosen before the first Qt Quick window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestNavigator test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_navigator.moc"
