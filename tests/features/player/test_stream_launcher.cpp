// The stream launcher in the real root view against the stand-in: the film road claims the
// ranked release file (or the saved one), the series road the chosen episode; a refused
// catalogue offers Premium; a view that goes while the catalogue is held settles once and shows
// nothing; the start-over question; the messages of titles with nothing to stream; the link
// probe's bounds on the test clock.

#include "core/platform/mac_window.h"
#include "core/platform/support_channel.h"
#include "core/session/playback_progress_sync.h"
#include "core/stream/premium_status.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/overlay_layer.h"
#include "features/player/launcher_services.h"
#include "features/player/link_probe.h"
#include "features/player/resume_cache_store.h"
#include "features/player/stream_launcher.h"

#include "support/player_rig.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kLauncherClaimPath[] = "/svc/api/premium/stream/claim";
constexpr qint64 kReleaseChannelBase = -1001000000000LL;

// What one launch reports. settled counts the onSettled calls, while done turns true when the
// whole task ends, which with a player is after it has closed. Both are written through a plain
// pointer, so the object must stay at its address until done is true.
struct Launch {
    bool done = false;
    int settled = 0;
    // Takes the task by value, so the coroutine's own frame keeps it alive. Callers drop the
    // returned task; a QCoro coroutine runs on without it.
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// Stores the result before it raises the flag, so whoever waits for done can read out at once.
// Both pointers must outlive the task.
QCoro::Task<std::optional<qint64>> keep(QCoro::Task<std::optional<qint64>> task, std::optional<qint64> *out,
                                        bool *done)
{
    *out = co_await std::move(task);
    *done = true;
    co_return *out;
}

} // namespace

// The services below live for the whole run and are handed to the launcher as plain pointers;
// launch belongs to a single test and is renewed by start().
class TestStreamLauncher : public QObject, PlayerRig
{
    Q_OBJECT

    std::unique_ptr<PlaybackProgressSync> sync;
    std::unique_ptr<PremiumStatus> premium;
    std::unique_ptr<ResumeCacheStore> resumeCache;
    qint64 series = 0;
    std::unique_ptr<Launch> launch;

    // Message ids that tell the copies apart: for a film with id 3, copy 1 is 5000 + 300 + 1 =
    // 5301. The tests read the copy the launcher chose from this number.
    qint64 releaseMessage(int k) const { return 5000 + film * 100 + k; }
    qint64 releaseChannel() const { return kReleaseChannelBase - film; }

