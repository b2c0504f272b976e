// The episode guides' shared state against the stand-in with the production client: locked for a
// viewer without Premium (seasons, metadata asked once per season, the empty-metadata notes), the
// opening season, the chips resolving to the best copy, the empty season, a failed season list
// retried alone, one launch at a time, progress from the resume list; and the pure rules (count
// label, rail paging and opening jump, progress marks).

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/stream/stream_catalogue.h"
#include "core/utils/settle_latch.h"
#include "features/content/guides/episode_guide_controller.h"
#include "features/content/guides/guide_rules.h"
#include "features/player/data/stream_ranking.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Answer = StandIn::Answer;
// Lets an Answer be a data column in theCatalogueFailsOrHasNothing. The macro has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(StandIn::Answer)

namespace {

// Used both to script answers and to count requests, so the two cannot drift apart.
QString cataloguePath(qint64 id)
{
    return QStringLiteral("/svc/api/premium/stream/%1").arg(id);
}

// The key goes into the path as it is, which suits the plain keys used in these tests.
QString seasonPath(qint64 id, const QString &key)
{
    return cataloguePath(id) + QStringLiteral("/season/") + key;
}

// Two copies of season 1, one of season 2, an arc in two parts, and season 3 with nothing yet.
Json siblingCatalogue()
{
    // The season is passed as Json so that the arcs can give null for it. The episodeCount is what
    // the guide goes by before a season's list has arrived: it sets the number of skeleton rows.
    auto row = [](const char *key, const char *label, Json season, int count) {
        return Json{{"key", key}, {"label", label}, {"season", season}, {"episodeCount", count}};
    };
    // The defaultSeasonKey names s1-1080 while the ranking prefers s1-720, so a guide that simply
    // opened the default would fail the tests below. Season 2 claims 24 episodes, but
    // scriptSiblings lists only 4, which tells the count from the list.
    return Json{{"kind", "episodic"},
                {"seasons", Json::array({row("s1-1080", "S1 1080p x265", 1, 3),
                                         row("s1-720", "S1 720p x264 Dual Audio", 1, 3),
                                         row("s2", "Season 2", 2, 24),
                                         row("harbor-1", "Harbor Arc / Part 1", nullptr, 2),
                                         row("harbor-2", "Harbor Arc / Part 2 Dual Audio", nullptr, 2),
                                         row("s3", "Season 3", 3, 0)})},
                {"defaultSeasonKey", "s1-1080"}};
}

// Message ids are 100 * season + episode, so season 2, episode 3 gets 203 and lists of different
// seasons do not overlap. The names put a fixed 0 before each number, so keep both season and
// count below 10.
Json episodeList(int season, int count, qint64 size = 734003200)
{
    Json list = Json::array();
    for (int e = 1; e <= count; ++e)
        list.push_back(Json{{"channelId", -1001}, {"messageId", 100 * season + e},
                            {"name", "Show.S0" + std::to_string(season) + "E0" + std::to_string(e) + ".mkv"},
                            {"label", "S" + std::to_string(season) + " E" + std::to_string(e)},
                            {"sizeBytes", size}});
    return Json{{"episodes", list}};
}

// Titles whose catalogue and guide the tests script: the metadata source keeps answers for the
// whole process, so each test that counts guide requests has a title of its own.
constexpr qint64 kScripted = 9400;

} // namespace

