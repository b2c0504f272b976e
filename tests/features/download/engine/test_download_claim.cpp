// The download claim against the stand-in: the body it sends, one request per call whatever
// the answer, the errors of each answer, and a claimed address fetched by the engine.

#include "core/stream/stream_rig.h"

#include "features/download/engine/desktop_download_engine.h"
#include "features/download/engine/download_api.h"
#include "features/download/engine/download_store.h"

#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kClaimPath[] = "/svc/api/premium/download/claim";

// What a claim ends in: a value, an API error, or an answer whose body can't be read as a claim.
enum class Kind { ok, api, format };

// Expected request bodies, compared byte for byte, so the order of the keys is fixed, with bytes
// and contentId before fileName. An optional value that is not set has its key left out rather
// than sent as null.
constexpr char kBody1[] = R"({"channelId":-100,"messageId":7,"bytes":1234,"contentId":42,"fileName":"Film (2020).mkv"})";
constexpr char kBody2[] = R"({"channelId":-100,"messageId":7,"bytes":0,"fileName":"Film (2020).mkv"})";
constexpr char kBody3[] = R"({"channelId":-100,"messageId":7,"fileName":"Film (2020).mkv"})";
constexpr char kBody4[] = R"({"url":"https://x.test/a"})";

} // namespace

Q_DECLARE_METATYPE(StandIn::Answer)
Q_DECLARE_METATYPE(Kind)

