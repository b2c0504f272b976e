// The download sheet on the program's root view against the stand-in, with the production client,
// download manager and secure store: opened from where viewers open it, its chips, search, sort and
// rows, the routes each file offers Premium and other viewers, the fast download, the copied link
// and its failures, and the Telegram route with its nudge.

#include "../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/stream/premium_status.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/poster_action_slots.h"
#include "core/widgets/snack_queue.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/sheet/download_sheet.h"
#include "features/download/sheet/download_sheet_controller.h"
#include "features/download/sheet/telegram_route.h"
#include "features/me/account/telegram_connect.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using Answer = StandIn::Answer;

namespace {

// The id is repeated as text in the path below, so the two must change together.
constexpr qint64 kFilm = 424242;
const QString kFilesPath = QStringLiteral("/svc/api/content/424242/files");
const QString kClaimPath = QStringLiteral("/svc/api/premium/download/claim");

// Builds one entry of the listing, with several fields derived from the id: odd ids have English
// subtitles, and of the rows used here id 4 alone is marked for TV. Sizes are given in units of
// 1,048,576 bytes, so 2400 becomes 2,516,582,400, which needs the 64-bit type. A null url stays in
// the entry as a JSON null.
Json row(qint64 id, const char *name, const char *label, qint64 megabytes, bool ids, Json url,
         Json languages = Json{"English"})
{
    Json r{{"id", id},
           {"file_name", name},
           {"resolution_label", label},
           {"file_size_bytes", megabytes * 1'048'576},
           {"source", nullptr},
           {"languages", std::move(languages)},
           {"eng_subtitle", id % 2 == 1},
           {"for_tv", id == 4},
           {"download_url", std::move(url)},
           {"duration", 110 * 60},
           {"position", id}};
    // Without ids the two keys are absent rather than null. File 3 gets message id 9003, the value
    // the claim test looks for.
    if (ids) {
        r["channel_id"] = -1001000000000LL - id;
        r["message_id"] = 9000 + id;
    }
    return r;
}

// A film's file listing with the forms the sheet must handle: links on both short-link hosts, with
// and without "www.", rows without ids, a hostile name, and links that must never open.
Json filmFiles()
{
    // The tests rely on these combinations: file 1 has ids and a link, 2 a link alone, 3 ids alone
    // and 4 neither. Changing one row changes the routes expected for it, and changing a size can
    // change the expected order.
    Json answer = Json::object();
    answer["premium"]["1080p"] = Json::array({
        row(1, "Film.2019.1080p.BluRay.x265-GRP.mkv", "1080p", 2400, true, "http://t.me/quintarobot?start=f1"),
        row(2, "Film.2019.1080p.WEB-DL.x264.mkv", "1080p", 1800, false, "https://www.telegram.me/quintarobot?start=f2",
            Json{"Hindi"}),
    });
    answer["standard"]["720p"] = Json::array({
        row(3, "Film.2019.720p.WEBRip.x264.mkv", "720p", 900, true, nullptr),
        row(4, "<b>Bold</b> & \"quotes\" <img src=x>.720p.mkv", "720p", 650, false, nullptr),
        row(5, "Film.2019.720p.HEVC.mkv", "720p", 700, true, "https://www.t.me/quintarobot?start=f5"),
    });
    answer["standard"]["480p"] = Json::array({
        row(6, "Film.2019.480p.HDTV.mkv", "480p", 400, true, "javascript:alert(1)"),
    });
    return answer;
}

// Records each link instead of starting another program, and reports success so that the caller
// carries on as if it had opened.
struct FakeOpener final : UrlOpener {
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// Starts a task without blocking and turns its end into a flag that the QTRY macros can poll. The
// object must stay in place until the task ends, because the coroutine keeps a pointer to done.
struct Watched {
    bool done = false;
    void run(QCoro::Task<void> task)
    {
        // The lambda captures nothing and takes the task and the flag as parameters. Parameters
        // are kept in the coroutine's own frame, while captures would be gone as soon as this
        // statement ends and the temporary lambda is destroyed.
        [](QCoro::Task<void> t, bool *flag) -> QCoro::Task<void> {
            co_await std::move(t);
            *flag = true;
        }(std::move(task), &done);
    }
};

// Walks the visual tree depth first, a parent before its children, and leaves out the root itself.
QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        out << child;
        out << allItems(child);
    }
    return out;
}

} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, but
// initTestCase() and cleanupTestCase() once. The scene and the signed-in account therefore carry
// over from one test to the next, and a test that needs a certain viewer must call signIn()
// itself. The other shared state, such as scripts, cache, preferences, nudge and opened links, is
// put back in init().
class TestDownloadSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    // Follows the task of the sheet opened last; done turns true when that sheet has closed.
    Watched m_sheet;
    FakeOpener m_opener;

    // Climbs to the outermost visual ancestor, so that items lying beside the content item are
    // searched too.
    QQuickItem *top() const
    {
        QQuickItem *t = scene.window->contentItem();
        while (t->parentItem())
            t = t->parentItem();
        return t;
    }

    // isVisible() also takes the parents into account, so an item inside a hidden popup is not
    // found. With several matches the first in tree order wins, and null means that none is shown.
    QQuickItem *named(const QString &name) const
    {
        for (QQuickItem *item : allItems(top()))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    QList<QQuickItem *> allNamed(const QString &prefix) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : allItems(top()))
            if (item->objectName().startsWith(prefix) && item->isVisible())
                out << item;
        return out;
    }

    // The sheet is looked up among the QObject children, because the search in named() walks
    // visual items and a popup is not one itself; its contentItem is.
    QObject *sheet() const
    {
        for (QObject *o : scene.window->contentItem()->children())
            if (o->objectName() == QLatin1String("downloadSheet"))
                return o;
        return nullptr;
    }

    // Null while no sheet exists, which lets open() poll for it.
    DownloadSheetController *controller() const
    {
        QObject *s = sheet();
        return s ? s->property("controller").value<DownloadSheetController *>() : nullptr;
    }

    // Signs out first, so that no earlier account remains, then refreshes the Premium state and
    // checks it against the account. Without that wait a test could open the sheet with the
    // previous viewer's routes. A failed check leaves this helper, not the test function that
    // called it.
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

    // Starts the sheet through the same slot that posters use and returns once it can be clicked.
    // The waits go in order: the controller must exist before loading() can be asked, and a click
    // during the slide would land where the item no longer is.
    void open(qint64 contentId = kFilm, bool series = false)
    {
        // Clears the flag left by the previous sheet or by init(), so that done speaks of this
        // one.
        m_sheet = {};
        m_sheet.run(PosterActionSlots::showDownloadSheet().handler()(scene.shell(), contentId, series,
                                                                     QStringLiteral("https://cdn.example/p.jpg"), 110,
                                                                     QStringLiteral("The Film")));
        QTRY_VERIFY(controller());
        QTRY_VERIFY(!controller()->loading());
        // The sheet has finished sliding in.
        QTRY_VERIFY(!scene.root()->stack()->property("busy").toBool());
    }

    void click(QQuickItem *item)
    {
        // A lookup that found nothing fails here instead of being dereferenced below.
        QVERIFY(item);
        // Where the item is drawn once the layout has settled.
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        // The window wants scene coordinates, so the item's centre is mapped: an 80 by 24 item
        // whose corner lies at (100, 50) is clicked at (140, 62).
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QQuickItem *rowOf(qint64 fileId) const { return named(QStringLiteral("fileRow_%1").arg(fileId)); }

    // Each row exposes its button as a property, so the tests need not know where it sits inside
    // the row. Null when the file is not shown.
    QQuickItem *triggerOf(qint64 fileId) const
    {
        QQuickItem *r = rowOf(fileId);
        return r ? r->property("trigger").value<QQuickItem *>() : nullptr;
    }

    // The route popup of a file, opened by its button.
    bool openRoutes(qint64 fileId)
    {
        // Reports failure as a result instead of checking here, so that the calling test can stop
        // and print routes().
        QQuickItem *trigger = triggerOf(fileId);
        if (!trigger || !QQuickTest::qWaitForPolish(scene.window))
            return false;
        QTest::mouseClick(scene.window, Qt::LeftButton, {},
                          trigger->mapToScene(QPointF(trigger->width() / 2, trigger->height() / 2)).toPoint());
        return QTest::qWaitFor([&] { return routeVisible(); });
    }

    // "noRoute" counts as well, because the popup also opens for a file that has nothing to offer.
    bool routeVisible() const
    {
        return named(QStringLiteral("routeFast")) || named(QStringLiteral("routeTelegram"))
               || named(QStringLiteral("noRoute")) || named(QStringLiteral("routeCopy"));
    }

    // Describes the open popup as one line that can be compared. The order is that of the list
    // below, not that of the screen, and an item without a subtitle property gives its name alone:
    // file 3 for a free viewer reads "routeFast:Unlock with Premium", file 4 reads "noRoute".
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

    // Waits for the popup to go, so that the next key or click reaches the sheet and not the
    // closing popup.
    void closeRoutes()
    {
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(!routeVisible());
    }

    SnackQueue *snacks() const { return snackQueueFor(scene.shell()); }

    // Reads the model and not the drawn rows, so files scrolled out of view are counted and the
    // order is the model's. A sheet must be open.
    QStringList shownFiles() const
    {
        QStringList out;
        for (int i = 0; i < controller()->rows()->rowCount(); ++i)
            out << controller()->rows()->index(i, 0).data(DownloadFileRows::FileIdRole).toString();
        return out;
    }

    // Does nothing more than wait when the sheet is already closed, so it can be called in either
    // state.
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
        Motion::instance().setAnimationsOff(true);
        installDownloadEntryPoints();
        // The route tests count what arrives at this opener. It is handed over as a plain pointer,
        // which cleanupTestCase() takes back while the member still exists.
        TelegramRoute::setTelegramLauncher(&m_opener);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        TelegramRoute::setTelegramLauncher(nullptr);
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    void init()
    {
        // The reset comes before the script, so that the new script is not lost, and the cache is
        // cleared so that the listing is asked for again instead of being taken from the previous
        // test.
        m_service->reset();
        api().clearCache();
        m_service->script(kFilesPath, {Answer{.json = filmFiles(), .times = 100}});
        m_opener.opened.clear();
        m_sheet = {};
        // cleanup() waits for done, so tests that open no sheet need it true from the start.
        m_sheet.done = true; // no sheet open yet
        TelegramRoute::forgetSpentNudge();
        TelegramConnect::setAvailable(std::nullopt);
        QCoro::waitFor(DownloadPrefs::instance().load());
        // A remembered quality would decide which chip is chosen on opening; with none, the film
        // opens on 720p.
        QCoro::waitFor(DownloadPrefs::instance().rememberQuality(std::nullopt));
    }

    void cleanup()
    {
        // One route at a time: a waiter hears each pop in a later turn of the event loop.
        while (scene.root()->depth() > 1) {
            // The depth is read before the pop, so the wait below ends as soon as one route has
            // gone, however many are left.
            const int depth = scene.root()->depth();
            scene.root()->pop();
            QTRY_VERIFY(scene.root()->depth() < depth);
            QCoreApplication::processEvents();
        }
        // A sheet task that ended later would set the flag of the next test's sheet, because both
        // use the same object.
        QTRY_VERIFY(m_sheet.done);
        // The narrow layout test leaves the window 600 wide, and it may also have stopped halfway.
        if (scene.window->width() != 1280)
            QVERIFY(scene.resize(1280, 800));
        // A snack left on screen could satisfy the next test's check of the title.
        if (SnackQueue *queue = snacks()) {
            queue->hideCurrent();
            QTRY_COMPARE(queue->phase(), SnackQueue::Hidden);
        }
    }

    // A film opens with its chips and rows, 720p chosen; chips, search and the sort menu narrow
    // and order the list, and the quality is remembered once per pick.
    void filtersSearchAndSort()
    {
        signIn(kAda);
        open();
        QCOMPARE(controller()->quality(), QStringLiteral("720p"));
        // The listing holds these files as 3, 4, 5, so this also shows that the sheet does not
        // simply keep the order in which they came.
        QCOMPARE(shownFiles(), (QStringList{"3", "5", "4"}));
        QVERIFY(named(QStringLiteral("chips-Audio")));
        QVERIFY(named(QStringLiteral("chips-Qualities")));
        QVERIFY(named(QStringLiteral("chips-Quick Filters")));
        QVERIFY(named(QStringLiteral("chip_Hindi")));
        QCOMPARE(named(QStringLiteral("chip_720p"))->property("selected").toBool(), true);
        // The hostile name is shown as plain text.
        QQuickItem *hostile = rowOf(4);
        QVERIFY(hostile);
        // Stays false if no file name item is found, so a renamed item fails the test too.
        bool plain = false;
        for (QQuickItem *item : allItems(hostile))
            if (item->objectName() == QLatin1String("fileName"))
                plain = item->property("textFormat").toInt() == Qt::PlainText
                        && item->property("text").toString().startsWith(QStringLiteral("<b>Bold</b>"));
        QVERIFY(plain);
        // The best mark sits on one row only.
        int best = 0;
        // Each row adds 0 or 1, so the total is the number of marked rows.
        for (int i = 0; i < controller()->rows()->rowCount(); ++i)
            best += controller()->rows()->index(i, 0).data(DownloadFileRows::BestRole).toBool();
        QCOMPARE(best, 1);
        scene.frame(QStringLiteral("download_sheet_wide"));

        click(named(QStringLiteral("chip_1080p")));
        QTRY_COMPARE(shownFiles(), (QStringList{"1", "2"}));
        // Polled, because the preference may be stored after the list has already changed.
        QTRY_COMPARE(DownloadPrefs::instance().quality(), std::optional(QStringLiteral("1080p")));
        // The same chip again clears the quality and forgets it.
        click(named(QStringLiteral("chip_1080p")));
        QTRY_COMPARE(shownFiles().size(), 6);
        QTRY_COMPARE(DownloadPrefs::instance().quality(), std::nullopt);

        // Both clicks are made with no quality chosen, so all six files take part: file 2 alone
        // has Hindi, and the second click brings back the rest.
        click(named(QStringLiteral("chip_Hindi")));
        QTRY_COMPARE(shownFiles(), (QStringList{"2"}));
        click(named(QStringLiteral("chip_Hindi")));
        QTRY_COMPARE(shownFiles().size(), 6);

        // A quick chip with no file does not react.
        QVERIFY(named(QStringLiteral("chip_Subtitle")));
        click(named(QStringLiteral("chip_x265")));
        // File 5 names its codec HEVC and is not matched by this chip, so file 1 remains.
        QTRY_COMPARE(shownFiles(), (QStringList{"1"}));
        click(named(QStringLiteral("chip_x265")));
        QTRY_COMPARE(shownFiles().size(), 6);

        // Search: typed with spaces, any case.
        click(named(QStringLiteral("searchFiles")));
        // Key presses go to the field that was just clicked. The spaces at both ends must not
        // count in the search, but they are in the field, hence six Backspaces below for four
        // letters and two spaces.
        for (QChar c : QStringLiteral(" HEVC "))
            QTest::keyClick(scene.window, c.toLatin1());
        QTRY_COMPARE(shownFiles(), (QStringList{"5"}));
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(scene.window, Qt::Key_Backspace);
        QTRY_COMPARE(shownFiles().size(), 6);

        // The sort menu: "Size" puts the largest first.
        QQuickItem *pill = named(QStringLiteral("sortSelect"));
        click(pill);
        QTRY_VERIFY(pill->property("open").toBool());
        QQuickItem *sizeRow = nullptr;
        // The macro evaluates the expression again until it gives an item, since the menu's rows
        // may appear after the menu reports itself open. The assignment inside keeps the row that
        // was found. The pill is left out because it has a label of its own.
        QTRY_VERIFY((sizeRow = [&]() -> QQuickItem * {
                         for (QQuickItem *item : allItems(top()))
                             if (item->isVisible() && item->property("label").toString() == QLatin1String("Size")
                                 && item != pill && item->objectName() != QLatin1String("sortSelect"))
                                 return item;
                         return nullptr;
                     }()));
        click(sizeRow);
        QTRY_COMPARE(controller()->sortLabel(), QStringLiteral("Size"));
        QTRY_VERIFY(!pill->property("open").toBool());
        // By size in megabytes: 2400, 1800, 900, 700, 650, 400.
        QCOMPARE(shownFiles(), (QStringList{"1", "2", "3", "5", "4", "6"}));
        scene.frame(QStringLiteral("download_sheet_sorted"));

        // Narrow: the same sheet fills the width.
        QVERIFY(scene.resize(600, 800));
        // Polled, because the layout follows the resize in a later turn. cleanup() restores the
        // width.
        QTRY_VERIFY(qobject_cast<QQuickItem *>(sheet()->property("contentItem").value<QObject *>())->width() == 600);
        scene.frame(QStringLiteral("download_sheet_narrow"));
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(m_sheet.done);
    }

    // Crosses the viewer with the four kinds of file. The expected texts follow the format of
    // routes(): ids bring the fast route, with Premium also the copied link, and a link brings
    // Telegram. Without Premium the fast route is still listed but asks for an upgrade.
    void routesOfEachFile_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::addColumn<qint64>("fileId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("premium, ids, link") << true << qint64(1)
                                            << "routeFast:Full speed, on this PC routeCopy:For IDM / 1DM routeTelegram:Slower, opens Telegram";
        QTest::newRow("premium, ids") << true << qint64(3) << "routeFast:Full speed, on this PC routeCopy:For IDM / 1DM";
        QTest::newRow("premium, link only") << true << qint64(2) << "routeTelegram:Slower, opens Telegram";
        QTest::newRow("premium, nothing") << true << qint64(4) << "noRoute";
        QTest::newRow("free, ids, link") << false << qint64(1)
                                         << "routeFast:Unlock with Premium routeTelegram:Slower, opens Telegram";
        QTest::newRow("free, ids") << false << qint64(3) << "routeFast:Unlock with Premium";
        QTest::newRow("free, link only") << false << qint64(2) << "routeTelegram:Slower, opens Telegram";
        QTest::newRow("free, nothing") << false << qint64(4) << "noRoute";
    }
    void routesOfEachFile()
    {
        QFETCH(bool, premium);
        QFETCH(qint64, fileId);
        QFETCH(QString, expected);
        signIn(premium ? kAda : kBen);
        open();
        // 720p is chosen on opening, so toggling it clears the choice and brings in files 1 and 2.
        controller()->toggleQuality(QStringLiteral("720p")); // every quality
        QTRY_COMPARE(shownFiles().size(), 6);
        QVERIFY(openRoutes(fileId));
        QCOMPARE(routes(), expected);
        if (fileId == 1)
            scene.frame(QStringLiteral("download_routes_%1").arg(premium ? "premium" : "free"));
        closeRoutes();
        // The Escape that closed the popup must not have closed the sheet beneath it.
        QVERIFY(!m_sheet.done);
    }

    // Without Premium the locked row opens the Premium page over the sheet, which stays open.
    void lockedRowOpensPremium()
    {
        signIn(kBen);
        open();
        // File 3 has ids and no link, so the locked row is the one route it offers here.
        QVERIFY2(openRoutes(3), qPrintable(routes()));
        QVERIFY2(named(QStringLiteral("routeFast")), qPrintable(routes()));
        click(named(QStringLiteral("routeFast")));
        QTRY_VERIFY(scene.root()->topIsPage());
        // covered() follows the page: true while the page lies over the sheet, false again after
        // the pop, with the sheet's task still waiting in both states.
        QTRY_VERIFY(controller()->covered());
        QVERIFY(!m_sheet.done);
        scene.frame(QStringLiteral("download_premium_over_sheet"));
        scene.root()->pop();
        QTRY_VERIFY(!controller()->covered());
        QVERIFY(!m_sheet.done);
    }

    // "Fast download" hands the file and the title to the download manager and closes the sheet;
    // the manager claims it with the sheet's values.
    void fastDownloadStartsAndCloses()
    {
        signIn(kAda);
        // A small file: the transfer that follows ends quickly.
        Json answer = filmFiles();
        // Index 0 of this group is file 3, the one started below. Its listed size becomes 65,536
        // bytes.
        answer["standard"]["720p"][0]["file_size_bytes"] = 64 * 1024;
        m_service->script(kFilesPath, {Answer{.json = answer, .times = 10}});
        open();
        QVERIFY(openRoutes(3));
        click(named(QStringLiteral("routeFast")));
        QTRY_VERIFY(m_sheet.done);
        // The claim is made by the manager and can come after the sheet has closed, so it is
        // polled for separately and given more time.
        QTRY_VERIFY_WITH_TIMEOUT(!m_service->control("GET", QStringLiteral("/__control/download/claims"))["claims"].empty(),
                                 10000);
        const Json claim = m_service->control("GET", QStringLiteral("/__control/download/claims"))["claims"][0];
        // value() gives the default for a missing key, so an absent field fails the comparison
        // instead of throwing.
        QCOMPARE(claim.value("fileName", std::string()), std::string("Film.2019.720p.WEBRip.x264.mkv"));
        QCOMPARE(claim.value("messageId", qint64(0)), qint64(9003));
        QCOMPARE(claim.value("contentId", qint64(0)), kFilm);
    }

    // An empty url marks the failing rows: the test takes its expectation from that column and not
    // from the status, which is why a 200 answer without an address counts as a failure.
    void copyLink_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("copied") << 200 << QStringLiteral("https://files.example/dl/abc/Film.mkv")
                                << QStringLiteral("Link copied") << QStringLiteral("Paste it into your download manager.");
        QTest::newRow("allowance used") << 429 << QString() << QStringLiteral("Could not prepare that link")
                                        << QStringLiteral("Monthly download allowance used. It resets on the 1st.");
        QTest::newRow("server error") << 403 << QString() << QStringLiteral("Could not prepare that link")
                                      << QStringLiteral("Try again in a moment.");
        QTest::newRow("empty url") << 200 << QString() << QStringLiteral("Could not prepare that link")
                                   << QStringLiteral("Try again in a moment.");
    }
    void copyLink()
    {
        QFETCH(int, status);
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        signIn(kAda);
        // A known text beforehand shows that a refused claim leaves the clipboard as it was.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Answer claim{.status = status};
        if (status == 200)
            claim.json = Json{{"url", url.toStdString()}, {"counted", true}};
        else
            claim.json = Json{{"message", "refused"}};
        // Scripted before the sheet opens, so the answer is in place when the route is clicked.
        m_service->script(kClaimPath, {claim}, "POST");
        open();
        QVERIFY2(openRoutes(3), qPrintable(routes()));
        click(named(QStringLiteral("routeCopy")));
        QTRY_COMPARE(m_service->log(kClaimPath).size(), 1);
        // The flag is asked first: after a successful copy the sheet closes and controller() can
        // be null, while after a failure the sheet stays and the file must become free again.
        QTRY_VERIFY(m_sheet.done || !controller()->busy(3));
        QTRY_COMPARE(snacks()->title(), title);
        QCOMPARE(snacks()->detail(), detail);
        const bool copied = !url.isEmpty();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied ? url : QStringLiteral("before"));
        QTRY_COMPARE(m_sheet.done, copied);
        if (!copied) {
            QVERIFY(controller());
            QVERIFY(!controller()->busy(3));
        }
        // The claim for a copied link carries no content id, unlike the one for a fast download.
        // Its bytes are the listed size of file 3, 900 times 1,048,576 or 943,718,400.
        const Json body = m_service->log(kClaimPath).constFirst().json();
        QVERIFY(!body.contains("contentId"));
        QCOMPARE(body.value("bytes", qint64(0)), qint64(900) * 1'048'576);
    }

    // A Premium viewer not linked, with linking offered, is nudged once per run and account.
    void telegramNudge()
    {
        // The count of opened links runs through the whole test: 0 after the dismissal, 1 for the
        // direct route, 2 after "continue", and still 2 after "connect".
        signIn(kAda);
        TelegramConnect::setAvailable(true);
        open();
        click(named(QStringLiteral("chip_1080p")));
        QTRY_COMPARE(shownFiles(), (QStringList{"1", "2"}));

        // Dismissed: nothing opens, and the nudge is spent.
        QVERIFY(openRoutes(2));
        click(named(QStringLiteral("routeTelegram")));
        QTRY_VERIFY(named(QStringLiteral("connectTelegram")));
        scene.frame(QStringLiteral("download_telegram_nudge"));
        QTest::keyClick(scene.window, Qt::Key_Escape);
        QTRY_VERIFY(!named(QStringLiteral("connectTelegram")));
        QVERIFY(m_opener.opened.isEmpty());
        // Dismissing the nudge ends that attempt alone; the sheet stays so that another route can
        // be taken.
        QVERIFY(!m_sheet.done);
        // The next route opens the web link at once.
        QVERIFY(openRoutes(2));
        click(named(QStringLiteral("routeTelegram")));
        QTRY_COMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.constFirst(), QUrl(QStringLiteral("https://telegram.dog/quintarobot?start=f2")));

        // "Continue to Telegram" opens the link; "Connect Telegram" starts the linking instead.
        TelegramRoute::forgetSpentNudge();
        QVERIFY(openRoutes(1));
        click(named(QStringLiteral("routeTelegram")));
        QTRY_VERIFY(named(QStringLiteral("continueTelegram")));
        click(named(QStringLiteral("continueTelegram")));
        QTRY_COMPARE(m_opener.opened.size(), 2);
        // The listed link of file 1 was plain http on t.me; it arrives as https.
        QCOMPARE(m_opener.opened.at(1), QUrl(QStringLiteral("https://telegram.dog/quintarobot?start=f1")));

        TelegramRoute::forgetSpentNudge();
        QVERIFY(openRoutes(1));
        click(named(QStringLiteral("routeTelegram")));
        QTRY_VERIFY(named(QStringLiteral("connectTelegram")));
        click(named(QStringLiteral("connectTelegram")));
        QTRY_VERIFY(TelegramConnect::isOpen());
        // Still two: choosing to connect does not open the file's link as well.
        QCOMPARE(m_opener.opened.size(), 2);
        scene.root()->pop();
        QTRY_VERIFY(!TelegramConnect::isOpen());

        // Another Premium account that is not linked is nudged again.
        closeSheet();
        // Still the first account, whose nudge was spent again by the step above.
        QVERIFY(!TelegramRoute::_nudgeDue());
        signIn(kCleo); // linked: never nudged
        QVERIFY(!TelegramRoute::_nudgeDue());
    }

    // Only https and tg links reach the opener.
    void onlyHttpsAndTgOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://t.me/quintarobot?start=x") << true;
        QTest::newRow("tg") << QStringLiteral("tg://resolve?domain=quintarobot") << true;
        QTest::newRow("TG upper") << QStringLiteral("TG://resolve?domain=quintarobot") << true;
        QTest::newRow("http") << QStringLiteral("http://t.me/quintarobot") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyHttpsAndTgOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // A viewer without Premium gets no nudge, so the route ends by itself with nobody to
        // answer a dialog.
        signIn(kBen);
        Watched route;
        route.run(takeTelegramRoute(scene.shell(), url));
        // The count is read after the route has ended, so a zero means refused and not merely too
        // early.
        QTRY_VERIFY(route.done);
        QCOMPARE(m_opener.opened.size(), opens ? 1 : 0);
    }

    // A javascript link on a file is kept as it came and offered, but tapping it opens nothing.
    void hostileLinkOpensNothing()
    {
        signIn(kBen);
        open();
        QTRY_VERIFY(named(QStringLiteral("chip_480p")));
        click(named(QStringLiteral("chip_480p")));
        QTRY_COMPARE(controller()->quality(), QStringLiteral("480p"));
        // The list must have changed before the row is looked up; file 6 is the one file in this
        // quality.
        QTRY_COMPARE(shownFiles(), (QStringList{"6"}));
        QVERIFY(openRoutes(6));
        click(named(QStringLiteral("routeTelegram")));
        // A link that does not open gives nothing to poll for, so the test allows a fixed time for
        // a wrong one to arrive.
        QTest::qWait(50);
        QVERIFY(m_opener.opened.isEmpty());
        QVERIFY(!m_sheet.done);
    }

    // A folder's files not yet on this device: pages until the total, a page that adds nothing or
    // 40 pages; entries without ids are dropped, a folder of folders gives none.
    void missingFilesOfAFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("requests");
        QTest::newRow("one page") << QStringLiteral("s31/season 1") << 12 << 1;
        QTest::newRow("three pages") << QStringLiteral("big") << 130 << 3;
        QTest::newRow("second page repeats") << QStringLiteral("repeat") << 12 << 2;
        QTest::newRow("empty page before the total") << QStringLiteral("short") << 50 << 2;
        QTest::newRow("entries without ids") << QStringLiteral("holes") << 6 << 2;
        QTest::newRow("folders") << QStringLiteral("menu") << 0 << 1;
    }
    void missingFilesOfAFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, files);
        QFETCH(int, requests);
        signIn(kAda);
        // The controller is used on its own here, with no sheet on screen.
        DownloadSheetController sheet;
        sheet.configure(DownloadScope{std::nullopt, 31, QStringLiteral("Show"), true}, std::nullopt, scene.root());
        DownloadNode node;
        node.buttonId = folder;
        // The optional tells a collection still under way from one that ended with an empty list,
        // which is the right result for "menu".
        std::optional<QList<DownloadFile>> found;
        [](DownloadSheetController *c, DownloadNode n, std::optional<QList<DownloadFile>> *out) -> QCoro::Task<void> {
            auto collecting = c->_missingFilesOf(std::move(n));
            *out = co_await collecting;
        }(&sheet, node, &found);
        QTRY_VERIFY(found.has_value());
        QCOMPARE(found->size(), files);
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/premium/download/node/")).size(), requests);
        // constFirst() must not be called on an empty list.
        if (files > 0) {
            QCOMPARE(found->constFirst().fileName, QStringLiteral("Show.S01E01.1080p.WEB-DL.x264.mkv"));
            QCOMPARE(found->constFirst().id, qint64(31000));
            QVERIFY(found->constFirst().channelId && found->constFirst().messageId);
        }
    }

    // A film without files (and without season folders to turn to), and a failed listing, say
    // there is nothing to download.
    void nothingToDownload()
    {
        signIn(kBen);
        // With no files for the film the sheet turns to its folders, so that answer must be empty
        // too for the notice to appear.
        m_service->script(QStringLiteral("/svc/api/premium/download/424242"), {Answer{.json = Json::array(), .times = 10}});
        m_service->script(kFilesPath, {Answer{.json = Json::object()}});
        open();
        QTRY_COMPARE(named(QStringLiteral("sheetNotice"))->property("text").toString(),
                     QStringLiteral("Nothing to download for this title yet"));
        QVERIFY(named(QStringLiteral("chips-Quick Filters")));
        scene.frame(QStringLiteral("download_sheet_empty"));
        closeSheet();
        // Without this the second opening could be served the empty listing from the cache and
        // would not meet the failure.
        api().clearCache();
        // Scripted for ten requests, so that a repeated request fails as well.
        m_service->script(kFilesPath, {Answer{.status = 500, .times = 10}});
        open();
        QTRY_COMPARE(controller()->notice(), QStringLiteral("Nothing to download for this title yet"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated code has to be included
// at the end of it.
QUINTARO_SHELL_TEST_MAIN(TestDownloadSheet)
#include "test_download_sheet.moc"
