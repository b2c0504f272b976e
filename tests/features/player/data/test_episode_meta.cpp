// Episode metadata against the stand-in, which answers for the service's episode guide and for
// TVmaze on its one port: which source is asked (read back from the request log), what an
// answer becomes, which show a title picks, that one resolve key sends one request, and that
// failures and time-outs give empty maps that the sources do not keep.

#include "support/client_rig.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/data/quintaro_episode_api.h"
#include "features/player/data/tv_maze_api.h"

#include "support/stand_in.h"
#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QTest>

using OptText = std::optional<QString>;
using OptInt = std::optional<qint64>;

namespace {

// A typed empty value, because QCOMPARE and the table cells need an OptText and would not accept a
// bare std::nullopt in its place.
OptText noMetaText()
{
    return std::nullopt;
}

// Decodes as UTF-8, since expected texts hold characters such as "…". An empty literal gives a
// present but empty text, which is not the same as noMetaText().
OptText metaText(const char *value)
{
    return QString::fromUtf8(value);
}

// The two sources come before the resolver because it is built from them, and members are
// initialised in the order they are declared. Each test makes its own Rig: sources and resolver
// keep answers, and a shared one would hide requests that a later test counts.
struct Rig {
    QuintaroEpisodeApi guide;
    TvMazeApi tvMaze;
    EpisodeMetaResolver resolver{guide, tvMaze};

    explicit Rig(const QString &origin, EpisodeJsonHttp::Limits limits = {})
        : guide({origin, origin, limits}), tvMaze({origin, limits})
    {
    }

    // Runs the event loop until the answer is there. Tests that need several resolves under way at
    // once call the resolver directly.
    EpisodeMetaMap resolve(OptInt contentId, OptInt season, const QString &title)
    {
        return QCoro::waitFor(resolver.resolve(contentId, season, title));
    }
};

// Three limits of 400 ms add up to 1.2 s at most for one request, well inside the 5 s that the
// time-out test allows.
EpisodeJsonHttp::Limits shortLimits()
{
    EpisodeJsonHttp::Limits l;
    l.connect = std::chrono::milliseconds(400);
    l.head = std::chrono::milliseconds(400);
    l.body = std::chrono::milliseconds(400);
    return l;
}

// Sorts as text, so "1:10" would come before "1:2"; the lists expected here stay below episode 10.
QStringList sortedKeys(const EpisodeMetaMap &map)
{
    QStringList keys = map.keys();
    keys.sort();
    return keys;
}

} // namespace

