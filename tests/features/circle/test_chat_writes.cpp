// The chat room's writes against the stand-in over real HTTP, as ada: sends (with a reply, failed,
// blank, while busy), edits (the service's time or the test clock's; refused), reactions and votes
// applied at once and put back alone when refused, deletes after the question, and what the
// action sheet is given for each kind of message.

#include "support/session_rig.h"
#include "support/view_rig.h"

#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/snack_queue.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/chat_room_controller.h"
#include "features/circle/room/room_services.h"

#include <QSignalSpy>

using Answer = StandIn::Answer;

namespace {

// Two code points, the heart and its variation selector. Emoji are compared as plain strings, so
// both are needed for a match.
const QString kWritesHeart = QString::fromUtf8("\u2764\uFE0F");

// Each row is a list of emoji, count and whether it is the viewer's own, the form in which the
// data tables hold reactions. A missing column reads as an empty string, 0 or false.
QList<MessageReaction> writesReactions(const QVariantList &rows)
{
    QList<MessageReaction> out;
    for (const QVariant &row : rows) {
        const QVariantList r = row.toList();
        out << MessageReaction{r.value(0).toString(), r.value(1).toLongLong(), r.value(2).toBool()};
    }
    return out;
}

} // namespace

class TestChatWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // The cache and the scheduler are built on this rig's clock, so the rig is made before them
    // and dropped after them.
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;
    // Loaded once in initTestCase. Its host item is the view given to controllers and the key to
    // the snack queue.
    ViewRig m_view;
    // Circle ids by name, read again in init after the service has been reset.
    Json m_examples;

    qint64 example(const char *key) { return m_examples[key].get<qint64>(); }
    QString messagesPath(qint64 id) { return QStringLiteral("/svc/api/social/circles/%1/messages").arg(id); }
    // The rest brings its own slash: id 7 with "/react" gives /svc/api/social/messages/7/react.
    static QString messagePath(qint64 id, const QString &rest = {})
    {
        return QStringLiteral("/svc/api/social/messages/%1").arg(id) + rest;
    }
    // Looked up by the same host item that loaded() hands to the controller, so this is the queue
    // its snacks arrive in.
    SnackQueue *snacks() { return snackQueueFor(m_view.find("host")); }

    // The view and the circle are set before the load, which is settled here, so the caller can
    // read messages at once. A message posted after this call is not in the list until a refresh.
    std::unique_ptr<ChatRoomController> loaded(qint64 id)
    {
        auto r = std::make_unique<ChatRoomController>();
        r->setView(m_view.find("host"));
        r->setCircleId(id);
        settle(r->load());
        return r;
    }

    // Goes through a control route and not through the app's client, so any member can be the
    // author and the controller learns of the message only from its next load or refresh. Returns
    // the new message's id.
    qint64 postAs(qint64 circle, const char *user, const QString &body)
    {
        return m_service
            ->control("POST", QStringLiteral("/__control/social/post"),
                      Json{{"circleId", circle}, {"userId", user}, {"body", body.toStdString()}})["id"]
            .get<qint64>();
    }

    // Null when there is no list or the id is not in it, which is how tests see that a delete took
    // effect. The pointer leads into the controller's own list, so tests call this again after a
    // write and do not keep the result.
    const CircleMessage *find(ChatRoomController &r, qint64 id)
    {
        if (r.messages())
            for (const CircleMessage &m : *r.messages())
                if (m.id == id)
                    return &m;
        return nullptr;
    }

    // A poll of ada's in the circle, as the shown list has it.
    qint64 postPoll(qint64 circle, ChatRoomController &r)
    {
        // The order of the options gives their indices for voting: Dune is 0 and Heat is 1.
        settle(CircleApi::sendPoll(circle, QStringLiteral("Friday?"), {QStringLiteral("Dune"), QStringLiteral("Heat")},
                                   m_rig->client));
        settle(r.refresh());
        // The id is taken from the end of the refreshed list, so the poll has to be the newest
        // message in the circle.
        return r.messages()->last().id;
    }

    // The snack on show, once nothing waits behind it.
    void expectSnack(const QString &title, const QString &detail)
    {
        // The three conditions are waited for together, since an earlier snack may still be on
        // show or in the queue. The detail is compared once the right title is up.
        QTRY_VERIFY(snacks()->waiting() == 0 && snacks()->phase() == SnackQueue::Shown && snacks()->title() == title);
        QCOMPARE(snacks()->detail(), detail);
    }

    // Finds any visible item by name, so it also serves for the dialog's title and message. It
    // gives null while the item is not on screen, which lets callers poll it.
    QQuickItem *dialogButton(const char *name)
    {
        for (QQuickItem *item : ViewRig::descendants(m_view.window->contentItem()))
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
        return nullptr;
    }

    // The wait comes first because the dialog need not be drawn yet when deleteTask returns.
    void answerDialog(const char *button)
    {
        QTRY_VERIFY(dialogButton(button));
        QTest::mouseClick(m_view.window.get(), Qt::LeftButton, {}, ViewRig::centre(dialogButton(button)));
    }

