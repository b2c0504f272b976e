// Public profiles and follows against the stand-in over real HTTP: the service's own members,
// then scripted replies for the strict reading rules and the shapes each call forgives.

#include "support/client_rig.h"
#include "features/profile/data/profile_api.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

// Runs the profile and social calls through a real client against one local service that lives for
// the whole class, while the client is rebuilt for each test. Tests either rely on the service's
// built-in members or script a reply for a path before making the call. They then check what the
// caller receives, and where it matters what was sent, through the service's log.
class TestProfileApi : public QObject
{
    Q_OBJECT

private:
    // Declared before the client, so it is destroyed after it: members go in reverse order, and
    // the client talks to this service's origin.
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    ApiClient &client() { return m_rig->api(); }

    // Signs in through the same client the test goes on to use, so its later calls count as signed
    // in. A failed QVERIFY here marks the test as failed but returns from this helper alone, so
    // the caller still runs on.
    void signIn(const TestAccount &account)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Scripts the reply before the call, as the request would otherwise meet the service's normal
    // answer. The path must match the handle "someone" used in the request.
    Outcome<ApiProfile> profileFrom(const QByteArray &reply, int status = 200)
    {
        m_service->script("/svc/api/profile/someone", {Answer{.status = status, .body = reply}});
        return settle(ProfileApi::profile(QStringLiteral("someone"), client()));
    }

    // The one shape of "no such user", whether it comes from a 200 reply without a user or from a
    // handle that was never sent. The null check comes first because QVERIFY returns on failure
    // and so guards the dereferences after it.
    static void expectNotFound(const Outcome<ApiProfile> &outcome)
    {
        const auto error = outcome.apiError();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("User not found"));
        QCOMPARE(error->status(), std::optional(404));
        QCOMPARE(error->failure(), ApiFailure::none);
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Runs before each test function and each data row. The new client carries no session over
    // from an earlier sign-in, and the exact log counts below rely on the service being reset
    // here.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void aListOwnersProfileStatsAndReviews()
    {
        // Asked for with a capital letter and answered as @mara, so letter case in a handle does
        // not matter for the lookup.
        const auto profile = settle(ProfileApi::profile(QStringLiteral("Mara"), client()));
        QVERIFY(profile.ok());
        QCOMPARE(profile.value->user.id, "u-mara");
        QCOMPARE(profile.value->user.handle(), "@mara");
        QVERIFY(profile.value->lists.size() >= 5);
        for (const ApiList &l : profile.value->lists)
            QCOMPARE(l.owner, "mara");

        const auto stats = settle(ProfileApi::stats(QStringLiteral("mara"), client()));
        // There are two layers to check: the outcome says whether the call succeeded, and the
        // optional inside it says whether there were stats to read.
        QVERIFY(stats.ok() && stats.value->has_value());
        // The count from the stats reply must agree with the lists from the profile reply, two
        // separate requests about the same member.
        QCOMPARE((*stats.value)->publicLists, profile.value->lists.size());
        QVERIFY(!(*stats.value)->recentlyWatched.isEmpty());

        const auto reviews = settle(ProfileApi::reviews(QStringLiteral("mara"), client()));
        QCOMPARE(reviews.value->size(), 5);
        const auto sent = m_service->log("/svc/api/reviews/user/mara");
        QCOMPARE(sent.size(), 1);
        // The cap on reviews travels in the query, so the service does the limiting. Five results
        // alone would not prove that.
        QCOMPARE(sent[0].query, "limit=5");
    }

    // A member with nothing to show and a handle nobody has differ in the profile call alone.
    // Stats give nullopt for both, so a caller cannot use them to tell whether a user exists.
    void theEmptyMemberAndUnknownHandles()
    {
        const auto dana = settle(ProfileApi::profile(QStringLiteral("dana"), client()));
        QVERIFY(dana.ok());
        QVERIFY(dana.value->lists.isEmpty());
        QCOMPARE(*settle(ProfileApi::stats(QStringLiteral("dana"), client())).value, std::nullopt);
        QVERIFY(settle(ProfileApi::reviews(QStringLiteral("dana"), client())).value->isEmpty());

        expectNotFound(settle(ProfileApi::profile(QStringLiteral("nobody-here"), client())));
        QCOMPARE(*settle(ProfileApi::stats(QStringLiteral("nobody-here"), client())).value, std::nullopt);
    }

