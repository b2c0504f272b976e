// The public indexes against the stand-in over real HTTP: the lists index (stale replies dropped,
// captions, orders, votes with their rollback, progress, new lists, catalogue refreshes), the
// franchises index (the day's order, pins, search, sorts, saving, id 0, progress) and the
// franchise page's loading and saving.

#include "devservice/test_accounts.h"

#include "core/catalogue/own_lists_api.h"
#include "core/utils/json.h"
#include "features/collection/collections_head.h"
#include "features/collection/franchise_order.h"
#include "features/collection/franchise_page_controller.h"
#include "features/collection/franchises_index_controller.h"
#include "features/collection/lists_index_controller.h"

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

// Used for scripting and counting requests and also for building the catalogue cache's key, so it
// has to be the exact path the client asks for.
constexpr char kPublicListsPath[] = "/svc/api/lists/public";
constexpr char kCardsRoute[] = "/svc/api/franchise/cards";
constexpr char kProgressRoute[] = "/svc/api/interactions/collection-progress";
// 86,400,000 ms. Advancing the clock by it moves the UTC date by exactly one and keeps the time of
// day.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// A complete listing row, so that a test names only what it is about: id, name and score. Keys in
// extra replace the defaults of the same name.
Json indexRow(qint64 id, const char *name, qint64 score, Json extra = Json::object())
{
    Json row{{"id", id}, {"name", name}, {"score", score}, {"itemCount", 4}, {"owner", "mara"},
             {"ownerName", "Mara Halvorsen"}, {"saves", 3}, {"previewPosters", Json::array()}};
    row.update(extra);
    return row;
}

Json franchiseRow(qint64 id, const std::string &name, Json extra = Json::object())
{
    // The slug is the name with hyphens for blanks and its case kept: "Lone Saga" becomes
    // "Lone-Saga", the form the tests compare with.
    std::string slug = name;
    std::replace(slug.begin(), slug.end(), ' ', '-');
    Json row{{"id", id}, {"name", name}, {"slug", slug}, {"titleCount", 3}, {"avgRating", 7.0},
             {"totalVotes", 100}, {"entries", Json::array()}};
    row.update(extra);
    return row;
}

FranchiseItem franchiseItem(const QString &slug, const QString &name, QStringList titles = {},
                            std::optional<double> rating = std::nullopt, std::optional<qint64> votes = std::nullopt)
{
    FranchiseItem item;
    // The remainder plus 1 lies in 1 to 100000 and so is never 0, the id that the index treats as
    // having neither saving nor progress. Two slugs could share an id, which is why the order
    // tests compare slugs.
    item.id = qHash(slug) % 100000 + 1;
    item.slug = slug;
    item.name = name;
    for (const QString &t : titles)
        item.entries.append({t, QString()});
    // Left empty, the rating means "unrated", which sorts differently from a real 0.0.
    item.avgRating = rating;
    item.totalVotes = votes;
    return item;
}

QStringList slugsOf(const QList<FranchiseItem> &items)
{
    QStringList out;
    for (const FranchiseItem &i : items)
        out.append(i.slug);
    return out;
}

QStringList namesOfLists(const QList<ListItem> &items)
{
    QStringList out;
    for (const ListItem &i : items)
        out.append(i.name);
    return out;
}

ListItem listNamed(qint64 id, const QString &name, qint64 score = 0)
{
    // Owner, description and vote keep their defaults; a test that searches by them fills them in
    // itself.
    ListItem item;
    item.id = id;
    item.name = name;
    item.score = score;
    return item;
}

QStringList cardSlugs(const QVariantList &cards)
{
    // One entry for each card, in the order shown; a card without a slug would give an empty
    // string, so the length still equals the number of cards.
    QStringList out;
    for (const QVariant &c : cards)
        out.append(c.toMap().value("slug").toString());
    return out;
}

// An unknown slug gives an empty map, in which each value reads as false or null. A test that
// expects something to be absent from a card should first check that the map isn't empty, as the
// id 0 test does.
QVariantMap cardWithSlug(const QVariantList &cards, const QString &slug)
{
    for (const QVariant &c : cards)
        if (c.toMap().value("slug").toString() == slug)
            return c.toMap();
    return {};
}

} // namespace

