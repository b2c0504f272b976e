// Stream leases against the stand-in: claim, renewal on the test clock, close with its reason,
// the claimed URL that plays until its lease ends, and the pre-warmed claim that the player
// takes over or that is closed as abandoned.

#include "stream_rig.h"

#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "support/test_main.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kClaimPath[] = "/svc/api/premium/stream/claim";
constexpr char kRenewPath[] = "/svc/api/premium/stream/renew";
constexpr char kClosePath[] = "/svc/api/premium/stream/close";

StreamClaim claimOf(const StreamCandidate &c, qint64 contentId)
{
    return StreamClaim{.channelId = c.channelId, .contentId = contentId, .messageId = c.messageId,
                       .sizeBytes = c.sizeBytes, .title = QStringLiteral("A film")};
}

// The status and the first bytes of a claimed URL, as a player's range request sees them.
struct Fetched {
    int status = 0;
    QByteArray bytes;
};

QCoro::Task<Fetched> fetchTask(QNetworkAccessManager &network, QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Range", "bytes=0-99");
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    co_await reply.get();
    co_return Fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

Fetched fetch(const QString &url)
{
    QNetworkAccessManager network;
    return *settle(fetchTask(network, QUrl(url))).value;
}

// A whole GET of a claimed URL, the way a player's first read goes, kept open so a test can
// watch a silent answer before it ends.
struct Whole {
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply;
    QByteArray bytes;

    explicit Whole(const QString &url)
    {
        reply.reset(network->get(QNetworkRequest(QUrl(url))));
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [this] { bytes += reply->readAll(); });
    }
    bool finished() const { return reply->isFinished(); }
    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
};

} // namespace

