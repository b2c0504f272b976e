// The Premium stream catalogue: how its answers are read (defaults, numbers, wrongly typed
// values), the season variants' families, and the two reads against the stand-in with its
// refusals.

#include "stream_rig.h"

#include "core/stream/premium_stream_api.h"
#include "core/stream/release_ranking.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

Json parsed(const char *text)
{
    return Json::parse(text);
}

// Only FormatError counts as a failed read. An exception of another type leaves this helper and
// fails the test, so the rows that use it also check which error the reader raises.
bool readFails(const char *text)
{
    try {
        streamCatalogueFromJson(parsed(text));
        return false;
    } catch (const FormatError &) {
        return true;
    }
}

// Fills in the seasons alone and leaves every other field at its default. The order of the list
// matters, because the family checks compare keys in order.
SeriesCatalogue seriesOf(std::initializer_list<SeasonVariant> variants)
{
    SeriesCatalogue s;
    s.seasons = variants;
    return s;
}

// Without a season number, the label is all that can tie a variant to others. The episode count is
// left unset.
SeasonVariant variant(const char *key, const char *label, std::optional<qint64> season = std::nullopt)
{
    return SeasonVariant{QString::fromLatin1(key), QString::fromLatin1(label), season, std::nullopt};
}

QStringList keysOf(const QList<SeasonVariant> &variants)
{
    QStringList keys;
    for (const auto &v : variants)
        keys << v.key;
    return keys;
}

qint64 exampleTitle(StandIn &service, const char *kind)
{
    return service.control("GET", QStringLiteral("/__control/stream/examples")).at(kind).get<qint64>();
}

} // namespace

