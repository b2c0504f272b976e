// The viewer's statistics and milestones against the stand-in over real HTTP: the service's own
// answers for each test account, then scripted replies for the reading rules (lenient numbers,
// kinds that fail the whole call) and what reaches the request log.

#include "support/client_rig.h"
#include "features/me/data/me_api.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Position i holds the count for score i + 1, so the list has ten places when a distribution was
// read. The function call is needed because a bare braced list cannot follow << in a data row, and
// its commas would split the arguments of QCOMPARE.
QList<qint64> slotsOf(std::initializer_list<qint64> values)
{
    return QList<qint64>(values);
}

// Keeps the order and any repeats of the pairs, so a comparison with its result checks the
// sequence of labels as well as which ones are there.
QStringList labelsOf(const QList<StatPair> &pairs)
{
    QStringList out;
    for (const StatPair &p : pairs)
        out << p.label;
    return out;
}

} // namespace

// One StandIn serves the whole run and is reset before each test function and each data row, while
// the client rig is built anew each time. A sign-in therefore lasts for one row only, and each
// test that needs an account signs in itself.
class TestMeApi : public QObject
{
    Q_OBJECT

private:
    // Declared before m_rig, so on destruction the client goes first and the service it talks to
    // goes last.
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    // Looks the client up through m_rig on each call, because emptyAndSparseAccounts replaces the
    // rig half way. A reference kept from before that point would dangle.
    ApiClient &client() { return m_rig->api(); }

