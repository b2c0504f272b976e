// The download sheet of a series on the program's root view against the stand-in, with the
// production client, download manager and secure store: opened from a series' title page, its
// season rows and their routes, the Premium folder browser with its pages, repeats, generations
// and failures, and the starts made from an open folder (one file, picked files, a whole folder).

#include "../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/storage/pref_store.h"
#include "core/stream/premium_status.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/utils/background.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/poster_action_slots.h"
#include "core/widgets/snack_queue.h"
#include "features/download/download_manager.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_log.h"
#include "features/download/engine/download_queue.h"
#include "features/download/engine/download_store.h"
#include "features/download/sheet/download_sheet.h"
#include "features/download/sheet/download_sheet_controller.h"
#include "features/download/sheet/subtitle_sheet.h"
#include "features/home/title_opener.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kMatching = 990201; // buttons and folders for every matching rule
// A folder's button id is appended to this prefix, so a script, a hold or a log can be aimed at
// one folder, such as "dups-1".
const QString kNodeRoute = QStringLiteral("/svc/api/premium/download/node/");
// Holding this route keeps started downloads waiting for their links, which leaves the queue still
// enough to be compared.
const QString kClaimRoute = QStringLiteral("/svc/api/premium/download/claim");

// Runs the sheet's coroutine without waiting for it and notes when it has ended, so a test can go
// on using the sheet and later check that it closed.
struct SeriesWatched {
    bool done = false;
    void run(QCoro::Task<void> task)
    {
        // The lambda captures nothing and takes its state as parameters, because parameters are
        // kept in the coroutine's frame while captures would go with the temporary lambda. The
        // flag points into this struct, so the struct must stay where it is until the task ends.
        [](QCoro::Task<void> t, bool *flag) -> QCoro::Task<void> {
            co_await std::move(t);
            *flag = true;
        }(std::move(task), &done);
    }
};

// Walks the visual children depth first, each item before its own descendants. The root itself is
// not in the list.
QList<QQuickItem *> seriesSheetItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        out << child;
        out << seriesSheetItems(child);
    }
    return out;
}

// The preference database of this run (the scratch home's).
QString preferenceFile()
{
    for (const char *root : {"QUINTARO_DATA_DIR", "XDG_DATA_HOME"}) {
        QDirIterator it(qEnvironmentVariable(root), {QStringLiteral("preferences.sqlite")}, QDir::Files,
                        QDirIterator::Subdirectories);
        // The check on the variable keeps a hit from being used when the variable is unset and the
        // path searched was therefore empty. The first of the two roots that has the file wins.
        if (qEnvironmentVariableIsSet(root) && it.hasNext())
            return it.next();
    }
    return {};
}

