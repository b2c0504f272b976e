// The Library tab on the program's root view against the stand-in, as ben uses it with the mouse
// and keys: the counts and rows that open the collection pages and the lists page, his own lists
// five at a time, the page of all of them with a new list made there, and the narrow layout.

#include "../shell/shell_scene.h"

#include "core/session/auth_service.h"
#include "core/theme/motion.h"
#include "features/home/title_opener.h"
#include "support/client_rig.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace {

constexpr int kBenLists = 30;

// A null item and a missing text both give "(none)", so a failed comparison prints that marker
// instead of the helper reading through a null pointer.
QString libraryText(QQuickItem *item, const QString &name = QStringLiteral("rowSubtitle"))
{
    QQuickItem *text = item ? findVisible(item, name) : nullptr;
    return text ? text->property("text").toString() : QStringLiteral("(none)");
}

// The cards of one kind share an object name, so this number is how many of them are on show, not
// how many lists there are.
int libraryVisibleCount(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAllVisible(root, name, found);
    return int(found.size());
}

} // namespace

class TestMeLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    // Searches the whole window afresh on each call, so it reaches pages and sheets above the tab
    // too. The result is null when nothing shown has the name; tests poll on that.
    QQuickItem *visible(const QString &name) const { return findVisible(scene.window->contentItem(), name); }
    // Collection pages and list pages are pushed on this navigator. The sheet for a new list is
    // not: it goes on scene.root().
    Navigator *pages() const { return Navigator::of(scene.find(QStringLiteral("MeScreen"))); }
    // Can be null, so openRow and the polling checks test it before reading a property.
    QQuickItem *topScreen() const { return ShellScene::screenOf(pages()->topObject()); }

    // Scrolls a flickable until the item lies in view, then clicks it.
    void clickInFlick(const QString &flickName, QQuickItem *item)
    {
        // A failed check returns from this helper only; the calling test goes on with its next
        // line.
        QVERIFY(item);
        QQuickItem *flick = visible(flickName);
        QVERIFY2(flick, qPrintable(flickName));
        // Measured against the viewport, not the content: 0 is the top edge of what is shown now,
        // and a negative value lies above it.
        const qreal y = item->mapToItem(flick, QPointF(0, 0)).y();
        // The lowest 120 px count as out of view, which keeps the click clear of the dock. In a
        // flickable 700 px high, a 60 px row at y 550 ends at 610, past 580, and is scrolled up
        // first.
        if (y < 0 || y + item->height() > flick->height() - 120) {
            // The furthest valid scroll position. Content shorter than the viewport would make it
            // negative, and std::clamp needs an upper bound that is not below the lower one.
            const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
            // Puts the item 80 px below the top where the content allows: from contentY 200 an
            // item at y 900 leads to 1020. If the furthest position is 800, the item ends at y 300
            // instead.
            flick->setProperty("contentY", std::clamp(flick->property("contentY").toReal() + y - 80, 0.0, most));
            // The scroll can set off layout work; it has to finish before the click is aimed at
            // the item.
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        }
        scene.click(item);
    }
    // The item is looked up before any scrolling, so a name that is not shown arrives as null and
    // fails the first check.
    void clickInMe(const QString &name) { clickInFlick(QStringLiteral("meScroller"), visible(name)); }

    void typeText(const QString &text)
    {
        // The keys go to the window, so the field must already have the focus. Only Latin-1 text
        // works: toLatin1 gives 0 for any other character.
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    // Opens a row's page and checks what it was opened with, then goes back.
    void openRow(const QString &row, const QString &title, bool listToggle)
    {
        // Depths are compared with this starting value, so the helper does not depend on how many
        // pages lie below.
        const int depth = pages()->depth();
        clickInMe(row);
        QTRY_COMPARE(pages()->depth(), depth + 1);
        QQuickItem *screen = topScreen();
        QVERIFY(screen);
        QCOMPARE(screen->property("title").toString(), title);
        QCOMPARE(screen->property("allowListView").toBool(), listToggle);
        QCOMPARE(screen->property("showWatchStatus").toBool(), true);
        // The three row pages share this kind, so it does not tell them apart; the title above
        // does.
        QCOMPARE(screen->property("fetch").toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("myInteraction"));
        pages()->pop();
        QTRY_COMPARE(pages()->depth(), depth);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Without animations items stand at their final places, so positions read for a click
        // still hold when it lands.
        Motion::instance().setAnimationsOff(true);
        installHomeEntryPoints(); // as start-up does: posters open their title's page
        // Made before ben signs in, so that his first load already finds them.
        m_service->control("POST", QStringLiteral("/__control/lists/own"), Json{{"user", "u-ben"}, {"count", kBenLists}});
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        // Signs out while the scene is still loaded; whether it succeeds is not checked.
        QCoro::Task<void> out = AuthService::instance().signOut();
        settle(std::move(out));
        scene.unload();
    }

    void benOpensHisLibraryFromTheAccountFooter()
    {
        QCoro::Task<void> signingIn = AuthService::instance().signIn(QString::fromLatin1(kBen.email), QString::fromLatin1(kBen.password));
        QVERIFY(settleVoid(std::move(signingIn)).ok());
        QTRY_VERIFY(AuthService::instance().isSignedIn());
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        // Library is the tab a visit starts on.
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        // Only the first count is waited for. The ones below are compared at once, which relies on
        // the counts showing together.
        QTRY_COMPARE_WITH_TIMEOUT(libraryText(visible(QStringLiteral("libraryWatchlist"))), QStringLiteral("5 to watch"), 20000);
        QCOMPARE(libraryText(visible(QStringLiteral("libraryWatched"))), QStringLiteral("3 watched"));
        QCOMPARE(libraryText(visible(QStringLiteral("libraryLiked"))), QStringLiteral("1 liked"));
        // A count of zero is worded as a sentence, not as "0 saved".
        QCOMPARE(libraryText(visible(QStringLiteral("librarySavedLists"))), QStringLiteral("You haven't saved any lists yet"));
        QCOMPARE(libraryText(visible(QStringLiteral("librarySavedFranchises"))),
                 QStringLiteral("You haven't saved any franchises yet"));
        QTRY_COMPARE_WITH_TIMEOUT(libraryVisibleCount(scene.window->contentItem(), QStringLiteral("ownListCard")), 5, 20000);
        QCOMPARE(libraryText(visible(QStringLiteral("ownListsShowAll")), QStringLiteral("moreButtonLabel")),
                 QStringLiteral("Show all %1").arg(kBenLists));
        // The caption gives the service's total of 30 while five cards are shown.
        QCOMPARE(visible(QStringLiteral("ownListsCaption"))->property("text").toString(),
                 QStringLiteral("%1 lists").arg(kBenLists));
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("recentCard")) || visible(QStringLiteral("recentEmpty")), 20000);
        scene.frame(QStringLiteral("me_library_wide"));
    }

    void rowsOpenTheirPages()
    {
        // The Watchlist page is the one of the three without the switch to a list view.
        openRow(QStringLiteral("libraryWatchlist"), QStringLiteral("Watchlist"), false);
        openRow(QStringLiteral("libraryWatched"), QStringLiteral("Watched"), true);
        openRow(QStringLiteral("libraryLiked"), QStringLiteral("Liked"), true);

        const int depth = pages()->depth();
        // The rail's "See all" opens the same page as the Watched row; a poster opens its title.
        clickInFlick(QStringLiteral("meScroller"), findVisible(visible(QStringLiteral("recentlyWatched")), QStringLiteral("sectionAction")));
        QTRY_COMPARE(pages()->depth(), depth + 1);
        QCOMPARE(topScreen()->property("title").toString(), QStringLiteral("Watched"));
        // The title alone could belong to another query; the mark shows that the page asks for the
        // watched titles.
        QCOMPARE(topScreen()->property("fetch").toMap().value(QStringLiteral("mark")).toString(), QStringLiteral("watched"));
        pages()->pop();
        QTRY_COMPARE(pages()->depth(), depth);
        clickInMe(QStringLiteral("recentCard"));
        QTRY_COMPARE(pages()->depth(), depth + 1);
        // The page can be on top before its id is set. A missing property reads as 0 and keeps the
        // wait going.
        QTRY_VERIFY(topScreen() && topScreen()->property("contentId").toDouble() > 0);
        pages()->pop();
        QTRY_COMPARE(pages()->depth(), depth);

        clickInMe(QStringLiteral("librarySavedFranchises"));
        QTRY_VERIFY(visible(QStringLiteral("savedListsPage")));
        QTRY_VERIFY(visible(QStringLiteral("listsGrid")));
        scene.frame(QStringLiteral("me_saved_lists"));
        // Leaves by the page's own back button, where the steps above pop the navigator directly.
        scene.click(visible(QStringLiteral("backRowButton")));
        QTRY_COMPARE(pages()->depth(), depth);
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
    }

    void ownListsFiveAtATimeThenAll()
    {
        clickInMe(QStringLiteral("ownListsShowMore"));
        // Ten cards fit in the lists already loaded, so this step needs no new request.
        QTRY_COMPARE(libraryVisibleCount(scene.window->contentItem(), QStringLiteral("ownListCard")), 10);
        clickInMe(QStringLiteral("ownListsShowMore"));
        QTRY_COMPARE_WITH_TIMEOUT(libraryVisibleCount(scene.window->contentItem(), QStringLiteral("ownListCard")), 15, 20000);
        // Fifteen cards need more than the first 12 lists, so the second step sends a request that
        // starts at offset 12.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/lists")).last().queryItems().queryItemValue(QStringLiteral("offset")),
                 QStringLiteral("12"));
        QQuickItem *showAll = visible(QStringLiteral("ownListsShowAll"));
        QQuickItem *meFlick = visible(QStringLiteral("meScroller"));
        // Here the position is taken in the content, so it can serve as contentY directly: a
        // button at 1500 gives 900 and stands 600 px below the top, with the cards above it in the
        // frame.
        meFlick->setProperty("contentY", std::max(0.0, showAll->mapToItem(meFlick->property("contentItem").value<QQuickItem *>(),
                                                                            QPointF(0, 0)).y() - 600));
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        scene.frame(QStringLiteral("me_own_lists_preview"));
        clickInMe(QStringLiteral("ownListsShowAll"));
        QTRY_VERIFY(visible(QStringLiteral("myListsScreen")));
        // The first 24 of the 30 lists; the caption checked next already gives the full total.
        QTRY_COMPARE_WITH_TIMEOUT(libraryVisibleCount(scene.window->contentItem(), QStringLiteral("myListsCard")), 24, 20000);
        QCOMPARE(visible(QStringLiteral("myListsCount"))->property("text").toString(), QStringLiteral("%1 lists").arg(kBenLists));
        scene.frame(QStringLiteral("me_my_lists"));

        // Near the end the rest comes.
        QQuickItem *flick = visible(QStringLiteral("myListsScroller"));
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        QTRY_COMPARE_WITH_TIMEOUT(libraryVisibleCount(scene.window->contentItem(), QStringLiteral("myListsCard")), kBenLists, 20000);
        flick->setProperty("contentY", 0);

        // A list made here goes first.
        scene.click(visible(QStringLiteral("createListButton")));
        // The sheet lies on the root navigator, over the whole shell, so the depth of pages()
        // would not show it.
        QTRY_VERIFY(scene.root()->topObject() && scene.root()->topObject()->objectName() == QStringLiteral("newListSheet"));
        // Typing before the field has the focus would send the letters elsewhere.
        QTRY_VERIFY(visible(QStringLiteral("listNameField")) && visible(QStringLiteral("listNameField"))->hasActiveFocus());
        typeText(QStringLiteral("Road trip"));
        scene.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(visible(QStringLiteral("myListsCount"))->property("text").toString(),
                                  QStringLiteral("%1 lists").arg(kBenLists + 1), 20000);
        QList<QQuickItem *> cards;
        // Searched under this screen alone, so that cards elsewhere in the window cannot come
        // first.
        findAllVisible(visible(QStringLiteral("myListsScreen")), QStringLiteral("listCardName"), cards);
        QVERIFY(!cards.isEmpty());
        QCOMPARE(cards.first()->property("text").toString(), QStringLiteral("Road trip"));
        scene.frame(QStringLiteral("me_my_lists_created"));

        // Its card opens its page, as its owner's; deleted there, it leaves this page.
        const int depth = pages()->depth();
        // This takes the first card, just checked to be the new list. The steps below delete
        // whatever it opens, so it must not be one of the 30.
        scene.click(visible(QStringLiteral("myListsCard")));
        QTRY_COMPARE(pages()->depth(), depth + 1);
        QTRY_VERIFY(visible(QStringLiteral("ListScreen")));
        scene.frame(QStringLiteral("me_my_list_page"));
        scene.click(visible(QStringLiteral("listDelete")));
        QTRY_VERIFY(visible(QStringLiteral("confirmAction")));
        scene.click(visible(QStringLiteral("confirmAction")));
        // The page closes itself once the list is deleted.
        QTRY_COMPARE_WITH_TIMEOUT(pages()->depth(), depth, 20000);
        QTRY_COMPARE(visible(QStringLiteral("myListsCount"))->property("text").toString(), QStringLiteral("%1 lists").arg(kBenLists));
        cards.clear();
        findAllVisible(visible(QStringLiteral("myListsScreen")), QStringLiteral("listCardName"), cards);
        QCOMPARE(cards.size(), kBenLists);
        // With "List 1" in front again and 30 cards left, it is the new list that went and no
        // other.
        QCOMPARE(cards.first()->property("text").toString(), QStringLiteral("List 1"));
        pages()->pop();
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
    }

    void narrowOpensFromTheDock()
    {
        // Leaves Me first, so that the click in the dock really has a tab to change.
        scene.controller()->go(DockTab::Home);
        QVERIFY(scene.resize(800, 800));
        scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        QTRY_VERIFY(visible(QStringLiteral("ownListCard")));
        scene.frame(QStringLiteral("me_library_narrow"));
        clickInMe(QStringLiteral("libraryWatched"));
        QTRY_VERIFY(topScreen() && topScreen()->property("title").toString() == QStringLiteral("Watched"));
        scene.frame(QStringLiteral("me_watched_narrow"));
        pages()->pop();
    }
};

QUINTARO_SHELL_TEST_MAIN(TestMeLibrary)
#include "test_me_library.moc"
