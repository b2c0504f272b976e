// What goes over the wire: headers, cookies, query encoding, redirects, multipart bodies,
// TLS, the per-phase limits and where large bodies are decoded.

#include "support/client_rig.h"

#include "core/api/api_client_wire.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTcpServer>
#include <QTest>

using Answer = StandIn::Answer;

class TestApiClientWire : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StandIn> m_other; // another origin

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_other = std::make_unique<StandIn>();
    }
    // Qt Test calls this before every test function and every data row, so answers and logs left
    // by one row cannot serve or upset the next.
    void init()
    {
        m_service->reset();
        m_other->reset();
    }

    void everyRequestCarriesTheAppHeaders()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/things", {Answer{.json = Json::object()}});
        // The caller adds one header of its own and one that clashes with the client's, written in
        // lower case. The first has to arrive untouched and the second has to lose.
        QVERIFY(settle(rig.api().postJsonQuiet("/api/things", Json{{"a", 1}},
                                               {{"X-QN-Install", "abc"}, {"accept", "text/html"}}))
                    .ok());
        // value(0) gives an empty record when nothing was logged, so a request that never arrived
        // fails the comparisons below instead of reading past the end of the list.
        const auto request = m_service->log("/svc/api/things").value(0);
        QCOMPARE(request.header("accept"), "application/json"); // ours replace the caller's
        QCOMPARE(request.header("x-qn-install"), "abc");
        QCOMPARE(request.header("x-quintaro-app"), "windows/" + ApiClient::appVersion().toUtf8());
        QCOMPARE(request.header("origin"), m_service->origin().toUtf8());
        QCOMPARE(request.header("referer"), m_service->origin().toUtf8() + "/");
        QCOMPARE(request.header("user-agent"), QByteArray(ApiClient::userAgent));
        QCOMPARE(request.header("content-type"), "application/json; charset=utf-8");
        // Nothing was put in this rig's jar, so the cookie header has to be missing or empty.
        QCOMPARE(request.header("cookie"), QByteArray());
        QCOMPARE(request.body, R"({"a":1})");
    }

    void answersSetCookiesForTheNextRequests()
    {
        ClientRig rig(m_service->origin());
        // The cookies come with a 401 and on two separate Set-Cookie lines. A client that read
        // cookies from successful answers alone, or kept just one line, would fail the first probe
        // below.
        m_service->script("/svc/api/login",
                          {Answer{.status = 401,
                                  .headers = {{"Set-Cookie", "sid=abc; Path=/; HttpOnly"},
                                              {"Set-Cookie", "theme=dark; Max-Age=3600"}}}});
        // Max-Age=0 expires a cookie at once. It names only theme, so sid has to survive the
        // logout and be the whole cookie header of the second probe.
        m_service->script("/svc/api/logout",
                          {Answer{.headers = {{"Set-Cookie", "theme=; Max-Age=0"}}, .json = Json::object()}});
        QCOMPARE(settle(rig.api().postJson("/api/login")).apiError()->status(), 401);
        // No route answers the probe: a 404, which is all it needs to be.
        QCOMPARE(settle(rig.api().getJson("/api/__transport/probe", {}, false)).apiError()->status(), 404);
        QCOMPARE(m_service->log("/svc/api/__transport/probe").value(0).header("cookie"), "sid=abc; theme=dark");
        QVERIFY(settle(rig.api().postJson("/api/logout")).ok());
        QVERIFY(settle(rig.api().getJson("/api/__transport/probe", {}, false)).error);
        QCOMPARE(m_service->log("/svc/api/__transport/probe").value(1).header("cookie"), "sid=abc");
    }

    // Covers both sources of a query: items passed to getJson push out the query written in the
    // path, and a path passed without items keeps its own. In the first case "c++ & a/b é" has
    // each plus sent as %2B, each space as +, & as %26, / as %2F and é as its two UTF-8 bytes,
    // %C3%A9.
    void queriesAreFormEncoded()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/search", {Answer{.json = Json::array(), .times = 2}});
        QVERIFY(settle(rig.api().getJson("/api/search?old=1", {{"q", "c++ & a/b é"}, {"page", "2"}})).ok());
        QVERIFY(settle(rig.api().getJson("/api/search?kept=1")).ok());
        const auto log = m_service->log("/svc/api/search");
        QCOMPARE(log[0].query, "q=c%2B%2B+%26+a%2Fb+%C3%A9&page=2"); // replaces the path's own
        // As a server reads a form: "+" is a space, then percent-decoding.
        QCOMPARE(QUrl::fromPercentEncoding(log[0].queryItems().queryItemValue("q", QUrl::FullyEncoded)
                                               .toUtf8().replace('+', ' ')),
                 QStringLiteral("c++ & a/b \u00E9"));
        QCOMPARE(log[1].query, "kept=1");
    }

    // A row with status 200 has to land on the target. The 302 rows have to end with the redirect
    // itself as the error, one because the target is on another origin, the other because the
    // request is a POST.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("location"); // "other:" prefix: on the other origin
        QTest::addColumn<int>("status");       // 200: followed
        QTest::newRow("GET, same origin") << QByteArray("GET") << "/svc/api/target" << 200;
        QTest::newRow("GET, other origin") << QByteArray("GET") << "other:/svc/api/target" << 302;
        QTest::newRow("POST, same origin") << QByteArray("POST") << "/svc/api/target" << 302;
    }
    void redirects()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, location);
        QFETCH(int, status);
        ClientRig rig(m_service->origin());
        // The cookie is there to be followed: it has to be sent again on the same-origin hop.
        settle(rig.jar.adopt("sid", "secret"));
        if (location.startsWith("other:"))
            location = m_other->origin() + location.mid(6);
        m_service->script("/svc/api/from", {Answer{.status = 302, .headers = {{"Location", location.toUtf8()}}}});
        // The target answers on both services, so a redirect that was followed by mistake would
        // succeed and show up, not hide behind a 404.
        m_service->script("/svc/api/target", {Answer{.json = Json{{"landed", true}}}});
        m_other->script("/svc/api/target", {Answer{.json = Json{{"landed", true}}}});
        const auto out = settle(method == "GET" ? rig.api().getJson("/api/from", {}, false)
                                                : rig.api().postJson("/api/from"));
        if (status == 200) {
            QVERIFY(out.ok());
            QCOMPARE(m_service->log("/svc/api/target").value(0).header("cookie"), "sid=secret");
        } else {
            QCOMPARE(out.apiError()->status(), status);
            // The scripted redirect has no JSON body to take a message from, so the text falls
            // back to the status, "HTTP 302".
            QCOMPARE(out.apiError()->message(), QStringLiteral("HTTP %1").arg(status));
        }
        // Holds for every row: the other origin is not contacted at all, so it sees neither the
        // request nor the cookie.
        QCOMPARE(m_other->count("/svc/api/target"), 0);
    }

    void httpsNeverRedirectsToHttp()
    {
        StandIn tls(StandIn::Options{.tls = true});
        ClientRig rig(tls.origin(), {.cas = StandIn::caCertificates()});
        settle(rig.jar.adopt("sid", "secret"));
        // Same host and port, plain HTTP.
        const QString downgraded = QString(tls.origin()).replace("https://", "http://");
        tls.script("/svc/api/from", {Answer{.status = 301, .headers = {{"Location", (downgraded + "/svc/api/x").toUtf8()}}}});
        const auto out = settle(rig.api().getJson("/api/from"));
        // The status is the telling check. Had the redirect been followed, the outcome would be
        // that of the second request and not the 301.
        QCOMPARE(out.apiError()->status(), 301);
        QCOMPARE(tls.count("/svc/api/x"), 0);
    }

    // One TLS service, two rigs. The trusting one goes first and proves that the service answers,
    // so the failure of the second can only come from the missing certificate authorities.
    void tlsWithoutTrustFailsAsTls()
    {
        StandIn tls(StandIn::Options{.tls = true});
        tls.script("/svc/api/things", {Answer{.json = Json{{"ok", true}}, .times = 3}});
        ClientRig trusting(tls.origin(), {.cas = StandIn::caCertificates()});
        QVERIFY(settle(trusting.api().getJson("/api/things")).ok());

        ClientRig untrusting(tls.origin());
        const auto e = settle(untrusting.api().getJson("/api/things", {}, false)).apiError();
        QVERIFY(e);
        QCOMPARE(e->failure(), ApiFailure::tls);
        QCOMPARE(e->message(), "Network error: TransportError(TLS handshake failed)");
        // Still the one request of the trusting rig: the handshake fails before any HTTP is sent,
        // so the untrusting rig leaves no trace in the count.
        QCOMPARE(tls.count("/svc/api/things"), 1);
    }

    // Each row breaks one limit and leaves the other alone. In "slow head" the answer starts after
    // 1500 ms against a limit of 500; in "slow body" it starts at once, but 4002 bytes at 2000 a
    // second need about two seconds, again against 500 ms.
    void phaseLimits_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("throttle");
        QTest::addColumn<QString>("message");
        QTest::newRow("slow head") << 1500 << 0 << "Network error: TransportError(timed out waiting for the answer)";
        QTest::newRow("slow body") << 0 << 2000 << "Network error: TransportError(timed out reading the answer)";
    }
    void phaseLimits()
    {
        QFETCH(int, delayMs);
        QFETCH(int, throttle);
        QFETCH(QString, message);
        ApiClient::Limits limits = testLimits();
        limits.head = std::chrono::milliseconds(500);
        limits.body = std::chrono::milliseconds(500);
        ClientRig rig(m_service->origin(), {.limits = limits});
        // Leading spaces are legal JSON white space, so this body would decode well if it arrived
        // in time. Only the clock can make the request fail.
        Answer slow{.body = QByteArray(4000, ' ') + "{}", .delayMs = delayMs};
        // A zero in the row leaves the Answer's own default in place instead of overwriting it.
        if (throttle)
            slow.throttle = throttle; // two seconds for the body
        m_service->script("/svc/api/slow", {slow});
        const auto e = settle(rig.api().getJson("/api/slow", {}, false)).apiError();
        QVERIFY(e);
        QCOMPARE(e->message(), message);
        QCOMPARE(e->failure(), ApiFailure::timeout);
        QCOMPARE(e->faultClass(), "reason=timeout");
    }

    void aHandshakeThatNeverEndsTimesOutOpening()
    {
        QTcpServer silent; // accepts connections (the kernel does) and never says a word
        // No port is given, so the system picks a free one, which serverPort() reports below.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ApiClient::Limits limits = testLimits();
        limits.connect = std::chrono::milliseconds(500);
        // The https scheme matters here. TCP connects at once and then the TLS handshake gets no
        // reply, so the connect limit has to cover the handshake too; over plain HTTP the
        // connection would already count as open.
        ClientRig rig(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()), {.limits = limits});
        const auto e = settle(rig.api().getJson("/api/things", {}, false)).apiError();
        QCOMPARE(e->message(), "Network error: TransportError(timed out opening the connection)");
        QCOMPARE(e->failure(), ApiFailure::timeout);
    }

    void aDroppedConnectionIsOffline()
    {
        ClientRig rig(m_service->origin());
        // The service hangs up long before the promised 1000 bytes are out. An answer cut short
        // has to count as a lost connection, not as a body that cannot be parsed.
        m_service->script("/svc/api/drop", {Answer{.body = QByteArray(1000, ' '), .closeAfter = 10}});
        const auto e = settle(rig.api().getJson("/api/drop", {}, false)).apiError();
        QCOMPARE(e->failure(), ApiFailure::offline);
        QVERIFY(e->message().startsWith("Network error: TransportError("));
    }

    // The first row is one byte short of 64 KiB and has to be decoded without the worker; the
    // other two are above it and have to use the worker once each.
    void largeBodiesAreDecodedOnTheWorker_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("onWorker");
        QTest::newRow("65,535 bytes") << 65'535 << 0;
        QTest::newRow("70,000 bytes") << 70'000 << 1;
        QTest::newRow("4 MB") << 4'000'000 << 1;
    }
    void largeBodiesAreDecodedOnTheWorker()
    {
        QFETCH(int, bytes);
        QFETCH(int, onWorker);
        ClientRig rig(m_service->origin());
        // The counter runs on across rows and rigs, so the test compares the difference and not
        // the value itself.
        const int before = apiwire::backgroundDecodes();
        const auto out = settle(rig.api().getJson("/api/__transport/json", {{"bytes", QString::number(bytes)}}));
        QVERIFY2(out.ok(), out.apiError() ? qPrintable(out.apiError()->toString()) : "");
        // Writing the decoded value out again has to give the requested length, which shows that
        // the body came through whole on either path.
        QCOMPARE(qsizetype(dumpJson(*out.value).size()), qsizetype(bytes));
        QCOMPARE(apiwire::backgroundDecodes() - before, onWorker);
    }

    // Pins the exact layout: fields come before files, every part ends with CRLF and the last
    // boundary has two more dashes. Inside quoted names a quote becomes %22 and CR LF becomes
    // %0D%0A, while values and file contents go out as they are.
    void multipartBodyByteForByte()
    {
        // All 256 byte values, among them NUL, CR and LF, so content that was escaped, re-encoded
        // or cut at a zero byte would not match.
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        const QList<UploadFile> files = {
            {"file", "list.csv", "a,b\r\n1,2", "text/csv"},
            {"file2", "evil\"\r\nContent-Type: text/html.zip", binary, "application/zip"},
        };
        const QByteArray expected =
            "--B\r\n"
            "Content-Disposition: form-data; name=\"kind\"\r\n\r\nletterboxd\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"na%22me\"\r\n\r\n\xC3\xA9\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"file\"; filename=\"list.csv\"\r\n"
            "Content-Type: text/csv\r\n\r\na,b\r\n1,2\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"file2\"; "
            "filename=\"evil%22%0D%0AContent-Type: text/html.zip\"\r\n"
            "Content-Type: application/zip\r\n\r\n" + binary + "\r\n"
            "--B--\r\n";
        QCOMPARE(ApiClient::multipartBody("B", {{"kind", "letterboxd"}, {"na\"me", "\u00E9"}}, files),
                 expected);
    }

    void multipartUploadAsAServerReadsIt()
    {
        ClientRig rig(m_service->origin());
        rig.clock.setWall(1'767'225'600'123); // the boundary is the time in microseconds
        // The wall clock is set in milliseconds, so the expected boundary takes the same figure
        // times 1000, in hexadecimal. Setting the clock is what makes the boundary predictable.
        const QByteArray boundary = "----quintaro" + QByteArray::number(1'767'225'600'123'000LL, 16);
        // The second content states its length because a plain string literal would end at its
        // leading zero byte.
        const QList<UploadFile> files = {
            {"file", "list.csv", "a,b\r\n1,2", "text/csv"},
            {"file2", "evil\"\r\nContent-Type: text/html.zip", QByteArray("\0\xFF", 2), "application/zip"},
        };
        const QueryItems fields = {{"kind", "letterboxd"}};
        const auto out = settle(rig.api().postMultipart("/api/__transport/echo", fields, files));
        QVERIFY(out.ok());
        const Json &echo = *out.value;
        QCOMPARE(QString::fromStdString(echo["contentType"].get<std::string>()),
                 "multipart/form-data; boundary=" + QString::fromLatin1(boundary));
        // The body is built again with the same boundary, so the announced length is checked
        // against the real number of bytes.
        QCOMPARE(QString::fromStdString(echo["contentLength"].get<std::string>()),
                 QString::number(ApiClient::multipartBody(boundary, fields, files).size()));
        const auto text = [](const Json &v) { return QString::fromStdString(v.get<std::string>()); };
        // Contents come back in base64, since a byte such as 0xFF cannot stand in a JSON string.
        const auto bytes = [](const Json &v) { return QByteArray::fromBase64(QByteArray::fromStdString(v.get<std::string>())); };
        // Name order puts the field "kind" last, although it is sent first.
        const Json &parts = echo["parts"]; // in name order
        QCOMPARE(int(parts.size()), 3);
        QCOMPARE(text(parts[0]["name"]), "file");
        QCOMPARE(text(parts[0]["filename"]), "list.csv");
        QCOMPARE(text(parts[0]["contentType"]), "text/csv");
        QCOMPARE(bytes(parts[0]["content64"]), "a,b\r\n1,2");
        // The hostile file name stayed one parameter: no header of its own.
        QCOMPARE(text(parts[1]["filename"]), "evil%22%0D%0AContent-Type: text/html.zip");
        QCOMPARE(text(parts[1]["contentType"]), "application/zip");
        QCOMPARE(bytes(parts[1]["content64"]), QByteArray("\0\xFF", 2));
        QCOMPARE(text(parts[2]["name"]), "kind");
        QCOMPARE(bytes(parts[2]["content64"]), "letterboxd");
    }

    void multipartFailures()
    {
        ClientRig rig(m_service->origin());
        m_service->script("/svc/api/upload", {Answer{.status = 413, .json = Json{{"message", "Too large"}}}});
        const auto e = settle(rig.api().postMultipart("/api/upload", {}, {{"file", "a.png", "x", "image/png"}})).apiError();
        QCOMPARE(e->message(), "Too large");
        QCOMPARE(e->status(), 413);

        // A transport failure reaches the caller as it is, after one attempt.
        m_service->script("/svc/api/upload", {Answer{.body = QByteArray(100, ' '), .closeAfter = 1}});
        // Unlike getJson, which turns a lost connection into an API error with a "Network error"
        // text, this call has to hand over the transport error itself. So error is set while
        // apiError() stays empty.
        const auto dropped = settle(rig.api().postMultipart("/api/upload", {{"k", "v"}}, {}));
        QVERIFY2(dropped.error && !dropped.apiError(), dropped.apiError() ? qPrintable(dropped.apiError()->toString()) : "");
        try {
            // The error is held as an exception pointer, and throwing it again is the way to see
            // its type.
            std::rethrow_exception(dropped.error);
        } catch (const TransportError &t) {
            QCOMPARE(t.kind(), TransportError::Kind::socket);
        } catch (...) {
            QFAIL("not a transport error");
        }
        // One request for the 413 and one for the dropped upload. A retry would make it three.
        QCOMPARE(m_service->count("/svc/api/upload"), 2);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestApiClientWire)
#include "test_api_client_wire.moc"
