// User lists in the program's root view against the stand-in, as ada uses them with mouse and
// keys: the Collections tab's cards and votes, a visitor's list page, her own list's add-titles
// dialog (and the sheet of the narrow layout), the edit sheet, removal, deleting, a new list.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/collection/list_card_kit.h"
#include "features/profile/user_profile_opener.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The three titles named here are also spelled out in the add-titles step, which picks a search
// result outside them. The id plus 2 is used as well, for the list the narrow test opens.
constexpr qint64 kAdaPublicOwn = 5001; // "Weekend picks": 101, 104, 110
constexpr qint64 kBensList = 2;

// Walks the tree depth first: a child comes before its own descendants, and siblings keep the
// order of childItems(). The root itself is left out. Searches that take the first match depend on
// this order.
QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        out << child;
        out << allItems(child);
    }
    return out;
}

} // namespace

class TestListRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    // Climbs from the content item to the item with no parent, so a search also reaches items that
    // sit beside the content item and not under it.
    QQuickItem *top() const
    {
        QQuickItem *item = scene.window->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }

    // Gives the first visible match in tree order, or null. isVisible() takes hidden ancestors
    // into account, but an item scrolled out of view still counts as visible. A null `within`
    // searches the whole window, so a page that has gone must not be passed on by mistake.
    QQuickItem *named(const QString &name, QQuickItem *within = nullptr) const
    {
        for (QQuickItem *item : allItems(within ? within : top()))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // The titles the page's collection screen shows.
    int listedTitles(QQuickItem *page) const
    {
        QQuickItem *titles = named(QStringLiteral("listTitles"), page);
        // A missing screen or controller gives -1 and not 0, so waiting for a count above 0 covers
        // both a page still being built and one whose titles have not come.
        QObject *state = titles ? titles->property("controller").value<QObject *>() : nullptr;
        return state ? state->property("shownCount").toInt() : -1;
    }

    // A missing item gives "(none)", which a failed comparison then shows. An item that exists but
    // has no text property gives an empty string.
    QString textOf(const QString &name, QQuickItem *within = nullptr) const
    {
        QQuickItem *item = named(name, within);
        return item ? item->property("text").toString() : QStringLiteral("(none)");
    }

    // The keys go to the window, which hands them to whatever has focus, so wait for the field's
    // focus first. toLatin1() limits the text to Latin-1 characters.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    int count(const QString &path, const QByteArray &method)
    {
        int n = 0;
        // The path is compared again, so a longer one does not count: a request to
        // /svc/api/lists/5001/items/104 adds nothing to the count for /svc/api/lists/5001. No slot
        // resets the log, so the number covers the whole run so far.
        for (const StandIn::Request &r : m_service->log(path))
            n += r.method == method && r.path == path;
        return n;
    }

    // The sheet or dialog on top of the root navigator, when it has that name.
    QObject *popup(const QString &name) const
    {
        // Looks at the topmost entry alone. A sheet that is open with something else above it
        // gives null.
        QObject *top = scene.root()->topObject();
        return top && top->objectName() == name ? top : nullptr;
    }

    // Null while no list page is visible, which is how the slots and cleanup() tell that a page
    // has closed.
    QQuickItem *listScreen() const { return named(QStringLiteral("ListScreen")); }

    // The cards the Collections tab's lists index shows, in order.
    QVariantList shownLists() const
    {
        // The index has to be on screen before this is called, since the controller is read
        // straight from the visible ListsScreen.
        QObject *index = named(QStringLiteral("ListsScreen"))->property("controller").value<QObject *>();
        return index ? index->property("results").toList() : QVariantList{};
    }

    // The wide layout is driven through its sidebar and the narrow one through its dock, so the
    // same call works after a resize.
    void openCollections()
    {
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("sidebarRow:Collections")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Collections")));
        QTRY_VERIFY(named(QStringLiteral("listsGrid")));
    }

    // The viewer's own lists carry no content type, so the index (always of one type) never lists
    // them: their page opens as a card of the index would open it.
    void openOwnList(qint64 id, const QString &name)
    {
        ListCardKit::openFromIndex(named(QStringLiteral("ListsScreen")),
                                   {{"id", id}, {"name", name}, {"owner", "ada"}, {"ownerName", "Ada Lindqvist"},
                                    {"itemCount", 3}});
        // The screen is awaited before its titles. While there is no page, listedTitles() would
        // get null and search the whole window instead.
        QTRY_VERIFY(listScreen());
        QTRY_VERIFY(listedTitles(listScreen()) > 0);
    }

    // Chooses the index's content type through its pill.
    void chooseType(const QString &label)
    {
        QQuickItem *pill = named(QStringLiteral("listsTypePill"));
        scene.click(pill);
        QQuickItem *row = nullptr;
        // The menu's rows are looked for in the whole window. A row is known by having a
        // badgeRevision property together with the wanted label, which keeps out other items with
        // the same label. The lambda runs again on each try until the row exists.
        QTRY_VERIFY([&] {
            for (QQuickItem *i : allItems(top()))
                if (i->property("badgeRevision").isValid() && i->isVisible() && i->property("label").toString() == label)
                    row = i;
            return row != nullptr;
        }());
        QTest::qWait(50);
        scene.click(row);
        QTRY_VERIFY(!pill->property("menuOpen").toBool());
    }

    // Scrolls the grid until the card shows, then opens it.
    void openCard(qint64 id)
    {
        auto *grid = named(QStringLiteral("listsGrid"));
        const QString card = QStringLiteral("listCard_%1").arg(id);
        QTRY_VERIFY(grid->property("count").toInt() > 0);
        // A card can be found once the grid has made its item, so the view moves down 300 pixels
        // at a time, with 20 ms for new cards to appear. Forty steps reach 12000 pixels; a card
        // further down fails the check below.
        for (int i = 0; i < 40 && !named(card); ++i) {
            grid->setProperty("contentY", grid->property("contentY").toDouble() + 300);
            QTest::qWait(20);
        }
        QVERIFY(named(card));
        // Mode 1 is Center in Qt Quick's item views. A card can exist while it is still partly or
        // wholly outside the view, and a click at its middle would then miss it.
        QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, indexOf(id)), Q_ARG(int, 1));
        QTest::qWait(50);
        scene.click(named(card));
        QTRY_VERIFY(listScreen());
        QTRY_VERIFY(listedTitles(listScreen()) > 0);
    }

    // The position in the controller's results, used as the grid's index. It is -1 for a list the
    // index does not show.
    int indexOf(qint64 id)
    {
        const QVariantList items = shownLists();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].toMap().value("id").toLongLong() == id)
                return i;
        return -1;
    }

    // Needs an open list page, and waits until that page is gone so the next step finds the index
    // in front.
    void back()
    {
        scene.click(named(QStringLiteral("backRowButton"), listScreen()));
        QTRY_VERIFY(!listScreen());
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // The address is in the environment before the scene loads and before the sign-in, so both
        // run with it set.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        installProfileEntryPoints();
        QVERIFY(scene.load(1280, 800));
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // Drops answers kept from an earlier slot, so the slots that count requests see real ones.
    void init() { api().clearCache(); }

    // QtTest runs this after a failed slot too, so a sheet or page left open does not reach the
    // next one. The root navigator is cleared first, then the inner one, when there is one, goes
    // back to its first page.
    void cleanup()
    {
        scene.root()->popUntilPage();
        if (scene.inner())
            while (scene.inner()->depth() > 1)
                scene.inner()->pop();
        QTRY_VERIFY(!listScreen());
    }

    void cardsAndVotes()
    {
        openCollections();
        auto *grid = named(QStringLiteral("listsGrid"));
        QTRY_VERIFY(grid->property("count").toInt() > 5); // the films' lists
        QTRY_VERIFY(named(QStringLiteral("listCard_%1").arg(shownLists().first().toMap().value("id").toLongLong())));
        QTest::qWait(800); // the posters' first loads
        scene.frame(QStringLiteral("lists_tab_wide"));

        // A vote moves the score at once.
        const QVariantMap first = shownLists().first().toMap();
        QQuickItem *row = named(QStringLiteral("listOwnerRow_%1").arg(first.value("id").toLongLong()));
        QVERIFY(row);
        const int score = first.value("score").toInt();
        // The vote's answer is held back, so the new score can't have come from the service: it
        // has to show while the request is still waiting. The row is looked up afresh on each try,
        // in case the card is rebuilt.
        m_service->hold(QStringLiteral("/svc/api/lists/%1/vote").arg(first.value("id").toLongLong()), "POST");
        scene.click(named(QStringLiteral("voteUp"), row));
        QTRY_COMPARE(textOf(QStringLiteral("voteScore"), named(QStringLiteral("listOwnerRow_%1").arg(first.value("id").toLongLong()))),
                     QString::number(score + 1));
        m_service->release(QStringLiteral("/svc/api/lists/%1/vote").arg(first.value("id").toLongLong()), "POST");
        QTRY_COMPARE(count(QStringLiteral("/svc/api/lists/%1/vote").arg(first.value("id").toLongLong()), "POST"), 1);
    }

    void visitorPage()
    {
        openCollections();
        chooseType(QStringLiteral("Series")); // ben's list is one of series
        openCard(kBensList);
        QQuickItem *page = listScreen();
        QVERIFY(named(QStringLiteral("listBookmark"), page));
        // A visitor gets the bookmark and no add button; the owner's test below checks the
        // reverse.
        QVERIFY(!named(QStringLiteral("listAddTitles"), page));
        QVERIFY(textOf(QStringLiteral("listName"), page).length() > 0);
        scene.frame(QStringLiteral("list_page_visitor"));

        // ada saved this list before: the bookmark is checked, a tap unsaves it and one more saves it.
        const QString saved = QStringLiteral("/svc/api/saved/lists/%1").arg(kBensList);
        QTRY_COMPARE(named(QStringLiteral("listHeader"), page)->property("saved").toBool(), true);
        scene.click(named(QStringLiteral("listBookmark"), page));
        QTRY_COMPARE(count(saved, "DELETE"), 1);
        QTRY_COMPARE(named(QStringLiteral("listHeader"), page)->property("saved").toBool(), false);
        scene.click(named(QStringLiteral("listBookmark"), page));
        QTRY_COMPARE(count(saved, "POST"), 1);

        // The byline opens the owner's profile.
        const int depth = scene.inner() ? scene.inner()->depth() : scene.root()->depth();
        scene.click(named(QStringLiteral("listByline"), page));
        QTRY_VERIFY((scene.inner() ? scene.inner()->depth() : scene.root()->depth()) > depth);
    }

    // One list goes through all the steps, so each depends on the one before: 3 titles, 4 after
    // adding, 3 after the removal, then the list is deleted. The next slot therefore opens another
    // list.
    void ownerAddsEditsRemovesAndDeletes()
    {
        openCollections();
        openOwnList(kAdaPublicOwn, QStringLiteral("Weekend picks"));
        QQuickItem *page = listScreen();
        QVERIFY(!named(QStringLiteral("listBookmark"), page));
        QVERIFY(named(QStringLiteral("listAddTitles"), page));
        QTRY_COMPARE(listedTitles(page), 3);
        const QString detail = QStringLiteral("/svc/api/lists/%1").arg(kAdaPublicOwn);
        // A baseline, because opening the page has already fetched the list. The later check is
        // for one more GET than this.
        const int loads = count(detail, "GET");

        // Add titles: a dialog at this width.
        scene.click(named(QStringLiteral("listAddTitles"), page));
        QTRY_VERIFY(popup(QStringLiteral("addTitlesDialog")));
        QObject *dialog = popup(QStringLiteral("addTitlesDialog"));
        QVERIFY(dialog->property("width").toDouble() <= 460 && dialog->property("height").toDouble() <= 620);
        QCOMPARE(textOf(QStringLiteral("addTitlesMessage")), QStringLiteral("Search for something to put in this list."));
        QTRY_VERIFY(named(QStringLiteral("addTitlesSearch"))->hasActiveFocus());
        typeText(QStringLiteral("the"));
        QTRY_VERIFY(named(QStringLiteral("addTitlesRows")));
        QTRY_VERIFY(named(QStringLiteral("addTitlesRows"))->property("count").toInt() > 0);
        // Three letters were typed, yet one search was sent, so the field does not search on each
        // key.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/search")), 1);
        const QVariantList results = named(QStringLiteral("addTitlesRows"))->property("model").toList();
        qint64 toAdd = 0;
        // Takes the first result that is not in the list yet, since toggling one already there
        // would remove it. Without such a result toAdd stays 0 and the check below fails.
        for (const QVariant &r : results)
            if (!QSet<qint64>{101, 104, 110}.contains(r.toMap().value("contentId").toLongLong())) {
                toAdd = r.toMap().value("contentId").toLongLong();
                break;
            }
        QVERIFY(toAdd > 0);
        QQuickItem *row = named(QStringLiteral("addTitlesRow_%1").arg(toAdd));
        scene.click(named(QStringLiteral("addTitlesToggle"), row));
        QTRY_COMPARE(named(QStringLiteral("addTitlesRow_%1").arg(toAdd))->property("inList").toBool(), true);
        scene.frame(QStringLiteral("add_titles_dialog"));
        scene.click(named(QStringLiteral("closeAddTitles")));
        QTRY_VERIFY(!popup(QStringLiteral("addTitlesDialog")));
        // The titles are fetched again, once.
        QTRY_COMPARE(listedTitles(page), 4);
        QCOMPARE(count(detail, "GET"), loads + 1);

        // Edit: the sheet opens with the list, Enter saves, the header follows.
        scene.click(named(QStringLiteral("listEdit"), page));
        QTRY_VERIFY(popup(QStringLiteral("newListSheet")));
        QQuickItem *field = named(QStringLiteral("listNameField"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Weekend picks"));
        QTRY_VERIFY(field->hasActiveFocus());
        // Selects the old name so that typing replaces it; otherwise the new letters would be
        // added to "Weekend picks".
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("Sunday picks"));
        scene.frame(QStringLiteral("edit_list_sheet"));
        scene.key(Qt::Key_Return);
        QTRY_VERIFY(!popup(QStringLiteral("newListSheet")));
        QTRY_COMPARE(textOf(QStringLiteral("listName"), page), QStringLiteral("Sunday picks"));

        // A removal badge drops the title.
        QQuickItem *badge = named(QStringLiteral("cardRemoveBadge"), page);
        scene.click(badge);
        QTRY_COMPARE(listedTitles(page), 3);
        // The badge clicked is the first on the page, so its title's id is not known here. The log
        // is asked with the path up to "items/" instead of through count().
        QTRY_COMPARE(m_service->log(QStringLiteral("/svc/api/lists/%1/items/").arg(kAdaPublicOwn)).size(), 1);
        scene.frame(QStringLiteral("list_page_owner"));

        // Delete asks first: Cancel keeps it, Delete closes the page.
        scene.click(named(QStringLiteral("listDelete"), page));
        QTRY_VERIFY(named(QStringLiteral("appDialog")));
        QCOMPARE(textOf(QStringLiteral("appDialogTitle")), QStringLiteral("Delete this list?"));
        QCOMPARE(textOf(QStringLiteral("appDialogMessage")),
                 QStringLiteral("\"Sunday picks\" will be gone for good. The titles in it are not affected."));
        scene.frame(QStringLiteral("delete_list_dialog"));
        scene.click(named(QStringLiteral("dismissAction")));
        QTRY_VERIFY(!named(QStringLiteral("appDialog")));
        QCOMPARE(count(detail, "DELETE"), 0);
        // The failure is scripted for three DELETEs, and the check after the click accepts one or
        // more. The second confirmation can succeed only when these answers are used up.
        m_service->script(detail, {Answer{.status = 500, .times = 3}}, "DELETE");
        scene.click(named(QStringLiteral("listDelete"), page));
        QTRY_VERIFY(named(QStringLiteral("confirmAction")));
        scene.click(named(QStringLiteral("confirmAction")));
        QTRY_VERIFY(count(detail, "DELETE") >= 1);
        // Gives a wrong close time to happen. That something stays open can't be polled for, as
        // the check would pass at once.
        QTest::qWait(300);
        QVERIFY(listScreen()); // a failed delete keeps the page
        scene.click(named(QStringLiteral("listDelete"), page));
        QTRY_VERIFY(named(QStringLiteral("confirmAction")));
        scene.click(named(QStringLiteral("confirmAction")));
        QTRY_VERIFY(!listScreen());
    }

    void narrowSheetAndNewList()
    {
        QVERIFY(scene.resize(800, 800));
        openCollections();
        openOwnList(kAdaPublicOwn + 2, QStringLiteral("Watch with Ben"));
        scene.click(named(QStringLiteral("listAddTitles"), listScreen()));
        QTRY_VERIFY(popup(QStringLiteral("addTitlesSheet")));
        QObject *sheet = popup(QStringLiteral("addTitlesSheet"));
        // 85% of the 800 pixel height is 680, which leaves 120 above the sheet. The tap at y = 40
        // falls in that strip.
        QTRY_COMPARE(sheet->property("height").toDouble(), 800 * 0.85);
        // A tap on the barrier leaves it open.
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(400, 40));
        QTest::qWait(200);
        QVERIFY(popup(QStringLiteral("addTitlesSheet")));
        scene.frame(QStringLiteral("add_titles_sheet_narrow"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!popup(QStringLiteral("addTitlesSheet")));
        back();

        // "New list": a name, Enter, and the list is made.
        QMetaObject::invokeMethod(named(QStringLiteral("listsGrid")), "positionViewAtBeginning");
        QTRY_VERIFY(named(QStringLiteral("newListButton")));
        QTest::qWait(300);
        scene.frame(QStringLiteral("lists_tab_narrow"));
        scene.click(named(QStringLiteral("newListButton")));
        QTRY_VERIFY(popup(QStringLiteral("newListSheet")));
        QTRY_VERIFY(named(QStringLiteral("listNameField"))->hasActiveFocus());
        QVERIFY(!named(QStringLiteral("saveList"))->property("usable").toBool());
        // Had this key sent anything, the count of exactly one POST at the end would be off.
        scene.key(Qt::Key_Return); // blank: inert
        typeText(QStringLiteral("Cozy"));
        QVERIFY(named(QStringLiteral("saveList"))->property("usable").toBool());
        QCOMPARE(textOf(QStringLiteral("visibilityNote")), QStringLiteral("Only you can see this list"));
        scene.click(named(QStringLiteral("visibilityPublic")));
        QCOMPARE(textOf(QStringLiteral("visibilityNote")), QStringLiteral("Anyone can find and save this list"));
        scene.frame(QStringLiteral("new_list_sheet_narrow"));
        scene.key(Qt::Key_Return);
        QTRY_VERIFY(!popup(QStringLiteral("newListSheet")));
        QCOMPARE(count(QStringLiteral("/svc/api/lists"), "POST"), 1);
        // Back to the size initTestCase() loaded, so the wide layout is in place for whatever runs
        // next.
        QVERIFY(scene.resize(1280, 800));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestListRootView)
#include "test_list_root_view.moc"
