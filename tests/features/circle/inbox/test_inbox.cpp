// The inbox's state against the stand-in over real HTTP: signed out, the offline copy without
// network, failure and Retry, badges, the circle filter and the people search with its pause,
// direct chats refused, a new circle, the wide pane and the narrow push, pull-to-refresh, a
// malformed answer, and another user signing in.

#include "support/session_rig.h"
#include "support/view_rig.h"

#include "core/navigation/desktop_shell.h"
#include "core/navigation/navigator.h"
#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/snack_queue.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/inbox/inbox_controller.h"
#include "features/circle/inbox/inbox_hooks.h"
#include "features/circle/room/room_services.h"

#include <QSignalSpy>

using Answer = StandIn::Answer;
// The _data tests keep a whole scripted answer in a QTest column, and QTest stores columns by
// metatype. The macro specialises a Qt template, so it stands outside the unnamed namespace below.
Q_DECLARE_METATYPE(StandIn::Answer)

namespace {

constexpr char kInboxPath[] = "/svc/api/social/circles";
constexpr char kActivityPath[] = "/svc/api/social/activity";
constexpr char kSearchPath[] = "/svc/api/social/search-users";

QStringList inboxTitles(const InboxController &inbox)
{
    QStringList out;
    for (const InboxRow &row : inbox.rows()->rows())
        out << row.title;
    return out;
}

// Looks at rows of kind Circle alone, so the Activity row or a person is never taken for a circle.
// The pointer leads into the model's own list: look the row up again after a load instead of
// keeping it, and expect null when the circle is not listed.
const InboxRow *inboxRowFor(const InboxController &inbox, qint64 circleId)
{
    for (const InboxRow &row : inbox.rows()->rows())
        if (row.kind == InboxRow::Kind::Circle && row.circleId == circleId)
            return &row;
    return nullptr;
}

// The position among all the rows shown, the Activity row included, which is what openRow() takes.
// It is -1 when the circle is not listed.
int inboxIndexOf(const InboxController &inbox, qint64 circleId)
{
    const QList<InboxRow> &rows = inbox.rows()->rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].kind == InboxRow::Kind::Circle && rows[i].circleId == circleId)
            return int(i);
    return -1;
}

// Ids are numbered from 1 in the order of the names: {"Older"} becomes {"items": [{"id": "u-x1",
// "name": "Older"}]}.
Json peopleAnswer(const QStringList &names)
{
    Json items = Json::array();
    int n = 0;
    for (const QString &name : names)
        items.push_back(Json{{"id", "u-x" + std::to_string(++n)}, {"name", name.toStdString()}});
    return Json{{"items", items}};
}

} // namespace

