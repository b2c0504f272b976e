// The Downloads screen in the real root view, over the real download manager and engine fetching
// from the stand-in: live rows of running downloads, pause and resume, the two-lane limit, a
// queued request's turn, a retry that continues its partial file, folds, offline play in the
// real player, deleting with a question and clearing finished rows; at the program's size and
// a narrow one.

#include "features/shell/shell_scene.h"
#include "manager_rig.h"

#include "core/platform/mac_window.h"
#include "core/theme/app_fonts.h"
#include "core/platform/pip_channel.h"
#include "core/session/continue_watching.h"
#include "core/stream/stream_api.h"
#include "core/utils/cdn.h"
#include "core/widgets/app_snack_bar.h"
#include "features/download/downloads_screen.h"
#include "features/download/downloads_screen_count.h"
#include "features/download/local_copy.h"
#include "features/download/sheet/download_sheet.h"
#include "core/platform/app_state_source.h"
#include "features/player/player_controller.h"
#include "features/player/player_services.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <functional>

namespace {

constexpr qint64 kSeries = 700;
constexpr qint64 kFilm = 710;

QString textIn(QQuickItem *row, const char *name)
{
    if (!row)
        return {};
    QQuickItem *item = row->findChild<QQuickItem *>(QString::fromLatin1(name));
    return item && item->isVisible() ? item->property("text").toString() : QString();
}

QQuickItem *actionIn(QQuickItem *row, const QString &label)
{
    if (!row)
        return nullptr;
    for (QQuickItem *item : row->findChildren<QQuickItem *>(QStringLiteral("action:") + label))
        if (item->isVisible())
            return item;
    return nullptr;
}

QQuickItem *visibleIn(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleIn(child, name))
            return found;
    return nullptr;
}


} // namespace

class TestDownloadsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StreamRig> m_account;
    QTemporaryDir m_data;
    std::unique_ptr<ManagerRig> m_rig;
    TestClock m_screenClock;
    ManualScheduler m_screenTime{m_screenClock};
    QStringList m_revealed;
    std::unique_ptr<DownloadsScreenController::Deps> m_deps;
    std::unique_ptr<StreamApi> m_streams;
    std::unique_ptr<ManualScheduler> m_playerTime;
    AppStateSource m_appStates;
    PipChannel m_pip;
    ShellScene scene;
    qint64 m_message = 100;

    QString poster(const QString &name) const { return m_service->origin() + QStringLiteral("/poster/") + name + ".jpg"; }

    // One download through the manager: a claim that hands out a file of the stand-in.
    QString start(const QString &name, qint64 size, std::optional<qint64> throttle, DownloadStart request,
                  const QString &media = {})
    {
        Json body{{"name", name.toStdString()}, {"seed", ++m_message}};
        if (media.isEmpty())
            body["size"] = size;
        else
            body["media"] = media.toStdString();
        const Json answer = m_service->control("POST", "/__control/download/file", body);
        const StandInFile file{QString::fromStdString(answer["path"].get<std::string>()),
                               QString::fromStdString(answer["url"].get<std::string>())};
        if (throttle)
            setFileFaults(*m_service, file, Json::array({{{"throttle", *throttle}, {"times", 20}}}));
        if (!media.isEmpty())
            size = QFileInfo(QStringLiteral(QUINTARO_MEDIA_DIR "/") + media).size();
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        request.channelId = 9;
        request.messageId = ++m_message;
        request.fileName = name;
        request.bytes = size;
        const DownloadResult result = QCoro::waitFor(m_rig->manager.start(request));
        if (!result.id)
            return {};
        // The engine's id once the pump has handed it over.
        if (!QTest::qWaitFor([&] { return m_rig->taskOf(name).has_value(); }, 10000))
            return {};
        return m_rig->taskOf(name)->id;
    }

    DownloadStart film(const QString &title, std::optional<QString> poster = std::nullopt)
    {
        DownloadStart s;
        s.contentId = kFilm + (++m_message);
        s.title = title;
        s.poster = poster;
        return s;
    }
    static DownloadStart episode(const QString &label)
    {
        DownloadStart s;
        s.contentId = kSeries;
        s.title = QStringLiteral("Night Shift");
        s.isSeries = true;
        s.episodeLabel = label;
        return s;
    }

    QQuickItem *screen() const { return shown(QStringLiteral("DownloadsScreen")); }
    DownloadsScreenController *controller() const
    {
        QQuickItem *s = screen();
        return s ? s->property("controller").value<DownloadsScreenController *>() : nullptr;
    }
    // The row on show: a row that left the list may wait hidden for reuse under its old name.
    QQuickItem *shown(const QString &name) const
    {
        return scene.window ? visibleIn(scene.window->contentItem(), name) : nullptr;
    }
    QQuickItem *row(const QString &taskId) const { return shown(QStringLiteral("taskRow:") + taskId); }
    QString snackTitle() const
    {
        SnackQueue *queue = snackQueueFor(screen());
        return queue ? queue->title() : QString();
    }
    // One poll of the screen; the transfers go on in real time meanwhile.
    void poll()
    {
        m_screenTime.advance(DownloadsScreenController::kPollMs);
        QTest::qWait(20);
    }

    void openDownloads()
    {
        QQuickItem *entry = scene.find(scene.controller()->wide() ? QStringLiteral("sidebarRow:Downloads")
                                                                  : QStringLiteral("dockItem:Downloads"));
        QVERIFY(entry);
        scene.click(entry);
        QTRY_VERIFY(screen() && screen()->isVisible());
        QTRY_VERIFY(controller() && !controller()->loading());
        // A page that is still sliding in takes no clicks.
        const auto busy = [](Navigator *navigator) {
            return navigator && navigator->stack() && navigator->stack()->property("busy").toBool();
        };
        QTRY_VERIFY(!busy(scene.root()) && !busy(scene.inner()));
    }

    // Nothing downloaded, nothing waiting, no file left.
    void clearAll()
    {
        QList<QString> ids;
        for (const DownloadTaskInfo &task : QCoro::waitFor(m_rig->manager.tasks()))
            ids.append(task.taskId);
        QCoro::waitFor(m_rig->manager.removeAll(ids));
        QCoro::waitFor(m_rig->manager.forget(ids));
        QCoro::waitFor(m_rig->meta.forget(ids));
        QVERIFY(m_rig->settled());
        QDir(m_rig->root()).removeRecursively();
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        m_service = std::make_unique<StandIn>();
        // The home page behind the shell reads the stand-in's catalogue.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
        m_account = std::make_unique<StreamRig>(m_service->origin());
        QVERIFY(m_account->signIn(kAda));
        m_rig = std::make_unique<ManagerRig>(m_data.path(), m_account->client);
        DownloadManager::setInstance(&m_rig->manager);
        DownloadLocation::setInstance(&m_rig->location);
        m_rig->ready();
        // The download feature tells the player where downloads live, as at start-up.
        installDownloadEntryPoints();
        m_deps = std::make_unique<DownloadsScreenController::Deps>(DownloadsScreenController::Deps{
            m_rig->manager, m_screenClock, m_screenTime, [this](const QString &path) { m_revealed.append(path); }});
        DownloadsScreenController::setDefaultDeps(m_deps.get());
        m_streams = std::make_unique<StreamApi>(m_account->client, m_account->clock);
        m_playerTime = std::make_unique<ManualScheduler>(m_account->clock);
        PlayerServices::replace(PlayerServices{m_streams.get(), m_playerTime.get(), &m_account->continueWatching,
                                               &m_appStates, &MacWindow::instance(), &m_pip});
    }
    void cleanupTestCase()
    {
        scene.unload();
        PlayerServices::replace(std::nullopt);
        DownloadsScreenController::setDefaultDeps(nullptr);
        DownloadManager::setInstance(nullptr);
        DownloadLocation::setInstance(nullptr);
        m_rig.reset();
        m_account.reset();
    }
    void init()
    {
        clearAll();
        QVERIFY(scene.load());
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        MacWindow::instance().attach(nullptr);
        scene.unload();
        QTRY_COMPARE(DownloadsScreenCount::instance().openCount(), 0);
    }

    void runningRowsShowSpeedAndTimeLeftThenPauseAndResume()
    {
        openDownloads();
        QCOMPARE(DownloadsScreenCount::instance().openCount(), 1);
        QVERIFY(scene.find(QStringLiteral("downloadsEmpty"))->isVisible());
        QTRY_VERIFY(scene.find(QStringLiteral("browseTitles"))->isVisible()); // the library page can go back
        scene.frame(QStringLiteral("downloads_empty_wide"));

        const QString id = start(QStringLiteral("Quiet.Hours.2021.1080p.WEB-DL.mkv"), 6 * 1024 * 1024, 512 * 1024,
                                 film(QStringLiteral("Quiet Hours"), poster(QStringLiteral("quiet"))));
        QVERIFY(!id.isEmpty());
        QTRY_VERIFY(row(id));
        QQuickItem *r = row(id);
        QCOMPARE(textIn(r, "rowTitle"), QStringLiteral("Quiet Hours"));
        QCOMPARE(textIn(r, "rowSubtitle"), QStringLiteral("Quiet.Hours.2021.1080p.WEB-DL.mkv"));

        // Two polls a poll apart on the screen's clock: the bytes that arrived between them give the speed.
        // The screen reads the bytes on disk only when it polls, and only once it lists the
        // download as running: a slow machine may need several polls before the first reading.
        // (A loop of our own: QTRY evaluates its expression again after it holds.)
        const QString part = m_rig->root() + QStringLiteral("/Quiet.Hours.2021.1080p.WEB-DL.mkv.part");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 20000);
        for (int i = 0; i < 500 && controller()->onDiskOf(id).value_or(0) == 0; ++i)
            poll();
        QVERIFY(controller()->onDiskOf(id).value_or(0) > 0);
        const qint64 first = *controller()->onDiskOf(id);
        QTRY_VERIFY(QFileInfo(part).size() > first + 64 * 1024);
        poll();
        QTRY_VERIFY(controller()->speedOf(id).has_value());
        const qint64 second = *controller()->onDiskOf(id);
        QCOMPARE(*controller()->speedOf(id), double(second - first) / 0.9);
        QTRY_VERIFY(textIn(r, "speedText").endsWith(QStringLiteral("/s")));
        QVERIFY(textIn(r, "timeLeftText").endsWith(QStringLiteral(" left")));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+%$")).match(textIn(r, "statusText")).hasMatch());
        QVERIFY(textIn(r, "sizeText").endsWith(QStringLiteral(" of 6.0 MB")));
        scene.frame(QStringLiteral("downloads_running_wide"));

        // Polls that read a moved percentage update the row where it is: no rebuild, no row made again.
        {
            const int structuralRunning = controller()->rows()->structuralCount();
            const int rebuildsRunning = controller()->rebuilds();
            const QString name = QStringLiteral("Quiet.Hours.2021.1080p.WEB-DL.mkv");
            for (int i = 0; i < 2; ++i) {
                const int before = m_rig->taskOf(name)->progress;
                QTRY_VERIFY(m_rig->taskOf(name)->progress != before);
                poll();
                QTest::qWait(50);
            }
            QCOMPARE(controller()->rows()->structuralCount(), structuralRunning);
            QCOMPARE(controller()->rebuilds(), rebuildsRunning);
            QCOMPARE(row(id), r);

            // The rows reached in place are those a first read makes from scratch (live values
            // aside: a new screen has measured nothing yet).
            DownloadsScreenController fresh(*m_deps);
            fresh.start();
            QTRY_VERIFY(!fresh.loading());
            const auto shape = [](const QList<DownloadsRow> &rows) {
                QStringList out;
                for (const DownloadsRow &row : rows)
                    out << QStringList{row.key, row.groupKey, row.title, row.subtitle, row.poster, row.countText,
                                       QString::number(row.expanded), QString::number(row.done)}
                               .join(QLatin1Char('|'));
                return out;
            };
            QCOMPARE(shape(controller()->rows()->rows()), shape(fresh.rows()->rows()));
        }

        // Pause: the row says so, with its percentage.
        scene.click(actionIn(r, QStringLiteral("Pause download")));
        QTRY_VERIFY(textIn(r, "statusText").startsWith(QStringLiteral("Paused \u00b7 ")));
        QVERIFY(textIn(r, "speedText").isEmpty());
        QVERIFY(actionIn(r, QStringLiteral("Resume download")));

        // Polls that find nothing moved change no row and make no row again.
        poll();
        QTest::qWait(50);
        const int changed = controller()->rows()->changedCount();
        const int structural = controller()->rows()->structuralCount();
        const int rebuilds = controller()->rebuilds();
        QQuickItem *same = r;
        for (int i = 0; i < 3; ++i)
            poll();
        QTest::qWait(50);
        QCOMPARE(controller()->rows()->changedCount(), changed);
        QCOMPARE(controller()->rows()->structuralCount(), structural);
        QCOMPARE(controller()->rebuilds(), rebuilds);
        QCOMPARE(row(id), same);

        // Resume: the transfer goes on under a new id with its title, its records moved.
        scene.click(actionIn(r, QStringLiteral("Resume download")));
        QString next;
        QTRY_VERIFY(!(next = m_rig->taskOf(QStringLiteral("Quiet.Hours.2021.1080p.WEB-DL.mkv"))->id).isEmpty() && next != id);
        QTRY_VERIFY(row(next));
        QTRY_VERIFY(!row(id));
        QCOMPARE(textIn(row(next), "rowTitle"), QStringLiteral("Quiet Hours"));
        const QMap<QString, DownloadMeta> records = QCoro::waitFor(m_rig->meta.all());
        QVERIFY(!records.contains(id));
        QCOMPARE(records.value(next).title, QStringLiteral("Quiet Hours"));
        QCOMPARE(records.value(next).poster, poster(QStringLiteral("quiet")));

        // The narrow layout: the dock's Downloads tab shows the same list.
        QVERIFY(scene.resize(800, 800));
        openDownloads();
        QTRY_VERIFY(row(next));
        poll();
        scene.frame(QStringLiteral("downloads_running_narrow"));

        // A hidden tab neither polls nor measures; it polls again when shown.
        QPointer<DownloadsScreenController> tab = controller();
        QVERIFY(tab->polling());
        scene.click(scene.find(QStringLiteral("dockItem:Home")));
        QTRY_VERIFY(!tab->polling());
        const std::optional<qint64> measured = tab->onDiskOf(next);
        poll();
        poll();
        QCOMPARE(tab->onDiskOf(next), measured);
        openDownloads();
        QCOMPARE(controller(), tab.data());
        QTRY_VERIFY(tab->polling());
    }

    // The empty view offers "Browse titles" where the screen can go back: the wide layout's
    // Downloads page (opened from the sidebar), not the narrow layout's tab.
    void theEmptyViewGoesBackFromAPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("page");
        QTest::newRow("wide: a library page") << 1280 << 800 << true;
        QTest::newRow("narrow: the tab") << 820 << 760 << false;
    }
    void theEmptyViewGoesBackFromAPage()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, page);
        QVERIFY(scene.resize(width, height));
        openDownloads();
        QTRY_VERIFY(shown(QStringLiteral("downloadsEmpty")));
        QTest::qWait(50);
        QCOMPARE(shown(QStringLiteral("browseTitles")) != nullptr, page);
        scene.frame(QStringLiteral("downloads_empty_%1").arg(width));
        if (!page)
            return;
        QCOMPARE(scene.inner()->depth(), 2);
        scene.click(shown(QStringLiteral("browseTitles")));
        QTRY_COMPARE(scene.inner()->depth(), 1);
        QTRY_VERIFY(!screen());
        scene.frame(QStringLiteral("downloads_browse_titles_back_%1").arg(width));
    }

    void twoAtATimeAndTheQueue()
    {
        openDownloads();
        const QString a = start(QStringLiteral("A.mkv"), 4 * 1024 * 1024, 64 * 1024, film(QStringLiteral("A")));
        QTRY_COMPARE(m_rig->engine.runningTransfers(), 1);
        QTRY_VERIFY(textIn(row(a), "statusText").endsWith(QLatin1Char('%')));
        scene.click(actionIn(row(a), QStringLiteral("Pause download")));
        QTRY_VERIFY(textIn(row(a), "statusText").startsWith(QStringLiteral("Paused")));
        const QString b = start(QStringLiteral("B.mkv"), 4 * 1024 * 1024, 64 * 1024, film(QStringLiteral("B")));
        const QString c = start(QStringLiteral("C.mkv"), 4 * 1024 * 1024, 64 * 1024, film(QStringLiteral("C")));
        QTRY_COMPARE(m_rig->engine.runningTransfers(), 2);
        Q_UNUSED(b);
        Q_UNUSED(c);

        // With two running, resuming a third says why and changes nothing.
        QTRY_VERIFY(row(a));
        scene.click(actionIn(row(a), QStringLiteral("Resume download")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Two downloads at a time"));
        QCOMPARE(snackQueueFor(screen())->detail(), QStringLiteral("Pause one of the running files, then try this one again."));
        QVERIFY(textIn(row(a), "statusText").startsWith(QStringLiteral("Paused")));
        QVERIFY(m_rig->taskOf(QStringLiteral("A.mkv"))->id == a);

        // Requests beyond the two lanes wait as "Queued"; resuming one sends it to the front.
        for (const char *name : {"D.mkv", "E.mkv"}) {
            DownloadStart s = film(QStringLiteral("Waiting"));
            s.channelId = 9;
            s.messageId = ++m_message;
            s.fileName = QString::fromLatin1(name);
            s.bytes = 1000;
            QVERIFY(QCoro::waitFor(m_rig->manager.start(s)).id);
        }
        QTRY_COMPARE(m_rig->queue.pending().size(), 2);
        const QString d = m_rig->queue.pending()[0].id;
        const QString e = m_rig->queue.pending()[1].id;
        poll(); // new requests show at the next poll
        QTRY_VERIFY(row(e));
        QCOMPARE(textIn(row(e), "statusText"), QStringLiteral("Queued"));
        scene.frame(QStringLiteral("downloads_queued_wide"));
        scene.click(actionIn(row(e), QStringLiteral("Resume download")));
        QTRY_COMPARE(m_rig->queue.pending().value(0).id, e);
        QCOMPARE(m_rig->queue.pending().value(1).id, d);
    }

    void aRetryContinuesItsPartialFile()
    {
        openDownloads();
        // A transfer of the engine alone, dropped in the middle of its body: it fails.
        const qint64 size = 2 * 1024 * 1024;
        const StandInFile file = makeSignedFile(*m_service, size, 77, QStringLiteral("dropped.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"dropAfter", 700 * 1024}}}));
        DesktopDownloadRequest request;
        request.owner = DownloadOwner{9, 9999};
        request.bytes = size;
        QDir().mkpath(m_rig->root());
        const QString id = QCoro::waitFor(m_rig->engine.enqueue(QStringLiteral("dropped.mkv"), m_rig->root(), file.url, request));
        DownloadMeta meta;
        meta.contentId = 720;
        meta.title = QStringLiteral("Dropped Film");
        meta.bytes = size;
        QCoro::waitFor(m_rig->meta.remember(id, meta));
        QTRY_VERIFY(row(id));
        QTRY_COMPARE(textIn(row(id), "statusText"), QStringLiteral("Failed"));
        const qint64 kept = QFileInfo(m_rig->root() + QStringLiteral("/dropped.mkv.part")).size();
        QVERIFY(kept > 0);
        scene.frame(QStringLiteral("downloads_failed_wide"));

        // Retry: the same partial file goes on from where it stopped, to the whole file.
        const int ranged = int(m_service->log(file.path).size());
        scene.click(actionIn(row(id), QStringLiteral("Resume download")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_rig->root() + QStringLiteral("/dropped.mkv")).isFile(), 20000);
        const QList<StandIn::Request> requests = m_service->log(file.path);
        QCOMPARE(requests.size(), ranged + 1);
        QCOMPARE(requests.last().header("range"), QByteArray("bytes=") + QByteArray::number(kept) + "-");
        QCOMPARE(sha256Of(m_rig->root() + QStringLiteral("/dropped.mkv")), digestOfFile(*m_service, file));
        QTRY_VERIFY(!row(id));
        const QString next = m_rig->taskOf(QStringLiteral("dropped.mkv"))->id;
        QTRY_VERIFY(row(next) && textIn(row(next), "doneSize") == QStringLiteral("2.0 MB"));
        QCOMPARE(textIn(row(next), "rowTitle"), QStringLiteral("Dropped Film"));
    }

    void titlesFoldPlayOfflineAndClearOrDelete()
    {
        // Two episodes of a series and a film, all finished, from the stand-in's media.
        const QString e2 = start(QStringLiteral("Night.Shift.S01E02.mp4"), 0, std::nullopt, episode(QStringLiteral("S01E02")),
                                 QStringLiteral("blocks_30s.mp4"));
        const QString e1 = start(QStringLiteral("Night.Shift.S01E01.mp4"), 0, std::nullopt, episode(QStringLiteral("S01E01")),
                                 QStringLiteral("blocks_30s.mp4"));
        const QString f = start(QStringLiteral("Dust.And.Echo.2004.mkv"), 300 * 1024, std::nullopt, film(QStringLiteral("Dust And Echo")));
        QVERIFY(m_rig->settled());
        openDownloads();

        // The series is one folded header (finished titles start folded); the film a flat row.
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = shown(QStringLiteral("groupHeader:Night Shift"))));
        QVERIFY(textIn(header, "groupLine").startsWith(QStringLiteral("2 episodes \u00b7 ")));
        QVERIFY(textIn(header, "groupPercent").isEmpty());
        QVERIFY(!row(e1) && !row(e2));
        QTRY_VERIFY(row(f));
        QCOMPARE(textIn(row(f), "doneSize"), QStringLiteral("300 KB"));
        QVERIFY(actionIn(row(f), QStringLiteral("Show in Explorer")));
        scene.click(actionIn(row(f), QStringLiteral("Show in Explorer")));
        QTRY_COMPARE(m_revealed, QStringList{m_rig->root() + QStringLiteral("/Dust.And.Echo.2004.mkv")});
        scene.click(header);
        QTRY_VERIFY(row(e1) && row(e2));
        QVERIFY(row(e1)->mapToScene({}).y() < row(e2)->mapToScene({}).y()); // episode order
        QCOMPARE(textIn(row(e1), "episodeMark"), QStringLiteral("E01"));
        QCOMPARE(textIn(row(e2), "episodeMark"), QStringLiteral("E02"));
        scene.frame(QStringLiteral("downloads_unfolded_wide"));

        // The continue-watching row finds the same file.
        LocalCopyQuery query;
        query.seasonKey = QStringLiteral("local:S01");
        query.episodeIndex = 2;
        const std::optional<LocalCopy> copy = QCoro::waitFor(finishedLocalCopy(kSeries, query));
        QVERIFY(copy);
        QCOMPARE(copy->path, m_rig->root() + QStringLiteral("/Night Shift/Night.Shift.S01E02.mp4"));
        QCOMPARE(copy->run->index, 1);

        // Play the second episode offline: the real player, with the run of both.
        scene.click(actionIn(row(e2), QStringLiteral("Play")));
        QQuickItem *player = nullptr;
        QTRY_VERIFY((player = scene.find(QStringLiteral("PlayerScreen"))));
        auto *playing = player->property("controller").value<PlayerController *>();
        QVERIFY(playing && playing->isLocal());
        QCOMPARE(playing->heading(), QStringLiteral("Night Shift  \u00b7  S01E02"));
        QQuickItem *video = nullptr;
        QTRY_VERIFY((video = scene.find(QStringLiteral("playerVideo"))));
        QTRY_VERIFY_WITH_TIMEOUT(video->property("drawnFrames").toInt() > 2, 20000);
        scene.frame(QStringLiteral("downloads_played_offline"));
        playing->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(!scene.find(QStringLiteral("PlayerScreen")), 10000);

        // The continue-watching row plays the same episode from disk instead of streaming it.
        ContinueWatching &resume = ContinueWatching::instance();
        QCoro::waitFor(resume.load());
        ContinueWatching::Report report;
        report.contentId = kSeries;
        report.title = QStringLiteral("Night Shift");
        report.duration = 30;
        report.position = 15;
        report.deliberate = true;
        report.seasonKey = QStringLiteral("local:S01");
        report.episodeIndex = 2;
        report.episodeLabel = QStringLiteral("S01E02");
        report.sync = false;
        QCoro::waitFor(resume.record(report));
        QCOMPARE(resume.entries().size(), 1);
        scene.click(scene.find(QStringLiteral("sidebarRow:Home")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = shown(QStringLiteral("continueCard"))), 10000);
        QTRY_VERIFY(!scene.inner()->stack()->property("busy").toBool());
        // The row sits below the first rails: the page scrolls to it.
        QQuickItem *page = shown(QStringLiteral("homePage"));
        QVERIFY(page);
        const qreal below = card->mapToScene(QPointF(0, card->height())).y() - (scene.window->height() - 40);
        if (below > 0)
            page->setProperty("contentY", page->property("contentY").toReal() + below);
        QTRY_VERIFY(card->mapToScene(QPointF(0, card->height())).y() <= scene.window->height());
        scene.click(card);
        QTRY_VERIFY((player = scene.find(QStringLiteral("PlayerScreen"))));
        playing = player->property("controller").value<PlayerController *>();
        QVERIFY(playing && playing->isLocal());
        QCOMPARE(playing->heading(), QStringLiteral("Night Shift  \u00b7  S01E02"));
        playing->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(!scene.find(QStringLiteral("PlayerScreen")), 10000);
        QCoro::waitFor(resume.remove(kSeries));
        scene.click(scene.find(QStringLiteral("sidebarRow:Downloads")));
        QTRY_VERIFY(screen());

        // "Clear finished" drops the rows and keeps the files.
        QCoro::waitFor(controller()->clearFinishedNow());
        QTRY_VERIFY(controller()->empty());
        QVERIFY(QFileInfo(m_rig->root() + QStringLiteral("/Dust.And.Echo.2004.mkv")).isFile());
        QVERIFY(QFileInfo(copy->path).isFile());
    }

    // The buttons inside a row take the keyboard and the pointer as before, though their press
    // targets are made only while the pointer is over the row or the keyboard is on them; the
    // picture of a title's header belongs to the header.
    void keysAndPointerReachTheRowButtons()
    {
        const QString f = start(QStringLiteral("Quiet.Harbour.1998.mkv"), 200 * 1024, std::nullopt,
                                film(QStringLiteral("Quiet Harbour")));
        const QString e1 = start(QStringLiteral("Night.Shift.S01E01.mp4"), 100 * 1024, std::nullopt,
                                 episode(QStringLiteral("S01E01")));
        QVERIFY(!start(QStringLiteral("Night.Shift.S01E02.mp4"), 100 * 1024, std::nullopt, episode(QStringLiteral("S01E02")))
                     .isEmpty());
        QVERIFY(m_rig->settled());
        openDownloads();
        QQuickItem *r = nullptr;
        QTRY_VERIFY((r = row(f)));
        QQuickWindow *window = scene.window;
        const std::function<int(QQuickItem *)> targets = [&](QQuickItem *in) {
            int n = 0;
            for (QQuickItem *item : in->childItems())
                n += (item->inherits("QQuickAbstractButton") && item->isVisible() ? 1 : 0) + targets(item);
            return n;
        };
        const auto centre = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };
        // The keyboard is on the target drawn as this part of the row, and its ring shows.
        const auto focusOn = [&](const char *part) {
            QQuickItem *focused = window->activeFocusItem();
            QQuickItem *drawn = visibleIn(r, QString::fromLatin1(part));
            return focused && drawn && focused != r && r->isAncestorOf(focused) && centre(focused) == centre(drawn)
                && focused->size() == drawn->size() && focused->property("visualFocus").toBool();
        };
        QTest::mouseMove(window, QPoint(window->width() - 20, window->height() / 2));
        QTRY_COMPARE(targets(r), 0);
        const qsizetype revealed = m_revealed.size();

        // Tab meets the picture's play, "Show in Explorer" and "Play" in turn, then leaves the
        // row; Shift+Tab comes back the same way.
        r->forceActiveFocus(Qt::TabFocusReason);
        const char *stops[] = {"downloadPicture", "action:Show in Explorer", "action:Play"};
        for (const char *stop : stops) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY2(focusOn(stop), stop);
        }
        scene.frame(QStringLiteral("downloads_key_play"));
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(!r->isAncestorOf(window->activeFocusItem()));
        QTRY_COMPARE(targets(r), 0);
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusOn("action:Play"));
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusOn("action:Show in Explorer"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(m_revealed.size(), revealed + 1);
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusOn("downloadPicture"));
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), r);
        QTRY_COMPARE(targets(r), 0);

        // The pointer over the row makes its three targets; a click on a button lands on it.
        QTest::mouseMove(window, centre(r).toPoint());
        QTRY_COMPARE(targets(r), 3);
        scene.click(visibleIn(r, QStringLiteral("action:Show in Explorer")));
        QTRY_COMPARE(m_revealed.size(), revealed + 2);
        QTRY_COMPARE(targets(r), 0);

        // A click on the picture of a folded title's header unfolds it.
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = shown(QStringLiteral("groupHeader:Night Shift"))));
        QVERIFY(!row(e1));
        scene.click(visibleIn(header, QStringLiteral("downloadPicture")));
        QTRY_VERIFY(row(e1));
    }

    void deletingFinishedFilesAsksFirst()
    {
        const QString done = start(QStringLiteral("Kept.mkv"), 200 * 1024, std::nullopt, film(QStringLiteral("Kept")));
        QVERIFY(m_rig->settled());
        const QString running = start(QStringLiteral("Slow.mkv"), 8 * 1024 * 1024, 32 * 1024, film(QStringLiteral("Slow")));
        openDownloads();
        QTRY_VERIFY(row(done) && row(running));

        // A long press starts selection mode with that row; the header counts.
        const QPointF centre = row(done)->mapToScene(QPointF(160, 20)); // the texts, not the picture
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTest::qWait(900);
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(controller()->selectedCount(), 1);
        QCOMPARE(scene.find(QStringLiteral("downloadsHeading"))->property("text").toString(), QStringLiteral("1 selected"));
        scene.click(row(running));
        QTRY_COMPARE(controller()->selectedCount(), 2);
        scene.frame(QStringLiteral("downloads_selecting_wide"));

        // Delete: a finished file would go, so it asks; Cancel keeps everything.
        QQuickItem *header = scene.find(QStringLiteral("downloadsList"));
        QVERIFY(header);
        scene.click(scene.find(QStringLiteral("action:Delete selected")));
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = scene.find(QStringLiteral("confirmDialog"))));
        scene.frame(QStringLiteral("downloads_delete_question"));
        bool named = false;
        for (QQuickItem *t : dialog->findChildren<QQuickItem *>())
            named = named || t->property("text").toString()
                                 == QStringLiteral("The finished file (200 KB) is removed from this computer. Unfinished "
                                                   "downloads in the selection are cancelled.");
        QVERIFY(named);
        scene.click(scene.find(QStringLiteral("cancelAction")));
        QTRY_VERIFY(!scene.find(QStringLiteral("confirmDialog")));
        QCOMPARE(controller()->selectedCount(), 2);
        QVERIFY(QFileInfo(m_rig->root() + QStringLiteral("/Kept.mkv")).isFile());

        scene.click(scene.find(QStringLiteral("action:Delete selected")));
        QTRY_VERIFY(scene.find(QStringLiteral("confirmAction")));
        scene.click(scene.find(QStringLiteral("confirmAction")));
        QTRY_VERIFY(controller()->empty());
        QVERIFY(!QFileInfo(m_rig->root() + QStringLiteral("/Kept.mkv")).exists());
        QTRY_VERIFY(!QFileInfo(m_rig->root() + QStringLiteral("/Slow.mkv.part")).exists());
        QCOMPARE(controller()->selectedCount(), 0);
        QVERIFY(QCoro::waitFor(m_rig->meta.all()).isEmpty());

        // Only unfinished ones selected: no question.
        const QString other = start(QStringLiteral("Other.mkv"), 8 * 1024 * 1024, 32 * 1024, film(QStringLiteral("Other")));
        QTRY_VERIFY(row(other));
        controller()->toggleTask(other);
        scene.click(scene.find(QStringLiteral("action:Delete selected")));
        QTRY_VERIFY(controller()->empty());
        QVERIFY(!scene.find(QStringLiteral("confirmDialog")));
    }
};

#include "support/test_main.h"
#include "support/watched_task.h"

QUINTARO_SHELL_TEST_MAIN(TestDownloadsScreen)

#include "test_downloads_screen.moc"
