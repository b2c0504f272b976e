// The title detail readers against the stand-in over real HTTP: what they send, how they read
// the stand-in's typed answers, and that any value of the wrong JSON type fails the whole read.

#include "support/client_rig.h"
#include "core/utils/cdn.h"
#include "features/content/data/detail_api.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// The id that scripted answers are given for. The paths below spell out the same 12, so the two
// must change together.
constexpr qint64 kScripted = 12;

} // namespace

class TestDetailData : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    // The reference is good until cleanup() drops the rig, so it must not be kept from one test to
    // the next.
    ApiClient &client() { return m_rig->api(); }

    // The answer is scripted before the request goes out, then the body travels over HTTP and
    // through the real reader. A failed read comes back in the Outcome, for the caller to check
    // before using the value.
    Outcome<ContentDetail> detailFrom(const Json &body)
    {
        m_service->script(QStringLiteral("/svc/api/content/12"), {Answer{.json = body}});
        return settle(fetchDetail(kScripted, client()));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Set once for the whole run; the fallback image addresses checked below are built on this
        // host.
        setCdnHost(QStringLiteral("cdn.quintaro.test"));
    }

    // QtTest calls this before each data row as well as each plain slot. The rows all script the
    // same path, so a fresh client keeps one row from reading an answer cached by another.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void bareDetailGivesEveryDefault()
    {
        const auto read = settle(fetchDetail(9003, client()));
        QVERIFY(read.ok());
        const ContentDetail &d = *read.value;
        QCOMPARE(d.contentId, 9003);
        QCOMPARE(d.title, QString());
        QCOMPARE(d.ratingText, QString());
        QCOMPARE(d.typeLabel, QStringLiteral("Movie"));
        QCOMPARE(d.contentType, QStringLiteral("MOVIE"));
        QCOMPARE(d.year, 0);
        QCOMPARE(d.runtimeMinutes, 0);
        QVERIFY(d.genres.isEmpty() && d.tags.isEmpty() && d.origins.isEmpty() && d.audience.isEmpty());
        QVERIFY(d.directors.isEmpty() && d.cast.isEmpty() && d.studios.isEmpty());
        // Scores and votes without a value stay empty optionals, while year, runtime and the
        // season and episode counts fall to 0. A view can thus tell a missing score from a number.
        QVERIFY(!d.imdbRating && !d.imdbVotes && !d.tmdbRating && !d.letterboxdRating && !d.rottenTomatoesRating
                && !d.metacriticRating && !d.malRating && !d.mdlRating && !d.mdlVotes);
        QCOMPARE(d.seasonCount, 0);
        QCOMPARE(d.episodeCount, 0);
        QVERIFY(!d.youTubeId());
        // Without a backdrop the address is still built, with nothing before the extension.
        QCOMPARE(d.backdropUrl(), QStringLiteral("https://cdn.quintaro.test/backdrop/.jpeg"));
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/content/9003")).size(), 1);
    }

    // The "field" text picks the member to compare and must match a branch in fieldRules().
    // Expected values are written as text: "none" for an empty optional, a slash between two
    // numbers, and a bar between genres.
    void fieldRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The Anime label needs both the SERIES type and the flag. The rows below show that an
        // ANIME type without the flag is labelled Movie, though contentType keeps the value that
        // was sent.
        QTest::newRow("series anime") << QByteArray(R"({"content_type":"SERIES","is_anime":true})") << "typeLabel" << "Anime";
        QTest::newRow("series") << QByteArray(R"({"content_type":"SERIES"})") << "typeLabel" << "TV Show";
        QTest::newRow("anime type, no flag") << QByteArray(R"({"content_type":"ANIME"})") << "typeLabel" << "Movie";
        QTest::newRow("anime type kept") << QByteArray(R"({"content_type":"ANIME"})") << "contentType" << "ANIME";
        QTest::newRow("asian not anime") << QByteArray(R"({"content_type":"SERIES","is_asian":true})") << "typeLabel" << "TV Show";
        // The text has no trailing zeros, so 7.0 becomes "7" while 7.25 stays whole. A rating of 0
        // that was sent reads "0", unlike a missing one, which gives an empty string.
        QTest::newRow("rating 7.0") << QByteArray(R"({"mean_rating":7.0})") << "ratingText" << "7";
        QTest::newRow("rating 7.25") << QByteArray(R"({"mean_rating":7.25})") << "ratingText" << "7.25";
        QTest::newRow("rating 0") << QByteArray(R"({"mean_rating":0})") << "ratingText" << "0";
        QTest::newRow("rating 6.1") << QByteArray(R"({"mean_rating":6.1})") << "ratingText" << "6.1";
        QTest::newRow("year") << QByteArray(R"({"release_date":"2019-05-01"})") << "year" << "2019";
        QTest::newRow("bare year") << QByteArray(R"({"release_date":"2019"})") << "year" << "2019";
        // A date that does not begin with a year gives 0, the same as no date.
        QTest::newRow("TBA") << QByteArray(R"({"release_date":"TBA"})") << "year" << "0";
        // A rating of 0 counts as no rating, but 0 votes stay a real 0, hence "none/0".
        QTest::newRow("imdb 0 absent") << QByteArray(R"({"imdb_rating":0,"imdb_votes":0})") << "imdb" << "none/0";
        // The fraction is cut off before the test for zero: 0.9 becomes 0 and so counts as absent.
        // In the next row 93.6 becomes 93, not 94.
        QTest::newRow("metacritic 0.9") << QByteArray(R"({"metacritic_rating":0.9})") << "metacritic" << "none";
        QTest::newRow("rt 93.6") << QByteArray(R"({"rotten_tomatoes_rating":93.6})") << "rt" << "93";
        QTest::newRow("real score kept") << QByteArray(R"({"letterboxd_rating":3.456})") << "letterboxd" << "3.456";
        // A negative count becomes 0, and a fraction is dropped, so 3.7 seasons read as 3.
        QTest::newRow("seasons -1") << QByteArray(R"({"season_number":-1,"episode_count":0})") << "seasons" << "0/0";
        QTest::newRow("seasons 3") << QByteArray(R"({"season_number":3.7,"episode_count":24})") << "seasons" << "3/24";
        // A string is taken as it is, and an object gives its title or its name. An object with
        // neither still holds a place as an empty entry, seen between "Heist" and "7". Plain
        // numbers, true and null turn into their text.
        QTest::newRow("genres") << QByteArray(R"({"genres":["Drama",{"title":"Crime"},{"name":"Heist"},{"id":4},7,true,null]})")
                                << "genres" << "Drama|Crime|Heist||7|true|null";
        // The id is found behind another parameter and is cut at 11 characters, so the trailing
        // "xyz" is dropped. The row with 10 characters gives none, as that is too short.
        QTest::newRow("trailer watch") << QByteArray("{\"trailer_url\":\"https://www.youtube.com/watch?feature=x&v=aqz-KE-bpKQxyz\"}")
                                       << "youTubeId" << "aqz-KE-bpKQ";
        QTest::newRow("trailer embed") << QByteArray("{\"trailer_url\":\"https://youtube.com/embed/ScMzIvxBSi4\"}") << "youTubeId" << "ScMzIvxBSi4";
        QTest::newRow("trailer short") << QByteArray("{\"trailer_url\":\"http://youtu.be/M7lc1UVf-VE?t=3\"}") << "youTubeId" << "M7lc1UVf-VE";
        QTest::newRow("trailer 10 chars") << QByteArray("{\"trailer_url\":\"https://www.youtube.com/watch?v=shortid123\"}") << "youTubeId" << "none";
        QTest::newRow("trailer other site") << QByteArray("{\"trailer_url\":\"https://vimeo.com/76979871\"}") << "youTubeId" << "none";
        // The host is matched with its case, so capitals are not recognised even though the rest
        // of the address is a good embed link.
        QTest::newRow("trailer capital host") << QByteArray("{\"trailer_url\":\"https://YOUTUBE.com/embed/ScMzIvxBSi4\"}") << "youTubeId" << "none";
        QTest::newRow("backdrop sent") << QByteArray("{\"backdrop\":\"https://x.test/b.jpg\"}") << "backdropUrl" << "https://x.test/b.jpg";
    }

    void fieldRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const auto read = detailFrom(Json::parse(body.toStdString()));
        QVERIFY(read.ok());
        const ContentDetail &d = *read.value;
        // Works for whole numbers and doubles alike. QString::number() writes a double with six
        // significant digits, enough for each score in the table.
        const auto opt = [](const auto &v) { return v ? QString::number(*v) : QStringLiteral("none"); };
        // A field name without a branch leaves this empty, and no row expects an empty string, so
        // a mistyped name fails instead of passing unnoticed.
        QString actual;
        if (field == "typeLabel") actual = d.typeLabel;
        else if (field == "contentType") actual = d.contentType;
        else if (field == "ratingText") actual = d.ratingText;
        else if (field == "year") actual = QString::number(d.year);
        else if (field == "imdb") actual = opt(d.imdbRating) + u'/' + opt(d.imdbVotes);
        else if (field == "metacritic") actual = opt(d.metacriticRating);
        else if (field == "rt") actual = opt(d.rottenTomatoesRating);
        else if (field == "letterboxd") actual = opt(d.letterboxdRating);
        else if (field == "seasons") actual = QString::number(d.seasonCount) + u'/' + QString::number(d.episodeCount);
        else if (field == "genres") actual = d.genres.join(u'|');
        else if (field == "youTubeId") actual = d.youTubeId().value_or(QStringLiteral("none"));
        else if (field == "backdropUrl") actual = d.backdropUrl();
        QCOMPARE(actual, expected);
    }

    void creditsLandInTheirLists()
    {
        // The entries cover the cases in turn: a director, an actor, both at once, a role that
        // belongs to neither list, no role at all, and an actor with an empty name.
        const auto read = detailFrom(Json::parse(std::string(
            R"({"cast":[)"
            R"({"person_id":1,"name":"Ada","role":"Director"},)"
            "{\"person_id\":2,\"name\":\"Ben\",\"role\":\"voice actor\",\"photo\":\"https://x.test/p.jpg\"},"
            R"({"person_id":3,"name":"Cleo","role":"Actor, Director"},)"
            R"({"name":"Dev","role":"writer"},)"
            R"({"person_id":5,"name":"Eve"},)"
            R"({"name":"","role":"Cast"}],)"
            "\"studios\":[{\"id\":4,\"title\":\"Warner\",\"photo\":\"https://x.test/s.png\"},{\"title\":\"\"}]}")));
        QVERIFY(read.ok());
        const ContentDetail &d = *read.value;
        QStringList directors, cast;
        for (const CreditedPerson &p : d.directors)
            directors << p.name + u':' + p.roleLabel;
        for (const CreditedPerson &p : d.cast)
            cast << p.name + u':' + p.roleLabel;
        // Cleo's role names both jobs, so she is in both lists with the full label. Dev the writer
        // and Eve without a role are in neither.
        QCOMPARE(directors, (QStringList{"Ada:Director", "Cleo:Actor, Director"}));
        // The label gets a capital first letter, so "voice actor" becomes "Voice actor". An empty
        // name does not drop the person; the initial is then a question mark.
        QCOMPARE(cast, (QStringList{"Ben:Voice actor", "Cleo:Actor, Director", ":Cast"}));
        QCOMPARE(d.cast.first().photo, std::optional<QString>(QStringLiteral("https://x.test/p.jpg")));
        QCOMPARE(d.cast.last().initial(), QStringLiteral("?"));
        QCOMPARE(d.cast.last().personId, std::nullopt);
        QCOMPARE(d.studios.size(), 2);
        QCOMPARE(d.studios[0].initial(), QStringLiteral("W"));
        QCOMPARE(d.studios[0].id, std::optional<qint64>(4));
        QCOMPARE(d.studios[1].initial(), QStringLiteral("?"));
        // A studio without a title or an id is kept as well, with "?" as its initial and no id.
        QCOMPARE(d.studios[1].id, std::nullopt);
    }

    // Each row has a single wrong value, so a failure can be traced to that key. The reader
    // neither converts the value nor skips it: "7.1" as text is not taken as 7.1, and 1 is not
    // taken as true.
    void wronglyTypedValuesFailTheWholeRead_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("title number") << QByteArray(R"({"title":5})");
        QTest::newRow("studios of numbers") << QByteArray(R"({"studios":[1]})");
        QTest::newRow("is_asian text") << QByteArray(R"({"is_asian":"yes"})");
        QTest::newRow("is_anime number") << QByteArray(R"({"is_anime":1})");
        QTest::newRow("rating as text") << QByteArray(R"({"imdb_rating":"7.1"})");
        QTest::newRow("id as text") << QByteArray(R"({"content_id":"12"})");
        QTest::newRow("votes as text") << QByteArray(R"({"total_number_of_votes":"12"})");
        QTest::newRow("mean as text") << QByteArray(R"({"mean_rating":"7.0"})");
        QTest::newRow("genres object") << QByteArray(R"({"genres":{"title":"x"}})");
        // A bare number in the genres list is accepted and turned into text, as fieldRules shows,
        // but a number as the title inside a genre object fails the read.
        QTest::newRow("genre title number") << QByteArray(R"({"genres":[{"title":4}]})");
        QTest::newRow("cast entry number") << QByteArray(R"({"cast":[3]})");
        QTest::newRow("role number") << QByteArray(R"({"cast":[{"name":"A","role":1}]})");
        QTest::newRow("person id text") << QByteArray(R"({"cast":[{"name":"A","role":"Actor","person_id":"4"}]})");
        QTest::newRow("trailer number") << QByteArray(R"({"trailer_url":7})");
        QTest::newRow("season text") << QByteArray(R"({"season_number":"2"})");
        QTest::newRow("not an object") << QByteArray(R"([{"content_id":12}])");
    }

    void wronglyTypedValuesFailTheWholeRead()
    {
        QFETCH(QByteArray, body);
        // Asks for a failure of the reading itself. An error status from the service is another
        // kind of failure, checked in the last slot.
        QVERIFY(failedReading(detailFrom(Json::parse(body.toStdString()))));
    }

    void standInFixtures()
    {
        // A number sent as text fails; markup stays text for the views to show as it is.
        QVERIFY(failedReading(settle(fetchDetail(9001, client()))));
        const auto markup = settle(fetchDetail(9002, client()));
        QVERIFY(markup.ok());
        QVERIFY(markup.value->title.contains(QStringLiteral("<img")));

        // Every catalogue title reads; together they hold every credit role and trailer form.
        int trailers = 0, studiosWithoutId = 0, bothLists = 0;
        // Both ends are included, so 21 titles are read. The totals are checked after the loop
        // because a single title need not have a trailer, a studio without an id or a person with
        // both roles.
        for (qint64 id = 101; id <= 121; ++id) {
            const auto read = settle(fetchDetail(id, client()));
            QVERIFY2(read.ok(), qPrintable(QString::number(id)));
            trailers += read.value->youTubeId().has_value();
            for (const Studio &s : read.value->studios)
                studiosWithoutId += !s.id;
            for (const CreditedPerson &p : read.value->directors)
                bothLists += p.roleLabel == QStringLiteral("Actor, Director");
        }
        QVERIFY(trailers > 5);
        QVERIFY(studiosWithoutId > 0);
        QVERIFY(bothLists > 0);
    }

    void similarReadsEntriesAndSendsTheLimit()
    {
        const auto read = settle(fetchSimilar(104, client()));
        QVERIFY(read.ok());
        QCOMPARE(read.value->size(), 12);
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/content/104/similar")).last().query, QByteArray("limit=12"));
        // An entry without an id stays in the list, so the twelve places hold and its neighbours
        // keep their positions.
        QVERIFY(!read.value->at(4).contentId);
        QCOMPARE(read.value->at(3).posterUrl(), QStringLiteral("https://cdn.quintaro.test/poster/.jpeg"));
        QVERIFY(read.value->at(0).posterUrl().startsWith(m_service->origin()));

        // One null among good entries fails the whole list; it is not skipped.
        m_service->script(QStringLiteral("/svc/api/content/12/similar"), {Answer{.json = Json::parse(R"({"similar":[{"title":"A"},null]})")}});
        QVERIFY(failedReading(settle(fetchSimilar(kScripted, client()))));
        // The next request has the same path and the same client, so without this the earlier
        // answer could be read again instead of the new script.
        client().clearCache();
        m_service->script(QStringLiteral("/svc/api/content/12/similar"), {Answer{.json = Json::parse(R"({})")}});
        const auto empty = settle(fetchSimilar(kScripted, client()));
        // A body without the "similar" key is a good answer with no entries, not a failure.
        QVERIFY(empty.ok() && empty.value->isEmpty());
    }

    void seasonButtonShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("labels");
        // Entries that are not objects are dropped here without failing the read, unlike a stray
        // number in the cast. The label may come under "text" or "label".
        QTest::newRow("bare list with strays") << QByteArray(R"([{"text":"S1"},7,"x",{"label":"S2"}])") << QStringList{"S1", "S2"};
        QTest::newRow("buttons") << QByteArray(R"({"buttons":[{"name":" S1 "}]})") << QStringList{"S1"};
        // A null "buttons" counts as absent, so "items" is read in its place.
        QTest::newRow("null buttons, items") << QByteArray(R"({"buttons":null,"items":[{"text":"A"},{"text":"B"}]})") << QStringList{"A", "B"};
        // Rows of buttons are flattened into one list in reading order, and the stray 5 is dropped
        // from inside its row.
        QTest::newRow("rows") << QByteArray(R"({"buttons":[[{"text":"A"},{"text":"B"}],[{"text":"C"},5]]})") << QStringList{"A", "B", "C"};
        // An empty "text" is still taken over "label", so the second button ends up blank and is
        // dropped. A null "text" gives way to the label, which leaves "M" as the result.
        QTest::newRow("blank labels dropped") << QByteArray(R"([{"label":"  "},{"text":"","label":"L"},{"text":null,"label":"M"}])") << QStringList{"M"};
        QTest::newRow("none") << QByteArray(R"({})") << QStringList{};
    }

    void seasonButtonShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, labels);
        QStringList read;
        // The parsed JSON goes straight to the reader, with no request, so these rows test the
        // shapes alone.
        for (const SeasonButton &b : seasonButtonsFrom(Json::parse(body.toStdString())))
            read << b.label;
        QCOMPARE(read, labels);
    }

    void seasonButtonsFromTheStandIn()
    {
        // The stand-in's series send each shape in turn; every one reads.
        int withButtons = 0;
        // The range runs past the titles read in standInFixtures. An id without buttons must still
        // read well and give an empty list, which is why the filled ones are counted apart.
        for (qint64 id = 101; id <= 140; ++id) {
            const auto read = settle(fetchSeasonButtons(id, client()));
            QVERIFY2(read.ok(), qPrintable(QString::number(id)));
            withButtons += !read.value->isEmpty();
            for (const SeasonButton &b : *read.value)
                QVERIFY2(!b.url.contains(QStringLiteral("t.me/")), qPrintable(b.url));
        }
        QVERIFY(withButtons > 3);
        m_service->script(QStringLiteral("/svc/api/content/12/buttons"), {Answer{.json = Json::parse(R"({"buttons":"x"})")}});
        // A string under "buttons" fails the read, whereas null there is accepted.
        QVERIFY(failedReading(settle(fetchSeasonButtons(kScripted, client()))));
    }

    void telegramLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short host") << "https://t.me/Bot?start=a" << "https://telegram.dog/Bot?start=a";
        QTest::newRow("http www") << "http://www.t.me/Bot" << "https://telegram.dog/Bot";
        QTest::newRow("second host") << "https://telegram.me/Bot#x" << "https://telegram.dog/Bot#x";
        // The match is case-sensitive, so this address comes back unchanged.
        QTest::newRow("capitals") << "https://T.ME/Bot" << "https://T.ME/Bot";
        // The host must stand right after the scheme and end there. Neither "t.me" inside a path
        // nor a longer host that begins with it is rewritten.
        QTest::newRow("other") << "https://example.net/t.me/x" << "https://example.net/t.me/x";
        QTest::newRow("lookalike") << "https://t.me.evil.test/x" << "https://t.me.evil.test/x";
    }

    void telegramLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(toTelegramWebLink(url), expected);
    }

    void buttonTokens_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        // Percent escapes are decoded, but a plus sign is kept as a plus and does not become a
        // space.
        QTest::newRow("escaped space") << "https://x.test/b?start=s01%20e02" << "s01 e02";
        QTest::newRow("plus stays") << "https://x.test/b?start=a+b" << "a+b";
        // The value ends at the next "&", and in the row below at the "#", so what follows never
        // gets into the token.
        QTest::newRow("after others") << "https://x.test/b?ref=1&start=tok&x=2" << "tok";
        QTest::newRow("before fragment") << "https://x.test/b?start=tok#top" << "tok";
        QTest::newRow("none") << "https://x.test/b?begin=1" << "(none)";
        // An escape that can't be decoded leaves the text as it was sent; the button does not lose
        // its token.
        QTest::newRow("malformed escape") << "https://x.test/b?start=50%zz" << "50%zz";
        QTest::newRow("lone percent") << "https://x.test/b?start=50%" << "50%";
    }

    void buttonTokens()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        const SeasonButton button{QStringLiteral("S"), url};
        QCOMPARE(button.token().value_or(QStringLiteral("(none)")), token);
    }

    void failuresReachTheCallerUnchanged()
    {
        const auto missing = settle(fetchDetail(99999, client()));
        // Checked before the status is read, since apiError() is used through a pointer on the
        // next line.
        QVERIFY(missing.apiError());
        QCOMPARE(missing.apiError()->status(), std::optional<int>(404));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDetailData)
#include "test_detail_data.moc"
