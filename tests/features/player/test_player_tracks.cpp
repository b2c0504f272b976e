// Audio and subtitles of the player screen in the real root view, on leases of the stand-in
// that hand out the track clips (two audio tracks in English and Hindi, English and Arabic text
// subtitles), played by real libmpv: the viewer's audio language and the B key, delays, the
// subtitles the app draws itself and the V key, added subtitle files, the audio boost, and the
// service's library subtitles, kept through a lease renewal and the cache-end recovery. A new file
// starts on the engine's own subtitle choice; the picture pauses when the program is hidden.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/platform/app_state_source.h"
#include "features/player/audio_boost_runner.h"
#include "features/player/data/audio_language_prefs.h"
#include "features/player/data/catalogue_subs.h"
#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_lifetime.h"

#include "support/player_rig.h"
#include "support/test_main.h"
#include "support/watched_task.h"

#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {


PrefStore &prefs()
{
    PrefStore *store = QCoro::waitFor(AppStorage::instance().prefs());
    Q_ASSERT(store);
    return *store;
}

int countOf(const QList<QStringList> &log, const QStringList &head)
{
    int n = 0;
    for (const QStringList &command : log)
        if (command.mid(0, head.size()) == head)
            ++n;
    return n;
}

} // namespace

class TestPlayerTracks : public QObject, PlayerRig
{
    Q_OBJECT

    QTemporaryDir files;

    QString read(const char *name) { return QCoro::waitFor(player()->property(QString::fromLatin1(name))); }
    QQuickItem *subtitleText() const { return scene.find(QStringLiteral("playerSubtitleText")); }
    QString shownSubtitle() const
    {
        QQuickItem *t = subtitleText();
        return t && t->isVisible() ? t->property("text").toString() : QString();
    }