class TestEpisodeMeta : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    Json m_examples;

    QString guidePath(qint64 id) const { return QStringLiteral("/contents/%1/episode-guide").arg(id); }
    qint64 example(const char *name) const { return m_examples[name].get<qint64>(); }
    // Counts searches only. A TVmaze lookup starts with a search, so zero means that TVmaze was
    // not asked; the episodes request that follows is not counted.
    int tvMazeRequests() { return m_service->log(QStringLiteral("/search/shows")).size(); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Read once for the class and kept in m_examples, so the reset before each test does not
        // take the ids away.
        m_examples = m_service->control("GET", QStringLiteral("/__control/episode-guide/examples"));
    }
    void init() { m_service->reset(); }

    void fullGuideNeverAsksTvMaze()
    {
        Rig rig(m_service->origin());
        const qint64 series = example("series");
        // A real title is passed along, so TVmaze could have been searched. That no search is
        // logged is therefore due to the guide having answered.
        const EpisodeMetaMap map = rig.resolve(series, 1, QString::fromStdString(m_examples["seriesTitle"]));
        QCOMPARE(sortedKeys(map), (QStringList{"1:1", "1:2", "1:3", "1:4", "1:5", "1:6"}));
        QCOMPARE(tvMazeRequests(), 0);

        const auto requests = m_service->log(guidePath(series));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].query, QByteArray("season=1"));
        QCOMPARE(requests[0].header("accept"), QByteArray("application/json"));
        QCOMPARE(requests[0].header("user-agent"), QByteArray(QuintaroEpisodeApi::kUserAgent));
        // Guide requests go out without session cookie or app header, unlike calls that belong to
        // a signed-in account.
        QVERIFY(requests[0].header("cookie").isEmpty());
        QVERIFY(requests[0].header("x-quintaro-app").isEmpty());

        const EpisodeMeta first = map.value("1:1");
        QCOMPARE(first.season, 1);
        QCOMPARE(first.number, 1);
        QCOMPARE(first.title, metaText("Chapter 1"));
        QVERIFY(first.overview->startsWith(QString::fromStdString(m_examples["seriesTitle"])));
        QVERIFY(!first.overview->endsWith(' '));
        // A still on TVmaze's image host has a medium form; the others have none.
        QVERIFY(first.still->contains("/original_untouched/"));
        // The medium address is derived from the still by swapping one path segment,
        // "original_untouched" for "medium_landscape"; the rest of the address stays the same.
        QCOMPARE(first.mediumStill, QString(*first.still).replace("/original_untouched/", "/medium_landscape/"));
        QVERIFY(first.hasStill());
        const EpisodeMeta second = map.value("1:2");
        QCOMPARE(second.title, metaText("Chapter 2")); // trimmed
        // Without a medium form hasStill falls back to the still itself, so this episode still has
        // a picture.
        QCOMPARE(second.mediumStill, noMetaText());
        QVERIFY(second.hasStill());
        QVERIFY(second.durationSeconds.has_value());
        QCOMPARE(map.value("1:3").number, 3); // numbers given as reals
        QCOMPARE(map.value("1:4").number, 4);
        // A missing duration stays absent, and then there is no runtime label either, not a label
        // for zero.
        QCOMPARE(map.value("1:6").durationSeconds, OptInt());
        QCOMPARE(map.value("1:6").runtimeLabel(), noMetaText());
    }

    void guideAnswersAreKeptPerTitleAndSeason()
    {
        Rig rig(m_service->origin());
        const qint64 series = example("series");
        QCOMPARE(QCoro::waitFor(rig.guide.episodeMeta(series, std::nullopt)).size(), 12);
        QCOMPARE(QCoro::waitFor(rig.guide.episodeMeta(series, std::nullopt)).size(), 12);
        // The 12 episodes already held include season 2, yet this sends a request: answers are
        // kept under the exact pair of title and season, and are not filtered from a wider one.
        // Hence two requests for three calls.
        QCOMPARE(QCoro::waitFor(rig.guide.episodeMeta(series, 2)).size(), 6);
        const auto requests = m_service->log(guidePath(series));
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].query.isEmpty());
        QCOMPARE(requests[1].query, QByteArray("season=2"));
        // A film's guide is empty, and kept.
        QVERIFY(QCoro::waitFor(rig.guide.episodeMeta(example("film"), 1)).isEmpty());
        QVERIFY(QCoro::waitFor(rig.guide.episodeMeta(example("film"), 1)).isEmpty());
        // An empty guide is a proper answer and is kept, so the second call sends nothing.
        // Failures also give an empty map but are asked again; see failuresAreNotKept.
        QCOMPARE(m_service->log(guidePath(example("film"))).size(), 1);
    }

    void emptyGuideAsksTvMaze()
    {
        Rig rig(m_service->origin());
        // Season 1 is asked for, but the season narrows only the guide request. The TVmaze map
        // also holds "2:1", so callers must look up by key and not assume a single season.
        const EpisodeMetaMap map = rig.resolve(example("empty"), 1, QStringLiteral("  Élan Vital "));
        QCOMPARE(m_service->log(guidePath(example("empty"))).size(), 1);
        const auto searches = m_service->log(QStringLiteral("/search/shows"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches[0].query, QByteArray("q=%C3%89lan+Vital")); // trimmed, form-encoded
        QCOMPARE(searches[0].header("user-agent"), QByteArray("quintaro-app/1.0"));
        QCOMPARE(searches[0].header("accept"), QByteArray("application/json"));
        QCOMPARE(m_service->count(QStringLiteral("/shows/101/episodes")), 1);
        // The entry without a season is skipped; every season comes at once.
        QCOMPARE(sortedKeys(map), (QStringList{"1:1", "1:2", "1:3", "1:4", "2:1"}));

        const EpisodeMeta arrival = map.value("1:1");
        QCOMPARE(arrival.title, metaText("Arrival"));
        // Overviews from TVmaze arrive as HTML and are stored as plain text, by the rules that
        // plainSummary tests.
        QCOMPARE(arrival.overview, metaText("Ana & Ben meet at the harbour…"));
        QVERIFY(arrival.still->contains("/original_untouched/"));
        QVERIFY(arrival.mediumStill->contains("/medium_landscape/"));
        // TVmaze gives runtimes in minutes, and they are stored as seconds: 45 × 60 = 2700.
        QCOMPARE(arrival.durationSeconds, OptInt(2700));
        QCOMPARE(arrival.runtimeLabel(), metaText("45m"));

        const EpisodeMeta tides = map.value("1:2");
        QCOMPARE(tides.overview, metaText("It's <not> what it \"seems\". Twice."));
        QVERIFY(tides.still->contains("/medium_landscape/")); // no original: the medium one
        QCOMPARE(tides.mediumStill, tides.still);
        // A full hour leaves out the minutes: "1h", not "1h 0m".
        QCOMPARE(tides.runtimeLabel(), metaText("1h"));

        const EpisodeMeta night = map.value("1:3");
        QCOMPARE(night.overview, noMetaText());
        QCOMPARE(night.still, noMetaText());
        QVERIFY(!night.hasStill());
        QCOMPARE(night.runtimeLabel(), metaText("1h 35m"));

        const EpisodeMeta special = map.value("1:4");
        QCOMPARE(special.durationSeconds, OptInt()); // runtime 0
        QCOMPARE(special.runtimeLabel(), noMetaText());
        QCOMPARE(special.mediumStill, special.still); // no medium: the original one
        QCOMPARE(map.value("2:1").durationSeconds, OptInt());
    }

    void showChoice_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("show"); // the episodes path asked, "" for none
        QTest::addColumn<int>("episodes");
        QTest::newRow("accented title, plain name: exact") << "Élan Vital" << "/shows/101/episodes" << 5;
        QTest::newRow("country in brackets: prefix") << "Northern Line" << "/shows/105/episodes" << 2;
        // Two candidates that score the same give no show at all, since picking either could
        // attach the wrong episodes.
        QTest::newRow("same name and weight: ambiguous") << "Harbor Lights" << "" << 0;
        QTest::newRow("no name fits") << "Quiet Meadow" << "" << 0;
        QTest::newRow("blank title asks nothing") << "   " << "" << 0;
    }
    void showChoice()
    {
        QFETCH(QString, title);
        QFETCH(QString, show);
        QFETCH(int, episodes);
        Rig rig(m_service->origin());
        QCOMPARE(QCoro::waitFor(rig.tvMaze.episodeMeta(title)).size(), episodes);
        // The log is read by path prefix: "/shows/" finds "/shows/101/episodes" but not
        // "/search/shows".
        const auto asked = m_service->log(QStringLiteral("/shows/"));
        QCOMPARE(asked.size(), show.isEmpty() ? 0 : 1);
        if (!show.isEmpty())
            QCOMPARE(asked[0].path, show);
        // Kept by title, also when nothing was chosen.
        const int before = m_service->log().size();
        // The title in capitals gives the same answer with no new request, so answers are kept
        // without regard to case. An empty result from a completed search is kept as well.
        QCOMPARE(QCoro::waitFor(rig.tvMaze.episodeMeta(title.toUpper())).size(), episodes);
        QCOMPARE(m_service->log().size(), before);
    }

    void chooseShow_data()
    {
        QTest::addColumn<QString>("results"); // JSON
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("id"); // 0: none
        // Both names begin with "Dark". The exact one wins with weight 10 against 100, so weight
        // does not outrank the kind of match.
        QTest::newRow("exact beats a weightier prefix")
            << "[{\"show\":{\"id\":1,\"name\":\"Dark\",\"weight\":10}},{\"show\":{\"id\":2,\"name\":\"Dark Matter\",\"weight\":100}}]"
            << "Dark" << 1;
        QTest::newRow("weight decides between prefixes")
            << "[{\"show\":{\"id\":1,\"name\":\"Dark Matter\",\"weight\":10}},{\"show\":{\"id\":2,\"name\":\"Dark Side\",\"weight\":90}}]"
            << "Dark" << 2;
        // Weight is capped: even 900 does not lift the prefix match "Lost Girl" above an exact
        // match of weight 0.
        QTest::newRow("weight counts at most 1")
            << "[{\"show\":{\"id\":1,\"name\":\"Lost\",\"weight\":0}},{\"show\":{\"id\":2,\"name\":\"Lost Girl\",\"weight\":900}}]"
            << "Lost" << 1;
        // Entries may be the show itself, without the "show" wrapper. The curly apostrophe and the
        // capitals do not matter, because names are compared in normalised form.
        QTest::newRow("bare show objects") << "[{\"id\":3,\"name\":\"L'Amica Geniale\"}]" << "L’amica geniale" << 3;
        // "FARGO!" normalises to "fargo" just like "Fargo", and the weights are both 50, so
        // nothing separates the two.
        QTest::newRow("tie") << "[{\"show\":{\"id\":1,\"name\":\"Fargo\",\"weight\":50}},{\"show\":{\"id\":2,\"name\":\"FARGO!\",\"weight\":50}}]"
                             << "Fargo" << 0;
        // Being the only candidate is not enough. A bracketed country is accepted as a prefix
        // match in showChoice, but here the weight of -80 pulls the score under the minimum.
        QTest::newRow("best below 5") << "[{\"show\":{\"id\":1,\"name\":\"Fargo (US)\",\"weight\":-80}}]" << "Fargo" << 0;
        QTest::newRow("not a list") << "{\"show\":{\"id\":1,\"name\":\"Fargo\"}}" << "Fargo" << 0;
        QTest::newRow("unnamed candidate") << "[{\"show\":{\"id\":1}}]" << "Fargo" << 0;
    }
    void chooseShow()
    {
        QFETCH(QString, results);
        QFETCH(QString, title);
        QFETCH(int, id);
        const auto show = TvMazeApi::chooseShow(Json::parse(results.toStdString()), title);
        // An id of 0 stands for no show, so no candidate in the table may use it.
        QCOMPARE(show ? (*show)["id"].get<int>() : 0, id);
    }

    void normalisedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("marks") << "Amélie à Paris, Ça Suffit" << "amelie a paris ca suffit";
        // A ligature becomes two letters, and the "&" is a gap that merges with the spaces around
        // it.
        QTest::newRow("ligatures") << "Cœur & Æther" << "coeur aether";
        // Apostrophes are dropped and not turned into gaps, otherwise this would read "grey s
        // anatomy" and miss a name typed without one.
        QTest::newRow("apostrophes leave no gap") << "Grey’s Anatomy" << "greys anatomy";
        QTest::newRow("brackets and dashes") << "  The Office (UK) -- 2001 " << "the office uk 2001";
        // Letters of other scripts are lost, so "東京 Vice" and "Vice" have the same normalised
        // name.
        QTest::newRow("other scripts are gaps") << "東京 Vice" << "vice";
    }
    void normalisedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalised);
        QCOMPARE(TvMazeApi::normalisedName(name), normalised);
    }

    void plainSummary_data()
    {
        QTest::addColumn<OptText>("html");
        QTest::addColumn<OptText>("plain");
        // Hexadecimal and decimal character references are both decoded, and a non-breaking space
        // ends up as an ordinary one.
        QTest::newRow("tags and entities") << metaText("<p>A &amp; B&nbsp;&lt;3 &#x27;x&#39; &quot;y&quot;&hellip;</p>")
                                           << metaText("A & B <3 'x' \"y\"…");
        QTest::newRow("white space") << metaText("<p>one</p>\n\n<p>  two\t three </p>") << metaText("one two three");
        // A summary with nothing left in it becomes absent, not an empty text, so callers need
        // only check whether there is one.
        QTest::newRow("tags only") << metaText("<p> </p>") << noMetaText();
        QTest::newRow("empty") << metaText("") << noMetaText();
        QTest::newRow("none") << noMetaText() << noMetaText();
        // Tags have to be removed before entities are decoded. The other way round, the decoded
        // "<b>" would be taken for a tag and deleted from the text.
        QTest::newRow("an escaped tag stays text") << metaText("&lt;b&gt;bold&lt;/b&gt;") << metaText("<b>bold</b>");
    }
    void plainSummary()
    {
        QFETCH(OptText, html);
        QFETCH(OptText, plain);
        QCOMPARE(TvMazeApi::plainSummary(html), plain);
    }

    void failuresAreNotKept_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("a value of the wrong type") << "wrongType";
        QTest::newRow("HTTP 500") << "failing";
        QTest::newRow("unknown title: 404") << "unknown";
    }
    void failuresAreNotKept()
    {
        QFETCH(QString, which);
        Rig rig(m_service->origin());
        // The unknown id is not among the examples, so it is written out; the other rows name an
        // example.
        const qint64 id = which == QLatin1String("unknown") ? 987654 : example(which.toLatin1().constData());
        QVERIFY(QCoro::waitFor(rig.guide.episodeMeta(id, 1)).isEmpty());
        QVERIFY(QCoro::waitFor(rig.guide.episodeMeta(id, 1)).isEmpty());
        // Two calls, two requests: a failure looks like an empty guide to the caller, but the
        // source asks again next time.
        QCOMPARE(m_service->log(guidePath(id)).size(), 2);
        // The resolver goes on to TVmaze, and keeps its one answer for the key.
        QCOMPARE(rig.resolve(id, 1, QStringLiteral("Northern Line")).size(), 2);
        QCOMPARE(rig.resolve(id, 1, QStringLiteral("northern line")).size(), 2);
        // Two direct calls and the first resolve make three guide requests. The second resolve
        // differs only in capitals, has the same key and sends nothing to either source.
        QCOMPARE(m_service->log(guidePath(id)).size(), 3);
        QCOMPARE(tvMazeRequests(), 1);
    }

    void tvMazeFailureIsNotKept()
    {
        Rig rig(m_service->origin());
        // The search succeeds here and the episodes request fails, so the first call breaks at its
        // second step. The next call breaks at the search, and the third meets no scripted answer
        // and succeeds.
        m_service->script(QStringLiteral("/shows/105/episodes"), {StandIn::Answer{.status = 503}});
        QVERIFY(QCoro::waitFor(rig.tvMaze.episodeMeta(QStringLiteral("Northern Line"))).isEmpty());
        m_service->script(QStringLiteral("/search/shows"), {StandIn::Answer{.body = "<html>busy</html>"}});
        QVERIFY(QCoro::waitFor(rig.tvMaze.episodeMeta(QStringLiteral("Northern Line"))).isEmpty()); // not JSON
        QCOMPARE(QCoro::waitFor(rig.tvMaze.episodeMeta(QStringLiteral("Northern Line"))).size(), 2);
        // One search for each call: a show that was found is not remembered when its episodes
        // could not be read.
        QCOMPARE(tvMazeRequests(), 3);
    }

    void concurrentResolvesShareOneRequest()
    {
        Rig rig(m_service->origin());
        const qint64 series = example("series");
        // The answer is held back before the first resolve, so the request is still open when the
        // other callers arrive. Otherwise they might just be served from the kept answer.
        m_service->hold(guidePath(series));
        auto a = rig.resolver.resolve(series, 2, QStringLiteral("Salt"));
        auto b = rig.resolver.resolve(series, 2, QStringLiteral("  SALT "));
        // A prefetch joins the open request under the same key, since "Salt", "  SALT " and "salt"
        // are equal once trimmed and lower-cased.
        rig.resolver.prefetch(series, 2, QStringLiteral("salt"));
        QTRY_COMPARE(m_service->count(guidePath(series)), 1);
        QTest::qWait(100); // a second request would have arrived by now
        // The number released is the number of requests that were waiting, so 1 confirms again
        // that the three callers shared one.
        QCOMPARE(m_service->release(guidePath(series)), 1);
        const EpisodeMetaMap first = QCoro::waitFor(std::move(a));
        const EpisodeMetaMap second = QCoro::waitFor(std::move(b));
        QCOMPARE(first.size(), 6);
        QVERIFY(first == second);
        // Later callers of the key share the same answer; another season is another key.
        QCOMPARE(rig.resolve(series, 2, QStringLiteral("Salt")).size(), 6);
        QCOMPARE(m_service->log(guidePath(series)).size(), 1);
        QCOMPARE(rig.resolve(series, 1, QStringLiteral("Salt")).size(), 6);
        QCOMPARE(m_service->log(guidePath(series)).size(), 2);
    }

    void heldAnswerTimesOutEmptyAndUnkept()
    {
        Rig rig(m_service->origin(), shortLimits());
        const qint64 series = example("series");
        // The held request gets no answer, so only the short limits can end the wait.
        m_service->hold(guidePath(series));
        QElapsedTimer clock;
        clock.start();
        // No title: the resolver has nothing to ask TVmaze.
        QVERIFY(rig.resolve(series, 1, QString()).isEmpty());
        QVERIFY(clock.elapsed() < 5'000);
        QCOMPARE(m_service->release(guidePath(series)), 1);
        // The resolver keeps its empty answer for the key; the source asks again.
        QVERIFY(rig.resolve(series, 1, QString()).isEmpty());
        QCOMPARE(QCoro::waitFor(rig.guide.episodeMeta(series, 1)).size(), 6);
        // The first request timed out and the second is the direct guide call. The repeated
        // resolve in between sent none, so a time-out stays with a resolver for that key.
        QCOMPARE(m_service->log(guidePath(series)).size(), 2);
    }

    void resolveKey()
    {
        // The title is trimmed and lower-cased, but not normalised as for the show search.
        QCOMPARE(EpisodeMetaResolver::resolveKey(12, 3, QStringLiteral("  The Show ")), QStringLiteral("12|3|the show"));
        // Absent numbers leave their field empty while the separators stay, so the parts keep
        // their places in the key.
        QCOMPARE(EpisodeMetaResolver::resolveKey(std::nullopt, std::nullopt, QStringLiteral("X")), QStringLiteral("||x"));
        Rig rig(m_service->origin());
        // Without a content id only TVmaze is asked.
        QCOMPARE(rig.resolve(std::nullopt, 1, QStringLiteral("Northern Line")).size(), 2);
        QCOMPARE(m_service->log(QStringLiteral("/contents/")).size(), 0);
    }

    void metaKeyAndLabels_data()
    {
        QTest::addColumn<OptText>("label");
        QTest::addColumn<int>("season"); // 0: none
        QTest::addColumn<int>("episode");
        QTest::newRow("S01E02") << metaText("S01E02") << 1 << 2;
        QTest::newRow("s1 e2") << metaText("s1 e2") << 1 << 2;
        QTest::newRow("Season 1 Episode 2") << metaText("Season 1 Episode 2") << 1 << 2;
        QTest::newRow("S01.Ep.02") << metaText("S01.Ep.02") << 1 << 2;
        // The label is found inside a longer name, and the digits of "1080p" are not mistaken for
        // an episode.
        QTest::newRow("inside a name") << metaText("Show.S03E11.1080p.mkv") << 3 << 11;
        // An episode number alone is not enough: without a season there is no key to look it up
        // by, so nothing is parsed.
        QTest::newRow("episode without season") << metaText("Episode 5") << 0 << 0;
        QTest::newRow("blank") << metaText("  ") << 0 << 0;
        QTest::newRow("none") << noMetaText() << 0 << 0;
    }
    void metaKeyAndLabels()
    {
        QFETCH(OptText, label);
        QFETCH(int, season);
        QFETCH(int, episode);
        const auto parsed = parseEpisodeLabel(label);
        if (season == 0) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        // The pair holds the episode first and the season second, the reverse of metaKey's
        // arguments. "S03E11" parses to 11 and 3, and its key is "3:11".
        QCOMPARE(parsed->first, episode);
        QCOMPARE(parsed->second, season);
        QCOMPARE(WatchApi::metaKey(season, episode), QStringLiteral("%1:%2").arg(season).arg(episode));
    }

    void runtimeLabel_data()
    {
        QTest::addColumn<OptInt>("seconds");
        QTest::addColumn<OptText>("label");
        QTest::newRow("none") << OptInt() << noMetaText();
        QTest::newRow("0") << OptInt(0) << noMetaText();
        // 0 s means no runtime and has no label, but 29 s is a runtime and rounds down to "0m".
        QTest::newRow("29 s rounds to 0m") << OptInt(29) << metaText("0m");
        QTest::newRow("90 s rounds up") << OptInt(90) << metaText("2m");
        // 3570 / 60 = 59.5 rounds to 60 before hours are split off, which gives "1h"; splitting
        // first would give "60m".
        QTest::newRow("59.5 min") << OptInt(3570) << metaText("1h");
        QTest::newRow("2h 5m") << OptInt(7500) << metaText("2h 5m");
    }
    void runtimeLabel()
    {
        QFETCH(OptInt, seconds);
        QFETCH(OptText, label);
        EpisodeMeta meta;
        meta.durationSeconds = seconds;
        QCOMPARE(meta.runtimeLabel(), label);
    }

    void hasStill_data()
    {
        QTest::addColumn<OptText>("still");
        QTest::addColumn<OptText>("medium");
        QTest::addColumn<bool>("has");
        // A medium still that is present decides alone: its ftp address is refused, and the https
        // still behind it is not consulted.
        QTest::newRow("medium decides") << metaText("https://a/b.jpg") << metaText("ftp://a/b.jpg") << false;
        QTest::newRow("still without medium") << metaText("http://a/b.jpg") << noMetaText() << true;
        // Only a full http or https address counts as a picture; a path without a host does not.
        QTest::newRow("relative") << metaText("/b.jpg") << noMetaText() << false;
        QTest::newRow("nothing") << noMetaText() << noMetaText() << false;
    }
    void hasStill()
    {
        QFETCH(OptText, still);
        QFETCH(OptText, medium);
        QFETCH(bool, has);
        EpisodeMeta meta;
        meta.still = still;
        meta.mediumStill = medium;
        QCOMPARE(meta.hasStill(), has);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestEpisodeMeta)
#include "test_episode_meta.moc"
