// The home page's poster rails in the real root view against the stand-in, used with the pointer:
// the arrows page the rail however often and however quickly they are pressed, a rail asks for
// more titles only when the viewer scrolls near its end, and a new tab starts the rail at its
// inset start.

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/home/home_controller.h"
#include "features/shell/shell_scene.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>

namespace {

// Gives null when nothing carries the name, because QList::value returns a default for a missing
// index. Callers can therefore poll on it or test it with QVERIFY. With several matches it takes
// whichever findAllNamed appended first, which need not be the leftmost on screen.
QQuickItem *firstNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAllNamed(root, name, found);
    return found.value(0);
}

// Works in scene coordinates rounded to whole pixels, the form the QTest mouse calls take.
QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The rail's own scroll distance, expected to be 0 at its start and comparable with maxExtent.
// contentX differs from it by the list's origin and left margin.
double pixels(QQuickItem *rail)
{
    return rail->property("pixels").toDouble();
}

} // namespace

class TestRailScroller : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    // Looked up afresh on each call, since the home screen belongs to the scene loaded for the
    // current test. It is null until that screen is built, which lets latestRail() poll it.
    HomeController *controller()
    {
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        return home ? home->property("controller").value<HomeController *>() : nullptr;
    }
    QQuickItem *section(const QString &key) { return scene.find(QStringLiteral("homeSection_") + key); }
    QQuickItem *page() { return scene.find(QStringLiteral("homePage")); }
    // The page loaded and Latest's rail on screen, its cards laid out.
    QQuickItem *latestRail()
    {
        // QTest's QTRY macros leave with a bare return, which a function returning a pointer can't
        // do. The waits here use qWaitFor and report a timeout as null.
        if (!QTest::qWaitFor([&] { return controller() && controller()->phase() == QStringLiteral("ready"); }, 10000))
            return nullptr;
        const int index = controller()->sections()->indexOf(QStringLiteral("row-latest"));
        if (index < 0)
            return nullptr;
        // The page is moved to the section before the rail is looked up, since a view may not
        // build items that are far off screen.
        QMetaObject::invokeMethod(page(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QQuickItem *rail = nullptr;
        // The rail is found again on each poll, as its section can appear late. It counts as ready
        // once it is measured and has a card. A rail that is found but never gets that far still
        // ends in null.
        if (!QTest::qWaitFor([&] {
                rail = firstNamed(section(QStringLiteral("row-latest")), QStringLiteral("railScroller"));
                return rail && rail->property("measured").toBool() && firstNamed(rail, QStringLiteral("homeCard"));
            }, 10000))
            return nullptr;
        return rail;
    }
    QString loggedPaths()
    {
        QString out;
        for (const auto &r : m_service->log())
            if (r.target.contains("latest") || r.target.contains("top-rated"))
                out += QLatin1Char(' ') + QString::fromLatin1(r.target);
        return out;
    }
    int latestRequests() { return m_service->count(QStringLiteral("/svc/api/home/latest")); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }
    // Clearing the cache matters as much as clearing the log: an answer kept from an earlier test
    // could satisfy a rail without a request, and the counts would then prove nothing.
    void init()
    {
        m_service->reset();
        api().clearCache();
    }
    void cleanup()
    {
        scene.unload();
        Motion::instance().setAnimationsOff(false);
    }

    void theRightArrowPagesOnEveryPress_data()
    {
        QTest::addColumn<bool>("restFirst");
        // A viewer who moves onto the arrow and waits, then presses twice; and one who moves and
        // presses at once, twice over.
        QTest::newRow("rest, then two presses") << true;
        QTest::newRow("move and press, twice") << false;
    }
    void theRightArrowPagesOnEveryPress()
    {
        QFETCH(bool, restFirst);
        QVERIFY(scene.load(1280, 800));
        QQuickItem *rail = latestRail();
        QVERIFY(rail);
        QQuickItem *right = firstNamed(rail, QStringLiteral("railArrowRight"));
        QVERIFY(right);
        // All the whole tiles that fit, less one, so a tile of the old view stays in sight. For a
        // rail 1000 wide, 1000 / 163.6 floors to 6, and 5 tiles make a step of 818.
        const double step = (std::floor(rail->width() / 163.6) - 1) * 163.6;
        const QPoint away = rail->mapToScene(QPointF(rail->width() / 2, -40)).toPoint();
        // A press that missed the arrow and opened a card's page would raise this depth, so it is
        // compared again at the end.
        const int innerDepth = scene.inner()->depth();

        QTest::mouseMove(scene.window, away);
        for (int press = 1; press <= 2; ++press) {
            const QPoint onArrow = centreOf(right);
            // Leaving the rail before each press makes the hover begin anew, and the click follows
            // with no wait for the arrow to fade in.
            if (!restFirst)
                QTest::mouseMove(scene.window, away);
            QTest::mouseMove(scene.window, onArrow);
            if (restFirst && press == 1)
                QTRY_COMPARE(right->opacity(), 1.0);
            // A step of whole tiles, up to the end.
            const double target = std::min(pixels(rail) + step, rail->property("maxExtent").toDouble());
            QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, onArrow);
            // The step animates for 300 ms under the resting pointer, the cards moving beneath it.
            // (The list's origin may move a pixel or two as it builds the cards it reaches.)
            QTRY_VERIFY2(qAbs(pixels(rail) - target) < 4,
                         qPrintable(QStringLiteral("press %1: at %2, asked %3, inner pages %4")
                                        .arg(press)
                                        .arg(pixels(rail))
                                        .arg(target)
                                        .arg(scene.inner()->depth())));
            // The check above passes within 4 px, perhaps before the animation has quite ended.
            // The pause lets the rail come to rest before the next target is worked out from its
            // position.
            QTest::qWait(100);
        }
        QCOMPARE(scene.inner()->depth(), innerDepth);
        QCOMPARE(scene.root()->depth(), 1);
        scene.frame(QStringLiteral("rail_arrows_paged"));
    }

    void theArrowsFadeWithTheHoverAndStayForTheKeyboardOnlyWhenShown()
    {
        QVERIFY(scene.load(1280, 800));
        QQuickItem *rail = latestRail();
        QVERIFY(rail);
        QQuickItem *left = firstNamed(rail, QStringLiteral("railArrowLeft"));
        QQuickItem *right = firstNamed(rail, QStringLiteral("railArrowRight"));
        // The pointer may still be where an earlier test left it, so it is first put 60 px above
        // the rail to begin from the hidden state.
        QTest::mouseMove(scene.window, rail->mapToScene(QPointF(rail->width() / 2, -60)).toPoint());
        QTRY_COMPARE(right->opacity(), 0.0);
        // An arrow that can't be seen must not take the keyboard focus. The policy is checked in
        // both states, hidden here and shown below.
        QCOMPARE(right->property("focusPolicy").toInt(), int(Qt::NoFocus));
        QTest::mouseMove(scene.window, rail->mapToScene(QPointF(rail->width() / 2, rail->height() / 3)).toPoint());
        QTRY_COMPARE(right->opacity(), 1.0);
        // Nowhere to go left at the start: shown dimmed.
        QTRY_COMPARE(left->opacity(), 0.3);
        QCOMPARE(right->property("focusPolicy").toInt(), int(Qt::TabFocus));
        scene.frame(QStringLiteral("rail_arrows_shown"));
    }

    void aRailAsksForMoreOnlyNearItsEnd()
    {
        QVERIFY(scene.load(1280, 800));
        QQuickItem *rail = latestRail();
        QVERIFY(rail);
        // Built and drawn, nobody scrolling: nothing asked beyond the home answer.
        QTest::qWait(600);
        QCOMPARE(latestRequests(), 0);
        // Watch-type requests may be in the log by now, so they aren't refused outright, only
        // those that carry the larger limit of 48.
        for (const auto &r : m_service->log(QStringLiteral("/svc/api/watch-type/")))
            QVERIFY2(r.queryItems().queryItemValue(QStringLiteral("limit")) != QStringLiteral("48"), r.target.constData());

        const double maxExtent = rail->property("maxExtent").toDouble();
        QVERIFY(maxExtent > 0);
        // contentX at the rail's start, where pixels is 0. With an origin of 0, a margin of 16 and
        // a maxExtent of 1000, the start is -16: the first move goes to 774 and must stay silent,
        // the second to 784.5, just past the 0.8 mark, and must ask.
        const double start = rail->property("originX").toDouble() - rail->property("leftMargin").toDouble();
        rail->setProperty("contentX", start + 0.79 * maxExtent);
        QTest::qWait(300);
        QCOMPARE(latestRequests(), 0);
        // Read before the rail asks, because the count grows with the answer. The limit sent is
        // the new total and not the increment: a rail holding 24 asks for 48.
        const int held = rail->property("count").toInt();
        rail->setProperty("contentX", start + 0.8 * maxExtent + 0.5);
        QTRY_VERIFY2(latestRequests() == 1,
                     qPrintable(QStringLiteral("at %1 of %2, loading more %3, can %4")
                                    .arg(pixels(rail))
                                    .arg(rail->property("maxExtent").toDouble())
                                    .arg(rail->property("owner").value<QObject *>()->property("loadingMore").toBool())
                                    .arg(rail->property("owner").value<QObject *>()->property("canLoadMore").toBool())
                                + loggedPaths()));
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/home/latest")).first().queryItems().queryItemValue(
                     QStringLiteral("limit")),
                 QStringLiteral("%1").arg(held + 24));
    }

    void aNewTabStartsTheRailAtItsInset()
    {
        QVERIFY(scene.load(1280, 800));
        QQuickItem *rail = latestRail();
        QVERIFY(rail);
        QQuickItem *latest = section(QStringLiteral("row-latest"));
        rail->setProperty("contentX", 700.0);
        // Makes sure the rail really has left its start, or the return to 0 below would show
        // nothing.
        QTRY_VERIFY(pixels(rail) > 600);

        QQuickItem *tabs = firstNamed(latest, QStringLiteral("typeTabs"));
        QVERIFY(tabs);
        QQuickItem *second = firstNamed(tabs, QStringLiteral("segmentedTab1"));
        QVERIFY(second);
        scene.click(second);
        QTRY_COMPARE(pixels(rail), 0.0);
        QTRY_VERIFY(firstNamed(rail, QStringLiteral("homeCard")));
        QTest::qWait(100);
        // Checked a second time after a pause, since building the new tab's cards could still
        // shift the list.
        QCOMPARE(pixels(rail), 0.0);
        QVERIFY(!firstNamed(rail, QStringLiteral("railArrowLeft"))->property("active").toBool());
        // The first card sits 16 px in from the rail's edge.
        QQuickItem *first = nullptr;
        QList<QQuickItem *> cards;
        findAllNamed(rail, QStringLiteral("homeCard"), cards);
        // The cards come in the order of the item tree, so the first one is found by its position
        // on screen.
        for (QQuickItem *card : cards)
            if (!first || card->mapToScene(QPointF()).x() < first->mapToScene(QPointF()).x())
                first = card;
        QCOMPARE(first->mapToScene(QPointF()).x() - rail->mapToScene(QPointF()).x(), 16.0);
        scene.frame(QStringLiteral("rail_new_tab"));
    }

    void aNarrowRailNeitherAsksNorShowsArrows()
    {
        QVERIFY(scene.load(800, 800));
        QQuickItem *rail = latestRail();
        QVERIFY(rail);
        // contentWidth lies beyond the last scroll position, so the rail is well past the mark at
        // which the wide layout would ask for more.
        rail->setProperty("contentX", rail->property("contentWidth").toDouble());
        QTest::qWait(300);
        QCOMPARE(latestRequests(), 0);
        QVERIFY(!firstNamed(rail, QStringLiteral("railArrowRight"))->isVisible());
        scene.frame(QStringLiteral("rail_narrow"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestRailScroller)
#include "test_rail_scroller.moc"
