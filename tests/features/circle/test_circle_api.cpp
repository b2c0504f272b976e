// The circles service calls against the stand-in over real HTTP: method, target and body of each
// call as the service receives them, the readers of every answer form, user ids as one path
// segment, the rights of the stand-in, and a send that fails with 503 arriving once.

#include "support/client_rig.h"
#include "support/stand_in.h"
#include "features/circle/data/circle_api.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

// One service lives for the whole class, while its data and the client rig are made anew around
// each test. A test runs a call through settle() or settleVoid(), looks at the outcome, and then
// asks last() what the service received. The order matters, because last() returns the newest
// request under a prefix and a further call under that prefix replaces it. Where the answer itself
// is under test, script() puts a prepared body or status in front of the service for one path.
class TestCircleApi : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;
    Json m_examples;

    // The reference points into m_rig, so it ends with cleanup(). Tests ask for it at each call
    // instead of keeping it from one test to the next.
    ApiClient &client() { return m_rig->api(); }
    // For the entries of the examples that are numbers. The user ids among them are text and are
    // read from m_examples directly, since get<qint64>() throws on a string or on a missing key.
    qint64 example(const char *key) { return m_examples[key].get<qint64>(); }

    // Can be called again in the middle of a test to go on as another account with the same
    // client. A failed check returns from this helper alone; when that happens under init(), Qt
    // Test skips the test function.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Returns a copy, so a result kept in a variable stays the same after later calls. QVERIFY
    // cannot be used here because it returns without a value, hence the assert for a prefix that
    // was never requested.
    StandIn::Request last(const QString &prefix)
    {
        const auto log = m_service->log(prefix);
        Q_ASSERT(!log.isEmpty());
        return log.last();
    }

