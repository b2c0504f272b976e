// The activity feed's state against the stand-in: day sections from the injected clock, the
// loading, error, empty and feed views, follow back (one at a time, refused, kept across a
// refresh), and what each item opens.

#include "support/session_rig.h"
#include "support/view_rig.h"

#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/opener_slots.h"
#include "core/widgets/snack_queue.h"
#include "features/circle/activity/activity_entries.h"
#include "features/circle/activity/activity_feed_controller.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/room_services.h"

using Answer = StandIn::Answer;

namespace {

constexpr char kFeedPath[] = "/svc/api/social/activity";

// A null handle leaves "username" out of the JSON altogether, instead of sending null or an empty
// string. The Zed actor in whatItemsOpen depends on this to be a person without a profile to open.
Json feedActor(const char *id, const char *name, const char *handle = nullptr)
{
    Json actor{{"id", id}, {"name", name}};
    if (handle)
        actor["username"] = handle;
    return actor;
}

// Keys of extra are copied to the top level of the item after the others, so one named "id",
// "verb", "at" or "actor" would replace the value set here. A null actor leaves the "actor" key
// out.
Json feedItem(const char *id, const char *verb, const char *at, Json actor, Json extra = Json::object())
{
    Json item{{"id", id}, {"verb", verb}, {"at", at}};
    if (!actor.is_null())
        item["actor"] = std::move(actor);
    for (auto &[key, value] : extra.items())
        item[key] = value;
    return item;
}

// Builds a group of one by hand, without the service or any grouping. The item and the group get
// the same time, and the key doubles as the item's id, so the expected texts can name a group by
// its key alone.
ActivityGroup feedGroup(const QString &key, const QString &at)
{
    ActivityGroup group;
    group.key = key;
    group.verb = QStringLiteral("watched");
    ActivityItem item;
    item.id = key;
    item.verb = group.verb;
    item.at = at;
    group.items << item;
    group.at = at;
    return group;
}

// Flattens entries to one string each so a whole feed compares in one step: a heading becomes "#
// Yesterday", a group its key, and a group that ends its day gets a dot, as in "g1.". An entry
// without a heading must have a group, because it is dereferenced unchecked.
QStringList entryTexts(const QList<ActivityEntry> &entries)
{
    QStringList out;
    for (const ActivityEntry &entry : entries)
        out << (entry.heading ? QStringLiteral("# ") + *entry.heading
                              : entry.group->key + (entry.endsDay ? QStringLiteral(".") : QString()));
    return out;
}

} // namespace