    // Opens the film on a lease of the clip and waits until it plays with its tracks listed.
    void play(const char *media, int lifetimeMs = 300'000)
    {
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", media}, {"lifetimeMs", lifetimeMs}, {"nowMs", rig->clock.nowMs()}});
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Two Voices"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready() && controller()->settingsLoaded(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->playing() && player()->subtitleTracks().size() >= 2
                                     && player()->audioTracks().size() > 2,
                                 30000);
    }
    // Holds the picture at a time, so the cue of that time is the one decoded. The seek is an
    // exact one: the screen streams with keyframe seeks (the clip's keyframes are 2 s apart).
    void holdAt(double seconds)
    {
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player()] { return p->pause(); })));
        QTRY_VERIFY(!player()->playing());
        QCoro::waitFor(player()->command(
            {QStringLiteral("seek"), QString::number(seconds, 'f', 3), QStringLiteral("absolute+exact")}));
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - seconds) < 0.6, 10000);
    }
    // Back to the start while playing.
    void rewind()
    {
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player()] { return p->pause(); })));
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player()] { return p->seek(0); })));
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() < 0.5, 15000);
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player()] { return p->play(); })));
    }
    void key(Qt::Key k, const char *text)
    {
        QVERIFY(controller()->handleKey(k, Qt::NoModifier, QString::fromLatin1(text)));
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(files.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }
    static PlayerTrack fileTrack(const QString &path, const QString &title)
    {
        PlayerTrack t{path, title, QStringLiteral("eng")};
        t.uri = true;
        return t;
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        film = service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
        const auto catalogue = settle(PremiumStreamApi::catalogue(film, rig->client));
        QVERIFY(catalogue.ok());
        const StreamCandidate c = std::get<MovieCatalogue>(*catalogue.value).candidates.first();
        option.channelId = c.channelId;
        option.messageId = c.messageId;
        option.name = c.name;
        option.sizeBytes = c.sizeBytes;
        option.resolutionLabel = c.resolution;
        // The copy's audio as the catalogue lists it.
        option.languages = {QStringLiteral("eng"), QStringLiteral("hin")};
        PlayerServices services{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                                &MacWindow::instance(), &pip, nullptr, nullptr,
                                &controlsScheduler, &rig->client};
        services.healthScheduler = &healthScheduler;
        PlayerServices::replace(services);
    }
    void cleanupTestCase() { PlayerServices::replace(std::nullopt); }

    void init()
    {
        service->reset();
        QVERIFY(rig->signIn(kAda));
        for (const QString &key : prefs().keys())
            if (key.startsWith(QLatin1String("player.")) || key.startsWith(QLatin1String("qn:player:")))
                prefs().remove(key);
        prefs().setString(QString::fromLatin1(SubtitleLanguagePrefs::kKey), QStringLiteral("eng"));
        QVERIFY(scene.load(1280, 800));
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        if (watched && !watched->done && controller())
            controller()->closePlayer();
        if (watched)
            QTRY_VERIFY_WITH_TIMEOUT(watched->done, 10000);
        watched.reset();
        MacWindow::instance().attach(nullptr);
        scene.unload();
    }

    // The stored language picks the Hindi track after the open; B steps through the two real
    // tracks and stores what the viewer chose.
    void theStoredAudioLanguageAndTheBKey()
    {
        prefs().setString(QString::fromLatin1(AudioLanguagePrefs::kKey), QStringLiteral("hin"));
        play("tracks_two_audio.mkv");
        QCOMPARE(controller()->audioLanguage(), QStringLiteral("hin"));
        QTRY_COMPARE_WITH_TIMEOUT(read("aid"), QStringLiteral("2"), 10000);
        QCOMPARE(read("alang"), QStringLiteral("hin"));

        QStringList steps;
        for (int i = 0; i < 3; ++i) {
            const QString before = player()->currentAudio().id;
            key(Qt::Key_B, "b");
            QTRY_VERIFY_WITH_TIMEOUT(player()->currentAudio().id != before, 10000);
            steps.append(player()->currentAudio().id);
        }
        QCOMPARE(steps, (QStringList{"1", "2", "1"}));
        QVERIFY(controller()->audioPinned());
        QCOMPARE(controller()->audioLanguage(), QStringLiteral("eng"));
        QTRY_COMPARE(prefs().getString(QString::fromLatin1(AudioLanguagePrefs::kKey)), QStringLiteral("eng"));
        QCOMPARE(controller()->_audioLanguageInForce(), QStringLiteral("eng"));
    }

    // One real audio track: B does nothing.
    void oneAudioTrackDoesNotCycle()
    {
        play("tracks_one_audio.mkv");
        QTRY_COMPARE(player()->currentAudio().id, QStringLiteral("1"));
        key(Qt::Key_B, "b");
        QVERIFY(syncRequests(rig->client));
        QCOMPARE(player()->currentAudio().id, QStringLiteral("1"));
        QVERIFY(!controller()->audioPinned());
        QCOMPARE(read("aid"), QStringLiteral("1"));
    }

    void delaysAndCodePage()
    {
        prefs().setString(QString::fromLatin1(SubtitleCodepagePrefs::kKey), QStringLiteral("cp1256"));
        play("tracks_two_audio.mkv");
        QCOMPARE(read("sub-codepage"), QStringLiteral("+cp1256"));
        settle(controller()->_setAudioDelay(0.1));
        controller()->setSyncCorrection(0.25);
        QTRY_COMPARE(read("audio-delay"), QStringLiteral("0.350000"));
        settle(controller()->_setSubDelay(0.25));
        QCOMPARE(read("sub-delay"), QString::number(0.25, 'f', 1) + QStringLiteral("00000"));
        QTRY_VERIFY(prefs().getDouble(QStringLiteral("player.subtitle.delay.%1").arg(film)).has_value());
    }

    // Subtitles are decoded from the first playing on but drawn only once the viewer picks a
    // track; V goes off, English, Arabic; the view shows plain text in the viewer's style.
    void theAppDrawsTheSubtitlesItPicks()
    {
        play("tracks_two_audio.mkv");
        QTRY_VERIFY_WITH_TIMEOUT(!player()->subText().isEmpty(), 10000);
        QCOMPARE(read("sid"), QStringLiteral("1"));
        QCOMPARE(read("sub-visibility"), QStringLiteral("no"));
        QVERIFY(!controller()->subsVisible());
        QCOMPARE(shownSubtitle(), QString());
        QCOMPARE(player()->currentSubtitle().id, QStringLiteral("auto"));

        QStringList seen;
        connect(player(), &MpvPlayer::subTextChanged, this, [&] { seen.append(player()->subText()); });
        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("no"));
        QVERIFY(!controller()->subsVisible());
        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("1"));
        QTRY_VERIFY(controller()->subsVisible());
        // The cues come in their time: from the start, as a slow machine may be past the 6 s cue.
        rewind();
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("[door creaks] Who is there?"), 15000);
        QCOMPARE(subtitleText()->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(subtitleText()->property("font").value<QFont>().pixelSize(), 34);
        scene.frame(QStringLiteral("player_subtitle_english"));
        // The subtitle site's line between the two never reached the view.
        for (const QString &text : seen)
            QVERIFY2(!text.contains(QLatin1String("opensubtitles"), Qt::CaseInsensitive), qPrintable(text));

        controller()->_setDialogueOnly(true);
        QTRY_COMPARE(read("sub-filter-sdh"), QStringLiteral("yes"));
        rewind();
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("Who is there?"), 15000);

        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("2"));
        rewind();
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("من هناك؟"), 15000);
        scene.frame(QStringLiteral("player_subtitle_arabic"));
        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("no"));
        QTRY_VERIFY(!controller()->subsVisible());
        QCOMPARE(shownSubtitle(), QString());
        disconnect(player(), &MpvPlayer::subTextChanged, this, nullptr);
    }

    // A cue with markup shows its text as written; the image it names is never asked for.
    void markupIsShownAsText()
    {
        play("tracks_two_audio.mkv");
        const QString probe = QStringLiteral("/subtitle-probe-%1.png").arg(QDateTime::currentMSecsSinceEpoch());
        const QString path = writeFile(QStringLiteral("markup.srt"),
                                       QStringLiteral("1\n00:00:00,000 --> 00:00:20,000\n<b>Loud</b> <img src=\"%1%2\"> "
                                                      "<font color=\"#00ff00\">green</font>\n")
                                           .arg(service->origin(), probe)
                                           .toUtf8());
        holdAt(2.0);
        QCOMPARE(QCoro::waitFor(controller()->_addSubtitle(fileTrack(path, QStringLiteral("Markup")))),
                 std::optional<QString>());
        // A paused engine decodes a cue that began before the add only on the next seek.
        holdAt(2.0);
        QTRY_VERIFY_WITH_TIMEOUT(shownSubtitle().contains(QLatin1String("green")), 10000);
        QCOMPARE(subtitleText()->property("textFormat").toInt(), int(Qt::PlainText));
        QTest::qWait(300);
        scene.frame(QStringLiteral("player_subtitle_markup"));
        QCOMPARE(service->log(probe).size(), 0);
    }

    void addingSubtitleFiles()
    {
        play("tracks_two_audio.mkv");
        holdAt(3.0);
        const QString good = writeFile(QStringLiteral("good.srt"),
                                       "1\n00:00:00,000 --> 00:00:20,000\nA line of my own\n");
        const QString bad = writeFile(QStringLiteral("bad.srt"), QByteArray("\x00\x01\x02 not a subtitle", 18));
        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("no"));
        key(Qt::Key_V, "v");
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("1"));

        QCOMPARE(QCoro::waitFor(controller()->_addSubtitle(fileTrack(bad, QStringLiteral("Broken")))),
                 std::optional<QString>(QStringLiteral("The player could not read that subtitle file.")));
        QTRY_COMPARE(read("sid"), QStringLiteral("1"));
        QTRY_COMPARE(player()->currentSubtitle().id, QStringLiteral("1"));

        const PlayerTrack mine = fileTrack(good, QStringLiteral("Mine"));
        QCOMPARE(QCoro::waitFor(controller()->_addSubtitle(mine)), std::optional<QString>());
        QVERIFY(controller()->subsVisible());
        QCOMPARE(controller()->externalSubtitle(), std::optional(mine));
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("A line of my own"), 10000);
        QCOMPARE(QCoro::waitFor(controller()->_addSubtitle(mine)), std::optional<QString>());
        QCOMPARE(countOf(player()->commandLog(), {QStringLiteral("sub-add"), good}), 1);

        // A library choice is forgotten by a pick of a track that is not external.
        QVERIFY(QCoro::waitFor(controller()->_applyTrackPick(std::nullopt, PlayerTrack::noTrack())));
        QCOMPARE(controller()->externalSubtitle(), std::nullopt);
        settle(CatalogueSubChoice::save(film, QStringLiteral("ara-2")));
        QVERIFY(QCoro::waitFor(controller()->_applyTrackPick(std::nullopt, PlayerTrack::noTrack())));
        QTRY_VERIFY(!prefs().contains(CatalogueSubChoice::keyFor(film)));
        QVERIFY(!controller()->subsVisible());
    }

    void theAudioBoost()
    {
        play("tracks_two_audio.mkv");
        AudioBoost &boost = audioBoostFor(player());
        QCOMPARE(&audioBoostFor(player()), &boost);
        QVERIFY(settleVoid(boost.set(150)).ok());
        QCOMPARE(boost.level(), 150.0);
        QVERIFY(read("af").contains(QLatin1String("alimiter=level_in=1.50")));
        QVERIFY(settleVoid(boost.set(180)).ok());
        QCOMPARE(countOf(player()->commandLog(), {QStringLiteral("af"), QStringLiteral("add")}), 2);
        QCOMPARE(countOf(player()->commandLog(), {QStringLiteral("af"), QStringLiteral("remove")}), 0);
        QVERIFY(settleVoid(boost.setLevel(0.5)).ok());
        QCOMPARE(read("volume").toDouble(), 50.0);
        QVERIFY(settleVoid(boost.set(100)).ok());
        QVERIFY(!read("af").contains(QLatin1String("qn-volume-boost")));

        // A second set while one runs is dropped.
        auto first = boost.set(200);
        auto second = boost.set(120);
        QVERIFY(settleVoid(std::move(first)).ok());
        QVERIFY(settleVoid(std::move(second)).ok());
        QCOMPARE(boost.level(), 200.0);

        // The engine refusing the filter: the volume carries boost and volume together.
        QPointer<MpvPlayer> engine(player());
        AudioBoost refusing([engine](QStringList command) -> QCoro::Task<void> {
            if (command.value(0) == QLatin1String("af"))
                throw AudioBoost::Failed("Audio boost filter was not applied");
            auto run = engine->command(command);
            co_await run;
        });
        QVERIFY(settleVoid(refusing.set(150)).ok());
        QVERIFY(refusing.softGainMode());
        QVERIFY(std::abs(read("volume").toDouble() - 114.47) < 0.005);
        QVERIFY(settleVoid(refusing.setLevel(0.5)).ok());
        QVERIFY(std::abs(read("volume").toDouble() - 57.24) < 0.005);
        QVERIFY(settleVoid(refusing.set(100)).ok());
        QVERIFY(std::abs(read("volume").toDouble() - 50.0) < 0.005);
    }

    // A copy without text subtitles gets the library's English track, shown at once.
    void aFileWithoutSubtitlesGetsLibraryEnglish()
    {
        play("tracks_no_subs.mkv");
        QTRY_VERIFY_WITH_TIMEOUT(controller()->catalogueSubs().size() == 9, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->subsVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("Library en"), 10000);
        QCOMPARE(controller()->externalSubtitle()->language, QStringLiteral("en"));
        scene.frame(QStringLiteral("player_subtitle_library"));
        // Added, not chosen: nothing is remembered for the title.
        QVERIFY(!prefs().contains(CatalogueSubChoice::keyFor(film)));
    }

    // A renewal reopens the stream at a new address; the library subtitle it had added is added
    // again, not looked for under its old number.
    void aRenewalKeepsTheLibrarySubtitle()
    {
        play("tracks_no_subs.mkv", 62'000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->subsVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("Library en"), 10000);
        const QString firstUrl = controller()->session()->url;
        scheduler->advance(2'000); // 62 s lease: renewed a minute before it ends
        QTRY_VERIFY_WITH_TIMEOUT(controller()->session()->url != firstUrl, 15000);
        QTRY_COMPARE(player()->propertyNow(QStringLiteral("path")), std::optional(controller()->session()->url));
        QVERIFY(controller()->subsVisible());
        QCOMPARE(controller()->externalSubtitle()->language, QStringLiteral("en"));
        // The reopened file lists the library track again, and it is the one in force.
        QTRY_VERIFY2_WITH_TIMEOUT(player()->subtitleTracks().size() == 3 && player()->currentSubtitle().external(),
                                  qPrintable(QStringLiteral("current \"%1\", sid %2, tracks %3")
                                                 .arg(player()->currentSubtitle().title, read("sid"))
                                                 .arg(player()->subtitleTracks().size())),
                                  30000);
        scene.frame(QStringLiteral("player_subtitle_after_renewal"));
    }

    // The cache gives up right after the viewer's seek on a long stream: the stream opens again
    // at the seek target, and the library subtitle comes back with it.
    void theCacheEndRecoveryKeepsTheLibrarySubtitle()
    {
        service->control("POST", QStringLiteral("/__control/stream/settings"),
                         Json{{"media", "blocks_360s.mp4"}, {"lifetimeMs", 300'000}, {"nowMs", rig->clock.nowMs()}});
        watched = std::make_unique<Watched>();
        watched->run(openPlayer(scene.shell(), film, std::nullopt, QStringLiteral("Long Night"),
                                PlayerRequest{.options = {option}}));
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(controller() && controller()->ready() && player()->playing(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->duration() > 300, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("Library en"), 15000);
        const QString url = controller()->session()->url;
        // The viewer seeks to 0:20; at once the engine reports the very end.
        controller()->scrubTo(20.0 / player()->duration());
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(player()->position() - 20) < 3, 10000);
        QCoro::waitFor(player()->command({QStringLiteral("seek"), QStringLiteral("358"), QStringLiteral("absolute")}));
        // Opened again at the seek target on the same lease.
        QTRY_VERIFY_WITH_TIMEOUT(player()->position() > 15 && player()->position() < 40 && player()->playing(), 15000);
        QCOMPARE(controller()->session()->url, url);
        QCOMPARE(controller()->error(), QString());
        QVERIFY(controller()->subsVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(shownSubtitle() == QLatin1String("Library en"),
                                  qPrintable(QStringLiteral("current \"%1\", sid %2, tracks %3")
                                                 .arg(player()->currentSubtitle().title, read("sid"))
                                                 .arg(player()->subtitleTracks().size())),
                                  15000);
    }

    // A file opened in the same player starts on the engine's own subtitle choice: the track
    // chosen in the last file means nothing in it.
    void aNewFileStartsOnTheEnginesChoice()
    {
        play("tracks_two_audio.mkv");
        QList<PlayerTrack> tracks = player()->subtitleTracks();
        PlayerTrack second;
        for (const PlayerTrack &t : tracks)
            if (t.id != QLatin1String("auto") && t.id != QLatin1String("no"))
                second = t;
        QVERIFY(!second.id.isEmpty());
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player(), second] { return p->selectSubtitle(second); })));
        QCOMPARE(player()->currentSubtitle().id, second.id);
        const QString url = controller()->session()->url;
        QVERIFY(QCoro::waitFor(PlayerLifetime::runSafely([p = player(), url] { return p->open(url, 0.0, true); })));
        QCOMPARE(player()->currentSubtitle().id, QStringLiteral("auto"));
    }

    // Hidden or suspended, the picture pauses and stays paused when the program comes back;
    // merely losing the focus changes nothing.
    void theProgramOutOfSightPauses()
    {
        play("tracks_one_audio.mkv");
        appStates.setState(Qt::ApplicationInactive);
        QCoreApplication::processEvents();
        QVERIFY(player()->playing());
        appStates.setState(Qt::ApplicationHidden);
        QTRY_VERIFY_WITH_TIMEOUT(!player()->playing(), 10000);
        appStates.setState(Qt::ApplicationActive);
        // A round trip to the engine: anything the return set off has reached it.
        QCoro::waitFor(player()->command({QStringLiteral("ignore")}));
        QVERIFY(!player()->playing());
    }

    void theLibraryRule_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("languages");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("added"); // empty: nothing
        QTest::newRow("a remembered ara-2 over ara") << "tracks_two_audio.mkv" << "eng" << "ara-2" << "Library ara-2";
        QTest::newRow("remembered en finds en") << "tracks_two_audio.mkv" << "eng" << "eng" << "Library en";
        QTest::newRow("Arabic preferred over embedded English") << "tracks_one_audio.mkv" << "ara,eng" << ""
                                                                << "Library ara";
        QTest::newRow("not over embedded Arabic") << "tracks_two_audio.mkv" << "ara,eng" << "" << "";
    }
    void theLibraryRule()
    {
        QFETCH(QString, media);
        QFETCH(QString, languages);
        QFETCH(QString, remembered);
        QFETCH(QString, added);
        prefs().setString(QString::fromLatin1(SubtitleLanguagePrefs::kKey), languages);
        if (!remembered.isEmpty())
            prefs().setString(CatalogueSubChoice::keyFor(film), remembered);
        play(media.toLatin1().constData());
        QTRY_VERIFY_WITH_TIMEOUT(controller()->catalogueSubs().size() == 9, 10000);
        if (added.isEmpty()) {
            QVERIFY(syncRequests(rig->client));
            QTest::qWait(500);
            QVERIFY(!controller()->subsVisible());
            QCOMPARE(controller()->externalSubtitle(), std::nullopt);
            QCOMPARE(service->log(QStringLiteral("/svc/api/premium/stream/%1/catalogue-subs/file").arg(film)).size(), 0);
            return;
        }
        // The library cue runs through the whole clip.
        QTRY_VERIFY2_WITH_TIMEOUT(shownSubtitle() == added,
                                  qPrintable(QStringLiteral("visible %1, text \"%2\", current %3, sid %4, tracks %5")
                                                 .arg(controller()->subsVisible())
                                                 .arg(player()->subText(), player()->currentSubtitle().title,
                                                      read("sid"))
                                                 .arg(player()->subtitleTracks().size())),
                                  20000);
    }

    void pickingALibraryTrack()
    {
        prefs().setString(QString::fromLatin1(CatalogueSubChoice::kLegacyKey), QStringLiteral("fre"));
        play("tracks_two_audio.mkv");
        QTRY_VERIFY_WITH_TIMEOUT(controller()->catalogueSubs().size() == 9, 10000);
        // Reading the title's choice dropped the older global one.
        QTRY_VERIFY(!prefs().contains(QString::fromLatin1(CatalogueSubChoice::kLegacyKey)));
        const QList<CatalogueSubTrack> tracks = controller()->catalogueSubs();
        const auto byLanguage = [&](const char *language) {
            for (const CatalogueSubTrack &t : tracks)
                if (t.language == QLatin1String(language))
                    return t;
            return CatalogueSubTrack{};
        };
        QCOMPARE(QCoro::waitFor(controller()->_pickCatalogueSub(byLanguage("xx"))),
                 std::optional<QString>(QStringLiteral("Could not fetch that subtitle. Try again.")));
        QCOMPARE(QCoro::waitFor(controller()->_pickCatalogueSub(byLanguage("ara-2"))), std::optional<QString>());
        QTRY_COMPARE_WITH_TIMEOUT(shownSubtitle(), QStringLiteral("Library ara-2"), 10000);
        QCOMPARE(prefs().getString(CatalogueSubChoice::keyFor(film)), QStringLiteral("ara-2"));
    }
};

QUINTARO_TEST_MAIN(TestPlayerTracks)
#include "test_player_tracks.moc"
