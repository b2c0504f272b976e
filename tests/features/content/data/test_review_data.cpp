// The review readers and writes against the stand-in over real HTTP: queries and bodies as the
// service receives them, summary fallbacks, the viewer's votes, strict types, and the cards'
// dates and ratings.

#include "support/client_rig.h"
#include "features/content/data/review_api.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Turns a literal into Json for the readers that are called directly, such as
// MyReviewState::fromJson and ReviewApi::replyPage. Nothing goes over HTTP here, unlike pageFrom.
Json parsed(const char *text)
{
    return Json::parse(text);
}

} // namespace

// One StandIn serves the whole class and is reset before each test, while the ClientRig is built
// anew each time. Tests that begin signed out, such as votesAndReplies, depend on that: a rig kept
// from an earlier test could still hold its session.
class TestReviewData : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after m_service, so it is destroyed first and the client never outlives the server
    // it was pointed at.
    std::unique_ptr<ClientRig> m_rig;

    // Valid only between init() and cleanup(), because m_rig is null outside them.
    ApiClient &client() { return m_rig->api(); }

    // Signs in through the same client the test goes on using, so its later requests belong to
    // this session. A failed QVERIFY here returns from this helper only: the calling test is
    // marked failed but runs on.
    void signIn()
    {
        const Json body{{"email", kAda.email}, {"password", kAda.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // Scripts one answer and reads it back with fetchReviews, so the body passes through the real
    // request and reader. The id 12 in the path and in the call must stay the same. The Outcome is
    // returned unchecked because some callers expect a failure.
    Outcome<ReviewPage> pageFrom(const Json &body)
    {
        m_service->script(QStringLiteral("/svc/api/reviews/content/12"), {Answer{.json = body}});
        return settle(fetchReviews(12, ReviewSort::top, 0, client()));
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    // Qt Test runs this before every data row as well, which is why reviewBodies can expect
    // exactly one logged request in each of its rows.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    // The query leaves out an offset of 0, keeps its keys in alphabetical order and spells
    // ReviewSort::newest as "new". The comparison is on bytes, so a change of order fails too.
    void pagesSendTheirQueryInOrder()
    {
        const auto first = settle(fetchReviews(102, ReviewSort::top, 0, client()));
        QVERIFY(first.ok());
        const auto later = settle(fetchReviews(102, ReviewSort::newest, 10, client()));
        QVERIFY(later.ok());
        // Taken before the third fetch below, hence two entries.
        const auto log = m_service->log(QStringLiteral("/svc/api/reviews/content/102"));
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].query, QByteArray("limit=10&sort=top"));
        QCOMPARE(log[1].query, QByteArray("limit=10&offset=10&sort=new"));

        // Title 102 starts with 23 reviews: pages of 10, the last one short.
        QCOMPARE(first.value->items.size(), 10);
        QVERIFY(first.value->hasMore);
        // Offset 20 of 23 leaves 3 items, and with nothing after them hasMore must turn false.
        const auto last = settle(fetchReviews(102, ReviewSort::newest, 20, client()));
        QCOMPARE(last.value->items.size(), 3);
        QVERIFY(!last.value->hasMore);
    }

    // The rows fix where a summary may come from: a "summary" object, an "aggregate" object, or
    // the top level of the page, each with several accepted key names. Numbers that are missing
    // read as 0, but without a usable histogram there is no summary at all.
    void summaryFallbacks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // histogram|average|ratings|reviews, or "none"
        QTest::newRow("summary") << QByteArray(R"({"summary":{"histogram":[1,2],"avgStars":3.5,"ratingCount":3,"reviewCount":2}})")
                                 << "1,2|3.5|3|2";
        QTest::newRow("aggregate") << QByteArray(R"({"aggregate":{"distribution":[1,2],"average":3.5,"ratings":3,"total":2}})")
                                   << "1,2|3.5|3|2";
        // The aggregate has no total of its own, so the review count of 4 is taken from the page
        // around it.
        QTest::newRow("aggregate counted by the page")
            << QByteArray(R"({"aggregate":{"distribution":[1,2],"average":3.5,"ratings":3},"total":4})") << "1,2|3.5|3|4";
        // A null bucket counts as 0 and 3.9 is cut to 3, not rounded. No key gives the number of
        // ratings, so it stays 0.
        QTest::newRow("top level") << QByteArray(R"({"items":[],"buckets":[0,null,3.9],"mean":4,"total":7})") << "0,0,3|4|0|7";
        QTest::newRow("null summary falls to top") << QByteArray(R"({"summary":null,"histogram":[5]})") << "5|0|0|0";
        // Null does not count as present: avgStars is passed over, average supplies the 2, and
        // mean is not consulted.
        QTest::newRow("first present key wins") << QByteArray(R"({"summary":{"histogram":[1],"avgStars":null,"average":2,"mean":3}})") << "1|2|0|0";
        // The ratingCount of 4 is dropped with the rest, since an empty histogram means no
        // summary.
        QTest::newRow("empty histogram") << QByteArray(R"({"summary":{"histogram":[],"ratingCount":4}})") << "none";
        QTest::newRow("histogram not a list") << QByteArray(R"({"summary":{"histogram":"x"}})") << "none";
        QTest::newRow("no histogram") << QByteArray(R"({"total":3})") << "none";
    }

    // Flattens the summary into one string so that a row can state all four values at once. "none"
    // stands for an empty optional, which keeps it apart from a summary full of zeros.
    void summaryFallbacks()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const auto page = pageFrom(Json::parse(body.toStdString()));
        QVERIFY(page.ok());
        QString actual = QStringLiteral("none");
        if (const auto &s = page.value->summary) {
            QStringList counts;
            for (qint64 c : s->histogram)
                counts << QString::number(c);
            actual = counts.join(u',') + u'|' + QString::number(s->average) + u'|' + QString::number(s->ratingCount) + u'|'
                     + QString::number(s->reviewCount);
        }
        QCOMPARE(actual, expected);
    }

    // Every body is valid JSON with one value of the wrong type, and that one value must fail the
    // whole page. The line is fine: a null histogram element reads as 0 but "2" as text fails, and
    // a null summary falls through to the top level but a list in its place fails.
    void wronglyTypedPagesFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not an object") << QByteArray(R"([])");
        QTest::newRow("items object") << QByteArray(R"({"items":{}})");
        QTest::newRow("null item") << QByteArray(R"({"items":[null]})");
        QTest::newRow("id as text") << QByteArray(R"({"items":[{"id":"4"}]})");
        QTest::newRow("score as text") << QByteArray(R"({"items":[{"id":4,"score":"1"}]})");
        QTest::newRow("name number") << QByteArray(R"({"items":[{"name":5}]})");
        QTest::newRow("myVote text") << QByteArray(R"({"items":[{"myVote":"1"}]})");
        QTest::newRow("spoilers number") << QByteArray(R"({"items":[{"hasSpoilers":1}]})");
        QTest::newRow("histogram element") << QByteArray(R"({"histogram":[1,"2"]})");
        QTest::newRow("summary not object") << QByteArray(R"({"summary":[1]})");
        QTest::newRow("average text") << QByteArray(R"({"histogram":[1],"average":"3"})");
        QTest::newRow("total text") << QByteArray(R"({"total":"3"})");
        QTest::newRow("hasMore text") << QByteArray(R"({"hasMore":"yes"})");
    }

    void wronglyTypedPagesFail()
    {
        QFETCH(QByteArray, body);
        QVERIFY(failedReading(pageFrom(Json::parse(body.toStdString()))));
    }

    // Dates with a zone are shown as their UTC day, dates without one as written. Ratings are
    // rounded to the nearest whole number here: 7.5 gives 8 and 7.4 gives 7.
    void reviewCards_data()
    {
        QTest::addColumn<QByteArray>("review");
        QTest::addColumn<QString>("expected"); // name|username|date|rating|edited
        QTest::newRow("zulu") << QByteArray(R"({"name":"Ada","username":"ada","createdAt":"2024-03-05T10:00:00Z","rating":7.5})")
                              << "Ada|ada|Mar 5, 2024|8|no";
        // 23:30 at five hours behind UTC is 04:30 UTC on the next day, hence Mar 6. The editedAt
        // text is no date, yet its presence is enough to mark the card as edited.
        QTest::newRow("offset to next UTC day") << QByteArray(R"({"createdAt":"2024-03-05T23:30:00-05:00","rating":7.4,"editedAt":"x"})")
                                                << "||Mar 6, 2024|7|yes";
        // One minute before midnight: a conversion from local time to UTC would move the label
        // into January on a machine west of Greenwich.
        QTest::newRow("no zone, as written") << QByteArray(R"({"createdAt":"2024-12-31T23:59:00"})") << "||Dec 31, 2024|none|no";
        QTest::newRow("date alone") << QByteArray(R"({"createdAt":"2024-01-09"})") << "||Jan 9, 2024|none|no";
        // An unreadable time costs only the date label; the card is still built.
        QTest::newRow("not a time") << QByteArray(R"({"createdAt":"yesterday"})") << "|||none|no";
        QTest::newRow("display name only") << QByteArray(R"({"displayUsername":"dee"})") << "dee|dee||none|no";
    }

    void reviewCards()
    {
        QFETCH(QByteArray, review);
        QFETCH(QString, expected);
        const ApiReview r = ApiReview::fromJson(Json::parse(review.toStdString()));
        // The viewer's vote is the third argument, not part of the review, so the 1 checked below
        // can only have come from the caller.
        const ReviewItem item = reviewFromApi(r, r.username, 1);
        QCOMPARE(item.myVote, 1);
        const QString actual = item.displayName + u'|' + item.username + u'|' + item.dateLabel + u'|'
                               + (item.rating ? QString::number(*item.rating) : QStringLiteral("none")) + u'|'
                               + (item.edited ? QStringLiteral("yes") : QStringLiteral("no"));
        QCOMPARE(actual, expected);
    }

    void myReviewAndVotes()
    {
        // The rating is cut to a whole number, 7.9 to 7, where the cards above round. Of the vote
        // keys "x" is skipped, "-4" is accepted as a number, and a null vote is kept as 0.
        const MyReviewState state = MyReviewState::fromJson(
            parsed(R"({"review":{"rating":7.9,"body":"Good","hasSpoilers":true},"myVotes":{"12":1,"x":-1,"13":null,"-4":-1},"reportedReviewIds":[]})"));
        QCOMPARE(state.rating, std::optional<qint64>(7));
        QCOMPARE(state.body, std::optional<QString>(QStringLiteral("Good")));
        QVERIFY(state.hasSpoilers);
        QCOMPARE(state.myVotes, (QMap<qint64, qint64>{{12, 1}, {13, 0}, {-4, -1}}));

        // A review that is not an object reads as no review, and an answer that is not an object
        // as an empty state. Neither throws, unlike the wrongly typed values in the loop below.
        const MyReviewState loose = MyReviewState::fromJson(parsed(R"({"review":"gone"})"));
        QVERIFY(!loose.rating && !loose.body && loose.myVotes.isEmpty());
        QVERIFY(MyReviewState::fromJson(parsed("[1]")).myVotes.isEmpty());
        for (const char *bad : {R"({"myVotes":[1]})", R"({"myVotes":{"3":"1"}})", R"({"review":{"rating":"8"}})",
                                R"({"reportedReviewIds":{}})"}) {
            bool threw = false;
            try {
                MyReviewState::fromJson(parsed(bad));
            } catch (const FormatError &) {
                threw = true;
            }
            QVERIFY2(threw, bad);
        }

        // Signed out, the stand-in answers an empty state; signed in, the votes, with keys that
        // are not ids skipped.
        const auto out = settle(fetchMyReview(102, client()));
        QVERIFY(out.ok() && out.value->myVotes.isEmpty() && !out.value->rating);
        signIn();
        const auto page = settle(fetchReviews(102, ReviewSort::top, 0, client()));
        // The id is taken from the page just read, so the vote goes to a review the service has.
        // It is this session's one vote, so the map must hold exactly one entry.
        const qint64 first = page.value->items.first().id;
        QVERIFY(settle(ReviewApi::vote(first, -1, client())).ok());
        const auto mine = settle(fetchMyReview(102, client()));
        QVERIFY(mine.ok());
        QCOMPARE(mine.value->myVotes, (QMap<qint64, qint64>{{first, -1}}));
    }

    // Plain numbers and text stand for the optional arguments of putReview, because the cases "not
    // given" and "cleared" need values of their own in the table.
    void reviewBodies_data()
    {
        QTest::addColumn<int>("rating"); // -2: no edit, -1: the cleared edit
        QTest::addColumn<QString>("body"); // "(none)": not given
        QTest::addColumn<int>("spoilers"); // -1: not given
        QTest::addColumn<QByteArray>("sent");
        // A body of spaces is trimmed to nothing and then left out; it is not sent as an empty
        // string.
        QTest::newRow("spaces only") << -2 << "   " << -1 << QByteArray("{}");
        QTest::newRow("nothing") << -2 << "(none)" << -1 << QByteArray("{}");
        // Clearing sends an explicit null, which differs from leaving the rating out as the two
        // rows above do.
        QTest::newRow("cleared rating") << -1 << "(none)" << -1 << QByteArray(R"({"rating":null})");
        QTest::newRow("everything") << 8 << "  Loved it \n" << 0 << QByteArray(R"({"rating":8,"body":"Loved it","hasSpoilers":false})");
    }

    void reviewBodies()
    {
        QFETCH(int, rating);
        QFETCH(QString, body);
        QFETCH(int, spoilers);
        QFETCH(QByteArray, sent);
        signIn();
        // Three cases: -2 leaves the edit empty, -1 makes the cleared edit, and 0 or more becomes
        // the rating itself.
        std::optional<RatingEdit> edit;
        if (rating == -1)
            edit = RatingEdit::cleared();
        else if (rating >= 0)
            edit = RatingEdit{rating};
        const std::optional<QString> text = body == QStringLiteral("(none)") ? std::nullopt : std::optional(body);
        const std::optional<bool> flag = spoilers < 0 ? std::nullopt : std::optional(spoilers == 1);
        // The outcome is dropped because only the request matters here. Even with nothing to
        // change one PUT is sent, with {} as its body. The log is compared as bytes, so the order
        // of the keys counts.
        settle(ReviewApi::putReview(105, edit, text, flag, client()));
        const auto log = m_service->log(QStringLiteral("/svc/api/reviews/content/105"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].method, QByteArray("PUT"));
        QCOMPARE(log[0].body, sent);
    }

    void votesAndReplies()
    {
        // Signed out, writes are refused with the service's 401.
        const auto refused = settle(ReviewApi::vote(1, 1, client()));
        QCOMPARE(refused.apiError()->status(), std::optional<int>(401));

        signIn();
        const auto page = settle(fetchReviews(102, ReviewSort::newest, 0, client()));
        // Taken before voting, so its score is the base for the comparison below: one new upvote
        // must raise it by exactly 1.
        const ApiReview target = page.value->items.last();
        const auto up = settle(ReviewApi::vote(target.id, 1, client()));
        QVERIFY(up.ok());
        QCOMPARE(up.value->myVote, 1);
        QCOMPARE(up.value->score, target.score + 1);
        // Vote 0 is a DELETE, answered with an empty body.
        const auto none = settle(ReviewApi::vote(target.id, 0, client()));
        // With an empty answer there is no score to read, so the 0 below is the reader's default
        // and not the review's real score.
        QVERIFY(none.ok());
        QCOMPARE(none.value->myVote, 0);
        QCOMPARE(none.value->score, 0);
        const QString votePath = QStringLiteral("/svc/api/reviews/%1/vote").arg(target.id);
        const auto voteLog = m_service->log(votePath);
        // The vote and its removal share one path, so both appear in this log, oldest first.
        QCOMPARE(voteLog.size(), 2);
        QCOMPARE(voteLog[0].body, QByteArray(R"({"value":1})"));
        QCOMPARE(voteLog[1].method, QByteArray("DELETE"));

        // The first review of a seeded title has 24 replies: the first 20 are read.
        const ApiReview first = settle(fetchReviews(102, ReviewSort::newest, 20, client())).value->items.last();
        const auto replies = settle(ReviewApi::replies(first.id, client()));
        QVERIFY(replies.ok());
        QCOMPARE(replies.value->items.size(), 20);
        // The total is the service's own count of 24, not the 20 items read, and so hasMore is
        // true.
        QCOMPARE(replies.value->total, 24);
        QVERIFY(replies.value->hasMore);
        QCOMPARE(replies.value->items[4].displayName(), QStringLiteral("[deleted]"));
        QCOMPARE(replies.value->items[5].displayName(), QStringLiteral("Someone"));
        // Replies send their offset even when it is 0, while the review pages leave it out.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/reviews/%1/replies").arg(first.id)).last().query,
                 QByteArray("limit=20&offset=0"));

        // A reply vote of 0 is still a POST.
        const qint64 replyId = replies.value->items[0].id;
        // The reply is voted up first, so the 0 that follows has a vote to take back.
        QVERIFY(settle(ReviewApi::voteReply(replyId, 1, client())).ok());
        const auto cleared = settle(ReviewApi::voteReply(replyId, 0, client()));
        QVERIFY(cleared.ok());
        QCOMPARE(cleared.value->myVote, 0);
        const auto replyVotes = m_service->log(QStringLiteral("/svc/api/reviews/replies/%1/vote").arg(replyId));
        QCOMPARE(replyVotes.last().method, QByteArray("POST"));
        QCOMPARE(replyVotes.last().body, QByteArray(R"({"value":0})"));

        settle(ReviewApi::reply(first.id, QStringLiteral("  Agreed  "), client()));
        // Reading and writing replies use the same path, so last() is needed to pick the new reply
        // and not the earlier read. Its text arrives trimmed.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/reviews/%1/replies").arg(first.id)).last().body,
                 QByteArray(R"({"body":"Agreed"})"));
    }

    // Replies are read more loosely than review pages: the item 3 is dropped where a null review
    // would fail its page, and a missing total becomes the number of items kept, here 2. The
    // displayUsername goes before the name, and a blank name falls back to "Someone".
    void replyPagesAndNames()
    {
        const ReplyPage page = ReviewApi::replyPage(parsed(R"({"items":[{"id":1,"name":"n","displayUsername":"d"},3,{"id":2,"name":"  "}]})"));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.total, 2);
        QCOMPARE(page.items[0].displayName(), QStringLiteral("d"));
        QCOMPARE(page.items[1].displayName(), QStringLiteral("Someone"));
        // An answer that is not an object gives an empty page, and a null vote answer a score of
        // 0, the same reading that the empty DELETE answer gets.
        QCOMPARE(ReviewApi::replyPage(parsed("[1,2]")).items.size(), 0);
        QCOMPARE(ReviewApi::voteResult(parsed("null")).score, 0);
        // The looseness ends inside an item: a score given as text still throws.
        bool threw = false;
        try {
            ReviewApi::replyPage(parsed(R"({"items":[{"score":"2"}]})"));
        } catch (const FormatError &) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

// The class is declared in this source file, so its moc output has to be included below; without
// it the code that Q_OBJECT declares would be undefined at link time.
QUINTARO_TEST_GUILESS_MAIN(TestReviewData)
#include "test_review_data.moc"