    // Posts the credentials through the same client that later makes the calls under test. QVERIFY
    // leaves only this helper when it fails, so the calling test still runs on with the failure
    // recorded.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Scripts one reply for the stats path and then fetches, in that order, since the reply has to
    // be in place before the request arrives. Callers sign in first.
    Outcome<MeStats> statsFor(const QByteArray &reply)
    {
        m_service->script("/svc/api/me/stats", {Answer{.body = reply}});
        return settle(fetchMeStats(client()));
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Qt Test runs this before every data row as well as before every plain test, so scripts and
    // logged requests of one row do not count in the next.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    // Drops the client before the next init resets the service, so no client from a finished test
    // is alive during that reset.
    void cleanup() { m_rig.reset(); }

    void signedOutCallsFailAsTheServiceRefuses()
    {
        // No sign-in comes first, and init has just built a fresh rig. The value_or below supplies
        // a blank ApiException when the call carries no API error, so status() can be asked
        // without touching an empty optional.
        const auto stats = settle(fetchMeStats(client()));
        QCOMPARE(stats.apiError().value_or(ApiException({})).status(), std::optional(401));
        const auto milestones = settle(fetchMilestones(client()));
        QCOMPARE(milestones.apiError().value_or(ApiException({})).status(), std::optional(401));
    }

    void adaReadsEveryGroupInItsMixedForms()
    {
        signIn(kAda);
        const auto stats = settle(fetchMeStats(client()));
        QVERIFY(stats.ok());
        // Refers into stats, which has to stay in scope for as long as s is used.
        const MeStats &s = *stats.value;
        // Totals: 108 as a number, "18" as text, 12.9 truncated, "2.9" unusable; "hours" ignored.
        QCOMPARE(s.watched, 108);
        QCOMPARE(s.watchedThisYear, 18);
        QCOMPARE(s.liked, 12);
        QCOMPARE(s.savedLists, 3);
        QCOMPARE(s.savedFranchises, 0);
        // The record keeps the text exactly as the service sent it. The month label is worked out
        // from that text when memberSinceLabel() is called.
        QCOMPARE(s.memberSince, std::optional<QString>(QString::fromLatin1(kAda.createdAt)));
        QCOMPARE(s.memberSinceLabel(), std::optional(QStringLiteral("Mar 2024")));
        QCOMPARE(s.avgStars, std::optional(3.5)); // "3.5" as text
        // Score "3" read as 3; score 11 and the element without a score dropped.
        QCOMPARE(s.distribution.size(), 10);
        // Slots count from zero and scores from one, so score 3 lands in slot 2 and score 10 in
        // slot 9.
        QCOMPARE(s.distribution[2], 2);
        QCOMPARE(s.distribution[9], 20);
        // Ids 17 and "17" kept, "x17" and null dropped: 10 actors sent, 8 kept.
        QCOMPARE(s.topActors.size(), 8);
        for (const StatPerson &p : s.topActors) {
            QVERIFY(p.id > 0);
            QVERIFY(!p.name.isEmpty());
        }
        QVERIFY(!s.topDirectors.isEmpty());
        QCOMPARE(s.byDecade.size(), 6);
        QCOMPARE(s.byDecade[2].label, "1990"); // sent as the number 1990
        QCOMPARE(s.byDecade[0].label, "1970s");
        QCOMPARE(s.overTime.size(), 12);
        QCOMPARE(s.overTime[0].count, 6); // from "browsed", not "count"
        QCOMPARE(labelsOf(s.byWeekday), (QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
        QCOMPARE(labelsOf(s.byType), (QStringList{"MOVIE", "SERIES", "ANIME", "ASIAN"}));
        QVERIFY(!s.topGenres.isEmpty() && !s.topCountries.isEmpty() && !s.topLanguages.isEmpty());
        QVERIFY(!s.topTags.isEmpty() && !s.tasteTags.isEmpty() && !s.watchlistGrowth.isEmpty());
        // All the groups checked above come out of a single reply, so a second request to this
        // path would be a regression.
        QCOMPARE(m_service->log("/svc/api/me/stats").size(), 1);
    }

    void emptyAndSparseAccounts()
    {
        signIn(kCleo);
        const auto empty = settle(fetchMeStats(client()));
        QVERIFY(empty.ok());
        QCOMPARE(empty.value->watched, 0);
        QCOMPARE(empty.value->avgStars, std::nullopt);
        // An account with no ratings still gets ten zero slots. That differs from MeStats::zero(),
        // whose distribution is an empty list, as notAnObjectGivesTheZeroRecord checks.
        QCOMPARE(empty.value->distribution, slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(empty.value->memberSinceLabel(), std::optional(QStringLiteral("Jul 2023")));
        QVERIFY(empty.value->topActors.isEmpty());

        // A new rig gives the second account a client that has not signed in as the first. The
        // service is not reset here, so both halves run against the same state.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kBen);
        const auto sparse = settle(fetchMeStats(client()));
        QVERIFY(sparse.ok());
        QCOMPARE(sparse.value->watched, 3);
        // Ben's single rating has score 8, which is slot 7.
        QCOMPARE(sparse.value->distribution, slotsOf({0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
        QVERIFY(sparse.value->topCountries.isEmpty()); // absent lists read as empty
    }

    void statsReadingRules_data()
    {
        // The column types must match the streamed values and the QFETCH types exactly, or Qt Test
        // aborts. That is why the rows write qint64(12) and not a plain 12.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("watched");
        QTest::addColumn<QList<qint64>>("distribution");
        QTest::newRow("count as text") << QByteArray(R"({"totals": {"watched": "12"}})") << qint64(12)
                                       << slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        QTest::newRow("fraction truncated") << QByteArray(R"({"totals": {"watched": 3.9}})") << qint64(3)
                                            << slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // The counterpart of the row above: 3.9 as a JSON number is cut to 3, but "3.9" as text is
        // not a whole number and reads as 0. Neither fails the call.
        QTest::newRow("fraction in text") << QByteArray(R"({"totals": {"watched": "3.9"}})") << qint64(0)
                                          << slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        QTest::newRow("letters") << QByteArray(R"({"totals": {"watched": "many"}})") << qint64(0)
                                 << slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Score 10 fills slot 9 with 4 and the text "3" fills slot 2 with 2. Score 11 is out of
        // range and the last element has no score, so their 9 and 7 appear nowhere. Watched falls
        // back to 0.
        QTest::newRow("totals absent, rest still read")
            << QByteArray(R"({"ratings": {"distribution": [{"score": 10, "count": 4}, {"score": "3", "count": 2},
                             {"score": 11, "count": 9}, {"count": 7}]}})")
            << qint64(0) << slotsOf({0, 0, 2, 0, 0, 0, 0, 0, 0, 4});
        // Slot 5 ends as 5, not 1 + 5 = 6, because a repeated score overwrites and does not add
        // up. The bare "x" between the two is skipped without failing the call.
        QTest::newRow("a later duplicate score wins")
            << QByteArray(R"({"ratings": {"distribution": [{"score": 6, "count": 1}, "x", {"score": 6, "count": 5}]}})")
            << qint64(0) << slotsOf({0, 0, 0, 0, 0, 5, 0, 0, 0, 0});
        QTest::newRow("a score of no use") << QByteArray(R"({"ratings": {"distribution": [{"score": "high", "count": 3}]}})")
                                           << qint64(0) << slotsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    void statsReadingRules()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, watched);
        QFETCH(QList<qint64>, distribution);
        signIn(kAda);
        const auto stats = statsFor(reply);
        QVERIFY(stats.ok());
        QCOMPARE(stats.value->watched, watched);
        QCOMPARE(stats.value->distribution, distribution);
    }

    // Valid JSON whose outermost value is not an object is no error: the call succeeds with an
    // empty record. Wrong kinds inside an object are treated more strictly, see
    // wrongKindsFailTheWholeCall.
    void notAnObjectGivesTheZeroRecord_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("bare text") << QByteArray(R"("stats")");
        QTest::newRow("null") << QByteArray("null");
    }

    void notAnObjectGivesTheZeroRecord()
    {
        QFETCH(QByteArray, reply);
        signIn(kAda);
        const auto stats = statsFor(reply);
        QVERIFY(stats.ok());
        QVERIFY(*stats.value == MeStats::zero());
        QVERIFY(stats.value->distribution.isEmpty());
        QCOMPARE(stats.value->memberSinceLabel(), std::nullopt);
    }

    // A single field of the wrong kind rejects the whole reply, so no half-filled record is handed
    // on. This is the limit of the lenient reading: text that is no number reads as 0, but a list
    // where an object belongs is refused.
    void wrongKindsFailTheWholeCall_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("totals a list") << QByteArray(R"({"totals": []})");
        QTest::newRow("ratings a text") << QByteArray(R"({"ratings": "none"})");
        QTest::newRow("memberSince a number") << QByteArray(R"({"memberSince": 2021})");
        QTest::newRow("pairs an object") << QByteArray(R"({"topGenres": {"genre": "Drama"}})");
        QTest::newRow("label an object") << QByteArray(R"({"topTags": [{"tag": {"x": 1}}]})");
        QTest::newRow("distribution a text") << QByteArray(R"({"ratings": {"distribution": "1,2"}})");
        QTest::newRow("people a number") << QByteArray(R"({"topActors": 3})");
        // A person's name must be text, whereas a pair's label may also be a number, as the decade
        // 1990 in pairsAndPeople shows.
        QTest::newRow("person name a number") << QByteArray(R"({"topActors": [{"id": 1, "name": 7}]})");
        QTest::newRow("person photo a list") << QByteArray(R"({"topDirectors": [{"id": 1, "photo": []}]})");
    }

    void wrongKindsFailTheWholeCall()
    {
        QFETCH(QByteArray, reply);
        signIn(kAda);
        QVERIFY(failedReading(statsFor(reply)));
    }

    void pairsAndPeople()
    {
        signIn(kAda);
        const auto stats = statsFor(R"({
            "byDecade": [{"decade": 1990, "count": 2}, {"count": 1}, 5, {"decade": "1990s", "count": "x"},
                         {"decade": "1990s", "count": 4}],
            "overTime": [{"month": "2025-01", "count": 9}, {"month": "2025-02", "browsed": "4"}],
            "topActors": [{"id": 17, "name": "Ann", "count": 3, "photo": "/person/17.jpg"}, {"id": "17"},
                          {"id": "x17", "name": "X"}, {"id": null}, {"id": true}, {"name": "no id"}, {"id": 9.7, "photo": null}],
            "memberSince": "2021-03-31T23:30:00-05:00"})");
        QVERIFY(stats.ok());
        const MeStats &s = *stats.value;
        // Five elements give four pairs: the number 1990 becomes text, a missing label becomes
        // empty, the bare 5 is skipped and the count "x" reads as 0. The two "1990s" entries stay
        // separate, so labels are not unique keys.
        QCOMPARE(s.byDecade, (QList<StatPair>{{"1990", 2}, {"", 1}, {"1990s", 0}, {"1990s", 4}}));
        // January has only "count", which this group does not read, so its 9 is lost and it shows
        // 0. February's "browsed" may be text and gives 4.
        QCOMPARE(s.overTime, (QList<StatPair>{{"2025-01", 0}, {"2025-02", 4}}));
        // Three of seven people remain. The number 17 and the text "17" are both kept, so ids can
        // repeat, and 9.7 is cut to 9. The ids "x17", null and true, and a missing id, drop their
        // element.
        QCOMPARE(s.topActors, (QList<StatPerson>{{17, "Ann", 3, QStringLiteral("/person/17.jpg")},
                                                 {17, "", 0, std::nullopt},
                                                 {9, "", 0, std::nullopt}}));
        // 23:30 on 31 March at five hours behind UTC is 04:30 on 1 April in UTC, so the label
        // moves on to the next month.
        QCOMPARE(s.memberSinceLabel(), std::optional(QStringLiteral("Apr 2021")));
    }

