// The GET road's caches and sharing, retries and how failures reach the caller.

#include "support/client_rig.h"

#include "support/stand_in.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using Answer = StandIn::Answer;

// Each test builds its own ClientRig, with its own client, jar and clock, against one shared
// service. Tests script the answers, make calls and then count what reached the service, which
// tells a memory hit from a request. captured() hands back a running call to be awaited later,
// while settle() waits at once; both deliver a failure as part of the outcome instead of throwing.
class TestApiClient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

    // One scripted answer with a JSON body, used where successive requests must get different
    // answers.
    static Answer json(Json body, int status = 200) { return Answer{.status = status, .json = std::move(body)}; }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // Qt Test runs this before every test function and every data row, so scripts, holds and
    // counts from one row do not leak into the next.
    void init() { m_service->reset(); }

    void twoGetsOfOneUrlShareOneRequest()
    {
        ClientRig rig(m_service->origin());
        // The 200 ms delay keeps the first request open while the second call is made. Both calls
        // start before either is awaited, so the second has to join the first.
        m_service->script("/svc/api/things", {Answer{.json = Json{{"n", 1}}, .delayMs = 200}});
        auto first = captured(rig.api().getJson("/api/things"));
        auto second = captured(rig.api().getJson("/api/things"));
        const auto a = QCoro::waitFor(std::move(first));
        const auto b = QCoro::waitFor(std::move(second));
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(dumpJson(*a.value), R"({"n":1})");
        QCOMPARE(dumpJson(*b.value), dumpJson(*a.value));
        QCOMPARE(m_service->count("/svc/api/things"), 1);
    }

    // The two rows sit on either side of the limit: an answer aged 119,000 ms is still served, and
    // one aged exactly 120,000 ms already counts as expired.
    void memoryCacheKeepsAnswersFor120Seconds_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<int>("requests");
        QTest::newRow("119 s: from memory") << qint64(119'000) << 1;
        QTest::newRow("120 s: to the network") << qint64(120'000) << 2;
    }
    void memoryCacheKeepsAnswersFor120Seconds()
    {
        QFETCH(qint64, laterMs);
        QFETCH(int, requests);
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {json({{"v", 1}}), json({{"v", 2}})});
        QCOMPARE(dumpJson(*settle(rig.api().getJson("/api/things")).value), R"({"v":1})");
        // Only the rig's clock moves, so the test does not wait two minutes.
        rig.clock.advance(laterMs);
        const auto again = settle(rig.api().getJson("/api/things"));
        QCOMPARE(m_service->count("/svc/api/things"), requests);
        // The expected request count doubles as the expected body. After 120 s the second request
        // is made and brings v = 2; after 119 s the count stays 1 and v is still 1.
        QCOMPARE(again.value->at("v").get<int>(), requests);
    }

    // The shared read hands out the held answer itself: a memory hit is there at once, with no
    // request, and a plain read of the same answer still gets its own copy of it.
    void sharedReadsHandOutTheHeldAnswer()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {json({{"v", 1}}), json({{"v", 2}})});
        const auto first = settle(rig.api().getJsonShared("/api/things"));
        QVERIFY(first.ok());
        QCOMPARE(dumpJson(**first.value), R"({"v":1})");
        // The task is checked before the event loop runs again, so being ready here means the
        // answer came from memory without any network turn.
        auto hit = rig.api().getJsonShared("/api/things");
        QVERIFY(hit.isReady());
        const auto again = settle(std::move(hit));
        // This compares the pointers, not the contents: both reads must hold the same object.
        QCOMPARE(again.value->get(), first.value->get());
        // getJson gives the caller a value it may change. Writing v = 3 into it must leave the
        // shared object at v = 1, or one caller could alter what the others read.
        auto copy = settle(rig.api().getJson("/api/things"));
        (*copy.value)["v"] = 3;
        QCOMPARE(dumpJson(**first.value), R"({"v":1})");
        QCOMPARE(m_service->count("/svc/api/things"), 1);
        // Emptying the cache drops only the cache's hold on the answer. The next read goes to the
        // service and gets the second scripted body.
        rig.api().emptyMemoryCache();
        QCOMPARE(dumpJson(**settle(rig.api().getJsonShared("/api/things")).value), R"({"v":2})");
        QCOMPARE(m_service->count("/svc/api/things"), 2);
    }

    void the65thUrlEvictsTheFirstStored()
    {
        ClientRig rig(m_service->origin());
        // The query is part of the cache key, so each i is an entry of its own although the path
        // is the same.
        const auto get = [&](int i) {
            return settle(rig.api().getJson("/api/things", {{"i", QString::number(i)}}));
        };
        m_service->script("/svc/api/things", {Answer{.json = Json::object(), .times = 100}});
        for (int i = 0; i < 64; ++i)
            QVERIFY(get(i).ok());
        QVERIFY(get(0).ok()); // a read does not move the entry
        QCOMPARE(m_service->count("/svc/api/things"), 64);
        // Entry 64 is the 65th, and it pushes out 0, the oldest stored, although 0 was read a
        // moment ago. Were eviction by last use, 1 would go instead and the next read of it would
        // raise the count to 66.
        QVERIFY(get(64).ok());
        QVERIFY(get(1).ok());
        QCOMPARE(m_service->count("/svc/api/things"), 65); // 1 still held
        QVERIFY(get(0).ok());
        QCOMPARE(m_service->count("/svc/api/things"), 66); // 0 was evicted
    }

    // The second row uses an ordinary path with retry off: such a GET is made once and its answer
    // is not kept, so the next call asks again.
    void authPathsAndOneAttemptGetsAreNeverCached_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("retry");
        QTest::newRow("/api/auth") << "/api/auth/me" << true;
        QTest::newRow("retry off") << "/api/things" << false;
    }
    void authPathsAndOneAttemptGetsAreNeverCached()
    {
        QFETCH(QString, path);
        QFETCH(bool, retry);
        ClientRig rig(m_service->origin());
        // Three answers are scripted although two are expected, so the count comes from the
        // client's behaviour and not from the script running out.
        m_service->script("/svc" + path, {Answer{.json = Json::object(), .times = 3}});
        QVERIFY(settle(rig.api().getJson(path, {}, retry)).ok());
        QVERIFY(settle(rig.api().getJson(path, {}, retry)).ok());
        QCOMPARE(m_service->count("/svc" + path), 2);
    }

    // The expected number is the count of GETs before and after the write together: 2 when the
    // write emptied the cache, 1 when the second GET was still served from memory. Only the quiet
    // POST spares the cache.
    void writesEmptyTheMemoryCache_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("requests");
        QTest::newRow("postJson") << "post" << 2;
        QTest::newRow("putJson") << "put" << 2;
        QTest::newRow("patchJson") << "patch" << 2;
        QTest::newRow("deleteJson") << "delete" << 2;
        QTest::newRow("postMultipart") << "multipart" << 2;
        QTest::newRow("postJsonQuiet") << "quiet" << 1;
    }
    void writesEmptyTheMemoryCache()
    {
        QFETCH(QString, write);
        QFETCH(int, requests);
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {Answer{.json = Json::object(), .times = 2}});
        m_service->script("/svc/api/write", {Answer{.json = Json::object()}});
        QVERIFY(settle(rig.api().getJson("/api/things")).ok());
        const Json body = {{"a", 1}};
        // Only the chosen branch is evaluated, so a single write is started. The last branch takes
        // whatever is not named before it, here "multipart".
        QCoro::Task<Json> task = write == "post"    ? rig.api().postJson("/api/write", body)
                                 : write == "put"   ? rig.api().putJson("/api/write", body)
                                 : write == "patch" ? rig.api().patchJson("/api/write", body)
                                 : write == "delete" ? rig.api().deleteJson("/api/write")
                                 : write == "quiet"  ? rig.api().postJsonQuiet("/api/write", body)
                                                     : rig.api().postMultipart("/api/write", {{"k", "v"}}, {});
        QVERIFY(settle(std::move(task)).ok());
        QVERIFY(settle(rig.api().getJson("/api/things")).ok());
        QCOMPARE(m_service->count("/svc/api/things"), requests);
    }

    void aGetInFlightDuringAWriteIsReturnedButNotKept()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {json({{"v", 1}}), json({{"v", 2}})});
        m_service->hold("/svc/api/things");
        auto pending = captured(rig.api().getJson("/api/things"));
        // The GET must have reached the service before the write starts; otherwise it would not be
        // in flight when the cache is emptied.
        QTRY_COMPARE(m_service->count("/svc/api/things"), 1);
        QVERIFY(settle(rig.api().postJson("/api/write")).error); // 404: the cache is emptied anyway
        QCOMPARE(m_service->release("/svc/api/things"), 1);
        QCOMPARE(dumpJson(*QCoro::waitFor(std::move(pending)).value), R"({"v":1})");
        // Had the late answer been stored, this read would return v = 1 from memory. Getting v = 2
        // shows that it went to the service.
        QCOMPARE(dumpJson(*settle(rig.api().getJson("/api/things")).value), R"({"v":2})");
    }

    void a500IsRetriedAfterOneStep()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {json({{"message", "down"}}, 500), json({{"ok", true}})});
        QCOMPARE(dumpJson(*settle(rig.api().getJson("/api/things")).value), R"({"ok":true})");
        const auto log = m_service->log("/svc/api/things");
        QCOMPARE(log.size(), 2);
        // The gap is measured between arrivals at the service, and 2 ms are allowed for rounding
        // and timer slack.
        QVERIFY2(log[1].atMs - log[0].atMs >= kTestRetryStep.count() - 2,
                 qPrintable(QString::number(log[1].atMs - log[0].atMs)));
    }

    // The one test that waits out the program's own spacing: 400 ms, then 800 ms.
    void three503sEndAsAServerFailure()
    {
        // Three attempts leave two gaps, and the second is twice the first. The bounds of 390 and
        // 790 ms below leave 10 ms of slack each.
        ClientRig rig(m_service->origin(), {.limits = productionRetries()});
        m_service->script("/svc/api/things", {Answer{.status = 503, .times = 3}});
        const auto e = settle(rig.api().getJson("/api/things")).apiError();
        QVERIFY(e);
        QCOMPARE(e->message(), "Network error: ApiException(HTTP 503, 503)");
        // Once the attempts are used up, the failure is reported by its kind. The 503 survives
        // only inside the message text, and status() is empty, so callers have to look at
        // failure().
        QCOMPARE(e->status(), std::nullopt);
        QCOMPARE(e->failure(), ApiFailure::server);
        QCOMPARE(e->faultClass(), "reason=server");
        const auto log = m_service->log("/svc/api/things");
        QCOMPARE(log.size(), 3);
        QVERIFY(log[1].atMs - log[0].atMs >= 390);
        QVERIFY(log[2].atMs - log[1].atMs >= 790);
    }

    void one503WithRetryOffKeepsItsStatus()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {Answer{.status = 503, .times = 3}});
        // With retry off there is no wrapping: the first answer is the error itself, and status()
        // holds 503. Compare the test above, where the same answer ends as a "Network error".
        const auto e = settle(rig.api().postJson("/api/things", Json::object(), false)).apiError();
        QVERIFY(e);
        QCOMPARE(e->message(), "HTTP 503");
        QCOMPARE(e->status(), 503);
        QCOMPARE(e->toString(), "ApiException(HTTP 503, 503)");
        QCOMPARE(m_service->count("/svc/api/things"), 1);
    }

    void refusedConnectionsEndOffline()
    {
        // Listening and closing again yields a port that was free a moment ago, so a connection to
        // it is refused at once rather than left to time out.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close(); // nobody listens there now
        ClientRig rig(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QElapsedTimer elapsed;
        elapsed.start();
        const auto e = settle(rig.api().getJson("/api/things")).apiError();
        QVERIFY(e);
        QCOMPARE(e->failure(), ApiFailure::offline);
        QCOMPARE(e->message(), "Network error: TransportError(connection refused)");
        QCOMPARE(e->status(), std::nullopt);
        // No service logs these attempts, so the elapsed time stands for them: gaps of one and two
        // steps add up to three, with 5 ms of slack. Fewer attempts would finish sooner.
        QVERIFY(elapsed.elapsed() >= 3 * kTestRetryStep.count() - 5); // one step, then two, between the attempts
    }

    // A write that reached the service is not sent again: one tap, one review. Reads and the
    // writes that may be repeated keep their three attempts.
    void writesThatReachedTheServiceAreSentOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("failure"); // "503" or "timeout"
        QTest::addColumn<int>("requests");
        // Each method is run against both ways of failing after the request has arrived: an error
        // answer, and no answer in time. The expected count is 1 for plain POST and PATCH and 3
        // for the rest.
        for (const char *failure : {"503", "timeout"}) {
            QTest::addRow("POST, %s", failure) << QByteArray("POST") << failure << 1;
            QTest::addRow("PATCH, %s", failure) << QByteArray("PATCH") << failure << 1;
            QTest::addRow("GET, %s", failure) << QByteArray("GET") << failure << 3;
            QTest::addRow("PUT, %s", failure) << QByteArray("PUT") << failure << 3;
            if (QByteArrayView(failure) == "503") // a DELETE's head limit only starts with the connect limit's end
                QTest::addRow("DELETE, %s", failure) << QByteArray("DELETE") << failure << 3;
            QTest::addRow("read sent as POST, %s", failure) << QByteArray("READ") << failure << 3;
            QTest::addRow("repeatable POST, %s", failure) << QByteArray("REPEATABLE") << failure << 3;
        }
    }
    void writesThatReachedTheServiceAreSentOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, failure);
        QFETCH(int, requests);
        ClientRig::Options options;
        // The limit of 300 ms is far below the scripted delay of 1500 ms, so each attempt in the
        // timeout rows gives up before its answer comes. The request is still counted, because it
        // did arrive.
        options.limits.head = std::chrono::milliseconds(300);
        ClientRig rig(m_service->origin(), options);
        m_service->script("/svc/api/reviews", {failure == "503" ? Answer{.status = 503, .times = 3}
                                                                : Answer{.json = Json::object(), .delayMs = 1500, .times = 3}});
        const Json body = Json{{"stars", 5}};
        // READ and REPEATABLE are labels of this table, not HTTP methods: they select the two POST
        // variants whose callers permit a repeat. GET is the last branch.
        QCoro::Task<Json> task = method == "POST"  ? rig.api().postJson("/api/reviews", body)
                                 : method == "PATCH" ? rig.api().patchJson("/api/reviews", body)
                                 : method == "PUT"   ? rig.api().putJson("/api/reviews", body)
                                 : method == "DELETE" ? rig.api().deleteJson("/api/reviews")
                                 : method == "READ"  ? rig.api().postJsonRead("/api/reviews", body)
                                 : method == "REPEATABLE" ? rig.api().postJsonRepeatable("/api/reviews", body)
                                                     : rig.api().getJson("/api/reviews");
        const auto e = settle(std::move(task)).apiError();
        QVERIFY(e);
        QCOMPARE(e->failure(), failure == "503" ? ApiFailure::server : ApiFailure::timeout);
        // Whether one attempt was made or three, the error has the same shape: a failure kind and
        // no status.
        QCOMPARE(e->status(), std::nullopt);
        QCOMPARE(m_service->count("/svc/api/reviews"), requests);
    }

    // A write that never left the machine cannot have been acted on: it is tried again.
    void aRefusedConnectionRetriesAWrite()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        ClientRig rig(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QElapsedTimer elapsed;
        elapsed.start();
        const auto e = settle(rig.api().postJson("/api/reviews", Json{{"stars", 5}})).apiError();
        QVERIFY(e);
        QCOMPARE(e->failure(), ApiFailure::offline);
        // Compare the 503 and timeout rows above, where the same postJson call stops after one
        // attempt. The difference is that here no connection was made.
        QVERIFY(elapsed.elapsed() >= 3 * kTestRetryStep.count() - 5); // three attempts: one step, then two, between them
    }

    // A read dressed as a POST is retried like a GET and spares the memory cache.
    void aReadSentAsPostIsRetriedAndSparesTheCache()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {json({{"v", 1}})});
        m_service->script("/svc/api/progress", {json({{"message", "down"}}, 500), json({{"lists", Json::object()}})});
        QVERIFY(settle(rig.api().getJson("/api/things")).ok());
        const auto out = settle(rig.api().postJsonRead("/api/progress", Json{{"listIds", {1}}}));
        QVERIFY(out.ok());
        QCOMPARE(dumpJson(*out.value), R"({"lists":{}})");
        // Two requests mean that the 500 was followed by one more attempt, which a plain postJson
        // would not make.
        QCOMPARE(m_service->count("/svc/api/progress"), 2);
        QVERIFY(settle(rig.api().getJson("/api/things")).ok());
        QCOMPARE(m_service->count("/svc/api/things"), 1); // still served from memory
    }

    // Another account's GET in flight never answers this one's, and answers to requests of an
    // ended session neither fill the caches nor set cookies.
    void aGetInFlightIsNotSharedAcrossSessions()
    {
        ClientRig rig(m_service->origin());
        // The jar's cookie marks the session a GET belongs to. The answer to the first GET tries
        // to renew it, which must have no effect once that session is gone.
        rig.jar.storeSetCookie("sid=first");
        // The first account's answer is slow; the second's comes at once.
        m_service->script("/svc/api/watchlist",
                          {Answer{.headers = {{"Set-Cookie", "sid=first-renewed"}},
                                  .json = Json{{"who", "first"}},
                                  .delayMs = 1500},
                           json({{"who", "second"}})});
        auto first = captured(rig.api().getJson("/api/watchlist"));
        // The first GET has to arrive before the jar is cleared, so that it takes the slow first
        // answer and leaves "second" for the other account.
        QTRY_COMPARE(m_service->count("/svc/api/watchlist"), 1);

        settle(rig.jar.clear()); // signed out; another account signs in
        rig.jar.storeSetCookie("sid=second");
        auto second = captured(rig.api().getJson("/api/watchlist"));
        // The later call is awaited first, while the 1500 ms answer is still out. Had it joined
        // the request in flight, it would have received "first".
        QCOMPARE(dumpJson(*QCoro::waitFor(std::move(second)).value), R"({"who":"second"})");
        QCOMPARE(dumpJson(*QCoro::waitFor(std::move(first)).value), R"({"who":"first"})");
        const auto log = m_service->log("/svc/api/watchlist");
        QCOMPARE(log[1].header("cookie"), "sid=second");
        // By now the old session's answer has arrived with its Set-Cookie; "sid=first-renewed" in
        // the jar would have replaced the new account's cookie.
        QCOMPARE(rig.jar.header(), std::optional<QByteArray>("sid=second"));
        // What is kept is the second account's.
        QCOMPARE(dumpJson(*settle(rig.api().getJson("/api/watchlist")).value), R"({"who":"second"})");
        // Still two requests, so the third read came from memory. It returned "second" although
        // the first account's answer arrived last, which means that answer was not stored.
        QCOMPARE(m_service->count("/svc/api/watchlist"), 2);
    }

    // A request that speaks for a session the jar no longer holds carries that session's cookie,
    // goes once, keeps none of the answer's cookies, and leaves the caller's header as it was
    // (it was once released twice, which corrupted the heap a few requests later).
    void aRequestForAnEndedSessionCarriesItsOwnCookie_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answered") << 200;
        QTest::newRow("service failing") << 503;
    }
    void aRequestForAnEndedSessionCarriesItsOwnCookie()
    {
        QFETCH(int, status);
        ClientRig rig(m_service->origin());
        rig.jar.storeSetCookie("sid=next");
        // The concatenation builds the bytes at run time, in a buffer that is allocated and
        // reference counted. A bare QByteArrayLiteral would point at static data and leave the
        // sharing untested.
        const QByteArray ended = QByteArrayLiteral("sid=ended-") + QByteArray(40, 'x');
        const QByteArray held = ended; // shares its bytes with every copy the request makes
        m_service->script("/svc/api/auth/sign-out",
                          {Answer{.status = status, .headers = {{"Set-Cookie", "sid=from-the-answer"}},
                                  .json = Json::object(), .times = 8}});
        // Repeating the call gives damage to the shared bytes time to show. The count must equal
        // the round number, so each call sent exactly one request, in the 503 row too.
        for (int round = 1; round <= 8; ++round) {
            const auto out = settle(rig.api().postJsonAs("/api/auth/sign-out", held));
            QCOMPARE(out.ok(), status == 200);
            QCOMPARE(m_service->count("/svc/api/auth/sign-out"), round); // once, even on a 503
            // value() returns a default-made request when the index is missing, so the comparison
            // fails cleanly instead of stopping the run.
            QCOMPARE(m_service->log("/svc/api/auth/sign-out").value(round - 1).header("cookie"), ended);
            QCOMPARE(held, ended);
        }
        // Eight answers tried to set "sid=from-the-answer"; the jar must still hold the current
        // session's cookie.
        QCOMPARE(rig.jar.header(), std::optional<QByteArray>("sid=next"));
    }

    // An empty 2xx body is a success that reads as JSON null. A body cut off in the middle is
    // treated as a transport fault and asked for again, up to three attempts.
    void twoXxBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty: null") << QByteArray() << 1 << "none";
        QTest::newRow("broken JSON") << QByteArray("{\"a\":") << 3 << "malformed";
    }
    void twoXxBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        QFETCH(QString, failure);
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {Answer{.body = body, .times = 3}});
        const auto out = settle(rig.api().getJson("/api/things"));
        QCOMPARE(m_service->count("/svc/api/things"), requests);
        if (failure == "none") {
            QVERIFY(out.ok());
            QVERIFY(out.value->is_null());
        } else {
            QCOMPARE(apiFailureName(out.apiError()->failure()), failure);
            QCOMPARE(out.apiError()->message(), "Network error: FormatError(malformed JSON answer)");
        }
    }

    // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it. The bytes
    // travel as hex in the query, and the service sends them back raw.
    void illFormedUtf8IsMalformed()
    {
        ClientRig rig(m_service->origin());
        const QString hex = QString::fromLatin1(QByteArray("{\"a\":\"\xC3\x28\"}").toHex());
        const auto out = settle(rig.api().getJson("/api/__transport/raw", {{"hex", hex}}));
        // Bad UTF-8 is repeated like broken JSON, so three requests are expected.
        QCOMPARE(m_service->count("/svc/api/__transport/raw"), 3);
        QCOMPARE(out.apiError()->failure(), ApiFailure::malformed);
    }

    // The text is taken from message, then error, then code. A null message is passed over, so
    // "Taken" is found; a message of 42 ends the search, and the row gives "HTTP 400" although
    // code is set. An empty text or a body that is not JSON also falls back to the status.
    // Retry-After counts only as a whole number of seconds that is not negative: " 7 " gives 7,
    // while a date or -3 gives none.
    void errorAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("retryAfterSeconds"); // -1: none
        QTest::newRow("404 message") << 404 << QByteArray(R"({"message":"Title not found"})") << QByteArray() << "Title not found" << -1;
        QTest::newRow("error, then code") << 409 << QByteArray(R"({"message":null,"error":"Taken"})") << QByteArray() << "Taken" << -1;
        QTest::newRow("code") << 400 << QByteArray(R"({"code":"bad_input"})") << QByteArray() << "bad_input" << -1;
        QTest::newRow("message not a text") << 400 << QByteArray(R"({"message":42,"code":"x"})") << QByteArray() << "HTTP 400" << -1;
        QTest::newRow("empty message") << 403 << QByteArray(R"({"message":""})") << QByteArray() << "HTTP 403" << -1;
        QTest::newRow("not JSON") << 401 << QByteArray("<html>") << QByteArray() << "HTTP 401" << -1;
        QTest::newRow("429 Retry-After 7") << 429 << QByteArray() << QByteArray(" 7 ") << "HTTP 429" << 7;
        QTest::newRow("429 Retry-After date") << 429 << QByteArray() << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << "HTTP 429" << -1;
        QTest::newRow("429 Retry-After negative") << 429 << QByteArray() << QByteArray("-3") << "HTTP 429" << -1;
    }
    void errorAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryAfter);
        QFETCH(QString, message);
        QFETCH(int, retryAfterSeconds);
        ClientRig rig(m_service->origin());
        Answer answer{.status = status, .body = body, .times = 3};
        // The header is left out when the row has none, so those rows test a missing header and
        // not an empty one.
        if (!retryAfter.isEmpty())
            answer.headers = {{"Retry-After", retryAfter}};
        m_service->script("/svc/api/things", {answer});
        const auto e = settle(rig.api().getJson("/api/things")).apiError();
        QVERIFY(e);
        QCOMPARE(e->message(), message);
        QCOMPARE(e->status(), status);
        // An answer below 500 is the service's own verdict: the status is kept, the failure kind
        // stays none, and faultClass() reads "status=404" instead of "reason=...".
        QCOMPARE(e->failure(), ApiFailure::none);
        QCOMPARE(e->faultClass(), QStringLiteral("status=%1").arg(status));
        if (retryAfterSeconds < 0)
            QCOMPARE(e->retryAfter(), std::nullopt);
        else
            QCOMPARE(e->retryAfter(), std::chrono::seconds(retryAfterSeconds));
        QCOMPARE(m_service->count("/svc/api/things"), 1); // below 500: no second attempt
    }

    // A hostile service answers with an endless body: JSON answers stop at 8 MiB and texts
    // (subtitle files) at 16 MiB, after one attempt, as malformed; an answer at the cap is read.
    void answersStopAtTheirCap_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("read");
        // The caps come from the client's defaults and are then pinned to 8 and 16 MiB, so
        // changing a default fails here and does not silently move the rows.
        const qint64 json = ApiClient::Limits{}.jsonBytes;
        const qint64 text = ApiClient::Limits{}.textBytes;
        QCOMPARE(json, qint64(8) << 20);
        QCOMPARE(text, qint64(16) << 20);
        QTest::newRow("JSON at its cap") << false << json << true;
        QTest::newRow("JSON past its cap") << false << json + 1 << false;
        // The same size, 8,388,609 bytes, is refused as JSON in the row above and read here as
        // text, so the two caps are shown to be separate.
        QTest::newRow("text past the JSON cap") << true << json + 1 << true;
        QTest::newRow("text past its cap") << true << text + 1 << false;
    }
    void answersStopAtTheirCap()
    {
        QFETCH(bool, text);
        QFETCH(qint64, bytes);
        QFETCH(bool, read);
        ClientRig rig(m_service->origin());
        const QueryItems query{{QStringLiteral("bytes"), QString::number(bytes)}};
        // Both branches leave their error here, so the checks after them are shared; an empty
        // value means that the body was read.
        std::optional<ApiException> error;
        if (text) {
            const auto out = settle(rig.api().getText("/api/__transport/json", query));
            if (out.ok())
                QCOMPARE(qint64(out.value->size()), bytes);
            error = out.apiError();
        } else {
            const auto out = settle(rig.api().getJson("/api/__transport/json", query));
            if (out.ok())
                QVERIFY(out.value->contains("items"));
            error = out.apiError();
        }
        QCOMPARE(!error, read);
        if (!read) {
            QCOMPARE(error->failure(), ApiFailure::malformed);
            // Broken JSON is also reported as malformed but takes three attempts. A body past its
            // cap ends after one, so the client does not download up to 16 MiB again and again.
            QCOMPARE(m_service->count("/svc/api/__transport/json"), 1); // not asked again
        }
    }

    void getTextReplacesMalformedSequences()
    {
        ClientRig rig(m_service->origin());
        // 0xFF cannot occur in UTF-8. getText turns it into U+FFFD and keeps the text around it,
        // where getJson treats such bytes as a failure.
        const QString hex = QString::fromLatin1(QByteArray("1\n\xFFok").toHex());
        const auto out = settle(rig.api().getText("/api/__transport/raw", {{"hex", hex}}));
        QCOMPARE(*out.value, QStringLiteral("1\n\uFFFDok"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestApiClient)
#include "test_api_client.moc"