// Counts the writes of one key at the preference database itself: a trigger logs each stored
// value's length, whichever connection wrote it.
struct WriteCounter {
    // Qt keeps its database connections by name. A name of its own leaves the program's
    // connections alone, but it also means that only one counter can exist at a time.
    QString connection = QStringLiteral("write-counter");
    // The preference database and its "prefs" table must exist before a counter is made, since the
    // trigger is attached to that table. Counting starts from zero here, so writes made earlier
    // are not included.
    explicit WriteCounter(const QString &key)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(preferenceFile());
        qInfo() << "counting writes in" << db.databaseName();
        if (!db.open())
            qWarning() << "write counter:" << db.lastError().text();
        QSqlQuery q(db);
        // The program writes to the same file through its own connection, so a statement here
        // waits up to five seconds for the lock instead of failing at once.
        q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
        q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS write_log (key TEXT, bytes INTEGER)"));
        // A run that ended before the destructor leaves its log and its trigger in the file, so
        // both are cleared before the new trigger is created.
        q.exec(QStringLiteral("DELETE FROM write_log"));
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS count_writes"));
        // SQLite takes no bound parameters in a trigger, so the key is written into the text and
        // must not contain a quote. The trigger fires on inserts, INSERT OR REPLACE among them,
        // and not on a plain UPDATE.
        if (!q.exec(QStringLiteral("CREATE TRIGGER count_writes AFTER INSERT ON prefs WHEN NEW.key = '%1' "
                                   "BEGIN INSERT INTO write_log VALUES (NEW.key, length(NEW.value)); END")
                        .arg(key)))
            qWarning() << "write counter:" << q.lastError().text();
    }
    ~WriteCounter()
    {
        {
            // The handle and the query live in a block of their own, because
            // QSqlDatabase::removeDatabase needs every object that uses the connection to be gone
            // first.
            QSqlDatabase db = QSqlDatabase::database(connection);
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP TRIGGER IF EXISTS count_writes"));
            q.exec(QStringLiteral("DROP TABLE IF EXISTS write_log"));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    int writes() const
    {
        QSqlQuery q(QSqlDatabase::database(connection));
        q.exec(QStringLiteral("SELECT count(*) FROM write_log"));
        // A query that fails gives -1, so a counter that does not work cannot be taken for one
        // that saw no writes.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace

class TestSeriesSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    // Tells whether the sheet opened by open() has ended. It reads done as long as a test has
    // opened none that way.
    SeriesWatched m_sheet;

    // Climbs to the root of the visual tree, so that named() also finds items drawn outside the
    // window's content item.
    QQuickItem *top() const
    {
        QQuickItem *t = scene.window->contentItem();
        while (t->parentItem())
            t = t->parentItem();
        return t;
    }

    // The first visible item of that name, or null. A hidden item counts as absent, which lets the
    // tests check that something is not shown. Rows can be built anew, so the pointer should be
    // fetched again after a change.
    QQuickItem *named(const QString &name) const
    {
        for (QQuickItem *item : seriesSheetItems(top()))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // The sheet is looked for among the QObject children of the content item, not the visual ones.
    // Null means that no sheet is open.
    QObject *sheet() const
    {
        for (QObject *o : scene.window->contentItem()->children())
            if (o->objectName() == QLatin1String("downloadSheet"))
                return o;
        return nullptr;
    }

    // Null while there is no sheet, so a test may use the controller freely only once open() has
    // returned true.
    DownloadSheetController *controller() const
    {
        QObject *s = sheet();
        return s ? s->property("controller").value<DownloadSheetController *>() : nullptr;
    }

    // Leaves any earlier account first, so a test gets the one it names whatever ran before it.
    // The Premium state is then read anew, since the routes a season offers depend on it.
    void signIn(const TestAccount &account)
    {
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
        QCoro::waitFor(PremiumStatus::instance().refresh());
        QCOMPARE(PremiumStatus::instance().premium(), account.premium);
    }

    // The sheet opened as a title's poster opens it, loaded and settled.
    bool open(qint64 contentId = kMatching, bool series = true)
    {
        // The flag is reset before the task starts, as run() sets it again only at the end of the
        // sheet's life.
        m_sheet = {};
        m_sheet.run(PosterActionSlots::showDownloadSheet().handler()(scene.shell(), contentId, series,
                                                                     QStringLiteral("https://cdn.example/p.jpg"), 45,
                                                                     QStringLiteral("Show")));
        // Loading and the stack's transition end independently, so both are waited for; a click
        // during the transition could land where the item is no longer drawn. A timeout gives
        // false, which the callers check.
        return QTest::qWaitFor([&] { return controller() && !controller()->loading(); })
               && QTest::qWaitFor([&] { return !scene.root()->stack()->property("busy").toBool(); });
    }

    // Clicks an item where the settled layout draws it, scrolling the sheet to it first.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        // Positions are final only after the layout has been polished, and both the scrolling and
        // the click are computed from them.
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        if (auto *scroller = qobject_cast<QQuickItem *>(named(QStringLiteral("sheetScroller")))) {
            // This position is relative to the visible part of the scroller, so a negative value
            // lies above it and a bottom edge beyond the height lies below.
            const QPointF inBody = item->mapToItem(scroller, QPointF(0, 0));
            const qreal view = scroller->height();
            if (inBody.y() < 0 || inBody.y() + item->height() > view) {
                const qreal contentY = scroller->property("contentY").toReal();
                const qreal maxY = std::max<qreal>(0, scroller->property("contentHeight").toReal() - view);
                // Puts the item a third of the way down. With a view of 600, a scroll position of
                // 0 and the item at 900, the new position is 0 + 900 - 200 = 700, or the lowest
                // position possible if that is less.
                scroller->setProperty("contentY", std::clamp(contentY + inBody.y() - view / 3, 0.0, maxY));
                QVERIFY(QQuickTest::qWaitForPolish(scene.window));
            }
        }
        // The point is mapped only now, after the scrolling, and it is the middle of the item.
        QTest::mouseClick(scene.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // Names such as "seasonPill" and "startFile" repeat in every row, so they are searched for
    // below one row. A null parent gives null, so calls can be nested and a missing row is
    // reported by click().
    QQuickItem *childNamed(QQuickItem *parent, const QString &name) const
    {
        if (!parent)
            return nullptr;
        for (QQuickItem *item : seriesSheetItems(parent))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // A season's choices are up when it offers a folder, a link or the note that it has neither.
    bool routeVisible() const
    {
        return named(QStringLiteral("routeFast")) || named(QStringLiteral("routeTelegram"))
               || named(QStringLiteral("noRoute"));
    }

    // Writes the visible choices in a fixed order, each followed by its subtitle where it has one,
    // as in "routeFast:Browse files here routeTelegram:Slower, opens Telegram". An item without
    // that property, such as "noRoute", appears by its name alone.
    QString routes() const
    {
        QStringList out;
        for (const char *name : {"routeFast", "routeCopy", "routeTelegram", "noRoute"})
            if (QQuickItem *item = named(QString::fromLatin1(name)))
                out << QString::fromLatin1(name)
                           + (item->property("subtitle").isValid() ? QLatin1Char(':') + item->property("subtitle").toString()
                                                                   : QString());
        return out.join(QLatin1Char(' '));
    }

    // False when the row or its pill cannot be found, and also when no choices come up after the
    // click.
    bool openSeasonRoutes(int row)
    {
        QQuickItem *pill = childNamed(named(QStringLiteral("seasonRow_%1").arg(row)), QStringLiteral("seasonPill"));
        if (!pill)
            return false;
        click(pill);
        return QTest::qWaitFor([&] { return routeVisible(); });
    }

    void closeRoutes()
    {
        QTest::keyClick(scene.window, Qt::Key_Escape);
        // Waiting until the choices are gone matters to the next openSeasonRoutes(), which would
        // otherwise take the old ones for those of its own row.
        QTRY_VERIFY(!routeVisible());
    }

    // Opens a season's folder as a viewer does: its pill, then "Fast download".
    void browseSeason(int row)
    {
        QVERIFY2(openSeasonRoutes(row), qPrintable(routes()));
        click(named(QStringLiteral("routeFast")));
        // An open folder may still be loading, so the callers wait for its files or folders
        // themselves.
        QTRY_VERIFY(controller()->folderOpen());
    }

    QStringList seasonLabels() const
    {
        QStringList out;
        for (const QVariant &row : controller()->seasonRows())
            out << row.toMap().value(QStringLiteral("label")).toString();
        return out;
    }

    QString snackTitle() const
    {
        SnackQueue *queue = snackQueueFor(scene.shell());
        return queue ? queue->property("title").toString() : QString();
    }

    QString barText() const { return controller()->batchBar().value(QStringLiteral("text")).toString(); }

    QStringList queuedNames() const
    {
        // The one being claimed left the waiting list first.
        QStringList out;
        for (const QueuedDownload &entry : DownloadQueue::instance().active())
            out << entry.name;
        for (const QueuedDownload &entry : DownloadQueue::instance().pending())
            out << entry.name;
        return out;
    }

    // Closes the sheet only if it is still open, then waits for its coroutine to end, so that the
    // next open() starts with nothing left of the last one.
    void closeSheet()
    {
        if (!m_sheet.done && sheet())
            QMetaObject::invokeMethod(sheet(), "close");
        QTRY_VERIFY(m_sheet.done);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Without animations the tests do not have to wait for movements, and the saved frames
        // show finished states.
        Motion::instance().setAnimationsOff(true);
        installDownloadEntryPoints();
        QVERIFY(scene.load(1280, 800));
        QCoro::waitFor(DownloadManager::instance().ensureReady());
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    void init()
    {
        m_service->reset();
        api().clearCache();
        m_sheet = {};
        // cleanup() waits for this flag, so it has to be true for a test that opens no sheet
        // through open().
        m_sheet.done = true;
    }

    // The order matters: pages and sheet go first, then the queued downloads, then the held
    // claims, and last the transfers that those claims may still have started.
    void cleanup()
    {
        // One page is popped at a time and its leaving awaited, since the loop's condition reads
        // the depth and a second pop must not be sent for a page that is already going.
        while (scene.root()->depth() > 1) {
            const int depth = scene.root()->depth();
            scene.root()->pop();
            QTRY_VERIFY(scene.root()->depth() < depth);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(m_sheet.done);
        // Downloads a test queued (their claims held) are forgotten before the next.
        QList<QString> ids;
        for (const QueuedDownload &entry : DownloadQueue::instance().pending())
            ids << entry.id;
        for (const QueuedDownload &entry : DownloadQueue::instance().active())
            ids << entry.id;
        if (!ids.isEmpty())
            QCoro::waitFor(DownloadManager::instance().removeAll(ids));
        // The claims are let go only after their entries were removed, so an answer finds nothing
        // left to download.
        m_service->release(kClaimRoute);
        // A claim answered after its entry went may still hand a transfer to the engine.
        QTRY_VERIFY(!DownloadManager::instance().pumping());
        QList<QString> tasks;
        for (const DownloadTaskInfo &task : QCoro::waitFor(DownloadManager::instance().tasks()))
            tasks << task.taskId;
        if (!tasks.isEmpty())
            QCoro::waitFor(DownloadManager::instance().removeAll(tasks));
        // A test that made the window narrow would otherwise pass its width on to the next one.
        if (scene.window->width() != 1280)
            QVERIFY(scene.resize(1280, 800));
        // A message left on show would be read by the next test's snackTitle() as if it were its
        // own.
        if (SnackQueue *queue = snackQueueFor(scene.shell())) {
            queue->hideCurrent();
            QTRY_COMPARE(queue->phase(), SnackQueue::Hidden);
        }
    }

    // From a series' title page: the sheet lists its seasons, a season's pill offers its folder
    // and its Telegram link, and the folder opens in the sheet with its files; back returns to
    // the seasons. Seen at 1280 × 800 and 600 wide.
    void fromTheTitlePage()
    {
        signIn(kAda);
        qint64 series = 0;
        // Takes the first series between 101 and 199 whose id is a multiple of five; the season
        // names expected further down hold for that title.
        for (qint64 id = 101; id < 200 && !series; ++id) {
            const Json detail = QCoro::waitFor(api().getJson(QStringLiteral("/api/content/%1").arg(id)));
            if (detail.value("content_type", std::string()) == "SERIES" && id % 5 == 0)
                series = id;
        }
        QVERIFY(series);
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(scene.inner()->topObject())));
        openContentDetail(home, series);
        QTRY_VERIFY(named(QStringLiteral("downloadPill")));
        // The title page may still be sliding in when its pill can already be found, so the click
        // waits for the inner stack to rest.
        QTRY_VERIFY(!scene.inner()->property("busy").toBool());
        scene.click(named(QStringLiteral("downloadPill")));
        QTRY_VERIFY(controller());
        QTRY_VERIFY(!controller()->loading());
        QTRY_VERIFY(!scene.root()->stack()->property("busy").toBool());
        QVERIFY(controller()->seriesView());
        QCOMPARE(seasonLabels(), (QStringList{"Season 1", "Season 2", "Extras"}));
        QVERIFY(named(QStringLiteral("seasonList")));
        scene.frame(QStringLiteral("series_sheet_seasons"));

        QVERIFY(openSeasonRoutes(0));
        QCOMPARE(routes(), QStringLiteral("routeFast:Browse files here routeTelegram:Slower, opens Telegram"));
        scene.frame(QStringLiteral("series_sheet_season_routes"));
        click(named(QStringLiteral("routeFast")));
        QTRY_VERIFY(controller()->folderOpen());
        QTRY_COMPARE(controller()->browsedFiles().size(), 12);
        // Twelve files make rows 0 to 11, so the last row shows that the whole list has been
        // built.
        QTRY_VERIFY(named(QStringLiteral("browsedRow_11")));
        // The last step of the path is set in bold, and directly below the seasons it is the only
        // step.
        QCOMPARE(named(QStringLiteral("browsePath"))->property("text").toString(), QStringLiteral("<b>Season 1</b>"));
        QCOMPARE(barText(), QStringLiteral("Download all 12 \u00b7 4.1 GB"));
        scene.frame(QStringLiteral("series_sheet_folder_wide"));
        QVERIFY(scene.resize(600, 800));
        QTRY_VERIFY(QQuickTest::qWaitForPolish(scene.window));
        scene.frame(QStringLiteral("series_sheet_folder_narrow"));
        click(named(QStringLiteral("browseBack")));
        QTRY_VERIFY(!controller()->folderOpen());
        QVERIFY(named(QStringLiteral("seasonList")));
        scene.frame(QStringLiteral("series_sheet_seasons_narrow"));
        QMetaObject::invokeMethod(sheet(), "close");
        // This sheet was opened by the page and not by open(), so m_sheet does not follow it. The
        // test waits for the sheet object itself to go.
        QTRY_VERIFY(!sheet());
        m_sheet.done = true;
    }

    // Every rule of the matching on the stand-in's fixture; without Premium the folders are
    // locked, a row without a folder or a link says so.
    void seasonRowsAndTheirRoutes()
    {
        // This account has no Premium, so the folder routes show up locked instead of being left
        // out.
        signIn(kBen);
        QVERIFY(open());
        QCOMPARE(seasonLabels(), (QStringList{"Season 1 (2019) [1080p]", "SEASON  2", "Season 3 [Dual]",
                                              "Season 4 (2022)", "Season 5", "Season 5", "Season 6", "Specials"}));
        QVERIFY(openSeasonRoutes(0));
        QCOMPARE(routes(), QStringLiteral("routeFast:Unlock with Premium routeTelegram:Slower, opens Telegram"));
        closeRoutes();
        QVERIFY(openSeasonRoutes(6));
        QCOMPARE(routes(), QStringLiteral("noRoute"));
        closeRoutes();
        // "Specials" comes from a folder that no button claimed, so it has a folder route but no
        // Telegram link.
        QVERIFY(openSeasonRoutes(7));
        QCOMPARE(routes(), QStringLiteral("routeFast:Unlock with Premium"));
        // The locked row opens the Premium screen over the sheet.
        click(named(QStringLiteral("routeFast")));
        QTRY_VERIFY(scene.root()->topIsPage());
        QVERIFY(!controller()->folderOpen());
        scene.root()->pop();
        // The sheet lies covered while the Premium screen is above it, and it has to be uncovered
        // again once that page is gone.
        QTRY_VERIFY(!controller()->covered());
    }

    // A failed folder listing leaves the buttons' rows with their links only; no buttons and no
    // folders but files turn the sheet into a film's; a film without files but with seasons
    // turns into a series; nothing at all says so.
    void fallbacks()
    {
        signIn(kAda);
        // The failure is scripted for several requests, so that asking again does not bring a good
        // listing.
        m_service->script(QStringLiteral("/svc/api/premium/download/990201"), {Answer{.status = 500, .times = 5}});
        QVERIFY(open());
        // Seven rows and not eight: "Specials" exists only as a folder and goes with the failed
        // listing.
        QCOMPARE(seasonLabels().size(), 7);
        QVERIFY(openSeasonRoutes(0));
        // Even a Premium account gets the link alone here, because no row has a folder.
        QCOMPARE(routes(), QStringLiteral("routeTelegram:Slower, opens Telegram"));
        closeRoutes();
        closeSheet();

        // The smallest list that counts as a film's: one file under a quality, with the channel
        // and message ids that a start needs.
        const Json files{{"standard", {{"720p", Json::array({Json{{"id", 1}, {"file_name", "Show.S01E01.720p.mkv"},
                                                                  {"resolution_label", "720p"},
                                                                  {"file_size_bytes", 1000}, {"channel_id", -5},
                                                                  {"message_id", 7}}})}}}};
        m_service->script(QStringLiteral("/svc/api/content/990202/files"), {Answer{.json = files, .times = 5}});
        m_service->script(QStringLiteral("/svc/api/content/990202/buttons"), {Answer{.json = Json{{"buttons", Json::array()}}}});
        m_service->script(QStringLiteral("/svc/api/premium/download/990202"), {Answer{.json = Json::array()}});
        QVERIFY(open(990202, true));
        QVERIFY(!controller()->seriesView());
        QCOMPARE(controller()->filtered().size(), 1);
        closeSheet();

        // An empty object is a list that was read and holds nothing. The title is opened as a
        // film, and its buttons and folders then make it a series.
        m_service->script(QStringLiteral("/svc/api/content/990201/files"), {Answer{.json = Json::object()}});
        QVERIFY(open(kMatching, false));
        QVERIFY(controller()->seriesView());
        QCOMPARE(seasonLabels().size(), 8);
        closeSheet();

        // The earlier opening of 990202 received a file, and that reply may still be cached. It
        // would turn the sheet into a film's again instead of leaving it empty.
        api().clearCache();
        m_service->script(QStringLiteral("/svc/api/content/990202/files"), {Answer{.json = Json::object()}});
        m_service->script(QStringLiteral("/svc/api/content/990202/buttons"), {Answer{.json = Json{{"buttons", Json::array()}}}});
        m_service->script(QStringLiteral("/svc/api/premium/download/990202"), {Answer{.json = Json::array()}});
        QVERIFY(open(990202, true));
        QVERIFY(controller()->seriesView());
        QTRY_COMPARE(controller()->notice(), QStringLiteral("Nothing to download for this title yet"));
    }

    // A film whose file list could not be read stays a film: only a list that was read and
    // is empty sends the sheet to the title's seasons.
    void aFailedFileListIsNoEmptyOne_data()
    {
        // The status picks the scripted answer: 200 brings an empty list, anything else a failure
        // with that status.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("seasons");
        QTest::newRow("500: stays a film, no season listing") << 500 << false;
        QTest::newRow("an empty list: the seasons") << 200 << true;
    }
    void aFailedFileListIsNoEmptyOne()
    {
        QFETCH(int, status);
        QFETCH(bool, seasons);
        signIn(kAda);
        const QString files = QStringLiteral("/svc/api/content/990201/files");
        m_service->script(files, {status == 200 ? Answer{.json = Json::object()}
                                                : Answer{.status = status, .json = Json{{"message", "down"}}, .times = 5}});
        QVERIFY(open(kMatching, false));
        QCOMPARE(controller()->seriesView(), seasons);
        // The request counts show that a failed list does not even ask for the buttons and
        // folders, which the view alone could not prove.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/content/990201/buttons")) > 0, seasons);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/premium/download/990201")) > 0, seasons);
        if (!seasons)
            QVERIFY(controller()->filtered().isEmpty());
        scene.frame(QStringLiteral("film_sheet_files_%1").arg(status));
    }

    // Pages of 50: "Show more" until the total, repeats of later pages dropped (the first page
    // keeps its own), an empty page ends the paging; a folder of folders lists them and each level
    // grows the path; a failed opening offers "Try again".
    void pagingAndLevels()
    {
        signIn(kAda);
        QVERIFY(open());
        // Row 4 is the first of the two "Season 5" rows. Its files come as 50, 50 and 20.
        browseSeason(4); // 120 files
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        QVERIFY(controller()->_hasMore());
        click(named(QStringLiteral("showMore")));
        QTRY_COMPARE(controller()->browsedFiles().size(), 100);
        // The button is waited for again before the second click, since it need not be back at the
        // moment the new rows have arrived.
        QTRY_VERIFY(named(QStringLiteral("showMore")));
        click(named(QStringLiteral("showMore")));
        QTRY_COMPARE(controller()->browsedFiles().size(), 120);
        QTRY_VERIFY(!controller()->_hasMore());
        QVERIFY(!named(QStringLiteral("showMore")));
        click(named(QStringLiteral("browseBack")));
        QTRY_VERIFY(!controller()->folderOpen());

        browseSeason(0); // repeats
        // The first page holds 51 entries, the last of which repeats the first, and it is kept as
        // it came.
        QTRY_COMPARE(controller()->browsedFiles().size(), 51);
        QCOMPARE(controller()->browsedFiles().at(50).fileName, controller()->browsedFiles().at(0).fileName);
        QCOMPARE(controller()->browseTotal(), qint64(60));
        QCoro::waitFor(controller()->_loadMore());
        // The second page adds only the ten files not seen before: 51 + 10 = 61. That is more than
        // the total of 60 because of the repeat on the first page, and the paging ends all the
        // same.
        QCOMPARE(controller()->browsedFiles().size(), 61);
        QVERIFY(!controller()->_hasMore());
        controller()->browseBack();

        browseSeason(3); // an empty page before the total
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        // Awaiting the page directly allows the unchanged count to be checked at once. Waiting for
        // a count that stays at 50 would pass before the empty page had even come.
        QCoro::waitFor(controller()->_loadMore());
        QCOMPARE(controller()->browsedFiles().size(), 50);
        // The empty page ends the paging although the total has not been reached; going by the
        // total alone, the sheet would offer "Show more" without end.
        QVERIFY(!controller()->_hasMore());
        controller()->browseBack();

        browseSeason(7); // folders
        QTRY_COMPARE(controller()->nodes().size(), 2);
        QVERIFY(named(QStringLiteral("folderRow_0")));
        click(named(QStringLiteral("folderRow_1")));
        QTRY_COMPARE(controller()->pathLabels(), (QStringList{"Specials", "Part B"}));
        QTRY_COMPARE(controller()->browsedFiles().size(), 12);
        QVERIFY(named(QStringLiteral("browsePath"))->property("text").toString().endsWith(QStringLiteral("<b>Part B</b>")));
        click(named(QStringLiteral("browseBack")));
        // Going back from the second level returns to the folder above it and not to the seasons.
        QTRY_COMPARE(controller()->pathLabels(), QStringList{"Specials"});
        QTRY_COMPARE(controller()->nodes().size(), 2);
        scene.frame(QStringLiteral("series_sheet_folders"));

        m_service->script(kNodeRoute + QStringLiteral("part/menu-specials/a"), {Answer{.status = 500, .times = 5}});
        click(named(QStringLiteral("folderRow_0")));
        QTRY_VERIFY(named(QStringLiteral("browseFailedText")));
        // A folder that failed to load has no files to start, so the batch bar is not shown.
        QVERIFY(!named(QStringLiteral("batchBar")));
        scene.frame(QStringLiteral("series_sheet_folder_failed"));
        m_service->script(kNodeRoute + QStringLiteral("part/menu-specials/a"), {});
        click(named(QStringLiteral("browseRetry")));
        QTRY_COMPARE(controller()->browsedFiles().size(), 12);
        // Trying again loads the same level anew, so the path must not have gained "Part A" twice.
        QCOMPARE(controller()->pathLabels(), (QStringList{"Specials", "Part A"}));
    }

    // Replies of an earlier opening are dropped: folder A's answer after B was opened, and a page
    // that arrives after the viewer went back; paging works at once in the next folder.
    void staleRepliesAreDropped()
    {
        signIn(kAda);
        QVERIFY(open());
        m_service->hold(kNodeRoute + QStringLiteral("dups-1"));
        browseSeason(0);
        // The first folder's request has to have reached the service before the second folder is
        // opened; otherwise there would be no late answer to drop.
        QTRY_COMPARE(m_service->log(kNodeRoute + QStringLiteral("dups-1")).size(), 1);
        DownloadNode b;
        b.buttonId = QStringLiteral("pages-5");
        b.label = QStringLiteral("Season 5");
        // The sheet's own list cannot be clicked while the first folder is loading, so the second
        // is opened through the controller and left to run beside the held one.
        runInBackground(controller()->_openNode(b, true), lcDownload, "test");
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        // release() returns how many held requests it let go, so 1 confirms that the late answer
        // was really sent.
        QCOMPARE(m_service->release(kNodeRoute + QStringLiteral("dups-1")), 1);
        QTest::qWait(0);
        QTRY_VERIFY(!m_service->log(kNodeRoute + QStringLiteral("dups-1")).isEmpty());
        // The late folder would have brought a total of 60 and 51 files; 120 and 50 belong to the
        // folder opened last.
        QCOMPARE(controller()->browseTotal(), qint64(120));
        QCOMPARE(controller()->browsedFiles().size(), 50);

        // A page held, then back to the seasons: the page is dropped, paging is free again.
        m_service->hold(kNodeRoute + QStringLiteral("pages-5"));
        controller()->loadMore();
        QTRY_VERIFY(controller()->loadingMore());
        controller()->browseBack();
        // The second folder was opened from within the first, so the path has two steps, and it
        // takes two steps back to reach the seasons.
        controller()->browseBack();
        QTRY_VERIFY(!controller()->folderOpen());
        QCOMPARE(m_service->release(kNodeRoute + QStringLiteral("pages-5")), 1);
        QTRY_VERIFY(!controller()->loadingMore());
        browseSeason(4);
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        // A loading mark left behind by the dropped page would block "Show more" in this folder,
        // so it is checked before the button is pressed.
        QVERIFY(!controller()->loadingMore());
        click(named(QStringLiteral("showMore")));
        QTRY_COMPARE(controller()->browsedFiles().size(), 100);
    }

    // The bar starts what is missing in listing order; picks start in picking order and pick mode
    // ends after the batch and when the path changes; a refusal at the third of five tells how
    // many went through.
    void batchStarts()
    {
        signIn(kAda);
        // With the claims held nothing is transferred, so the started files stay in the queue
        // where their order can be read.
        m_service->hold(kClaimRoute);
        QVERIFY(open());
        browseSeason(4);
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        // The bar counts the 50 files loaded so far, not the 120 in the folder.
        QCOMPARE(controller()->batchBar().value(QStringLiteral("count")).toInt(), 50);
        click(named(QStringLiteral("batchSelect")));
        QTRY_COMPARE(barText(), QStringLiteral("Pick episodes"));
        QVERIFY(!controller()->batchBar().value(QStringLiteral("enabled")).toBool());
        // One file is picked by clicking its row and the other by its check box. Row 3 comes
        // first, so the queue must start with episode 4.
        click(named(QStringLiteral("browsedRow_3")));
        click(childNamed(named(QStringLiteral("browsedRow_0")), QStringLiteral("pickFile")));
        QTRY_VERIFY(barText().startsWith(QStringLiteral("Download 2 \u00b7 ")));
        scene.frame(QStringLiteral("series_sheet_picking"));
        click(named(QStringLiteral("batchStart")));
        QTRY_COMPARE(queuedNames(), (QStringList{"Show.S01E04.1080p.WEB-DL.x264.mkv", "Show.S01E01.1080p.WEB-DL.x264.mkv"}));
        QTRY_VERIFY(!controller()->selecting());
        QVERIFY(!m_sheet.done);

        // Pick mode ends when the path changes.
        click(named(QStringLiteral("batchSelect")));
        QTRY_VERIFY(controller()->selecting());
        click(named(QStringLiteral("browsedRow_4")));
        QTRY_COMPARE(controller()->batchBar().value(QStringLiteral("count")).toInt(), 1);
        controller()->loadMore(); // a page of the same folder keeps the picks (none here)
        QCOMPARE(controller()->batchBar().value(QStringLiteral("count")).toInt(), 1);
        click(named(QStringLiteral("browseBack")));
        QTRY_VERIFY(!controller()->folderOpen());
        QVERIFY(!controller()->selecting());

        // A downloads double that refuses the third file.
        int calls = 0;
        // The double keeps a reference to the local counter, while the sheet stays open until
        // cleanup(). Nothing may start a download through it after this function has returned.
        controller()->setDownloadStarter([&calls](DownloadStart) -> QCoro::Task<DownloadResult> {
            DownloadResult result;
            // The first two calls get ids and the third gets a message without an id, which is how
            // a refusal looks to the batch.
            if (++calls == 3)
                result.message = QStringLiteral("Not enough space on this PC.");
            else
                result.id = QStringLiteral("q_double_%1").arg(calls);
            co_return result;
        });
        browseSeason(4);
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        click(named(QStringLiteral("batchSelect")));
        for (int row : {0, 1, 2, 3, 4})
            controller()->toggleFile(row);
        QTRY_VERIFY(barText().startsWith(QStringLiteral("Download 5")));
        click(named(QStringLiteral("batchStart")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Could not download"));
        QCOMPARE(snackQueueFor(scene.shell())->property("detail").toString(),
                 QStringLiteral("Started 2 of 5. Not enough space on this PC."));
        // Three calls for five picks: the refused file was tried, and the two after it were not.
        QCOMPARE(calls, 3);
        QVERIFY(!controller()->selecting());
    }

    // One file: its download action starts it and the sheet stays; its copy action puts the
    // claimed link on the clipboard, or says why not (an empty link is a failure).
    void oneFile()
    {
        signIn(kAda);
        QVERIFY(open());
        browseSeason(4);
        QTRY_VERIFY(named(QStringLiteral("browsedRow_2")));
        // The service answers with success but with an empty link, which must not reach the
        // clipboard as if it were one.
        m_service->script(kClaimRoute, {Answer{.json = Json{{"url", ""}, {"counted", true}}}});
        click(childNamed(named(QStringLiteral("browsedRow_1")), QStringLiteral("copyFileLink")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Could not prepare that link"));
        m_service->script(kClaimRoute, {Answer{.status = 429, .json = Json{{"message", "allowance"}}}});
        // The old message is hidden first, so the next check can only be met by a message that
        // belongs to the second click.
        snackQueueFor(scene.shell())->hideCurrent();
        QTRY_COMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);
        click(childNamed(named(QStringLiteral("browsedRow_1")), QStringLiteral("copyFileLink")));
        // The text is the program's own wording for status 429, not the message sent by the
        // service.
        QTRY_COMPARE(snackQueueFor(scene.shell())->property("detail").toString(),
                     QStringLiteral("Monthly download allowance used. It resets on the 1st."));
        // A copied link: on the clipboard, the row's check mark, no message.
        snackQueueFor(scene.shell())->hideCurrent();
        QTRY_COMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);
        m_service->script(kClaimRoute, {Answer{.json = Json{{"url", "https://dl.example/f/7"}, {"counted", true}}}});
        click(childNamed(named(QStringLiteral("browsedRow_1")), QStringLiteral("copyFileLink")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://dl.example/f/7"));
        QTRY_VERIFY(controller()->browsedFileRows().at(1).toMap().value(QStringLiteral("copied")).toBool());
        QCOMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);
        m_service->hold(kClaimRoute);
        click(childNamed(named(QStringLiteral("browsedRow_2")), QStringLiteral("startFile")));
        // Only the started file is queued, so copying a link has put nothing into the queue.
        QTRY_COMPARE(queuedNames(), QStringList{"Show.S01E03.1080p.WEB-DL.x264.mkv"});
        QVERIFY(!m_sheet.done);
    }

    // A whole folder of 2,000 files: 40 pages, every file queued in listing order, and the pending
    // list stored tens of times, not once per file; a folder all on this device says so.
    void downloadAllOfALargeFolder()
    {
        signIn(kAda);
        m_service->hold(kClaimRoute);
        QVERIFY(open());
        // The counter is made after the sheet has opened, so only what the folder's start writes
        // is counted.
        WriteCounter counter(QString::fromLatin1(DownloadQueue::kPendingKey));
        DownloadNode folder;
        folder.buttonId = QStringLiteral("k2000-2");
        folder.label = QStringLiteral("Season 2");
        folder.fileCount = 2000;
        QCoro::waitFor(controller()->_startFolder(folder));
        // 2,000 files in pages of 50 make 40 requests, each page asked for once.
        QCOMPARE(m_service->log(kNodeRoute + QStringLiteral("k2000-2")).size(), 40);
        // The count takes the active and the waiting entries together, because the first file may
        // already have moved from one list to the other.
        QTRY_COMPARE(queuedNames().size(), 2000);
        QCOMPARE(DownloadQueue::instance().pending().constLast().name, QStringLiteral("Show.S01E2000.1080p.WEB-DL.x264.mkv"));
        // The first file leaves the pending list as the manager takes it, in its own time.
        QTRY_COMPARE_WITH_TIMEOUT(DownloadQueue::instance().pending().constFirst().name,
                                  QStringLiteral("Show.S01E02.1080p.WEB-DL.x264.mkv"), 20000);
        // Writes that the store still holds back have to reach the database before they can be
        // counted.
        DownloadStore::instance().flush();
        const int writes = counter.writes();
        qInfo() << "pending list stored" << writes << "times for 2,000 starts";
        // A list stored once for each file would give about 2,000 writes. The lower bound also
        // catches a counter that did not work, whose result is 0 or -1.
        QVERIFY2(writes >= 1 && writes <= 100, qPrintable(QString::number(writes)));
    }

    // A film's library subtitles and its further subtitles by language; a saved subtitle lands
    // beside the film as "<title>.<language>.vtt" and its row stays saved.
    void filmSubtitles()
    {
        signIn(kAda);
        const Json files{{"standard", {{"720p", Json::array({Json{{"id", 1}, {"file_name", "Film.720p.mkv"},
                                                                  {"resolution_label", "720p"},
                                                                  {"file_size_bytes", 1000}, {"channel_id", -5},
                                                                  {"message_id", 7}}})}}}};
        m_service->script(QStringLiteral("/svc/api/content/55/files"), {Answer{.json = files, .times = 5}});
        QVERIFY(open(55, false));
        QTRY_COMPARE(controller()->subtitleSection(), QStringLiteral("film"));
        QTRY_COMPARE(controller()->moreSubtitleGroups().size(), 5); // eng, fre, ger, spa, und
        QCOMPARE(controller()->subtitleEntries().size(), 4);
        QCOMPARE(controller()->subtitleEntries().constFirst().toMap().value(QStringLiteral("title")).toString(),
                 catalogueSubName(QStringLiteral("eng")) + QStringLiteral(" \u00b7 subtitles"));
        QTRY_VERIFY(named(QStringLiteral("moreSubtitlesCount")));
        QCOMPARE(named(QStringLiteral("moreSubtitlesCount"))->property("text").toString(),
                 QStringLiteral("5 languages from OpenSubtitles and our releases \u00b7 Premium"));
        click(named(QStringLiteral("more-subs-eng")));
        QTRY_VERIFY(named(QStringLiteral("more-row-rel/55/eng")));
        // The release row and the OpenSubtitles row share the English group, so opening it shows
        // both sources.
        QVERIFY(named(QStringLiteral("more-row-os/55/eng")));
        scene.frame(QStringLiteral("film_sheet_subtitles"));

        const QString root = QCoro::waitFor(DownloadLocation::instance().resolveRoot());
        // A file left over from an earlier run would make the checks below pass without anything
        // having been saved.
        QFile::remove(root + QStringLiteral("/Show.eng.vtt"));
        QQuickItem *save = named(QStringLiteral("sub-save-title-subs/55/movie/eng.vtt"));
        click(save);
        QTRY_COMPARE(snackTitle(), QStringLiteral("Subtitles saved"));
        // The film is not on this device, so the name comes from the title "Show" that open()
        // passed and the language.
        QCOMPARE(snackQueueFor(scene.shell())->property("detail").toString(), QStringLiteral("Show.eng.vtt"));
        QFile written(root + QStringLiteral("/Show.eng.vtt"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("Subtitle subs/55/movie/eng.vtt"));
        QTRY_VERIFY(save->property("saved").toBool());
        // Once saved, the button is disabled, so the same subtitle cannot be requested from this
        // row again.
        QVERIFY(!save->isEnabled());
        // A further subtitle asks the converter for its language.
        click(named(QStringLiteral("more-row-os/55/eng")) ? childNamed(named(QStringLiteral("more-row-os/55/eng")),
                                                                        QStringLiteral("sub-save-title-os/55/eng"))
                                                          : nullptr);
        // The log is not cleared between the saves, so the second entry is the request for the
        // further subtitle.
        QTRY_COMPARE(m_service->log(QStringLiteral("/svc/api/subtitles/55/file")).size(), 2);
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/subtitles/55/file")).constLast().queryItems().queryItemValue(
                     QStringLiteral("lang")),
                 QStringLiteral("eng"));
    }

    // "Extracting" three times, then saved; a subtitle that never comes out is asked for 37 times
    // in all; a row gone before its answer shows nothing.
    void extractingAndLeaving()
    {
        signIn(kAda);
        const Json files{{"standard", {{"720p", Json::array({Json{{"id", 1}, {"file_name", "Film.720p.mkv"},
                                                                  {"resolution_label", "720p"},
                                                                  {"file_size_bytes", 1000}, {"channel_id", -5},
                                                                  {"message_id", 7}}})}}}};
        m_service->script(QStringLiteral("/svc/api/content/990303/files"), {Answer{.json = files, .times = 5}});
        QVERIFY(open(990303, false));
        // Set before the first click, since the 37 attempts further down would take far too long
        // at the normal delay.
        controller()->setSubtitleRetryDelay(std::chrono::milliseconds(1));
        QTRY_COMPARE(controller()->subtitleEntries().size(), 6);
        const QString file = QStringLiteral("/svc/api/subtitles/990303/file");
        click(named(QStringLiteral("sub-save-title-subs/990303/movie/extract3.vtt")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Subtitles saved"));
        // Three answers of "extracting" and then the text make four requests.
        QCOMPARE(m_service->log(file).size(), 4);
        snackQueueFor(scene.shell())->hideCurrent();
        QTRY_COMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);

        click(named(QStringLiteral("sub-save-title-subs/990303/movie/extractalways.vtt")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Still extracting that subtitle"));
        // The log keeps growing: the four requests of the first subtitle and then 37 for this one,
        // after which the save gives up.
        QCOMPARE(m_service->log(file).size(), 4 + 37);
        QVERIFY(!named(QStringLiteral("sub-save-title-subs/990303/movie/extractalways.vtt"))->property("saved").toBool());
        snackQueueFor(scene.shell())->hideCurrent();
        QTRY_COMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);

        // The answer is held so that the sheet can be closed while the save is still running.
        m_service->hold(file);
        click(named(QStringLiteral("sub-save-title-subs/990303/movie/limit-daily.vtt")));
        QTRY_COMPARE(m_service->log(file).size(), 4 + 37 + 1);
        closeSheet();
        QCOMPARE(m_service->release(file), 1);
        QTest::qWait(0);
        QTRY_VERIFY(!m_service->log(file).isEmpty());
        // The released answer stands for a used-up daily limit, which would normally bring a
        // message. With the sheet gone there must be none.
        QCOMPARE(snackQueueFor(scene.shell())->phase(), SnackQueue::Hidden);
    }

    // A row whose save runs is built anew when the section changes (a language group folded and
    // unfolded, the folder's pages arriving): the new row shows the save running, then saved,
    // and the save ends with its message instead of being dropped.
    void aSaveOutlivesItsRowBeingBuiltAnew()
    {
        signIn(kAda);
        const Json files{{"standard", {{"720p", Json::array({Json{{"id", 1}, {"file_name", "Film.720p.mkv"},
                                                                  {"resolution_label", "720p"},
                                                                  {"file_size_bytes", 1000}, {"channel_id", -5},
                                                                  {"message_id", 7}}})}}}};
        m_service->script(QStringLiteral("/svc/api/content/55/files"), {Answer{.json = files, .times = 5}});
        QVERIFY(open(55, false));
        QTRY_COMPARE(controller()->moreSubtitleGroups().size(), 5);
        const QString root = QCoro::waitFor(DownloadLocation::instance().resolveRoot());
        QFile::remove(root + QStringLiteral("/Show.eng.vtt"));
        click(named(QStringLiteral("more-subs-eng")));
        QTRY_VERIFY(named(QStringLiteral("more-row-os/55/eng")));
        const QString file = QStringLiteral("/svc/api/subtitles/55/file");
        // The hold has to be in place before the click, or the save could finish before its row is
        // folded away.
        m_service->hold(file);
        click(childNamed(named(QStringLiteral("more-row-os/55/eng")), QStringLiteral("sub-save-title-os/55/eng")));
        QTRY_COMPARE(m_service->log(file).size(), 1);
        QVERIFY(childNamed(named(QStringLiteral("more-row-os/55/eng")), QStringLiteral("sub-save-title-os/55/eng"))
                    ->property("busy")
                    .toBool());

        // Folded and unfolded: a new row of the same subtitle.
        click(named(QStringLiteral("more-subs-eng")));
        QTRY_VERIFY(!named(QStringLiteral("more-row-os/55/eng")));
        click(named(QStringLiteral("more-subs-eng")));
        QTRY_VERIFY(named(QStringLiteral("more-row-os/55/eng")));
        // The earlier button went with its row, so the new one has to be looked up. That it is
        // busy shows that the running save is remembered outside the row.
        QQuickItem *save = childNamed(named(QStringLiteral("more-row-os/55/eng")), QStringLiteral("sub-save-title-os/55/eng"));
        QVERIFY(save->property("busy").toBool());
        scene.frame(QStringLiteral("film_sheet_subtitle_saving"));
        click(save); // a second tap while it runs asks nothing more
        QCOMPARE(m_service->release(file), 1);
        QTRY_COMPARE(snackTitle(), QStringLiteral("Subtitles saved"));
        // Still one request after two taps: the second joined neither a new fetch nor a queue.
        QCOMPARE(m_service->log(file).size(), 1);
        // Looked up once more, since the row may have been built anew when the save ended.
        save = childNamed(named(QStringLiteral("more-row-os/55/eng")), QStringLiteral("sub-save-title-os/55/eng"));
        QTRY_VERIFY(save->property("saved").toBool());
        QVERIFY(!save->property("busy").toBool());
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/Show.eng.vtt")));
    }

    // A library subtitle without a language says so, as the further ones do, not "UND".
    void anUnknownLanguageIsNamed()
    {
        signIn(kAda);
        const Json files{{"standard", {{"720p", Json::array({Json{{"id", 1}, {"file_name", "Film.720p.mkv"},
                                                                  {"resolution_label", "720p"},
                                                                  {"file_size_bytes", 1000}, {"channel_id", -5},
                                                                  {"message_id", 7}}})}}}};
        m_service->script(QStringLiteral("/svc/api/content/55/files"), {Answer{.json = files, .times = 5}});
        QVERIFY(open(55, false));
        QTRY_COMPARE(controller()->subtitleEntries().size(), 4);
        const QString key = QStringLiteral("subs/55/movie/none.vtt"); // listed without a language
        QString title;
        // The title is taken by key, because the position of this track in the list is not what is
        // being checked.
        for (const QVariant &entry : controller()->subtitleEntries())
            if (entry.toMap().value(QStringLiteral("key")).toString() == key)
                title = entry.toMap().value(QStringLiteral("title")).toString();
        QCOMPARE(title, QStringLiteral("Unknown language \u00b7 subtitles"));
        QQuickItem *save = named(QStringLiteral("sub-save-title-") + key);
        QVERIFY(save);
        // The text drawn beside the button must be the one in the controller's entry, so the row
        // is checked and not only the data behind it.
        QCOMPARE(childNamed(save->parentItem(), QStringLiteral("subtitleTitle"))->property("text").toString(), title);
        scene.frame(QStringLiteral("film_sheet_unknown_language"));
    }

    // Names in the series folder; a language code that climbs ("../x") stays one name inside it.
    void subtitleFilesOfASeries()
    {
        signIn(kAda);
        // The folder is asked for with the same series flag and title as the saves below, so the
        // paths can be compared in full.
        const QString folder = QCoro::waitFor(DownloadLocation::instance().resolveFor(true, QStringLiteral("Show")));
        const CatalogueSubTrack track{QStringLiteral("subs/55/s01e02/eng.vtt"), QStringLiteral("eng"),
                                      QStringLiteral("English"), std::nullopt};
        const SubtitleSaveResult saved = QCoro::waitFor(
            saveCatalogueSubtitle(55, QStringLiteral("S01E02"), std::nullopt, true, QStringLiteral("Show"), track));
        QCOMPARE(saved.path, std::optional<QString>(folder + QStringLiteral("/Show.S01E02.eng.vtt")));
        CatalogueSubTrack climbing = track;
        // The language becomes part of the file's name, so a separator in it could otherwise lead
        // to another folder. The file's absolute folder is compared with the series folder for
        // that reason.
        climbing.language = QStringLiteral("../x");
        const SubtitleSaveResult inside = QCoro::waitFor(
            saveCatalogueSubtitle(55, QStringLiteral("S01E02"), std::nullopt, true, QStringLiteral("Show"), climbing));
        QVERIFY(inside.path);
        QCOMPARE(QFileInfo(*inside.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(QFile::exists(*inside.path));
        // The key names title 99 while the request is for title 55. The result then carries a
        // failure and no path, the reverse of a successful save.
        const SubtitleSaveResult refused = QCoro::waitFor(saveCatalogueSubtitle(
            55, std::nullopt, std::nullopt, false, QStringLiteral("Show"),
            CatalogueSubTrack{QStringLiteral("subs/99/movie/eng.vtt"), QStringLiteral("eng"), {}, std::nullopt}));
        QCOMPARE(refused.failure, std::optional(SubtitleFetchFailure::unavailable));
        QVERIFY(!refused.path);
    }

    // The open folder's episodes bring their library subtitles; the series' seasons show when no
    // folder is open.
    void subtitlesOfAnOpenFolder()
    {
        signIn(kAda);
        QVERIFY(open());
        QTRY_COMPARE(controller()->subtitleSection(), QStringLiteral("series"));
        browseSeason(4);
        QTRY_COMPARE(controller()->subtitleSection(), QStringLiteral("browsed"));
        QStringList episodes;
        for (const QVariant &entry : controller()->subtitleEntries())
            episodes << entry.toMap().value(QStringLiteral("episode")).toString();
        // Episode 2 appears twice because there is one entry for each track, not one for each
        // episode.
        QCOMPARE(episodes, (QStringList{"S01E01", "S01E02", "S01E02"}));
        QTRY_VERIFY(named(QStringLiteral("sub-save-S01E02-subs/990201/s01e02/ara.vtt")));
        controller()->browseBack();
        QTRY_COMPARE(controller()->subtitleSection(), QStringLiteral("series"));
    }

    // An episode on this device: its row says "Downloaded", the bar leaves it out, and its
    // subtitle takes the video's name in the series folder.
    void ownedEpisodes()
    {
        signIn(kAda);
        QVERIFY(open());
        browseSeason(4);
        QTRY_COMPARE(controller()->browsedFiles().size(), 50);
        const QString name = QStringLiteral("Show.S01E01.1080p.WEB-DL.x264.mkv");
        const Json made = m_service->control("POST", QStringLiteral("/__control/download/file"),
                                             Json{{"size", 64 * 1024}, {"name", name.toStdString()}, {"seed", 5}});
        m_service->script(kClaimRoute, {Answer{.json = Json{{"url", made["url"]}, {"counted", true}}}}, "POST");
        // Sixteen characters reach just past the number, so the space after "50" is compared too
        // and the size that follows is left out.
        QCOMPARE(barText().left(16), QStringLiteral("Download all 50 "));
        click(childNamed(named(QStringLiteral("browsedRow_0")), QStringLiteral("startFile")));
        // A whole transfer has to finish here, which is why the wait is longer than the usual one.
        // The episode counts as owned only once the manager lists its label.
        QTRY_VERIFY_WITH_TIMEOUT(QCoro::waitFor(DownloadManager::instance().downloadedEpisodeLabels(kMatching))
                                     .contains(QStringLiteral("S01E01")),
                                 20000);
        // The folder stayed open: the finished episode is marked there and then, not only when
        // the folder is opened again.
        QTRY_VERIFY(controller()->owned().contains(QStringLiteral("S01E01")));
        QTRY_VERIFY(childNamed(named(QStringLiteral("browsedRow_0")), QStringLiteral("ownedMark")));
        QVERIFY(!childNamed(named(QStringLiteral("browsedRow_1")), QStringLiteral("ownedMark")));
        // The owned episode leaves the count by itself: 50 loaded files less one.
        QTRY_VERIFY(barText().startsWith(QStringLiteral("Download all 49 ")));
        scene.frame(QStringLiteral("series_sheet_owned"));

        const QString folder = QCoro::waitFor(DownloadLocation::instance().resolveFor(true, QStringLiteral("Show")));
        const SubtitleSaveResult saved = QCoro::waitFor(saveCatalogueSubtitle(
            kMatching, QStringLiteral("S01E01"), std::nullopt, true, QStringLiteral("Show"),
            CatalogueSubTrack{QStringLiteral("subs/990201/s01e01/eng.vtt"), QStringLiteral("eng"), {}, std::nullopt}));
        // The video is found by its title and episode label. Its name without ".mkv" is kept and
        // the language added, instead of the shorter "Show.S01E01" used for an episode that is not
        // on this device.
        QCOMPARE(saved.path, std::optional<QString>(folder + QStringLiteral("/Show.S01E01.1080p.WEB-DL.x264.eng.vtt")));
    }
};

// As the class with its slots is declared in this source, its moc output is included right after
// it; the slots could not be found and run without it.
QUINTARO_SHELL_TEST_MAIN(TestSeriesSheet)
#include "test_series_sheet.moc"