class TestDownloadClaim : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init() { m_service->reset(); }

    // Keeps an unknown size apart from a size of 0: bytes set to 0 appears as "bytes":0, while an
    // unset one drops the key.
    void bodyKeysInOrder_data()
    {
        QTest::addColumn<std::optional<qint64>>("bytes");
        QTest::addColumn<std::optional<qint64>>("contentId");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("all") << std::optional<qint64>(1234) << std::optional<qint64>(42)
                             << QByteArray(kBody1);
        QTest::newRow("size 0 is sent") << std::optional<qint64>(0) << std::optional<qint64>()
                                        << QByteArray(kBody2);
        QTest::newRow("neither") << std::optional<qint64>() << std::optional<qint64>()
                                 << QByteArray(kBody3);
    }

    void bodyKeysInOrder()
    {
        QFETCH(std::optional<qint64>, bytes);
        QFETCH(std::optional<qint64>, contentId);
        QFETCH(QByteArray, body);
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        DownloadApi api(rig.client);
        const auto claim = settle(api.claim(-100, 7, QStringLiteral("Film (2020).mkv"), bytes, contentId));
        QVERIFY2(claim.ok(), qPrintable(failureText(claim)));
        QVERIFY(claim.value->url.startsWith(m_service->origin() + QStringLiteral("/dl/")));
        QCOMPARE(claim.value->counted, true);
        const auto requests = m_service->log(kClaimPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].body, body);
    }

    // status and retryAfter are compared for the api rows; the ok and format rows carry none there
    // as filler.
    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<int>>("retryAfter");

        const std::optional<int> none;
        const auto json = [](Json body, int status = 200, QList<QPair<QByteArray, QByteArray>> headers = {}) {
            return Answer{.status = status, .headers = headers, .json = std::move(body)};
        };
        const Json message{{"message", "no"}};
        QTest::newRow("401") << json(message, 401) << Kind::api << std::optional(401) << none;
        QTest::newRow("403") << json(message, 403) << Kind::api << std::optional(403) << none;
        // The header's 30 comes back as a delay of 30 on a 429. The 503 row sends the same header
        // and expects no delay, so the status decides whether it is reported.
        QTest::newRow("429 with Retry-After") << json(message, 429, {{"Retry-After", "30"}}) << Kind::api
                                              << std::optional(429) << std::optional(30);
        QTest::newRow("404") << json(message, 404) << Kind::api << std::optional(404) << none;
        QTest::newRow("500") << json(message, 500) << Kind::api << std::optional(500) << none;
        QTest::newRow("503 with Retry-After has no delay")
            << json(message, 503, {{"Retry-After", "30"}}) << Kind::api << std::optional(503) << none;
        // The connection closes before the whole body is through. That counts as an API error with
        // an empty status, not as a body that failed to read, so callers can't rely on an API
        // error having a status.
        QTest::newRow("dropped connection")
            << Answer{.body = kBody4, .closeAfter = 3} << Kind::api << none << none;
        // An empty or absent url is still a successful claim, and a null quota is accepted.
        // Callers have to check the url before they download.
        QTest::newRow("empty url") << json({{"url", ""}, {"counted", true}}) << Kind::ok << none << none;
        QTest::newRow("no url, quota null") << json({{"quota", nullptr}}) << Kind::ok << none << none;
        // From here on the shape of the answer is wrong. A field of the wrong type, such as 5
        // where quota needs an object, fails the claim even when the url is good.
        QTest::newRow("quota 5") << json({{"url", "https://x.test/a"}, {"quota", 5}}) << Kind::format << none << none;
        QTest::newRow("url a number") << json({{"url", 5}}) << Kind::format << none << none;
        QTest::newRow("counted text") << json({{"url", "https://x.test/a"}, {"counted", "yes"}}) << Kind::format
                                      << none << none;
        // The check reaches inside the quota object: usedTodayBytes as the text "1" is not
        // converted to a number.
        QTest::newRow("quota value text") << json({{"quota", {{"usedTodayBytes", "1"}}}}) << Kind::format << none << none;
        QTest::newRow("unlimited text") << json({{"quota", {{"unlimited", "no"}}}}) << Kind::format << none << none;
        // No body at all is unreadable, unlike the object without a url above, which passes.
        QTest::newRow("empty body") << Answer{} << Kind::format << none << none;
        QTest::newRow("a list") << json(Json::array()) << Kind::format << none << none;
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(Kind, kind);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<int>, retryAfter);
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        m_service->script(kClaimPath, {answer}, "POST");
        DownloadApi api(rig.client);
        const auto claim = settle(api.claim(1, 2, QStringLiteral("a.mkv"), 10));
        QCOMPARE(m_service->count(kClaimPath), 1); // never repeated here
        switch (kind) {
        case Kind::ok:
            QVERIFY2(claim.ok(), qPrintable(failureText(claim)));
            // Both ok rows lack an address, so one check serves them.
            QVERIFY(claim.value->url.isEmpty());
            break;
        case Kind::api: {
            const auto error = claim.apiError();
            QVERIFY2(error, qPrintable(failureText(claim)));
            QCOMPARE(error->status(), status);
            // Turned into an optional int so that a missing delay and a delay of 30 can be
            // compared with the same column.
            QCOMPARE(error->retryAfter() ? std::optional<int>(int(error->retryAfter()->count())) : std::nullopt,
                     retryAfter);
            break;
        }
        case Kind::format:
            QVERIFY2(failedReading(claim), qPrintable(failureText(claim)));
            break;
        }
    }

    void signedOutOrWithoutPremium()
    {
        StreamRig rig(m_service->origin());
        DownloadApi api(rig.client);
        // The same client and api object serve both calls, so the sign-in between them is what
        // turns 401 into 403.
        QCOMPARE(settle(api.claim(1, 2, QStringLiteral("a.mkv"))).apiError()->status(), std::optional(401));
        QVERIFY(rig.signIn(kBen));
        QCOMPARE(settle(api.claim(1, 2, QStringLiteral("a.mkv"))).apiError()->status(), std::optional(403));
    }

    // A claimed address is fetched by the engine, without the session's cookie.
    void claimedFileDownloads()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        DownloadApi api(rig.client);
        // The claimed size, 250'000, is also the size expected of the finished file below.
        const auto claim = settle(api.claim(1, 2, QStringLiteral("Film.mkv"), 250'000));
        QVERIFY(claim.ok());
        DownloadStore store(rig.storage);
        // Opened first, as in StoreRig, so the engine starts over a ready store.
        QCoro::waitFor(store.open());
        DesktopDownloadEngine engine({}, store, rig.clock);
        QList<DesktopDownloadEvent> events;
        connect(&engine, &DesktopDownloadEngine::events, this, [&events](const DesktopDownloadEvent &e) { events << e; });
        const QString folder = rig.dir.path() + QStringLiteral("/dl");
        const QString id = QCoro::waitFor(engine.enqueue(QStringLiteral("Film.mkv"), folder, claim.value->url));
        // Looks at the last event, since others may come before complete.
        QTRY_VERIFY(!events.isEmpty() && events.last().status == DownloadStatus::complete);
        QCOMPARE(QFileInfo(folder + QStringLiteral("/Film.mkv")).size(), 250'000);
        const auto fetches = m_service->log(QStringLiteral("/dl/"));
        // A single request covers the whole file, so the engine sends no probe and no second
        // range.
        QCOMPARE(fetches.size(), 1);
        QVERIFY(fetches[0].header("cookie").isEmpty());
        Q_UNUSED(id);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDownloadClaim)
#include "test_download_claim.moc"