// Each test runs a real InboxController against one HTTP service kept for the whole class, while
// the client, cache, scheduler and view are made anew in init() and dropped in cleanup(). The
// controller gets its services through RoomServices and its navigator and snack bar through the
// host item. Network answers arrive in real time and are awaited with the QTRY macros; the pause
// before a people search passes only when a test advances m_scheduler. Controllers are locals of
// the tests, so they are gone before cleanup() takes the services away.
class TestInbox : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Owns the client, the sign-in state, the storage and the clock. The cache and the scheduler
    // are built on its parts, so it is made before them and dropped after them.
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    // Nothing scheduled here runs until a test calls advance(), which lets the tests check a pause
    // to the millisecond.
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;
    ViewRig m_view{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Navigation"}};
    // Ids of the service's sample circles by name, read again for each test after the service is
    // reset.
    Json m_examples;
    // How often the inbox asked for the unread count to be refreshed, counted through the hook
    // that init() installs.
    int m_unreadRefreshes = 0;
    std::unique_ptr<SlotScope<void()>> m_unreadScope;

    // A misspelt key ends in an exception, not in id 0: the lookup adds a null entry, and
    // get<qint64>() refuses null.
    qint64 example(const char *key) { return m_examples[key].get<qint64>(); }
    // Loads of the inbox: its GETs (a new circle is a POST to the same path).
    int inboxLoads()
    {
        int n = 0;
        // The path is compared in full as well as the method, so a chat room's ".../read" under
        // the same prefix can never count as a load.
        for (const StandIn::Request &request : m_service->log(QString::fromLatin1(kInboxPath)))
            if (request.method == "GET" && request.path == QString::fromLatin1(kInboxPath))
                ++n;
        return n;
    }
    // The chat room marks its circle read once it has loaded (a POST, which also empties the
    // client's memory cache, so the inbox's next load reaches the service).
    void waitForRead(qint64 circleId)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/social/circles/%1/read").arg(circleId)) >= 1,
                                 10000);
    }
    // The stack's first page. With nothing pushed over it the navigator's depth is 1, so the tests
    // read depth 2 as "one page was opened".
    QQuickItem *host() { return m_view.find("host"); }
    Navigator *navigator() { return Navigator::of(host()); }
    SnackQueue *snacks() { return snackQueueFor(host()); }

    // The view is set before anything else is asked of the controller, since sign-in, chats and
    // snacks all appear around that item.
    std::unique_ptr<InboxController> inbox()
    {
        auto c = std::make_unique<InboxController>();
        c->setView(host());
        return c;
    }

    // The order a page follows: first the saved copy, then the service. Tests about a first load
    // that fails call load() alone, so that no copy is there to cover the failure.
    void loaded(InboxController &c)
    {
        settle(c.hydrate());
        settle(c.load());
        QCOMPARE(c.phase(), QStringLiteral("list"));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
    }

    void init()
    {
        // The service outlives the single test, so scripted answers, logged requests and posted
        // data of the last one have to go first.
        m_service->reset();
        QVERIFY(m_view.load("NavigatorStack { objectName: \"stack\"; anchors.fill: parent; instant: true;"
                            " initialItem: Item { objectName: \"host\" } }",
                            480, 640));
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // The cache is given functions, not values: the user is looked up when asked, so the same
        // cache follows a sign-out (no id) and the next user's sign-in within one test.
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [this] {
                                                    const auto &u = m_rig->auth.user();
                                                    return u ? std::optional<QString>(u->id) : std::nullopt;
                                                },
                                                m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        // InboxController is constructed without arguments, so this must be in place before
        // inbox() makes one. The pointers are not owned; cleanup() withdraws them before their
        // targets are destroyed.
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        m_unreadRefreshes = 0;
        m_unreadScope = std::make_unique<SlotScope<void()>>(InboxHooks::refreshUnreadSlot(),
                                                            [this] { ++m_unreadRefreshes; });
        // The shell is a single shared instance and the wide tests leave it wide, so each test
        // starts from narrow again.
        DesktopShell::instance().setWide(false);
        QVERIFY(m_rig->signIn(kAda));
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
    }

    // The order runs from users to what they use: the window with its pages, the hook that
    // captures this object, the shared service pointers, then scheduler and cache, and the rig
    // last because both were built on its clock.
    void cleanup()
    {
        // Pages still open (a chat room) go before the services they use.
        m_view.window.reset();
        m_unreadScope.reset();
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    void signedOutAsksNothing()
    {
        // init() has signed ada in, so the signed-out state has to be made here.
        m_rig->signOut();
        auto c = inbox();
        c->start();
        QTRY_COMPARE(c->phase(), QStringLiteral("list"));
        QVERIFY(!c->signedIn());
        QVERIFY(c->showEmpty());
        QCOMPARE(c->rows()->count(), 1);
        const InboxRow &activity = c->rows()->rows().first();
        QCOMPARE(activity.kind, InboxRow::Kind::Activity);
        QCOMPARE(activity.subtitle, QStringLiteral("Nothing new"));
        QCOMPARE(activity.letter, QStringLiteral("A"));
        QVERIFY(activity.brandTitle);
        // Lets any request already on its way reach the log, so that the zeros below mean "never
        // sent" and not "not yet arrived".
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(inboxLoads(), 0);
        QCOMPARE(m_service->count(QString::fromLatin1(kActivityPath)), 0);

        // "Sign in": the page is pushed; signing in there closes it with true and the inbox loads.
        runInBackground(c->signInTask(), lcCircle, "test sign-in");
        // The sign-in task lasts as long as its page is open, so it was started in the background;
        // waiting for it here would leave nobody to close the page.
        QTRY_COMPARE(navigator()->depth(), 2);
        QVERIFY(m_rig->signIn(kAda));
        navigator()->pop(true);
        QTRY_COMPARE(inboxLoads(), 1);
        QTRY_VERIFY(inboxRowFor(*c, example("filmClub")));
        QVERIFY(c->signedIn());
        QVERIFY(!c->showEmpty());
    }

    void loadsAndSavesTheInbox()
    {
        auto c = inbox();
        // A new controller that has read neither the copy nor the service shows the skeleton, not
        // an empty list.
        QCOMPARE(c->phase(), QStringLiteral("skeleton"));
        loaded(*c);
        const QStringList titles = inboxTitles(*c);
        QCOMPARE(titles.first(), QStringLiteral("Activity"));
        for (const char *name : {"Film Club", "Anime Nights", "Family"})
            QVERIFY2(titles.contains(QString::fromLatin1(name)), name);
        QVERIFY(inboxRowFor(*c, example("dmBen")));
        QVERIFY(inboxRowFor(*c, example("dmMara")));
        // The newest activity leads the Activity row.
        const InboxRow &activity = c->rows()->rows().first();
        QVERIFY(activity.subtitle != QStringLiteral("Nothing new"));
        QVERIFY(!activity.trailing.isEmpty());
        // A direct chat reads its preview alone; the copy holds what was shown.
        const InboxRow *mara = inboxRowFor(*c, example("dmMara"));
        QCOMPARE(mara->subtitle, QStringLiteral("Thank you! More coming"));
        QVERIFY(!mara->trailing.isEmpty());
        // Saving may end after load() has, hence the wait. Sizes are compared with circles() and
        // not with the rows, which also hold the Activity row.
        QTRY_VERIFY(m_cache->inbox() && m_cache->inbox()->size() == c->circles()->size());
    }

    void copyWithoutNetwork()
    {
        auto first = inbox();
        loaded(*first);
        QTRY_VERIFY(m_cache->inbox());
        // The second controller must start with nothing but what was saved, so the first one goes
        // before it is made.
        first.reset();
        m_service->script(QString::fromLatin1(kInboxPath), {Answer{.status = 503, .body = "down", .times = 5}}, "GET");
        // Without this the load below could be answered from memory by the first controller's GET
        // and never meet the 503.
        m_rig->client.emptyMemoryCache();
        auto c = inbox();
        settle(c->hydrate());
        // load() has not been called yet, so this list can only come from the saved copy.
        QCOMPARE(c->phase(), QStringLiteral("list"));
        QVERIFY(inboxRowFor(*c, example("filmClub")));
        settle(c->load());
        // The failure is silent while a list is held.
        QCOMPARE(c->phase(), QStringLiteral("list"));
        QVERIFY(!c->failed());
        QVERIFY(inboxRowFor(*c, example("filmClub")));
    }

    // A first load needs both answers: the "activity 500" row leaves the circles' own path working
    // and still expects the failed phase.
    void failureThenRetry_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("inboxFails");
        QTest::newRow("inbox 500") << Answer{.status = 500, .body = "down", .times = 5} << true;
        QTest::newRow("activity 500") << Answer{.status = 500, .body = "down", .times = 5} << false;
        QTest::newRow("no connection") << Answer{.body = "{}", .closeAfter = 0, .times = 5} << true;
    }

    void failureThenRetry()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, inboxFails);
        const QString path = QString::fromLatin1(inboxFails ? kInboxPath : kActivityPath);
        m_service->script(path, {answer}, "GET");
        auto c = inbox();
        // No hydrate() before it, so no list is held and the failure has to show;
        // copyWithoutNetwork covers the same failure with a list.
        settle(c->load());
        QCOMPARE(c->phase(), QStringLiteral("failed"));
        QVERIFY(!c->circles());
        // An empty script takes the failing answer away, and the service answers for itself again.
        m_service->script(path, {}, "GET");
        c->retry();
        // Checked without waiting: retry() leaves the failed phase at once, before any answer can
        // have come.
        QCOMPARE(c->phase(), QStringLiteral("skeleton"));
        QTRY_COMPARE(c->phase(), QStringLiteral("list"));
    }

    // Both sides of the limit are here: 99 is still written out, 100 is the first to become "99+",
    // and 0 gives no badge text at all.
    void badges_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("badge");
        QTest::newRow("0") << qint64(0) << QString();
        QTest::newRow("7") << qint64(7) << QStringLiteral("7");
        QTest::newRow("99") << qint64(99) << QStringLiteral("99");
        QTest::newRow("100") << qint64(100) << QStringLiteral("99+");
        QTest::newRow("250") << qint64(250) << QStringLiteral("99+");
    }

    // The counts as the service sends them, through the inbox's rows.
    void badges()
    {
        QFETCH(qint64, unread);
        QFETCH(QString, badge);
        const Json row{{"id", 41}, {"kind", "circle"}, {"name", "Counted"}, {"unread", unread}};
        m_service->script(QString::fromLatin1(kInboxPath), {Answer::withJson(Json{{"items", Json::array({row})}})}, "GET");
        auto c = inbox();
        settle(c->load());
        const int index = inboxIndexOf(*c, 41);
        // One check for two things: -1 would mean the circle is missing, and 0 is the place of the
        // Activity row.
        QVERIFY(index > 0);
        QCOMPARE(c->rows()->data(c->rows()->index(index), InboxRowsModel::BadgeRole).toString(), badge);
    }

    // A rebuild with as many rows changes them in place and announces only the runs that differ;
    // the rows read the same as after a full reset.
    void rowsChangedInPlace()
    {
        // The id is derived from the title, so rows with equal titles are equal throughout and a
        // changed title changes the id with it.
        const auto rowsNamed = [](const QStringList &titles) {
            QList<InboxRow> rows;
            for (const QString &title : titles) {
                InboxRow row;
                row.kind = InboxRow::Kind::Circle;
                row.title = title;
                row.circleId = qHash(title);
                rows << row;
            }
            return rows;
        };
        InboxRowsModel model;
        model.setRows(rowsNamed({"a", "b", "c", "d", "e"}));
        // The spies are attached after the first fill, so only the later calls to setRows() are
        // counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsNamed({"a", "B", "C", "d", "E"}));
        QCOMPARE(reset.count(), 0);
        // Old a b c d e against new a B C d E: rows 1 and 2 differ and touch, so they form one
        // run, and row 4 is a run of its own. That makes two signals, whose first two arguments
        // are the first and last index of the run.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 2);
        QCOMPARE(changed[1][0].toModelIndex().row(), 4);
        QCOMPARE(changed[1][1].toModelIndex().row(), 4);
        QStringList titles;
        for (int i = 0; i < model.rowCount(); ++i)
            titles << model.data(model.index(i), InboxRowsModel::TitleRole).toString();
        QCOMPARE(titles, QStringList({"a", "B", "C", "d", "E"}));
        // Equal rows announce nothing, so the count stays at the two signals from before.
        model.setRows(rowsNamed({"a", "B", "C", "d", "E"}));
        QCOMPARE(changed.count(), 2);
    }

    void postedMessageRaisesUnreadAfterAPull()
    {
        auto c = inbox();
        loaded(*c);
        const qint64 club = example("filmClub");
        // The number is copied, not the row pointer, because the pull rebuilds the rows before it
        // is compared.
        const qint64 before = inboxRowFor(*c, club)->unread;
        m_service->control("POST", QStringLiteral("/__control/social/post"),
                           Json{{"circleId", club}, {"userId", "u-ben"}, {"body", "Pulled in"}});
        // Within the memory cache's two minutes, a pull still reaches the service.
        c->refresh();
        QVERIFY(c->refreshing());
        QTRY_VERIFY(!c->refreshing());
        QCOMPARE(inboxRowFor(*c, club)->unread, before + 1);
        QVERIFY(inboxRowFor(*c, club)->subtitle.endsWith(QStringLiteral(": Pulled in")));
    }

    void spacesOnlyIsNoQuery()
    {
        auto c = inbox();
        loaded(*c);
        const QStringList all = inboxTitles(*c);
        c->toggleSearch();
        QVERIFY(c->searchOpen());
        c->setSearchText(QStringLiteral("   "));
        QCOMPARE(inboxTitles(*c), all);
        // Spaces do not even start the pause. Advancing the clock far past it and then syncing
        // confirms that no search goes out later either.
        QCOMPARE(m_scheduler->pending(), 0);
        m_scheduler->advance(1000);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(QString::fromLatin1(kSearchPath)), 0);
    }

    void filterFollowsKeysSearchWaitsForAPause()
    {
        auto c = inbox();
        loaded(*c);
        c->toggleSearch();
        c->setSearchText(QStringLiteral("f"));
        // At once: the circles whose name holds it, without the Activity row.
        const QStringList withF = inboxTitles(*c);
        QVERIFY(withF.contains(QStringLiteral("Film Club")) && withF.contains(QStringLiteral("Family")));
        QVERIFY(!withF.contains(QStringLiteral("Activity")));
        for (const QString &title : withF)
            QVERIFY2(title.contains(QLatin1Char('f'), Qt::CaseInsensitive), qPrintable(title));
        // The pause starts over with each change of the text. "f" waits 200 ms, then "fa" waits
        // 299 ms: 499 ms since the first key, yet nothing is sent. One more millisecond completes
        // 300 ms since the last key, and a single request covers both.
        m_scheduler->advance(200);
        c->setSearchText(QStringLiteral("fa"));
        QCOMPARE(inboxTitles(*c), QStringList{QStringLiteral("Family")});
        m_scheduler->advance(299);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(QString::fromLatin1(kSearchPath)), 0);
        m_scheduler->advance(1);
        QTRY_VERIFY(c->people());
        QCOMPARE(m_service->count(QString::fromLatin1(kSearchPath)), 1);

        // A name no circle holds: the note at once, then the people search answers.
        c->setSearchText(QStringLiteral("jun"));
        QCOMPARE(c->rows()->count(), 0);
        QCOMPARE(c->note(), QStringLiteral("No circle by that name."));
        m_scheduler->advance(300);
        // The circle filter still matches nothing, so the list is just the heading and the one
        // person found, and the note disappears.
        QTRY_COMPARE(inboxTitles(*c), (QStringList{QStringLiteral("PEOPLE"), QStringLiteral("jun")}));
        QCOMPARE(c->rows()->rows().last().subtitle, QStringLiteral("Premium member"));
        QCOMPARE(c->note(), QString());

        c->setSearchText(QStringLiteral("zzzz"));
        m_scheduler->advance(300);
        QTRY_COMPARE(c->note(), QStringLiteral("Nobody by that name."));

        // Closing the search clears it.
        c->toggleSearch();
        QVERIFY(!c->people());
        QCOMPARE(c->searchText(), QString());
        QCOMPARE(inboxTitles(*c).first(), QStringLiteral("Activity"));
    }

    void olderSearchAnswerIsDropped()
    {
        auto c = inbox();
        loaded(*c);
        // The answers are used in order: the first request gets "Older" after 1200 ms, the second
        // gets "Newer" at once, so they come back in reverse.
        m_service->script(QString::fromLatin1(kSearchPath),
                          {Answer{.json = peopleAnswer({QStringLiteral("Older")}), .delayMs = 1200},
                           Answer::withJson(peopleAnswer({QStringLiteral("Newer")}))},
                          "GET");
        c->setSearchText(QStringLiteral("ol"));
        m_scheduler->advance(300);
        // The first request must have reached the service before the text changes; otherwise the
        // second query could be given the slow answer meant for the first.
        QTRY_COMPARE(m_service->count(QString::fromLatin1(kSearchPath)), 1);
        c->setSearchText(QStringLiteral("ne"));
        m_scheduler->advance(300);
        QTRY_VERIFY(c->people());
        QCOMPARE(c->people()->first().name, QStringLiteral("Newer"));
        // The older answer arrives later and changes nothing.
        QTest::qWait(1500);
        // The wait of 1500 ms is longer than the 1200 ms delay, so the late answer has had its
        // chance to replace or extend the result.
        QCOMPARE(c->people()->size(), 1);
        QCOMPARE(c->people()->first().name, QStringLiteral("Newer"));
        // A failed search is an empty result.
        m_service->script(QString::fromLatin1(kSearchPath), {Answer{.status = 500, .body = "x", .times = 5}}, "GET");
        c->setSearchText(QStringLiteral("qq"));
        m_scheduler->advance(300);
        // An empty list is not the same as no value: people() holds nothing until a search has
        // ended, and an empty list once it has failed or found nobody.
        QTRY_VERIFY(c->people() && c->people()->isEmpty());
        QCOMPARE(c->note(), QStringLiteral("Nobody by that name."));
    }

    // Only the 403 shows the service's own words, with the markup left as plain characters and as
    // Info. A 401 has a message too but gets the general text, as do a server error, a dropped
    // connection and a successful answer that carries no id.
    void directChatRefused_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("kind");
        const QString couldNot = QStringLiteral("Couldn't open that chat");
        const QString check = QStringLiteral("Check your connection and try again.");
        QTest::newRow("403 with a message, as written")
            << Answer::withJson(Json{{"error", "<b>Not</b> now"}}, 403) << QStringLiteral("<b>Not</b> now") << QString()
            << int(AppSnackKind::Info);
        QTest::newRow("401") << Answer::withJson(Json{{"error", "Unauthorized"}}, 401) << couldNot << check
                             << int(AppSnackKind::Error);
        QTest::newRow("500") << Answer{.status = 500, .body = "down", .times = 5} << couldNot << check
                             << int(AppSnackKind::Error);
        QTest::newRow("no connection") << Answer{.body = "{}", .closeAfter = 0, .times = 5} << couldNot << check
                                       << int(AppSnackKind::Error);
        QTest::newRow("no id") << Answer::withJson(Json{{"ok", true}}) << couldNot << check << int(AppSnackKind::Error);
    }

    void directChatRefused()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(int, kind);
        auto c = inbox();
        loaded(*c);
        c->toggleSearch();
        c->setSearchText(QStringLiteral("jun"));
        m_scheduler->advance(300);
        QTRY_VERIFY(c->people() && !c->people()->isEmpty());
        // Scripted only after the search, for POST alone, so the person comes from a real answer
        // and just the opening of the chat is refused.
        m_service->script(QStringLiteral("/svc/api/social/dm/u-jun"), {answer}, "POST");
        settle(c->openDm(c->people()->first()));
        QTRY_COMPARE(snacks()->title(), title);
        QCOMPARE(snacks()->detail(), detail);
        QCOMPARE(int(snacks()->kind()), kind);
        // Nothing was pushed and the search stays as it was.
        QCOMPARE(navigator()->depth(), 1);
        QVERIFY(c->searchOpen());
        QCOMPARE(c->searchText(), QStringLiteral("jun"));
    }

    void directChatOpensAsAPage_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("narrow") << false;
        QTest::newRow("wide") << true;
    }

    void directChatOpensAsAPage()
    {
        QFETCH(bool, wide);
        DesktopShell::instance().setWide(wide);
        auto c = inbox();
        loaded(*c);
        c->toggleSearch();
        c->setSearchText(QStringLiteral("jun"));
        m_scheduler->advance(300);
        QTRY_VERIFY(c->people() && !c->people()->isEmpty());
        const int loads = inboxLoads();
        // People stand below their heading at the end of the list, so the last row is the person
        // found.
        c->openRow(c->rows()->count() - 1);
        QTRY_COMPARE(navigator()->depth(), 2);
        // Zero in the wide layout too: a chat opened from the people search is pushed as a page
        // and does not select anything for the pane.
        QCOMPARE(c->selectedId(), 0);
        navigator()->pop();
        QTRY_COMPARE(inboxLoads(), loads + 1);
        QVERIFY(!c->searchOpen());
        QVERIFY(!c->people());
        QCOMPARE(c->searchText(), QString());
        // The new direct chat is in the list now.
        QTRY_COMPARE(inboxTitles(*c).filter(QStringLiteral("Jun")).size(), 1);
        QCOMPARE(m_unreadRefreshes, 0);
    }

    void newCircle()
    {
        auto c = inbox();
        loaded(*c);
        // Closed without creating: nothing.
        {
            // Takes the place of the sheet that asks for a name; no value means it was closed. The
            // block ends this scope before the second sheet is installed.
            SlotScope<QCoro::Task<std::optional<qint64>>(QQuickItem *)> sheet(
                InboxHooks::newCircleSlot(), [](QQuickItem *) -> QCoro::Task<std::optional<qint64>> {
                    co_return std::nullopt;
                });
            const int loads = inboxLoads();
            settle(c->create());
            QVERIFY(syncRequests(m_rig->client));
            QCOMPARE(inboxLoads(), loads);
            QCOMPARE(navigator()->depth(), 1);
        }
        ApiClient *client = &m_rig->client;
        auto created = std::make_shared<qint64>(0);
        // The coroutine reads its captures from the lambda object, not from its own frame, so the
        // lambda has to outlive the co_await; the scope lasts to the end of the test. The new id
        // is passed out through shared ownership because the test reads it later.
        SlotScope<QCoro::Task<std::optional<qint64>>(QQuickItem *)> sheet(
            InboxHooks::newCircleSlot(), [client, created](QQuickItem *) -> QCoro::Task<std::optional<qint64>> {
                auto creating = CircleApi::create(QStringLiteral("Night Owls"), *client);
                const std::optional<qint64> id = co_await std::move(creating);
                *created = id.value_or(0);
                co_return id;
            });
        DesktopShell::instance().setWide(true); // a new circle opens as a page in either layout
        const int loads = inboxLoads();
        runInBackground(c->create(), lcCircle, "test create");
        QTRY_COMPARE(navigator()->depth(), 2);
        // The first reload is already done when the chat page appears, so the new circle is in the
        // list behind it. Closing the page brings the second reload.
        QCOMPARE(inboxLoads(), loads + 1);
        QVERIFY(inboxTitles(*c).contains(QStringLiteral("Night Owls")));
        // Marking the circle read empties the client's memory cache. Going back earlier could let
        // the next load be answered from memory, and the count below would stay one short.
        waitForRead(*created);
        navigator()->pop();
        QTRY_COMPARE(inboxLoads(), loads + 2);
        QCOMPARE(m_unreadRefreshes, 0);
    }

    void wideFillsThePane()
    {
        DesktopShell::instance().setWide(true);
        auto c = inbox();
        loaded(*c);
        // Separates two effects of opening a row: every opening refreshes the unread count, while
        // the selection signal comes only when the circle changes. Film Club twice and then Family
        // gives two signals.
        QSignalSpy selection(c.get(), &InboxController::selectionChanged);
        const int loads = inboxLoads();
        const QStringList before = inboxTitles(*c);
        c->openRow(inboxIndexOf(*c, example("filmClub")));
        QTRY_COMPARE(c->selectedId(), example("filmClub"));
        QCOMPARE(c->selectedName(), QStringLiteral("Film Club"));
        QCOMPARE(c->selectedMemberCount(), 3);
        QCOMPARE(m_unreadRefreshes, 1);
        QCOMPARE(selection.count(), 1);
        // The same circle again keeps the chat; another replaces it.
        c->openRow(inboxIndexOf(*c, example("filmClub")));
        QTRY_COMPARE(m_unreadRefreshes, 2);
        QCOMPARE(selection.count(), 1);
        c->openRow(inboxIndexOf(*c, example("family")));
        QTRY_COMPARE(c->selectedId(), example("family"));
        QCOMPARE(selection.count(), 2);
        QCOMPARE(navigator()->depth(), 1);
        // Flushes requests under way first, so an unchanged count shows that filling the pane
        // never reloads the list.
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(inboxLoads(), loads);
        QCOMPARE(inboxTitles(*c), before);
    }

    void narrowPushesThenReloads()
    {
        auto c = inbox();
        loaded(*c);
        const int loads = inboxLoads();
        c->openRow(inboxIndexOf(*c, example("filmClub")));
        QTRY_COMPARE(navigator()->depth(), 2);
        // In the narrow layout the chat is a pushed page: nothing is selected, and the unread
        // count is refreshed only after coming back, together with the reload.
        QCOMPARE(c->selectedId(), 0);
        QCOMPARE(m_unreadRefreshes, 0);
        waitForRead(example("filmClub"));
        navigator()->pop();
        QTRY_COMPARE(inboxLoads(), loads + 1);
        QTRY_COMPARE(m_unreadRefreshes, 1);
    }

    void malformedAnswerKeepsTheList()
    {
        auto c = inbox();
        loaded(*c);
        const QStringList shown = inboxTitles(*c);
        // Makes the load below really ask the service; a list from memory would hide the malformed
        // answer.
        m_rig->client.emptyMemoryCache();
        // An id written as text fails the whole answer.
        m_service->script(QString::fromLatin1(kInboxPath),
                          {Answer::withJson(Json{{"items", Json::array({Json{{"id", "7"}, {"name", "Bad"}}})}})}, "GET");
        settle(c->load());
        QCOMPARE(inboxTitles(*c), shown);
        QVERIFY(!c->failed());
        // The saved copy is checked as well as the screen, since a bad answer written there would
        // come back at the next start.
        const std::optional<QList<CircleListItem>> copy = m_cache->inbox();
        QVERIFY(copy && !copy->isEmpty());
        for (const CircleListItem &item : *copy)
            QVERIFY(item.name != QStringLiteral("Bad"));
    }

    // An answer asked for ada that arrives once ben is signed in is neither shown nor saved, and
    // nothing of ada's stays on screen.
    void anotherUserSeesNoneOfTheFirst()
    {
        auto c = inbox();
        c->start();
        QTRY_VERIFY(inboxRowFor(*c, example("dmMara")));
        m_rig->client.emptyMemoryCache();
        // Keeps the answer to ada's second load waiting in the service until release(), so the
        // change of user can happen in between.
        m_service->hold(QString::fromLatin1(kInboxPath), "GET");
        runInBackground(c->load(), lcCircle, "test load");
        // The first GET came from start(); the second is the held one. It must have arrived before
        // she signs out, or there would be no late answer to test.
        QTRY_VERIFY(inboxLoads() >= 2);
        m_rig->signOut();
        // Checked without waiting: her rows go with the sign-out itself, not with the next user's
        // list.
        QVERIFY(!inboxRowFor(*c, example("dmMara")));
        QVERIFY(m_rig->signIn(kBen));
        // At least one, not exactly one, since ben's own load may be held by then as well.
        QCOMPARE(m_service->release(QString::fromLatin1(kInboxPath), "GET") >= 1, true);
        QTRY_VERIFY(inboxRowFor(*c, example("bookSwap")));
        // Ben's list can show before ada's released answer has been handled, so the late one gets
        // a little time to do harm before the rows and the copy are checked.
        QTest::qWait(200);
        QVERIFY(!inboxRowFor(*c, example("dmMara")));
        QTRY_VERIFY(m_cache->inbox());
        const std::optional<QList<CircleListItem>> copy = m_cache->inbox();
        for (const CircleListItem &item : *copy)
            QVERIFY(item.id != example("dmMara"));
    }
};

QUINTARO_TEST_MAIN(TestInbox)

#include "test_inbox.moc"