class TestStreamApi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StreamRig> m_rig;
    std::unique_ptr<StreamApi> m_streams;
    qint64 m_film = 0;
    QList<StreamCandidate> m_candidates;

    Json leases() { return m_service->control("GET", QStringLiteral("/__control/stream/leases")); }

    // The closes the service received: message id of the lease's file and reason, in order.
    QList<QPair<qint64, QString>> closes()
    {
        QList<QPair<qint64, QString>> out;
        const Json state = leases();
        for (const Json &c : state["closes"])
            out.append({c["messageId"].get<qint64>(), QString::fromStdString(c["reason"].get<std::string>())});
        return out;
    }

    // The state of the lease of a file: "open", "closed" or "expired".
    QString leaseStatus(qint64 messageId)
    {
        const Json state = leases();
        for (const Json &l : state["leases"])
            if (l["messageId"].get<qint64>() == messageId)
                return QString::fromStdString(l["status"].get<std::string>());
        return QStringLiteral("(none)");
    }

    using Closes = QList<QPair<qint64, QString>>;

    // The lease clock of the stand-in, pinned to the test clock.
    void pinServiceClock(qint64 lifetimeMs = 300000)
    {
        m_service->control("POST", QStringLiteral("/__control/stream/settings"),
                           Json{{"nowMs", m_rig->clock.nowMs()}, {"lifetimeMs", lifetimeMs}});
    }

    void advanceBoth(qint64 ms)
    {
        m_rig->clock.advance(ms);
        m_service->control("POST", QStringLiteral("/__control/stream/advance"), Json{{"ms", ms}});
    }

    StreamSession claimed(const StreamCandidate &c)
    {
        const auto outcome = settle(m_streams->claim(claimOf(c, m_film)));
        if (!outcome.ok())
            qFatal("claim failed: %s", qPrintable(failureText(outcome)));
        return *outcome.value;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_film = m_service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
    }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<StreamRig>(m_service->origin());
        QVERIFY(m_rig->signIn(kAda));
        m_streams = std::make_unique<StreamApi>(m_rig->client, m_rig->clock);
        const auto read = settle(PremiumStreamApi::catalogue(m_film, m_rig->client));
        QVERIFY(read.ok());
        m_candidates = std::get<MovieCatalogue>(*read.value).candidates;
        QVERIFY(m_candidates.size() >= 2);
    }

    void cleanup()
    {
        if (m_streams)
            settle(m_streams->dropPrewarm());
        m_streams.reset();
        m_rig.reset();
    }

    void claimRenewAndClose()
    {
        pinServiceClock();
        const StreamSession session = claimed(m_candidates[0]);
        QCOMPARE(session.expiresAt.toMSecsSinceEpoch(), m_rig->clock.nowMs() + 300000);
        QCOMPARE(session.renewIn(m_rig->clock), std::chrono::milliseconds(240000));
        QVERIFY(!session.sessionToken.isEmpty());

        const auto sent = m_service->log(kClaimPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QByteArray::fromStdString(sent.first().json().dump()),
                 QByteArray::fromStdString(Json{{"channelId", m_candidates[0].channelId},
                                                {"messageId", m_candidates[0].messageId},
                                                {"contentId", m_film},
                                                {"title", "A film"},
                                                {"sizeBytes", m_candidates[0].sizeBytes}}
                                               .dump()));

        const Fetched first = fetch(session.url);
        QCOMPARE(first.status, 206);
        QCOMPARE(first.bytes.size(), 100);

        // Renewed at its time: 60 s before expiry on the test clock.
        advanceBoth(session.renewIn(m_rig->clock).count());
        const auto renewed = settle(m_streams->renew(session.sessionToken));
        QVERIFY(renewed.value && *renewed.value);
        const StreamSession next = **renewed.value;
        QCOMPARE(next.sessionToken, session.sessionToken);
        QVERIFY(next.url != session.url);
        QCOMPARE(next.expiresAt.toMSecsSinceEpoch(), m_rig->clock.nowMs() + 300000);
        QCOMPARE(leases()["leases"][0]["renewals"].get<int>(), 1);

        // The old URL plays on until its own expiry; then only the renewed one does.
        QCOMPARE(fetch(session.url).status, 206);
        advanceBoth(61000);
        QCOMPARE(fetch(session.url).status, 403);
        QCOMPARE(fetch(next.url).status, 206);

        settle(m_streams->close(session.sessionToken, QStringLiteral("quality-switch")));
        QCOMPARE(leaseStatus(m_candidates[0].messageId), QStringLiteral("closed"));
        QCOMPARE(closes(), (Closes{{m_candidates[0].messageId, "quality-switch"}}));
        QCOMPARE(fetch(next.url).status, 410);
    }

    void anExpiredLeaseIsRefused()
    {
        pinServiceClock(500);
        const StreamSession session = claimed(m_candidates[0]);
        QCOMPARE(fetch(session.url).status, 206);
        advanceBoth(500);
        QCOMPARE(fetch(session.url).status, 403);
        QCOMPARE(leaseStatus(m_candidates[0].messageId), QStringLiteral("expired"));
        QVERIFY(!*settle(m_streams->renew(session.sessionToken)).value);
    }

    void sessionDefaults_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("renewInMs");
        QTest::newRow("no expiry: 300 s") << QByteArray("{\"url\": \"https://cdn.example.net/v.mp4\", \"sessionToken\": \"t\"}")
                                          << qint64(240000);
        QTest::newRow("unreadable expiry: 300 s")
            << QByteArray("{\"url\": \"https://cdn.example.net/v.mp4\", \"sessionToken\": \"t\", \"expiresAt\": \"soon\"}") << qint64(240000);
        QTest::newRow("30 s left: 20 s") << QByteArray(R"({"sessionToken": "t", "expiresAt": "2026-01-01T00:00:30Z"})")
                                         << qint64(20000);
        QTest::newRow("10 minutes left: 9 minutes")
            << QByteArray(R"({"sessionToken": "t", "expiresAt": "2026-01-01T00:10:00.000Z"})") << qint64(540000);
    }

    void sessionDefaults()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, renewInMs);
        m_rig->clock.setWall(QDateTime::fromString("2026-01-01T00:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
        m_service->script(kClaimPath, {Answer::withJson(parseJson(answer))});
        const StreamSession session = claimed(m_candidates[0]);
        QCOMPARE(session.renewIn(m_rig->clock), std::chrono::milliseconds(renewInMs));
    }

    void claimFailures()
    {
        // One attempt only: a 503 is not retried.
        m_service->script(kClaimPath, {Answer::withJson({{"message", "busy"}}, 503)});
        const auto refused = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        QCOMPARE(refused.apiError().value_or(ApiException(QString())).status(), std::optional(503));
        QCOMPARE(m_service->count(kClaimPath), 1);

        // Without Premium, the service refuses the claim.
        m_rig->signOut();
        QVERIFY(m_rig->signIn(kBen));
        const auto forbidden = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        QCOMPARE(forbidden.apiError().value_or(ApiException(QString())).status(), std::optional(403));
    }

    // The token is a credential: a malformed answer fails without repeating it.
    void aWronglyTypedClaimAnswerFailsWithoutItsToken()
    {
        m_service->script(kClaimPath, {Answer::withJson({{"url", 5}, {"sessionToken", "st_secret_token_42"}})});
        const auto outcome = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        QVERIFY(failedReading(outcome));
        QVERIFY(!failureText(outcome).contains(QStringLiteral("st_secret_token_42")));
        m_service->script(kClaimPath, {Answer::withJson(Json::array())});
        QVERIFY(failedReading(settle(m_streams->claim(claimOf(m_candidates[0], m_film)))));
    }

    // A hostile service names something other than a stream to play: the claim fails as a
    // malformed answer (the player shows "Could not start the stream."), the lease it granted is
    // given back, and neither a renewal nor a pre-warmed claim hands such an address on.
    void onlyStreamAddressesArePlayed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("played");
        QTest::newRow("filter graph that writes a file")
            << QStringLiteral("av://lavfi:aevalsrc=0,astats=metadata=1:reset=1,ametadata=mode=print:file=/tmp/q")
            << false;
        QTest::newRow("file URL") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("plain path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("edit list") << QStringLiteral("edl://%10%/etc/passwd") << false;
        QTest::newRow("inherited descriptor") << QStringLiteral("fdclose://3") << false;
        QTest::newRow("lavf protocol") << QStringLiteral("lavf://file:/etc/passwd") << false;
        QTest::newRow("user info") << QStringLiteral("https://viewer:secret@cdn.example.net/v.mp4") << false;
        QTest::newRow("empty user info") << QStringLiteral("https://@cdn.example.net/v.mp4") << false;
        QTest::newRow("plain http elsewhere") << QStringLiteral("http://cdn.example.net/v.mp4") << false;
        QTest::newRow("no host") << QStringLiteral("https:///v.mp4") << false;
        QTest::newRow("scheme-relative") << QStringLiteral("//cdn.example.net/v.mp4") << false;
        QTest::newRow("space inside") << QStringLiteral("https://cdn.example.net/a b.mp4") << false;
        QTest::newRow("line break inside") << QStringLiteral("https://cdn.example.net/a\nb.mp4") << false;
        QTest::newRow("https") << QStringLiteral("https://cdn.example.net/v/1.mp4?sig=a%2Fb") << true;
        QTest::newRow("http to loopback") << QStringLiteral("http://127.0.0.1:9/stream/x/v.mp4") << true;
        QTest::newRow("http to localhost") << QStringLiteral("http://localhost:9/stream/x/v.mp4") << true;
    }
    void onlyStreamAddressesArePlayed()
    {
        QFETCH(QString, url);
        QFETCH(bool, played);
        const Json answer{{"url", url.toStdString()}, {"sessionToken", "st_hostile_1"},
                          {"expiresAt", "2030-01-01T00:00:00Z"}};

        // The claim.
        m_service->script(kClaimPath, {Answer::withJson(answer)});
        const auto claim = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        if (played) {
            QVERIFY(claim.ok());
            QCOMPARE(claim.value->url, url);
        } else {
            QVERIFY(failedReading(claim));
            QVERIFY(!failureText(claim).contains(url));
            // The granted lease is closed at once.
            QTRY_COMPARE(m_service->count(kClosePath), 1);
            const Json closed = m_service->log(kClosePath).first().json();
            QCOMPARE(closed["sessionToken"].get<std::string>(), std::string("st_hostile_1"));
            QCOMPARE(closed["reason"].get<std::string>(), std::string("abandoned"));
        }

        // The pre-warmed claim that a player takes over.
        m_service->script(kClaimPath, {Answer::withJson(answer)});
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        const auto taken = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        QCOMPARE(taken.ok(), played);
        if (played)
            QCOMPARE(taken.value->url, url);

        // A renewal.
        m_service->script(kRenewPath, {Answer::withJson({{"url", url.toStdString()}, {"expiresAt", "2030-01-01T00:00:00Z"}})});
        const auto renewed = settle(m_streams->renew(QStringLiteral("st_hostile_1")));
        QVERIFY(renewed.ok());
        QCOMPARE(bool(*renewed.value), played);
        if (played)
            QCOMPARE((*renewed.value)->url, url);
    }

    void renewalAnswers()
    {
        const StreamSession session = claimed(m_candidates[0]);
        m_service->script(kRenewPath, {Answer::withJson({{"expiresAt", "2030-01-01T00:00:00Z"}})});
        const auto withoutUrl = settle(m_streams->renew(session.sessionToken));
        QVERIFY(*withoutUrl.value);
        QCOMPARE((*withoutUrl.value)->url, QString());
        QCOMPARE((*withoutUrl.value)->sessionToken, session.sessionToken);

        m_service->script(kRenewPath, {Answer::withJson({{"url", 7}})});
        QVERIFY(!*settle(m_streams->renew(session.sessionToken)).value);
        QVERIFY(!*settle(m_streams->renew(QStringLiteral("st_unknown"))).value); // 404 from the service
    }

    void closeNeverFails()
    {
        const StreamSession session = claimed(m_candidates[0]);
        const Answer down = Answer::withJson({}, 500);
        m_service->script(kClosePath, {down, down, down});
        settle(m_streams->close(session.sessionToken, QStringLiteral("closed")));
        QCOMPARE(m_service->count(kClosePath), 3);
        QCOMPARE(leaseStatus(m_candidates[0].messageId), QStringLiteral("open"));
    }

    void aPrewarmedClaimIsTakenOver()
    {
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        const StreamSession session = claimed(m_candidates[0]);
        QCOMPARE(m_service->count(kClaimPath), 1);
        QCOMPARE(leaseStatus(m_candidates[0].messageId), QStringLiteral("open"));
        QVERIFY(!session.url.isEmpty());
        // Settled and taken: the player closes it, dropping the pre-warm leaves it alone.
        settle(m_streams->dropPrewarm());
        QCOMPARE(m_service->count(kClosePath), 0);
    }

    void aPrewarmOfAnotherFileIsAbandoned()
    {
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        const StreamSession session = claimed(m_candidates[1]);
        // The pre-warm's claim may still be on its way when the second one settles.
        QTRY_COMPARE(m_service->count(kClaimPath), 2);
        QTRY_COMPARE(closes(), (Closes{{m_candidates[0].messageId, "abandoned"}}));
        QCOMPARE(leaseStatus(m_candidates[1].messageId), QStringLiteral("open"));
        QVERIFY(!session.url.isEmpty());
    }

    void aNewPrewarmAbandonsTheLastOne()
    {
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        m_streams->prewarm(claimOf(m_candidates[1], m_film));
        QTRY_COMPARE(closes(), (Closes{{m_candidates[0].messageId, "abandoned"}}));
        settle(m_streams->dropPrewarm());
        QCOMPARE(closes(), (Closes{{m_candidates[0].messageId, "abandoned"}, {m_candidates[1].messageId, "abandoned"}}));
    }

    void droppingATakenClaimStillInFlightClosesIt()
    {
        m_service->hold(kClaimPath);
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        auto taking = m_streams->claim(claimOf(m_candidates[0], m_film));
        QTRY_COMPARE(m_service->count(kClaimPath), 1);
        auto dropping = m_streams->dropPrewarm();
        m_service->release(kClaimPath);
        const auto taken = settle(std::move(taking));
        QVERIFY(taken.ok());
        settle(std::move(dropping));
        QCOMPARE(closes(), (Closes{{m_candidates[0].messageId, "abandoned"}}));
        QCOMPARE(m_service->count(kClaimPath), 1);
    }

    void aFailedPrewarmReachesItsTaker()
    {
        m_service->script(kClaimPath, {Answer::withJson({{"message", "Premium is required"}}, 403)});
        m_streams->prewarm(claimOf(m_candidates[0], m_film));
        const auto outcome = settle(m_streams->claim(claimOf(m_candidates[0], m_film)));
        QCOMPARE(outcome.apiError().value_or(ApiException(QString())).status(), std::optional(403));
        QCOMPARE(m_service->count(kClaimPath), 1);
        settle(m_streams->dropPrewarm());
        QCOMPARE(m_service->count(kClosePath), 0);
    }

    void theClaimedUrlMisbehavesAsAsked_data()
    {
        QTest::addColumn<QString>("fault"); // JSON for /__control/stream/fault, the lease added
        QTest::addColumn<int>("status");    // 0: no answer at all
        QTest::addColumn<int>("error");     // QNetworkReply::NetworkError; -1: any
        QTest::addColumn<int>("shareOfFile"); // per cent of the file that arrives

        QTest::newRow("forbidden at open") << R"({"kind": "forbidden", "times": 1})" << 403
                                           << int(QNetworkReply::ContentAccessDenied) << 0;
        QTest::newRow("refused") << R"({"kind": "refused"})" << 0 << int(QNetworkReply::ConnectionRefusedError) << 0;
        QTest::newRow("reset before the headers")
            << R"({"kind": "reset"})" << 0 << int(QNetworkReply::RemoteHostClosedError) << 0;
        // The client may take the dropped connection for the end of the answer or for an error:
        // what shows the cut is the count of bytes (-1: any error).
        QTest::newRow("early end") << R"({"kind": "earlyEnd", "fraction": 0.5})" << 200 << -1 << 50;
        QTest::newRow("slow first byte") << R"({"kind": "slowStart", "delayMs": 300})" << 200
                                         << int(QNetworkReply::NoError) << 100;
        QTest::newRow("throttled") << R"({"kind": "throttle", "bytesPerSecond": 4000000})" << 200
                                   << int(QNetworkReply::NoError) << 100;
    }

    void theClaimedUrlMisbehavesAsAsked()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(int, error);
        QFETCH(int, shareOfFile);

        Json body = Json::parse(fault.toStdString());
        body["lease"] = 1; // the first claim's
        m_service->control("POST", QStringLiteral("/__control/stream/fault"), body);
        const StreamSession session = claimed(m_candidates[0]);

        Whole whole(session.url);
        QTRY_VERIFY_WITH_TIMEOUT(whole.finished(), 20000);
        QCOMPARE(whole.status(), status);
        if (error >= 0)
            QCOMPARE(int(whole.reply->error()), error);
        // Another lease of the same file is left alone.
        const Whole reference(claimed(m_candidates[0]).url);
        QTRY_VERIFY_WITH_TIMEOUT(reference.finished(), 20000);
        QCOMPARE(reference.reply->error(), QNetworkReply::NoError);
        const qint64 fileSize = reference.bytes.size();
        if (shareOfFile == 0 || status == 403)
            QVERIFY(whole.bytes.size() < 1000);
        else
            QCOMPARE(whole.bytes.size(), fileSize * shareOfFile / 100);
        if (status == 200 && shareOfFile == 100)
            QCOMPARE(whole.bytes, reference.bytes);

        // Qt's network layer may send a GET again when its connection drops, and the fault
        // answers that one too: what matters is that only the faulted lease met it.
        const Json applied = m_service->control("GET", QStringLiteral("/__control/stream/faults"))["applied"];
        QVERIFY(applied.size() >= 1);
        for (const Json &entry : applied) {
            QCOMPARE(entry["lease"].get<int>(), 1);
            QCOMPARE(entry["kind"].get<std::string>(), body["kind"].get<std::string>());
        }
    }

    void aStalledAnswerHoldsItsSocketUntilReleased()
    {
        m_service->control("POST", QStringLiteral("/__control/stream/fault"),
                           Json{{"kind", "stall"}, {"atByte", 20000}, {"media", "sample.mp4"}});
        const StreamSession session = claimed(m_candidates[0]);
        Whole whole(session.url);
        QTRY_COMPARE_WITH_TIMEOUT(whole.bytes.size(), 20000, 20000);
        // Other requests go on while the socket is held.
        QCOMPARE(m_service->control("GET", QStringLiteral("/__control/stream/leases"))["leases"].size(), 1u);
        QTest::qWait(200);
        QVERIFY(!whole.finished());

        m_service->control("POST", QStringLiteral("/__control/stream/release"));
        QTRY_VERIFY_WITH_TIMEOUT(whole.finished(), 20000);
        QCOMPARE(whole.bytes.size(), 20000); // the connection drops: nothing more comes

        m_service->control("POST", QStringLiteral("/__control/stream/faults/clear"));
        const Whole after(session.url);
        QTRY_VERIFY_WITH_TIMEOUT(after.finished(), 20000);
        QCOMPARE(after.reply->error(), QNetworkReply::NoError);
        QVERIFY(after.bytes.size() > 20000);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestStreamApi)
#include "test_stream_api.moc"