class TestActivityFeed : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Owns the client, auth, storage and clock that the cache, the scheduler and RoomServices
    // point into, so it is made before them and released after them.
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;
    ViewRig m_view;

    QQuickItem *host() { return m_view.find("feedHost"); }

    // Each call gives an independent controller with nothing loaded, tied to the host item. That
    // item is also where refusedFollowSaysSo looks up the snack queue.
    std::unique_ptr<ActivityFeedController> feed()
    {
        auto c = std::make_unique<ActivityFeedController>();
        c->setView(host());
        return c;
    }

    // Scripts a successful feed answer for the given number of requests. One is enough for a
    // single load; a test that also refreshes needs more, or the refresh would no longer get these
    // items.
    void serve(const Json &items, int times = 1)
    {
        Answer answer = Answer::withJson(Json{{"items", items}});
        answer.times = times;
        m_service->script(QString::fromLatin1(kFeedPath), {answer}, "GET");
    }

    // Headings take up rows too, so the result counts them: under one heading the first group is
    // at 1, not 0. This is the row number that toggle, open, openProfile and followBack expect.
    // Gives -1 when no group has the key.
    int indexOfGroup(const ActivityFeedController &c, const QString &key)
    {
        for (qsizetype i = 0; i < c.entries().size(); ++i)
            if (c.entries()[i].group && c.entries()[i].group->key == key)
                return int(i);
        return -1;
    }

    // Relies on entries and lines running in parallel, one line per entry at the same index. An
    // absent group gives an empty map, in which flags read as false and texts as empty.
    QVariantMap lineOf(const ActivityFeedController &c, const QString &key)
    {
        const int index = indexOfGroup(c, key);
        return index < 0 ? QVariantMap() : c.lines()->lines().value(index);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
    }

    void init()
    {
        m_service->reset();
        QVERIFY(m_view.load("Item { objectName: \"feedHost\"; anchors.fill: parent }", 480, 640));
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // The lambda reads m_rig when it is called, not when the cache is built, so the cache must
        // be gone before m_rig is reset.
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [] { return std::optional<QString>(); }, m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        // Only plain pointers to objects owned by this fixture are handed over, so all of them
        // must exist by now and stay alive until cleanup withdraws them.
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        QVERIFY(m_rig->signIn(kAda));
    }

    void cleanup()
    {
        // The order matters: the services are withdrawn first, so nothing can reach the objects
        // through them while they go. The scheduler and the cache follow, and the rig goes last
        // because both use its clock.
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    // Each row lists group times from newest to oldest as the feed would give them; the group at
    // position i is named "g" plus i. Expected texts use the notation of entryTexts.
    void daySections_data()
    {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("expected");
        // The clock stands at 2026-01-01 00:00 UTC; the zone below is UTC.
        QTest::newRow("one day shared, the last ends it")
            << QStringList{QStringLiteral("2025-12-31T20:00:00Z"), QStringLiteral("2025-12-31T10:00:00Z")}
            << QStringList{QStringLiteral("# Yesterday"), QStringLiteral("g0"), QStringLiteral("g1.")};
        // 29 December 2025 is three days before the clock and falls on a Monday, so the weekday
        // names the section. g0 ends Yesterday because g1 starts another day.
        QTest::newRow("two days")
            << QStringList{QStringLiteral("2025-12-31T20:00:00Z"), QStringLiteral("2025-12-29T10:00:00Z")}
            << QStringList{QStringLiteral("# Yesterday"), QStringLiteral("g0."), QStringLiteral("# Monday"),
                           QStringLiteral("g1.")};
        // "garbage" yields no day, so g1 opens no section, yet it becomes the last row of
        // Yesterday and takes the end mark from g0. 20 December is twelve days back, too far for a
        // weekday name, so its heading is the full date.
        QTest::newRow("an unparsable time joins the section above")
            << QStringList{QStringLiteral("2025-12-31T20:00:00Z"), QStringLiteral("garbage"),
                           QStringLiteral("2025-12-20T10:00:00Z")}
            << QStringList{QStringLiteral("# Yesterday"), QStringLiteral("g0"), QStringLiteral("g1."),
                           QStringLiteral("# 20 December 2025"), QStringLiteral("g2.")};
        // With no section above to join, g0 stands without a heading. It still ends its stretch,
        // because the next group opens one.
        QTest::newRow("unparsable at the top comes before any heading")
            << QStringList{QStringLiteral(""), QStringLiteral("2025-12-31T20:00:00Z")}
            << QStringList{QStringLiteral("g0."), QStringLiteral("# Yesterday"), QStringLiteral("g1.")};
    }

    // Calls activityEntries directly with a clock and zone of its own, so neither the service nor
    // the time zone of the machine can change the outcome.
    void daySections()
    {
        QFETCH(QStringList, times);
        QFETCH(QStringList, expected);
        TestClock clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        QList<ActivityGroup> groups;
        for (qsizetype i = 0; i < times.size(); ++i)
            groups << feedGroup(QStringLiteral("g%1").arg(i), times[i]);
        QCOMPARE(entryTexts(activityEntries(groups, clock, QTimeZone::utc())), expected);
    }

    // An empty column means the field is not set at all. The blank circle name of two spaces is
    // set, and must fall back to "a circle" just as a missing one would; " Alien " shows that the
    // label is trimmed.
    void linesLabels_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("label");
        QTest::newRow("rated without title") << "rated" << "" << "" << "a title";
        QTest::newRow("rated with title") << "rated" << " Alien " << "" << "Alien";
        QTest::newRow("joined without name") << "circle_joined" << "" << "  " << "a circle";
        QTest::newRow("joined with name") << "circle_joined" << "" << "Film Club" << "Film Club";
    }

    void linesLabels()
    {
        QFETCH(QString, verb);
        QFETCH(QString, title);
        QFETCH(QString, circle);
        QFETCH(QString, label);
        ActivityItem item;
        item.verb = verb;
        // Leaves the optional unset for an empty column, so the first row tests a missing title
        // and not an empty one.
        if (!title.isEmpty())
            item.title = title;
        if (!circle.isEmpty())
            item.circleName = circle;
        QCOMPARE(activityLineLabel(item, verb), label);
    }

    void viewsOfTheFeed()
    {
        // The stand-in's own feed.
        auto c = feed();
        // A controller reports loading from the start, before load() is called, so a view bound to
        // it never begins with the empty or error state.
        QCOMPARE(c->phase(), QStringLiteral("loading"));
        settle(c->load());
        QCOMPARE(c->phase(), QStringLiteral("feed"));
        QVERIFY(c->entries().first().heading);
        QVERIFY(c->lines()->count() > 5);

        // A failed refresh after a good load changes nothing.
        m_service->script(QString::fromLatin1(kFeedPath), {Answer{.status = 500, .body = "down", .times = 5}}, "GET");
        // Without this the client could answer the refresh from memory, and the scripted failure
        // would not be met.
        m_rig->client.emptyMemoryCache();
        const int lines = c->lines()->count();
        c->refresh();
        // The flag is checked before the event loop runs again, so refresh() has to raise it at
        // once. The wait below then ends when the failed request is done.
        QVERIFY(c->refreshing());
        QTRY_VERIFY(!c->refreshing());
        QCOMPARE(c->phase(), QStringLiteral("feed"));
        QCOMPARE(c->lines()->count(), lines);
    }

    void emptyAndError()
    {
        // A successful answer with no items must end in "empty", which is kept apart from a failed
        // load.
        serve(Json::array());
        auto c = feed();
        settle(c->load());
        QCOMPARE(c->phase(), QStringLiteral("empty"));

        // A second controller is needed because the error view is for a feed with nothing loaded.
        // One that already shows rows keeps them, as viewsOfTheFeed checks.
        auto d = feed();
        m_rig->client.emptyMemoryCache();
        m_service->script(QString::fromLatin1(kFeedPath), {Answer{.status = 500, .body = "down", .times = 5}}, "GET");
        settle(d->load());
        QCOMPARE(d->phase(), QStringLiteral("error"));
        m_service->script(QString::fromLatin1(kFeedPath), {}, "GET");
        d->retry();
        // Read straight after retry(), before any answer can arrive: the error view must give way
        // to loading at once.
        QCOMPARE(d->phase(), QStringLiteral("loading"));
        QTRY_COMPARE(d->phase(), QStringLiteral("feed"));
    }

    // The sentence a row draws is styled text: the lead name, then the phrase muted, with the
    // service's text in it as text only.
    void sentenceTakesNamesAsText()
    {
        serve(Json::array({feedItem("j1", "circle_joined", "2025-12-31T20:00:00Z", feedActor("u-ben", "<b>Ben</b> \"B\""),
                                    {{"circle", Json{{"id", 9}, {"name", "<i>Film</i> & co"}}}})}));
        auto c = feed();
        settle(c->load());
        QCOMPARE(c->entries().size(), 2);
        const QVariantMap line = c->lines()->lines().value(1);
        // leadName and phrase stay as the service sent them; escaping happens once, when the
        // sentence is put together. Escaping them earlier as well would turn "<" into "&amp;lt;"
        // in the sentence.
        QCOMPARE(line.value(QStringLiteral("leadName")).toString(), QStringLiteral("<b>Ben</b> \"B\""));
        QCOMPARE(line.value(QStringLiteral("phrase")).toString(), QStringLiteral("joined <i>Film</i> & co"));
        QCOMPARE(line.value(QStringLiteral("sentence")).toString(),
                 QStringLiteral("&lt;b&gt;Ben&lt;/b&gt; &quot;B&quot; <font color=\"#b8afa4\">joined &lt;i&gt;Film&lt;/i&gt; &amp; co</font>"));
    }

    // Lines carry their items only while expanded; expanding or folding a row leaves every other
    // line as it was.
    void expansionCarriesItsItems()
    {
        const Json posterOf = Json{{"content_id", 7}, {"title", "Alien"}, {"poster", "https://example.com/p.jpg"}};
        // The three watched items share actor and verb and fold into one group, even with the same
        // title. The follow makes a second group, so there is another line that toggling must
        // leave alone.
        const Json items = Json::array({
            feedItem("w1", "watched", "2025-12-31T20:00:00Z", feedActor("u-ben", "Ben", "ben"), {{"content", posterOf}}),
            feedItem("w2", "watched", "2025-12-31T19:00:00Z", feedActor("u-ben", "Ben", "ben"), {{"content", posterOf}}),
            feedItem("w3", "watched", "2025-12-31T18:00:00Z", feedActor("u-ben", "Ben", "ben"), {{"content", posterOf}}),
            feedItem("f1", "followed_you", "2025-12-31T17:00:00Z", feedActor("u-sam", "Sam", "sam")),
        });
        serve(items);
        auto c = feed();
        settle(c->load());
        // Finds the group by its three items, starting from -1 so that a feed which failed to
        // group them stops at the check below and is not indexed.
        int row = -1;
        for (qsizetype i = 0; i < c->entries().size(); ++i)
            if (c->entries()[i].group && c->entries()[i].group->items.size() == 3)
                row = int(i);
        QVERIFY(row >= 0);
        // A copy of every line before the change. Both the comparison of the other rows and the
        // one after folding again are made against it.
        const QList<QVariantMap> folded = c->lines()->lines();
        QCOMPARE(folded[row].value(QStringLiteral("expanded")).toBool(), false);
        QVERIFY(folded[row].value(QStringLiteral("items")).toList().isEmpty());

        c->toggle(row);
        const QList<QVariantMap> open = c->lines()->lines();
        QCOMPARE(open.size(), folded.size());
        QCOMPARE(open[row].value(QStringLiteral("expanded")).toBool(), true);
        const QVariantList lines = open[row].value(QStringLiteral("items")).toList();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Alien"));
        QCOMPARE(lines[0].toMap().value(QStringLiteral("hasAction")).toBool(), true);
        for (qsizetype i = 0; i < open.size(); ++i)
            if (i != row)
                QCOMPARE(open[i], folded[i]);

        c->toggle(row);
        // Folding must restore the line completely, so no items may stay behind in it.
        QCOMPARE(c->lines()->lines(), folded);
    }

    void followBackOneAtATime()
    {
        const Json items = Json::array({
            feedItem("f1", "followed_you", "2025-12-31T20:00:00Z", feedActor("u-sam", "Sam Rivera", "sam.rivera")),
            feedItem("f2", "followed_you", "2025-12-31T19:00:00Z", feedActor("u-nina", "Nina Berg", "nina")),
        });
        // Two fetches of the same items are needed, the load and the later refresh; three answers
        // cover them.
        serve(items, 3);
        auto c = feed();
        settle(c->load());
        // Group keys join the actor's id and the verb, so two followers make two groups even on
        // the same day.
        const QString sam = QStringLiteral("u-sam-followed_you");
        const QString nina = QStringLiteral("u-nina-followed_you");
        QCOMPARE(lineOf(*c, sam).value("trailing").toString(), QStringLiteral("follow"));
        QVERIFY(!lineOf(*c, sam).value("followed").toBool());

        const QString samPath = QStringLiteral("/svc/api/social/follow/u-sam");
        // Holding the answer keeps the request in flight, so the busy state can be looked at for
        // as long as the checks need. The release below lets it finish.
        m_service->hold(samPath, "POST");
        c->followBack(indexOfGroup(*c, sam));
        QTRY_COMPARE(m_service->count(samPath), 1);
        QCOMPARE(*c->followingId(), QStringLiteral("u-sam"));
        QVERIFY(lineOf(*c, sam).value("busy").toBool());
        // Another person's "Follow back" meanwhile sends nothing.
        c->followBack(indexOfGroup(*c, nina));
        // A count of zero proves something only once requests already sent have had time to
        // arrive, so the client is synced before counting.
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/follow/u-nina")), 0);
        m_service->release(samPath, "POST");
        // followingId is set only while a request is under way. Once it clears, the id must have
        // moved to followedIds, which is what the line's "followed" reflects.
        QTRY_VERIFY(!c->followingId());
        QVERIFY(c->followedIds().contains(QStringLiteral("u-sam")));
        QVERIFY(lineOf(*c, sam).value("followed").toBool());

        // "Friends" stays after a refresh that still says not followed back.
        c->refresh();
        QTRY_VERIFY(!c->refreshing());
        QVERIFY(lineOf(*c, sam).value("followed").toBool());
        // The tap on Nina's row was dropped, not queued, so she is still not followed after Sam's
        // request and a refresh.
        QVERIFY(!lineOf(*c, nina).value("followed").toBool());
    }

    void refusedFollowSaysSo()
    {
        serve(Json::array({feedItem("f1", "followed_you", "2025-12-31T20:00:00Z",
                                    feedActor("u-sam", "Sam Rivera", "sam.rivera"))}));
        auto c = feed();
        settle(c->load());
        const QString sam = QStringLiteral("u-sam-followed_you");
        m_service->script(QStringLiteral("/svc/api/social/follow/u-sam"), {Answer{.status = 500, .body = "no", .times = 5}},
                          "POST");
        // Calls follow() with the actor itself so that settle can wait for its end; the state
        // below can then be read without polling.
        settle(c->follow(*c->entries()[indexOfGroup(*c, sam)].group->actor));
        QVERIFY(!c->followingId());
        QVERIFY(!lineOf(*c, sam).value("followed").toBool());
        // The queue is found through the same host item that feed() gave the controller, so this
        // also checks that the message goes to the controller's own view.
        SnackQueue *snacks = snackQueueFor(host());
        QTRY_COMPARE(snacks->title(), QStringLiteral("Couldn't follow back"));
        QCOMPARE(snacks->detail(), QStringLiteral("Check your connection and try again."));
        QCOMPARE(snacks->kind(), AppSnackKind::Error);
    }

    void whatItemsOpen()
    {
        // One item for each outcome: w1 has a content id and opens the title, j1 has no circle but
        // a handle and opens the profile, j2 has neither.
        const Json items = Json::array({
            feedItem("w1", "watched", "2025-12-31T20:00:00Z", feedActor("u-ben", "Ben", "ben"),
                     Json{{"content", Json{{"content_id", 42}, {"title", "Alien"}}}}),
            feedItem("j1", "circle_joined", "2025-12-31T19:00:00Z", feedActor("u-cleo", "Cleo", "cleo")),
            feedItem("j2", "circle_joined", "2025-12-31T18:00:00Z", feedActor("u-zed", "Zed")),
        });
        serve(items);
        auto c = feed();
        settle(c->load());
        QList<qint64> titles;
        QStringList profiles;
        // Both handlers capture the lists above by reference. Declared after them, the scopes are
        // destroyed first, so no handler outlives its list.
        SlotScope<void(QQuickItem *, std::optional<qint64>, std::optional<QString>, std::optional<QString>)> titleSlot(
            OpenerSlots::openTitle(),
            [&](QQuickItem *, std::optional<qint64> id, std::optional<QString>, std::optional<QString>) {
                // A call without an id is recorded as -1, so it fails the comparison with 42
                // instead of passing unnoticed.
                titles << id.value_or(-1);
            });
        SlotScope<void(QQuickItem *, std::optional<QString>, QString, std::optional<QString>)> profileSlot(
            OpenerSlots::openUserProfile(),
            [&](QQuickItem *, std::optional<QString>, QString handle, std::optional<QString>) { profiles << handle; });

        c->open(indexOfGroup(*c, QStringLiteral("u-ben-watched")));
        QCOMPARE(titles, QList<qint64>{42});
        // Joined without a circle id: the actor's profile.
        const QString cleo = QStringLiteral("u-cleo-circle_joined");
        QVERIFY(lineOf(*c, cleo).value("canOpen").toBool());
        c->open(indexOfGroup(*c, cleo));
        QCOMPARE(profiles, QStringList{QStringLiteral("cleo")});
        // Neither circle id nor handle: nothing can be tapped.
        const QString zed = QStringLiteral("u-zed-circle_joined");
        QVERIFY(!lineOf(*c, zed).value("canOpen").toBool());
        QVERIFY(!lineOf(*c, zed).value("canOpenProfile").toBool());
        c->open(indexOfGroup(*c, zed));
        c->openProfile(indexOfGroup(*c, zed));
        // Still only Cleo's profile: both calls on Zed's row must do nothing, even when made
        // directly and not through a tap.
        QCOMPARE(profiles.size(), 1);
    }
};

QUINTARO_TEST_MAIN(TestActivityFeed)

#include "test_activity_feed.moc"
