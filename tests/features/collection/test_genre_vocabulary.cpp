// The genre vocabulary against the stand-in: the shapes the service answers in, one request for
// callers that arrive together, answers kept for the run and failures not kept.

#include "features/collection/genre_vocabulary.h"

#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>

namespace {
// Scripts, holds and counts are all keyed by this path, so they refer to the same requests.
const QString kGenres = QStringLiteral("/svc/api/home/genres");
} // namespace

class TestGenreVocabulary : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    std::unique_ptr<ClientRig> rig;

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandIn>();
        rig = std::make_unique<ClientRig>(service->origin());
    }
    // Two layers can answer without a request: the vocabulary's own store, which is static and
    // outlives a case, and the client's cache. Both are emptied, or the request counts below would
    // depend on which case ran before.
    void init()
    {
        GenreVocabulary::forgetForTests();
        rig->client.clearCache();
        service->reset();
    }
    void cleanupTestCase()
    {
        GenreVocabulary::forgetForTests();
        rig.reset();
    }

    void shapesOfTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("kept");
        // Ids arrive as numbers or as strings, and neither form costs an entry its title.
        QTest::newRow("under genres") << QByteArray(R"({"genres":[{"id":3,"title":"Drama"},{"id":"9","title":"Horror"}]})")
                                      << QStringList{QStringLiteral("Drama"), QStringLiteral("Horror")} << true;
        QTest::newRow("under items, non-objects skipped")
            << QByteArray(R"({"items":[{"id":1,"title":"Action"},7,"x"]})") << QStringList{QStringLiteral("Action")} << true;
        QTest::newRow("bare list") << QByteArray(R"([{"id":2,"title":"Comedy"}])") << QStringList{QStringLiteral("Comedy")}
                                   << true;
        // An empty list is kept like any other answer: cached() then holds an empty list, which is
        // not the same as holding nothing.
        QTest::newRow("empty list is an answer") << QByteArray("[]") << QStringList{} << true;
    }
    void shapesOfTheAnswer()
    {
        QFETCH(QByteArray, body);
        service->script(kGenres, {StandIn::Answer{.body = body}});
        // QTEST compares with the "titles" column of the current data row.
        QTEST(settle(GenreVocabulary::load(rig->client)).value.value(), "titles");
        QFETCH(bool, kept);
        QCOMPARE(GenreVocabulary::cached().has_value(), kept);
        QTEST(GenreVocabulary::cached().value_or(QStringList{}), "titles");
    }

    void idsStayWithTheTitles()
    {
        service->script(kGenres, {StandIn::Answer{.body = R"({"genres":[{"id":"12","title":"Drama"}]})"}});
        const auto genres = settle(GenreVocabulary::loadGenres(rig->client)).value.value();
        QCOMPARE(genres.size(), 1);
        // The id was sent as the string "12" and comes out as a number.
        QCOMPARE(genres.front().id, 12);
        QCOMPARE(GenreVocabulary::cachedGenres()->front().title, QStringLiteral("Drama"));
    }

    // Both loads start while the answer is held, so the second finds the first still running and
    // has to join it.
    void callersWhileTheRequestRunsShareIt()
    {
        service->hold(kGenres);
        auto first = captured(GenreVocabulary::load(rig->client));
        auto second = captured(GenreVocabulary::load(rig->client));
        // This passes as soon as one request has arrived and would not notice a late second one.
        // The count at the end, taken after syncRequests, settles that.
        QTRY_COMPARE(service->count(kGenres), 1);
        QCOMPARE(service->release(kGenres), 1);
        const auto a = QCoro::waitFor(std::move(first));
        const auto b = QCoro::waitFor(std::move(second));
        QVERIFY(a.ok() && b.ok());
        QCOMPARE(*a.value, *b.value);
        // A failed load also yields an empty list, so two equal results prove little until they
        // are known to hold titles.
        QVERIFY(!a.value->isEmpty());
        // Kept for the run: a later page asks nothing, even past the client's own cache.
        rig->client.clearCache();
        QCOMPARE(settle(GenreVocabulary::load(rig->client)).value.value(), *a.value);
        QVERIFY(syncRequests(rig->client));
        QCOMPARE(service->count(kGenres), 1);
    }

    void aFailureIsNotKept_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times");
        // A 404 is asked once, while a 500 is asked three times before the client gives up, so
        // times is both the number of scripted answers and the number of requests expected.
        QTest::newRow("refused") << 404 << 1;
        QTest::newRow("server error after its retries") << 500 << 3;
    }
    void aFailureIsNotKept()
    {
        QFETCH(int, status);
        QFETCH(int, times);
        service->script(kGenres, {StandIn::Answer{.status = status, .times = times}});
        // The caller sees an empty list and no error; only the empty cached() tells a failure from
        // a service without genres.
        QCOMPARE(settle(GenreVocabulary::load(rig->client)).value.value(), QStringList{});
        QVERIFY(!GenreVocabulary::cached());
        QCOMPARE(service->count(kGenres), times);
        // The next caller asks again and keeps the answer.
        service->script(kGenres, {StandIn::Answer{.body = R"(["ignored",{"title":"War"}])"}});
        QCOMPARE(settle(GenreVocabulary::load(rig->client)).value.value(), QStringList{QStringLiteral("War")});
        // One request more than the failure used: 2 in all after the 404, 4 after the 500.
        QCOMPARE(service->count(kGenres), times + 1);
        QCOMPARE(GenreVocabulary::cached(), std::optional<QStringList>(QStringList{QStringLiteral("War")}));
    }
};

QUINTARO_TEST_MAIN(TestGenreVocabulary)
#include "test_genre_vocabulary.moc"
