// The viewer's own lists against the stand-in: the library's preview (five at a time, further
// pages of 12 on demand, one request at a time) and the page of all of them (pages of 24 near the
// end, a failure shown only while nothing is held, and no longer once a page arrives).

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "features/me/library/my_lists_controllers.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The page the Me screen would hand in: the first 12 lists.
SharedListsPage myListsFirstPage(ApiClient &client)
{
    Outcome<MyListsPage> page = settle(fetchMyLists(12, 0, client));
    return page.ok() ? std::make_shared<const MyListsPage>(*page.value) : nullptr;
}

QStringList myListsNames(const QVariantList &cards)
{
    QStringList out;
    for (const QVariant &card : cards)
        out << card.toMap().value(QStringLiteral("name")).toString();
    return out;
}

} // namespace

class TestMyLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;

    // ben has no list of his own until a test gives him some.
    void benWith(int lists)
    {
        if (lists > 0)
            m_service->control("POST", QStringLiteral("/__control/lists/own"), Json{{"user", "u-ben"}, {"count", lists}});
        QVERIFY(m_rig->signIn(kBen));
    }

    // The GETs of the lists with their limit and offset, as "12@0".
    QStringList listReads()
    {
        QStringList out;
        for (const StandIn::Request &r : m_service->log(QStringLiteral("/svc/api/lists")))
            if (r.method == "GET" && r.path == QStringLiteral("/svc/api/lists"))
                out << r.queryItems().queryItemValue(QStringLiteral("limit")) + QLatin1Char('@')
                           + r.queryItems().queryItemValue(QStringLiteral("offset"));
        return out;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    void previewShowsFiveAtATimeAndFetchesWhenShort()
    {
        benWith(30);
        MyListsPreview preview;
        preview.setClient(&m_rig->client);
        QVERIFY(preview.loading());
        preview.setPage(myListsFirstPage(m_rig->client));
        QVERIFY(!preview.loading());
        QCOMPARE(preview.held(), 12);
        QCOMPARE(preview.cards().size(), 5);
        QVERIFY(preview.showButtons());
        QCOMPARE(preview.total(), 30.0);
        QCOMPARE(preview.caption(), QStringLiteral("30 lists"));
        QCOMPARE(myListsNames(preview.cards()).first(), QStringLiteral("List 1"));

        // Ten are held already: nothing is asked.
        settle(preview.showMoreNow());
        QCOMPARE(preview.cards().size(), 10);
        QCOMPARE(listReads(), QStringList{QStringLiteral("12@0")});
        // Fifteen are not: the next page first, at the number held.
        settle(preview.showMoreNow());
        QCOMPARE(listReads(), (QStringList{QStringLiteral("12@0"), QStringLiteral("12@12")}));
        QCOMPARE(preview.held(), 24);
        QCOMPARE(preview.cards().size(), 15);
        QVERIFY(!preview.busy());
        QCOMPARE(myListsNames(preview.cards()).last(), QStringLiteral("List 15"));
    }

    void previewCaptions_data()
    {
        QTest::addColumn<int>("lists");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("five") << 5 << "5 lists" << false;
        QTest::newRow("one") << 1 << "1 list" << false;
        QTest::newRow("six") << 6 << "6 lists" << true;
    }
    void previewCaptions()
    {
        QFETCH(int, lists);
        QFETCH(QString, caption);
        QFETCH(bool, buttons);
        benWith(lists);
        MyListsPreview preview;
        preview.setClient(&m_rig->client);
        preview.setPage(myListsFirstPage(m_rig->client));
        QCOMPARE(preview.caption(), caption);
        QCOMPARE(preview.showButtons(), buttons);
        QCOMPARE(preview.cards().size(), std::min(lists, 5));
    }

    void showMoreDuringAFetchSendsNothing()
    {
        benWith(30);
        MyListsPreview preview;
        preview.setClient(&m_rig->client);
        preview.setPage(myListsFirstPage(m_rig->client));
        settle(preview.showMoreNow()); // 10 shown, 12 held
        m_service->hold(QStringLiteral("/svc/api/lists"));
        preview.showMore();
        QVERIFY(preview.busy());
        QTRY_COMPARE_WITH_TIMEOUT(listReads().size(), 2, 20000);
        preview.showMore();
        preview.showMore();
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(listReads().size(), 2);
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/lists")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!preview.busy(), 20000);
        // Every tap ended on the same target: the first fifteen.
        QTRY_COMPARE(preview.cards().size(), 15);
        QCOMPARE(listReads().size(), 2);
    }

    void aFailedFurtherPageIsIgnored()
    {
        benWith(30);
        MyListsPreview preview;
        preview.setClient(&m_rig->client);
        preview.setPage(myListsFirstPage(m_rig->client));
        settle(preview.showMoreNow());
        m_service->script(QStringLiteral("/svc/api/lists"), {Answer{.status = 404, .body = "{}", .times = 10}}, "GET");
        settle(preview.showMoreNow());
        QVERIFY(!preview.busy());
        QCOMPARE(preview.held(), 12);
        QCOMPARE(preview.cards().size(), 12); // as many as are held
        m_service->script(QStringLiteral("/svc/api/lists"), {}, "GET");
        settle(preview.showMoreNow());
        QCOMPARE(preview.held(), 24);
        QCOMPARE(preview.cards().size(), 17);
    }

    void aNewPageIsAdoptedAndTheShownCountKept()
    {
        benWith(30);
        MyListsPreview preview;
        preview.setClient(&m_rig->client);
        const SharedListsPage first = myListsFirstPage(m_rig->client);
        preview.setPage(first);
        settle(preview.showMoreNow());
        QCOMPARE(preview.cards().size(), 10);
        // Loading again: what is held stays, the count too.
        preview.setPage(SharedListsPage{});
        QCOMPARE(preview.held(), 12);
        // A reload's page: adopted, still ten shown.
        auto fresh = std::make_shared<MyListsPage>(*first);
        fresh->total = 32;
        preview.setPage(SharedListsPage(fresh));
        QCOMPARE(preview.total(), 32.0);
        QCOMPARE(preview.cards().size(), 10);
    }

    void pageLoadsTwentyFourAtATimeNearTheEnd()
    {
        benWith(30);
        MyListsPageController page;
        page.setClient(&m_rig->client);
        QVERIFY(page.hasMore());
        settle(page.moreNow());
        QCOMPARE(page.held(), 24);
        QCOMPARE(page.countLabel(), QStringLiteral("30 lists"));
        QVERIFY(page.hasMore());
        // More than a screen from the end: nothing.
        page.scrolled(100, 2000, 700);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(listReads(), QStringList{QStringLiteral("24@0")});
        // Less than a screen: the next page, at the number held.
        page.scrolled(1400, 2000, 700);
        QTRY_VERIFY_WITH_TIMEOUT(!page.busy() && page.held() == 30, 20000);
        QCOMPARE(listReads(), (QStringList{QStringLiteral("24@0"), QStringLiteral("24@24")}));
        QVERIFY(!page.hasMore());
        // Content shorter than the screen: any move asks, while more remain (none now).
        page.scrolled(0, 0, 700);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(listReads().size(), 2);
    }

    void aFailureThenAnEmptySuccess()
    {
        benWith(0);
        MyListsPageController page;
        page.setClient(&m_rig->client);
        QCOMPARE(page.emptyText(), QStringLiteral("You haven't made a list yet"));
        m_service->script(QStringLiteral("/svc/api/lists"), {Answer{.status = 404, .body = "{}", .times = 10}}, "GET");
        settle(page.moreNow());
        QVERIFY(page.failed());
        QVERIFY(page.hasMore()); // a later move tries again
        QCOMPARE(page.emptyText(), QStringLiteral("Couldn't load your lists."));
        m_service->script(QStringLiteral("/svc/api/lists"), {}, "GET");
        settle(page.moreNow());
        QVERIFY(!page.failed());
        QCOMPARE(page.held(), 0);
        QCOMPARE(page.emptyText(), QStringLiteral("You haven't made a list yet"));
        QCOMPARE(page.countLabel(), QString());
    }

    void droppedListsLowerTheCountNeverBelowZero()
    {
        benWith(2);
        MyListsPageController page;
        page.setClient(&m_rig->client);
        settle(page.moreNow());
        QCOMPARE(page.held(), 2);
        const qint64 first = page.items().first().id;
        page.dropList(first);
        QCOMPARE(page.held(), 1);
        QCOMPARE(page.total(), 1.0);
        page.dropList(first);
        page.dropList(page.items().first().id);
        page.dropList(first);
        QCOMPARE(page.held(), 0);
        QCOMPARE(page.total(), 0.0);
        QCOMPARE(page.countLabel(), QString());
    }

    void anAnswerAfterThePageIsGoneIsDropped()
    {
        benWith(30);
        m_service->hold(QStringLiteral("/svc/api/lists"));
        auto page = std::make_unique<MyListsPageController>();
        page->setClient(&m_rig->client);
        page->more();
        auto preview = std::make_unique<MyListsPreview>();
        preview->setClient(&m_rig->client);
        auto fake = std::make_shared<MyListsPage>();
        fake->total = 30;
        fake->hasMore = true;
        preview->setPage(SharedListsPage(fake));
        preview->showMore();
        QTRY_COMPARE_WITH_TIMEOUT(listReads().size(), 2, 20000);
        page.reset();
        preview.reset();
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/lists")), 2);
        QVERIFY(syncRequests(m_rig->client));
    }
};

QUINTARO_TEST_MAIN(TestMyLists)
#include "test_my_lists.moc"
