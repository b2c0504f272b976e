// The continue-watching rail in the real root view: it follows the local resume list, sizes its
// cards from the page and removes a title on a secondary click without playing it.

#include "core/session/continue_watching.h"
#include "core/theme/app_fonts.h"
#include "features/home/continue_cards_model.h"
#include "features/home/home_controller.h"
#include "features/shell/shell_scene.h"
#include "support/item_search.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QTest>

namespace {

// The fixed duration of 6000 makes position the only measure of progress: 600 is a tenth of the
// title, 5400 is nine tenths. Without a poster argument the entry's poster stays unset, not an
// empty string.
ContinueWatching::Report report(qint64 id, const QString &title, int position, std::optional<QString> poster = {})
{
    ContinueWatching::Report r;
    r.contentId = id;
    r.title = title;
    r.position = position;
    r.duration = 6000;
    r.poster = poster;
    r.sync = false;
    return r;
}

} // namespace

class TestContinueRail : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after the service, so it is destroyed first and the service outlives the window
    // that asks it for data.
    ShellScene scene;

    // Searches the window afresh at each call, so a polling check sees cards that appear, leave or
    // are rebuilt after a resize. Pointers from an earlier call should not be carried over such a
    // change.
    QList<QQuickItem *> cards()
    {
        QList<QQuickItem *> found;
        findAllVisible(scene.window->contentItem(), QStringLiteral("continueCard"), found);
        return found;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }
    // Qt Test calls this after each test function and each data row, failed ones included, so the
    // next load starts without the old window.
    void cleanup() { scene.unload(); }

    void widthsFollowThePage_data()
    {
        QTest::addColumn<double>("page");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("rail");
        // The rows fit a card of 0.62 of the page, capped at 320, and a rail of 9/16 of the card
        // plus 46. At 400: 248, then 139.5 + 46 = 185.5. A page of 516 stays just under the cap
        // with 319.92, and an empty page still leaves the 46.
        QTest::newRow("400") << 400.0 << 248.0 << 185.5;
        QTest::newRow("516") << 516.0 << 319.92 << 225.955;
        QTest::newRow("1000") << 1000.0 << 320.0 << 226.0;
        QTest::newRow("0") << 0.0 << 0.0 << 46.0;
    }
    void widthsFollowThePage()
    {
        QFETCH(double, page);
        QFETCH(double, width);
        QFETCH(double, rail);
        // An absolute tolerance also serves the row with page 0, where a relative one would have
        // no scale.
        QVERIFY(qAbs(ContinueCardsModel::cardWidth(page) - width) < 1e-9);
        QVERIFY(qAbs(ContinueCardsModel::railHeight(page) - rail) < 1e-9);
    }

    void theTimeLeftBadgeFitsItsLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("empty");
        QTest::newRow("time left") << QStringLiteral("1h 12m left") << false;
        QTest::newRow("nothing left") << QString() << true;
    }
    void theTimeLeftBadgeFitsItsLabel()
    {
        QFETCH(QString, label);
        QFETCH(bool, empty);
        // The card is tested alone, yet it needs the scene's QML engine to be created and its
        // window to be laid out and drawn.
        QVERIFY(scene.load(1280, 800));
        QQmlComponent component(scene.engine.get());
        component.setData("import QtQuick\nimport Quintaro.Home\n"
                          "ContinueCard { cardWidth: 320; title: 'Card'; progress: 0.5 }",
                          QUrl());
        // The test owns the card, and it is deleted when the function returns, before cleanup()
        // unloads the scene with its engine. A root object that is not an item would give null
        // here and fail the next check.
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(card, qPrintable(component.errorString()));
        card->setProperty("remainingLabel", label);
        // This sets the visual parent only; ownership stays with the unique_ptr. Without a parent
        // item in the window the card would not be drawn.
        card->setParentItem(scene.window->contentItem());
        card->setPosition(QPointF(40, 40));
        // Lifts the card above the home page, which fills the same window, so that the saved frame
        // shows it.
        card->setZ(1000);
        QList<QQuickItem *> badges;
        // Searched inside this card only, as cards of the page beneath could add badges of their
        // own to the count.
        findAllVisible(card.get(), QStringLiteral("continueRemaining"), badges);
        QCOMPARE(badges.size(), 1);
        QQuickItem *badge = badges.first();
        if (empty) {
            // Its margins alone: a small dark box without text, not one a line high.
            QCOMPARE(badge->width(), 16.0);
            QCOMPARE(badge->height(), 8.0);
        } else {
            // Loose bounds, because the text's size depends on the font: both lie well above the
            // bare margins of 16 by 8.
            QVERIFY(badge->width() > 40);
            QVERIFY(badge->height() > 16);
        }
        scene.frame(QStringLiteral("continue_badge_") + (empty ? QStringLiteral("empty") : QStringLiteral("label")));
    }

    void railResumesAndRemoves()
    {
        ContinueWatching &store = ContinueWatching::instance();
        settle(store.load());
        // The store is one instance for the whole process, so it is emptied first; an entry
        // already there would break the count of two cards below.
        settle(store.clearLocal());
        // Both reports are settled before the scene loads, one after the other, so 102 is surely
        // the later one.
        settle(store.record(report(101, QStringLiteral("First Title"), 600, QStringLiteral("/poster/101.jpg"))));
        // A still already sized through the image service's resize path.
        const QString sized = m_service->origin()
                              + QStringLiteral("/cdn-cgi/image/width=1280,quality=78,format=auto/backdrop/102.jpg");
        settle(store.record(report(102, QStringLiteral("<b>Second</b>"), 5400, sized)));

        QVERIFY(scene.load(1280, 800));
        QTRY_VERIFY_WITH_TIMEOUT(cards().size() == 2, 10000);
        // It is asked at the card's physical width, and decoded at it.
        const int pixels = qRound(cards().first()->width() * scene.window->effectiveDevicePixelRatio());
        // Scans the whole log, since the request may come at any time among others. The comma
        // after the number keeps 320 from matching 3200. A card 320 wide at a pixel ratio of 1.5
        // must ask for "width=480,", not for the 1280 in the stored address.
        const auto askedExactly = [&] {
            for (const auto &r : m_service->log(QStringLiteral("/cdn-cgi/image/")))
                if (r.path.contains(QStringLiteral("width=%1,").arg(pixels)) && r.path.endsWith(QStringLiteral("/backdrop/102.jpg")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(askedExactly(), 10000);
        QQuickItem *section = cards().first();
        // Climbs from a card to the section around it; with no such ancestor the loop ends in
        // null, which the check below reports.
        while (section && section->objectName() != QStringLiteral("continueSection"))
            section = section->parentItem();
        QVERIFY(section);
        QQuickItem *rail = nullptr;
        QList<QQuickItem *> rails;
        findAllVisible(section, QStringLiteral("continueRail"), rails);
        rail = rails.value(0);
        QVERIFY(rail);
        // The expected sizes come from the section's own width, the same number the model's
        // formulas take as the page, not from the window's 1280.
        QCOMPARE(rail->height(), ContinueCardsModel::railHeight(section->width()));
        QCOMPARE(cards().first()->width(), ContinueCardsModel::cardWidth(section->width()));
        // Scrolled to the top of the page's view, as a viewer scrolls to it.
        QQuickItem *page = scene.find(QStringLiteral("homePage"));
        QVERIFY(page);
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        auto *controller = home->property("controller").value<HomeController *>();
        QTRY_COMPARE(controller->phase(), QStringLiteral("ready"));
        // The row's index is looked up because its place depends on which other sections the page
        // shows.
        const int index = controller->sections()->indexOf(QStringLiteral("row-continue"));
        QVERIFY(index >= 0);
        QMetaObject::invokeMethod(page, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTRY_VERIFY(section->mapToScene(QPointF(0, 0)).y() < 400);
        QTest::qWait(300);
        scene.frame(QStringLiteral("continue_rail_wide"));

        // Narrow: the cards follow the page's width.
        QVERIFY(scene.resize(800, 800));
        QTRY_VERIFY(!cards().isEmpty());
        // Polled with a new search each time, as the layout follows the resize only later and may
        // replace the cards.
        QTRY_COMPARE(cards().first()->width(), ContinueCardsModel::cardWidth(section->width()));
        QTest::qWait(300);
        scene.frame(QStringLiteral("continue_rail_narrow"));
        QVERIFY(scene.resize(1280, 800));
        QTRY_COMPARE(cards().first()->width(), ContinueCardsModel::cardWidth(section->width()));
        QMetaObject::invokeMethod(page, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QTRY_VERIFY(section->mapToScene(QPointF(0, 0)).y() < 400);
        QTest::qWait(300);

        // Newest first: the second report leads.
        QQuickItem *newest = nullptr;
        // Picked by its title, so the click surely falls on entry 102. The title is compared with
        // its tags, which shows that the card receives the text unchanged.
        for (QQuickItem *c : cards())
            if (c->property("title").toString() == QStringLiteral("<b>Second</b>"))
                newest = c;
        QVERIFY(newest);

        // A secondary click removes, and plays nothing (the tap's road to the player is the
        // downloads screen test's: a finished download plays from disk).
        QTest::mouseClick(scene.window, Qt::RightButton, {},
                          newest->mapToScene(QPointF(newest->width() / 2, newest->height() / 2)).toPoint());
        QTRY_COMPARE(cards().size(), 1);
        // An absence cannot be polled for: the pause gives a wrongly opened player time to appear
        // before the check.
        QTest::qWait(200);
        QVERIFY(!scene.find(QStringLiteral("PlayerScreen")));
        // The entry must be gone from the store as well, not just from the view.
        QVERIFY(!store.entryFor(102));

        // Removing the last entry hides the section, heading included.
        settle(store.remove(101));
        QTRY_VERIFY(!section->isVisible());
        // A hidden section that kept its height would leave a gap in the page.
        QCOMPARE(section->height(), 0.0);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestContinueRail)
#include "test_continue_rail.moc"