class TestCollectionsIndex : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;

    // Matches the path and the method exactly, so the POSTs and DELETEs on one vote or save path
    // are counted apart and a longer path isn't mixed in.
    QList<StandIn::Request> requestsTo(const QString &path, const QByteArray &method)
    {
        QList<StandIn::Request> out;
        for (const StandIn::Request &r : m_service->log(path))
            if (r.method == method && r.path == path)
                out.append(r);
        return out;
    }

    // Only connects the controller to the rig. Nothing is requested until the test calls start(),
    // load() or a chooser, so a test can script its answers and attach its spies first.
    std::unique_ptr<ListsIndexController> listsIndex()
    {
        auto c = std::make_unique<ListsIndexController>();
        c->setClient(&m_rig->client);
        c->setAuth(&m_rig->auth);
        c->setUpdates(&m_rig->updates);
        return c;
    }

    std::unique_ptr<FranchisesIndexController> franchisesIndex()
    {
        auto c = std::make_unique<FranchisesIndexController>();
        c->setClient(&m_rig->client);
        c->setAuth(&m_rig->auth);
        c->setUpdates(&m_rig->updates);
        // The franchises index needs the clock for its day's order: the seed comes from this
        // clock's UTC date, so a test sets the wall time before the first load.
        c->setClock(&m_rig->clock);
        return c;
    }

    std::unique_ptr<FranchisePageController> franchisePage(const QString &slug)
    {
        auto c = std::make_unique<FranchisePageController>();
        c->setClient(&m_rig->client);
        c->setAuth(&m_rig->auth);
        // The slug comes last, when the client and the account are already in place.
        c->setSlug(slug);
        return c;
    }

    // Reads the results as shown, with votes laid over the service's rows and the query and sort
    // applied. An id that isn't shown gives a default item, so a score expected to be non-zero
    // fails instead of crashing.
    static ListItem shownList(const ListsIndexController &c, qint64 id)
    {
        for (const ListItem &i : c.resultItems())
            if (i.id == id)
                return i;
        return {};
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void cleanupTestCase()
    {
        // The rig goes before the service whose origin it was built with.
        m_rig.reset();
        m_service.reset();
    }
    void init()
    {
        // The tests compare absolute request counts, such as exactly one GET, so each has to begin
        // with an empty log and without scripts of the test before.
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    // --- pure parts -----------------------------------------------------------------------

    void seedAndShuffleKnownAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("hash");
        // A row with an empty list has no known order and checks only the hash.
        QTest::addColumn<QList<int>>("shuffled"); // of 0..9 with that seed
        // Worked out once with an independent implementation.
        QTest::newRow("empty") << QString() << quint32(2166136261u) << QList<int>{7, 0, 4, 3, 9, 6, 2, 5, 1, 8};
        QTest::newRow("a") << QStringLiteral("a") << quint32(3826002220u) << QList<int>{};
        QTest::newRow("new year") << QStringLiteral("2026-01-01") << quint32(2049302883u)
                                  << QList<int>{0, 4, 8, 3, 7, 1, 9, 2, 5, 6};
        QTest::newRow("next day") << QStringLiteral("2026-01-02") << quint32(2066080502u)
                                  << QList<int>{8, 1, 9, 0, 6, 4, 5, 2, 7, 3};
        QTest::newRow("leap day") << QStringLiteral("2024-02-29") << quint32(1859561356u) << QList<int>{};
    }
    void seedAndShuffleKnownAnswers()
    {
        QFETCH(QString, text);
        QFETCH(quint32, hash);
        QFETCH(QList<int>, shuffled);
        QCOMPARE(FranchiseOrder::hashSeed(text), hash);
        if (!shuffled.isEmpty() && !text.isEmpty())
            QCOMPARE(FranchiseOrder::seededShuffle(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, hash), shuffled);
        // Seeds at the ends of the range wrap as unsigned 32-bit arithmetic.
        QCOMPARE(FranchiseOrder::seededShuffle(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0u),
                 (QList<int>{3, 8, 6, 4, 5, 9, 7, 1, 0, 2}));
        // The expected lists stand in their own parentheses because the preprocessor would
        // otherwise split the macro's arguments at the commas inside the braces.
        QCOMPARE(FranchiseOrder::seededShuffle(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0xFFFFFFFFu),
                 (QList<int>{3, 0, 9, 4, 2, 7, 6, 5, 1, 8}));
        // With one item or none there is nothing to exchange, so the list comes back as it was for
        // each seed in the table.
        QCOMPARE(FranchiseOrder::seededShuffle(QList<int>{5}, hash), QList<int>{5});
        QCOMPARE(FranchiseOrder::seededShuffle(QList<int>{}, hash), QList<int>{});
    }

    void theSeedIsTheUtcDate()
    {
        // 23:30 at UTC-5 on the 1st is already the 2nd in UTC.
        const QDateTime evening(QDate(2026, 1, 1), QTime(23, 30), QTimeZone(-5 * 3600));
        // 23:30 plus five hours is 04:30 on the 2nd, so the seed equals the hash of "2026-01-02"
        // in the table above. Midnight UTC on the 1st still belongs to the 1st and gives the hash
        // of "2026-01-01".
        QCOMPARE(FranchiseOrder::rotationSeed(evening), 2066080502u);
        QCOMPARE(FranchiseOrder::rotationSeed(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)), 2049302883u);
    }

    void franchiseResults_data()
    {
        // The letters follow the shuffled positions: 0 4 8 3 7 1 9 2 5 6 over a to j gives a e i d
        // h b j c f g. With pins, b and a move to the front in the pins' order, "nowhere" matches
        // nothing and is left out, and the rest keep their shuffled order: e i d h j c f g.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QStringList>("expected");
        // The shuffle of ten with this seed: 0 4 8 3 7 1 9 2 5 6.
        QTest::newRow("featured") << QString() << "featured" << QStringList{}
                                  << QStringList{"a", "e", "i", "d", "h", "b", "j", "c", "f", "g"};
        QTest::newRow("pinned lead in their order") << QString() << "featured" << QStringList{"b", "a", "nowhere"}
                                                    << QStringList{"b", "a", "e", "i", "d", "h", "j", "c", "f", "g"};
        QTest::newRow("rating: unrated last") << QString() << "rating" << QStringList{}
                                              << QStringList{"c", "b", "a", "d", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("votes: missing as 0") << QString() << "votes" << QStringList{}
                                             << QStringList{"d", "a", "b", "c", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("az: upper case first") << QString() << "az" << QStringList{}
                                              << QStringList{"j", "b", "a", "c", "d", "e", "f", "g", "h", "i"};
        QTest::newRow("a preview title keeps it") << "REQUIEM" << "titles" << QStringList{} << QStringList{"c"};
        QTest::newRow("a description word does not") << "saga" << "titles" << QStringList{} << QStringList{};
    }
    void franchiseResults()
    {
        QFETCH(QString, query);
        QFETCH(QString, sort);
        QFETCH(QStringList, pinned);
        QFETCH(QStringList, expected);
        QList<FranchiseItem> items;
        // The items start in the order a to j, named "m a" to "m j", without rating or votes. The
        // lines below then give a few of them the values that decide the sorts.
        for (const char *slug : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
            items.append(franchiseItem(QString::fromLatin1(slug), QStringLiteral("m ") + QLatin1String(slug)));
        items[0].avgRating = 6.0;
        items[1].avgRating = 7.5;
        items[2].avgRating = 9.1;
        // The only entry title in the set, so the query "REQUIEM" can find c through nothing else;
        // the match ignores case.
        items[2].entries = {{QStringLiteral("Tsuki Requiem II"), QString()}};
        items[3].avgRating = 0.0; // a real rating of 0 stays above the unrated
        items[0].totalVotes = 50;
        items[3].totalVotes = 900;
        // Upper case sorts before lower case by character code, so "Zebra" comes ahead of "apple"
        // and "banana", and the names beginning with "m" follow them.
        items[1].name = QStringLiteral("apple");
        items[9].name = QStringLiteral("Zebra");
        items[0].name = QStringLiteral("banana");
        // For these three sorts only the leading items are compared, the ones placed by values set
        // above: four ratings (9.1, 7.5, 6.0, 0.0), two vote counts (900, 50) and three names. The
        // other sorts compare the whole list.
        if (sort == QLatin1String("rating"))
            QCOMPARE(slugsOf(FranchiseOrder::resultsFrom(items, query, sort, 0, pinned)).mid(0, 4), expected.mid(0, 4));
        else if (sort == QLatin1String("votes"))
            QCOMPARE(slugsOf(FranchiseOrder::resultsFrom(items, query, sort, 0, pinned)).mid(0, 2), expected.mid(0, 2));
        else if (sort == QLatin1String("az"))
            QCOMPARE(slugsOf(FranchiseOrder::resultsFrom(items, query, sort, 0, pinned)).mid(0, 3), expected.mid(0, 3));
        else
            QCOMPARE(slugsOf(FranchiseOrder::resultsFrom(items, query, sort, 2049302883u, pinned)), expected);
    }

    // The filter has to run before the shuffle. Taking the odd items out of the shuffle of all ten
    // would give 3 7 1 9 5, while the expected order comes from shuffling a list of just those
    // five with the same seed.
    void aSearchShufflesTheKeptItemsAlone()
    {
        QList<FranchiseItem> items;
        for (int i = 0; i < 10; ++i)
            items.append(franchiseItem(QString::number(i), i % 2 ? QStringLiteral("odd %1").arg(i) : QStringLiteral("even %1").arg(i)));
        const quint32 seed = 2049302883u;
        const QList<FranchiseItem> odd = FranchiseOrder::resultsFrom(items, QStringLiteral("odd"), QStringLiteral("featured"), seed, {});
        QList<FranchiseItem> kept;
        for (const FranchiseItem &i : items)
            if (i.name.startsWith(QLatin1String("odd")))
                kept.append(i);
        QCOMPARE(slugsOf(odd), slugsOf(FranchiseOrder::seededShuffle(kept, seed)));
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The second column appears exactly at 856 and the third fits at 1292, 436 further on. A
        // width of 0, as before the first layout, still gives one column, so code that divides by
        // the count never meets a zero.
        QTest::newRow("855") << 855.0 << 1;
        QTest::newRow("856") << 856.0 << 2;
        QTest::newRow("1292") << 1292.0 << 3;
        QTest::newRow("none") << 0.0 << 1;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(FranchisesIndexController::columnsFor(width), columns);
    }

    void listResults()
    {
        // Two items share the score 5 so that the stability of the votes order shows. The sorts
        // and searches below all work on this one list, in the service's order.
        QList<ListItem> items{listNamed(1, QStringLiteral("apple"), 5), listNamed(2, QStringLiteral("Zebra"), 7),
                              listNamed(3, QStringLiteral("mango"), 5), listNamed(4, QStringLiteral("Cozy nights"), 1)};
        items[2].ownerName = QStringLiteral("  Cozy Corner ");
        items[0].description = QStringLiteral("A COZY pick");
        QHash<qint64, ListItem> overrides;
        // Compared by character code: "C" and "Z" come before "a" and "m".
        QCOMPARE(namesOfLists(ListsIndexController::resultsFrom(items, overrides, {}, QStringLiteral("az"))),
                 (QStringList{"Cozy nights", "Zebra", "apple", "mango"}));
        // Equal scores keep the service's order.
        QCOMPARE(namesOfLists(ListsIndexController::resultsFrom(items, overrides, {}, QStringLiteral("votes"))),
                 (QStringList{"Zebra", "apple", "mango", "Cozy nights"}));
        // "new" leaves the service's order untouched; the sorting by date is the service's work.
        QCOMPARE(namesOfLists(ListsIndexController::resultsFrom(items, overrides, {}, QStringLiteral("new"))),
                 (QStringList{"apple", "Zebra", "mango", "Cozy nights"}));
        // Name, owner's display name and description, any case.
        QCOMPARE(namesOfLists(ListsIndexController::resultsFrom(items, overrides, QStringLiteral("cozy"), QStringLiteral("new"))),
                 (QStringList{"apple", "mango", "Cozy nights"}));
        // An override stands in for its row, and its score orders it.
        overrides.insert(4, items[3].copyWith(9, 1));
        const QList<ListItem> shown = ListsIndexController::resultsFrom(items, overrides, {}, QStringLiteral("votes"));
        QCOMPARE(shown.first().name, QStringLiteral("Cozy nights"));
        QCOMPARE(shown.first().myVote, 1);

        // Thousands are grouped with a comma, and only the count 1 takes the singular; 0 takes the
        // plural.
        QCOMPARE(countCaption(1234, QStringLiteral("list"), QStringLiteral("lists")), QStringLiteral("1,234 lists"));
        QCOMPARE(countCaption(1, QStringLiteral("franchise"), QStringLiteral("franchises")), QStringLiteral("1 franchise"));
        QCOMPARE(countCaption(0, QStringLiteral("franchise"), QStringLiteral("franchises")), QStringLiteral("0 franchises"));
    }

    // --- the lists index ------------------------------------------------------------------

    void aTypeChangeDropsTheLoadInFlight()
    {
        Answer stale = Answer::withJson(Json{{"items", Json::array({indexRow(901, "Stale", 1)})}, {"total", 1}});
        // 400 ms leave time to change the type while the first answer is under way, and the 600 ms
        // wait further down outlasts it.
        stale.delayMs = 400;
        m_service->script(kPublicListsPath, {stale}, "GET");
        auto c = listsIndex();
        QSignalSpy settled(c.get(), &ListsIndexController::settled);
        c->start();
        QTRY_COMPARE(m_service->count(kPublicListsPath), 1);
        c->chooseType(QStringLiteral("SERIES"));
        QCOMPARE(c->face(), QStringLiteral("loading"));
        QCOMPARE(c->caption(), QStringLiteral("Loading\u2026"));
        QTRY_COMPARE(settled.size(), 1);
        QTest::qWait(600); // the stale answer has arrived meanwhile
        // A dropped load doesn't report itself as settled: the count stays at 1 even after its
        // answer has come in.
        QCOMPARE(settled.size(), 1);
        const QStringList names = namesOfLists(c->resultItems());
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QVERIFY2(name.endsWith(QLatin1String("Shows")), qPrintable(name));
        const auto asked = requestsTo(kPublicListsPath, "GET");
        // One request for start() and one for the new type; neither the setters nor the dropped
        // answer caused another.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().queryItems().queryItemValue("type"), QStringLiteral("SERIES"));
        QCOMPARE(asked.last().queryItems().queryItemValue("sort"), QStringLiteral("votes"));
        QCOMPARE(asked.last().queryItems().queryItemValue("limit"), QStringLiteral("24"));

        // The same sort chosen again still empties the grid and loads again (the answer may come
        // from the memory cache at once).
        QStringList faces;
        // The faces are recorded at each change because a cached answer could take the index from
        // "loading" to "grid" before a check made from outside would notice.
        connect(c.get(), &ListsIndexController::changed, this, [&faces, &c] { faces.append(c->face()); });
        c->chooseSort(QStringLiteral("votes"));
        QTRY_COMPARE(settled.size(), 2);
        QCOMPARE(faces.value(0), QStringLiteral("loading"));
        QCOMPARE(faces.last(), QStringLiteral("grid"));
    }

    void captionsCountTheTotalOrTheMatches()
    {
        // The service claims 1234 lists but sends two rows. Without a query the caption gives the
        // service's total; with one it counts the matches among the rows held, so "zeb" gives 1
        // and not a share of 1234.
        m_service->script(kPublicListsPath,
                          {Answer::withJson(Json{{"items", Json::array({indexRow(1, "apple", 5), indexRow(2, "Zebra", 7)})},
                                                 {"total", 1234}})},
                          "GET");
        auto c = listsIndex();
        settle(c->load());
        QCOMPARE(c->caption(), QStringLiteral("1,234 lists"));
        // A query filters the rows already loaded, so the caption can be checked right after the
        // call, without waiting.
        c->setQuery(QStringLiteral("zeb"));
        QCOMPARE(c->caption(), QStringLiteral("1 list"));
        c->setQuery(QStringLiteral("nothing like it"));
        QCOMPARE(c->caption(), QStringLiteral("0 lists"));
        QCOMPARE(c->face(), QStringLiteral("empty"));
        // Coming back from the franchises drops the query with the field.
        c->setFranchisesMode(true);
        // It takes the round trip to clear the query: the empty face left by "nothing like it"
        // turns back into the grid without a new load being awaited.
        c->setFranchisesMode(false);
        QCOMPARE(c->query(), QString());
        QCOMPARE(c->face(), QStringLiteral("grid"));

        m_service->script(kPublicListsPath, {Answer::withJson(Json{{"message", "down"}}, 404)}, "GET");
        auto failing = listsIndex();
        // This type hasn't been asked for in the test, so no cached listing can take the place of
        // the scripted 404.
        failing->chooseType(QStringLiteral("ANIME"));
        QTRY_COMPARE(failing->face(), QStringLiteral("error"));
    }

    // The row starts at 10. Up gives 11; down then takes back the up vote and adds its own, so the
    // score falls by 2 to 9; down again withdraws the vote and returns to 10. Giving or changing a
    // vote is a POST, withdrawing one a DELETE, hence two POSTs and one DELETE.
    void votesMoveAtOnceAndRollBackExactly()
    {
        QVERIFY(m_rig->signIn(kAda));
        const Answer listing = Answer::withJson(Json{{"items", Json::array({indexRow(7, "Seven", 10)})}, {"total", 1}});
        m_service->script(kPublicListsPath, {listing}, "GET");
        auto c = listsIndex();
        settle(c->load());
        const QString votePath = QStringLiteral("/svc/api/lists/7/vote");

        settle(c->voteTask(7, 1));
        QCOMPARE(shownList(*c, 7).score, 11);
        QCOMPARE(shownList(*c, 7).myVote, 1);
        settle(c->voteTask(7, -1));
        QCOMPARE(shownList(*c, 7).score, 9);
        QCOMPARE(shownList(*c, 7).myVote, -1);
        settle(c->voteTask(7, -1));
        QCOMPARE(shownList(*c, 7).score, 10);
        QCOMPARE(shownList(*c, 7).myVote, 0);
        const auto posts = requestsTo(votePath, "POST");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].body, QByteArray(R"({"value":1})"));
        QCOMPARE(posts[1].body, QByteArray(R"({"value":-1})"));
        QCOMPARE(requestsTo(votePath, "DELETE").size(), 1);

        // Up is held; a refused down puts back exactly that.
        settle(c->voteTask(7, 1));
        QSignalSpy messages(c.get(), &ListsIndexController::messaged);
        m_service->script(votePath, {Answer::withJson(Json{{"message", "no"}}, 400)}, "POST");
        // The answer is held back so that the test can see the score of 9 while the request is
        // still open. Without that the refusal could undo it before the check.
        m_service->hold(votePath, "POST");
        auto refused = c->voteTask(7, -1);
        QTRY_COMPARE(shownList(*c, 7).score, 9); // shown at once
        m_service->release(votePath, "POST");
        settle(std::move(refused));
        // The rollback restores the state before this vote, 11 with an up vote, and not the
        // service's original row of 10. An earlier accepted vote must survive a later refused one.
        QCOMPARE(shownList(*c, 7).score, 11);
        QCOMPARE(shownList(*c, 7).myVote, 1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("That vote didn't register"));
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("Check your connection and try again."));

        // Signed out the service refuses (401) and the first vote goes back to none.
        m_rig->signOut();
        // A new controller has no votes of its own laid over the rows. The listing is scripted
        // again and the client's cache cleared, so the rows come from the service with a score of
        // 10.
        auto fresh = listsIndex();
        m_service->script(kPublicListsPath, {listing}, "GET");
        m_rig->client.clearCache();
        settle(fresh->load());
        settle(fresh->voteTask(7, 1));
        QCOMPARE(shownList(*fresh, 7).score, 10);
        // With no earlier vote to return to, the override is removed altogether rather than kept
        // with a vote of 0.
        QVERIFY(fresh->overrides().isEmpty());
    }

    void progressOnlyForRowsWithoutACount()
    {
        QVERIFY(m_rig->signIn(kAda));
        auto c = listsIndex();
        settle(c->load());
        const auto asked = requestsTo(kProgressRoute, "POST");
        QCOMPARE(asked.size(), 1);
        const Json body = asked.first().json();
        // The route serves both indexes, so the body must name lists only; the franchises test
        // checks the reverse.
        QVERIFY(!body.contains("franchiseIds"));
        QList<qint64> sent;
        for (const Json &id : body["listIds"])
            sent.append(id.get<qint64>());
        QVERIFY(!sent.isEmpty());
        for (const ListItem &item : c->resultItems()) {
            QVERIFY(item.watchedCount.has_value()); // from the service or the progress call
            QCOMPARE(sent.contains(item.id), item.id % 3 != 0);
        }

        // Nobody signed in: nothing asked.
        m_rig->signOut();
        m_rig->client.clearCache();
        auto visitor = listsIndex();
        visitor->chooseType(QStringLiteral("SERIES"));
        // With the cache cleared the listing has to come over HTTP, so a spy attached after the
        // call still sees it settle.
        QSignalSpy settled(visitor.get(), &ListsIndexController::settled);
        QTRY_COMPARE(settled.size(), 1);
        // Still the one request from the signed-in part: the visitor's load added none.
        QCOMPARE(requestsTo(kProgressRoute, "POST").size(), 1);
        for (const ListItem &item : visitor->resultItems())
            QVERIFY(!item.watchedCount);
    }

    void newListsReloadOnlyWhenPublic()
    {
        auto c = listsIndex();
        settle(c->load());
        // The spies are attached after the first load, so their counts cover only what
        // listCreated() does.
        QSignalSpy settled(c.get(), &ListsIndexController::settled);
        QSignalSpy messages(c.get(), &ListsIndexController::messaged);
        MyList made;
        made.id = 77;
        made.name = QStringLiteral("Late films");
        made.visibility = QStringLiteral("private");
        // A private list can't appear in the public index, so it causes no reload. The message's
        // second line tells where to find it instead; for a public list that line is empty.
        settle(c->listCreated(made));
        QCOMPARE(settled.size(), 0);
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Created \"Late films\""));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Find it under My Lists"));

        made.visibility = QStringLiteral("public");
        settle(c->listCreated(made));
        QCOMPARE(settled.size(), 1);
        QCOMPARE(messages.last().at(1).toString(), QString());
        QVERIFY(c->itemsHeld()); // the grid stayed while it reloaded
    }

    void aChangedListingOnRefreshReloads()
    {
        // The catalogue cache is loaded before any request, so that the first listing can be
        // stored in it.
        settle(m_rig->cache->load());
        auto first = listsIndex();
        settle(first->load()); // stored in the catalogue cache behind the answer
        // The key is put together from the query string the client really sent, taken from the
        // log. Writing the parameters by hand could differ in their order and miss the stored
        // entry.
        const QString key = m_service->origin() + QLatin1String(kPublicListsPath) + QLatin1Char('?')
                            + QString::fromUtf8(requestsTo(kPublicListsPath, "GET").last().query);
        // Storing happens behind the answer, so the test waits for the entry. Going on too early
        // would leave the second index without a stored copy to show first.
        QTRY_VERIFY(m_rig->cache->peek(key).has_value());
        m_rig->clock.advance(121 * 1000); // past the memory cache, well within the stored copy's day
        m_service->script(kPublicListsPath,
                          {Answer::withJson(Json{{"items", Json::array({indexRow(3, "Fresh row", 1)})}, {"total", 1}})},
                          "GET");
        auto c = listsIndex();
        QSignalSpy settled(c.get(), &ListsIndexController::settled);
        c->start(); // answered from the stored copy, refreshed behind it, announced, reloaded
        QTRY_VERIFY(namesOfLists(c->resultItems()) == QStringList{QStringLiteral("Fresh row")});
        // At least two: once for the stored copy and once for the reload after the refresh brought
        // a different listing.
        QVERIFY(settled.size() >= 2);
    }

    // --- the franchises index -------------------------------------------------------------

    void theDaysOrderHoldsForTheDay()
    {
        // Starting at 09:00 UTC leaves room for the 12-hour step within the same date. The clock
        // is set before the controller loads because that is when the seed is taken.
        m_rig->clock.setWall(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch());
        auto morning = franchisesIndex();
        settle(morning->load());
        QCOMPARE(morning->seed(), FranchiseOrder::hashSeed(QStringLiteral("2026-03-10")));
        const QStringList order = cardSlugs(morning->cards());
        QCOMPARE(order.size(), 18);
        m_rig->clock.advance(12 * 60 * 60 * 1000); // 21:00, the same date
        auto evening = franchisesIndex();
        settle(evening->load());
        QCOMPARE(cardSlugs(evening->cards()), order);
        // The same controller keeps its order when the date changes, so the cards don't jump under
        // someone browsing past midnight. Only a controller made on the next day takes the new
        // seed.
        QCOMPARE(cardSlugs(morning->cards()), order); // the seed is kept, not taken again
        m_rig->clock.advance(kDayMs);
        auto tomorrow = franchisesIndex();
        settle(tomorrow->load());
        QVERIFY(cardSlugs(tomorrow->cards()) != order);
        QCOMPARE(cardSlugs(morning->cards()), order);

        // The home row's pins lead.
        morning->setPinnedSlugs({QStringLiteral("night-harbor"), QStringLiteral("star-voyage"), QStringLiteral("gone")});
        QCOMPARE(cardSlugs(morning->cards()).mid(0, 2), (QStringList{"night-harbor", "star-voyage"}));
        QCOMPARE(morning->caption(), QStringLiteral("18 franchises"));
        morning->setQuery(QStringLiteral("tsuki"));
        // Pins only move what the search has kept; a pinned franchise that doesn't match isn't
        // added back.
        QCOMPARE(cardSlugs(morning->cards()), QStringList{"tsuki-requiem"});
        QCOMPARE(morning->caption(), QStringLiteral("1 franchise"));
        morning->setQuery(QStringLiteral("from the first release")); // descriptions are not searched
        QCOMPARE(morning->face(), QStringLiteral("empty"));
        QCOMPARE(morning->caption(), QStringLiteral("0 franchises"));
        morning->setQuery({});
        morning->chooseSort(QStringLiteral("rating"));
        QCOMPARE(cardSlugs(morning->cards()).last(), QStringLiteral("quiet-archive")); // no rating
    }

    // Something is kept, yet no kept name contains the word, so the match can only have come
    // through the titles in the cards' entries. Without the check for an empty result the loop
    // would pass on no cards at all.
    void aPreviewTitleWordKeepsAFranchise()
    {
        auto c = franchisesIndex();
        settle(c->load());
        // "Legacy" is a subtitle of member titles, in no franchise's name.
        c->setQuery(QStringLiteral("legacy"));
        const QStringList kept = cardSlugs(c->cards());
        QVERIFY(!kept.isEmpty());
        for (const QVariant &card : c->cards())
            QVERIFY(!card.toMap().value("name").toString().contains(QLatin1String("Legacy")));
    }

    // All 200 cards arrive as one answer and are shown without paging or a cap, and the caption
    // counts them.
    void twoHundredCardsAndARefreshedAnswer()
    {
        Json cards = Json::array();
        for (int i = 1; i <= 200; ++i)
            cards.push_back(franchiseRow(i, "Saga " + std::to_string(i)));
        m_service->script(kCardsRoute, {Answer::withJson(Json{{"franchises", cards}})}, "GET");
        settle(m_rig->cache->load());
        auto c = franchisesIndex();
        settle(c->load());
        QCOMPARE(c->caption(), QStringLiteral("200 franchises"));
        QCOMPARE(c->cards().size(), 200);

        // The stored answer is shown, then the changed one the refresh brought.
        const QString key = m_service->origin() + QLatin1String(kCardsRoute) + QLatin1Char('?')
                            + QString::fromUtf8(requestsTo(kCardsRoute, "GET").last().query);
        QTRY_VERIFY(m_rig->cache->peek(key).has_value());
        m_rig->clock.advance(121 * 1000); // past the memory cache, well within the stored copy's day
        m_service->script(kCardsRoute, {Answer::withJson(Json{{"franchises", Json::array({franchiseRow(5, "Lone Saga")})}})},
                          "GET");
        auto next = franchisesIndex();
        QSignalSpy settled(next.get(), &FranchisesIndexController::settled);
        next->start();
        // The new answer replaces the stored one as a whole: one card is left of the 200, and
        // nothing is merged by id.
        QTRY_COMPARE(cardSlugs(next->cards()), QStringList{"Lone-Saga"});
        QCOMPARE(settled.size(), 2); // the stored answer, then the announced one
    }

    // Saving passes three gates in turn: no account gives only a message, a save already under way
    // makes a second call do nothing, and a refusal by the service undoes the change shown in
    // advance.
    void savingIsOptimisticAndSingleFile()
    {
        auto c = franchisesIndex();
        QSignalSpy messages(c.get(), &FranchisesIndexController::messaged);
        settle(c->load());
        // Signed out: a word, nothing sent.
        settle(c->toggleSaveTask(2));
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Sign in first"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Saved franchises live with your account."));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/saved/franchises/2")), 0);
        QVERIFY(!cardWithSlug(c->cards(), "iron-circuit").value("saved").toBool());

        QVERIFY(m_rig->signIn(kAda));
        // The index was loaded while signed out, so the saved ids are fetched here before the
        // bookmarks are checked.
        settle(c->loadSaved());
        QVERIFY(cardWithSlug(c->cards(), "star-voyage").value("saved").toBool()); // ada saved 1 and 4

        // Twice quickly: one request.
        const QString path = QStringLiteral("/svc/api/saved/franchises/2");
        // Holding the POST keeps the first save open, so the second call surely falls within it.
        // Once the request has arrived, the card already shows as saved and busy.
        m_service->hold(path, "POST");
        auto first = c->toggleSaveTask(2);
        QTRY_COMPARE(m_service->count(path), 1);
        QVERIFY(cardWithSlug(c->cards(), "iron-circuit").value("saved").toBool());
        QVERIFY(cardWithSlug(c->cards(), "iron-circuit").value("busy").toBool());
        // This call finishes while the first is still held, so it neither waits for that save nor
        // queues another one behind it.
        settle(c->toggleSaveTask(2));
        m_service->release(path, "POST");
        settle(std::move(first));
        QCOMPARE(requestsTo(path, "POST").size(), 1);
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Franchise saved"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Iron Circuit"));
        QVERIFY(!cardWithSlug(c->cards(), "iron-circuit").value("busy").toBool());

        // Refused: the bookmark flips back.
        m_service->script(QStringLiteral("/svc/api/saved/franchises/1"), {Answer::withJson(Json{{"message", "no"}}, 400)},
                          "DELETE");
        settle(c->toggleSaveTask(1));
        QVERIFY(cardWithSlug(c->cards(), "star-voyage").value("saved").toBool());
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("That didn't save"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Check your connection and try again."));
    }

    // An id of 0 stands for a franchise without a usable number. Its card is shown, but with a
    // null id, canSave off and no "watched" key, and the progress request leaves it out: 17 ids
    // for the 18 franchises.
    void idZeroHasNoSaveNorProgress()
    {
        QVERIFY(m_rig->signIn(kAda));
        auto c = franchisesIndex();
        settle(c->load());
        const QVariantMap unnumbered = cardWithSlug(c->cards(), "unnumbered-cycle");
        QVERIFY(!unnumbered.isEmpty());
        QVERIFY(!unnumbered.value("canSave").toBool());
        QVERIFY(unnumbered.value("id").isNull());
        QVERIFY(!unnumbered.contains("watched"));
        const auto asked = requestsTo(kProgressRoute, "POST");
        QCOMPARE(asked.size(), 1);
        const Json body = asked.first().json();
        QVERIFY(!body.contains("listIds"));
        QCOMPARE(body["franchiseIds"].size(), std::size_t(17));
        for (const Json &id : body["franchiseIds"])
            QVERIFY(id.get<qint64>() != 0);
        // The key is present on a numbered card, which shows that its absence above comes from the
        // id and not from a failed progress call.
        QVERIFY(cardWithSlug(c->cards(), "star-voyage").contains("watched"));
        // A missing rating gives an empty text rather than a "0" that would look like a real
        // score.
        QCOMPARE(cardWithSlug(c->cards(), "quiet-archive").value("card").toMap().value("average").toString(), QString());
    }

    // --- the franchise page ---------------------------------------------------------------

    void thePageKeepsWhatItWasOpenedWith()
    {
        auto quiet = franchisePage(QStringLiteral("quiet-archive"));
        quiet->configure(QStringLiteral("Opened as"), QStringLiteral("  Given at the door  "));
        // The given description is trimmed as it is taken over, before any request is made.
        QCOMPARE(quiet->description(), QStringLiteral("Given at the door"));
        const auto page = settle(quiet->collectionPage());
        QVERIFY(page.ok());
        QCOMPARE(page.value->items.size(), 2);
        QCOMPARE(quiet->name(), QStringLiteral("Quiet Archive"));
        QCOMPARE(quiet->description(), QStringLiteral("Given at the door")); // the detail has none

        m_service->script(QStringLiteral("/svc/api/franchise/nameless"),
                          {Answer::withJson(Json{{"id", 9}, {"name", ""}, {"description", "From the detail"},
                                                 {"content", Json::array()}})},
                          "GET");
        auto nameless = franchisePage(QStringLiteral("nameless"));
        // An invalid QVariant means that no description was given, so the detail's own text is
        // used.
        nameless->configure(QStringLiteral("Kept name"), QVariant());
        settle(nameless->collectionPage());
        QCOMPARE(nameless->name(), QStringLiteral("Kept name"));
        QCOMPARE(nameless->description(), QStringLiteral("From the detail"));
        QVERIFY(nameless->hasId());

        auto missing = franchisePage(QStringLiteral("no-such-saga"));
        missing->configure(QStringLiteral("Nothing"), QVariant());
        const auto failed = settle(missing->collectionPage());
        QCOMPARE(failed.apiError()->status(), 404);
        QCOMPARE(missing->name(), QStringLiteral("Nothing"));
        // The id comes only with a loaded detail. After a 404 the page still has its name but no
        // id, and so nothing it could save.
        QVERIFY(!missing->hasId());
    }

    void thePageSavesOnceAtATime()
    {
        auto zero = franchisePage(QStringLiteral("unnumbered-cycle"));
        QSignalSpy zeroMessages(zero.get(), &FranchisePageController::messaged);
        settle(zero->collectionPage());
        // Signed out: the word comes before anything else is looked at.
        settle(zero->toggleSavedTask());
        QCOMPARE(zeroMessages.size(), 1);
        QCOMPARE(zeroMessages.first().at(0).toString(), QStringLiteral("Sign in first"));

        QVERIFY(m_rig->signIn(kAda));
        QVERIFY(!zero->hasId());
        settle(zero->toggleSavedTask());
        QCOMPARE(zeroMessages.size(), 1); // id 0: no action
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/saved/franchises/0")), 0);

        auto page = franchisePage(QStringLiteral("glass-kingdom"));
        QSignalSpy messages(page.get(), &FranchisePageController::messaged);
        QVERIFY(!page->saved());
        // The saved ids are loaded before the detail has told the page its own id. Both orders
        // have to work, and saved() stays false here because this franchise isn't among those the
        // account has saved.
        settle(page->loadSaved());
        settle(page->collectionPage());
        QVERIFY(page->hasId());
        QVERIFY(!page->saved());
        const QString path = QStringLiteral("/svc/api/saved/franchises/5");
        // The POST is held so that the second toggle falls within the first. saved() and busy()
        // are true before any answer, and the second call is dropped rather than turned into a
        // removal.
        m_service->hold(path, "POST");
        auto first = page->toggleSavedTask();
        QTRY_COMPARE(m_service->count(path), 1);
        QVERIFY(page->saved());
        QVERIFY(page->busy());
        settle(page->toggleSavedTask());
        m_service->release(path, "POST");
        settle(std::move(first));
        QCOMPARE(requestsTo(path, "POST").size(), 1);
        QVERIFY(page->saved());
        // busy() must fall back after the answer, or the next toggle would be ignored and the
        // refused DELETE below would never be sent.
        QVERIFY(!page->busy());
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Franchise saved"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Glass Kingdom"));

        m_service->script(path, {Answer::withJson(Json{{"message", "no"}}, 400)}, "DELETE");
        settle(page->toggleSavedTask());
        // The refused removal puts the flag back to saved, the state before the click.
        QVERIFY(page->saved());
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("That didn't save"));
    }
};

// Like the .moc include after it, this needs the complete class above; the include supplies the
// meta-object code for a Q_OBJECT class declared in a source file.
QUINTARO_TEST_MAIN(TestCollectionsIndex)

#include "test_collections_index.moc"
