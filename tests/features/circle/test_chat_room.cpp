// The chat room's state against the stand-in over real HTTP, as ada: the offline copy and the
// first page, failures with and without something shown, the detail failing alone, merges by id,
// paging back to the first message, the refresh when the app is active again, mark-read, and the
// copy that never takes another user's circle.

#include "support/session_rig.h"
#include "support/view_rig.h"

#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/snack_queue.h"
#include "core/widgets/app_snack_bar.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/chat_room_controller.h"
#include "features/circle/room/chat_rows_model.h"
#include "features/circle/room/room_services.h"

#include <QSignalSpy>

using Answer = StandIn::Answer;

namespace {

CircleMessage seeded(qint64 id, const QString &user = QStringLiteral("u-ben"))
{
    CircleMessage m;
    m.id = id;
    m.userId = user;
    m.author.id = user;
    m.author.name = user.mid(2);
    m.body = QStringLiteral("message %1").arg(id);
    m.createdAt = QStringLiteral("2026-12-03T12:00:00.000Z");
    return m;
}

QList<CircleMessage> roomSpan(qint64 from, qint64 to)
{
    QList<CircleMessage> out;
    for (qint64 id = from; id <= to; ++id)
        out << seeded(id);
    return out;
}

Json pageJson(const QList<CircleMessage> &items, bool hasMore)
{
    Json list = Json::array();
    for (const CircleMessage &m : items)
        list.push_back(m.toJson());
    return Json{{"hasMore", hasMore}, {"items", list}, {"seenBy", Json::array()}};
}

QList<qint64> idsOf(const std::optional<QList<CircleMessage>> &messages)
{
    QList<qint64> out;
    if (messages)
        for (const CircleMessage &m : *messages)
            out << m.id;
    return out;
}

QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> out;
    for (qint64 id = from; id <= to; ++id)
        out << id;
    return out;
}

} // namespace

class TestChatRoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;
    ViewRig m_view;
    Json m_examples;

    qint64 example(const char *key) { return m_examples[key].get<qint64>(); }
    QString messagesPath(qint64 id) { return QStringLiteral("/svc/api/social/circles/%1/messages").arg(id); }
    QString detailPath(qint64 id) { return QStringLiteral("/svc/api/social/circles/%1").arg(id); }
    QString readPath(qint64 id) { return QStringLiteral("/svc/api/social/circles/%1/read").arg(id); }

    std::unique_ptr<ChatRoomController> room(qint64 id, const QString &name = {}, int count = -1)
    {
        auto r = std::make_unique<ChatRoomController>();
        r->setView(m_view.find("host"));
        r->setCircleId(id);
        r->setOpenerName(name);
        r->setOpenerMemberCount(count);
        return r;
    }

    SnackQueue *snacks() { return snackQueueFor(m_view.find("host")); }

    void saveCopy(qint64 id, const QList<CircleMessage> &messages)
    {
        settle(m_cache->load());
        settle(m_cache->saveMessages(m_cache->currentUser(), id, messages));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        QVERIFY(m_view.load("Item { objectName: \"host\"; anchors.fill: parent }", 480, 640));
    }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [this] {
                                                    const auto &u = m_rig->auth.user();
                                                    return u ? std::optional<QString>(u->id) : std::nullopt;
                                                },
                                                m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        m_states.setState(Qt::ApplicationActive);
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        QVERIFY(m_rig->signIn(kAda));
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
    }

    void cleanup()
    {
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    // The copy of a page that was shown is written after the frame that shows it, and still written
    // when the room goes before that frame.
    void theCopyIsWrittenAfterTheFrameOrWhenTheRoomGoes()
    {
        const qint64 club = example("filmClub");
        QVERIFY(m_view.find("host")->window()->isExposed());
        auto r = room(club);
        std::optional<bool> savedWhenShown;
        connect(r.get(), &ChatRoomController::toBottom, this,
                [&] { savedWhenShown = m_cache->messagesFor(club).has_value(); }, Qt::DirectConnection);
        settle(r->load());
        QCOMPARE(r->messages()->size(), 30);
        QVERIFY(savedWhenShown.has_value() && !*savedWhenShown);
        QTRY_COMPARE(idsOf(m_cache->messagesFor(club)), idsOf(r->messages()));

        // Closed as the page lands, before any frame: written as the room goes.
        settle(m_cache->forget(club));
        auto again = room(club);
        QList<qint64> shown;
        connect(again.get(), &ChatRoomController::toBottom, this, [&] {
            savedWhenShown = m_cache->messagesFor(club).has_value();
            shown = idsOf(again->messages());
            again.reset();
        }, Qt::DirectConnection);
        auto task = again->load();
        QTRY_VERIFY(!again);
        QVERIFY(savedWhenShown.has_value() && !*savedWhenShown);
        QCOMPARE(shown.size(), 30);
        QCOMPARE(idsOf(m_cache->messagesFor(club)), shown);
        settle(std::move(task));
    }

    void opensFromTheServiceAndMarksRead()
    {
        const qint64 club = example("filmClub");
        auto r = room(club, QStringLiteral("Film Club"), 3);
        QCOMPARE(r->phase(), QStringLiteral("skeleton"));
        QCOMPARE(r->headerName(), QStringLiteral("Film Club"));
        QCOMPARE(r->memberLine(), QStringLiteral("3 members"));
        QSignalSpy bottom(r.get(), &ChatRoomController::toBottom);
        settle(r->load());
        QCOMPARE(r->phase(), QStringLiteral("list"));
        QCOMPARE(r->messages()->size(), 30);
        QVERIFY(r->hasMore());
        QVERIFY(r->canOpenSettings());
        QCOMPARE(r->headerLetter(), QStringLiteral("F"));
        QCOMPARE(r->seenByMode(), QStringLiteral("seenBy"));
        QCOMPARE(bottom.count(), 1);
        QTRY_COMPARE(m_service->count(readPath(club)), 1);
        // The chat is in the copy for next time (written after the frame that shows it).
        QTRY_COMPARE(idsOf(m_cache->messagesFor(club)), idsOf(r->messages()));
        // Each load sends one mark-read.
        settle(r->load());
        QTRY_COMPARE(m_service->count(readPath(club)), 2);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(readPath(club)), 2);
    }

    void firstPageFailures_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no copy, a 500") << false << Answer::withJson(Json{{"error", "down"}}, 500);
        QTest::newRow("a copy, a 500") << true << Answer::withJson(Json{{"error", "down"}}, 500);
        // A message id written as text fails the whole page.
        QTest::newRow("a copy, an id as text")
            << true
            << Answer::withJson(Json{{"hasMore", false}, {"items", Json::array({Json{{"id", "7"}, {"userId", "u-ben"}}})}});
    }

    void firstPageFailures()
    {
        QFETCH(bool, copy);
        QFETCH(Answer, answer);
        const qint64 club = example("filmClub");
        if (copy)
            saveCopy(club, roomSpan(90, 120));
        answer.times = 3; // the client's retries of a 500 fail alike
        m_service->script(messagesPath(club), {answer}, "GET");
        auto r = room(club);
        settle(r->hydrate());
        settle(r->load());
        if (!copy) {
            QCOMPARE(r->phase(), QStringLiteral("failed"));
            QVERIFY(!r->messages());
            // Retry: the skeleton, then the list.
            m_service->script(messagesPath(club), {}, "GET");
            r->retry();
            QCOMPARE(r->phase(), QStringLiteral("skeleton"));
            QTRY_COMPARE(r->phase(), QStringLiteral("list"));
            return;
        }
        QCOMPARE(r->phase(), QStringLiteral("list"));
        QCOMPARE(idsOf(r->messages()), range(90, 120));
        // The rows share one window: an earlier row's snack of the same title may still be leaving,
        // with this room's waiting behind it. The tap belongs to the snack on show.
        QTRY_VERIFY(snacks()->waiting() == 0 && snacks()->phase() == SnackQueue::Shown);
        QCOMPARE(snacks()->title(), QStringLiteral("Couldn't refresh this circle"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Showing what this device saved. Tap to try again."));
        // The cached messages are not overwritten in the copy either.
        QCOMPARE(idsOf(m_cache->messagesFor(club)), range(90, 120));
        // A tap loads again.
        m_service->script(messagesPath(club), {}, "GET");
        QTRY_VERIFY(snacks()->tappable());
        QCOMPARE(m_service->count(readPath(club)), 0);
        snacks()->tap();
        QTRY_COMPARE(m_service->count(readPath(club)), 1); // sent only after a page arrived
        QVERIFY(idsOf(r->messages()).size() > 1);
    }

    void aCopyArrivingAfterTheFailureReplacesIt()
    {
        const qint64 club = example("filmClub");
        saveCopy(club, roomSpan(90, 120));
        m_service->script(messagesPath(club), {Answer{.status = 503, .body = "down", .times = 3}}, "GET");
        auto r = room(club);
        settle(r->load());
        QCOMPARE(r->phase(), QStringLiteral("failed"));
        settle(r->hydrate());
        QCOMPARE(r->phase(), QStringLiteral("list"));
    }

    void aFirstPageThatCameFirstIsNotReplacedByTheCopy()
    {
        const qint64 club = example("filmClub");
        saveCopy(club, roomSpan(90, 120));
        auto r = room(club);
        settle(r->load());
        const QList<qint64> loaded = idsOf(r->messages());
        settle(r->hydrate());
        QCOMPARE(idsOf(r->messages()), loaded);
    }

    void detailFailingAlone()
    {
        const qint64 club = example("filmClub");
        m_service->script(detailPath(club), {Answer{.status = 500, .body = "down", .times = 3}}, "GET");
        auto r = room(club);
        settle(r->load());
        QCOMPARE(r->phase(), QStringLiteral("list"));
        QCOMPARE(r->headerName(), QStringLiteral("Circle"));
        QCOMPARE(r->headerLetter(), QStringLiteral("?"));
        QCOMPARE(r->memberLine(), QString());
        QVERIFY(!r->canOpenSettings());
        settle(r->settings()); // nothing opens
    }

    // The messages show as soon as their page lands and the chat is marked read; a detail that
    // comes later (a circle of many members) fills in the header and the settings then.
    void thePageShowsBeforeAHeldDetail()
    {
        const qint64 club = example("filmClub");
        m_service->hold(detailPath(club), "GET");
        auto r = room(club, QStringLiteral("Film Club"));
        QSignalSpy bottom(r.get(), &ChatRoomController::toBottom);
        auto loading = r->load();
        QTRY_COMPARE_WITH_TIMEOUT(r->phase(), QStringLiteral("list"), 10000);
        QCOMPARE(r->messages()->size(), 30);
        QCOMPARE(bottom.count(), 1);
        QCOMPARE(r->headerName(), QStringLiteral("Film Club"));
        QCOMPARE(r->memberLine(), QString());
        QVERIFY(!r->canOpenSettings());
        QTRY_COMPARE(m_service->count(readPath(club)), 1);

        QSignalSpy changed(r.get(), &ChatRoomController::changed);
        QCOMPARE(m_service->release(detailPath(club), "GET"), 1);
        settle(std::move(loading));
        QVERIFY(r->canOpenSettings());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(r->memberLine(), QStringLiteral("3 members"));
        QCOMPARE(r->seenByMode(), QStringLiteral("seenBy"));
        QCOMPARE(r->messages()->size(), 30);
        QCOMPARE(bottom.count(), 1);
        QCOMPARE(m_service->count(readPath(club)), 1);
    }

    void memberLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        QTest::newRow("one") << 1 << "1 member";
        QTest::newRow("none") << 0 << "0 members";
        QTest::newRow("unknown") << -1 << "";
    }
    void memberLines()
    {
        QFETCH(int, count);
        QFETCH(QString, line);
        QCOMPARE(room(1, QStringLiteral("x"), count)->memberLine(), line);
    }

    void aFirstPageMergesBehindOlderShownMessages()
    {
        const qint64 club = example("filmClub");
        saveCopy(club, roomSpan(90, 120));
        m_service->script(messagesPath(club), {Answer::withJson(pageJson(roomSpan(100, 125), true))}, "GET");
        auto r = room(club);
        settle(r->hydrate());
        settle(r->load());
        QCOMPARE(idsOf(r->messages()), range(90, 125));
        QVERIFY(r->hasMore());
    }

    void anEmptyFirstPageEmptiesTheRoom()
    {
        const qint64 club = example("filmClub");
        saveCopy(club, roomSpan(90, 120));
        m_service->script(messagesPath(club), {Answer::withJson(pageJson({}, false))}, "GET");
        auto r = room(club);
        settle(r->hydrate());
        settle(r->load());
        QCOMPARE(r->phase(), QStringLiteral("empty"));
        QTRY_COMPARE(m_cache->messagesFor(club).value_or(roomSpan(1, 1)).size(), 0);
    }

    // 500 seeded messages and the rest of the club: each id once, in order, to the first.
    void pagingBackReachesTheFirstMessage()
    {
        const qint64 club = example("filmClub");
        m_service->control("POST", QStringLiteral("/__control/social/seed"), Json{{"circleId", club}, {"count", 500}});
        const Json state = m_service->control("GET", QStringLiteral("/__control/social/state?circleId=%1").arg(club));
        const int total = state["messages"].get<int>();
        auto r = room(club);
        settle(r->load());
        int pages = 0;
        while (r->hasMore()) {
            QVERIFY(++pages < 100);
            settle(r->earlier());
            QVERIFY(!r->loadingEarlier());
        }
        const QList<qint64> ids = idsOf(r->messages());
        QCOMPARE(ids.size(), total);
        for (qsizetype i = 1; i < ids.size(); ++i)
            QVERIFY(ids.at(i - 1) < ids.at(i));
        QVERIFY(r->pagedBack());
        // Rows follow the list (days included).
        QVERIFY(r->rows()->rowCount() > total);
    }

    // A first page applied while an earlier page is on its way: the earlier page goes in front of
    // what is shown when it lands, without duplicates.
    void anEarlierPageLandsInFrontOfANewerFirstPage()
    {
        const qint64 club = example("filmClub");
        m_service->script(messagesPath(club), {Answer::withJson(pageJson(roomSpan(100, 120), true))}, "GET");
        auto r = room(club);
        settle(r->load());
        // The earlier page overlaps what is shown; a first page lands meanwhile.
        m_service->script(messagesPath(club),
                          {Answer{.json = pageJson(roomSpan(80, 101), true), .delayMs = 1500},
                           Answer::withJson(pageJson(roomSpan(110, 130), true))},
                          "GET");
        auto earlier = r->earlier();
        QVERIFY(r->loadingEarlier());
        r->loadEarlier(); // one at a time
        QTRY_COMPARE(m_service->log(messagesPath(club)).size(), 2);
        settle(r->refresh());
        QCOMPARE(idsOf(r->messages()), range(100, 130));
        settle(std::move(earlier));
        QCOMPARE(idsOf(r->messages()), range(80, 130));
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->log(messagesPath(club)).size(), 3);
    }

    void earlierFailureKeepsTheList()
    {
        const qint64 club = example("filmClub");
        auto r = room(club);
        settle(r->load());
        const QList<qint64> shown = idsOf(r->messages());
        m_service->script(messagesPath(club), {Answer{.status = 500, .body = "down", .times = 3}}, "GET");
        settle(r->earlier());
        QCOMPARE(idsOf(r->messages()), shown);
        QVERIFY(!r->loadingEarlier());
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Couldn't load earlier messages"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Check your connection and try again."));
    }

    // After paging back, a refresh that starts after older shown messages keeps hasMore; one that
    // covers everything shown takes the page's value.
    void hasMoreAfterPagingBack()
    {
        const qint64 club = example("filmClub");
        m_service->script(messagesPath(club),
                          {Answer::withJson(pageJson(roomSpan(100, 120), true)), Answer::withJson(pageJson(roomSpan(90, 99), true)),
                           Answer::withJson(pageJson(roomSpan(110, 121), false)), Answer::withJson(pageJson(roomSpan(80, 122), false))},
                          "GET");
        auto r = room(club);
        settle(r->load());
        settle(r->earlier());
        QVERIFY(r->hasMore());
        settle(r->refresh());
        QVERIFY(r->hasMore());
        settle(r->refresh());
        QVERIFY(!r->hasMore());
    }

    // A message posted by another member while the app was in the background shows once it is
    // active again, though the first page was read less than two minutes before; the view jumps
    // only when it was at the end.
    void resumeRefreshes_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("at the end") << true;
        QTest::newRow("reading older messages") << false;
    }
    void resumeRefreshes()
    {
        QFETCH(bool, atEnd);
        const qint64 club = example("filmClub");
        auto r = room(club);
        r->start();
        QTRY_COMPARE(r->phase(), QStringLiteral("list"));
        QTRY_COMPARE(m_service->count(readPath(club)), 1);
        QVERIFY(syncRequests(m_rig->client));
        r->setAtEnd(atEnd);
        QSignalSpy bottom(r.get(), &ChatRoomController::toBottom);
        const int reads = m_service->count(readPath(club));
        const int loads = m_service->count(messagesPath(club));

        m_states.setState(Qt::ApplicationInactive);
        const Json posted = m_service->control("POST", QStringLiteral("/__control/social/post"),
                                               Json{{"circleId", club}, {"userId", "u-ben"}, {"body", "Back yet?"}});
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(messagesPath(club)), loads);
        m_states.setState(Qt::ApplicationActive);
        QTRY_COMPARE(idsOf(r->messages()).last(), posted["id"].get<qint64>());
        QCOMPARE(m_service->count(messagesPath(club)), loads + 1);
        QCOMPARE(bottom.count(), atEnd ? 1 : 0);
        // No mark-read and no detail on a resume; active again without a pause does nothing.
        m_states.setState(Qt::ApplicationActive);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(readPath(club)), reads);
        QCOMPARE(m_service->count(messagesPath(club)), loads + 1);
    }

    void anotherUsersCircleSavesNothing()
    {
        const qint64 swap = example("bookSwap");
        auto r = room(swap);
        settle(r->load());
        QCOMPARE(r->phase(), QStringLiteral("failed"));
        QVERIFY(!m_cache->messagesFor(swap));
    }

    // Overlapping first-page loads share the client's one request, and each applies it.
    void overlappingFirstPagesShareOneRequest()
    {
        const qint64 club = example("filmClub");
        m_service->script(messagesPath(club), {Answer{.json = pageJson(roomSpan(100, 110), false), .delayMs = 500}}, "GET");
        auto r = room(club);
        QSignalSpy changed(r.get(), &ChatRoomController::changed);
        auto slow = r->refresh();
        auto other = r->refresh();
        settle(std::move(slow));
        settle(std::move(other));
        QCOMPARE(idsOf(r->messages()), range(100, 110));
        QCOMPARE(m_service->log(messagesPath(club)).size(), 1);
        QCOMPARE(changed.count(), 2);
    }

    // Outside text is held as written; a megabyte body opens without trouble.
    void hostileBodies()
    {
        const qint64 club = example("filmClub");
        const QString markup = QStringLiteral("<img src=\"%1/social/beacon.png\"><b>bold</b>").arg(m_service->origin());
        const QString mega(1 << 20, QLatin1Char('x'));
        m_service->control("POST", QStringLiteral("/__control/social/post"),
                           Json{{"circleId", club}, {"userId", "u-ben"}, {"body", markup.toStdString()}});
        m_service->control("POST", QStringLiteral("/__control/social/post"),
                           Json{{"circleId", club}, {"userId", "u-cleo"}, {"body", mega.toStdString()}});
        auto r = room(club);
        settle(r->load());
        const auto &messages = *r->messages();
        QCOMPARE(*messages.at(messages.size() - 2).body, markup);
        QCOMPARE(messages.last().body->size(), mega.size());
        const int last = r->rows()->rowCount() - 1;
        QCOMPARE(r->rows()->data(r->rows()->index(last), ChatRowsModel::MessageRole).toMap().value("body").toString().size(),
                 ChatRowsModel::kMaxDrawnBody + 1);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestChatRoom)

#include "test_chat_room.moc"
