// The episode browser in the real root view, over the stand-in: a series with two copies of its
// seasons and unnumbered specials, its guide's stills and synopses, resume marks in the resume
// list, and downloads through the real download manager.

#include "features/download/manager_rig.h"

#include "core/stream/premium_stream_api.h"
#include "features/download/sheet/download_sheet.h"
#include "features/player/episode_browser.h"
#include "features/player/episode_browser_controller.h"
#include "core/theme/app_fonts.h"

#include "support/player_rig.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 kSeries = 7101; // "Larkspur Row" of the stand-in
const QString kTitle = QStringLiteral("Larkspur Row");

struct Opened {
    bool done = false;
    std::optional<EpisodeBrowserPick> pick;
    QCoro::Task<void> run(QCoro::Task<std::optional<EpisodeBrowserPick>> task)
    {
        pick = co_await std::move(task);
        done = true;
    }
};

} // namespace

class TestEpisodeBrowser : public QObject, PlayerRig
{
    Q_OBJECT

    QTemporaryDir data;
    std::unique_ptr<ManagerRig> downloads;
    SeriesCatalogue catalogue;
    std::unique_ptr<Opened> opened;
    int answered = 0; // season answers that reached the browser's loader

    QQuickItem *find(const QString &name) const { return scene.find(name); }
    QQuickItem *browser() const { return find(QStringLiteral("episodeBrowser")); }
    EpisodeBrowserController *controller() const
    {
        QQuickItem *b = browser();
        return b ? b->property("controller").value<EpisodeBrowserController *>() : nullptr;
    }
    QVariantMap card(int index) const { return controller()->cards().value(index).toMap(); }

    void open(int playingIndex, const QString &seasonKey)
    {
        // A browser that has just closed stays through its fade: looked up by name it would be
        // taken for the new one.
        QTRY_VERIFY(!browser());
        opened = std::make_unique<Opened>();
        EpisodeSeasonLoader loader = [this](QString key) -> QCoro::Task<QList<StreamEpisode>> {
            auto task = PremiumStreamApi::episodes(kSeries, std::move(key), rig->client);
            QList<StreamEpisode> episodes = co_await task;
            ++answered;
            co_return episodes;
        };
        opened->run(showEpisodeBrowser(scene.shell(), catalogue, kSeries, loader, playingIndex, seasonKey, seasonKey,
                                       kTitle));
        QTRY_VERIFY(controller());
    }
    void waitForCards(int count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(controller()->pane(), QStringLiteral("ready"), 10000);
        QCOMPARE(controller()->cards().size(), count);
        QTRY_VERIFY(find(QStringLiteral("episodeCard_0")));
    }
    void waitForMeta() { QTRY_VERIFY_WITH_TIMEOUT(!controller()->meta().isEmpty(), 10000); }
    void close()
    {
        if (opened && !opened->done && browser())
            QMetaObject::invokeMethod(browser(), "dismiss");
        if (opened)
            QTRY_VERIFY(opened->done);
        QTRY_VERIFY(!browser());
    }
    void record(int index, int position)
    {
        ContinueWatching::Report r;
        r.contentId = kSeries;
        r.title = kTitle;
        r.seasonKey = QStringLiteral("s1-1080");
        r.episodeIndex = index;
        r.position = position;
        r.duration = 2700;
        r.deliberate = true;
        QCoro::waitFor(rig->continueWatching.record(r));
    }

private slots:
    void initTestCase()
    {
        startStandIn();
        // The guide and TVmaze are asked on the stand-in too.
        for (const char *name : {"QUINTARO_EPISODE_GUIDE_ORIGIN", "QUINTARO_TVMAZE_ORIGIN", "QUINTARO_TVMAZE_IMAGE_ORIGIN"})
            qputenv(name, service->origin().toUtf8());
        const auto read = settle(PremiumStreamApi::catalogue(kSeries, rig->client));
        QVERIFY(read.ok());
        catalogue = std::get<SeriesCatalogue>(*read.value);
        QCOMPARE(catalogue.seasons.size(), 5);
        // The browser reads only the resume list of the screen's services.
        PlayerServices services;
        services.continueWatching = &rig->continueWatching;
        PlayerServices::replace(services);
        QVERIFY(data.isValid());
        downloads = std::make_unique<ManagerRig>(data.path(), rig->client);
        downloads->ready();
        DownloadManager::setInstance(&downloads->manager);
        installDownloadEntryPoints();
        // Episode 3 was watched to a third, episode 8 is the one playing.
        record(2, 900);
        record(7, 540);
    }
    void cleanupTestCase()
    {
        DownloadManager::setInstance(nullptr);
        PlayerServices::replace(std::nullopt);
        downloads.reset();
    }