// The session, the resume list and the API client are process-wide and outlive each test, so
// init() and cleanup() have to bring them back to a known state. The guide under test is held in
// m_guide, one at a time.
class TestEpisodeGuides : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after m_service, so a guide left over at the end is destroyed before the server.
    std::unique_ptr<EpisodeGuideController> m_guide;
    qint64 m_series = 0;

    // Ada's account gets the catalogue, Ben's is refused for want of Premium. waitFor runs an
    // event loop until the sign-in has settled, so the session is in place on return.
    void signIn(const char *email, const char *password)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(email), QString::fromLatin1(password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    // Gives the guide all its inputs before start(), so its first requests and its opening season
    // already rest on them. The reference is good until the next open() or cleanup(), both of
    // which destroy the guide. Zero seasons or episodes means that the title has no counts.
    EpisodeGuideController &open(qint64 id, bool compact, int seasons = 0, int episodes = 0,
                                 const QString &title = QStringLiteral("Guide Test"))
    {
        m_guide = std::make_unique<EpisodeGuideController>();
        m_guide->setContentId(id);
        m_guide->setTitle(title);
        m_guide->setSeasonCount(seasons);
        m_guide->setEpisodeCount(episodes);
        m_guide->setCompact(compact);
        m_guide->start();
        return *m_guide;
    }

    // Guide requests of the stand-in's episode guide for one season of a title.
    int metaAsks(qint64 id, int season)
    {
        // All seasons of a title share one path and differ only in the query, so counting the path
        // alone would mix them.
        int n = 0;
        for (const auto &r : m_service->log(QStringLiteral("/contents/%1/episode-guide").arg(id)))
            if (r.queryItems().queryItemValue(QStringLiteral("season")) == QString::number(season))
                ++n;
        return n;
    }

    // The guide's answers in the order asked: six episodes of each season named.
    void scriptGuide(qint64 id, const QList<int> &seasons)
    {
        // The answers are handed out by position, not by the season asked for, so the list must
        // follow the order in which the test opens its seasons.
        QList<Answer> answers;
        for (int season : seasons) {
            Json episodes = Json::array();
            for (int e = 1; e <= 6; ++e)
                episodes.push_back(Json{{"season_number", season}, {"episode_number", e},
                                        {"title", "Chapter " + std::to_string(season) + "." + std::to_string(e)},
                                        {"duration_seconds", 2700}});
            answers << Answer{.json = Json{{"episodes", episodes}}};
        }
        m_service->script(QStringLiteral("/contents/%1/episode-guide").arg(id), answers, "GET");
    }

    // Scripts the catalogue and a list for each of its six keys; season 3 gets an empty one. Tests
    // that want a different answer for one of these paths script it after this call.
    void scriptSiblings(qint64 id)
    {
        // With 50 uses apiece the answers do not run out, so a surplus request shows up in a count
        // and not as a failed load.
        m_service->script(cataloguePath(id), {Answer{.json = siblingCatalogue(), .times = 50}}, "GET");
        for (const char *key : {"s1-1080", "s1-720"})
            m_service->script(seasonPath(id, QString::fromLatin1(key)), {Answer{.json = episodeList(1, 3), .times = 50}}, "GET");
        m_service->script(seasonPath(id, QStringLiteral("s2")), {Answer{.json = episodeList(2, 4), .times = 50}}, "GET");
        m_service->script(seasonPath(id, QStringLiteral("s3")), {Answer{.json = Json{{"episodes", Json::array()}}, .times = 50}}, "GET");
        // The 9 only feeds the labels and message ids of the arc's episodes; the catalogue gives
        // the arc no season number.
        for (const char *key : {"harbor-1", "harbor-2"})
            m_service->script(seasonPath(id, QString::fromLatin1(key)), {Answer{.json = episodeList(9, 2), .times = 50}}, "GET");
    }

    // Stores a watch position and waits until it is recorded, so the guide can be checked straight
    // afterwards. With the default duration of 1000 a position of 400 is a progress of 0.4. The
    // index counts from 0, so index 2 is the third episode.
    void record(qint64 id, const QString &key, int index, int position, int duration = 1000)
    {
        ContinueWatching::Report r;
        r.contentId = id;
        r.duration = duration;
        r.position = position;
        r.episodeIndex = index;
        r.seasonKey = key;
        r.title = QStringLiteral("Guide Test");
        r.deliberate = true;
        r.sync = false;
        QCoro::waitFor(ContinueWatching::instance().record(r));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        qputenv("QUINTARO_EPISODE_GUIDE_ORIGIN", m_service->origin().toUtf8());
        qputenv("QUINTARO_TVMAZE_ORIGIN", m_service->origin().toUtf8());
        qputenv("QUINTARO_TVMAZE_IMAGE_ORIGIN", m_service->origin().toUtf8());
        m_series = qint64(m_service->control("GET", QStringLiteral("/__control/stream/examples"))["series"].get<double>());
        QVERIFY(m_series > 0);
        // The resume list is loaded once, before the first test; after that each cleanup() empties
        // it.
        QCoro::waitFor(ContinueWatching::instance().load());
    }

    // Many tests share the id kScripted. Without clearing the client's cache, one test could be
    // served the catalogue or season list of the test before it, past its own script.
    void init()
    {
        m_service->reset();
        api().clearCache();
    }

    // The guide goes first, because it follows the resume list and would otherwise react to its
    // clearing. The sign-out is conditional since one row of the locked test stays signed out
    // throughout.
    void cleanup()
    {
        m_guide.reset();
        QCoro::waitFor(ContinueWatching::instance().clearLocal());
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }

    // --- pure rules ---------------------------------------------------------------------------

    void countLabel_data()
    {
        // A count of 0 or less drops its part and the separator with it, and 1 takes the singular.
        // With both parts gone the label is empty.
        QTest::addColumn<int>("seasons");
        QTest::addColumn<int>("episodes");
        QTest::addColumn<QString>("label");
        QTest::newRow("both") << 3 << 24 << QStringLiteral("3 seasons \u00b7 24 episodes");
        QTest::newRow("one season") << 1 << 0 << QStringLiteral("1 season");
        QTest::newRow("episodes only") << 0 << 8 << QStringLiteral("8 episodes");
        QTest::newRow("one of each") << 1 << 1 << QStringLiteral("1 season \u00b7 1 episode");
        QTest::newRow("none") << 0 << 0 << QString();
        QTest::newRow("negative") << -1 << -4 << QString();
    }
    void countLabel()
    {
        QFETCH(int, seasons);
        QFETCH(int, episodes);
        QFETCH(QString, label);
        QCOMPARE(GuideRules::countLabel(seasons, episodes), label);
    }

    // The rows fit a step of 276 per card and a page of one card fewer than fit whole, but at
    // least one. At 900 three cards fit, so the page is 2 * 276 = 552; at 552 exactly two fit, so
    // it is 276.
    void railPaging_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("target");
        QTest::newRow("900 wide: two cards") << 0.0 << 900.0 << 5000.0 << 1 << 552.0;
        // The same two-card page backwards: 1104 - 552 = 552.
        QTest::newRow("900 wide, back") << 1104.0 << 900.0 << 5000.0 << -1 << 552.0;
        QTest::newRow("551 wide: one card") << 0.0 << 551.0 << 5000.0 << 1 << 276.0;
        QTest::newRow("552 wide: one card") << 0.0 << 552.0 << 5000.0 << 1 << 276.0;
        QTest::newRow("narrower than a card") << 0.0 << 200.0 << 5000.0 << 1 << 276.0;
        // 4800 + 552 would be 5352, past the end, so the rail stops at 5000. The next row is held
        // at 0 in the same way, from 100 - 552.
        QTest::newRow("clamped at the end") << 4800.0 << 900.0 << 5000.0 << 1 << 5000.0;
        QTest::newRow("clamped at the start") << 100.0 << 900.0 << 5000.0 << -1 << 0.0;
    }
    void railPaging()
    {
        QFETCH(double, offset);
        QFETCH(double, viewport);
        QFETCH(double, maxExtent);
        QFETCH(int, direction);
        QFETCH(double, target);
        QCOMPARE(GuideRules::pageTarget(offset, viewport, maxExtent, direction), target);
    }

    // The jump puts the card at the left edge: 5 * 276 = 1380. A rail that can scroll only 900
    // stops there instead.
    void openingJump_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("offset");
        QTest::newRow("index 0 opens at the start") << 0 << 3000.0 << 0.0;
        QTest::newRow("index 5") << 5 << 3000.0 << 1380.0;
        QTest::newRow("index 5, end nearer") << 5 << 900.0 << 900.0;
    }
    void openingJump()
    {
        QFETCH(int, index);
        QFETCH(double, maxExtent);
        QFETCH(double, offset);
        QCOMPARE(GuideRules::openingOffset(index, maxExtent), offset);
    }

    // An invalid QVariant stands for an episode without progress. At 0.95 the episode already
    // counts as watched and gets the eye in place of a bar. The width of 105.6 is 0.4 of a card
    // 264 wide.
    void progressMarks_data()
    {
        QTest::addColumn<QVariant>("progress");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("barWidth");
        QTest::newRow("watched") << QVariant(0.95) << QStringLiteral("eye") << 0.0;
        QTest::newRow("all") << QVariant(1.0) << QStringLiteral("eye") << 0.0;
        QTest::newRow("part") << QVariant(0.4) << QStringLiteral("bar") << 105.6;
        QTest::newRow("none") << QVariant() << QString() << 0.0;
    }
    void progressMarks()
    {
        QFETCH(QVariant, progress);
        QFETCH(QString, mark);
        QFETCH(double, barWidth);
        const auto p = progress.isValid() ? std::optional(progress.toDouble()) : std::nullopt;
        QCOMPARE(GuideRules::progressMark(p), mark);
        // Only the bar has a width to check; the 0.0 in the other rows is a filler and is not
        // compared.
        if (mark == QLatin1String("bar"))
            QCOMPARE(GuideRules::progressBarWidth(*p, GuideRules::kCardWidth), barWidth);
        // GuideGeometry takes a plain number, with -1 for no progress, the same value the episode
        // maps carry. Both forms must give the same mark.
        QCOMPARE(GuideGeometry::progressMark(p.value_or(-1)), mark);
    }

    // --- locked -------------------------------------------------------------------------------

    void lockedOffersCountedSeasonsAndAsksEachOnce_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<qint64>("id");
        // Each row has its own id because the metadata outlives the test: with a shared id the
        // later rows would find it in memory and count no request.
        QTest::newRow("desktop, no Premium (403)") << false << true << qint64(9101);
        QTest::newRow("compact, no Premium (403)") << true << true << qint64(9102);
        QTest::newRow("desktop, signed out (401)") << false << false << qint64(9103);
    }
    void lockedOffersCountedSeasonsAndAsksEachOnce()
    {
        QFETCH(bool, compact);
        QFETCH(bool, signedIn);
        QFETCH(qint64, id);
        // Being refused for lack of Premium and not being signed in at all must lead to the same
        // locked view.
        if (signedIn)
            signIn("ben@quintaro.test", "ben-pass-2");
        // Two answers would do if each season is asked once. The spare pair keeps a repeated
        // request answered, so that it is caught by the counts and not by an error.
        scriptGuide(id, {1, 2, 1, 2});
        EpisodeGuideController &guide = open(id, compact, 3, 18);
        QTRY_COMPARE(guide.view(), QStringLiteral("locked"));
        QCOMPARE(guide.lockedSeason(), 1);
        // The locked view appears before its metadata does, so the episodes need a wait of their
        // own.
        QTRY_VERIFY(!guide.lockedEpisodes().isEmpty());
        QCOMPARE(metaAsks(id, 1), 1);
        const QVariantMap first = guide.lockedEpisodes().first().toMap();
        QCOMPARE(first.value("number").toInt(), 1);
        QVERIFY(!first.value("title").toString().isEmpty());

        // The compact guide picks by chip position, the desktop guide by the season number as
        // text. Both must end on the same lockedSeason.
        if (compact) {
            QCOMPARE(guide.chipLabels(), (QStringList{"Season 1", "Season 2", "Season 3"}));
            QCOMPARE(guide.selectedChip(), 0);
            guide.pickChip(1);
        } else {
            QVariantList values;
            for (const QVariant &o : guide.pickerOptions())
                values << o.toMap().value("label");
            QCOMPARE(values, (QVariantList{"Season 1", "Season 2", "Season 3"}));
            QCOMPARE(guide.pickerSelected(), QStringLiteral("1"));
            guide.pickLockedSeason(QStringLiteral("2"));
        }
        QCOMPARE(guide.lockedSeason(), 2);
        // The selection changes at once but the request goes out later, so this check has to wait
        // while the one above does not.
        QTRY_COMPARE(metaAsks(id, 2), 1);
        QTRY_VERIFY(!guide.lockedEpisodes().isEmpty());
        // Back and forth: no season is asked twice.
        guide.pickLockedSeason(QStringLiteral("1"));
        guide.pickLockedSeason(QStringLiteral("2"));
        // Text that is not a number is ignored, and season 2 stays selected.
        guide.pickLockedSeason(QStringLiteral("x"));
        QCOMPARE(guide.lockedSeason(), 2);
        // Gives an unwanted repeat time to reach the server; the counts checked right away could
        // pass too early.
        QTest::qWait(300);
        QCOMPARE(metaAsks(id, 1), 1);
        QCOMPARE(metaAsks(id, 2), 1);
        // Nothing of the stream catalogue beyond the one refusal.
        QCOMPARE(m_service->count(cataloguePath(id)), 1);
    }

    void lockedWithoutMetadataShowsTheNote()
    {
        signIn("ben@quintaro.test", "ben-pass-2");
        constexpr qint64 kEmptyGuide = 7001; // the stand-in's guide answers it with nothing
        // The counts of 2 seasons and 16 episodes given here are all the guide has to go on, and
        // they must be enough for the label and the season list.
        EpisodeGuideController &guide = open(kEmptyGuide, false, 2, 16, QStringLiteral("Nothing Known Here"));
        QTRY_COMPARE(guide.view(), QStringLiteral("locked"));
        // Either state is right at this point, since the lookup may or may not have ended by the
        // time the view turns locked.
        QVERIFY(guide.lockedMetaPending() || guide.lockedSeasonBare());
        QTRY_VERIFY(guide.lockedSeasonBare());
        QVERIFY(!guide.lockedMetaPending());
        QVERIFY(guide.lockedEpisodes().isEmpty());
        QCOMPARE(guide.countLabel(), QStringLiteral("2 seasons \u00b7 16 episodes"));
        // Seasons 1 and 2 from the count alone; metadata adds none.
        QCOMPARE(guide.lockedSeasons(), (QList<int>{1, 2}));
        QCOMPARE(guide.paneKey(), QStringLiteral("locked:1:0"));
    }

    // Without a season count the desktop guide builds its picker from the metadata alone. The one
    // scripted answer covers three seasons, so all three must turn up although only one was
    // opened.
    void lockedDesktopAddsSeasonsFoundInMetadata()
    {
        // A source that answers for the whole series: seasons 1 and 2 from the stand-in's guide.
        signIn("ben@quintaro.test", "ben-pass-2");
        constexpr qint64 id = 9200;
        m_service->script(QStringLiteral("/contents/%1/episode-guide").arg(id),
                          {Answer{.json = Json{{"episodes", Json::array({Json{{"season_number", 1}, {"episode_number", 1}, {"title", "One"}},
                                                                      Json{{"season_number", 2}, {"episode_number", 1}, {"title", "Two"}},
                                                                      Json{{"season_number", 3}, {"episode_number", 1}, {"title", "Three"}}})}},
                                  .times = 5}},
                          "GET");
        EpisodeGuideController &guide = open(id, false, 0, 0, QStringLiteral("Whole Series B"));
        QTRY_COMPARE(guide.lockedSeasons(), (QList<int>{1, 2, 3}));
        QCOMPARE(guide.pickerOptions().size(), 3);
        // The compact guide keeps to the count: no chips without one.
        EpisodeGuideController compact;
        // Set up by hand and not through open(), which would destroy the desktop guide that is
        // still in use.
        compact.setContentId(id);
        compact.setTitle(QStringLiteral("Whole Series B"));
        compact.setCompact(true);
        compact.start();
        QTRY_COMPARE(compact.view(), QStringLiteral("locked"));
        // Waiting for the episodes first shows that the metadata did arrive, so the missing chips
        // are not just a matter of timing.
        QTRY_VERIFY(!compact.lockedEpisodes().isEmpty());
        QVERIFY(compact.chipLabels().isEmpty());
    }

    // --- premium ------------------------------------------------------------------------------

    void opensOnTheBestCopyAndChipsResolveThroughTheRanking()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        // std::get throws if the catalogue was not read as a series, which stops the test before
        // the ranking is asked.
        const SeriesCatalogue catalogue = std::get<SeriesCatalogue>(streamCatalogueFromJson(siblingCatalogue()));
        const QString best = *bestVariantKey(catalogue);
        QCOMPARE(best, QStringLiteral("s1-720")); // the dual-audio copy wins over the first one

        EpisodeGuideController &guide = open(kScripted, true, 3, 30);
        QTRY_COMPARE(guide.view(), QStringLiteral("premium"));
        QCOMPARE(guide.selectedKey(), best);
        // Six keys become four chips: the two copies of season 1 share one, and so do the two
        // parts of the arc, which takes its label from the first part.
        QCOMPARE(guide.chipLabels(), (QStringList{"Season 1", "Season 2", "Harbor Arc / Part 1", "Season 3"}));
        QCOMPARE(guide.selectedChip(), 0);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        QCOMPARE(guide.episodes().size(), 3);

        // The arc's chip opens the arc's best part, not its first.
        guide.pickChip(2);
        // Given a key, bestVariantKey looks only among that key's siblings. The literal on the
        // next line keeps the test from merely agreeing with the ranking.
        QCOMPARE(guide.selectedKey(), *bestVariantKey(catalogue, QStringLiteral("harbor-1")));
        QCOMPARE(guide.selectedKey(), QStringLiteral("harbor-2"));
        QCOMPARE(guide.selectedChip(), -1); // an arc's chip matches its first key only
        QCOMPARE(guide.seasonPane(), QStringLiteral("loading"));
        // The arc's part has an episodeCount of 2, fewer than the cap of ten rows that season 2
        // runs into below.
        QCOMPARE(guide.skeletonCount(), 2);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));

        // Season 2 while loading shows ten rows of 24; its list then arrives.
        guide.pickChip(1);
        QCOMPARE(guide.selectedKey(), QStringLiteral("s2"));
        QCOMPARE(guide.skeletonCount(), 10);
        // The list decides once it is there: 4 episodes, although the catalogue announced 24.
        QTRY_COMPARE(guide.episodes().size(), 4);

        // Season 3's list is empty.
        guide.pickChip(3);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("empty"));

        // Back to season 1: its list is not asked again.
        guide.pickChip(0);
        // Checked without waiting, because a season already loaded must show at once and not pass
        // through "loading". The counts below also show that the copy not chosen was never
        // fetched.
        QCOMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        QCOMPARE(m_service->count(seasonPath(kScripted, QStringLiteral("s1-720"))), 1);
        QCOMPARE(m_service->count(seasonPath(kScripted, QStringLiteral("s1-1080"))), 0);
    }

    void aSelectedChipSwitchesToTheBestCopy_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("compact") << true;
        QTest::newRow("desktop") << false;
    }
    // The guide opens on the copy the viewer last watched even though the ranking prefers another.
    // Choosing the season by hand then moves to the best copy.
    void aSelectedChipSwitchesToTheBestCopy()
    {
        QFETCH(bool, compact);
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        // The viewer was watching the other copy of season 1, episode 2.
        record(kScripted, QStringLiteral("s1-1080"), 2, 400);
        EpisodeGuideController &guide = open(kScripted, compact, 3, 30);
        QTRY_COMPARE(guide.view(), QStringLiteral("premium"));
        QCOMPARE(guide.selectedKey(), QStringLiteral("s1-1080"));
        // The saved episode index is also where the rail opens.
        QCOMPARE(guide.openingIndex(), 2);
        QTRY_COMPARE(guide.episodes().size(), 3);
        // 400 of 1000 is 0.4. Progress belongs to one episode, so its neighbour stays at -1, which
        // means none.
        QCOMPARE(guide.episodes().at(2).toMap().value("progress").toDouble(), 0.4);
        QCOMPARE(guide.episodes().at(1).toMap().value("progress").toDouble(), -1.0);
        if (compact) {
            QCOMPARE(guide.selectedChip(), 0);
            // A tap on the chip already selected is not ignored: the season stays the same, but
            // the copy changes from s1-1080 to s1-720.
            guide.pickChip(0);
            QCOMPARE(guide.selectedKey(), QStringLiteral("s1-720"));
        } else {
            // The picker's value of season 1 is its first copy, the one shown: it reports nothing.
            QCOMPARE(guide.pickerSelected(), QStringLiteral("s1-1080"));
            // The way to the best copy leads through another season here. Picking s1-1080 then
            // selects s1-720, while pickerSelected() still answers s1-1080, the value that stands
            // for season 1 in the picker.
            guide.pickSeason(QStringLiteral("s2"));
            QCOMPARE(guide.selectedKey(), QStringLiteral("s2"));
            guide.pickSeason(QStringLiteral("s1-1080"));
            QCOMPARE(guide.selectedKey(), QStringLiteral("s1-720"));
            QCOMPARE(guide.pickerSelected(), QStringLiteral("s1-1080"));
        }
    }

    void aSavedSeasonMissingFromTheCatalogueOpensTheBest()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        // The index of 5 belongs to a season that no longer exists. It must not be carried over to
        // the best copy, so the opening index below is -1.
        record(kScripted, QStringLiteral("gone"), 5, 400);
        EpisodeGuideController &guide = open(kScripted, false, 3, 30);
        QTRY_COMPARE(guide.view(), QStringLiteral("premium"));
        QCOMPARE(guide.selectedKey(), QStringLiteral("s1-720"));
        QCOMPARE(guide.openingIndex(), -1);
    }

    void aFailedSeasonListRetriesThatSeasonOnly()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        // Three failed attempts: the client's retries of one request.
        m_service->script(seasonPath(kScripted, QStringLiteral("s2")),
                          {Answer{.status = 500, .json = Json{{"message", "down"}}, .times = 3},
                           Answer{.json = episodeList(2, 4), .times = 5}},
                          "GET");
        EpisodeGuideController &guide = open(kScripted, false, 3, 30);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        guide.pickSeason(QStringLiteral("s2"));
        // The error shows only after the client has used up its three attempts, which can outlast
        // the default wait of QTRY_COMPARE.
        QTRY_COMPARE_WITH_TIMEOUT(guide.seasonPane(), QStringLiteral("error"), 10000);
        QCOMPARE(guide.paneKey(), QStringLiteral("season:s2:false"));
        // Both counts are taken before the retry and compared after it, so the test shows that the
        // retry itself asks for neither the catalogue nor season 1.
        const int catalogueAsks = m_service->count(cataloguePath(kScripted));
        const int seasonOneAsks = m_service->count(seasonPath(kScripted, QStringLiteral("s1-720")));
        guide.retryEpisodes();
        // Checked without a wait: the pane must leave the error at once, before the new answer
        // arrives.
        QCOMPARE(guide.seasonPane(), QStringLiteral("loading"));
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        QCOMPARE(guide.episodes().size(), 4);
        QCOMPARE(m_service->count(cataloguePath(kScripted)), catalogueAsks);
        QCOMPARE(m_service->count(seasonPath(kScripted, QStringLiteral("s1-720"))), seasonOneAsks);
        // Three failed attempts and the one successful retry.
        QCOMPARE(m_service->count(seasonPath(kScripted, QStringLiteral("s2"))), 4);
    }

    void theCatalogueFailsOrHasNothing_data()
    {
        // An answer that can be read but offers no seasons gives "empty", and so does one of
        // another kind. A refused or malformed answer gives "failed", the view from which the test
        // retries.
        QTest::addColumn<bool>("compact");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("view");
        QTest::newRow("desktop: a film-shaped answer") << false << Answer{.json = Json{{"kind", "movie"}}, .times = 5} << "empty";
        QTest::newRow("compact: no seasons") << true << Answer{.json = Json{{"kind", "episodic"}, {"seasons", Json::array()}}, .times = 5} << "empty";
        QTest::newRow("desktop: not found") << false << Answer{.status = 404, .json = Json{{"message", "no"}}, .times = 5} << "failed";
        QTest::newRow("compact: malformed") << true << Answer{.json = Json{{"kind", "episodic"}, {"seasons", "x"}}, .times = 5} << "failed";
    }
    void theCatalogueFailsOrHasNothing()
    {
        QFETCH(bool, compact);
        QFETCH(Answer, answer);
        QFETCH(QString, view);
        signIn("ada@quintaro.test", "ada-pass-1");
        m_service->script(cataloguePath(kScripted), {answer}, "GET");
        EpisodeGuideController &guide = open(kScripted, compact, 1, 4);
        QTRY_COMPARE(guide.view(), view);
        if (view == QLatin1String("failed")) {
            // The scripts are replaced before retry(), since the failing answer is good for
            // several uses and would be served again.
            scriptSiblings(kScripted);
            api().clearCache(); // a well-formed but wrongly typed answer stays in the memory cache
            guide.retry();
            QTRY_COMPARE(guide.view(), QStringLiteral("premium"));
        } else {
            // The two layouts name the empty pane differently: "empty" when compact, "bare" on the
            // desktop.
            QCOMPARE(guide.paneKey(), compact ? QStringLiteral("empty") : QStringLiteral("bare"));
        }
    }

    void oneLaunchAtATime()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        EpisodeGuideController &guide = open(kScripted, true, 3, 30);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        QList<std::pair<QString, int>> launches;
        // Holds the first launch open for as long as the test needs. It is shared with the
        // handler, so it lives as long as either of them.
        auto latch = std::make_shared<SettleLatch>();
        // The isOpen() check matters for the later launch: the latch has opened by then, and
        // waiting for a signal already sent would leave that launch pending for good.
        guide.setPlayHandler([&launches, latch](QString key, int index) -> QCoro::Task<void> {
            launches.append({key, index});
            if (!latch->isOpen())
                co_await qCoro(latch.get(), &SettleLatch::opened);
        });
        guide.play(1);
        QVERIFY(guide.launching());
        // The key joins the episode index and the season key, so the same index in another season
        // is not marked busy.
        QCOMPARE(guide.launchingKey(), QStringLiteral("1@s1-720"));
        QVERIFY(guide.episodes().at(1).toMap().value("busy").toBool());
        QVERIFY(!guide.episodes().at(0).toMap().value("busy").toBool());
        // A second tap while the first launch settles is ignored.
        guide.play(2);
        // The episode already launching is refused just like a different one, so the handler has
        // been called only once.
        guide.play(1);
        QCOMPARE(launches.size(), 1);
        latch->open();
        QTRY_VERIFY(!guide.launching());
        QVERIFY(!guide.episodes().at(1).toMap().value("busy").toBool());
        QCOMPARE(launches.first(), std::pair(QStringLiteral("s1-720"), 1));
        // Shows that the guard was released: the same call that was ignored above now gets
        // through.
        guide.play(2);
        QTRY_COMPARE(launches.size(), 2);
        QTRY_VERIFY(!guide.launching());

        // A failed launch clears the busy mark and reaches the caller.
        guide.setPlayHandler([](QString, int) -> QCoro::Task<void> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("refused");
        });
        // (QCoro's waitFor never returns from a task that throws: the catch lives in a coroutine.)
        bool threw = false;
        bool done = false;
        // The lambda captures nothing and takes pointers as arguments, because arguments are
        // copied into the coroutine frame. Captures would live in the temporary lambda and be gone
        // after the first suspension. The locals pointed to must outlive the task, so the test
        // waits for done.
        [](EpisodeGuideController *g, bool *threw, bool *done) -> QCoro::Task<void> {
            try {
                auto task = g->playEpisode(QStringLiteral("s1-720"), 0);
                co_await task;
            } catch (const std::runtime_error &) {
                *threw = true;
            }
            *done = true;
        }(&guide, &threw, &done);
        QVERIFY(guide.launching());
        QTRY_VERIFY(done);
        QVERIFY(threw);
        QVERIFY(!guide.launching());
    }

    void cardsTakeTitlesStillsAndRuntimesFromMetadata()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        // The stand-in's own series: labels "S1 E1" ..., the episode guide with two seasons.
        EpisodeGuideController &guide = open(m_series, false, 0, 0, QStringLiteral("Metadata Cards"));
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        // The episode list and the metadata come from separate requests, so the list being there
        // does not mean that the titles are.
        QTRY_VERIFY(!guide.metadata().isEmpty());
        const QVariantMap card = guide.episodes().first().toMap();
        // The first card is season 1, episode 1, so its expected title and runtime are read from
        // the metadata under that key. The title is shown trimmed, and a missing runtime leaves
        // the subtitle empty.
        const EpisodeMeta meta = guide.metadata().value(WatchApi::metaKey(1, 1));
        QCOMPARE(card.value("title").toString(), meta.title->trimmed());
        QCOMPARE(card.value("subtitle").toString(), meta.runtimeLabel().value_or(QString()));
        QVERIFY(card.value("image").toString().startsWith("http"));
        QCOMPARE(metaAsks(m_series, 1), 1);
    }

    void rowsWithoutAnythingReadEpisodeN()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        // Comes before the script for s1-720 below, which replaces the usual list of the copy the
        // guide will open.
        scriptSiblings(9300);
        // No name, no label and a size of 0 leave nothing to build a title or subtitle from.
        Json bare = Json::array({Json{{"channelId", -1001}, {"messageId", 1}, {"name", ""}, {"label", ""}, {"sizeBytes", 0}}});
        m_service->script(seasonPath(9300, QStringLiteral("s1-720")), {Answer{.json = Json{{"episodes", bare}}, .times = 5}}, "GET");
        // No metadata: the stand-in's guide answers the special empty id only for its own id, so a
        // title TVmaze does not know and a guide answer scripted empty.
        m_service->script(QStringLiteral("/contents/%1/episode-guide").arg(9300),
                          {Answer{.json = Json{{"episodes", Json::array()}}, .times = 5}}, "GET");
        EpisodeGuideController &guide = open(9300, true, 3, 30, QStringLiteral("Zzqx Unknown Show"));
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        const QVariantMap row = guide.episodes().first().toMap();
        // The compact row falls back to its number, counted from 1. The desktop card leaves the
        // title empty, as the switch of layout on the same running guide shows below.
        QCOMPARE(row.value("title").toString(), QStringLiteral("Episode 1"));
        QCOMPARE(row.value("subtitle").toString(), QString());
        QCOMPARE(row.value("number").toInt(), 1);
        guide.setCompact(false);
        QCOMPARE(guide.episodes().first().toMap().value("title").toString(), QString());
    }

    void progressFollowsTheResumeList()
    {
        signIn("ada@quintaro.test", "ada-pass-1");
        scriptSiblings(kScripted);
        EpisodeGuideController &guide = open(kScripted, false, 3, 30);
        QTRY_COMPARE(guide.seasonPane(), QStringLiteral("episodes"));
        QCOMPARE(guide.episodes().at(0).toMap().value("progress").toDouble(), -1.0);
        // Created after the list has loaded, so it counts only what the new record sets off and
        // not the signals of the opening.
        QSignalSpy changed(&guide, &EpisodeGuideController::episodesChanged);
        record(kScripted, QStringLiteral("s1-720"), 0, 400);
        // No wait is needed: record() returns when the position is stored, and the open guide must
        // have announced the change by then.
        QVERIFY(changed.count() > 0);
        QCOMPARE(guide.episodes().at(0).toMap().value("progress").toDouble(), 0.4);
        // Another episode keeps its own mark.
        record(kScripted, QStringLiteral("s1-720"), 1, 300);
        // The second record belongs to the same title and season, so this pair shows that progress
        // is kept for each episode and not only for the one watched last.
        QCOMPARE(guide.episodes().at(1).toMap().value("progress").toDouble(), 0.3);
        QCOMPARE(guide.episodes().at(0).toMap().value("progress").toDouble(), 0.4);
    }
};

QUINTARO_TEST_MAIN(TestEpisodeGuides)

#include "test_episode_guides.moc"
