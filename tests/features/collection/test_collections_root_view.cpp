// The Collections tab in the program's root view as ada uses it with mouse and keys, at 1280x800
// and 800x800: the lists index (pills, search, votes), the franchises index in its place (search,
// sort, save), a franchise's page and its bookmark, and the franchises index opened from home's
// franchise row, whose "Lists" puts a lists page in its place.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/motion.h"
#include "features/collection/franchise_opener.h"
#include "features/home/home_controller.h"
#include "features/home/home_section_model.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>

namespace {

// Walks the item tree depth first and appends to out, so an item comes before its own descendants
// and siblings keep their childItems order. The root itself is not added, and whatever out already
// holds stays in it.
void collectItems(QQuickItem *root, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : root->childItems()) {
        out << child;
        collectItems(child, out);
    }
}

} // namespace

// The tests share one service, one sign-in and one scene, and Qt Test runs them in the order they
// are declared. A test that changes the window size or saved data therefore has to put it back
// itself; cleanup only closes the pages it opened.
class TestCollectionsRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after m_service, so it is destroyed first and the scene does not outlive the
    // service it talks to.
    ShellScene scene;

    // Climbs from the window's content item to the topmost parent, so that a search from here also
    // reaches items that sit beside the content item rather than under it.
    QQuickItem *top() const
    {
        QQuickItem *item = scene.window->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }

    // Finds by object name the items that are visible now, in tree order. isVisible is false when
    // an ancestor is hidden, so pages kept alive but hidden are left out; it says nothing about
    // whether the item is scrolled into view. The item passed as within is not itself a candidate,
    // and null means the whole window.
    QList<QQuickItem *> shown(const QString &name, QQuickItem *within = nullptr) const
    {
        QList<QQuickItem *> all, out;
        collectItems(within ? within : top(), all);
        for (QQuickItem *item : all)
            if (item->objectName() == name && item->isVisible())
                out << item;
        return out;
    }

    // Returns the first match in tree order, or null when nothing by that name is visible. The
    // null lets QTRY_VERIFY poll it both for an item appearing and, negated, for one going away.
    QQuickItem *named(const QString &name, QQuickItem *within = nullptr) const
    {
        const auto found = shown(name, within);
        return found.isEmpty() ? nullptr : found.first();
    }

    // A missing item gives "(none)" rather than an empty string, so a comparison can tell an
    // absent label from a blank one, and its failure message shows which it was.
    QString textOf(const QString &name, QQuickItem *within = nullptr) const
    {
        QQuickItem *item = named(name, within);
        return item ? item->property("text").toString() : QStringLiteral("(none)");
    }

    // The keys go to the window, which hands them to whichever item has focus, so the field must
    // be focused first. Characters go through Latin-1, so the text has to stay within that set.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    // Counts exact matches of path and method: a request to /svc/api/saved/franchises/57 would not
    // count for /svc/api/saved/franchises/5. The service is made once for the whole run, and
    // nothing here empties its log between tests, so an expected count also includes what earlier
    // tests sent.
    int requests(const QString &path, const QByteArray &method)
    {
        int n = 0;
        for (const StandIn::Request &r : m_service->log(path))
            n += r.method == method && r.path == path;
        return n;
    }

    // The lists index of the Collections tab (not a pushed one).
    QQuickItem *listsTab() const
    {
        QQuickItem *tab = named(QStringLiteral("collectionTab"));
        // The check on tab matters: a null passed on as within would make named search the whole
        // window and could return a pushed lists page instead.
        return tab ? named(QStringLiteral("ListsScreen"), tab) : nullptr;
    }

    // The wide layout is navigated by the sidebar and the other one by the dock, so the test asks
    // the controller which applies. The helper returns nothing because the QTRY macros leave a
    // function with a bare return; callers fetch listsTab themselves afterwards.
    void openCollections()
    {
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("sidebarRow:Collections")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Collections")));
        QTRY_VERIFY(listsTab());
    }

    // Opens the pill's menu, picks the row with this label and waits for the menu to close, so the
    // next click does not land on it. The rows are looked for in the whole window, not under the
    // pill.
    void chooseInMenu(QQuickItem *pill, const QString &label)
    {
        scene.click(pill);
        QQuickItem *row = nullptr;
        // The lambda runs again on each poll until the row turns up. Requiring a badgeRevision
        // property keeps out other visible items with the same label, such as the pill's own.
        QTRY_VERIFY([&] {
            QList<QQuickItem *> all;
            collectItems(top(), all);
            for (QQuickItem *i : all)
                if (i->property("badgeRevision").isValid() && i->isVisible() && i->property("label").toString() == label)
                    row = i;
            return row != nullptr;
        }());
        QTest::qWait(50);
        scene.click(row);
        QTRY_VERIFY(!pill->property("menuOpen").toBool());
    }

    // Opens the search field if it is not already open, focuses it and types. It does not clear
    // the field, so text left from an earlier search would stay in front of the new text.
    void search(QQuickItem *within, const QString &text)
    {
        if (!named(QStringLiteral("collectionsSearchField"), within))
            scene.click(named(QStringLiteral("collectionsSearchToggle"), within));
        QTRY_VERIFY(named(QStringLiteral("collectionsSearchInput"), within));
        QTest::qWait(100); // laid out before it is clicked
        QQuickItem *input = named(QStringLiteral("collectionsSearchInput"), within);
        scene.click(input);
        // Keys sent before focus arrives would go to another item and be lost to the search.
        QTRY_VERIFY(input->hasActiveFocus());
        typeText(text);
    }