    void init()
    {
        answered = 0;
        QVERIFY(scene.load(1280, 800));
    }
    void cleanup()
    {
        close();
        opened.reset();
        scene.unload();
    }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 760;
    }

    // The playing season opens with its cards, their guide titles and stills, progress from the
    // resume list and the list scrolled to the playing card.
    void opensOnThePlayingSeason_data() { layouts_data(); }
    void opensOnThePlayingSeason()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        open(7, QStringLiteral("s1-1080"));
        waitForCards(12);
        waitForMeta();
        QTRY_COMPARE(card(0).value("titleLine").toString(), QStringLiteral("1. Lantern 1.1"));
        QCOMPARE(card(0).value("sub").toString(), QStringLiteral("45m"));
        // A guide title is text, never markup.
        QCOMPARE(card(2).value("titleLine").toString(), QStringLiteral("3. <b>Not</b> bold & plain"));
        QVERIFY(card(0).value("still").toString().endsWith(QStringLiteral("/still/larkspur-1-1.jpg")));
        QVERIFY(card(0).value("synopsis").toString().startsWith(QStringLiteral("The row wakes")));
        QCOMPARE(card(7).value("playing").toBool(), true);
        QCOMPARE(card(7).value("progress").toDouble(), 540.0 / 2700.0);
        QCOMPARE(card(2).value("progress").toDouble(), 900.0 / 2700.0);
        QCOMPARE(card(4).value("progress").toDouble(), -1.0);
        QCOMPARE(controller()->seasonChip(), QStringLiteral("Season 1"));

        const bool wide = width >= 900;
        QCOMPARE(find(QStringLiteral("episodeBrowserRail"))->isVisible(), wide);
        QCOMPARE(find(QStringLiteral("episodeBrowserChevron"))->isVisible(), !wide);
        if (wide) {
            auto *grid = find(QStringLiteral("episodeGrid"));
            QCOMPARE(controller()->columns(), 3);
            const double max = grid->property("contentHeight").toDouble() - grid->height();
            QTRY_COMPARE(grid->property("contentY").toDouble(), std::min(552.0, max));
        } else {
            auto *row = find(QStringLiteral("episodeRow"));
            const double max = row->property("contentWidth").toDouble() - row->width();
            QTRY_COMPARE(row->property("contentX").toDouble(), std::min(7 * 342.0, max));
        }
        // The playing card is drawn in the accent colour and has no play mark.
        QQuickItem *playing = find(QStringLiteral("episodeCard_7"));
        QVERIFY(playing);
        QVERIFY(!playing->findChild<QQuickItem *>(QStringLiteral("episodePlayMark"))->isVisible());
        scene.frame(QStringLiteral("episode_browser_%1").arg(width));
    }

    // The grid counts its columns from the width it has: 700 and 1000 px give 2, 1004 px gives 3.
    void theGridCountsColumnsFromItsWidth_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("700 px") << 700 << 2;
        QTest::newRow("1000 px") << 1000 << 2;
        QTest::newRow("1004 px") << 1004 << 3;
    }
    void theGridCountsColumnsFromItsWidth()
    {
        QFETCH(int, gridWidth);
        QFETCH(int, columns);
        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        QQuickItem *grid = find(QStringLiteral("episodeGrid"));
        QVERIFY(grid && grid->isVisible());
        // The window width that leaves the grid that wide beside the season rail.
        const int around = scene.window->width() - int(grid->width());
        QVERIFY(scene.resize(gridWidth + around, 800));
        QTRY_COMPARE(grid->width(), double(gridWidth));
        QTRY_COMPARE(controller()->columns(), columns);
        QCOMPARE(grid->property("cellWidth").toDouble(), std::floor(double(gridWidth) / columns));
        scene.frame(QStringLiteral("episode_browser_grid_%1").arg(gridWidth));
    }

    // A season answer that comes after the viewer moved on is dropped, and the other season
    // is the same kind of copy as the one shown.
    void aLateSeasonAnswerIsDropped()
    {
        const QString held = QStringLiteral("/svc/api/premium/stream/7101/season/s1-720");
        service->hold(held);
        open(0, QStringLiteral("s1-720"));
        QTRY_COMPARE(service->count(held), 1);
        QCOMPARE(controller()->pane(), QStringLiteral("loading"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = find(QStringLiteral("seasonRow_s2-1080"))));
        scene.click(row);
        QCOMPARE(controller()->shownKey(), QStringLiteral("s2-720"));
        waitForCards(8);
        QCOMPARE(answered, 1);
        QCOMPARE(service->release(held), 1);
        QTRY_COMPARE(answered, 2);
        QCOMPARE(controller()->shownKey(), QStringLiteral("s2-720"));
        QCOMPARE(controller()->cards().size(), 8);
        QCOMPARE(card(0).value("titleLine").toString().left(3), QStringLiteral("1. "));
        // The season's audio follows each card's running time or size.
        QVERIFY(card(0).value("sub").toString().endsWith(QStringLiteral(" · English · Hindi")));
        QCOMPARE(controller()->seasonChip(), QStringLiteral("Season 2"));
        // The season shown already reloads nothing.
        scene.click(find(QStringLiteral("seasonRow_s2-1080")));
        QCOMPARE(controller()->pane(), QStringLiteral("ready"));
        QCOMPARE(service->count(QStringLiteral("/svc/api/premium/stream/7101/season/s2-720")), 1);
        scene.frame(QStringLiteral("episode_browser_season2"));
    }

    void aCardClosesWithItsIndexAndSeason()
    {
        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        QQuickItem *fifth = find(QStringLiteral("episodeCard_4"));
        QVERIFY(fifth);
        scene.click(fifth);
        QTRY_VERIFY(opened->done);
        QVERIFY(opened->pick);
        QCOMPARE(opened->pick->index, 4);
        QCOMPARE(opened->pick->seasonKey, QStringLiteral("s1-1080"));

        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        scene.click(find(QStringLiteral("episodeBrowserBack")));
        QTRY_VERIFY(opened->done);
        QVERIFY(!opened->pick);

        // Esc closes it without a pick too.
        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(opened->done);
        QVERIFY(!opened->pick);
    }

    void twoQuickTapsStartOneDownload()
    {
        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        waitForMeta();
        QQuickItem *button = find(QStringLiteral("episodeDownload_1"));
        QVERIFY(button);
        auto *action = button->findChild<EpisodeDownloadAction *>();
        QVERIFY(action);
        const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY_WITH_TIMEOUT(action->done(), 10000);
        QVERIFY(!action->busy());
        scene.frame(QStringLiteral("episode_browser_downloaded"));
        // Done stays done: a further tap starts nothing.
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!action->busy());

        const QMap<QString, DownloadMeta> records = QCoro::waitFor(downloads->meta.all());
        QList<DownloadMeta> ours;
        for (const DownloadMeta &m : records)
            if (m.contentId == kSeries)
                ours.append(m);
        QCOMPARE(ours.size(), 1);
        QCOMPARE(ours[0].episodeLabel, std::optional<QString>(QStringLiteral("S01E02")));
        QCOMPARE(ours[0].title, std::optional(kTitle));
        QVERIFY(ours[0].series);
        QVERIFY(ours[0].poster && ours[0].poster->endsWith(QStringLiteral("/still/larkspur-1-2.jpg")));
        QVERIFY(!ours[0].seasonLabel);
        QCOMPARE(QCoro::waitFor(downloads->manager.tasks()).size(), 1);
    }

    // The narrow layout's chip opens the season overlay where the current season is; a pick
    // shows that season, a tap on the darkened space above closes it without one.
    void theSeasonOverlayPicksASeason()
    {
        QVERIFY(scene.resize(760, 800));
        open(0, QStringLiteral("s1-1080"));
        waitForCards(12);
        QQuickItem *chip = find(QStringLiteral("episodeBrowserSeasonChip"));
        scene.click(chip);
        QQuickItem *overlay = nullptr;
        QTRY_VERIFY((overlay = find(QStringLiteral("seasonOverlay"))));
        QTRY_COMPARE(overlay->opacity(), 1.0);
        QCOMPARE(find(QStringLiteral("seasonOverlayList"))->property("contentY").toDouble(), 0.0);
        scene.frame(QStringLiteral("season_overlay_760"));
        scene.click(find(QStringLiteral("seasonEntry_1")));
        QTRY_VERIFY(!find(QStringLiteral("seasonOverlay")));
        QCOMPARE(controller()->shownKey(), QStringLiteral("s2-1080"));
        waitForCards(8);

        scene.click(chip);
        QTRY_VERIFY((overlay = find(QStringLiteral("seasonOverlay"))));
        QCOMPARE(find(QStringLiteral("seasonOverlayList"))->property("contentY").toDouble(), 62.4);
        QTRY_COMPARE(overlay->opacity(), 1.0);
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, QPoint(380, 30));
        QTRY_VERIFY(!find(QStringLiteral("seasonOverlay")));
        QCOMPARE(controller()->shownKey(), QStringLiteral("s2-1080"));

        // The unnumbered specials are their own season.
        scene.click(chip);
        QTRY_VERIFY((overlay = find(QStringLiteral("seasonOverlay"))));
        QTRY_COMPARE(overlay->opacity(), 1.0);
        scene.click(find(QStringLiteral("seasonEntry_2")));
        QTRY_VERIFY(!find(QStringLiteral("seasonOverlay")));
        QCOMPARE(controller()->shownKey(), QStringLiteral("specials"));
        waitForCards(3);
        QCOMPARE(controller()->seasonChip(), QStringLiteral("Specials"));
        // No label and no guide entry: the file name.
        QCOMPARE(card(0).value("titleLine").toString(), QStringLiteral("1. Larkspur.Row.Special.01.720p.x264.mkv"));
        scene.click(chip);
        QTRY_VERIFY((overlay = find(QStringLiteral("seasonOverlay"))));
        auto *list = find(QStringLiteral("seasonOverlayList"));
        const double max = list->property("contentHeight").toDouble() - list->height();
        QCOMPARE(list->property("contentY").toDouble(), std::min(2 * 62.4, max));
        QTRY_COMPARE(overlay->opacity(), 1.0);
        scene.frame(QStringLiteral("season_overlay_specials"));
        scene.click(find(QStringLiteral("seasonOverlayClose")));
        QTRY_VERIFY(!find(QStringLiteral("seasonOverlay")));
        QCOMPARE(controller()->shownKey(), QStringLiteral("specials"));
    }

    // A series whose guide is empty takes its episodes' details from TVmaze.
    void anEmptyGuideAsksTvMaze()
    {
        const auto read = settle(PremiumStreamApi::catalogue(7102, rig->client));
        QVERIFY(read.ok());
        opened = std::make_unique<Opened>();
        EpisodeSeasonLoader loader = [this](QString key) {
            return PremiumStreamApi::episodes(7102, std::move(key), rig->client);
        };
        opened->run(showEpisodeBrowser(scene.shell(), std::get<SeriesCatalogue>(*read.value), 7102, loader, 0,
                                       QStringLiteral("s1"), QStringLiteral("s1"), QStringLiteral("Elan Vital")));
        QTRY_VERIFY(controller());
        waitForCards(4);
        waitForMeta();
        QTRY_COMPARE(card(0).value("titleLine").toString(), QStringLiteral("1. Arrival"));
        QCOMPARE(card(0).value("sub").toString(), QStringLiteral("45m"));
        QVERIFY(service->count(QStringLiteral("/search/shows")) >= 1);
        QVERIFY(card(2).value("still").toString().isEmpty());
        scene.frame(QStringLiteral("episode_browser_tvmaze"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestEpisodeBrowser)
#include "test_episode_browser.moc"