    void profileReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome"); // "404", "format", or the handle
        QTest::addColumn<int>("lists");
        // The first four rows answer 200 but hold no user object, whether it is missing, null,
        // text or wrapped in an array. They are reported as a user not found and not as a
        // malformed reply.
        QTest::newRow("no user") << QByteArray(R"({"lists": []})") << 200 << "404" << 0;
        QTest::newRow("user null") << QByteArray(R"({"user": null})") << 200 << "404" << 0;
        QTest::newRow("user text") << QByteArray(R"({"user": "ada"})") << 200 << "404" << 0;
        QTest::newRow("array") << QByteArray(R"([{"user": {"id": "u"}}])") << 200 << "404" << 0;
        // A real 404 keeps the message from the service, "nope", and is not replaced by "User not
        // found".
        QTest::newRow("service 404") << QByteArray(R"({"error": "nope"})") << 404 << "passed" << 0;
        QTest::newRow("no lists") << QByteArray(R"({"user": {"id": "u", "username": "zed"}})") << 200 << "@zed" << 0;
        // Entries that are not objects are skipped without failing the profile: of the two, the
        // number 3 is dropped and one list remains.
        QTest::newRow("lists of a number and an object")
            << QByteArray(R"({"user": {"id": "u", "username": "zed"}, "lists": [3, {"id": 4, "name": "L"}]})") << 200
            << "@zed" << 1;
        // The username stands in only when the displayed name is absent. One that is present but
        // empty is used as it is, which leaves a bare "@".
        QTest::newRow("empty displayed name")
            << QByteArray(R"({"user": {"id": "u", "username": "zed", "displayUsername": ""}})") << 200 << "@" << 0;
        QTest::newRow("displayed name wins")
            << QByteArray(R"({"user": {"id": "u", "username": "zed", "displayUsername": "Zed"}})") << 200 << "@Zed" << 0;
        QTest::newRow("neither") << QByteArray(R"({"user": {}})") << 200 << "@" << 0;
        // Missing user fields are forgiven, as the row above shows, but a present field of the
        // wrong type fails the whole reading. The same strictness applies to lists that are not an
        // array.
        QTest::newRow("numeric id") << QByteArray(R"({"user": {"id": 7}})") << 200 << "format" << 0;
        QTest::newRow("premium as text") << QByteArray(R"({"user": {"premium": "yes"}})") << 200 << "format" << 0;
        QTest::newRow("lists an object") << QByteArray(R"({"user": {}, "lists": {}})") << 200 << "format" << 0;
    }

    void profileReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        QFETCH(int, lists);
        const auto got = profileFrom(reply, status);
        if (outcome == "404") {
            expectNotFound(got);
            return;
        }
        if (outcome == "passed") { // the client's own failure, unchanged
            // The empty exception stands in when there is no error, so a wrong outcome shows up as
            // a failed comparison and not as a dereferenced empty optional. The next line can then
            // use the error directly.
            QCOMPARE(got.apiError().value_or(ApiException({})).status(), std::optional(status));
            QCOMPARE(got.apiError()->message(), QStringLiteral("nope"));
            return;
        }
        if (outcome == "format") {
            QVERIFY(failedReading(got));
            return;
        }
        QVERIFY(got.ok());
        QCOMPARE(got.value->user.handle(), outcome);
        QCOMPARE(got.value->lists.size(), lists);
    }

    void dateLabels_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("reviewDate");
        // Labels follow the UTC day: 23:30 at two hours behind UTC is 01:30 on 8 March. In the
        // same way 22:00 on 31 December at three hours behind is 01:00 on 1 January, which moves
        // the year as well.
        QTest::newRow("offset moves the day") << "2024-03-07T23:30:00-02:00" << "Joined Mar 2024" << "Mar 8, 2024";
        QTest::newRow("date alone") << "2024-03-07" << "Joined Mar 2024" << "Mar 7, 2024";
        QTest::newRow("new year in UTC") << "2023-12-31T22:00:00-03:00" << "Joined Jan 2024" << "Jan 1, 2024";
        QTest::newRow("no date") << "soon" << "" << "";
    }

    void dateLabels()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, joined);
        QFETCH(QString, reviewDate);
        // Goes through std::string because the JSON value needs standard text, not a QString. The
        // same value then feeds both types, so the two labels are compared on one input.
        const Json created = createdAt.toStdString();
        const ApiProfileUser user = ApiProfileUser::fromJson(Json{{"createdAt", created}});
        const ApiUserReview review = ApiUserReview::fromJson(Json{{"createdAt", created}});
        QCOMPARE(user.joinedLabel().value_or(QString()), joined);
        QCOMPARE(review.dateLabel().value_or(QString()), reviewDate);
        // A missing date gives no label at all. The comparisons above could not tell that from an
        // empty label, since value_or turns both into the same text.
        QCOMPARE(ApiProfileUser::fromJson(Json::object()).joinedLabel(), std::nullopt);
    }

    // One field of the wrong type discards the stats as a whole: a text memberSince is required,
    // so the number 2020 loses the valid watched count of 1 too. A null count is accepted, and a
    // fraction is cut off, 12.9 to 12.
    void statsReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("watched"); // -1: none
        QTest::newRow("fraction dropped") << QByteArray(R"({"watched": 12.9, "liked": null})") << 200 << qint64(12);
        QTest::newRow("count as text") << QByteArray(R"({"watched": "12"})") << 200 << qint64(-1);
        QTest::newRow("memberSince a number") << QByteArray(R"({"watched": 1, "memberSince": 2020})") << 200 << qint64(-1);
        QTest::newRow("array") << QByteArray("[]") << 200 << qint64(-1);
        // The body would read well on its own, so this row shows that the 500 status alone is
        // enough to give no stats.
        QTest::newRow("refused") << QByteArray(R"({"watched": 3})") << 500 << qint64(-1);
        QTest::newRow("recent of a text and an object")
            << QByteArray(R"({"watched": 2, "recentlyWatched": ["x", {"id": 101, "title": "T"}]})") << 200 << qint64(2);
    }

    void statsReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(qint64, watched);
        // The reply is set to be given more than once, so a repeated request within a row meets
        // the same answer.
        m_service->script("/svc/api/profile/someone/stats", {Answer{.status = status, .body = reply, .times = 4}});
        const auto got = settle(ProfileApi::stats(QStringLiteral("someone"), client()));
        QVERIFY(got.ok()); // never fails
        QCOMPARE(got.value->has_value(), watched >= 0);
        if (watched >= 0)
            QCOMPARE((*got.value)->watched, watched);
        // Just this row has recent titles to count. The tag is wrapped in a QByteArray so that ==
        // compares the text and not two pointers.
        if (QByteArray(QTest::currentDataTag()) == "recent of a text and an object")
            QCOMPARE((*got.value)->recentlyWatched.size(), 1);
    }

    // Reviews must sit under "items"; a bare array counts as none. Items that are not objects are
    // skipped, but an object with a wrongly typed field empties the whole list.
    void reviewReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("bare array") << QByteArray(R"([{"id": 1}])") << 0;
        QTest::newRow("a text and an object") << QByteArray(R"({"items": ["x", {"id": 1}]})") << 1;
        QTest::newRow("items null") << QByteArray(R"({"items": null})") << 0;
        QTest::newRow("a rating as text") << QByteArray(R"({"items": [{"id": 1, "rating": "7"}]})") << 0;
        QTest::newRow("spoilers as text") << QByteArray(R"({"items": [{"id": 1, "hasSpoilers": "no"}]})") << 0;
    }

    void reviewReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        m_service->script("/svc/api/reviews/user/someone", {Answer{.body = reply}});
        const auto got = settle(ProfileApi::reviews(QStringLiteral("someone"), client()));
        // Even the unreadable replies end in success with an empty list, so a caller sees no error
        // for them.
        QVERIFY(got.ok());
        QCOMPARE(got.value->size(), count);
    }

    void reviewContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<QString>("poster");
        QTest::newRow("series, no title") << QByteArray(R"({"content_type": "SERIES"})") << "" << "TV Show" << "";
        // Type names are matched in capitals exactly. "movie" gets no label, while the title
        // beside it is still read.
        QTest::newRow("lower case type") << QByteArray(R"({"content_type": "movie", "title": "M"})") << "M" << "" << "";
        QTest::newRow("anime with poster") << QByteArray(R"({"content_type": "ANIME", "poster": "p.jpg"})") << "" << "Anime"
                                           << "p.jpg";
        QTest::newRow("asian") << QByteArray(R"({"content_type": "ASIAN"})") << "" << "Asian" << "";
        // Content that is not an object leaves its fields empty but does not spoil the review: the
        // rating outside it is still read as 7.0.
        QTest::newRow("not an object") << QByteArray(R"("Heat")") << "" << "" << "";
    }

    void reviewContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, typeLabel);
        QFETCH(QString, poster);
        const ApiUserReview r = ApiUserReview::fromJson(Json{{"content", parseJson(content)}, {"rating", 7}});
        QCOMPARE(r.title.value_or(QString()), title);
        QCOMPARE(r.typeLabel.value_or(QString()), typeLabel);
        QCOMPARE(r.posterUrl.value_or(QString()), poster);
        QCOMPARE(r.rating, std::optional(7.0));
        QCOMPARE(r.contentId, 0);
    }

    void relationshipReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("following");
        // "isFollowing" is consulted when "following" is missing or null. A plain false is an
        // answer and wins over the other key.
        QTest::newRow("following wins") << QByteArray(R"({"following": false, "isFollowing": true})") << 200 << false;
        QTest::newRow("null falls back") << QByteArray(R"({"following": null, "isFollowing": true})") << 200 << true;
        QTest::newRow("text") << QByteArray(R"({"following": "yes"})") << 200 << false;
        QTest::newRow("neither") << QByteArray(R"({})") << 200 << false;
        QTest::newRow("array") << QByteArray(R"([true])") << 200 << false;
        // The body says true, yet a refused request reads as not following.
        QTest::newRow("404") << QByteArray(R"({"following": true})") << 404 << false;
    }

    void relationshipReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, following);
        m_service->script("/svc/api/social/relationship/u-x", {Answer{.status = status, .body = reply}});
        // The value is dereferenced without a check because this call answers false where others
        // would fail.
        QCOMPARE(*settle(SocialApi::following(QStringLiteral("u-x"), client())).value, following);
    }

    // Each step reads the state back from the service, so the follow and unfollow are shown to
    // take effect there and not merely to return success. Signing in must come first, as these
    // calls are refused without a session.
    void followRoundTrip()
    {
        signIn(kAda);
        const QString okoye = QStringLiteral("u-okoye");
        QCOMPARE(*settle(SocialApi::following(okoye, client())).value, false);
        QVERIFY(settle(SocialApi::follow(okoye, client())).ok());
        QCOMPARE(*settle(SocialApi::following(okoye, client())).value, true);
        QVERIFY(settle(SocialApi::unfollow(okoye, client())).ok());
        QCOMPARE(*settle(SocialApi::following(okoye, client())).value, false);
        // The id that needs encoding travels as one segment.
        QVERIFY(settle(SocialApi::follow(QStringLiteral("u-élise 9"), client())).ok());
        // é is the two UTF-8 bytes C3 A9 and the space becomes %20. The log is searched by the
        // start of the path, and last() picks the request just made.
        QCOMPARE(m_service->log("/svc/api/social/follow/u-").last().target,
                 QByteArray("/svc/api/social/follow/u-%C3%A9lise%209"));
        // A refused follow reaches the caller as the client's failure.
        m_service->script("/svc/api/social/follow/u-okoye", {Answer{.status = 403, .body = "{}"}});
        QCOMPARE(settle(SocialApi::follow(okoye, client())).apiError().value_or(ApiException({})).status(),
                 std::optional(403));
    }

    // Signed out, asking gives a quiet false, while the two calls that change something pass on
    // the 401.
    void signedOutRelationshipAndUnfollowAreRefused()
    {
        QCOMPARE(*settle(SocialApi::following(QStringLiteral("u-ben"), client())).value, false);
        QCOMPARE(settle(SocialApi::unfollow(QStringLiteral("u-ben"), client())).apiError().value_or(ApiException({})).status(),
                 std::optional(401));
        QCOMPARE(settle(SocialApi::follow(QStringLiteral("u-ben"), client())).apiError().value_or(ApiException({})).status(),
                 std::optional(401));
    }

    // An empty value would leave the segment out, and "." or ".." would be resolved as path steps,
    // so the request would reach a different address.
    void valuesThatCannotBeOneSegmentSendNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    void valuesThatCannotBeOneSegmentSendNothing()
    {
        QFETCH(QString, value);
        // With no request made, each call falls back to its usual answer for a missing user: not
        // found, no stats, no reviews, not following, and a 404 for the two changes.
        expectNotFound(settle(ProfileApi::profile(value, client())));
        QCOMPARE(*settle(ProfileApi::stats(value, client())).value, std::nullopt);
        QVERIFY(settle(ProfileApi::reviews(value, client())).value->isEmpty());
        QCOMPARE(*settle(SocialApi::following(value, client())).value, false);
        QCOMPARE(settle(SocialApi::follow(value, client())).apiError().value_or(ApiException({})).status(), std::optional(404));
        QCOMPARE(settle(SocialApi::unfollow(value, client())).apiError().value_or(ApiException({})).status(), std::optional(404));
        // Must come before the log is counted, or a request still on its way could be missed and
        // the zero would prove nothing.
        QVERIFY(syncRequests(client()));
        QCOMPARE(m_service->log("/svc/api/profile").size() + m_service->log("/svc/api/social").size()
                     + m_service->log("/svc/api/reviews").size(), 0);
    }

    void slashInAHandleStaysInItsSegment()
    {
        settle(ProfileApi::profile(QStringLiteral("a/b"), client()));
        // A raw slash would split the handle into two segments. The outcome of the call is left
        // unchecked, as the test is about the address that was sent.
        QCOMPARE(m_service->log("/svc/api/profile/").last().target, QByteArray("/svc/api/profile/a%2Fb"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestProfileApi)
#include "test_profile_api.moc"