private slots:
    void initTestCase()
    {
        // The service has to be running before its origin can be put in the environment, and that
        // happens before the scene loads and signs in, so neither starts out with another address.
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // With animations off, pages and menus settle quickly enough for the short waits in these
        // tests.
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
        // waitFor runs an event loop until the sign-in completes, so the check that follows sees
        // its result.
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // Runs before each test, and before each data row, so that answers cached by one do not stand
    // in for requests the next one expects to make.
    void init() { api().clearCache(); }

    // Runs after failed tests too, so it cannot assume which pages are open. Both stacks are
    // popped down to their first page; the inner one may be null.
    void cleanup()
    {
        scene.root()->popUntilPage();
        if (scene.inner())
            while (scene.inner()->depth() > 1)
                scene.inner()->pop();
        while (scene.root()->depth() > 1)
            scene.root()->pop();
    }

    void listsIndexWide()
    {
        openCollections();
        QQuickItem *lists = listsTab();
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists)->property("count").toInt() > 0);
        QCOMPARE(textOf(QStringLiteral("liquidSelectPillLabel"), named(QStringLiteral("listsTypePill"), lists)),
                 QStringLiteral("Movies"));
        QCOMPARE(textOf(QStringLiteral("liquidSelectPillLabel"), named(QStringLiteral("listsSortPill"), lists)),
                 QStringLiteral("Top voted"));
        // Checks just the ending, so the number of lists is free to vary, though "1 list" would
        // not pass.
        QTRY_VERIFY(textOf(QStringLiteral("collectionsCaption"), lists).endsWith(QLatin1String(" lists")));
        QVERIFY(named(QStringLiteral("newListButton"), lists));
        QTest::qWait(800); // the posters' first loads
        scene.frame(QStringLiteral("collections_lists_wide"));
        QVERIFY(named(QStringLiteral("listsGrid"), lists)->property("columns").toInt() >= 2);

        // Another type through its pill: the grid empties and the new type loads.
        chooseInMenu(named(QStringLiteral("listsTypePill"), lists), QStringLiteral("Anime"));
        QTRY_COMPARE(textOf(QStringLiteral("liquidSelectPillLabel"), named(QStringLiteral("listsTypePill"), lists)),
                     QStringLiteral("Anime"));
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists)->property("count").toInt() > 0);
        const auto asked = m_service->log(QStringLiteral("/svc/api/lists/public"));
        // The last logged request is the one to look at, since the default type was asked for
        // before it.
        QCOMPARE(asked.last().queryItems().queryItemValue("type"), QStringLiteral("ANIME"));

        // A search that finds nothing shows the framed message.
        search(lists, QStringLiteral("qqqq"));
        QTRY_COMPARE(textOf(QStringLiteral("collectionsSearchInput"), lists), QStringLiteral("qqqq"));
        QTRY_COMPARE(textOf(QStringLiteral("collectionsCaption"), lists), QStringLiteral("0 lists"));
        QTRY_VERIFY(named(QStringLiteral("listsMessage"), lists));
        QCOMPARE(textOf(QStringLiteral("listsMessageText"), lists), QStringLiteral("No lists matched."));
        scene.frame(QStringLiteral("collections_lists_nothing_matched"));
        scene.click(named(QStringLiteral("collectionsSearchClear"), lists));
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists)->property("count").toInt() > 0);
    }

    void franchisesInPlaceAndTheirPage()
    {
        openCollections();
        QQuickItem *lists = listsTab();
        scene.click(named(QStringLiteral("collectionsTab:Franchises"), lists));
        QQuickItem *franchises = nullptr;
        // The franchises index is looked for inside lists because it takes over within that same
        // screen, so lists stays valid for coming back to it later.
        QTRY_VERIFY((franchises = named(QStringLiteral("FranchisesScreen"), lists)));
        QTRY_VERIFY(shown(QStringLiteral("franchiseCard"), franchises).size() >= 4);
        QTRY_COMPARE(textOf(QStringLiteral("collectionsCaption"), franchises), QStringLiteral("18 franchises"));
        QVERIFY(named(QStringLiteral("franchisesGrid"), franchises)->property("columns").toInt() >= 2);
        QTest::qWait(800);
        scene.frame(QStringLiteral("collections_franchises_wide"));

        // A sort, a search, a save.
        chooseInMenu(named(QStringLiteral("franchisesSortPill"), franchises), QStringLiteral("A\u2192Z"));
        QTRY_COMPARE(named(QStringLiteral("franchiseCard"), franchises)->property("card").toMap().value("name").toString(),
                     QStringLiteral("Ember Falls"));
        search(franchises, QStringLiteral("glass kingdom"));
        QTRY_COMPARE(textOf(QStringLiteral("collectionsCaption"), franchises), QStringLiteral("1 franchise"));
        QQuickItem *card = named(QStringLiteral("franchiseCard"), franchises);
        // Starting from unsaved is what lets the next check show that the click did the saving.
        QVERIFY(!card->property("saved").toBool());
        scene.click(named(QStringLiteral("franchiseSave"), card));
        QTRY_VERIFY(card->property("saved").toBool());
        // The card can show as saved before the request reaches the service, so the count is
        // polled as well. It must be exactly one.
        QTRY_COMPARE(requests(QStringLiteral("/svc/api/saved/franchises/5"), "POST"), 1);
        scene.frame(QStringLiteral("collections_franchise_saved"));

        // Its page: the header, the titles, the bookmark as saved here.
        scene.click(card);
        QQuickItem *page = nullptr;
        // Searched in the whole window, since the franchise page is not a descendant of the index.
        QTRY_VERIFY((page = named(QStringLiteral("FranchiseScreen"))));
        QTRY_COMPARE(textOf(QStringLiteral("franchiseName"), page), QStringLiteral("Glass Kingdom"));
        QTRY_VERIFY(named(QStringLiteral("franchiseDescription"), page));
        QTRY_VERIFY(named(QStringLiteral("franchiseHeader"), page)->property("saved").toBool());
        QTest::qWait(600);
        scene.frame(QStringLiteral("franchise_page_wide"));
        scene.click(named(QStringLiteral("franchiseBookmark"), page));
        // The bookmark starts as saved, so a click on it removes the save. This also leaves the
        // service as the test found it.
        QTRY_COMPARE(requests(QStringLiteral("/svc/api/saved/franchises/5"), "DELETE"), 1);
        scene.click(named(QStringLiteral("backRowButton"), page));
        QTRY_VERIFY(!named(QStringLiteral("FranchiseScreen")));
        // The index reads the saved ids again once the page has closed.
        QTRY_VERIFY(!named(QStringLiteral("franchiseCard"), franchises)->property("saved").toBool());

        // Nothing matched: the two-part message with the query in curly quotes.
        scene.click(named(QStringLiteral("collectionsSearchClear"), franchises));
        // The field was cleared just before; otherwise the query would read "glass kingdomzzqx"
        // and the message below would not match.
        search(franchises, QStringLiteral("zzqx"));
        QTRY_COMPARE(textOf(QStringLiteral("franchisesMessageText"), franchises),
                     QStringLiteral("No franchise here matched \u201Czzqx\u201D."));
        QVERIFY(textOf(QStringLiteral("franchisesNoMatchDetail"), franchises).contains(QStringLiteral("search all titles for \u201Czzqx\u201D")));
        scene.frame(QStringLiteral("collections_franchises_nothing_matched"));

        // "Lists" comes back with an empty field.
        scene.click(named(QStringLiteral("collectionsTab:Lists"), franchises));
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists));
        QVERIFY(!named(QStringLiteral("collectionsSearchField"), lists));
    }

    void narrowColumns()
    {
        QVERIFY(scene.resize(800, 800));
        openCollections();
        QQuickItem *lists = listsTab();
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists)->property("count").toInt() > 0);
        // At 800 wide the column counts are exact, two for lists and one for franchises, where the
        // 1280 tests ask for at least two of each.
        QCOMPARE(named(QStringLiteral("listsGrid"), lists)->property("columns").toInt(), 2);
        QTest::qWait(600);
        scene.frame(QStringLiteral("collections_lists_narrow"));
        scene.click(named(QStringLiteral("collectionsTab:Franchises"), lists));
        QQuickItem *franchises = nullptr;
        QTRY_VERIFY((franchises = named(QStringLiteral("FranchisesScreen"), lists)));
        QTRY_VERIFY(named(QStringLiteral("franchiseCard"), franchises));
        QCOMPARE(named(QStringLiteral("franchisesGrid"), franchises)->property("columns").toInt(), 1);
        QTest::qWait(600);
        scene.frame(QStringLiteral("collections_franchises_narrow"));
        scene.click(named(QStringLiteral("collectionsTab:Lists"), franchises));
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists));
        // The tests that follow share this window and expect it to be wide again.
        QVERIFY(scene.resize(1280, 800));
    }

    // The cards keep the page's margin on both sides, as the new-list button does above them,
    // on a page made afresh in a window of that width.
    void theListsKeepTheirMarginOnBothSides_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void theListsKeepTheirMarginOnBothSides()
    {
        QFETCH(int, width);
        scene.unload();
        QVERIFY(scene.load(width, 800));
        openCollections();
        QQuickItem *lists = listsTab();
        QTRY_VERIFY(named(QStringLiteral("listsGrid"), lists)->property("count").toInt() > 0);
        QTest::qWait(100);
        const QRectF page = lists->mapRectToScene(lists->boundingRect());
        QList<QQuickItem *> all;
        collectItems(lists, all);
        // The edges start swapped, so the first card replaces both. On a page from 0 to 800 with
        // cards from 16 to 392 and 408 to 784, left ends at 16 and right at 784, which gives 16 on
        // each side. With no card found, the left margin would come out as the whole page width
        // and fail.
        qreal left = page.right();
        qreal right = page.left();
        for (QQuickItem *item : all)
            if (item->objectName().startsWith(QLatin1String("listCard_")) && item->isVisible()) {
                const QRectF card = item->mapRectToScene(item->boundingRect());
                left = std::min(left, card.left());
                right = std::max(right, card.right());
            }
        scene.frame(QStringLiteral("collections_lists_margins_%1").arg(width));
        QCOMPARE(qRound(left - page.left()), 16);
        QCOMPARE(qRound(page.right() - right), 16);
        QQuickItem *add = named(QStringLiteral("newListButton"), lists);
        QVERIFY(add);
        QCOMPARE(qRound(page.right() - add->mapRectToScene(add->boundingRect()).right()), 16);
        // The next row or test gets a fresh scene at the usual size.
        scene.unload();
        QVERIFY(scene.load(1280, 800));
    }

    void homeSeeAllAndItsLists()
    {
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("sidebarRow:Home")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Home")));
        QQuickItem *homeScreen = scene.find(QStringLiteral("HomeScreen"));
        auto *controller = homeScreen->property("controller").value<HomeController *>();
        // Given ten seconds instead of the default five, as home has to load its sections first.
        QTRY_COMPARE_WITH_TIMEOUT(controller->phase(), QStringLiteral("ready"), 10000);
        const int index = controller->sections()->indexOf(QStringLiteral("row-franchises"));
        QVERIFY(index >= 0);
        // Scrolls the franchise row into view, as a list may not have created the items of a row
        // that is far out of sight.
        QMetaObject::invokeMethod(scene.find(QStringLiteral("homePage")), "positionViewAtIndex", Q_ARG(int, index),
                                  Q_ARG(int, 1));
        QTRY_VERIFY(named(QStringLiteral("franchisesHeading")));
        // An empty slug opens nothing and completes at once.
        const int before = scene.root()->depth() + scene.inner()->depth();
        QCoro::waitFor(openFranchise(homeScreen, QStringLiteral("Nameless"), QString()));
        QCOMPARE(scene.root()->depth() + scene.inner()->depth(), before);
        QTest::qWait(400);
        scene.frame(QStringLiteral("collections_home_franchise_row"));
        const int depth = scene.root()->depth() + scene.inner()->depth();
        scene.click(named(QStringLiteral("railHeadingTitle"), named(QStringLiteral("franchisesHeading"))));
        QQuickItem *franchises = nullptr;
        QTRY_VERIFY((franchises = named(QStringLiteral("FranchisesScreen"))));
        QCOMPARE(scene.root()->depth() + scene.inner()->depth(), depth + 1);
        QVERIFY(named(QStringLiteral("backRowButton"), franchises));
        // The home row's franchises lead, in the row's order.
        const QStringList pinned = franchises->property("pinnedSlugs").toStringList();
        QVERIFY(pinned.size() >= 2);
        // Waits for two cards before indexing the list below, which would be out of range with
        // fewer.
        QTRY_VERIFY(shown(QStringLiteral("franchiseCard"), franchises).size() >= 2);
        const auto cards = shown(QStringLiteral("franchiseCard"), franchises);
        QCOMPARE(cards[0]->property("card").toMap().value("slug").toString(), pinned[0]);
        QCOMPARE(cards[1]->property("card").toMap().value("slug").toString(), pinned[1]);
        scene.frame(QStringLiteral("franchises_from_home"));

        // "Lists" puts a lists page in the index's place: back goes home.
        scene.click(named(QStringLiteral("collectionsTab:Lists"), franchises));
        QQuickItem *lists = nullptr;
        // The Collections tab has a ListsScreen of its own, so the name alone is not enough;
        // pushed tells the two apart.
        QTRY_VERIFY((lists = named(QStringLiteral("ListsScreen"))) && lists->property("pushed").toBool());
        QTRY_VERIFY(!named(QStringLiteral("FranchisesScreen")));
        // The depth has not grown, so the lists page replaced the index rather than covering it,
        // and one step back is enough to reach home.
        QCOMPARE(scene.root()->depth() + scene.inner()->depth(), depth + 1);
        scene.click(named(QStringLiteral("backRowButton"), lists));
        QTRY_COMPARE(scene.root()->depth() + scene.inner()->depth(), depth);
        // A lists screen may still be showing as long as it is not the pushed one.
        QTRY_VERIFY(!named(QStringLiteral("ListsScreen")) || !named(QStringLiteral("ListsScreen"))->property("pushed").toBool());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestCollectionsRootView)

#include "test_collections_root_view.moc"
