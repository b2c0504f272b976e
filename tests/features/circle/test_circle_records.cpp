// The circle and activity records: strict reading, encoding for the offline copy, the derived
// texts, grouping, ages and day labels under an injected clock and zone. Every message the
// stand-in serves survives encoding and decoding.

#include "support/client_rig.h"
#include "support/stand_in.h"
#include "features/circle/data/activity_records.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_records.h"

#include "support/test_main.h"

#include <QTest>

namespace {

// Milliseconds in 64 bits: the 400 days used below are 34,560,000,000, too many for a 32-bit int.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Goes through the same reader as a served message, so the defaults and refusals under test are
// the reader's own.
CircleMessage message(const char *json)
{
    return CircleMessage::fromJson(Json::parse(json));
}

// Only a FormatError counts as a refusal. Another exception leaves the function and fails the test
// instead of passing for either answer.
bool refuses(const char *json)
{
    try {
        CircleMessage::fromJson(Json::parse(json));
        return false;
    } catch (const FormatError &) {
        return true;
    }
}

// An empty actor leaves the item without one, which the grouping cases rely on. The same text
// fills the first two fields of the user, so a key such as "ann-watched" can be foretold from the
// argument.
ActivityItem item(QString id, QString verb, QString actor, QString at, std::optional<qint64> count = std::nullopt,
                  std::optional<qint64> contentId = std::nullopt)
{
    ActivityItem i;
    i.id = id;
    i.verb = verb;
    if (!actor.isEmpty())
        i.actor = SocialUser{actor, actor, std::nullopt, std::nullopt, false};
    i.at = at;
    i.count = count;
    i.contentId = contentId;
    return i;
}

// Noon by default, which keeps the day-label cases well away from midnight.
QDateTime utc(int y, int mo, int d, int h = 12, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

class TestCircleRecords : public QObject
{
    Q_OBJECT

private slots:
    void aMessageWithOnlyAnIdIsAnEmptyTextMessage()
    {
        // A fractional id is cut, not rounded: 12.9 reads as 12. Everything else is absent, so
        // each default below comes from the reader.
        const CircleMessage m = message("{\"id\": 12.9}");
        QCOMPARE(m.id, 12);
        QCOMPARE(m.kind, QStringLiteral("text"));
        QCOMPARE(m.author.label(), QStringLiteral("Someone"));
        QVERIFY(!m.body);
        QVERIFY(m.reactions.isEmpty());
        QVERIFY(m.createdAt.isEmpty());
        QVERIFY(m.timeLabel().isEmpty());
        QVERIFY(!m.day());
    }

    // A wrong kind is not refused everywhere. Scalar fields and lists are strict, while null
    // counts as absent and some nested objects are dropped when they are something else. The rows
    // fix which field follows which rule.
    void valuesOfAnotherKindAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("refused");
        QTest::newRow("id as text") << QByteArray("{\"id\": \"12\"}") << true;
        QTest::newRow("author not an object") << QByteArray("{\"author\": \"ann\"}") << true;
        QTest::newRow("author null") << QByteArray("{\"author\": null}") << false;
        QTest::newRow("body a number") << QByteArray("{\"body\": 3}") << true;
        QTest::newRow("reactions an object") << QByteArray("{\"reactions\": {}}") << true;
        // The list itself must be a list, but entries that are not objects are skipped without
        // failing the message.
        QTest::newRow("reactions skip non-objects") << QByteArray("{\"reactions\": [1, \"x\", {\"emoji\": \"a\"}]}") << false;
        QTest::newRow("reaction count as text") << QByteArray("{\"reactions\": [{\"count\": \"2\"}]}") << true;
        QTest::newRow("mine not a flag") << QByteArray("{\"reactions\": [{\"mine\": 1}]}") << true;
        // All three parts are optional objects, so a text, a number or a list in their place reads
        // as no part at all.
        QTest::newRow("ref of another kind is absent") << QByteArray("{\"ref\": \"x\", \"poll\": 3, \"replyTo\": []}") << false;
        QTest::newRow("poll options not a list") << QByteArray("{\"poll\": {\"options\": \"a\"}}") << true;
        QTest::newRow("myVote as text") << QByteArray("{\"poll\": {\"myVote\": \"1\"}}") << true;
        QTest::newRow("system actor a number") << QByteArray("{\"system\": {\"event\": \"joined\", \"actor\": 4}}") << true;
        // Unlike the actor above, an event of another kind is tolerated and the message is still
        // read.
        QTest::newRow("system event a number") << QByteArray("{\"system\": {\"event\": 4}}") << false;
        QTest::newRow("systemLine a flag") << QByteArray("{\"systemLine\": true}") << true;
        QTest::newRow("createdAt a number") << QByteArray("{\"createdAt\": 17}") << true;
        QTest::newRow("author id a number") << QByteArray("{\"author\": {\"id\": 7}}") << true;
        QTest::newRow("premium as text") << QByteArray("{\"author\": {\"premium\": \"true\"}}") << true;
    }
    void valuesOfAnotherKindAreRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, refused);
        QCOMPARE(refuses(json.constData()), refused);
    }

    void systemSentences_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The dash stands for no sentence because value_or needs some text to return, and an empty
        // one could be mistaken for a real line.
        QTest::addColumn<QString>("line"); // "-" for none
        // Names are trimmed, and a missing target is filled with "someone".
        QTest::newRow("added without target") << QByteArray("{\"system\": {\"event\": \"added\", \"actor\": \" Ann \"}}") << "Ann added someone";
        QTest::newRow("removed with target") << QByteArray("{\"system\": {\"event\": \"removed\", \"actor\": \"Ann\", \"target\": \" Bo \"}}") << "Ann removed Bo";
        QTest::newRow("joined without actor") << QByteArray("{\"system\": {\"event\": \"joined\"}}") << "Someone joined the circle";
        QTest::newRow("left") << QByteArray("{\"system\": {\"event\": \"left\", \"actor\": \"Ann\"}}") << "Ann left the circle";
        // The system object decides when both are present: its unknown event yields no sentence,
        // and the stored "x" is not used in its place.
        QTest::newRow("unknown event") << QByteArray("{\"system\": {\"event\": \"renamed\", \"actor\": \"Ann\"}, \"systemLine\": \"x\"}") << "-";
        // A stored sentence is taken as it is, blanks included, so a second round of encoding
        // cannot alter it.
        QTest::newRow("cached form") << QByteArray("{\"systemLine\": \" kept as is \"}") << " kept as is ";
    }
    void systemSentences()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        const CircleMessage m = message(json.constData());
        QCOMPARE(m.systemLine.value_or(QStringLiteral("-")), line);
    }

    void aMessageSurvivesEncoding()
    {
        // Fills nearly every part of a message, so a field lost in encoding shows up in the
        // comparison below. The doubled backslashes leave the heart's escapes to the JSON parser.
        const CircleMessage m = message("{\"id\": 5, \"userId\": \"u1\", \"author\": {\"id\": \"u1\", \"name\": \" Ann \", \"username\": \"ann\", \"image\": \"https://x/a.png\", \"premium\": true}, \"kind\": \"watch\", \"body\": \" hi \", \"system\": {\"event\": \"joined\", \"actor\": \"Ann\"}, \"ref\": {\"type\": \"content\", \"id\": 9, \"title\": \"T\"}, \"poll\": {\"question\": \"Q\", \"options\": [{\"label\": \"a\", \"votes\": 2}, {\"label\": \"b\"}], \"totalVotes\": 2}, \"replyTo\": {\"id\": 3, \"author\": \" Bo \", \"excerpt\": \" x \"}, \"editedAt\": \"2024-01-01T00:00:00Z\", \"reactions\": [{\"emoji\": \"\\u2764\\ufe0f\", \"count\": 2, \"mine\": true}], \"createdAt\": \"2024-01-01T10:00:00Z\"}");
        const Json encoded = m.toJson();
        // The input had only "username"; the handle taken from it is written under
        // "displayUsername", which the reader looks at first.
        QCOMPARE(QString::fromStdString(encoded["author"]["displayUsername"].get<std::string>()), QStringLiteral("ann"));
        // A poll without a vote writes an explicit null, which reads back as no vote.
        QVERIFY(encoded["poll"]["myVote"].is_null());
        // The event itself is not stored, only the finished sentence. It returns through
        // "systemLine", as in the cached form above.
        QVERIFY(!encoded.contains("system"));
        QCOMPARE(CircleMessage::fromJson(encoded), m);
        QCOMPARE(*m.systemLine, QStringLiteral("Ann joined the circle"));
    }

    // Walks four conversations page by page from the newest messages back, and encodes each
    // message on the way. It covers shapes the hand-written message above may not have.
    void everyServedMessageSurvivesEncoding()
    {
        StandIn service;
        ClientRig rig(service.origin());
        const Json body{{"email", kAda.email}, {"password", kAda.password}};
        QVERIFY(settle(rig.api().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
        const Json examples = service.control("GET", QStringLiteral("/__control/social/examples"));
        int seen = 0;
        for (const char *key : {"filmClub", "edge", "dmBen", "animeNights"}) {
            // No bound for the first request; each later page is asked for with the bound set at
            // the end of the loop.
            std::optional<qint64> before;
            do {
                const auto page = settle(CircleApi::messages(examples[key].get<qint64>(), before, rig.api()));
                QVERIFY(page.ok());
                for (const CircleMessage &m : page.value->items) {
                    // Goes through text as well as the JSON tree, since the offline copy is text:
                    // a value that only survives in memory would fail here.
                    QCOMPARE(CircleMessage::fromJson(parseJson(dumpJson(m.toJson()))), m);
                    ++seen;
                }
                // The first message of a page bounds the next request. first() needs a non-empty
                // list, so a page that promises more must hold at least one message.
                before = page.value->hasMore ? std::optional(page.value->items.first().id) : std::nullopt;
            } while (before);
        }
        // Guards against a pass on nothing: with empty pages the comparisons above would never
        // run.
        QVERIFY(seen > 140);
    }

    void excerpts_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("poll");
        QTest::addColumn<QString>("refTitle"); // "-" for a ref without title, "" for no ref
        QTest::addColumn<QString>("excerpt");
        const QString eighty(80, QLatin1Char('x'));
        // The limit is 80 with the ellipsis included: 80 characters stay as they are, while 81
        // become 79 and the ellipsis.
        QTest::newRow("80 stays") << eighty << "text" << false << "" << eighty;
        QTest::newRow("81 is cut") << eighty + QLatin1Char('y') << "text" << false << ""
                                   << QString(79, QLatin1Char('x')) + QChar(0x2026);
        // The emoji takes two UTF-16 units, at positions 78 and 79 counted from 0. Cutting after
        // 79 units would keep half of it, so the whole emoji goes and the excerpt is 78 letters
        // and the ellipsis.
        const QString emoji = QString(78, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("zz");
        QTest::newRow("emoji at the cut stays whole") << emoji << "text" << false << "" << QString(78, QLatin1Char('x')) + QChar(0x2026);
        // A body of blanks counts as no body, so the poll speaks for the message. The kind "watch"
        // alone separates this text from the plain "Poll" in the next row.
        QTest::newRow("watch poll") << " " << "watch" << true << "" << "Watch together";
        QTest::newRow("poll") << "" << "text" << true << "" << "Poll";
        QTest::newRow("ref without title") << "" << "text" << false << "-" << "Shared a title";
        QTest::newRow("ref title") << "" << "text" << false << "Dune" << "Dune";
        // With no body, poll or ref the excerpt falls back to the same words as a ref without a
        // title, so it is not empty.
        QTest::newRow("nothing") << "" << "text" << false << "" << "Shared a title";
    }
    void excerpts()
    {
        QFETCH(QString, body);
        QFETCH(QString, kind);
        QFETCH(bool, poll);
        QFETCH(QString, refTitle);
        QFETCH(QString, excerpt);
        // Filled by hand instead of read, so that blank and empty bodies reach excerpt() exactly
        // as the row gives them.
        CircleMessage m;
        m.body = body;
        m.kind = kind;
        if (poll)
            m.poll = MessagePoll{};
        if (!refTitle.isEmpty()) {
            // An empty ref is still a ref: the dash row has one with no title, the empty row has
            // none.
            m.ref = MessageRef{};
            if (refTitle != QLatin1String("-"))
                m.ref->title = refTitle;
        }
        QCOMPARE(m.excerpt(), excerpt);
    }

    void votesMoveAndWithdraw()
    {
        // withVote returns a changed copy and leaves its source alone, so each step starts from
        // the one before. Options are counted from 0. From 3 and 1, a first vote on b gives 3 and
        // 2 and raises the total from 4 to 5.
        MessagePoll p;
        p.options = {{QStringLiteral("a"), 3}, {QStringLiteral("b"), 1}};
        p.totalVotes = 4;
        const MessagePoll one = p.withVote(1);
        QCOMPARE(one.options[1].votes, 2);
        QCOMPARE(one.totalVotes, 5);
        // Moving a vote takes one from b (2 to 1) and adds one to a (3 to 4). The number of voters
        // does not change, so the total stays 5.
        const MessagePoll zero = one.withVote(0);
        QCOMPARE(zero.options[0].votes, 4);
        QCOMPARE(zero.options[1].votes, 1);
        QCOMPARE(zero.totalVotes, 5);
        // Withdrawing undoes both the option's count (4 to 3) and the total (5 to 4).
        const MessagePoll none = zero.withVote(std::nullopt);
        QCOMPARE(none.options[0].votes, 3);
        QCOMPARE(none.totalVotes, 4);
        QVERIFY(!none.myVote);
        // Voting for the option already chosen changes nothing; it neither counts twice nor
        // withdraws the vote.
        QCOMPARE(zero.withVote(0), zero);
    }

    void timeLabelsInTwoZones_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QDate>("day");
        // Midnight's hour reads as 12 and not 0, and noon is 12 PM in the next row.
        QTest::newRow("00:05 UTC") << "2024-03-01T00:05:00Z" << QByteArray("UTC") << "12:05 AM" << QDate(2024, 3, 1);
        QTest::newRow("noon") << "2024-03-01T12:00:00Z" << QByteArray("UTC") << "12:00 PM" << QDate(2024, 3, 1);
        QTest::newRow("13:07") << "2024-03-01T13:07:00Z" << QByteArray("UTC") << "1:07 PM" << QDate(2024, 3, 1);
        // New York is five hours behind in winter, so this is 19:05 on the day before, and 2024
        // has a 29 February. Label and day must both move with the zone.
        QTest::newRow("00:05 UTC in New York") << "2024-03-01T00:05:00Z" << QByteArray("America/New_York") << "7:05 PM"
                                               << QDate(2024, 2, 29);
        // 09:30 at -05:00 is 14:30 UTC and 23:30 in Tokyo. Dropping the offset would give 18:30.
        QTest::newRow("offset text in Tokyo") << "2024-03-01T09:30:00-05:00" << QByteArray("Asia/Tokyo") << "11:30 PM"
                                              << QDate(2024, 3, 1);
    }
    void timeLabelsInTwoZones()
    {
        QFETCH(QString, at);
        QFETCH(QByteArray, zone);
        QFETCH(QString, label);
        QFETCH(QDate, day);
        CircleMessage m;
        m.createdAt = at;
        QCOMPARE(m.timeLabel(QTimeZone(zone)), label);
        QCOMPARE(m.day(QTimeZone(zone)), std::optional<QDate>(day));
    }

    void inboxRows()
    {
        // Each row is read from JSON, so the checks cover the reader together with the derived
        // texts.
        const auto row = [](const char *json) { return CircleListItem::fromJson(Json::parse(json)); };
        // A direct chat and a circle have different words for an empty conversation; a missing
        // kind takes the circle's.
        QCOMPARE(row("{\"kind\": \"dm\"}").subtitle(), QStringLiteral("Say something"));
        QCOMPARE(row("{}").subtitle(), QStringLiteral("No messages yet"));
        // In a circle the writer's name goes before the preview. The next case drops it, as a
        // direct chat has only one other person.
        QCOMPARE(row("{\"lastMessage\": {\"author\": \"Ann\", \"preview\": \" hi \"}}").subtitle(), QStringLiteral("Ann: hi"));
        QCOMPARE(row("{\"kind\": \"dm\", \"lastMessage\": {\"author\": \"Ann\", \"preview\": \" hi \"}}").subtitle(), QStringLiteral("hi"));
        // A last message that is not an object reads as none, and is not written back either.
        const CircleListItem stringLast = row("{\"lastMessage\": \"x\"}");
        QVERIFY(!stringLast.lastAuthor && !stringLast.lastPreview && !stringLast.lastAt);
        QVERIFY(!stringLast.toJson().contains("lastMessage"));
        // The blank is skipped before the first letter is taken, and the upper case works beyond
        // ASCII.
        QCOMPARE(row("{\"name\": \" élan \"}").initial(), QStringLiteral("É"));
        QCOMPARE(row("{}").initial(), QStringLiteral("?"));

        // The number 4 is skipped. An avatar keeps its name untrimmed and does not take the id,
        // neither when read nor when written, so the record equals its own copy after encoding.
        const CircleListItem faces = row("{\"memberAvatars\": [{\"id\": \"u1\", \"name\": \" Ann \", \"image\": \"https://a\"}, 4]}");
        QCOMPARE(faces.memberAvatars.size(), 1);
        QVERIFY(faces.memberAvatars[0].id.isEmpty());
        QCOMPARE(faces.memberAvatars[0].name, QStringLiteral(" Ann "));
        QCOMPARE(CircleListItem::fromJson(faces.toJson()), faces);
        QVERIFY(!faces.toJson()["memberAvatars"][0].contains("id"));
        // The exception is the passing path: QFAIL is reached only if the reader accepts the
        // number, and the empty catch lets the test go on to its end.
        try {
            row("{\"lastMessage\": {\"at\": 5}}");
            QFAIL("a last-message time of another kind must fail");
        } catch (const FormatError &) {
        }
    }

    void detailsAndInviteLinks()
    {
        const auto detail = [](const char *json) { return CircleDetail::fromJson(Json::parse(json)); };
        // An empty code counts as no code, so there is no link ending in a bare slash.
        QVERIFY(!detail("{\"inviteCode\": \"\"}").inviteUrl(QStringLiteral("https://q.test")));
        // The code is escaped as a single path segment. A raw "/" would split it in two, and a raw
        // "+" may be read as a blank.
        QCOMPARE(*detail("{\"inviteCode\": \"film+club/7\"}").inviteUrl(QStringLiteral("https://q.test")),
                 QStringLiteral("https://q.test/circles/join/film%2Bclub%2F7"));
        // Entries that are not objects are skipped, a member without a role is a plain "member",
        // and a missing kind reads as "circle".
        const CircleDetail d = detail("{\"members\": [{\"id\": \"u1\", \"name\": \"Ann\"}, {\"id\": \"u2\", \"role\": \"owner\"}, 3]}");
        QCOMPARE(d.members.size(), 2);
        QCOMPARE(d.members[0].role, QStringLiteral("member"));
        QVERIFY(d.members[1].isOwner());
        QCOMPARE(d.kind, QStringLiteral("circle"));
    }

    void usersLabelsAndInitials()
    {
        const auto user = [](const char *json) { return SocialUser::fromJson(Json::parse(json)); };
        // The display name wins over the username and the plain name, and is trimmed.
        QCOMPARE(user("{\"displayUsername\": \" zoë \", \"username\": \"x\", \"name\": \"Z\"}").label(), QStringLiteral("zoë"));
        // Null does not block the fallback: the handle then comes from "username".
        QCOMPARE(user("{\"displayUsername\": null, \"username\": \"ann\", \"name\": \"Ann\"}").handle, std::optional<QString>(QStringLiteral("ann")));
        QCOMPARE(user("{\"name\": \" Ann \"}").label(), QStringLiteral("Ann"));
        // A name of blanks counts as no name, so the label is the general "Someone".
        QCOMPARE(user("{\"displayUsername\": \"  \"}").label(), QStringLiteral("Someone"));
        QCOMPARE(user("{\"name\": \"élise\"}").initial(), QStringLiteral("É"));
        // This first character is two UTF-16 units; taking a single QChar would leave half an
        // emoji.
        QCOMPARE(user("{\"name\": \"😀 party\"}").initial(), QString::fromUtf8("😀"));
    }

    // Activity.

    void groupingFollowsFirstAppearance()
    {
        // Nine items fall into five groups, ordered by each group's newest time: bob's rating of 3
        // January comes before ann's group, although ann's item stands first in the list.
        const QList<ActivityGroup> groups = groupActivity({
            item("1", "watched", "ann", "2024-01-01T10:00:00Z"),
            item("2", "rated", "bob", "2024-01-03T10:00:00Z"),
            item("3", "watched", "ann", "2024-01-02T10:00:00Z", 2),
            item("4", "upvotes", "ann", "2024-01-01T09:00:00Z", std::nullopt, 7),
            item("5", "upvotes", "bob", "2024-01-01T08:00:00Z", 3, 7),
            item("6", "upvotes", "cy", "2024-01-01T07:00:00Z", std::nullopt, 7),
            item("u7", "upvotes", "cy", "2024-01-01T06:00:00Z"),
            item("8", "followed_you", "", "2024-01-01T05:00:00Z"),
            item("9", "followed_you", "", "2024-01-01T04:00:00Z"),
        });
        QCOMPARE(groups.size(), 5);
        QCOMPARE(groups[0].key, QStringLiteral("bob-rated"));
        // Ordinary verbs group by actor and verb, so items 1 and 3 join although bob's stands
        // between them.
        QCOMPARE(groups[1].key, QStringLiteral("ann-watched"));
        QCOMPARE(groups[1].items.size(), 2);
        // The group takes the time of its newest item, here item 3, and not that of the item that
        // opened it.
        QCOMPARE(groups[1].at, QStringLiteral("2024-01-02T10:00:00Z"));
        // An item without a count stands for one title, so 1 and 2 make 3.
        QCOMPARE(groups[1].phrase(), QStringLiteral("watched 3 titles"));
        // Upvotes group by the content they were given to, whoever gave them: ann, bob and cy
        // share this one. Their counts add up as 1 + 3 + 1 = 5.
        QCOMPARE(groups[2].key, QStringLiteral("upvotes-7"));
        QCOMPARE(groups[2].items.size(), 3);
        QCOMPARE(groups[2].phrase(), QStringLiteral("got 5 upvotes"));
        // An upvote without a content id uses its own id in the key, so it stays alone instead of
        // joining other upvotes that lack one.
        QCOMPARE(groups[3].key, QStringLiteral("upvotes-u7"));
        // Items without an actor share the placeholder "x" in the key, which lets the two follows
        // meet in one group.
        QCOMPARE(groups[4].key, QStringLiteral("x-followed_you"));
        QCOMPARE(groups[4].items.size(), 2);
        QCOMPARE(groups[4].phrase(), QStringLiteral("started following you"));
    }

    // Grouping the same list again gives the same groups; a changed copy is grouped for what it
    // holds.
    void groupingAgainFollowsTheItems()
    {
        QList<ActivityItem> items{item("1", "watched", "ann", "2024-01-01T10:00:00Z"),
                                  item("2", "rated", "bob", "2024-01-03T10:00:00Z")};
        // The second round asks with the very same list, so a result kept from the first must
        // match a fresh one.
        for (int round = 0; round < 2; ++round) {
            const QList<ActivityGroup> groups = groupActivity(items);
            QCOMPARE(groups.size(), 2);
            QCOMPARE(groups[0].key, QStringLiteral("bob-rated"));
        }
        QList<ActivityItem> more = items;
        // Qt lists share their storage until one is written to. This write detaches the copy, so
        // both lists have two items but different contents, and a result remembered by length
        // alone would be wrong.
        more[1] = item("2", "watched", "ann", "2024-01-03T10:00:00Z");
        const QList<ActivityGroup> regrouped = groupActivity(more);
        QCOMPARE(regrouped.size(), 1);
        QCOMPARE(regrouped[0].items.size(), 2);
        // Going back to the first list must give its own two groups, not the single one just made.
        QCOMPARE(groupActivity(items).size(), 2);
    }

    void phrases()
    {
        ActivityGroup watched{QStringLiteral("k"), QStringLiteral("watched"), std::nullopt,
                              {item("1", "watched", "a", "t")}, QStringLiteral("t")};
        // A group of one says "a title", while the same item asked alone says "1 title": the two
        // phrases are built separately.
        QCOMPARE(watched.phrase(), QStringLiteral("watched a title"));
        QCOMPARE(watched.lead().phrase(), QStringLiteral("watched 1 title"));
        ActivityGroup upvote{QStringLiteral("k"), QStringLiteral("upvotes"), std::nullopt,
                             {item("1", "upvotes", "a", "t")}, QStringLiteral("t")};
        // The missing count is taken as 1 by the group but as 0 by the item itself in the next
        // check.
        QCOMPARE(upvote.phrase(), QStringLiteral("got 1 upvote"));
        QCOMPARE(upvote.lead().phrase(), QStringLiteral("got 0 upvotes"));
        // The count of 5 is there to be ignored: a group of joins counts its items, so three of
        // them are 3 people and not 15.
        ActivityItem joined = item("1", "circle_joined", "a", "t", 5);
        ActivityGroup joins{QStringLiteral("k"), QStringLiteral("circle_joined"), std::nullopt, {joined, joined, joined}, QStringLiteral("t")};
        QCOMPARE(joins.phrase(), QStringLiteral("3 people joined your circles"));
        joins.items = {joined};
        QCOMPARE(joins.phrase(), QStringLiteral("joined your circle"));
        // Changes only the local item. The group holds copies made earlier and does not learn the
        // circle's name.
        joined.circleName = QStringLiteral("Film Club");
        QCOMPARE(joined.phrase(), QStringLiteral("joined Film Club"));
        ActivityGroup other{QStringLiteral("k"), QStringLiteral("bookmarked"), std::nullopt,
                            {item("1", "bookmarked", "a", "t")}, QStringLiteral("t")};
        // A verb without wording of its own is shown as it is.
        QCOMPARE(other.phrase(), QStringLiteral("bookmarked"));
        QCOMPARE(ActivityItem(item("1", "followed_you", "a", "t")).phrase(), QStringLiteral("started following you"));
    }

    void activityReading()
    {
        // A null "poster" gives way to "posterUrl", the fractional content id is cut to 4, and a
        // circle that is a text instead of an object leaves no circle id.
        const ActivityItem a = ActivityItem::fromJson(Json::parse(
            "{\"id\": \"a1\", \"verb\": \"watched\", \"content\": {\"poster\": null, \"posterUrl\": \"https://p\", \"content_id\": 4.7}, \"circle\": \"x\", \"followedBack\": true}"));
        QCOMPARE(a.posters, QStringList{QStringLiteral("https://p")});
        QCOMPARE(a.contentId, std::optional<qint64>(4));
        QVERIFY(!a.circleId);
        QVERIFY(a.followedBack);
        // A poster of another kind is dropped without refusing the item, while an id of another
        // kind, below, refuses it.
        QVERIFY(ActivityItem::fromJson(Json::parse("{\"content\": {\"poster\": 5}}")).posters.isEmpty());
        try {
            ActivityItem::fromJson(Json::parse("{\"id\": 5}"));
            QFAIL("an activity id is a text");
        } catch (const FormatError &) {
        }
    }

    void ages_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("age");
        // The cast matters: a row's value must have exactly the column's type, and a plain literal
        // would be an int.
        QTest::newRow("59 s") << qint64(59'000) << "now";
        // A time ahead of the clock, as from a device whose clock runs behind, reads as "now" and
        // not as a negative age.
        QTest::newRow("future") << qint64(-5 * kHour) << "now";
        QTest::newRow("1 min") << kMinute << "1m";
        QTest::newRow("59 min") << 59 * kMinute << "59m";
        // Ages are cut down to whole units: one minute short of a day is still 23 hours.
        QTest::newRow("23 h 59 min") << 23 * kHour + 59 * kMinute << "23h";
        QTest::newRow("6 d 23 h") << 6 * kDay + 23 * kHour << "6d";
        QTest::newRow("7 d") << 7 * kDay << "1w";
        // Weeks are cut too: 20 days hold two full weeks, and 400 days hold 57. No larger unit
        // follows.
        QTest::newRow("20 d") << 20 * kDay << "2w";
        QTest::newRow("400 d") << 400 * kDay << "57w";
    }
    void ages()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, age);
        TestClock clock;
        // Counted back from the injected clock and written with milliseconds, so the age is
        // exactly the row's value at its boundary.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - elapsed, Qt::UTC);
        QCOMPARE(item("1", "watched", "a", at.toString(Qt::ISODateWithMs)).ago(clock), age);
    }
    void unparsableAgeIsEmpty()
    {
        TestClock clock;
        // No age is better than a wrong one: text that is not a time gives an empty label, not
        // "now".
        QVERIFY(item("1", "watched", "a", "yesterday").ago(clock).isEmpty());
        QVERIFY(item("1", "watched", "a", "").ago(clock).isEmpty());
    }

    void dayLabels_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << utc(2025, 1, 2) << QDate(2025, 1, 2) << "Today";
        // The difference is counted in days, so a change of year does not hide that this was the
        // day before.
        QTest::newRow("yesterday across a year") << utc(2025, 1, 1) << QDate(2024, 12, 31) << "Yesterday";
        QTest::newRow("three days across a year") << utc(2025, 1, 2) << QDate(2024, 12, 30) << "Monday";
        // Six days back still gets the weekday's name. At seven, in the next row, the name would
        // be the same as today's, so the date is shown.
        QTest::newRow("six days") << utc(2025, 3, 10) << QDate(2025, 3, 4) << "Tuesday";
        QTest::newRow("seven days, same year") << utc(2025, 3, 10) << QDate(2025, 3, 3) << "3 March";
        // Ten days back and in another year, so the year is written out. Three days back across
        // the same boundary, above, the weekday was enough.
        QTest::newRow("an earlier year") << utc(2025, 1, 9) << QDate(2024, 12, 30) << "30 December 2024";
        // A day still to come gets its date, not "Today" or a weekday.
        QTest::newRow("after today") << utc(2025, 3, 10) << QDate(2025, 3, 11) << "11 March";
    }
    void dayLabels()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, day);
        QFETCH(QString, label);
        TestClock clock(now.toMSecsSinceEpoch());
        QCOMPARE(dayLabel(day, clock, QTimeZone("UTC")), label);
    }

    void dayLabelsUseTheLocalDate()
    {
        // 02:00 UTC on 1 January is still 31 December in New York: that day is today there.
        TestClock clock(utc(2025, 1, 1, 2).toMSecsSinceEpoch());
        // It is 21:00 in New York at that moment; with the UTC date the label would be
        // "Yesterday".
        QCOMPARE(dayLabel(QDate(2024, 12, 31), clock, QTimeZone("America/New_York")), QStringLiteral("Today"));
        // The day after a spring change of the clocks is 23 hours after its eve: still yesterday.
        TestClock spring(QDateTime(QDate(2025, 3, 10), QTime(0, 30), QTimeZone("America/New_York")).toMSecsSinceEpoch());
        // The two midnights lie 23 hours apart. Dividing that by 24 hours gives 0 days and
        // "Today", so the days must be counted by calendar date.
        QCOMPARE(dayLabel(QDate(2025, 3, 9), spring, QTimeZone("America/New_York")), QStringLiteral("Yesterday"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCircleRecords)
#include "test_circle_records.moc"