    // Two streamable release files (a 1080p Blu-ray and a 720p WEB-DL) and one without ids.
    Json releaseFiles() const
    {
        // Without ids the two keys are left out altogether and not set to null; such a row can be
        // downloaded but not streamed.
        const auto row = [&](int k, const char *name, const char *label, const char *source, bool ids) {
            Json r{{"id", film * 100 + k}, {"file_name", name}, {"resolution_label", label},
                   {"file_size_bytes", 2'000'000'000LL + k}, {"source", source}, {"eng_subtitle", true},
                   {"languages", {"English"}}, {"duration", 6000}, {"position", k}};
            if (ids) {
                r["channel_id"] = releaseChannel();
                r["message_id"] = releaseMessage(k);
            }
            return r;
        };
        return Json{{"premium",
                     {{"1080p", {row(0, "Block.Party.2020.1080p.BluRay.x264-NTb.mkv", "1080p", "BluRay", true)}},
                      {"720p", {row(1, "Block.Party.2020.720p.WEB-DL.x264-NTb.mkv", "720p", "WEB-DL", true)}},
                      {"480p", {row(2, "Block.Party.2020.480p.WEB.x264.mkv", "480p", "WEB", false)}}}}};
    }
    // Has to come before start(), because the launch begins to run inside that call.
    void scriptFiles(const Json &answer)
    {
        service->script(QStringLiteral("/svc/api/content/%1/files").arg(film), {Answer{.json = answer}});
    }

    // A fresh snapshot on each call, so QTRY_COMPARE on its size sees claims that arrive while it
    // waits.
    QList<Json> claims()
    {
        QList<Json> out;
        for (const StandIn::Request &r : service->log(QString::fromLatin1(kLauncherClaimPath)))
            out.append(r.json());
        return out;
    }

    // The first visible, non-empty text of that name. An empty result means that there is no snack
    // host or that nothing is shown in it, so comparing with an empty string checks that no
    // message came up.
    QString snackText(const char *name) const
    {
        QQuickItem *host = OverlayLayer::find(scene.window, QStringLiteral("quintaroSnackHost"));
        if (!host)
            return {};
        for (QQuickItem *text : host->findChildren<QQuickItem *>(QString::fromLatin1(name)))
            if (text->isVisible() && !text->property("text").toString().isEmpty())
                return text->property("text").toString();
        return {};
    }
    QQuickItem *dialog() const { return OverlayLayer::find(scene.window, QStringLiteral("appDialog")); }
    QQuickItem *home() const { return scene.find(QStringLiteral("HomeScreen")); }
    Navigator *pages() const { return Navigator::of(home()); }

    // Starts a launch without waiting for it. The request's onSettled is overwritten with the
    // counter, so a callback set by the caller is lost. The former Launch is destroyed here and
    // must have finished by then, or its task would write to freed memory.
    void start(qint64 id, const QString &title, StreamRequest request = {}, QQuickItem *context = nullptr)
    {
        launch = std::make_unique<Launch>();
        Launch *l = launch.get();
        request.onSettled = [l] { ++l->settled; };
        launch->run(startStream(context ? context : home(), id, std::nullopt, title, std::move(request)));
    }
    // Waits for the player, closes it and then waits for the launch task, which goes on for as
    // long as the player is open.
    void closePlayer()
    {
        QTRY_VERIFY(controller());
        controller()->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
    }
    // Saves an earlier viewing and blocks until it is stored, so a launch started next finds it.
    // Position and duration are in seconds; without a file key the place names no particular copy.
    void record(qint64 id, int position, int duration, std::optional<QString> fileKey,
                std::optional<QString> seasonKey = {}, std::optional<int> episode = {})
    {
        ContinueWatching::Report r;
        r.contentId = id;
        r.title = QStringLiteral("Saved");
        r.position = position;
        r.duration = duration;
        r.fileKey = fileKey;
        r.seasonKey = seasonKey;
        r.episodeIndex = episode;
        r.deliberate = true;
        r.sync = false;
        QCoro::waitFor(rig->continueWatching.record(r));
    }

private slots:
    void initTestCase()
    {
        // Comes first: the service, the rig and the origins used below exist only after it.
        startStandIn();
        // A series' player asks for the season's episode details at its start: from the stand-in.
        for (const char *name : {"QUINTARO_EPISODE_GUIDE_ORIGIN", "QUINTARO_TVMAZE_ORIGIN", "QUINTARO_TVMAZE_IMAGE_ORIGIN"})
            qputenv(name, service->origin().toUtf8());
        film = example("movie");
        series = example("series");
        sync = std::make_unique<PlaybackProgressSync>(rig->client, rig->auth, rig->continueWatching);
        sync->start();
        premium = std::make_unique<PremiumStatus>(rig->client);
        resumeCache = std::make_unique<ResumeCacheStore>(rig->storage, rig->clock);
        // The controls keep their real timers here.
        PlayerServices services = playerServices();
        services.controlsScheduler = nullptr;
        PlayerServices::replace(services);
        LauncherServices::replace(LauncherServices{&rig->client, streams.get(), &rig->continueWatching, sync.get(),
                                                   premium.get(), &SupportChannel::instance(), resumeCache.get(),
                                                   scheduler.get(), service->origin()});
    }
    // Takes the plain pointers out of the global services before the fixture that owns the objects
    // is destroyed.
    void cleanupTestCase()
    {
        PlayerServices::replace(std::nullopt);
        LauncherServices::replace(std::nullopt);
    }

    void init()
    {
        service->reset();
        rig->client.clearCache();
        QCoro::waitFor(rig->continueWatching.clearLocal());
        QVERIFY(rig->signIn(kAda));
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", "blocks_62s.mp4"}, {"nowMs", rig->clock.nowMs()}});
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    // The order matters: an open player is closed so that the launch can end, the launch is
    // awaited because its task still writes to the Launch object, and the window goes last. Tests
    // that open no player have no controller, hence the check.
    void cleanup()
    {
        if (launch && !launch->done && controller())
            controller()->closePlayer();
        if (launch)
            QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        launch.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    // The 1080p Blu-ray ranks first; the 720p copy of the same grade goes ahead of it. The
    // launch settles before the player opens; one claim per launch (the pre-warm is taken over),
    // and the lease closes once as "closed".
    void aFilmPlaysItsRankedReleaseFile_data() { layouts_data(); }
    void aFilmPlaysItsRankedReleaseFile()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        scriptFiles(releaseFiles());
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        // Already settled when the player appears, although the launch task is still running.
        QCOMPARE(launch->settled, 1);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        QCOMPARE(controller()->error(), QString());
        // A file key is the channel id and the message id joined by a colon. Copy 1 is the 720p
        // file.
        QCOMPARE(controller()->fileKey(), QStringLiteral("%1:%2").arg(releaseChannel()).arg(releaseMessage(1)));
        const QList<Json> sent = claims();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first()["messageId"].get<qint64>(), releaseMessage(1));
        QCOMPARE(sent.first()["contentId"].get<qint64>(), film);
        // One probe request for the whole launch: the link is not measured a second time when the
        // player opens.
        QCOMPARE(service->count(QStringLiteral("/app/probe.bin")), 1);
        scene.frame(QStringLiteral("launcher_film_%1").arg(width));
        closePlayer();
        QTRY_VERIFY2_WITH_TIMEOUT(closeReasons() == QStringList{QStringLiteral("closed")},
                                  service->control("GET", QStringLiteral("/__control/stream/leases")).dump().c_str(),
                                  10000);
        // Closing the player does not settle the launch a second time.
        QCOMPARE(launch->settled, 1);
    }

    // The saved key names copy 0, the 1080p file, which the ranking alone would not choose, so a
    // claim for it can only come from the saved place. At 30 of 6000 seconds the start-over
    // question stays away.
    void theSavedCopyGoesFirst()
    {
        scriptFiles(releaseFiles());
        record(film, 30, 6000, QStringLiteral("%1:%2").arg(releaseChannel()).arg(releaseMessage(0)));
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        QTRY_COMPARE(claims().size(), 1);
        QCOMPARE(claims().first()["messageId"].get<qint64>(), releaseMessage(0));
        closePlayer();
    }

    // In the first row the title has streamable copies but the saved key "1:2" matches none of
    // them: the launcher says so and does not quietly play another copy. The other two rows differ
    // in whether a release list exists at all.
    void nothingToPlaySaysWhy_data()
    {
        QTest::addColumn<QString>("savedFile");
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<bool>("withCandidates");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("saved file gone") << "1:2" << true << true << "Saved file unavailable"
                                         << "Choose another file from this title\u2019s file list to continue.";
        QTest::newRow("neither files nor candidates") << "" << false << false << "Nothing to stream"
                                                      << "No streamable file for this title.";
        QTest::newRow("files without ids") << "" << true << false << "Not available to stream"
                                           << "This title can only be downloaded. Try Download instead.";
    }
    void nothingToPlaySaysWhy()
    {
        QFETCH(QString, savedFile);
        QFETCH(bool, withFiles);
        QFETCH(bool, withCandidates);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        Json files = releaseFiles();
        if (!withFiles) {
            files = Json::object();
        } else if (!withCandidates) {
            // The list nests two levels of objects above the rows: "premium", then the resolution.
            // Erasing both ids from each row leaves files that exist but cannot be claimed.
            for (auto &[tier, labels] : files.items())
                for (auto &[label, rows] : labels.items())
                    for (Json &row : rows) {
                        row.erase("channel_id");
                        row.erase("message_id");
                    }
        }
        scriptFiles(files);
        if (!withCandidates)
            service->script(QStringLiteral("/svc/api/premium/stream/%1").arg(film),
                            {Answer{.json = Json{{"kind", "movie"}, {"candidates", Json::array()}}}});
        if (!savedFile.isEmpty())
            record(film, 30, 6000, savedFile);
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        QCOMPARE(launch->settled, 1);
        // The title may appear a moment after the launch has ended, so it is waited for; the
        // detail belongs to the same message and is read directly.
        QTRY_COMPARE(snackText("snackTitle"), title);
        QCOMPARE(snackText("snackDetail"), detail);
        QVERIFY(!screen());
        QCOMPARE(claims().size(), 0);
        scene.frame(QStringLiteral("launcher_nothing_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
    }

    // When neither the catalogue nor the release files can be read, the launch does not claim
    // the title has nothing to stream: it asks for the connection.
    void unreadableAnswersAskForTheConnection_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("service failing") << 503 << false;
        QTest::newRow("connection dropped") << 200 << true;
    }
    void unreadableAnswersAskForTheConnection()
    {
        QFETCH(int, status);
        QFETCH(bool, dropped);
        // The failure is set for ten requests, so a repeated attempt meets it too and cannot turn
        // the launch into a success.
        Answer failing{.status = status, .json = Json::object(), .times = 10};
        if (dropped)
            failing.closeAfter = 0;
        // Both sources have to fail. If one of them answered, the launcher would have something to
        // judge the title by.
        service->script(QStringLiteral("/svc/api/content/%1/files").arg(film), {failing});
        service->script(QStringLiteral("/svc/api/premium/stream/%1").arg(film), {failing});
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        QCOMPARE(launch->settled, 1);
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Couldn't start streaming"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Check your connection and try again."));
        QVERIFY(!screen());
        QCOMPARE(claims().size(), 0);
        scene.frame(QStringLiteral("launcher_unreadable_%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
    }

    // A series from a card: the default season's first episode plays with its series heading.
    void aSeriesPlaysTheChosenEpisode()
    {
        start(series, QStringLiteral("Harbour"));
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        QCOMPARE(launch->settled, 1);
        QTRY_COMPARE(claims().size(), 1);
        QCOMPARE(claims().first()["messageId"].get<qint64>(), qint64(10001));
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        QCOMPARE(controller()->heading(), QStringLiteral("Harbour  ·  S1 E1"));
        closePlayer();
    }

    void aSeriesRequestCountsOnlyInItsSeason()
    {
        // Episode 7 of a 5-episode season is none: the first plays.
        StreamRequest request;
        request.seasonKey = QStringLiteral("s1");
        request.episodeIndex = 70;
        start(series, QStringLiteral("Harbour"), request);
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        QTRY_COMPARE(claims().size(), 1);
        // The same message as for a launch that names no episode: an index past the end falls back
        // to the first episode and not to the last.
        QCOMPARE(claims().first()["messageId"].get<qint64>(), qint64(10001));
        closePlayer();
    }

    // The first row names a season the series does not have and no file. The second names a real
    // season with a file key that is not in it, so the advice changes from choosing a season to
    // choosing an episode.
    void savedSeriesPlacesThatAreGone_data()
    {
        QTest::addColumn<QString>("season");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("season") << "s9" << "" << "Saved season unavailable" << "Choose a season and episode to continue.";
        QTest::newRow("file") << "s1" << "1:2" << "Saved file unavailable"
                              << "Choose an episode from the season list to continue.";
    }
    void savedSeriesPlacesThatAreGone()
    {
        QFETCH(QString, season);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        // An empty column becomes no key at all, since an empty string would count as a saved
        // file. The season is given in both rows.
        record(series, 30, 3000, file.isEmpty() ? std::nullopt : std::optional(file), season, 1);
        start(series, QStringLiteral("Harbour"));
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        QCOMPARE(launch->settled, 1);
        QTRY_COMPARE(snackText("snackTitle"), title);
        QCOMPARE(snackText("snackDetail"), detail);
        QVERIFY(!screen());
    }

    void aSeasonThatFailsToLoadOffersSupport()
    {
        // Only the season's own answer fails, five times over so that repeated requests fail as
        // well; the series' catalogue still loads, which leads to the season message and not to
        // the one about the connection.
        service->script(QStringLiteral("/svc/api/premium/stream/%1/season/s1").arg(series),
                        {Answer{.status = 500, .times = 5}});
        start(series, QStringLiteral("Harbour"));
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        QTRY_COMPARE(snackText("snackTitle"), QStringLiteral("Could not load this season"));
        QCOMPARE(snackText("snackDetail"), QStringLiteral("Try again in a moment. Tap to contact support."));
    }

    // Signed out, the catalogue answers 401: the Premium page opens once and the launch settles
    // once; a second launch while it is open pushes nothing more.
    void aRefusedCatalogueOpensPremium()
    {
        rig->signOut();
        // Taken before the launch, so that the checks below count only the pages it pushes.
        const int depth = pages()->depth();
        start(film, QStringLiteral("Block Party"));
        QTRY_COMPARE(pages()->depth(), depth + 1);
        // Settled while the Premium page is still open; the task itself ends after the page is
        // popped below.
        QCOMPARE(launch->settled, 1);
        QVERIFY(scene.find(QStringLiteral("premiumScreen")));
        Launch first = *launch;
        // A Launch of its own, because start() would destroy the first one while its task still
        // waits for the page. The second task ends without waiting for the page to close.
        auto again = std::make_unique<Launch>();
        Launch *a = again.get();
        again->run(startStream(home(), film, std::nullopt, QStringLiteral("Block Party"), {{}, {}, [a] { ++a->settled; }}));
        QTRY_VERIFY(again->done);
        QCOMPARE(again->settled, 1);
        QCOMPARE(pages()->depth(), depth + 1);
        scene.frame(QStringLiteral("launcher_premium"));
        pages()->pop();
        QTRY_VERIFY(launch->done);
        QCOMPARE(launch->settled, 1);
        QCOMPARE(claims().size(), 0);
        Q_UNUSED(first);
    }

    // The page that started the launch goes while the catalogue is held: one settle, no message,
    // no player, no claim.
    void aPageClosedDuringTheCatalogueSettlesOnce()
    {
        // The held answer fixes the moment: the launch is stuck in its catalogue request when the
        // page goes, and the answer arrives afterwards.
        const QString path = QStringLiteral("/svc/api/premium/stream/%1").arg(film);
        service->hold(path);
        QQuickItem *field = scene.pushPageWithField();
        QVERIFY(field);
        // Turns null when the item is destroyed, which shows that the page is really gone and not
        // just hidden.
        QPointer<QQuickItem> page = field;
        start(film, QStringLiteral("Block Party"), {}, field);
        QTRY_COMPARE(service->count(path), 1);
        scene.root()->pop();
        QTRY_VERIFY(!page);
        // Exactly one request was waiting, so the launch did not ask again after its page had
        // gone.
        QCOMPARE(service->release(path), 1);
        QTRY_VERIFY_WITH_TIMEOUT(launch->done, 10000);
        QCOMPARE(launch->settled, 1);
        QCOMPARE(snackText("snackTitle"), QString());
        QVERIFY(!screen());
        QCOMPARE(claims().size(), 0);
    }

    // Near the end of an earlier viewing the launcher asks; "Start over" opens at the start.
    void nearTheEndAsksToStartOver_data() { layouts_data(); }
    void nearTheEndAsksToStartOver()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        scriptFiles(releaseFiles());
        // 6000 - 5850 leaves 150 seconds, or two and a half minutes, which the question rounds up
        // to "About 3 minutes".
        record(film, 5850, 6000, QStringLiteral("%1:%2").arg(releaseChannel()).arg(releaseMessage(1)));
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog(), 10000);
        // The launch counts as settled once the question is up, before it is answered; nothing is
        // claimed until then.
        QCOMPARE(launch->settled, 1);
        QCOMPARE(scene.find(QStringLiteral("appDialogTitle"))->property("text").toString(),
                 QStringLiteral("You're near the end"));
        QCOMPARE(scene.find(QStringLiteral("appDialogMessage"))->property("text").toString(),
                 QStringLiteral("About 3 minutes of Block Party is left. Carry on from there, or start it again "
                                "from the beginning?"));
        QCOMPARE(claims().size(), 0);
        scene.frame(QStringLiteral("launcher_start_over_%1").arg(width));
        scene.click(scene.find(QStringLiteral("confirmAction")));
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->ready() && controller()->player()->playing(), 15000);
        // Playback is already running, so the position is not exactly 0; under ten seconds shows
        // that the saved 5850 was not used.
        QVERIFY(controller()->player()->position() < 10);
        closePlayer();
    }

    // The saved place comes from the service this time, through the launcher's refresh; Esc
    // answers "Resume".
    void escapeAnswersResume()
    {
        scriptFiles(releaseFiles());
        const QString fileKey = QStringLiteral("%1:%2").arg(releaseChannel()).arg(releaseMessage(1));
        // Seeded in the service only, while init() has emptied the local list, so the question can
        // appear only if the launcher fetched the place first. 6000 - 5880 leaves 120 seconds, the
        // "About 2 minutes" below.
        service->control("POST", QStringLiteral("/__control/progress/seed"),
                         Json{{"user", kAda.id},
                              {"items",
                               {{{"contentId", film},
                                 {"position", 5880},
                                 {"duration", 6000},
                                 {"updatedAt", "2026-12-01T10:00:00.000Z"},
                                 {"payload", {{"title", "Block Party"}, {"fileKey", fileKey.toStdString()}}}}}}});
        start(film, QStringLiteral("Block Party"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog(), 10000);
        QCOMPARE(scene.find(QStringLiteral("appDialogMessage"))->property("text").toString(),
                 QStringLiteral("About 2 minutes of Block Party is left. Carry on from there, or start it again "
                                "from the beginning?"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(controller(), 10000);
        QVERIFY(!dialog());
        closePlayer();
    }

    // The probe: a speed from the stand-in's file; none for a refusal; the count so far when the
    // body is cut at 2.5 s; none when the answer does not begin within the open's bounds.
    void theLinkProbe()
    {
        // A clock and scheduler of the probe's own: its bounds pass only when the test advances
        // them, while the bytes travel over a real connection in real time.
        TestClock clock;
        ManualScheduler bounds(clock);
        // Starts a probe, runs the given step while it is under way and then waits for the result.
        // The wait sits in a lambda without a result because the QTRY macros leave with a bare
        // return, which a lambda that returns a value does not allow.
        const auto measure = [&](std::function<void()> during) {
            std::optional<qint64> out;
            bool done = false;
            keep(estimateLinkKbps(service->origin(), bounds), &out, &done);
            if (during)
                during();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 10000); }();
            return out;
        };
        QVERIFY(measure({}).value_or(0) > 0);

        service->script(QStringLiteral("/app/probe.bin"), {Answer{.status = 404, .body = "gone"}});
        // A refusal gives no speed at all, which is not the same as a speed of 0.
        QCOMPARE(measure({}), std::optional<qint64>());

        // 4 KiB a second: the bound cuts the body well below the 32 KiB a speed needs.
        service->script(QStringLiteral("/app/probe.bin"),
                        {Answer{.body = QByteArray(65536, 'x'), .throttle = 4096}});
        const qint64 startedAt = clock.monotonicMs();
        QCOMPARE(measure([&] {
                     // Waits until the answer has begun and the 2.5 s bound on the body is the
                     // next timer. At 4096 bytes a second that time brings about 10 KiB. The clock
                     // stands still until advance(), so startedAt is still the present.
                     QTRY_COMPARE_WITH_TIMEOUT(bounds.nextDue(), startedAt + 2500, 10000);
                     bounds.advance(2500);
                 }),
                 std::optional<qint64>());
        // The probe leaves no timer behind once it has ended, whichever way it ended.
        QCOMPARE(bounds.pending(), 0);

        // The answer is held back for 15 real seconds, longer than the 10 that measure() waits, so
        // a result in time proves that the bound ended the probe and not the late answer.
        service->script(QStringLiteral("/app/probe.bin"), {Answer{.body = "late", .delayMs = 15000}});
        QCOMPARE(measure([&] {
                     // Checked without waiting: the 5 s bound on the opening is set before the
                     // probe first gives up control.
                     QCOMPARE(bounds.nextDue(), clock.monotonicMs() + 5000);
                     bounds.advance(5000);
                 }),
                 std::optional<qint64>());
        QCOMPARE(bounds.pending(), 0);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestStreamLauncher)

#include "test_stream_launcher.moc"