class TestStreamCatalogue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // The tests that expect exactly one logged request, or none, depend on starting without the
    // requests of earlier tests.
    void init() { m_service->reset(); }

    void answerThatIsNotAnObjectIsAnEmptyFilm()
    {
        const auto catalogue = streamCatalogueFromJson(parsed("[1, 2]"));
        QVERIFY(std::holds_alternative<MovieCatalogue>(catalogue));
        // QVERIFY returns from the test when it fails, so the check above keeps std::get from
        // throwing on the wrong alternative.
        const auto &movie = std::get<MovieCatalogue>(catalogue);
        QVERIFY(movie.candidates.isEmpty());
        QVERIFY(movie.warmth.isEmpty());
        QVERIFY(!movie.warmCheckedAt);
        QVERIFY(streamEpisodesFromJson(parsed("\"x\"")).isEmpty());
    }

    void filmCandidates()
    {
        const auto catalogue = streamCatalogueFromJson(parsed(R"({
            "kind": "movie", "streamable": true, "warmCheckedAt": 1767225600000.5,
            "warmth": {"5:77": true, "5:78": "warm", "5:79": false},
            "candidates": [
                {"channelId": 5, "messageId": 77, "name": "Film.2020.1080p.x264-GRP.mkv", "sizeBytes": 1.5e9,
                 "resolution": "1080p", "videoBitrateKbps": 4500, "durationSeconds": 5400.7,
                 "languages": ["en", 7, null], "hasSubtitles": true, "isHdr": false,
                 "container": "mkv", "videoCodec": "h264", "forTv": false, "extra": {"ignored": 1}},
                "not a row",
                {"durationSeconds": 0},
                {}
            ]})"));
        QVERIFY(std::holds_alternative<MovieCatalogue>(catalogue));
        const auto &movie = std::get<MovieCatalogue>(catalogue);
        // Four entries give three candidates: the bare string is skipped, while the empty object
        // stays and takes defaults.
        QCOMPARE(movie.candidates.size(), 3);
        const StreamCandidate &c = movie.candidates[0];
        QCOMPARE(c.channelId, qint64(5));
        QCOMPARE(c.messageId, qint64(77));
        QCOMPARE(c.sizeBytes, qint64(1'500'000'000));
        QCOMPARE(c.resolution, std::optional(QStringLiteral("1080p")));
        QCOMPARE(c.videoBitrateKbps, std::optional<qint64>(4500));
        // The fraction is cut off, not rounded: 5400.7 becomes 5400, where rounding would give
        // 5401.
        QCOMPARE(c.durationSeconds, std::optional<qint64>(5400));
        // Entries that are not text are kept as their JSON text instead of failing the read,
        // unlike a languages value that is not a list at all.
        QCOMPARE(c.languages, (QStringList{"en", "7", "null"}));
        QVERIFY(c.hasSubtitles);
        // Index 1 is the row with a duration of 0, since the string before it was dropped. Zero is
        // read as no known duration.
        QVERIFY(!movie.candidates[1].durationSeconds);
        const StreamCandidate &empty = movie.candidates[2];
        QCOMPARE(empty.channelId, qint64(0));
        QCOMPARE(empty.name, QString());
        QVERIFY(!empty.resolution);
        QVERIFY(empty.languages.isEmpty());
        // "5:78" holds text instead of a boolean, so that entry alone is dropped and the read goes
        // on.
        QCOMPARE(movie.warmth.size(), 2);
        QCOMPARE(movie.warmth.value("5:77"), true);
        // The fallback is true, so only a stored false can pass; a missing key would give true and
        // fail.
        QCOMPARE(movie.warmth.value("5:79", true), false);
        // Unlike the whole-number fields, this one keeps its fraction.
        QCOMPARE(movie.warmCheckedAt, std::optional(1767225600000.5));
    }

    void wronglyTypedValuesFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("number as text") << QByteArray(R"({"candidates": [{"channelId": "5"}]})");
        // 1e30 is far above the largest qint64, about 9.2e18, so it has to be refused rather than
        // converted.
        QTest::newRow("number past 64 bits") << QByteArray(R"({"candidates": [{"sizeBytes": 1e30}]})");
        QTest::newRow("candidates not a list") << QByteArray(R"({"candidates": {"0": {}}})");
        QTest::newRow("languages not a list") << QByteArray(R"({"candidates": [{"languages": "en"}]})");
        QTest::newRow("container not text") << QByteArray(R"({"candidates": [{"container": 1}]})");
        QTest::newRow("forTv not a boolean") << QByteArray(R"({"candidates": [{"forTv": "no"}]})");
        QTest::newRow("streamable not a boolean") << QByteArray(R"({"streamable": 1})");
        QTest::newRow("seasons not a list") << QByteArray(R"({"kind": "episodic", "seasons": "s1"})");
        QTest::newRow("season number as text") << QByteArray(R"({"kind": "episodic", "seasons": [{"season": "2"}]})");
        QTest::newRow("default key not text") << QByteArray(R"({"kind": "episodic", "defaultSeasonKey": 2})");
    }

    void wronglyTypedValuesFailTheRead()
    {
        QFETCH(QByteArray, answer);
        QVERIFY(readFails(answer.constData()));
    }

    void kindDecidesFilmOrSeries()
    {
        // The match is case-sensitive. "Episodic", or a kind that is not text, falls back to a
        // film instead of failing the read.
        QVERIFY(std::holds_alternative<MovieCatalogue>(streamCatalogueFromJson(parsed(R"({"kind": "Episodic"})"))));
        QVERIFY(std::holds_alternative<MovieCatalogue>(streamCatalogueFromJson(parsed(R"({"kind": 1})"))));
        const auto series = streamCatalogueFromJson(parsed(R"({
            "kind": "episodic", "defaultSeasonKey": "s1", "lastSeasonKey": null,
            "seasons": [{"key": "s1", "label": "Season 1", "season": 1, "episodeCount": 8.0}, 5]})"));
        QVERIFY(std::holds_alternative<SeriesCatalogue>(series));
        const auto &s = std::get<SeriesCatalogue>(series);
        QCOMPARE(s.seasons.size(), 1);
        // 8.0 is written as a floating-point number but still reads as the count 8. The stray 5 in
        // the list is skipped, which leaves one season.
        QCOMPARE(s.seasons[0].episodeCount, std::optional<qint64>(8));
        QCOMPARE(s.defaultSeasonKey, std::optional(QStringLiteral("s1")));
        QVERIFY(!s.lastSeasonKey);
        QVERIFY(std::get<SeriesCatalogue>(streamCatalogueFromJson(parsed(R"({"kind": "episodic"})"))).seasons.isEmpty());
    }

    void episodes()
    {
        const auto list = streamEpisodesFromJson(parsed(R"({"episodes": [
            {"channelId": 9, "messageId": 3, "name": "Show.S01E01.mkv", "label": "S1 E1", "sizeBytes": 10,
             "isLastEpisode": true}, [], {}]})"));
        // The empty array is not an object and is skipped; the empty object stays as an episode
        // with defaults.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].label, QStringLiteral("S1 E1"));
        QVERIFY(list[0].isLastEpisode);
        QCOMPARE(list[1].sizeBytes, qint64(0));
        QVERIFY(streamEpisodesFromJson(parsed("{}")).isEmpty());
    }

    void arcNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("arc"); // "" for none
        QTest::newRow("arc and part") << "Harbor Arc / Part 1" << "Harbor Arc";
        // The split is at the last " / ", so earlier separators stay in the arc name.
        QTest::newRow("the last separator") << "A / B / C" << "A / B";
        QTest::newRow("trimmed") << "  Harbor Arc   / Part 2" << "Harbor Arc";
        QTest::newRow("separator first") << " / Part 1" << "";
        // The separator starts at index 2, leaving two blanks before it. They trim to nothing,
        // which counts as no arc.
        QTest::newRow("blank before") << "   / Part 1" << "";
        QTest::newRow("no separator") << "Season 2" << "";
        QTest::newRow("slash without spaces") << "Harbor/Part 1" << "";
    }

    void arcNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, arc);
        // A label without an arc yields an empty optional, which value_or turns into the "" used
        // in the rows.
        QCOMPARE(SeriesCatalogue::arcNameOf(label).value_or(QString()), arc);
    }

    void siblingsAndDistinctSeasons()
    {
        const auto s = seriesOf({variant("s1", "Season 1", 1), variant("s2", "Season 2", 2),
                                 variant("s2-dub", "Season 2 (Dub)", 2), variant("h1", "Harbor Arc / Part 1"),
                                 variant("h2", "Harbor Arc / Part 2"), variant("sp", "Specials"),
                                 variant("odd", " / Part 1"), variant("f1", "Festival Arc / Part 1")});
        // Both variants carry season number 2, which makes them one family. The asked-for variant
        // is part of the answer, and catalogue order is kept.
        QCOMPARE(keysOf(s.siblingsOf("s2-dub")), (QStringList{"s2", "s2-dub"}));
        // These have no season number, so the shared arc name "Harbor Arc" joins them.
        QCOMPARE(keysOf(s.siblingsOf("h2")), (QStringList{"h1", "h2"}));
        QCOMPARE(keysOf(s.siblingsOf("sp")), (QStringList{"sp"}));
        // The label has a separator but no arc name before it, so the variant stands alone, as
        // "sp" does.
        QCOMPARE(keysOf(s.siblingsOf("odd")), (QStringList{"odd"}));
        QVERIFY(s.siblingsOf("nope").isEmpty());
        // Eight variants shrink to six: each family is represented by its first member, so
        // "s2-dub" and "h2" drop out. "f1" stays because its arc differs from that of "h1".
        QCOMPARE(keysOf(s.distinctSeasons()), (QStringList{"s1", "s2", "h1", "sp", "odd", "f1"}));
        QCOMPARE(s.variant("h2")->label, QStringLiteral("Harbor Arc / Part 2"));
        QVERIFY(!s.variant("nope"));
    }

    void readsAFilmFromTheService()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        const qint64 id = exampleTitle(*m_service, "movie");
        const auto read = settle(PremiumStreamApi::catalogue(id, rig.client));
        QVERIFY2(read.ok(), qPrintable(failureText(read)));
        QVERIFY(std::holds_alternative<MovieCatalogue>(*read.value));
        const auto &movie = std::get<MovieCatalogue>(*read.value);
        QVERIFY(movie.candidates.size() >= 8);
        QVERIFY(!movie.warmth.isEmpty());
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/premium/stream/")).last().path,
                 QStringLiteral("/svc/api/premium/stream/%1").arg(id));
        // The service's copies rank with the download ranking: never a capture first.
        QList<DownloadFile> files;
        // The ranking works on DownloadFile, so each candidate is copied over field by field, with
        // an unknown resolution becoming an empty label.
        for (const auto &c : movie.candidates) {
            DownloadFile f;
            f.fileName = c.name;
            f.resolutionLabel = c.resolution.value_or(QString());
            f.sizeBytes = c.sizeBytes;
            f.channelId = c.channelId;
            f.messageId = c.messageId;
            f.durationSeconds = c.durationSeconds;
            files << f;
        }
        const auto ranked = rankedForDownload(files, std::nullopt);
        QVERIFY(!ranked.first().fileName.contains(QStringLiteral("HDCAM")));
        QVERIFY(ranked.last().fileName.contains(QStringLiteral("HDCAM"))
                || ranked.last().fileName.contains(QStringLiteral("XviD")));
    }

    void readsASeasonWithAnEncodedKey()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        const qint64 id = exampleTitle(*m_service, "anime");
        const auto read = settle(PremiumStreamApi::catalogue(id, rig.client));
        QVERIFY2(read.ok(), qPrintable(failureText(read)));
        QVERIFY(std::holds_alternative<SeriesCatalogue>(*read.value));
        const auto &series = std::get<SeriesCatalogue>(*read.value);
        QCOMPARE(series.defaultSeasonKey, std::optional(QStringLiteral("harbor arc/part 1")));
        QCOMPARE(keysOf(series.siblingsOf("harbor arc/part 2")),
                 (QStringList{"harbor arc/part 1", "harbor arc/part 2"}));

        const auto episodes = settle(PremiumStreamApi::episodes(id, QStringLiteral("harbor arc/part 1"), rig.client));
        QVERIFY2(episodes.ok(), qPrintable(failureText(episodes)));
        // The count comes from the first listed season, so that has to be the part requested
        // above. If it has no count, -1 can never equal a list size and the check fails.
        QCOMPARE(episodes.value->size(), int(series.seasons.first().episodeCount.value_or(-1)));
        // The prefix ends in "season/", so the catalogue request made earlier is not counted.
        const auto sent = m_service->log(QStringLiteral("/svc/api/premium/stream/%1/season/").arg(id));
        QCOMPARE(sent.size(), 1);
        // The slash inside the key must travel as %2F, or it would split the key into two path
        // segments. QString::arg replaces only the lowest-numbered marker, here %1, so %20 and %2F
        // stay as written.
        QCOMPARE(sent.first().target,
                 QStringLiteral("/svc/api/premium/stream/%1/season/harbor%20arc%2Fpart%201").arg(id).toUtf8());
    }

    // In a URL path, "." and ".." are resolved away as dot segments, and an empty key leaves no
    // segment at all, so none of these could name a season.
    void seasonKeysThatNameAnotherPathAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dot dot") << QStringLiteral("..");
    }

    void seasonKeysThatNameAnotherPathAreRefused()
    {
        QFETCH(QString, key);
        StreamRig rig(m_service->origin());
        const auto read = settle(PremiumStreamApi::episodes(123, key, rig.client));
        QVERIFY(read.apiError());
        // An empty log shows that the key was refused before any request went out.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/premium/stream/")).size(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("signed out") << false << 401;
        QTest::newRow("without Premium") << true << 403;
    }

    void refusals()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        StreamRig rig(m_service->origin());
        if (signedIn)
            QVERIFY(rig.signIn(kBen));
        const qint64 id = exampleTitle(*m_service, "series");
        const auto read = settle(PremiumStreamApi::catalogue(id, rig.client));
        // If the read succeeds there is no API error, and value_or supplies a blank exception to
        // compare instead of reading an empty optional.
        QCOMPARE(read.apiError().value_or(ApiException(QString())).status(), std::optional(status));
        const auto episodes = settle(PremiumStreamApi::episodes(id, QStringLiteral("s1"), rig.client));
        QCOMPARE(episodes.apiError().value_or(ApiException(QString())).status(), std::optional(status));
    }

    void aWronglyTypedAnswerFailsAsAFormatError()
    {
        StreamRig rig(m_service->origin());
        // The scripted answer is well-formed JSON with text where a size belongs, so the failure
        // has to come from reading the values, after the request itself has worked.
        m_service->script(QStringLiteral("/svc/api/premium/stream/7"),
                          {Answer{.json = Json{{"candidates", Json::array({Json{{"sizeBytes", "big"}}})}}}});
        QVERIFY(failedReading(settle(PremiumStreamApi::catalogue(7, rig.client))));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included
// here, after the class definition.
QUINTARO_TEST_GUILESS_MAIN(TestStreamCatalogue)
#include "test_stream_catalogue.moc"
