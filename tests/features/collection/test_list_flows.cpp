// The user-list flows against the stand-in over real HTTP: the own-list writes, the new and edit
// list sheet's state, the add-titles sheet's search and toggles (debounce on a manual scheduler),
// and the list page's owner decision, bookmark and removal.

#include "devservice/test_accounts.h"

#include "core/catalogue/own_lists_api.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/json.h"
#include "features/collection/add_titles_controller.h"
#include "features/collection/list_page_controller.h"
#include "features/collection/list_sheet_controller.h"

#include "support/log_capture.h"
#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The ids below must match the seeded accounts: later expectations, such as a held set of 101, 104
// and 110, rest on the titles noted here.
constexpr qint64 kAdaFirstOwn = 5001;  // "Weekend picks": 101, 104, 110; public
constexpr qint64 kAdaPrivateOwn = 5002; // "Rainy days": private
constexpr qint64 kCatalogueOfAda = 8;   // a catalogue list whose owner handle is "  ADA "

Json searchRow(qint64 id, const char *title, const char *type = "MOVIE")
{
    return Json{{"content_id", id}, {"title", title}, {"content_type", type}, {"release_date", "2019-04-01"}};
}

// The rows are taken by value and moved into the reply. A delay in milliseconds holds the reply
// back, which lets a later search overtake an earlier one.
Answer searchAnswer(Json rows, int delayMs = 0)
{
    Answer a = Answer::withJson(Json{{"results", std::move(rows)}});
    a.delayMs = delayMs;
    return a;
}

// The two owner fields serve different ends: ownerName is the text shown in the byline, owner is
// the handle the page compares with the signed-in account. Passing nullopt says the field is
// absent, which is not the same as an empty string.
ListPageArgs pageArgs(qint64 id, bool owned, const QString &name, qint64 itemCount,
                      std::optional<QString> ownerName, std::optional<QString> owner)
{
    ListPageArgs args;
    args.id = id;
    args.owned = owned;
    args.name = name;
    args.itemCount = itemCount;
    args.ownerName = std::move(ownerName);
    args.owner = std::move(owner);
    return args;
}

} // namespace

class TestListFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Built anew for each test and pointed at the origin of m_service, so it has to go before the
    // service does.
    std::unique_ptr<AuthRig> m_rig;

    // Dereferences m_rig, so it may be called only between init() and cleanup().
    ApiClient &client() { return m_rig->client; }

    // Each match overwrites the one before, so the newest body wins. The path is compared again
    // because log() also returns requests to paths below the one given. An empty result can mean
    // an empty body or no such request, so a check for emptiness needs a count from requests()
    // beside it.
    QByteArray lastBody(const QString &path, const QByteArray &method)
    {
        QByteArray body;
        for (const StandIn::Request &r : m_service->log(path))
            if (r.method == method && r.path == path)
                body = r.body;
        return body;
    }

    // Counts exact matches of path and method; the whole condition is evaluated first and then
    // added as 0 or 1.
    int requests(const QString &path, const QByteArray &method)
    {
        int n = 0;
        for (const StandIn::Request &r : m_service->log(path))
            n += r.method == method && r.path == path;
        return n;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // The rig goes first, so that no client outlives the server it talks to.
    void cleanupTestCase()
    {
        m_rig.reset();
        m_service.reset();
    }
    // Qt Test runs this before each test function and before each data row. The reset drops edits,
    // scripts and logged requests of the previous row, which is why tests can delete a seeded list
    // and others can expect a log that starts at 0.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    // The account changes twice, from ada to ben and back, so the same list is tried by its owner
    // and by someone else. The delete that succeeds comes last, because the checks before it still
    // need the list.
    void updateAndDeleteOwnLists()
    {
        QVERIFY(m_rig->signIn(kAda));
        const auto updated = settle(updateList(kAdaFirstOwn, QStringLiteral(" A "), QStringLiteral("   "),
                                               QStringLiteral("public"), client()));
        QVERIFY(updated.ok());
        QCOMPARE(updated.value->name, QStringLiteral("A"));
        QVERIFY(!updated.value->description);
        const QString path = QStringLiteral("/svc/api/lists/%1").arg(kAdaFirstOwn);
        // Compared as bytes, so the key order counts too. The name is trimmed before it is sent,
        // and a blank description goes out as an explicit null, which clears the old text; leaving
        // the key out would not say that.
        QCOMPARE(lastBody(path, "PUT"), QByteArray(R"({"name":"A","description":null,"visibility":"public"})"));

        // The stand-in refuses a blank name with its message; a reply that is no object is refused too.
        QCOMPARE(settle(updateList(kAdaFirstOwn, QStringLiteral(" "), {}, QStringLiteral("public"), client())).apiError()->message(),
                 QStringLiteral("Give the list a name."));
        m_service->script(path, {Answer::withJson(Json::array())}, "PUT");
        const auto bare = settle(updateList(kAdaFirstOwn, QStringLiteral("B"), QStringLiteral("d"), QStringLiteral("private"), client()));
        QCOMPARE(bare.apiError()->message(), QStringLiteral("The server did not return the list."));
        // There is no status because the HTTP exchange itself succeeded; the error arises when the
        // client reads the reply and finds an array.
        QVERIFY(!bare.apiError()->status());

        // ben may read ada's public list but not change it; her private one does not exist for him.
        QVERIFY(m_rig->signIn(kBen));
        QCOMPARE(settleVoid(deleteList(kAdaFirstOwn, client())).apiError()->status(), 403);
        QCOMPARE(settleVoid(deleteList(kAdaPrivateOwn, client())).apiError()->status(), 404);
        QCOMPARE(settleVoid(addListItem(kAdaFirstOwn, 120, client())).apiError()->status(), 403);

        QVERIFY(m_rig->signIn(kAda));
        // Title 101 is already on the list, hence a conflict; 999 is not on it, hence not found.
        // Neither call changes the list.
        QCOMPARE(settleVoid(addListItem(kAdaFirstOwn, 101, client())).apiError()->status(), 409);
        QCOMPARE(settleVoid(removeListItem(kAdaFirstOwn, 999, client())).apiError()->status(), 404);
        QVERIFY(settleVoid(deleteList(kAdaFirstOwn, client())).ok());
        QCOMPARE(requests(path, "DELETE"), 2); // ben's refused one and hers
        QVERIFY(lastBody(path, "DELETE").isEmpty());
        // The total is read after the one accepted delete, so it also shows that ben's refused
        // attempts took nothing away.
        QCOMPARE(settle(fetchMyLists(12, 0, client())).value->total, 3);
    }

    // The rows separate three kinds of failure. A message from the server is shown as it stands, a
    // reply that is no object gets its own text, and an object that cannot be read as a list falls
    // back to a general text that differs between creating and editing.
    void sheetSubmissions_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("reply"); // "" signed out; else a JSON reply, "status body" for a refusal
        QTest::addColumn<QString>("error");
        QTest::newRow("create signed out") << false << QString() << "Sign in to make a list.";
        QTest::newRow("create refused with a message")
            << false << QStringLiteral(R"(422 {"message": "Too many lists"})") << "Too many lists";
        QTest::newRow("create without an object")
            << false << QStringLiteral(R"(200 "ok")") << "The server did not return the new list.";
        // The reply is an object, so it passes the first check; it fails later, because the name
        // is a number where text is needed.
        QTest::newRow("create with a list of the wrong kind")
            << false << QStringLiteral(R"(200 {"id": 1, "name": 5})") << "Couldn't create that list.";
        QTest::newRow("edit with a list of the wrong kind")
            << true << QStringLiteral(R"(200 {"id": 1, "name": 5})") << "Couldn't save those changes.";
    }
    // Runs one sheet through a blank name, which must stay local, and then through a real submit
    // that fails. The sheet has to come out of the failure ready for another attempt.
    void sheetSubmissions()
    {
        QFETCH(bool, editing);
        QFETCH(QString, reply);
        QFETCH(QString, error);
        if (!reply.isEmpty()) {
            QVERIFY(m_rig->signIn(kAda));
            // Splits at the first space only, since the JSON has spaces of its own. For the 422
            // row the space is at index 3: left(3) gives the status 422 and mid(4) gives the body.
            const int space = int(reply.indexOf(QLatin1Char(' ')));
            m_service->script(editing ? QStringLiteral("/svc/api/lists/%1").arg(kAdaFirstOwn) : QStringLiteral("/svc/api/lists"),
                              {Answer::withJson(Json::parse(reply.mid(space + 1).toStdString()), reply.left(space).toInt())},
                              editing ? "PUT" : "POST");
        }
        ListSheetController sheet;
        sheet.setClient(&client());
        if (editing)
            sheet.setEdit({{"id", kAdaFirstOwn}, {"name", "Weekend picks"}, {"visibility", QVariant()}});
        QSignalSpy saved(&sheet, &ListSheetController::saved);
        // Holds for both modes: a new sheet starts on private, and so does an edit whose
        // visibility arrives as an invalid QVariant.
        QCOMPARE(sheet.visibility(), QStringLiteral("private"));
        sheet.setName(QStringLiteral("   "));
        QVERIFY(!sheet.canSave());
        settle(sheet.submitNow()); // blank: nothing is sent
        // log() takes in deeper paths as well, so this one check covers the POST that creates and
        // the PUT to the list's own address.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/lists")).size(), 0);
        sheet.setName(QStringLiteral("Cozy"));
        QVERIFY(sheet.canSave());
        settle(sheet.submitNow());
        QCOMPARE(sheet.error(), error);
        QVERIFY(!sheet.busy());
        QVERIFY(saved.isEmpty());
        QCOMPARE(sheet.name(), QStringLiteral("Cozy")); // kept for another try
    }

    // Three sheets in turn: the first creates a list, the second edits what the first one got
    // back, and the third fails once and tries again.
    void sheetCreatesAndEdits()
    {
        QVERIFY(m_rig->signIn(kAda));
        ListSheetController create;
        create.setClient(&client());
        QSignalSpy created(&create, &ListSheetController::saved);
        create.setName(QStringLiteral(" Cozy "));
        create.setDescription(QStringLiteral("  "));
        create.setVisibility(QStringLiteral("public"));
        settle(create.submitNow());
        QCOMPARE(created.size(), 1);
        QVERIFY(create.busy()); // until the sheet is gone
        // When creating, a blank description is left out of the body altogether. The edit further
        // down sends null instead, because there an old text has to be cleared.
        QCOMPARE(lastBody("/svc/api/lists", "POST"), QByteArray(R"({"name":"Cozy","visibility":"public"})"));
        // The signal carries the saved list as a variant map in its first argument. Reading it
        // back proves the round trip and supplies the real id for the edit below.
        const MyList made = myListFromVariant(created.first().first().toMap());
        QCOMPARE(made.name, QStringLiteral("Cozy"));

        // A visibility that is neither value selects neither option and goes back unchanged;
        // clearing the description sends null.
        ListSheetController edit;
        edit.setClient(&client());
        QSignalSpy edited(&edit, &ListSheetController::saved);
        MyList odd = made;
        odd.visibility = QStringLiteral("friends");
        odd.description = QStringLiteral("old");
        edit.setEdit(myListToVariant(odd));
        QVERIFY(edit.editing());
        QCOMPARE(edit.visibility(), QStringLiteral("friends"));
        QCOMPARE(edit.description(), QStringLiteral("old"));
        m_service->script(QStringLiteral("/svc/api/lists/%1").arg(made.id),
                          {Answer::withJson(Json{{"id", made.id}, {"name", "Cozy"}, {"visibility", "friends"}})}, "PUT");
        edit.setDescription({});
        settle(edit.submitNow());
        QCOMPARE(edited.size(), 1);
        QCOMPARE(lastBody(QStringLiteral("/svc/api/lists/%1").arg(made.id), "PUT"),
                 QByteArray(R"({"name":"Cozy","description":null,"visibility":"friends"})"));

        // A second try clears the old error as soon as it starts.
        ListSheetController retry;
        retry.setClient(&client());
        // Answers are used up in order, one per request. The first 400 is an HTTP status, the
        // second a delay in milliseconds that keeps the retry running long enough to look at the
        // sheet in between.
        m_service->script("/svc/api/lists", {Answer::withJson(Json{{"message", "no"}}, 400),
                                             Answer{.json = Json{{"id", 9}, {"name", "x"}}, .delayMs = 400}}, "POST");
        retry.setName(QStringLiteral("x"));
        settle(retry.submitNow());
        QCOMPARE(retry.error(), QStringLiteral("no"));
        // Started but not yet awaited: the checks that follow see the sheet while its request is
        // under way. Settling it at the end lets the request finish before the sheet is destroyed.
        auto second = retry.submitNow();
        QCOMPARE(retry.error(), QString());
        QVERIFY(retry.busy() && !retry.canSave());
        settle(std::move(second));
    }

    // Two kinds of time meet here. The pause after typing runs on the manual scheduler and moves
    // only through advance(), while replies come over real HTTP and need the QTRY macros to wait
    // for them.
    void addTitlesSearch()
    {
        // The scheduler refers to the clock and the sheet to the scheduler, so they are declared
        // in this order and destroyed in reverse.
        TestClock clock;
        ManualScheduler scheduler(clock);
        AddTitlesController sheet(kAdaFirstOwn, QStringLiteral("Weekend picks"), {}, scheduler);
        sheet.setClient(&client());
        const QString search = QStringLiteral("/svc/api/search");
        // Four rows, two of them to be dropped for different reasons: row 2 has the type
        // FRANCHISE, row 3 has no type but a franchise_slug. That leaves "One" and "Four".
        m_service->script(search, {searchAnswer(Json::array({searchRow(1, "One"), searchRow(2, "Saga", "FRANCHISE"),
                                                             Json{{"content_id", 3}, {"title", "Part"}, {"franchise_slug", "saga"}},
                                                             searchRow(4, "Four")}))});
        // One search per pause, for the text at its end.
        sheet.textChanged(QStringLiteral("a"));
        // Searching is reported from the first keystroke on, before a request has gone out.
        QVERIFY(sheet.searching());
        // The second keystroke at 200 ms restarts the pause. After another 299 ms, 499 have passed
        // since "a" but only 299 since "ab", so nothing is sent; one more millisecond completes
        // the 300.
        scheduler.advance(200);
        sheet.textChanged(QStringLiteral("ab"));
        scheduler.advance(299);
        QCOMPARE(m_service->count(search), 0);
        scheduler.advance(1);
        QTRY_VERIFY(sheet.hasResults());
        QCOMPARE(m_service->count(search), 1);
        QCOMPARE(m_service->log(search).first().queryItems().queryItemValue("q"), QStringLiteral("ab"));
        QVERIFY(!sheet.searching());
        QStringList titles;
        for (const QVariant &row : sheet.results())
            titles << row.toMap().value("title").toString();
        QCOMPARE(titles, (QStringList{"One", "Four"})); // franchise rows dropped

        // An older reply that comes back last is ignored.
        m_service->script(search, {searchAnswer(Json::array({searchRow(5, "Old")}), 700),
                                   searchAnswer(Json::array({searchRow(6, "New")}))});
        sheet.textChanged(QStringLiteral("old"));
        scheduler.advance(300);
        // Waiting for the second request matters: it makes sure "old" has taken the slow answer
        // before "new" is typed. The count is 2 because the earlier search is included.
        QTRY_COMPARE(m_service->count(search), 2);
        sheet.textChanged(QStringLiteral("new"));
        scheduler.advance(300);
        QTRY_COMPARE(sheet.results().value(0).toMap().value("title").toString(), QStringLiteral("New"));
        // Real time, longer than the 700 ms delay, so the late reply has had its chance to
        // overwrite the results.
        QTest::qWait(900);
        QCOMPARE(sheet.results().value(0).toMap().value("title").toString(), QStringLiteral("New"));

        // Cleared: the opening message at once; a failed search shows its failure.
        sheet.textChanged(QStringLiteral(" "));
        // No pending task may remain, or a search for text already cleared would still fire.
        QVERIFY(!sheet.hasResults() && !sheet.searching() && scheduler.pending() == 0);
        m_service->script(search, {Answer{.status = 500, .times = 3}});
        sheet.textChanged(QStringLiteral("x"));
        scheduler.advance(300);
        QTRY_VERIFY(sheet.failed());
        QVERIFY(!sheet.searching());
    }

    // The counts are the net difference from the titles held at the start, not the number of taps.
    // With 101, 104 and 110 held, tapping 120 twice ends where it began and gives 0 and 0, while
    // 120, 121, 101 gives 2 added and 1 removed.
    void addTitlesCounts_data()
    {
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::newRow("no taps") << QList<qint64>{} << 0 << 0;
        QTest::newRow("add then remove") << QList<qint64>{120, 120} << 0 << 0;
        QTest::newRow("remove a held title") << QList<qint64>{104} << 0 << 1;
        QTest::newRow("add one") << QList<qint64>{120} << 1 << 0;
        QTest::newRow("add two, remove one") << QList<qint64>{120, 121, 101} << 2 << 1;
        QTest::newRow("id 0 does nothing") << QList<qint64>{0} << 0 << 0;
    }
    void addTitlesCounts()
    {
        QFETCH(QList<qint64>, taps);
        QFETCH(int, added);
        QFETCH(int, removed);
        QVERIFY(m_rig->signIn(kAda));
        AddTitlesController sheet(kAdaFirstOwn, QStringLiteral("Weekend picks"), {101, 104, 110});
        sheet.setClient(&client());
        for (qint64 id : taps) {
            // Kept unsettled for a moment so that the busy mark can be seen during the request. Id
            // 0 is exempt from that check because it starts none.
            auto toggling = sheet.toggleNow(id);
            QVERIFY(id == 0 || sheet.isBusy(id));
            settle(std::move(toggling));
            QVERIFY(!sheet.isBusy(id));
        }
        QCOMPARE(sheet.edits(), std::make_pair(added, removed));
        // Adds go to this path and removals to the title's path below it; log() returns both. So
        // 120 tapped twice makes two requests although the net count is 0, and the row with id 0
        // expects 1 - 1 = 0.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/lists/%1/items").arg(kAdaFirstOwn)).size(),
                 taps.size() - taps.count(0));
    }

    // Walks one sheet through a double tap, a refused add and a close during a request. The counts
    // carry over between the steps: the (1, 0) expected later is title 120 from the first step.
    void addTitlesBusyAndRefused()
    {
        QVERIFY(m_rig->signIn(kAda));
        AddTitlesController sheet(kAdaFirstOwn, QStringLiteral("Weekend picks"), {101});
        sheet.setClient(&client());
        const QString items = QStringLiteral("/svc/api/lists/%1/items").arg(kAdaFirstOwn);
        // Holding the reply keeps the first toggle busy for as long as the test needs. The second
        // one has to finish on its own meanwhile, which it can do only by sending nothing.
        m_service->hold(items, "POST");
        auto first = sheet.toggleNow(120);
        settle(sheet.toggleNow(120)); // busy: nothing
        QTRY_COMPARE(m_service->log(items).size(), 1);
        // A return value of 1 confirms that exactly one request was being held.
        QCOMPARE(m_service->release(items, "POST"), 1);
        settle(std::move(first));
        QVERIFY(sheet.isInList(120));

        // A refused add leaves the row on "Add" and the counts as they were.
        m_service->script(items, {Answer{.status = 500, .times = 3}}, "POST");
        settle(sheet.toggleNow(121));
        QVERIFY(!sheet.isInList(121) && !sheet.isBusy(121));
        QCOMPARE(sheet.edits(), std::make_pair(1, 0));

        // After the sheet closed, a late answer changes nothing.
        m_service->hold(QStringLiteral("/svc/api/lists/%1/items/101").arg(kAdaFirstOwn), "DELETE");
        auto late = sheet.toggleNow(101);
        QTRY_COMPARE(m_service->log(QStringLiteral("/svc/api/lists/%1/items/101").arg(kAdaFirstOwn)).size(), 1);
        sheet.close();
        m_service->release(QStringLiteral("/svc/api/lists/%1/items/101").arg(kAdaFirstOwn), "DELETE");
        settle(std::move(late));
        QVERIFY(sheet.isInList(101));
        // Had the answer been applied, title 101 would be gone and the counts would read (1, 1).
        QCOMPARE(sheet.edits(), std::make_pair(1, 0));
    }

    // Being signed in is required in each case that allows adding. Beyond that, either the owned
    // flag or a handle that matches after trimming and without regard to case is enough.
    void ownerDecision_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("canAdd");
        QTest::newRow("owned, signed out") << false << true << QString() << false;
        QTest::newRow("owned") << true << true << QString() << true;
        QTest::newRow("handle apart from case and blanks") << true << false << QStringLiteral("  ADA ") << true;
        QTest::newRow("another handle") << true << false << QStringLiteral("ben") << false;
        QTest::newRow("no handle") << true << false << QString() << false;
    }
    void ownerDecision()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, owned);
        QFETCH(QString, owner);
        QFETCH(bool, canAdd);
        if (signedIn)
            QVERIFY(m_rig->signIn(kAda));
        ListPageController page;
        page.setClient(&client());
        page.setAuth(&m_rig->auth);
        // A null QString in the data table stands for a missing handle and becomes nullopt here,
        // as an optional cannot be told apart from empty text in that column.
        page.configure(pageArgs(kCatalogueOfAda, owned, QStringLiteral("Shown"), 0, std::nullopt,
                                owner.isNull() ? std::nullopt : std::optional(owner)));
        QCOMPARE(page.canAdd(), canAdd);
        // Signed out, the bookmark only asks to sign in.
        settle(page.toggleSavedNow());
        // The saved state was not loaded beforehand, so the single request when signed in is the
        // toggle itself.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/saved/lists/%1").arg(kCatalogueOfAda)), signedIn ? 1 : 0);
    }

    // Ben views a list of ada's, so the page starts from the card's values and without the right
    // to add. The steps build on each other: the scripted second load must keep the name from the
    // first, and the bookmark part starts from the unsaved state read here.
    void pageLoadsAndSaves()
    {
        QVERIFY(m_rig->signIn(kBen));
        ListPageController page;
        page.setClient(&client());
        page.setAuth(&m_rig->auth);
        page.configure(pageArgs(kCatalogueOfAda, false, QStringLiteral("From the card"), 99,
                                QStringLiteral("Ada Lindqvist"), QStringLiteral("  ADA ")));
        QVERIFY(!page.canAdd());
        settle(page.loadSavedNow());
        // Two flags are needed because an unsaved list and a state not yet fetched would otherwise
        // look the same.
        QVERIFY(page.savedKnown() && !page.saved());

        // Has to exist before load(), or the line checked below would be logged unseen.
        LogCapture log;
        const auto loaded = settle(page.load());
        QVERIFY(loaded.ok());
        QVERIFY(page.name() != QStringLiteral("From the card"));
        QCOMPARE(loaded.value->total, page.itemCount());
        // A load brings at most 60 titles: a list of 75 would parse 60, a list of 12 would parse
        // 12. The card's count of 99 has been replaced by the server's at this point.
        QCOMPARE(loaded.value->items.size(), std::min<qint64>(60, page.itemCount()));
        QVERIFY(page.isPublic());
        QVERIFY(log.contains(QStringLiteral("[list] %1: %2 of %3 items parsed")
                                 .arg(kCatalogueOfAda).arg(loaded.value->items.size()).arg(page.itemCount())));

        // A count of 0 with titles: the page total is the titles', the header keeps 0; an empty
        // name keeps the one shown.
        const QString path = QStringLiteral("/svc/api/lists/%1").arg(kCatalogueOfAda);
        m_service->script(path, {Answer::withJson(Json{{"id", kCatalogueOfAda}, {"name", ""}, {"itemCount", 0}, {"visibility", "private"},
                                                       {"content", Json::array({searchRow(1, "a"), searchRow(2, "b"), searchRow(3, "c")})}})});
        const QString before = page.name();
        // The same address was fetched a moment ago; without this the client could answer from its
        // cache and never ask for the scripted reply.
        client().clearCache();
        const auto odd = settle(page.load());
        QCOMPARE(odd.value->total, 3);
        QCOMPARE(page.itemCount(), 0);
        QCOMPARE(page.name(), before);
        QVERIFY(!page.isPublic());
        // The scripted reply names no owner, so the name passed in with the card stays. The count
        // follows the header's 0, not the three titles.
        QCOMPARE(page.byline(), QStringLiteral("by Ada Lindqvist  \u00b7  0 items"));

        // Two quick taps on the bookmark send one request.
        const QString saved = QStringLiteral("/svc/api/saved/lists/%1").arg(kCatalogueOfAda);
        // With the reply held, the flag is seen to change at once, before the server has agreed.
        // The busy mark is what makes the second tap end without a request.
        m_service->hold(saved, "POST");
        auto first = page.toggleSavedNow();
        QVERIFY(page.saved() && page.busy());
        settle(page.toggleSavedNow());
        QTRY_COMPARE(m_service->log(saved).size(), 1);
        m_service->release(saved, "POST");
        settle(std::move(first));
        QVERIFY(page.saved() && !page.busy());
        QCOMPARE(m_service->log(saved).size(), 1);

        // A refused unsave puts the flag back.
        m_service->script(saved, {Answer{.status = 500, .times = 3}}, "DELETE");
        settle(page.toggleSavedNow());
        QVERIFY(page.saved() && !page.busy());
    }

    void ownerRemovesTitles()
    {
        QVERIFY(m_rig->signIn(kAda));
        ListPageController page;
        page.setClient(&client());
        page.setAuth(&m_rig->auth);
        page.configure(pageArgs(kAdaFirstOwn, true, QStringLiteral("Weekend picks"), 3, std::nullopt, std::nullopt));
        // The load is what fills the held ids; the arguments above carry only a count.
        QVERIFY(settle(page.load()).ok());
        QCOMPARE(page.heldIds(), (QSet<qint64>{101, 104, 110}));

        // The settled value is itself a bool saying whether the title was removed. A refusal
        // therefore shows as false in a value, not as a missing one.
        QVERIFY(*settle(page.removeTitleNow(104)).value);
        QCOMPARE(page.itemCount(), 2);
        QCOMPARE(page.heldIds(), (QSet<qint64>{101, 110}));

        // Refused: the count stays and the list still holds the title.
        m_service->script(QStringLiteral("/svc/api/lists/%1/items/110").arg(kAdaFirstOwn), {Answer{.status = 500, .times = 3}}, "DELETE");
        QVERIFY(!*settle(page.removeTitleNow(110)).value);
        QCOMPARE(page.itemCount(), 2);
        QCOMPARE(page.heldIds(), (QSet<qint64>{101, 110}));

        // The count never goes below 0.
        page.setItemCount(0);
        QVERIFY(*settle(page.removeTitleNow(101)).value);
        QCOMPARE(page.itemCount(), 0);
    }
};

// Q_OBJECT is used in a source file, so the moc output must be included here, after the complete
// class.
QUINTARO_TEST_MAIN(TestListFlows)
#include "test_list_flows.moc"