    void memberSinceLabel_data()
    {
        QTest::addColumn<QString>("memberSince");
        QTest::addColumn<QString>("label");
        QTest::newRow("date alone") << "2021-03-05" << "Mar 2021";
        QTest::newRow("offset read in UTC") << "2021-03-31T23:30:00-05:00" << "Apr 2021";
        // Without an offset there is nothing to convert, so the last evening of December stays in
        // December whatever zone the machine runs in.
        QTest::newRow("no zone: as written") << "2021-12-31T23:30:00" << "Dec 2021";
        QTest::newRow("not a date") << "last spring" << "";
    }

    void memberSinceLabel()
    {
        QFETCH(QString, memberSince);
        QFETCH(QString, label);
        MeStats s;
        // Sets the field directly, so the label rules are tested without a request or a sign-in.
        s.memberSince = memberSince;
        // An absent label and an empty one compare the same here, and the "" in the table stands
        // for either.
        QCOMPARE(s.memberSinceLabel().value_or(QString()), label);
    }

    void milestonesPerUser_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("count");
        QTest::newRow("ada") << QString::fromLatin1(kAda.email) << QString::fromLatin1(kAda.password) << 13;
        QTest::newRow("ben") << QString::fromLatin1(kBen.email) << QString::fromLatin1(kBen.password) << 6;
        QTest::newRow("cleo") << QString::fromLatin1(kCleo.email) << QString::fromLatin1(kCleo.password) << 7;
    }

    void milestonesPerUser()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, count);
        // The table carries email and password as separate columns, so this builds the sign-in
        // body itself where the other tests pass a TestAccount to signIn.
        const Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
        const auto milestones = settle(fetchMilestones(client()));
        QVERIFY(milestones.ok());
        QCOMPARE(milestones.value->size(), count);
        const Milestone &first = milestones.value->first();
        // All three accounts must have this milestone first. Its key contains a blank and a slash,
        // which is what milestoneItemsTravelUnderTheirEncodedKey relies on.
        QCOMPARE(first.key, "top films/1990s");
        QVERIFY(first.subtitle.has_value());
        QVERIFY(first.total > 0);
        QVERIFY(first.pct >= 0 && first.pct <= 100);
    }

    void milestoneReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count"); // -1: the call fails reading
        // The 3 is skipped and two milestones remain. The second has nothing but a key, so its
        // missing title must read as empty text.
        QTest::newRow("bare list, entries not objects skipped")
            << QByteArray(R"([{"key": "a", "title": "A", "total": 4, "watched": 2}, 3, {"key": "b"}])") << 2;
        // An absent list is an empty result, while the next row, where the list is present but of
        // the wrong kind, fails the call.
        QTest::newRow("milestones absent") << QByteArray(R"({})") << 0;
        QTest::newRow("milestones an object") << QByteArray(R"({"milestones": {}})") << -1;
        QTest::newRow("reply a text") << QByteArray(R"("none")") << -1;
        QTest::newRow("key a number") << QByteArray(R"({"milestones": [{"key": 3}]})") << -1;
        QTest::newRow("subtitle a list") << QByteArray(R"({"milestones": [{"key": "a", "subtitle": []}]})") << -1;
    }

    void milestoneReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        signIn(kAda);
        m_service->script("/svc/api/me/milestones", {Answer{.body = reply}});
        const auto milestones = settle(fetchMilestones(client()));
        if (count < 0) {
            QVERIFY(failedReading(milestones));
            return;
        }
        QVERIFY(milestones.ok());
        QCOMPARE(milestones.value->size(), count);
        // Only the bare-list row expects entries, so these checks are written for its data: "a"
        // comes first and "b" comes last.
        if (count > 0) {
            // No "pct": 0, never worked out from watched and total.
            QCOMPARE(milestones.value->first().pct, 0);
            QCOMPARE(milestones.value->first().watched, 2);
            QCOMPARE(milestones.value->last().title, QString());
        }
    }

    void milestoneItemsTravelUnderTheirEncodedKey()
    {
        signIn(kAda);
        const auto page = settle(fetchMilestoneItems(QStringLiteral("top films/1990s"), client()));
        QVERIFY(page.ok());
        // Read before the second fetch below, so exactly one request is expected. The path is
        // matched as a prefix, which is how the longer target is found.
        const auto requests = m_service->log("/svc/api/me/milestones/");
        QCOMPARE(requests.size(), 1);
        // The slash inside the key has to travel as %2F. Sent as it is, it would split the key
        // into two path segments.
        QCOMPARE(requests.first().target, QByteArray("/svc/api/me/milestones/top%20films%2F1990s"));
        QVERIFY(!page.value->items.isEmpty());
        QCOMPARE(page.value->total, page.value->items.size());
        QVERIFY(!page.value->capped);
        for (const ApiContent &t : page.value->items)
            QVERIFY2(t.year() >= 1990 && t.year() <= 1999, qPrintable(t.title));

        // A key the service does not know for this user.
        const auto unknown = settle(fetchMilestoneItems(QStringLiteral("top films"), client()));
        QCOMPARE(unknown.apiError().value_or(ApiException({})).status(), std::optional(404));
    }

    void milestoneItemsWithoutATitleAreLeftOut()
    {
        signIn(kAda);
        // The three answers are used up in order, one for each fetch below, so the order of the
        // fetches matters.
        m_service->script("/svc/api/me/milestones/a",
                          {Answer{.body = R"({"items": [{"content_id": 1, "title": "One"}, {"content_id": 2},
                                            {"content_id": 3, "title": null}, 4, {"content_id": 5, "title": "Five"}]})"},
                           Answer{.body = R"([{"content_id": 6, "title": "Six"}])"},
                           Answer{.body = R"({"items": "none"})"}});
        const auto page = settle(fetchMilestoneItems(QStringLiteral("a"), client()));
        QVERIFY(page.ok());
        // Only "One" and "Five" survive: id 2 has no title, id 3 has a null one and the 4 is no
        // object. The total then counts the items kept, 2, and not the five sent.
        QCOMPARE(page.value->items.size(), 2);
        QCOMPARE(page.value->total, 2);
        QCOMPARE(page.value->items.last().title, "Five");
        // The same key is fetched again, so the memory cache is emptied to make the call reach the
        // service and take the next scripted answer.
        m_rig->api().emptyMemoryCache();
        const auto bare = settle(fetchMilestoneItems(QStringLiteral("a"), client()));
        QCOMPARE(bare.value->items.size(), 1);
        m_rig->api().emptyMemoryCache();
        QVERIFY(failedReading(settle(fetchMilestoneItems(QStringLiteral("a"), client()))));
    }

    // URL handling resolves "." and ".." as path steps, and an empty key adds no segment at all,
    // so each of these would address a different path from a milestone's items.
    void keysThatAreNoSegmentSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void keysThatAreNoSegmentSendNothing()
    {
        QFETCH(QString, key);
        signIn(kAda);
        const auto page = settle(fetchMilestoneItems(key, client()));
        // The caller sees the same 404 as for a key the service does not know, so it needs no
        // separate case for these keys.
        QCOMPARE(page.apiError().value_or(ApiException({})).status(), std::optional(404));
        QVERIFY(syncRequests(client()));
        // The sign-in goes to another path, so a count of zero here speaks only for milestone
        // requests.
        QCOMPARE(m_service->log("/svc/api/me/milestones").size(), 0);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestMeApi)
#include "test_me_api.moc"
