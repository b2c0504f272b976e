// The catalogue fetchers against the stand-in over real HTTP: what they send (as the service's
// request log sees it), how they read the service's real answers, and which malformed rows
// they skip and which fail the whole call.

#include "support/client_rig.h"
#include "core/catalogue/catalogue_api.h"
#include "core/catalogue/files_api.h"
#include "core/catalogue/franchise_api.h"
#include "core/catalogue/home_api.h"
#include "core/catalogue/interactions_api.h"
#include "core/catalogue/lists_api.h"
#include "core/catalogue/saved_api.h"
#include "support/log_capture.h"
#include "support/stand_in.h"
#include "catalogue_ids.h"
#include "support/test_main.h"

#include <QTest>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

int skippedRowLines(const LogCapture &log)
{
    const QStringList lines = log.lines();
    return int(std::count_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("[api] skipped a malformed row: "));
    }));
}

} // namespace

class TestCatalogueFetchers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    ApiClient &client() { return m_rig->api(); }

    // The query of the last request of exactly this path, as sent.
    QByteArray lastQuery(const QString &path)
    {
        const auto requests = m_service->log(path);
        // The placeholder keeps "no request was made" apart from "a request without a query",
        // which gives an empty array.
        return requests.isEmpty() ? QByteArray("(no request)") : requests.last().query;
    }

    // The session cookie stays in this rig's client, so later calls of the same test are signed in
    // and the next test starts signed out again.
    void signIn(const QString &email = QString::fromLatin1(kAda.email),
                const QString &password = QString::fromLatin1(kAda.password))
    {
        const Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // A title id of the catalogue found through search, so tests do not hard-code fixture ids.
    qint64 titleNamed(const QString &name)
    {
        // Search also returns near matches, so the title is compared exactly. A failed call and a
        // missing title both give 0, which callers must check for.
        const auto found = settle(fetchSearch(name, std::nullopt, client()));
        for (const ApiContent &t : found.value.value_or(QList<ApiContent>{}))
            if (t.title == name)
                return t.contentId;
        return 0;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Runs before each data row as well. The reset empties the request log, which lets tests
    // compare absolute request counts.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    // The client goes before the service is reset for the next test, so none of its calls can
    // reach the new log.
    void cleanup() { m_rig.reset(); }

    void homeReadsEveryRail()
    {
        const auto home = settle(fetchHome(client()));
        QVERIFY(home.ok());
        QCOMPARE(m_service->log("/svc/api/home").size(), 1);
        QCOMPARE(lastQuery("/svc/api/home"), QByteArray());

        QStringList keys;
        // A row without a key would show up as "-" in the comparison instead of disappearing from
        // it.
        for (const ApiHomeRow &row : home.value->rows)
            keys << row.key.value_or("-");
        QCOMPARE(keys, (QStringList{"trending", "latest", "top_rated", "best_of", "franchises",
                                    "movies_by_genre", "anime_by_genre", "asian_by_genre", "series_picks",
                                    "drama_by_romance", "editors_choice"}));

        // byType is a list of pairs and not a map, so the order of the slices can be checked:
        // "all" comes first.
        const ApiHomeRow trending = *home.value->row("trending");
        QCOMPARE(trending.byType.first().first, "all");
        QCOMPARE(trending.byType.first().second.size(), 24);
        // Ids written as text read as numbers; every card has its poster on the stand-in.
        for (const ApiContent &t : trending.firstSlice()) {
            QVERIFY(t.contentId > 100);
            QVERIFY2(t.posterUrl.startsWith(m_service->origin() + "/poster/"), qPrintable(t.posterUrl));
        }

        const ApiHomeRow franchises = *home.value->row("franchises");
        QCOMPARE(franchises.franchises.size(), 8);
        QCOMPARE(franchises.franchises.first().slug, "star-voyage");
        QVERIFY(!franchises.franchises.first().entries.isEmpty());

        // The tail is what follows the first five rails: 11 - 5 = 6, from movies_by_genre to
        // editors_choice. So tail[2] is asian_by_genre and tail[4] is drama_by_romance.
        const QList<ApiHomeRow> tail = home.value->tail();
        QCOMPARE(tail.size(), 6);
        QCOMPARE(tail.first().defaultSlug, "action-movies");           // "defaultBucket"
        QCOMPARE(tail[1].defaultSlug, "shonen-anime");                  // "selectedBucket"
        QCOMPARE(tail[1].firstSlice().size(), 24);                      // no "content": the slices
        QCOMPARE(tail[2].defaultSlug, "k-drama");                       // null "defaultSlug"
        QCOMPARE(tail[2].buckets.size(), 3);
        QCOMPARE(tail[4].slug, "romance-drama");
    }

    // One fault at each depth: in a title, in a row, in the list of rows, and in the answer
    // itself. Home is read strictly, so one bad title fails the call although the title beside it
    // is fine.
    void homeFailsOnOneMalformedRow_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("a title with a number for its name")
            << QByteArray(R"({"rows": [{"key": "a", "content": [{"content_id": 1}, {"title": 3}]}]})");
        QTest::newRow("a row that is not an object") << QByteArray(R"({"rows": [{"key": "a"}, 7]})");
        QTest::newRow("rows not a list") << QByteArray(R"({"rows": {}})");
        QTest::newRow("answer not an object") << QByteArray(R"([{"key": "a"}])");
    }

    void homeFailsOnOneMalformedRow()
    {
        QFETCH(QByteArray, answer);
        m_service->script("/svc/api/home", {Answer::withJson(parseJson(answer))});
        QVERIFY(failedReading(settle(fetchHome(client()))));
    }

    void serviceRefusalsReachTheCaller()
    {
        // The status and the text of the service's "message" field must both come through
        // unchanged.
        m_service->script("/svc/api/home", {Answer::withJson({{"message", "Maintenance"}}, 403)});
        const auto home = settle(fetchHome(client()));
        QCOMPARE(home.apiError()->status(), 403);
        QCOMPARE(home.apiError()->message(), "Maintenance");
    }

    void watchTypeRail()
    {
        const auto first = settle(fetchWatchType("k-drama", 24, client()));
        QCOMPARE(first.value->size(), 24);
        QCOMPARE(lastQuery("/svc/api/watch-type/k-drama"), "limit=24");
        // A rail pages by asking again for 24 more than it holds.
        const auto more = settle(fetchWatchType("k-drama", 48, client()));
        QCOMPARE(lastQuery("/svc/api/watch-type/k-drama"), "limit=48");
        QCOMPARE(more.value->size(), 40); // the whole pool
        // Asking for more must repeat the titles already held, in the same order; otherwise a rail
        // would reshuffle while it grows.
        QCOMPARE(idsOf(more.value->mid(0, 24)), idsOf(*first.value));
    }

    void watchTypeReadsEveryListForm_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("titles");
        QTest::addColumn<bool>("fails");
        QTest::newRow("items when no content") << QByteArray(R"({"items": [{"content_id": 1}]})") << 1 << false;
        // A null "content" counts as absent, so the next known key is tried.
        QTest::newRow("results") << QByteArray(R"({"content": null, "results": [{}, {}]})") << 2 << false;
        QTest::newRow("bare list") << QByteArray(R"([{"content_id": 1}, {"content_id": 2}])") << 2 << false;
        // An object without a list under a known key is an empty rail, not a failure.
        QTest::newRow("no list") << QByteArray(R"({"slug": "x"})") << 0 << false;
        QTest::newRow("one malformed title fails")
            << QByteArray(R"({"content": [{"content_id": 1}, {"title": 5}]})") << 0 << true;
        QTest::newRow("an entry not an object fails") << QByteArray(R"({"content": [{}, "x"]})") << 0 << true;
    }

    void watchTypeReadsEveryListForm()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, titles);
        QFETCH(bool, fails);
        m_service->script("/svc/api/watch-type/k-drama", {Answer::withJson(parseJson(answer))});
        const auto read = settle(fetchWatchType("k-drama", 24, client()));
        QCOMPARE(failedReading(read), fails);
        // A failed call has no value to look into, so the titles column counts just for rows that
        // succeed.
        if (!fails)
            QCOMPARE(read.value->size(), titles);
    }

    void watchTypePage()
    {
        const auto page = settle(fetchWatchTypePage("binge-worthy", 48, client()));
        QCOMPARE(page.value->items.size(), 48);
        QVERIFY(page.value->total > 48);
        QVERIFY(!page.value->capped);

        LogCapture log;
        // Of four entries, two are read. The title with a number for its name is skipped with a
        // log line, the bare 3 without one, hence a single line below. fetchWatchType fails on the
        // same kind of row.
        m_service->script("/svc/api/watch-type/crime-series",
                          {Answer::withJson(parseJson(R"({"content": [{"content_id": 1}, {"title": 5}, 3, {"content_id": 2}]})"))});
        const auto lenient = settle(fetchWatchTypePage("crime-series", 24, client()));
        QCOMPARE(idsOf(lenient.value->items), (QList<qint64>{1, 2}));
        QCOMPARE(lenient.value->total, 2); // no "total": the titles read
        QCOMPARE(skippedRowLines(log), 1);
    }

    void slugsGoIntoThePathAsOneSegment()
    {
        // The slash becomes %2F and the space %20. Left as it is, the slash would split the slug
        // into two path segments and address something else.
        const auto unknown = settle(fetchWatchType("a/b c", 24, client()));
        QCOMPARE(unknown.apiError()->status(), 404);
        // A path ending in a slash collects the requests below it, whatever slug they carry.
        const auto requests = m_service->log("/svc/api/watch-type/");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().target, "/svc/api/watch-type/a%2Fb%20c?limit=24");

        m_service->reset();
        // An empty or dot segment would change which path is addressed, since URL handling folds
        // such segments away. The fetchers answer 404 themselves, and the empty log below proves
        // that nothing was sent.
        for (const QString &slug : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
            QCOMPARE(settle(fetchWatchTypePage(slug, 24, client())).apiError()->status(), 404);
            QCOMPARE(settle(fetchFranchiseDetail(slug, client())).apiError()->message(), "Franchise not found");
        }
        QCOMPARE(m_service->log().size(), 0);
    }

    void watchTypeListing()
    {
        // The caller's limit of 10 is replaced by 48 in its own place, and the other filters keep
        // their order.
        const QueryItems filters{{"content_type", "ASIAN"}, {"limit", "10"}, {"sort_by", "rating"},
                                 {"sort_order", "desc"}};
        const auto page = settle(fetchWatchTypeListing("k-drama", filters, client()));
        QVERIFY(page.ok());
        QCOMPARE(lastQuery("/svc/api/watch-type/k-drama/content"),
                 "content_type=ASIAN&limit=48&sort_by=rating&sort_order=desc");
        // The service's answer carries an entry that is not an object: skipped.
        QCOMPARE(page.value->items.size(), 40);
        QCOMPARE(page.value->total, 40);
        // Compares neighbours, so it starts at 1. Equal ratings may follow each other.
        for (qsizetype i = 1; i < page.value->items.size(); ++i)
            QVERIFY(*page.value->items[i - 1].meanRating >= *page.value->items[i].meanRating);

        // Without a limit from the caller, 48 is added at the end. The comma inside a value is
        // sent as %2C.
        settle(fetchWatchTypeListing("k-drama", {{"genres", "7,13"}}, client()));
        QCOMPARE(lastQuery("/svc/api/watch-type/k-drama/content"), "genres=7%2C13&limit=48");
    }

    void watchTypeListingSkipsOrFails()
    {
        // The two answers are given out in order, one for each call below. A malformed title fails
        // the listing; a bare list, which fetchWatchType would accept, reads as an empty page.
        m_service->script("/svc/api/watch-type/k-drama/content",
                          {Answer::withJson(parseJson(R"({"content": [{"content_id": 1}, {"title": 2}]})")),
                           Answer::withJson(parseJson(R"([{"content_id": 1}])"))});
        QVERIFY(failedReading(settle(fetchWatchTypeListing("k-drama", {}, client()))));
        // The new filter makes this a different query, so it cannot be answered from anything kept
        // of the first call.
        const auto listAnswer = settle(fetchWatchTypeListing("k-drama", {{"year_from", "2000"}}, client()));
        QVERIFY(listAnswer.value->items.isEmpty());
        QCOMPARE(listAnswer.value->total, 0);
    }

    void genresFromABareList()
    {
        const auto genres = settle(fetchGenres(client()));
        QCOMPARE(genres.value->size(), 16);
        QCOMPARE(genres.value->first(), (ApiGenre{1, "Action"})); // id written as text
        QCOMPARE(genres.value->at(1), (ApiGenre{2, "Adventure"}));

        // The null "genres" leads to "items". There the missing name reads as empty text, and the
        // entry that is not an object is skipped.
        m_service->script("/svc/api/home/genres", {Answer::withJson(parseJson(R"({"genres": null, "items": [{"id": 3}, "x"]})"))});
        ClientRig fresh(m_service->origin()); // the first answer sits in the memory cache
        QCOMPARE(*settle(fetchGenres(fresh.api())).value, (QList<ApiGenre>{{3, ""}}));
    }

    void trendingLatestAndTopRated()
    {
        LogCapture log;
        // The log capture spans the whole test, so the counts of skipped rows add up from call to
        // call.
        const auto week = settle(fetchTrending(24, "week", client()));
        QCOMPARE(lastQuery("/svc/api/home/trending"), "window=week&limit=24");
        QStringList slices;
        for (const auto &[slice, titles] : *week.value)
            slices << slice;
        QCOMPARE(slices, (QStringList{"all", "movie", "series", "anime", "asian"}));
        QCOMPARE(sliceOf(*week.value, "all").size(), 24);   // its malformed row skipped and logged
        QCOMPARE(sliceOf(*week.value, "movie").size(), 24); // its stray text skipped silently
        QCOMPARE(skippedRowLines(log), 1);
        const auto day = settle(fetchTrending(24, "day", client()));
        // The window must really change the answer; the same titles would mean that the parameter
        // was ignored or the cached week returned.
        QVERIFY(idsOf(sliceOf(*day.value, "all")) != idsOf(sliceOf(*week.value, "all")));

        const auto latest = settle(fetchLatest(12, client()));
        QCOMPARE(lastQuery("/svc/api/home/latest"), "limit=12");
        // The slice asked for has no titles here. sliceOf then gives an empty list, and the other
        // slices are unaffected.
        QVERIFY(sliceOf(*latest.value, "all").isEmpty());
        QCOMPARE(sliceOf(*latest.value, "series").size(), 12);
        QVERIFY(sliceOf(*latest.value, "series").first().updateNote);

        const auto top = settle(fetchTopRated(24, client()));
        QCOMPARE(lastQuery("/svc/api/home/top-rated"), "limit=24");
        QCOMPARE(top.value->items.size(), 24);
        QVERIFY(top.value->total > 24);
        QCOMPARE(skippedRowLines(log), 4); // one each: week, day, latest, top rated

        // A list where an object of slices belongs fails the call; it is not taken for an empty
        // answer.
        m_service->script("/svc/api/home/latest", {Answer::withJson(parseJson(R"({"byType": []})"))});
        // Asks for 36 because the answer for 12 is already in the memory cache and would hide the
        // scripted one.
        QVERIFY(failedReading(settle(fetchLatest(36, client()))));
    }

    void searchSendsTheTextAsTyped()
    {
        // Text of nothing but spaces gives an empty result without asking the service.
        QVERIFY(settle(fetchSearch("   ", std::nullopt, client())).value->isEmpty());
        QCOMPARE(m_service->log().size(), 0);

        LogCapture log;
        const auto cafe = settle(fetchSearch(QStringLiteral(" café "), std::nullopt, client()));
        // The outer spaces are sent as typed, as plus signs, and é goes out as its two UTF-8
        // bytes.
        QCOMPARE(lastQuery("/svc/api/search"), "q=+caf%C3%A9+&limit=20");
        QCOMPARE(cafe.value->size(), 1);
        QCOMPARE(cafe.value->first().title, QStringLiteral("Café Noir"));
        QCOMPARE(skippedRowLines(log), 1); // the service's malformed row

        const auto salt = settle(fetchSearch("Salt & Iron", QStringLiteral("SERIES"), client()));
        // Unescaped, the ampersand would end the q parameter after "Salt ". The type is appended
        // after the limit when one is given.
        QCOMPARE(lastQuery("/svc/api/search"), "q=Salt+%26+Iron&limit=20&content_type=SERIES");
        QCOMPARE(salt.value->first().title, "Salt & Iron");

        const auto star = settle(fetchSearch("star", std::nullopt, client()));
        // Search can return a franchise among the titles. Such a row carries a slug and a number
        // of entries to open it by.
        QCOMPARE(star.value->first().contentType, "FRANCHISE");
        QCOMPARE(star.value->first().franchiseSlug, "star-voyage");
        QCOMPARE(star.value->first().entryCount, 6);
    }

    void browse()
    {
        LogCapture log;
        // A preset is sent as given, with no limit added. The commas between countries are
        // escaped, so the whole list stays one value.
        const QueryItems preset{{"content_type", "MOVIE"}, {"min_rating", "7"}, {"min_votes", "50000"},
                                {"countries", "United States,United Kingdom,Japan"},
                                {"sort_by", "year"}, {"sort_order", "desc"}};
        const auto page = settle(fetchBrowse(preset, client()));
        QCOMPARE(lastQuery("/svc/api/content/browse"),
                 "content_type=MOVIE&min_rating=7&min_votes=50000"
                 "&countries=United+States%2CUnited+Kingdom%2CJapan&sort_by=year&sort_order=desc");
        QVERIFY(!page.value->items.isEmpty());
        // Everything found fits into the answer, so the page is not capped. The unfiltered call
        // below gets 60 of 150 and is.
        QCOMPARE(page.value->total, page.value->items.size());
        QVERIFY(!page.value->capped);
        // The ratings and votes are read from the titles themselves, to show that the filters took
        // effect in the service.
        for (const ApiContent &t : page.value->items) {
            QCOMPARE(t.typeLabel(), "Movie");
            QVERIFY(*t.meanRating >= 7);
            QVERIFY(*t.totalVotes >= 50000);
        }
        QCOMPARE(skippedRowLines(log), 1);

        const auto everything = settle(fetchBrowse({}, client()));
        QCOMPARE(everything.value->items.size(), 60);
        QCOMPARE(everything.value->total, 150);
        QVERIFY(everything.value->capped);

        // Browsing demands an object: a bare list fails here, whereas the watch-type listing turns
        // it into an empty page.
        m_service->script("/svc/api/content/browse", {Answer::withJson(parseJson("[]"))});
        // An unused filter, so that the scripted answer is fetched and not a cached one.
        QVERIFY(failedReading(settle(fetchBrowse({{"year_from", "1990"}}, client()))));
    }

    void franchises()
    {
        const auto cards = settle(fetchFranchiseCards(client()));
        QCOMPARE(lastQuery("/svc/api/franchise/cards"), "limit=200");
        QCOMPARE(cards.value->size(), 18); // the catalogue's sixteen and two extras
        const ApiFranchise &first = cards.value->first();
        QCOMPARE(first.titleCount, 6);
        QVERIFY(first.startYear <= first.endYear);

        LogCapture log;
        const auto bySlug = settle(fetchFranchiseDetail("star-voyage", client()));
        QCOMPARE(bySlug.value->name, "Star Voyage");
        QCOMPARE(bySlug.value->content.size(), 6); // the malformed row skipped
        QCOMPARE(skippedRowLines(log), 1);
        // The same call takes an id written as text in place of the slug.
        const auto byId = settle(fetchFranchiseDetail(QString::number(first.id), client()));
        QCOMPARE(byId.value->id, first.id);

        const auto unknown = settle(fetchFranchiseDetail("no-such-saga", client()));
        QCOMPARE(unknown.apiError()->status(), 404);

        // The service answers this request normally, so the 404 and its message come from the
        // fetcher: an answer that is not an object is treated as a franchise that does not exist.
        m_service->script("/svc/api/franchise/ember-falls", {Answer::withJson(parseJson("[]"))});
        const auto notAnObject = settle(fetchFranchiseDetail("ember-falls", client()));
        QCOMPARE(notAnObject.apiError()->status(), 404);
        QCOMPARE(notAnObject.apiError()->message(), "Franchise not found");
    }

    void franchiseCardsReadEveryListForm_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("fails");
        QTest::newRow("bare list") << QByteArray(R"([{"id": 3}, {"id": 4}])") << 2 << false;
        QTest::newRow("items") << QByteArray(R"({"franchises": null, "items": [{"id": 3}]})") << 1 << false;
        QTest::newRow("no list") << QByteArray(R"({"total": 0})") << 0 << false;
        // Stricter than genres, whose ids may be written as text: here a text id fails the whole
        // call.
        QTest::newRow("an id written as text fails") << QByteArray(R"({"franchises": [{"id": "3"}]})") << 0 << true;
        QTest::newRow("an entry not an object fails") << QByteArray(R"({"franchises": [{"id": 3}, 4]})") << 0 << true;
    }

    void franchiseCardsReadEveryListForm()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, cards);
        QFETCH(bool, fails);
        m_service->script("/svc/api/franchise/cards", {Answer::withJson(parseJson(answer))});
        const auto read = settle(fetchFranchiseCards(client()));
        QCOMPARE(failedReading(read), fails);
        if (!fails)
            QCOMPARE(read.value->size(), cards);
    }

    void publicListsAndListPages()
    {
        const auto films = settle(fetchPublicLists("votes", "MOVIE", client()));
        // The arguments come as sort and type, but the query carries the type first.
        QCOMPARE(lastQuery("/svc/api/lists/public"), "type=MOVIE&sort=votes&limit=24");
        QCOMPARE(films.value->items.size(), 10);
        QCOMPARE(films.value->total, 10);
        for (qsizetype i = 1; i < films.value->items.size(); ++i)
            QVERIFY(films.value->items[i - 1].score >= films.value->items[i].score);
        for (const ApiList &l : films.value->items) {
            QVERIFY(l.editedLabel());
            QVERIFY(l.description); // "description", else "computedSubtitle"
            // With nobody signed in the count is absent, which is not the same as 0 watched.
            QVERIFY(!l.watchedCount); // nobody signed in
        }

        LogCapture log;
        const auto detail = settle(fetchListDetail(films.value->items.first().id, client()));
        QCOMPARE(lastQuery(QStringLiteral("/svc/api/lists/%1").arg(films.value->items.first().id)), "limit=60");
        QCOMPARE(detail.value->itemCount, films.value->items.first().itemCount);
        // The detail asks for at most 60 titles, so a longer list shows fewer titles than its
        // itemCount says.
        QCOMPARE(detail.value->content.size(), std::min<qint64>(60, detail.value->itemCount));

        // List 5 carries one broken row on top of its counted titles: skipping it leaves exactly
        // itemCount titles and one log line.
        const auto withMalformedRow = settle(fetchListDetail(5, client()));
        QCOMPARE(withMalformedRow.value->content.size(), withMalformedRow.value->itemCount);
        QCOMPARE(skippedRowLines(log), 1);

        // A private list looks like a missing one to a stranger. The owner opens the same list in
        // the next test.
        const auto privateList = settle(fetchListDetail(41, client()));
        QCOMPARE(privateList.apiError()->status(), 404);

        m_service->script("/svc/api/lists/3", {Answer::withJson(parseJson("[1, 2]"))});
        const auto bare = settle(fetchListDetail(3, client()));
        QCOMPARE(bare.apiError()->status(), 404);
        QCOMPARE(bare.apiError()->message(), "List not found");

        // The first list is fine and the second has a text id; the whole call fails, with no
        // partial result.
        m_service->script("/svc/api/lists/public", {Answer::withJson(parseJson(R"({"items": [{"id": 1}, {"id": "2"}]})"))});
        QVERIFY(failedReading(settle(fetchPublicLists("votes", "ANIME", client()))));
    }

    void signedInListsCarryTheirOwnCounts()
    {
        signIn();
        const auto series = settle(fetchPublicLists("az", "SERIES", client()));
        QCOMPARE(lastQuery("/svc/api/lists/public"), "type=SERIES&sort=az&limit=24");
        int counted = 0;
        // Adds 1 for each list that has a count, even a count of 0. The check below needs some
        // lists with one and some without, which proves that both cases are read.
        for (const ApiList &l : series.value->items)
            counted += l.watchedCount.has_value(); // "watched_count" for some lists
        QVERIFY(counted > 0 && counted < series.value->items.size());
        QVERIFY(settle(fetchListDetail(41, client())).ok()); // the owner sees a private list
    }

    void savedItemsAndVotes()
    {
        // Without a session the service refuses; the saved sets are then empty, not a failure.
        QVERIFY(settle(SavedApi::franchises(client())).value->isEmpty());
        QVERIFY(settle(SavedApi::lists(client())).value->isEmpty());

        signIn();
        // Sets are compared, so the order in which the service lists the ids does not matter.
        QCOMPARE(*settle(SavedApi::franchises(client())).value, (QSet<qint64>{1, 4}));
        QCOMPARE(*settle(SavedApi::lists(client())).value, (QSet<qint64>{2, 5, 9}));

        QVERIFY(settle(SavedApi::saveList(7, client())).ok());
        QVERIFY(settle(SavedApi::unsaveFranchise(1, client())).ok());
        // The writes emptied the memory cache: these read the service again.
        QCOMPARE(*settle(SavedApi::lists(client())).value, (QSet<qint64>{2, 5, 9, 7}));
        QCOMPARE(*settle(SavedApi::franchises(client())).value, (QSet<qint64>{4}));
        // Writes report their failures, unlike the reads of the saved sets, which turn them into
        // an empty set.
        QCOMPARE(settle(SavedApi::saveFranchise(999, client())).apiError()->status(), 404);

        settle(SavedApi::voteList(3, -1, client()));
        settle(SavedApi::voteList(3, 1, client()));
        // A vote of 0 withdraws the vote: it is sent as a DELETE without a body, where -1 and 1
        // are POSTs carrying the value.
        settle(SavedApi::voteList(3, 0, client()));
        const auto votes = m_service->log("/svc/api/lists/3/vote");
        QCOMPARE(votes.size(), 3);
        QCOMPARE(votes[0].method, "POST");
        QCOMPARE(dumpJson(votes[0].json()), R"({"value":-1})");
        QCOMPARE(dumpJson(votes[1].json()), R"({"value":1})");
        QCOMPARE(votes[2].method, "DELETE");
        QVERIFY(votes[2].body.isEmpty());
    }

    void savedIdsSwallowEveryFailure()
    {
        signIn();
        // Three failures, because a failed read is tried three times. With fewer, a retry would
        // reach the real answer and the set would not be empty.
        m_service->script("/svc/api/saved/lists", {Answer{.status = 500, .times = 3}});
        QVERIFY(settle(SavedApi::lists(client())).value->isEmpty());
        // The id 1 is readable, but the bad entry after it fails the reading, so the result is
        // empty and not {1}.
        m_service->script("/svc/api/saved/franchises", {Answer::withJson(parseJson(R"({"ids": [1, {"id": "2"}]})"))});
        QVERIFY(settle(SavedApi::franchises(client())).value->isEmpty());
    }

    void interactionsAndMarkedTitles()
    {
        // Signed out, this read passes the refusal on, where the saved sets would come back empty.
        QCOMPARE(settle(fetchInteractions(client())).apiError()->status(), 401);
        signIn();
        const auto marks = settle(fetchInteractions(client()));
        QCOMPARE(marks.value->watchlist, (QSet<qint64>{101, 102}));
        QCOMPARE(marks.value->watched, (QSet<qint64>{103}));
        QCOMPARE(marks.value->liked, (QSet<qint64>{103, 104}));

        // A mark on a title the catalogue does not hold comes back without a title: skipped.
        QVERIFY(settle(client().postJson("/api/interactions/watched", Json{{"contentId", 77}})).ok());
        const auto watched = settle(fetchMyInteraction("watched", std::nullopt, client()));
        QCOMPARE(lastQuery("/svc/api/interactions/watched"), QByteArray());
        QCOMPARE(idsOf(watched.value->items), (QList<qint64>{103}));
        // The mark on title 77 is not counted either: the total matches the titles that could be
        // read.
        QCOMPARE(watched.value->total, 1);

        const auto watchlist = settle(fetchMyInteraction("watchlist", 1, client())); // a bare list
        QCOMPARE(lastQuery("/svc/api/interactions/watchlist"), "limit=1");
        QCOMPARE(idsOf(watchlist.value->items), (QList<qint64>{102}));

        // Clearing returns how many marks were removed: 2 now, and 0 when repeated below.
        QCOMPARE(*settle(clearLikedHistory(client())).value, 2);
        QCOMPARE(m_service->log("/svc/api/interactions/liked").last().method, "DELETE");
        // The marks were read before with two likes. An empty set here shows that the DELETE also
        // dropped the cached answer.
        QVERIFY(settle(fetchInteractions(client())).value->liked.isEmpty());
        QCOMPARE(*settle(clearLikedHistory(client())).value, 0);

        // The last argument ties the script to DELETE requests. An answer without a count reads as
        // 0.
        m_service->script("/svc/api/interactions/watchlist", {Answer::withJson(nullptr)}, "DELETE");
        QCOMPARE(*settle(clearWatchlistHistory(client())).value, 0);
    }

    void collectionProgressCountsWatchedTitles()
    {
        signIn();
        const auto saga = settle(fetchFranchiseDetail("star-voyage", client()));
        // Marks four of the saga's six titles, the number expected for franchise 1 below.
        for (const ApiContent &t : saga.value->content.mid(0, 4))
            QVERIFY(settle(client().postJson("/api/interactions/watched", Json{{"contentId", t.contentId}})).ok());
        // Home is read after the marks, because writes empty the memory cache. It has to be in the
        // cache when the progress call is made.
        QVERIFY(settle(fetchHome(client())).ok());

        const auto progress = settle(fetchCollectionProgress({1, 2, 999}, {1, 2}, client()));
        QCOMPARE(progress.value->franchises.value(1), 4);
        QCOMPARE(progress.value->franchises.value(2), 0);
        // An id the service does not know is missing from the result. value() would give 0 for it
        // as well, so contains() is needed to tell the two apart.
        QVERIFY(!progress.value->franchises.contains(999));
        QCOMPARE(progress.value->lists.size(), 2);
        const auto sent = m_service->log("/svc/api/interactions/collection-progress");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dumpJson(sent.first().json()), R"({"listIds":[1,2],"franchiseIds":[1,2,999]})");

        // A read sent as a POST leaves the catalogue answers in the memory cache.
        QVERIFY(settle(fetchHome(client())).ok());
        // Still one request: the second home came from the cache, so the progress POST did not
        // empty it.
        QCOMPARE(m_service->count("/svc/api/home"), 1);
    }

    // A pass holds up to 60 ids of each kind, and both kinds are cut side by side. 130 lists make
    // 60, 60 and 10; the 10 franchises all travel in the first pass. With no ids, nothing is sent.
    void collectionProgressPasses_data()
    {
        QTest::addColumn<int>("lists");
        QTest::addColumn<int>("franchises");
        QTest::addColumn<QString>("passes"); // list ids + franchise ids of each POST
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("130 lists, 10 franchises") << 130 << 10 << "60+10 60+0 10+0";
        QTest::newRow("exactly 60 lists") << 60 << 0 << "60+0";
        QTest::newRow("61 franchises") << 0 << 61 << "0+60 0+1";
    }

    void collectionProgressPasses()
    {
        QFETCH(int, lists);
        QFETCH(int, franchises);
        QFETCH(QString, passes);
        signIn();
        QList<qint64> listIds, franchiseIds;
        for (int i = 0; i < lists; ++i)
            listIds << i + 1;
        for (int i = 0; i < franchises; ++i)
            franchiseIds << i + 1;
        QVERIFY(settle(fetchCollectionProgress(franchiseIds, listIds, client())).ok());
        QStringList seen;
        for (const auto &request : m_service->log("/svc/api/interactions/collection-progress")) {
            // A kind with no ids left is absent from the body, so the default empty array makes it
            // count as 0.
            const Json body = request.json();
            seen << QStringLiteral("%1+%2").arg(body.value("listIds", Json::array()).size())
                        .arg(body.value("franchiseIds", Json::array()).size());
            QVERIFY(!body.contains("listIds") || !body["listIds"].empty()); // no empty keys sent
            QVERIFY(!body.contains("franchiseIds") || !body["franchiseIds"].empty());
        }
        QCOMPARE(seen.join(u' '), passes);
    }

    void collectionProgressDropsAFailedPass()
    {
        signIn();
        QList<qint64> listIds;
        // 70 ids make two passes, of 60 and 10, so one can fail while the other succeeds.
        for (int i = 0; i < 70; ++i)
            listIds << i + 1;
        // The first answer covers the three attempts of the first pass, the second serves the
        // other pass. From that one "x" is dropped as a key that is no number and "5" as a value
        // that is text, while 2.0 reads as 2. The list under "franchises" counts as no progress.
        // The count below is 3 + 1 = 4 requests.
        m_service->script("/svc/api/interactions/collection-progress",
                          {Answer{.status = 500, .times = 3},
                           Answer::withJson(parseJson(R"({"lists": {"12": 3, "x": 4, "13": "5", "14": 2.0}, "franchises": []})"))});
        const auto progress = settle(fetchCollectionProgress({}, listIds, client()));
        QVERIFY(progress.ok());
        QCOMPARE(progress.value->lists, (QHash<qint64, qint64>{{12, 3}, {14, 2}}));
        // The first pass was tried three times before it was dropped.
        QCOMPARE(m_service->count("/svc/api/interactions/collection-progress"), 4);
    }

    // A pass that fails once is tried again, as a read: the memory cache stays.
    void collectionProgressRetriesAPass()
    {
        signIn();
        // The 503 is used up by the first attempt and the retry gets the real numbers, so two
        // requests are expected for one pass.
        m_service->script("/svc/api/interactions/collection-progress",
                          {Answer{.status = 503}, Answer::withJson(parseJson(R"({"lists": {"7": 2}})"))});
        const auto progress = settle(fetchCollectionProgress({}, {7}, client()));
        QVERIFY(progress.ok());
        QCOMPARE(progress.value->lists, (QHash<qint64, qint64>{{7, 2}}));
        QCOMPARE(m_service->count("/svc/api/interactions/collection-progress"), 2);
    }

    void releaseFiles()
    {
        const qint64 film = titleNamed(QStringLiteral("Café Noir"));
        QVERIFY(film > 0);
        const auto files = settle(fetchFiles(film, client()));
        QCOMPARE(lastQuery(QStringLiteral("/svc/api/content/%1/files").arg(film)), QByteArray());
        QVERIFY(files.ok());
        QSet<qint64> ids;
        for (qsizetype i = 0; i < files.value->size(); ++i) {
            const ApiFile &f = files.value->at(i);
            QVERIFY2(!ids.contains(f.id), "a file listed twice is kept once");
            ids.insert(f.id);
            QVERIFY(!f.resolutionLabel.isEmpty()); // from the row, or from its label group
            QVERIFY(f.channelId && f.messageId);
            // Files come sorted by position. Equal positions are allowed, and the first file has
            // none before it to compare with.
            if (i > 0)
                QVERIFY(files.value->at(i - 1).position <= f.position);
        }
        // Guards the loop above, which would pass without checking anything on an empty list.
        QVERIFY(files.value->size() >= 5);

        const qint64 series = titleNamed(QStringLiteral("Salt & Iron"));
        // A title without files gives an empty list; an unknown title, such as 99 below, is an
        // error.
        QVERIFY(settle(fetchFiles(series, client())).value->isEmpty());
        QCOMPARE(settle(fetchFiles(99, client())).apiError()->status(), 404);
    }

    void peopleAndStudiosReadAsTitles()
    {
        // Their fetchers belong to the collection pages; the stand-in's answers must still be
        // readable title rows.
        for (const QString path : {"/api/people/1", "/api/studios/2"}) {
            const auto answer = settle(client().getJson(path));
            QVERIFY(answer.ok());
            // One kind of page lists its titles under "knownFor", the other under "titles". The
            // reference points into the answer, which must stay alive through the loop.
            const Json &rows = answer.value->contains("knownFor") ? answer.value->at("knownFor")
                                                                   : answer.value->at("titles");
            // Without this, an empty list would pass the loop below unchecked.
            QVERIFY(!rows.empty());
            for (const Json &row : rows)
                QVERIFY(ApiContent::fromJson(row).contentId > 100);
        }
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCatalogueFetchers)
#include "test_catalogue_fetchers.moc"
