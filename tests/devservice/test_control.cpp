// The stand-in's control routes over real HTTP: scripted answers, holds, the request log.

#include "http_fetch.h"
#include "support/stand_in.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Answer = StandIn::Answer;

// Test tables keep their cells by metatype, so Answer must be declared as one before it can be a
// column.
Q_DECLARE_METATYPE(StandIn::Answer)
Q_DECLARE_METATYPE(QList<StandIn::Answer>)

namespace {

// A path with a real route behind it: unscripted, it answers GET with 200 and POST with 405, which
// shows when a script has run out.
constexpr char kHealth[] = "/svc/api/health";

} // namespace

class TestControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_standIn = std::make_unique<StandIn>(); }
    // Runs before each table row too, so scripts, holds and counts from one row cannot reach the
    // next.
    void init() { m_standIn->reset(); }

    void scriptedAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("scriptedMethod");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QByteArrayList>("methods");
        QTest::addColumn<QList<int>>("statuses");

        // One answer with times = 2 covers two requests, and the third reaches the real route:
        // 503, 503, 200.
        QTest::newRow("used the given times, then the real route")
            << kHealth << QByteArray() << QList<Answer>{{.status = 503, .times = 2}}
            << QByteArrayList{"GET", "GET", "GET"} << QList<int>{503, 503, 200};
        // An answer without times is used once, so three answers serve three requests and the
        // fourth gets the real 200.
        QTest::newRow("answers in order")
            << kHealth << QByteArray()
            << QList<Answer>{{.status = 500}, {.status = 429}, {.status = 204}}
            << QByteArrayList{"GET", "GET", "GET", "GET"} << QList<int>{500, 429, 204, 200};
        // The GET passes by without using up the POST answer. The first POST then takes the 201,
        // and the second meets the real route's 405.
        QTest::newRow("one method only")
            << kHealth << QByteArray("POST") << QList<Answer>{{.status = 201}}
            << QByteArrayList{"GET", "POST", "POST"} << QList<int>{200, 201, 405};
        // A script works even where no route exists; once it is used up, the path is 404 again.
        // The empty method lets it match DELETE here, as it matches GET above.
        QTest::newRow("a path without a route")
            << "/svc/api/nowhere" << QByteArray() << QList<Answer>{{.status = 200}}
            << QByteArrayList{"DELETE", "DELETE"} << QList<int>{200, 404};
        QTest::newRow("an empty list clears the script")
            << kHealth << QByteArray() << QList<Answer>{} << QByteArrayList{"GET"} << QList<int>{200};
    }

    void scriptedAnswers()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, scriptedMethod);
        QFETCH(QList<Answer>, answers);
        QFETCH(QByteArrayList, methods);
        QFETCH(QList<int>, statuses);

        // Puts a 500 in place first, so the empty list has something to clear. Without it the
        // expected 200 would come either way and prove nothing.
        if (answers.isEmpty())
            m_standIn->script(path, {{.status = 500}}, scriptedMethod);
        m_standIn->script(path, answers, scriptedMethod);
        for (qsizetype i = 0; i < methods.size(); ++i) {
            const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(path)), methods[i]);
            QCOMPARE(fetched.status, statuses[i]);
        }
        // Scripted and real answers are both counted.
        QCOMPARE(m_standIn->count(path), methods.size());
    }

    void scriptedContent_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("text with its own type")
            << Answer{.headers = {{"Content-Type", "text/plain"}}, .body = "hello"}
            << QByteArray("text/plain") << QByteArray("hello");
        QTest::newRow("JSON") << Answer{.json = Json{{"a", 1}, {"b", "two"}}}
                              << QByteArray("application/json") << QByteArray(R"({"a":1,"b":"two"})");
        // No type is given here, and the answer still goes out as application/json with the broken
        // text untouched.
        QTest::newRow("malformed JSON as is")
            << Answer{.body = "{\"a\":"} << QByteArray("application/json") << QByteArray("{\"a\":");
    }

    void scriptedContent()
    {
        QFETCH(Answer, answer);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        using Header = QPair<QByteArray, QByteArray>;
        // Added to every row: one custom header, and two with the same name that must both arrive.
        answer.headers << Header("X-Scripted", "yes") << Header("Set-Cookie", "a=1; Path=/")
                       << Header("Set-Cookie", "b=2; Path=/");
        m_standIn->script(kHealth, {answer});
        const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(kHealth)));
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.header("Content-Type"), contentType);
        QCOMPARE(fetched.header("X-Scripted"), QByteArray("yes"));
        // Repeated Set-Cookie headers may be listed separately or joined in one value, so this
        // counts "Path=/" inside the values and gets 2 in both cases. The comparison yields 0 for
        // other headers, which drops them from the sum.
        qsizetype cookies = 0;
        for (const auto &[name, value] : fetched.headers)
            cookies += value.count("Path=/") * (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0);
        QCOMPARE(cookies, 2);
        QCOMPARE(fetched.body, body);
    }

    void delay()
    {
        m_standIn->script(kHealth, {{.body = "late", .delayMs = 300}});
        const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(kHealth)));
        QCOMPARE(fetched.body, QByteArray("late"));
        // The bound is 50 ms below the scripted delay to allow for coarse timers.
        QVERIFY2(fetched.elapsedMs >= 250, qPrintable(QString::number(fetched.elapsedMs)));
    }

    void closeMidBody()
    {
        const QByteArray body(1000, 'x');
        // Offers 1000 bytes but closes the connection after 100, so the client must see an error
        // instead of a short success.
        m_standIn->script(kHealth, {{.body = body, .closeAfter = 100}});
        const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(kHealth)));
        QVERIFY(fetched.error != QNetworkReply::NoError);
        // The client may hand over fewer bytes than were sent, so only an upper limit and a
        // matching beginning are required.
        QVERIFY(fetched.body.size() <= 100);
        QVERIFY(body.startsWith(fetched.body));
    }

    void throttle()
    {
        // 60 bytes at 60 bytes/s leave in small pieces over about a second.
        QByteArray body;
        // Runs through a to z and starts over at index 26, so lost or swapped pieces would show in
        // the comparison.
        for (int i = 0; i < 60; ++i)
            body.append(char('a' + i % 26));
        m_standIn->script(kHealth, {{.body = body, .throttle = 60}});
        const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(kHealth)));
        QCOMPARE(fetched.error, QNetworkReply::NoError);
        QCOMPARE(fetched.body, body);
        // Both limits are well below the nominal pace, since the network may merge pieces: 3
        // reads, and half of the expected second.
        QVERIFY2(fetched.readyReads >= 3, qPrintable(QString::number(fetched.readyReads)));
        QVERIFY2(fetched.elapsedMs >= 500, qPrintable(QString::number(fetched.elapsedMs)));
    }

    void holdAndRelease()
    {
        const QString held = "/svc/api/held";
        m_standIn->hold(held);
        m_standIn->script(held, {{.status = 202}});
        QNetworkReply *reply = m_network.get(QNetworkRequest(m_standIn->url(held)));
        QTRY_COMPARE(m_standIn->count(held), 1);

        // Other paths keep answering while one is held: the later request is answered, the held
        // one still is not.
        QCOMPARE(fetch(m_network, QNetworkRequest(m_standIn->url(kHealth))).status, 200);
        QVERIFY(!reply->isFinished());

        // Returns how many requests were let go, here the single one.
        QCOMPARE(m_standIn->release(held), 1);
        QCOMPARE(finish(reply).status, 202); // the script queued while it was held
        // Release also ends the hold, so this request is answered straight away, and with the
        // script used up the path has no route.
        QCOMPARE(fetch(m_network, QNetworkRequest(m_standIn->url(held))).status, 404);
    }

    void resetLetsHeldRequestsGo()
    {
        const QString held = "/svc/api/held";
        m_standIn->hold(held);
        m_standIn->script(kHealth, {{.status = 500}});
        QNetworkReply *reply = m_network.get(QNetworkRequest(m_standIn->url(held)));
        QTRY_COMPARE(m_standIn->count(held), 1);

        m_standIn->reset();
        // The held request is answered, not dropped: it goes on to the real routes, where this
        // path is unknown.
        QCOMPARE(finish(reply).status, 404);
        // The log was emptied as well, although one request had arrived; the next line shows that
        // the scripted 500 is gone too.
        QCOMPARE(m_standIn->count(held), 0);
        QCOMPARE(fetch(m_network, QNetworkRequest(m_standIn->url(kHealth))).status, 200);
    }

    void requestLog()
    {
        // The escapes tell the logged forms apart: path is decoded, so a%2Fb becomes a/b, while
        // target and query keep the bytes as sent.
        QNetworkRequest request(m_standIn->url("/svc/api/items/a%2Fb?q=two+words&x=%2B1"));
        request.setRawHeader("X-Quintaro-App", "windows/1.9.9+2555");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        fetch(m_network, request, "POST", R"({"k":"v"})");
        fetch(m_network, QNetworkRequest(m_standIn->url("/svc/api/other")));

        // log() selects by the beginning of the path, so the request to /svc/api/other is left out
        // here and both appear under /svc/api/ below.
        const QList<StandIn::Request> entries = m_standIn->log("/svc/api/items/");
        QCOMPARE(entries.size(), 1);
        const StandIn::Request &entry = entries.first();
        QCOMPARE(entry.method, QByteArray("POST"));
        QCOMPARE(entry.path, QString("/svc/api/items/a/b"));
        QCOMPARE(entry.target, QByteArray("/svc/api/items/a%2Fb?q=two+words&x=%2B1"));
        QCOMPARE(entry.query, QByteArray("q=two+words&x=%2B1"));
        // Header names are matched without regard to case; this one was set in mixed case.
        QCOMPARE(entry.header("x-quintaro-app"), QByteArray("windows/1.9.9+2555"));
        QCOMPARE(entry.header("Content-Type"), QByteArray("application/json"));
        // The inner parentheses keep the comma between the braces from splitting the macro's
        // argument.
        QVERIFY(entry.json() == (Json{{"k", "v"}}));

        QCOMPARE(m_standIn->log("/svc/api/").size(), 2);
        QCOMPARE(m_standIn->log("/elsewhere").size(), 0);
        QCOMPARE(m_standIn->count("/svc/api/other"), 1);
        QCOMPARE(m_standIn->count("/svc/api/"), 0); // count is of the exact path
    }

    void scriptedPostKeepsItsBody()
    {
        m_standIn->script("/svc/api/things", {{.status = 500}}, "POST");
        QNetworkRequest request(m_standIn->url("/svc/api/things"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The first POST gets the scripted 500 and the second falls through to 404, so the log is
        // checked for both ways of answering.
        QCOMPARE(fetch(m_network, request, "POST", R"({"n":1})").status, 500);
        QCOMPARE(fetch(m_network, request, "POST", R"({"n":2})").status, 404);
        const auto entries = m_standIn->log("/svc/api/things");
        QCOMPARE(entries.size(), 2);
        // Entries are in order of arrival, and each keeps the body of its own request.
        QVERIFY(entries[0].json() == (Json{{"n", 1}}));
        QVERIFY(entries[1].json() == (Json{{"n", 2}}));
    }

private:
    std::unique_ptr<StandIn> m_standIn;
    QNetworkAccessManager m_network;
};

// Kept apart from main() so that one program can run several test classes in turn; a result other
// than 0 means failures.
int runControlTests(int argc, char *argv[])
{
    TestControl test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_control.moc"