private slots:
    void initTestCase()
    {
        // Started once for the run; init resets its state and does not start it again.
        m_service = std::make_unique<StandIn>();
        QVERIFY(m_view.load("Item { objectName: \"host\"; anchors.fill: parent }", 480, 640));
    }

    void init()
    {
        // The reset comes before the sign-in and before the examples are read, so both belong to
        // the fresh state.
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // Both functions look at m_rig when they are called, so the cache follows whoever is
        // signed in at that moment. With no user the second one gives nullopt.
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [this] {
                                                    const auto &u = m_rig->auth.user();
                                                    return u ? std::optional<QString>(u->id) : std::nullopt;
                                                },
                                                m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        // These are plain pointers into this object's members. They must stay alive until cleanup
        // takes the services away, and they have to be in place before a test makes its
        // controller.
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        QVERIFY(m_rig->signIn(kAda));
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
    }

    void cleanup()
    {
        // The shared services go first, so nothing can reach the objects through them while they
        // are destroyed. The rest follows in the reverse order of init.
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    void aReplyPostsTheTrimmedTextAndReloads()
    {
        const qint64 club = example("filmClub");
        // Posted before the controller loads, so the message is already listed when the reply is
        // aimed at it.
        const qint64 bens = postAs(club, "u-ben", QStringLiteral("Dune on Friday?"));
        auto r = loaded(club);
        // The first argument is the message to reply to and the second the one to edit; the unused
        // one is nullopt.
        r->composeAgainst(*find(*r, bens), std::nullopt);
        QCOMPARE(r->composerMode(), QStringLiteral("reply"));
        r->setInput(QStringLiteral("  Count me in \n"));
        // Counted after the first load, so the difference further down is due to the send alone.
        const int loads = m_service->count(messagesPath(club));
        settle(r->sendTask());
        QList<StandIn::Request> posts;
        // Reading and posting share this path, so the log is filtered by method to get at the
        // post.
        for (const StandIn::Request &request : m_service->log(messagesPath(club)))
            if (request.method == "POST")
                posts << request;
        QCOMPARE(posts.size(), 1);
        const Json body = posts.last().json();
        // The spaces at both ends and the line break are gone from what was posted.
        QCOMPARE(body["body"].get<std::string>(), "Count me in");
        QCOMPARE(body["replyToId"].get<qint64>(), bens);
        QCOMPARE(m_service->count(messagesPath(club)), loads + 2); // the post and the reload
        QCOMPARE(*r->messages()->last().body, QStringLiteral("Count me in"));
        QCOMPARE(r->messages()->last().replyTo->id, bens);
        QCOMPARE(r->input(), QString());
        QCOMPARE(r->composerMode(), QStringLiteral("none"));
        QVERIFY(!r->busy());
    }

    // Busy from the post until the reload after it answered; the text is cleared once the post
    // succeeded. Blank text and a send while busy post nothing.
    void busyHoldsFromThePostToItsReload()
    {
        const qint64 club = example("filmClub");
        auto r = loaded(club);
        r->setInput(QStringLiteral("   \n "));
        settle(r->sendTask());
        // Comes before the log is read, so that a post sent by mistake would have had its chance
        // to show up there.
        QVERIFY(syncRequests(m_rig->client));
        // The one entry is the GET of the first load.
        QCOMPARE(m_service->log(messagesPath(club)).size(), 1);

        r->setInput(QStringLiteral("first"));
        // Held before the send starts, so the post cannot be answered until the release below.
        m_service->hold(messagesPath(club), "POST");
        auto sending = r->sendTask();
        // Checked before any waiting, so busy has to be set by the time sendTask returns.
        QVERIFY(r->busy());
        QTRY_COMPARE(m_service->log(messagesPath(club)).size(), 2);
        // Typed while the first post is held. This send settles at once without a request: the log
        // holds the load and one post, and its third entry is the reload.
        r->setInput(QStringLiteral("second"));
        settle(r->sendTask());
        // The reload has to be held before the post is released; otherwise it could be answered
        // before busy is checked again.
        m_service->hold(messagesPath(club), "GET");
        QCOMPARE(m_service->release(messagesPath(club), "POST"), 1);
        QTRY_COMPARE(m_service->log(messagesPath(club)).size(), 3); // the reload, held
        QVERIFY(r->busy());
        // The box is empty although "second" was typed during the post: success clears whatever
        // stands in it.
        QCOMPARE(r->input(), QString());
        QCOMPARE(m_service->release(messagesPath(club), "GET"), 1);
        settle(std::move(sending));
        QVERIFY(!r->busy());
        // The newest message is the first text, which shows that the second was not posted.
        QCOMPARE(*r->messages()->last().body, QStringLiteral("first"));
    }

    void aFailedSendKeepsTextAndStrip_data()
    {
        QTest::addColumn<Answer>("answer");
        // Given three times, so repeated tries of the same post meet the same answer.
        QTest::newRow("503") << Answer{.status = 503, .body = "down", .times = 3};
        QTest::newRow("403 with a message") << Answer::withJson(Json{{"message", "Not in this circle"}}, 403);
    }
    void aFailedSendKeepsTextAndStrip()
    {
        QFETCH(Answer, answer);
        const qint64 club = example("filmClub");
        auto r = loaded(club);
        // A copy and not a reference into the list, so its id can still be compared after the
        // send.
        const CircleMessage target = r->messages()->first();
        r->composeAgainst(target, std::nullopt);
        r->setInput(QStringLiteral("hello"));
        // Scripted after the load and for POST alone, so reading the same path is not affected.
        m_service->script(messagesPath(club), {answer}, "POST");
        const QList<qint64> shown = [&] {
            QList<qint64> ids;
            for (const CircleMessage &m : *r->messages())
                ids << m.id;
            return ids;
        }();
        settle(r->sendTask());
        QCOMPARE(r->input(), QStringLiteral("hello"));
        QCOMPARE(r->replyTarget()->id, target.id);
        QVERIFY(!r->busy());
        // A failed send leaves no message behind in the list; the count is what is compared.
        QCOMPARE(r->messages()->size(), shown.size());
        expectSnack(QStringLiteral("That didn't send"), QStringLiteral("Your message is still in the box — try again."));
    }

    void anEditTakesTheServicesTimeElseTheClocks_data()
    {
        QTest::addColumn<bool>("serviceTime");
        QTest::newRow("the service's editedAt") << true;
        QTest::newRow("an answer without editedAt") << false;
    }
    void anEditTakesTheServicesTimeElseTheClocks()
    {
        QFETCH(bool, serviceTime);
        const qint64 club = example("filmClub");
        const qint64 mine = postAs(club, "u-ada", QStringLiteral("Dnue at 8"));
        // 1765000000000 ms is 2025-12-06T05:46:40.000Z, the editedAt expected below when the
        // service gives the time.
        m_service->control("POST", QStringLiteral("/__control/social/clock"), Json{{"nowMs", 1765000000000LL}});
        // This answer accepts the edit but carries no editedAt, so the controller has to take the
        // time from its own clock.
        if (!serviceTime)
            m_service->script(messagePath(mine), {Answer::withJson(Json{{"ok", true}})}, "PATCH");
        auto r = loaded(club);
        // The test fills the box with the old text itself before it starts the edit.
        r->setInput(find(*r, mine)->body.value_or(QString()));
        r->composeAgainst(std::nullopt, *find(*r, mine));
        QCOMPARE(r->composerMode(), QStringLiteral("edit"));
        r->setInput(QStringLiteral("Dune at 8 "));
        const int loads = m_service->count(messagesPath(club));
        settle(r->sendTask());
        // The trailing space typed above is trimmed from the edit before it is sent.
        QCOMPARE(m_service->log(messagePath(mine)).last().json()["body"].get<std::string>(), "Dune at 8");
        const CircleMessage *edited = find(*r, mine);
        QCOMPARE(*edited->body, QStringLiteral("Dune at 8"));
        // The clock's time is expected in the service's form, UTC with milliseconds, so both
        // sources give strings of one kind.
        const QString expected = serviceTime ? QStringLiteral("2025-12-06T05:46:40.000Z")
                                             : m_rig->clock.now().toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(*edited->editedAt, expected);
        QCOMPARE(r->composerMode(), QStringLiteral("none"));
        QCOMPARE(r->input(), QString());
        QVERIFY(!r->busy());
        // No reload; the copy has the edit.
        QCOMPARE(m_service->count(messagesPath(club)), loads);
        // Reads the cache and not the controller. A circle without a saved copy counts as an empty
        // list.
        auto savedEdit = [&] {
            for (const CircleMessage &m : m_cache->messagesFor(club).value_or(QList<CircleMessage>()))
                if (m.id == mine && m.editedAt == expected)
                    return true;
            return false;
        };
        // Polled, because the save may come after the send has settled.
        QTRY_VERIFY(savedEdit());
    }

    // Another member's message: the stand-in refuses the edit (author only) and, in a circle ada
    // does not own, the delete; a dropped connection fails alike.
    void refusedWrites_data()
    {
        QTest::addColumn<QByteArray>("circle");
        QTest::addColumn<bool>("scripted");
        QTest::newRow("ben's message in Anime Nights") << QByteArray("animeNights") << false;
        // The message is ada's own, so the scripted 503 is the sole reason for the failure.
        QTest::newRow("ada's own, the service down") << QByteArray("filmClub") << true;
    }
    void refusedWrites()
    {
        QFETCH(QByteArray, circle);
        QFETCH(bool, scripted);
        const qint64 id = example(circle.constData());
        auto r = loaded(id);
        const Json members = m_service->control("GET", QStringLiteral("/__control/social/state?circleId=%1").arg(id))["members"];
        std::string other;
        // Ends with the last listed member who is not ada, so the author is taken from the
        // circle's state and not fixed here.
        for (const Json &m : members)
            if (m["userId"] != "u-ada")
                other = m["userId"].get<std::string>();
        const qint64 target = postAs(id, scripted ? "u-ada" : other.c_str(), QStringLiteral("Original"));
        // The controller was loaded before the message was posted, and find would return null
        // without this refresh.
        settle(r->refresh());
        if (scripted) {
            // Each method gets its own three answers, so the failed edit cannot use up those meant
            // for the delete.
            m_service->script(messagePath(target), {Answer{.status = 503, .body = "down", .times = 3}}, "PATCH");
            m_service->script(messagePath(target), {Answer{.status = 503, .body = "down", .times = 3}}, "DELETE");
        }
        r->setInput(QStringLiteral("Changed"));
        r->composeAgainst(std::nullopt, *find(*r, target));
        settle(r->sendTask());
        // A refused edit stays open with its text, ready for another try, while the message in the
        // list keeps the old body.
        QCOMPARE(r->composerMode(), QStringLiteral("edit"));
        QCOMPARE(r->input(), QStringLiteral("Changed"));
        QCOMPARE(*find(*r, target)->body, QStringLiteral("Original"));
        QVERIFY(!r->busy());
        expectSnack(QStringLiteral("That edit didn't save"), QStringLiteral("The message keeps what it said."));

        // The task waits for the dialog's answer, so it is kept, the button is clicked, and only
        // then is it settled.
        auto deleting = r->deleteTask(target);
        answerDialog("confirmAction");
        settle(std::move(deleting));
        QVERIFY(find(*r, target));
        expectSnack(QStringLiteral("That didn't delete"), QStringLiteral("Check your connection and try again."));
    }

    void appliedReactions_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariantList>("after");
        // Both chips are the viewer's own, so turning either off has to change its count: 1
        // becomes 0 and 3 becomes 2.
        const QVariantList two{QVariantList{"👍", 1, true}, QVariantList{"🔥", 3, true}};
        // The inner list is wrapped in a QVariant because braces around a single QVariantList may
        // be taken as a copy of it, which would lose the nesting.
        QTest::newRow("off on a count of 1 removes the chip")
            << two << "👍" << false << QVariantList{QVariant(QVariantList{"🔥", 3, true})};
        QTest::newRow("off on 3 leaves 2, not mine")
            << two << "🔥" << false << QVariantList{QVariantList{"👍", 1, true}, QVariantList{"🔥", 2, false}};
        QTest::newRow("on for another's emoji counts up, mine")
            << QVariantList{QVariant(QVariantList{"😂", 2, false})} << "😂" << true
            << QVariantList{QVariant(QVariantList{"😂", 3, true})};
        // The new chip is added to a copy of the same two rows, so the old ones must keep their
        // order and counts.
        QTest::newRow("a new emoji goes last with 1")
            << two << kWritesHeart << true << (QVariantList(two) << QVariant(QVariantList{kWritesHeart, 1, true}));
        QTest::newRow("off on an unknown emoji changes nothing") << two << "😮" << false << two;
    }
    void appliedReactions()
    {
        QFETCH(QVariantList, before);
        QFETCH(QString, emoji);
        QFETCH(bool, on);
        QFETCH(QVariantList, after);
        // Called on the class with plain lists; no controller, circle or service takes part.
        QCOMPARE(ChatRoomController::applied(writesReactions(before), emoji, on), writesReactions(after));
    }

    // The chip counts before the service answers; a refusal puts back that message's reactions.
    void aReactionShowsAtOnceAndARefusalPutsItBack()
    {
        const qint64 club = example("filmClub");
        const qint64 bens = postAs(club, "u-ben", QStringLiteral("Popcorn?"));
        // Cleo's reaction gives a starting chip of 1 that is not ada's.
        m_service->control("POST", QStringLiteral("/__control/social/as-member"),
                           Json{{"messageId", bens}, {"userId", "u-cleo"}, {"emoji", "👍"}, {"on", true}});
        auto r = loaded(club);
        QCOMPARE(find(*r, bens)->reactions, (QList<MessageReaction>{{"👍", 1, false}}));

        // The delay keeps the answer away while the next check runs.
        m_service->script(messagePath(bens, "/react"), {Answer{.json = Json{{"ok", true}}, .delayMs = 600}}, "POST");
        auto reacting = r->reactTask(bens, QStringLiteral("👍"), true);
        // The count goes from 1 to 2 and becomes ada's as soon as reactTask returns, before the
        // answer.
        QCOMPARE(find(*r, bens)->reactions, (QList<MessageReaction>{{"👍", 2, true}}));
        settle(std::move(reacting));
        QVERIFY(m_service->log(messagePath(bens, "/react")).last().json() == (Json{{"emoji", "👍"}, {"on", true}}));

        // Still 2 after the answer: the confirmation does not count the reaction a second time.
        QCOMPARE(find(*r, bens)->reactions, (QList<MessageReaction>{{"👍", 2, true}}));
        // The saved copy is polled, as it may follow later. Ben's message was posted last, so it
        // is the last one in the copy.
        QTRY_VERIFY(m_cache->messagesFor(club) && m_cache->messagesFor(club)->last().reactions.size() == 1
                    && m_cache->messagesFor(club)->last().reactions.first().mine);

        m_service->script(messagePath(bens, "/react"), {Answer{.status = 503, .body = "down", .times = 3}});
        settle(r->reactTask(bens, kWritesHeart, true));
        // The heart is gone again, but the thumbs-up confirmed earlier stays: what is put back is
        // the state just before the refused reaction.
        QCOMPARE(find(*r, bens)->reactions, (QList<MessageReaction>{{"👍", 2, true}}));
        expectSnack(QStringLiteral("That reaction didn't stick"), QStringLiteral("Check your connection and try again."));
    }

    void votes()
    {
        const qint64 club = example("filmClub");
        auto r = loaded(club);
        const qint64 poll = postPoll(club, *r);
        // Ben votes for option 1, so the poll starts with a total of 1 and no vote of ada's.
        m_service->control("POST", QStringLiteral("/__control/social/as-member"),
                           Json{{"messageId", poll}, {"userId", "u-ben"}, {"optionIdx", 1}});
        settle(r->refresh());
        QCOMPARE(find(*r, poll)->poll->totalVotes, 1);

        settle(r->voteTask(poll, 0));
        QCOMPARE(find(*r, poll)->poll->myVote, 0);
        // Ben's vote and ada's first one make 2.
        QCOMPARE(find(*r, poll)->poll->totalVotes, 2);
        // Moving keeps the total.
        settle(r->voteTask(poll, 1));
        // Option 1 now has ben's vote and ada's; option 0 drops from 1 to 0.
        QCOMPARE(find(*r, poll)->poll->options.at(1).votes, 2);
        QCOMPARE(find(*r, poll)->poll->options.at(0).votes, 0);
        QCOMPARE(find(*r, poll)->poll->totalVotes, 2);
        // Withdrawing sends a null option.
        settle(r->voteTask(poll, std::nullopt));
        QVERIFY(m_service->log(messagePath(poll, "/poll-vote")).last().json()["optionIdx"].is_null());
        // Ben's vote is left, so the total goes from 2 to 1.
        QCOMPARE(find(*r, poll)->poll->totalVotes, 1);
        QVERIFY(!find(*r, poll)->poll->myVote);
        // Reads the poll from the service again, to show that its count agrees with the one worked
        // out locally.
        settle(r->refresh());
        QCOMPARE(find(*r, poll)->poll->totalVotes, 1);

        // A refused vote restores counts and highlight.
        settle(r->voteTask(poll, 0));
        // A copy, because the poll in the list changes as soon as the next vote is cast.
        const MessagePoll before = *find(*r, poll)->poll;
        // Scripted after the vote for option 0 has settled, so the refusal meets the move to
        // option 1.
        m_service->script(messagePath(poll, "/poll-vote"), {Answer::withJson(Json{{"message", "Poll closed"}}, 403)});
        settle(r->voteTask(poll, 1));
        QCOMPARE(*find(*r, poll)->poll, before);
        expectSnack(QStringLiteral("That vote didn't stick"), QStringLiteral("Check your connection and try again."));
    }

    // A refused reaction or vote puts back its own message only: a message deleted meanwhile
    // stays gone and an edit confirmed meanwhile stays.
    void aRefusalPutsBackOneMessageOnly()
    {
        const qint64 club = example("filmClub");
        const qint64 bens = postAs(club, "u-ben", QStringLiteral("React to me"));
        const qint64 doomed = postAs(club, "u-cleo", QStringLiteral("Delete me"));
        const qint64 mine = postAs(club, "u-ada", QStringLiteral("Edit me"));
        auto r = loaded(club);
        const qint64 poll = postPoll(club, *r);

        // The refusal comes 700 ms late, to leave time for the delete to be confirmed and settled
        // while the reaction is still open.
        m_service->script(messagePath(bens, "/react"), {Answer{.status = 403, .body = "no", .delayMs = 700}});
        auto reacting = r->reactTask(bens, QStringLiteral("🔥"), true);
        auto deleting = r->deleteTask(doomed);
        answerDialog("confirmAction");
        settle(std::move(deleting));
        QVERIFY(!find(*r, doomed));
        settle(std::move(reacting));
        // Checked again after the refusal: putting back a whole saved list would bring the deleted
        // message back.
        QVERIFY(!find(*r, doomed));
        QVERIFY(find(*r, bens)->reactions.isEmpty());

        m_service->script(messagePath(poll, "/poll-vote"), {Answer{.status = 403, .body = "no", .delayMs = 700}});
        auto voting = r->voteTask(poll, 0);
        // Saves the edit directly, without the composer, while the vote's refusal is still on its
        // way.
        settle(r->saveEdit(*find(*r, mine), QStringLiteral("Edited")));
        settle(std::move(voting));
        QCOMPARE(*find(*r, mine)->body, QStringLiteral("Edited"));
        QVERIFY(find(*r, mine)->editedAt);
        // Nobody else voted, so with ada's vote taken back the total is 0.
        QCOMPARE(find(*r, poll)->poll->totalVotes, 0);
    }

    void deleting_data()
    {
        QTest::addColumn<QByteArray>("answer"); // the dialog's button, or "barrier"
        QTest::addColumn<QString>("mode");      // what the message is to the composer
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Cancel") << QByteArray("dismissAction") << "none" << false;
        QTest::newRow("the barrier") << QByteArray("dialogBarrier") << "none" << false;
        QTest::newRow("the message being edited") << QByteArray("confirmAction") << "edit" << true;
        QTest::newRow("the message replied to") << QByteArray("confirmAction") << "reply" << true;
    }
    void deleting()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, mode);
        QFETCH(bool, deleted);
        const qint64 club = example("filmClub");
        const qint64 mine = postAs(club, "u-ada", QStringLiteral("Going soon"));
        auto r = loaded(club);
        // Written before the mode is set, so the end of the test can tell whether the delete
        // cleared the box or left it.
        r->setInput(QStringLiteral("draft"));
        if (mode == "edit")
            r->composeAgainst(std::nullopt, *find(*r, mine));
        else if (mode == "reply")
            r->composeAgainst(*find(*r, mine), std::nullopt);
        // Kept unsettled, since it cannot finish until the dialog is answered.
        auto deleting = r->deleteTask(mine);
        QTRY_VERIFY(dialogButton("appDialogTitle"));
        QCOMPARE(dialogButton("appDialogTitle")->property("text").toString(), QStringLiteral("Delete this message?"));
        QCOMPARE(dialogButton("appDialogMessage")->property("text").toString(),
                 QStringLiteral("It disappears for everyone in the circle."));
        // Clicked near the window's corner and not at the barrier's centre, where the dialog could
        // lie over it.
        if (answer == "dialogBarrier")
            QTest::mouseClick(m_view.window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            answerDialog(answer.constData());
        settle(std::move(deleting));
        QVERIFY(syncRequests(m_rig->client));
        // One request on the message's path when the delete was confirmed, and none after Cancel
        // or the barrier.
        QCOMPARE(m_service->count(messagePath(mine)), deleted ? 1 : 0);
        QCOMPARE(!find(*r, mine), deleted);
        // A confirmed delete ends an edit or a reply aimed at the message. In the two declined
        // cases the mode was "none" from the start.
        QCOMPARE(r->composerMode(), deleted ? QStringLiteral("none") : mode);
        // Deleting the message being edited empties the box, as its text belonged to that message;
        // deleting the one replied to keeps the draft.
        QCOMPARE(r->input(), mode == "edit" ? QString() : QStringLiteral("draft"));
    }

    void anEscapeAnswersNo()
    {
        const qint64 club = example("filmClub");
        const qint64 mine = postAs(club, "u-ada", QStringLiteral("Stay"));
        auto r = loaded(club);
        auto deleting = r->deleteTask(mine);
        // The key is sent only once the dialog is up; pressed earlier, it would not reach it.
        QTRY_VERIFY(dialogButton("appDialogTitle"));
        QTest::keyClick(m_view.window.get(), Qt::Key_Escape);
        settle(std::move(deleting));
        QVERIFY(find(*r, mine));
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(messagePath(mine)), 0);
    }

    void actionInputs_data()
    {
        QTest::addColumn<QByteArray>("circle");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("kind"); // "text", "poll", "empty"
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("remove");
        QTest::newRow("owner, own text") << QByteArray("filmClub") << "u-ada" << "text" << true << true << true;
        // The owner may delete a member's message but not edit it; in animeNights, where ada is a
        // plain member, the same kind of message can only be copied.
        QTest::newRow("owner, a member's text") << QByteArray("filmClub") << "u-ben" << "text" << false << true << true;
        QTest::newRow("owner, own poll") << QByteArray("filmClub") << "u-ada" << "poll" << false << false << true;
        QTest::newRow("owner, own blank text") << QByteArray("filmClub") << "u-ada" << "empty" << false << false << true;
        QTest::newRow("member, another's text") << QByteArray("animeNights") << "u-ben" << "text" << false << true << false;
        QTest::newRow("member, own text") << QByteArray("animeNights") << "u-ada" << "text" << true << true << true;
    }
    void actionInputs()
    {
        QFETCH(QByteArray, circle);
        QFETCH(QString, author);
        QFETCH(QString, kind);
        QFETCH(bool, edit);
        QFETCH(bool, copy);
        QFETCH(bool, remove);
        auto r = loaded(example(circle.constData()));
        // Built by hand and never posted, so the answer rests on this message, the signed-in user
        // and the loaded circle.
        CircleMessage m;
        m.id = 1;
        m.userId = author;
        // Polls and the "empty" kind get two spaces as their body, which counts as no text:
        // neither copy nor edit is offered, even to the author.
        m.body = kind == "text" ? QStringLiteral("Hi") : QStringLiteral("  ");
        if (kind == "poll")
            m.poll = MessagePoll{QStringLiteral("Q"), {{"a", 0}, {"b", 0}}, std::nullopt, 0};
        // One reaction is ada's and one is not, so the list must leave the second out.
        m.reactions = {{"👍", 2, true}, {"🔥", 1, false}};
        const auto inputs = r->actionInputs(m);
        QCOMPARE(inputs.canEdit, edit);
        QCOMPARE(inputs.canCopy, copy);
        QCOMPARE(inputs.canDelete, remove);
        QCOMPARE(inputs.myReactions, QStringList{QStringLiteral("👍")});
    }

    void emojiGoesInPlaceOfTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // Positions count UTF-16 units and the popcorn emoji takes two, so a caret at 3 moves to
        // 5.
        QTest::newRow("at the caret") << "see you" << 3 << 3 << "see🍿 you" << 5;
        // Positions 4 to 7 cover "you", which is replaced; the caret lands at 4 + 2 = 6.
        QTest::newRow("over a selection") << "see you" << 4 << 7 << "see 🍿" << 6;
        // A start and end of -1 stand for no selection, so the emoji is appended and the caret is
        // 7 + 2 = 9.
        QTest::newRow("no selection: at the end") << "see you" << -1 << -1 << "see you🍿" << 9;
        QTest::newRow("empty text") << "" << 0 << 0 << "🍿" << 2;
    }
    void emojiGoesInPlaceOfTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        // Gives back the new text together with the new caret position and changes no controller.
        const auto [out, at] = ChatRoomController::withEmoji(text, start, end, QStringLiteral("🍿"));
        QCOMPARE(out, result);
        QCOMPARE(at, caret);
    }

    // Cancelling edit clears the box, cancelling a reply keeps it; Reply while editing keeps the
    // text; the strip's excerpt is the message's.
    void composerModes()
    {
        const qint64 club = example("filmClub");
        // One character too long for the strip: 81 are cut to 79 plus the ellipsis, 80 in all.
        const QString longBody(81, QLatin1Char('x'));
        const qint64 bens = postAs(club, "u-ben", longBody);
        const qint64 mine = postAs(club, "u-ada", QStringLiteral("Mine"));
        auto r = loaded(club);
        // Made before the first composeAgainst, so that the request for focus is counted.
        QSignalSpy focus(r.get(), &ChatRoomController::focusComposer);
        r->setInput(QStringLiteral("draft"));
        r->composeAgainst(*find(*r, bens), std::nullopt);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(r->modeAuthor(), QStringLiteral("ben"));
        QCOMPARE(r->modeExcerpt(), QString(79, QLatin1Char('x')) + QStringLiteral("…"));
        r->cancelComposerMode();
        QCOMPARE(r->composerMode(), QStringLiteral("none"));
        QCOMPARE(r->input(), QStringLiteral("draft"));

        r->setInput(QStringLiteral("Mine"));
        r->composeAgainst(std::nullopt, *find(*r, mine));
        QCOMPARE(r->modeExcerpt(), QStringLiteral("Mine"));
        // An edit names no author, as the message is the user's own.
        QCOMPARE(r->modeAuthor(), QString());
        // Goes straight from edit to reply without cancelling, so the text of the edit stays in
        // the box.
        r->composeAgainst(*find(*r, bens), std::nullopt);
        QCOMPARE(r->composerMode(), QStringLiteral("reply"));
        QCOMPARE(r->input(), QStringLiteral("Mine"));
        // Back to editing, so that the cancel on the next line is that of an edit and empties the
        // box.
        r->composeAgainst(std::nullopt, *find(*r, mine));
        r->cancelComposerMode();
        QCOMPARE(r->input(), QString());
        QVERIFY(!r->replyTarget() && !r->editing());
    }
};

QUINTARO_VIEW_TEST_MAIN(TestChatWrites)

#include "test_chat_writes.moc"