private slots:
    // Made once and shared by the tests; what a test changes in it is undone by the reset in
    // init().
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // The service is reset first, so that the example ids and the session both belong to the data
    // the test will meet. A new rig also gives each test a client with nothing left from the one
    // before.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
        signIn(kAda);
    }

    // The client goes before the next reset of the service. At the end of the class the member
    // order does the same, as m_rig is declared after m_service and so is destroyed first.
    void cleanup() { m_rig.reset(); }

    void signedOutCallsAreRefused()
    {
        // The shared client is already signed in by init(), so a call without a session needs a
        // rig of its own.
        ClientRig fresh(m_service->origin());
        const auto answer = settle(CircleApi::unread(fresh.api()));
        QCOMPARE(answer.apiError()->status(), std::optional<int>(401));
    }

    // Checks two sources against each other: the sum over the inbox rows must equal the number the
    // unread call returns. Of the 5, the Film Club holds 3, since marking it read in
    // writesSendTheirBodies() leaves 2.
    void inboxAndUnreadOfTheSignedInUser()
    {
        const auto rows = settle(CircleApi::circles(client()));
        QVERIFY(rows.ok());
        QStringList names;
        qint64 unread = 0;
        for (const CircleListItem &row : *rows.value) {
            names << row.name;
            unread += row.unread;
        }
        QVERIFY(names.contains(QStringLiteral("Film Club")));
        QVERIFY(names.contains(QStringLiteral("Ben Okafor"))); // a direct chat is named after the other person
        QVERIFY(!names.contains(QStringLiteral("Book Swap"))); // ben's and cleo's
        QCOMPARE(*settle(CircleApi::unread(client())).value, unread);
        QCOMPARE(unread, 5);
    }

    void messagesPageBackwards()
    {
        const qint64 club = example("filmClub");
        const auto first = settle(CircleApi::messages(club, std::nullopt, client()));
        QVERIFY(first.ok());
        QCOMPARE(first.value->items.size(), 30);
        QVERIFY(first.value->hasMore);
        // Without a cursor the query is absent altogether, not an empty "before=".
        QVERIFY(last(QStringLiteral("/svc/api/social/circles/")).query.isEmpty());
        // A page lists its messages from oldest to newest, so its first item is the cursor for the
        // page before it. The cursor itself is excluded: the newest message of the older page has
        // a smaller id.
        const qint64 oldest = first.value->items.first().id;
        const auto older = settle(CircleApi::messages(club, oldest, client()));
        QCOMPARE(last(QStringLiteral("/svc/api/social/circles/")).query, QByteArray("before=") + QByteArray::number(oldest));
        QVERIFY(older.value->items.last().id < oldest);
        // Ben and Cleo have not both read the newest: cleo has.
        QCOMPARE(first.value->seenBy.size(), 1);
        QCOMPARE(first.value->seenBy[0].id, QString::fromLatin1(kCleo.id));
    }

    // The steps build on each other. The first message is later replied to, reacted to, edited and
    // deleted, and the poll has to exist before it is voted on. Marking the circle read comes
    // last, so that the final unread count shows what the other chats hold.
    void writesSendTheirBodies()
    {
        const qint64 club = example("filmClub");
        const QString messages = QStringLiteral("/svc/api/social/circles/%1/messages").arg(club);
        QVERIFY(settleVoid(CircleApi::send(club, QStringLiteral("  hello  "), std::nullopt, client())).ok());
        // The whole body is compared, so this also proves that a send without a reply has no
        // replyToId key, not even a null one. The blanks around the text are cut before sending.
        QVERIFY(last(messages).json() == Json({{"body", "hello"}}));
        const auto page = settle(CircleApi::messages(club, std::nullopt, client()));
        // A send gives back no id, so the new message is found as the last item of the newest
        // page.
        const qint64 hello = page.value->items.last().id;
        QCOMPARE(page.value->items.last().body, std::optional<QString>(QStringLiteral("hello")));

        QVERIFY(settleVoid(CircleApi::send(club, QStringLiteral("re"), hello, client())).ok());
        QVERIFY(last(messages).json() == Json({{"body", "re"}, {"replyToId", hello}}));
        QVERIFY(settleVoid(CircleApi::sendShare(club, 12, client())).ok());
        QVERIFY(last(messages).json() == Json({{"refType", "content"}, {"refId", 12}}));
        // A watch message has the same reference as a share; the watch flag alone tells the two
        // apart.
        QVERIFY(settleVoid(CircleApi::sendWatch(club, 12, client())).ok());
        QVERIFY(last(messages).json() == Json({{"watch", true}, {"refType", "content"}, {"refId", 12}}));
        // Question and options are trimmed, and options with nothing left are dropped: of the four
        // given, the null string and the three blanks go, and "A" and "B" remain in their order.
        QVERIFY(settleVoid(CircleApi::sendPoll(club, QStringLiteral("  Which?  "),
                                               {QStringLiteral(" A "), QString(), QStringLiteral("   "), QStringLiteral("B")},
                                               client())).ok());
        // The inner braces around "A" and "B" hold plain strings, not key and value pairs, so they
        // become a JSON array while the levels around them become objects.
        QVERIFY(last(messages).json() == Json({{"poll", {{"question", "Which?"}, {"options", {"A", "B"}}}}}));

        const auto after = settle(CircleApi::messages(club, std::nullopt, client()));
        const qint64 poll = after.value->items.last().id;
        QVERIFY(after.value->items.last().poll);
        QVERIFY(settleVoid(CircleApi::votePoll(poll, 1, client())).ok());
        QVERIFY(last(QStringLiteral("/svc/api/social/messages/")).json() == Json({{"optionIdx", 1}}));
        // Here nullopt is sent as an explicit null under optionIdx, unlike the missing reply id
        // above, where the key is left out.
        QVERIFY(settleVoid(CircleApi::votePoll(poll, std::nullopt, client())).ok());
        QVERIFY(last(QStringLiteral("/svc/api/social/messages/")).json() == Json({{"optionIdx", nullptr}}));

        QVERIFY(settleVoid(CircleApi::react(hello, QString::fromUtf8("❤️"), true, client())).ok());
        QCOMPARE(last(QStringLiteral("/svc/api/social/messages/")).path, QStringLiteral("/svc/api/social/messages/%1/react").arg(hello));
        const auto edited = settle(CircleApi::editMessage(hello, QStringLiteral(" edited "), client()));
        // There are two layers of optional: the outer one says that the call succeeded, the inner
        // one whether its answer had an edit time.
        QVERIFY(edited.value->has_value());
        QCOMPARE(last(QStringLiteral("/svc/api/social/messages/")).method, QByteArray("PATCH"));
        QVERIFY(last(QStringLiteral("/svc/api/social/messages/")).json() == Json({{"body", "edited"}}));
        const auto reread = settle(CircleApi::messages(club, std::nullopt, client()));
        // The message is no longer the last one, because the reply, the share, the watch message
        // and the poll came after it. It is therefore looked up by its id in the page.
        const auto mine = std::find_if(reread.value->items.cbegin(), reread.value->items.cend(),
                                       [hello](const CircleMessage &m) { return m.id == hello; });
        QCOMPARE(mine->reactions.size(), 1);
        QVERIFY(mine->reactions[0].mine);
        // The time the edit call returned must be the one the service lists afterwards, so a
        // caller can show it without reading the page again.
        QCOMPARE(mine->editedAt, *edited.value);

        QVERIFY(settleVoid(CircleApi::deleteMessage(hello, client())).ok());
        QCOMPARE(last(QStringLiteral("/svc/api/social/messages/")).method, QByteArray("DELETE"));
        QVERIFY(settleVoid(CircleApi::markRead(club, client())).ok());
        // Marking a circle read names it in the path alone and sends no body.
        QVERIFY(last(QStringLiteral("/svc/api/social/circles/")).body.isEmpty());
        QCOMPARE(*settle(CircleApi::unread(client())).value, 2); // the direct chat's two are left
    }

    // Takes one circle through its whole life, from creation to the last member leaving it. The id
    // from the first answer is used in the calls that follow.
    void circlesAreMadeRenamedAndLeft()
    {
        const auto made = settle(CircleApi::create(QStringLiteral("  Horror Fans "), client()));
        QVERIFY(made.ok() && made.value->has_value());
        QVERIFY(last(QStringLiteral("/svc/api/social/circles")).json() == Json({{"name", "Horror Fans"}}));
        // The first star takes the value of the outcome and the second the id, which an answer may
        // lack; both were checked two lines earlier.
        const qint64 id = **made.value;
        QVERIFY(settleVoid(CircleApi::rename(id, QStringLiteral(" Scary "), client())).ok());
        const auto detail = settle(CircleApi::detail(id, client()));
        QCOMPARE(detail.value->name, QStringLiteral("Scary"));
        QVERIFY(detail.value->isOwner);
        QVERIFY(detail.value->inviteUrl(m_service->origin()).has_value());

        // Only people who follow the caller can be added; the owner removes them again.
        const auto refused = settleVoid(CircleApi::addMember(id, QString::fromStdString(m_examples["notFollowingAda"].get<std::string>()), client()));
        // A refusal by the service keeps both its status and its message text, so the user can be
        // shown the reason given there.
        QCOMPARE(refused.apiError()->status(), std::optional<int>(403));
        QCOMPARE(refused.apiError()->message(), QStringLiteral("You can only add people who follow you back."));
        const QString encoded = QString::fromStdString(m_examples["encodedUserId"].get<std::string>());
        QVERIFY(settleVoid(CircleApi::addMember(id, encoded, client())).ok());
        // In a JSON body the id goes as plain text. The same id is percent-encoded when it becomes
        // part of a path, as the removal below shows.
        QVERIFY(last(QStringLiteral("/svc/api/social/circles/")).json() == Json({{"userId", encoded.toStdString()}}));
        QVERIFY(settleVoid(CircleApi::removeMember(id, encoded, client())).ok());
        // Kept in a variable so that method and target are read from one and the same request.
        const auto removal = last(QStringLiteral("/svc/api/social/circles/"));
        QCOMPARE(removal.method, QByteArray("DELETE"));
        // The target is the address as it was sent, still encoded: the é becomes its two UTF-8
        // bytes C3 A9 and the space becomes %20. A + for the space would be right in a query but
        // not in a path.
        QVERIFY(removal.target.endsWith("/members/u-%C3%A9lise%209"));
        // The added member is gone again and the owner alone is left.
        QCOMPARE(settle(CircleApi::detail(id, client())).value->members.size(), 1);

        // The owner was the last member. After leaving, the circle answers 404 to them like one
        // that does not exist.
        QVERIFY(settleVoid(CircleApi::leave(id, client())).ok());
        QCOMPARE(settle(CircleApi::detail(id, client())).apiError()->status(), std::optional<int>(404));
    }

    // As the last part of a path, these ids would change which address is meant: with ".." the
    // path /dm/.. resolves to the folder above, and an empty id leaves no segment.
    void userIdsThatNameAnotherPathAreNotSent_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }
    void userIdsThatNameAnotherPathAreNotSent()
    {
        QFETCH(QString, userId);
        // The comparison is with the count before the calls, so the test does not depend on what
        // was requested earlier.
        const int before = m_service->log(QStringLiteral("/svc/api/social/")).size();
        // The 404 is made on the client's side, as the unchanged log shows. Callers handle it like
        // the answer for an unknown user.
        QCOMPARE(settle(CircleApi::openDm(userId, client())).apiError()->status(), std::optional<int>(404));
        QCOMPARE(settleVoid(CircleApi::removeMember(example("filmClub"), userId, client())).apiError()->status(),
                 std::optional<int>(404));
        // That nothing was sent can be judged only when a request still under way would have
        // reached the log, so the sync has to come before the second count.
        QVERIFY(syncRequests(client()));
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/social/")).size(), before);
    }

    // Unlike the ids of dots alone, this one is sent: the slashes become %2F, so the dots between
    // them are no segment of their own. The 404 is the service's answer for an unknown user.
    void aSlashInAUserIdStaysInItsSegment()
    {
        const auto dm = settle(CircleApi::openDm(QStringLiteral("u-ben/../u-cleo"), client()));
        QCOMPARE(dm.apiError()->status(), std::optional<int>(404));
        QVERIFY(last(QStringLiteral("/svc/api/social/dm/")).target.endsWith("/dm/u-ben%2F..%2Fu-cleo"));
        const auto ben = settle(CircleApi::openDm(QString::fromLatin1(kBen.id), client()));
        // Opening a chat with someone the user already has one with gives the id of that existing
        // chat.
        QCOMPARE(*ben.value, std::optional<qint64>(example("dmBen")));
    }

    // A circle the user is not in gives 404 and not 403, so the answer does not tell that it
    // exists.
    void anotherUsersCirclesAndMessagesAreNotFound()
    {
        const qint64 books = example("bookSwap");
        QCOMPARE(settle(CircleApi::detail(books, client())).apiError()->status(), std::optional<int>(404));
        QCOMPARE(settle(CircleApi::messages(books, std::nullopt, client())).apiError()->status(), std::optional<int>(404));
        QCOMPARE(settleVoid(CircleApi::send(books, QStringLiteral("hi"), std::nullopt, client())).apiError()->status(),
                 std::optional<int>(404));
        // Ben is in the circle and can supply the id of a real message. Otherwise the 404s below
        // could just mean that no such message exists.
        signIn(kBen);
        const auto page = settle(CircleApi::messages(books, std::nullopt, client()));
        const qint64 message = page.value->items.last().id;
        signIn(kAda);
        QCOMPARE(settleVoid(CircleApi::deleteMessage(message, client())).apiError()->status(), std::optional<int>(404));
        QCOMPARE(settleVoid(CircleApi::react(message, QStringLiteral("x"), true, client())).apiError()->status(),
                 std::optional<int>(404));
    }

    void aFailedSendArrivesOnce()
    {
        const qint64 club = example("filmClub");
        const QString path = QStringLiteral("/svc/api/social/circles/%1/messages").arg(club);
        // The scripted failure is for POST alone, so reads of the same path are not affected. A
        // send that was repeated by itself could post the text twice, which is why a 503 has to be
        // reported to the caller instead.
        m_service->script(path, {Answer::withJson(Json{{"message", "busy"}}, 503)}, "POST");
        const auto sent = settleVoid(CircleApi::send(club, QStringLiteral("once"), std::nullopt, client()));
        QVERIFY(!sent.ok());
        QVERIFY(syncRequests(client()));
        // The log for this path can also hold reads, so the method is looked at and a repeat would
        // show as a count of 2.
        int posts = 0;
        for (const auto &r : m_service->log(path))
            posts += r.method == "POST";
        QCOMPARE(posts, 1);
    }

    // The call column picks the branch in answerForms(), and the body is sent back exactly as
    // written. Together the rows set out a common rule: a missing or null part reads as empty,
    // entries that are not objects are skipped, and a known field with the wrong type refuses the
    // whole answer.
    void answerForms_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result"); // "refused", "failed: <message>", or the read value
        // A bare array is accepted as the list itself; the 3 is not an object and is skipped,
        // which leaves one row.
        QTest::newRow("circles bare") << "circles" << QByteArray("[{\"id\": 1}, 3]") << "1";
        QTest::newRow("circles items null") << "circles" << QByteArray("{\"items\": null}") << "0";
        QTest::newRow("circles no items") << "circles" << QByteArray("{\"data\": [{}]}") << "0";
        QTest::newRow("circles a string") << "circles" << QByteArray("\"x\"") << "refused";
        QTest::newRow("circles id as text") << "circles" << QByteArray("{\"items\": [{\"id\": \"1\"}]}") << "refused";
        // The result reads as hasMore, number of items, number of seenBy entries. A page must be
        // an object, so a bare array gives an empty page even though it holds a message.
        QTest::newRow("messages an array") << "messages" << QByteArray("[{\"id\": 1}]") << "false/0/0";
        QTest::newRow("messages") << "messages" << QByteArray("{\"items\": [{\"id\": 1}, 2], \"hasMore\": true, \"seenBy\": [{}]}") << "true/1/1";
        QTest::newRow("messages hasMore as text") << "messages" << QByteArray("{\"hasMore\": \"yes\"}") << "refused";
        QTest::newRow("create nested") << "create" << QByteArray("{\"circle\": {\"id\": 7}}") << "7";
        // When both places hold an id, the outer one wins: 9 and not 7.
        QTest::newRow("create both") << "create" << QByteArray("{\"id\": 9, \"circle\": {\"id\": 7}}") << "9";
        QTest::newRow("create none") << "create" << QByteArray("{\"ok\": true}") << "-";
        QTest::newRow("dm circleId") << "dm" << QByteArray("{\"circleId\": 5}") << "5";
        QTest::newRow("dm nested") << "dm" << QByteArray("{\"circle\": {\"id\": 6}}") << "6";
        // A real number with no fraction is accepted as a whole one, while the same field as text,
        // three rows down, is refused.
        QTest::newRow("unread real") << "unread" << QByteArray("{\"unread\": 3.0}") << "3";
        QTest::newRow("unread absent") << "unread" << QByteArray("{}") << "0";
        QTest::newRow("unread bare") << "unread" << QByteArray("4") << "0";
        QTest::newRow("unread as text") << "unread" << QByteArray("{\"unread\": \"4\"}") << "refused";
        // A detail has no sensible empty form, so a missing or wrongly shaped answer becomes an
        // error with a message for the user, where the lists would read as empty.
        QTest::newRow("detail empty") << "detail" << QByteArray() << "failed: That circle could not be opened.";
        QTest::newRow("detail a list") << "detail" << QByteArray("[]") << "failed: That circle could not be opened.";
        QTest::newRow("edit time") << "edit" << QByteArray("{\"editedAt\": \"2024-01-01T00:00:00Z\"}") << "2024-01-01T00:00:00Z";
        QTest::newRow("edit none") << "edit" << QByteArray("[]") << "-";
        QTest::newRow("search items") << "search" << QByteArray("{\"items\": [{\"id\": \"u1\"}, null]}") << "1";
        QTest::newRow("activity bare") << "activity" << QByteArray("[{\"id\": \"a\"}, {\"id\": \"b\"}]") << "2";
    }
    void answerForms()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        const Answer answer{.body = body};
        // Turns an outcome into the text of the result column. It is generic because each call has
        // its own value type, and show supplies the text for that type. The value is looked at
        // last, after the two forms of failure.
        const auto check = [&](const auto &outcome, auto show) {
            if (result == QLatin1String("refused"))
                QVERIFY(failedReading(outcome));
            else if (result.startsWith(QLatin1String("failed: ")))
                QCOMPARE(outcome.apiError()->message(), result.mid(8));
            else
                QCOMPARE(show(*outcome.value), result);
        };
        const auto size = [](const auto &list) { return QString::number(list.size()); };
        const auto id = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        if (call == QLatin1String("circles")) {
            m_service->script(QStringLiteral("/svc/api/social/circles"), {answer});
            check(settle(CircleApi::circles(client())), size);
        } else if (call == QLatin1String("messages")) {
            m_service->script(QStringLiteral("/svc/api/social/circles/1/messages"), {answer});
            check(settle(CircleApi::messages(1, std::nullopt, client())), [](const MessagePage &p) {
                return QStringLiteral("%1/%2/%3").arg(p.hasMore ? "true" : "false").arg(p.items.size()).arg(p.seenBy.size());
            });
        } else if (call == QLatin1String("create")) {
            // Creating and listing share this path, so the script is tied to POST.
            m_service->script(QStringLiteral("/svc/api/social/circles"), {answer}, "POST");
            check(settle(CircleApi::create(QStringLiteral("x"), client())), id);
        } else if (call == QLatin1String("dm")) {
            m_service->script(QStringLiteral("/svc/api/social/dm/u-ben"), {answer});
            check(settle(CircleApi::openDm(QStringLiteral("u-ben"), client())), id);
        } else if (call == QLatin1String("unread")) {
            m_service->script(QStringLiteral("/svc/api/social/unread"), {answer});
            check(settle(CircleApi::unread(client())), [](qint64 n) { return QString::number(n); });
        } else if (call == QLatin1String("detail")) {
            m_service->script(QStringLiteral("/svc/api/social/circles/1"), {answer});
            check(settle(CircleApi::detail(1, client())), [](const CircleDetail &d) { return d.name; });
        } else if (call == QLatin1String("edit")) {
            m_service->script(QStringLiteral("/svc/api/social/messages/1"), {answer});
            check(settle(CircleApi::editMessage(1, QStringLiteral("x"), client())),
                  [](const std::optional<QString> &t) { return t.value_or(QStringLiteral("-")); });
        } else if (call == QLatin1String("search")) {
            m_service->script(QStringLiteral("/svc/api/social/search-users"), {answer});
            check(settle(CircleApi::searchUsers(QStringLiteral(" a b+ "), client())), size);
            // The outer blanks are cut, the inner space becomes + and a typed plus becomes %2B, so
            // that the service can tell the two apart.
            QCOMPARE(last(QStringLiteral("/svc/api/social/search-users")).query, QByteArray("q=a+b%2B"));
        } else {
            // The remaining name in the table is "activity". A new call name needs a branch above
            // this one, or it is run as the feed.
            m_service->script(QStringLiteral("/svc/api/social/activity"), {answer});
            check(settle(CircleApi::activity(client())), size);
        }
    }

    // The same answer read twice gives the same items; a new answer is read for what it holds.
    void theFeedReadAgainFollowsTheAnswer()
    {
        // Two different answers stand ready. Any read that went to the service a second time would
        // show up as "c" instead of "a,b".
        m_service->script(QStringLiteral("/svc/api/social/activity"),
                          {Answer{.body = QByteArray("[{\"id\": \"a\"}, {\"id\": \"b\"}]")},
                           Answer{.body = QByteArray("{\"items\": [{\"id\": \"c\"}]}")}});
        const auto ids = [](const QList<ActivityItem> &items) {
            QStringList out;
            for (const ActivityItem &item : items)
                out << item.id;
            return out.join(QLatin1Char(','));
        };
        const auto first = settle(CircleApi::activity(client()));
        QVERIFY(first.ok());
        QCOMPARE(ids(*first.value), QStringLiteral("a,b"));
        // These reads are served from the client's memory: the items are the same and the log
        // below still counts one request.
        for (int read = 0; read < 2; ++read) {
            const auto again = settle(CircleApi::activity(client()));
            QVERIFY(again.ok());
            QCOMPARE(ids(*again.value), QStringLiteral("a,b"));
        }
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/social/activity")).size(), 1);
        // With the memory emptied, the next read has to ask the service again and gets the second
        // answer, which comes as an object with items instead of a bare array.
        client().emptyMemoryCache();
        const auto next = settle(CircleApi::activity(client()));
        QVERIFY(next.ok());
        QCOMPARE(ids(*next.value), QStringLiteral("c"));
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/social/activity")).size(), 2);
    }

    // Uses the service's own feed with nothing scripted. Fewer groups than the 40 items means that
    // at least two items were joined.
    void theServedActivityReadsAndGroups()
    {
        const auto items = settle(CircleApi::activity(client()));
        QVERIFY(items.ok());
        QCOMPARE(items.value->size(), 40);
        const QList<ActivityGroup> groups = groupActivity(*items.value);
        QVERIFY(groups.size() < 40);
        // Comparing neighbours is enough to prove the whole order, newest first; equal times are
        // allowed.
        for (qsizetype i = 1; i < groups.size(); ++i)
            QVERIFY(groups[i - 1].at >= groups[i].at);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// below it.
QUINTARO_TEST_GUILESS_MAIN(TestCircleApi)
#include "test_circle_api.moc"
