// The import card on the program's root view against the stand-in, as a viewer uses it: Me, then
// Settings, the card opening by itself for a running import and following it to its end; an IMDb
// export chosen in the real chooser and imported; links to the browser; files that are refused
// before they are read. The poll's clock is a manual scheduler; frames grabbed.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/file_picker.h"
#include "core/platform/mac_window.h"
#include "core/session/auth_service.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/motion.h"
#include "core/widgets/app_snack_bar.h"
#include "features/me/widgets/import_section/import_section_controller.h"
#include "support/client_rig.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

// A file's entry in the list of the chooser on screen.
QQuickItem *importChooserEntry(QQuickItem *under, const QUrl &file)
{
    // The delegate's type is not included here, so an entry is recognised by part of its class
    // name and its file is read through the property system. An entry only matches when its url
    // equals the given one exactly, and the result is null while the list has no such entry, which
    // lets callers poll.
    for (QQuickItem *item : allItems(under))
        if (QByteArray(item->metaObject()->className()).contains("FileDialogDelegate") && item->property("file").toUrl() == file)
            return item;
    return nullptr;
}

// 64-bit FNV-1a: each byte is XORed in first and the multiplication comes after, wrapping modulo
// 2^64 as unsigned arithmetic does. Empty input gives the starting value. The import test compares
// this with the fnv1a field the service reports for the uploaded file.
std::uint64_t importFnv1a(const QByteArray &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would widen to 0xFFFFFFFFFFFFFFE9 and flip the
        // upper 56 bits of the hash; the cast keeps the XOR to the low eight.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Takes the place of the browser: QDesktopServices calls a handler's slot by name, so this has to
// be a QObject with open(QUrl) declared as a slot. The urls are kept in the order they arrive.
class ImportBrowserCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Each test function starts from a reset service, an empty client cache and a newly loaded wide
// window, and ends signed out with the scene unloaded. The helpers look items up by object name. A
// failed QVERIFY or QTRY check inside a helper returns from that helper only, so the calling test
// goes on to its next line.
class TestImportSectionRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    // m_scheduler is constructed from this clock, so the clock must stay declared above it:
    // members are built in declaration order and destroyed in reverse.
    TestClock m_clock;
    ManualScheduler m_scheduler{m_clock};
    QTemporaryDir m_dir;

    // Climbs from the content item to the item that has no parent, so that searches cover the
    // window's whole item tree; the chooser's entries are looked up from here too.
    QQuickItem *top() const
    {
        QQuickItem *item = scene.window->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }
    QQuickItem *visible(const QString &name) const { return findVisible(top(), name); }
    QQuickItem *card() const { return visible(QStringLiteral("importSection")); }
    // Reads the controller from the card itself, so the tests look at the same object the
    // interface uses. Null while the card is not on screen, so callers wait for it in
    // openSettings() before they dereference it.
    ImportSectionController *ctl() const
    {
        QQuickItem *c = card();
        return c ? c->property("controller").value<ImportSectionController *>() : nullptr;
    }
    // A missing item gives a readable marker rather than a null dereference, so a QTRY_COMPARE can
    // poll before the item exists and a failure says why.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("(not shown)");
    }

    // waitFor() runs an event loop until the sign-in coroutine has finished, so the caller can go
    // on as if it were a plain call.
    void signIn(const TestAccount &account)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    // Scrolls an item of the Me list into view, since a mouse click only reaches what lies inside
    // the window. Items outside that list are left where they are.
    void reveal(QQuickItem *item)
    {
        QVERIFY(item);
        QQuickItem *list = visible(QStringLiteral("meScroller"));
        if (!list || !list->isAncestorOf(item))
            return;
        // Mapped to the list's viewport, not its content, so y changes with scrolling and contentY
        // has to be added back to get a scroll target.
        const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
        // With a list 700 high, an item at y 650 and 40 high ends at 690, past 580, so contentY
        // grows by 570 and the item lands 80 below the top edge, unless the end of the content
        // stops it sooner.
        if (y < 0 || y + item->height() > list->height() - 120) {
            // Content shorter than the list would make the upper bound negative, and std::clamp is
            // undefined when its upper bound is below its lower one.
            const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
            list->setProperty("contentY", std::clamp(list->property("contentY").toReal() + y - 80, 0.0, most));
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        }
    }
    void press(QQuickItem *item)
    {
        reveal(item);
        // Checked again because a failure in reveal() leaves only reveal(), and the click below
        // needs an item.
        QVERIFY(item);
        scene.click(item);
    }

    // The wide layout is entered through the account footer and the narrow one through the dock,
    // so the window must have its final size before this is called.
    void openSettings()
    {
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("accountFooter")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_VERIFY(visible(QStringLiteral("meTab_settings")));
        scene.click(visible(QStringLiteral("meTab_settings")));
        QTRY_VERIFY(card());
        QTRY_VERIFY(ctl());
    }

    void openCard()
    {
        // Whether an import is running decides if the card opens by itself, so isOpen() is read
        // only once the lookup has been made and the requests are synced. Pressing the header on
        // an earlier state could act on a card that is about to open. The count must be exactly
        // one; a second lookup would fail the wait.
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/imports/letterboxd/latest")), 1);
        QVERIFY(syncRequests(api()));
        if (!ctl()->isOpen())
            press(findVisible(card(), QStringLiteral("settingsCardHeader")));
        QTRY_VERIFY(visible(QStringLiteral("importForm")));
    }

    // The viewer presses the attach button, goes to the file's folder in the chooser, clicks it
    // and opens it.
    void chooseInDialog(const QString &path)
    {
        press(visible(QStringLiteral("importAttach")));
        QTRY_VERIFY(QuickFilePicker::instance().openDialog());
        QObject *dialog = QuickFilePicker::instance().openDialog();
        QTRY_VERIFY(dialog->property("visible").toBool());
        // Sets the folder directly in place of clicking through directories; the file is then
        // picked by a real click on its entry.
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        {
            QQuickItem *entry = nullptr;
            // The folder is listed in the background, so the search is repeated, with the
            // assignment made anew on each try, until the entry turns up.
            QTRY_VERIFY_WITH_TIMEOUT((entry = importChooserEntry(top(), QUrl::fromLocalFile(path))) != nullptr, 10000);
            QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
            QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
        }
        // The dialog is held as a plain QObject, so accept is invoked by name; the picker giving
        // up its dialog marks the end of the choice.
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(!QuickFilePicker::instance().openDialog());
    }

    // Returns an empty path when the file cannot be opened or is written short. The file is closed
    // on return, so the caller gets a path to complete contents.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Puts an import job at the given step into the service through its control route. Returns the
    // job's id, or an empty string if the answer has none.
    QString plantJob(const TestAccount &account, int step)
    {
        const Json answer = m_service->control("POST", QStringLiteral("/__control/imports/job"),
                                               Json{{"user", account.id}, {"step", step}});
        return QString::fromStdString(answer.value("id", std::string()));
    }

    // The point of a link in a step's text, found as the pointer would.
    QPoint linkPoint(QQuickItem *text, const QString &address)
    {
        // Probes the text on a 3-pixel grid and returns the first hit in scene coordinates, ready
        // for a mouse event; (-1, -1) means the address was not found.
        for (qreal y = 2; y < text->height(); y += 3)
            for (qreal x = 2; x < text->width(); x += 3) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
                if (link == address)
                    return text->mapToScene(QPointF(x, y)).toPoint();
            }
        return {-1, -1};
    }

    // Once the title matches, the detail is compared without waiting, as both belong to the same
    // message. The last wait also requires an empty queue, so a second message behind the expected
    // one fails the test.
    void waitForSnack(const QString &title, const QString &detail)
    {
        SnackQueue *queue = snackQueueFor(card());
        QVERIFY(queue);
        QTRY_COMPARE(queue->title(), title);
        QCOMPARE(queue->detail(), detail);
        QTRY_VERIFY(queue->waiting() == 0 && queue->phase() == SnackQueue::Shown);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // Bar widths are compared as soon as the layout has settled, so they must not still be
        // moving towards their value.
        Motion::instance().setAnimationsOff(true);
        // With the manual scheduler in place, the card's polls run only when a test advances the
        // clock.
        ImportSectionServices::replace(ImportSectionServices{&api(), &m_scheduler, nullptr, {}});
    }
    // The replacement holds the address of m_scheduler, a member of this object, so it is dropped
    // before the object goes.
    void cleanupTestCase() { ImportSectionServices::replace(std::nullopt); }

    void init()
    {
        m_service->reset();
        // An answer cached by an earlier test could stand in for a request, and openCard() counts
        // requests.
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
        // As start-up does: the choosers open on this window.
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // An import running at sign-in: the card opens by itself with the panel alone, follows the
    // job every 2 s and ends on "Import finished" above a fresh form.
    void aRunningImportIsFollowedToItsEnd()
    {
        // Planted before sign-in, so the card's first lookup already finds a running import.
        plantJob(kAda, 0);
        signIn(kAda);
        openSettings();
        QTRY_VERIFY(visible(QStringLiteral("importJobPanel")));
        QVERIFY(ctl()->isOpen());
        QVERIFY(!visible(QStringLiteral("importForm")));
        QVERIFY(!visible(QStringLiteral("importAttach")));
        QCOMPARE(textOf(QStringLiteral("importJobTitle")), QStringLiteral("Importing\u2026"));
        QCOMPARE(textOf(QStringLiteral("importJobDetail")), QStringLiteral("0 of 0"));
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        // At 0 of 0 there is no ratio to draw, and the bar shows 4% of its track: 20 on a track
        // 500 wide.
        QCOMPARE(visible(QStringLiteral("importJobFill"))->width(), visible(QStringLiteral("importJobTrack"))->width() * 0.04);

        m_scheduler.advance(2000);
        QTRY_COMPARE(textOf(QStringLiteral("importJobDetail")), QStringLiteral("40 of 120 \u00B7 31 added so far"));
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        // Evaluated from the left in floating point, so a track of 480 gives 160; 40 / 120 on its
        // own would be integer division and give 0.
        QCOMPARE(visible(QStringLiteral("importJobFill"))->width(), visible(QStringLiteral("importJobTrack"))->width() * 40 / 120);
        scene.frame(QStringLiteral("import_running_wide"));
        m_scheduler.advance(2000);
        QTRY_COMPARE(textOf(QStringLiteral("importJobTitle")), QStringLiteral("Finishing up\u2026"));
        m_scheduler.advance(2000);
        QTRY_COMPARE(textOf(QStringLiteral("importJobTitle")), QStringLiteral("Import finished"));
        QCOMPARE(textOf(QStringLiteral("importJobDetail")), QStringLiteral("112 added \u00B7 8 unmatched"));
        QVERIFY(!visible(QStringLiteral("importJobTrack")));
        QTRY_VERIFY(visible(QStringLiteral("importForm")));
        // Nothing left on the scheduler shows that polling ended with the job.
        QCOMPARE(m_scheduler.pending(), 0);
        scene.frame(QStringLiteral("import_finished_wide"));
    }

    // The whole road as ada: IMDb, a link to the browser, ratings.csv chosen on disk, the
    // start, the bar to "Import finished"; the service got the file intact.
    void anImdbExportIsImported()
    {
        signIn(kAda);
        openSettings();
        QVERIFY(!ctl()->isOpen());
        QVERIFY(!visible(QStringLiteral("importBody")));
        openCard();
        press(visible(QStringLiteral("importSource_imdb")));
        QTRY_COMPARE(visible(QStringLiteral("importAttach"))->property("label").toString(), QStringLiteral("Attach IMDb CSV"));
        QVERIFY(visible(QStringLiteral("importOption_watched")));
        // The IMDb source offers the watched option but neither likes nor reviews.
        QVERIFY(!visible(QStringLiteral("importOption_liked")));
        QVERIFY(!visible(QStringLiteral("importOption_reviews")));
        QVERIFY(!visible(QStringLiteral("importStart"))->isEnabled());

        // A link in the steps goes to the browser.
        ImportBrowserCatcher catcher;
        // Https urls opened through QDesktopServices now go to the catcher, so no real browser
        // starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QQuickItem *step = visible(QStringLiteral("importStep_1"));
        reveal(step);
        const QPoint at = linkPoint(step, QStringLiteral("https://www.imdb.com/list/watchlist"));
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(catcher.opened.size(), 1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened.first(), QUrl(QStringLiteral("https://www.imdb.com/list/watchlist")));

        // Watched off by a click on its row.
        press(visible(QStringLiteral("importOption_watched")));
        QTRY_VERIFY(!ctl()->options().watched);

        QByteArray csv = "Const,Your Rating,Date Rated,Title\n";
        // Rows run from tt1000000 to tt1001999, about 65 kB in all, so the comparison covers far
        // more than a few lines.
        for (int i = 0; i < 2000; ++i)
            csv += "tt" + QByteArray::number(1000000 + i) + ",8,2024-01-01,Film " + QByteArray::number(i) + "\n";
        const QString ratings = writeFile(QStringLiteral("ratings.csv"), csv);
        chooseInDialog(ratings);
        QTRY_COMPARE(visible(QStringLiteral("importAttach"))->property("label").toString(), QStringLiteral("ratings.csv"));
        QTRY_VERIFY(visible(QStringLiteral("importStart"))->isEnabled());
        scene.frame(QStringLiteral("import_imdb_attached_wide"));

        press(visible(QStringLiteral("importStart")));
        QTRY_VERIFY(visible(QStringLiteral("importJobPanel")));
        QVERIFY(!visible(QStringLiteral("importForm")));
        const QString id = ctl()->job()->id;
        // This read goes to the service directly and moves the job on by one step, which the loop
        // further down counts on.
        const auto read = settle(api().getJson(QStringLiteral("/api/imports/letterboxd/") + id, {}, false));
        QVERIFY(read.ok());
        const Json files = (*read.value)["job"]["files"];
        QCOMPARE(files.size(), size_t(1));
        QCOMPARE(QString::fromStdString(files[0]["name"].get<std::string>()), QStringLiteral("ratings.csv"));
        QCOMPARE(QString::fromStdString(files[0]["contentType"].get<std::string>()), QStringLiteral("text/csv"));
        // The hash arrives as decimal text, so the local one is turned into the same form;
        // equality shows that the bytes arrived unchanged and in order.
        QCOMPARE(QString::fromStdString(files[0]["fnv1a"].get<std::string>()), QString::number(importFnv1a(csv)));
        QCOMPARE(QString::fromStdString((*read.value)["job"]["source"].get<std::string>()), QStringLiteral("imdb"));

        // Matching, finishing, finished: one step per read (the read above took the first).
        for (const char *detail : {"40 of 120 \u00B7 31 added so far", "110 of 120 \u00B7 96 added so far",
                                   "112 added \u00B7 8 unmatched"}) {
            m_scheduler.advance(2000);
            // Waits for each poll's answer to reach the screen before the clock moves again, so no
            // stage is skipped.
            QTRY_COMPARE(textOf(QStringLiteral("importJobDetail")), QString::fromUtf8(detail));
        }
        QTRY_COMPARE(textOf(QStringLiteral("importJobTitle")), QStringLiteral("Import finished"));
        QTRY_VERIFY(visible(QStringLiteral("importForm")));
        // The fresh form has dropped the attached file but kept the chosen source.
        QCOMPARE(visible(QStringLiteral("importAttach"))->property("label").toString(), QStringLiteral("Attach IMDb CSV"));
        QVERIFY(visible(QStringLiteral("importSource_imdb")));
        scene.frame(QStringLiteral("import_imdb_finished_wide"));
    }

    // Files refused before they are read, each with its message; nothing is attached.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("sparse 201 MiB") << "sparse" << "That file is too large" << "Exports up to 200 MB can be imported.";
        QTest::newRow("opens but cannot be read") << "unreadable" << "That file could not be read" << "mem-export.zip";
        QTest::newRow("FIFO") << "fifo" << "That file could not be read" << "pipe-export.zip";
        QTest::newRow("link to the zero device") << "zero" << "That file could not be read" << "zero-export.zip";
        QTest::newRow("wrong kind") << "txt" << "Wrong kind of file" << "Choose the .zip file exported by Letterboxd.";
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        signIn(kAda);
        openSettings();
        openCard();
        QString path;
        bool listed = true;
        if (kind == u"sparse") {
            path = m_dir.filePath(QStringLiteral("big-export.zip"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Grows the file without writing data. 201 MiB is 210,763,776 bytes, which is over the
            // limit whether 200 MB is read as 200,000,000 or as 209,715,200.
            QVERIFY(f.resize(qint64(201) << 20));
        } else if (kind == u"unreadable") {
            path = m_dir.filePath(QStringLiteral("mem-export.zip"));
            // All rows share m_dir, and link() fails when the name is taken. Removing a link takes
            // away the link, not its target.
            QFile::remove(path);
            // On Linux this opens, but a read at offset 0 fails because nothing is mapped there,
            // so the error only shows up at the read. The message names the link, not its target.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else if (kind == u"fifo") {
            path = m_dir.filePath(QStringLiteral("pipe-export.zip"));
            QFile::remove(path);
            // An ordinary open for reading would block here until a writer came, and none does.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            listed = false;
        } else if (kind == u"zero") {
            path = m_dir.filePath(QStringLiteral("zero-export.zip"));
            QFile::remove(path);
            // A device that reports size 0 and never reaches an end: a size check alone would let
            // it pass, and reading to the end would never finish.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
            listed = false;
        } else {
            path = writeFile(QStringLiteral("notes.txt"), "not an export");
            listed = false;
        }
        if (listed) {
            chooseInDialog(path);
        } else {
            // Qt's own chooser lists neither FIFOs nor devices, nor names outside its filter; the
            // platform's choosers take a typed name, which arrives here the same way.
            settle(ctl()->attachChosen({path}));
        }
        waitForSnack(title, detail);
        QCOMPARE(visible(QStringLiteral("importAttach"))->property("label").toString(), QStringLiteral("Attach Letterboxd ZIP"));
        QVERIFY(ctl()->files().isEmpty());
        QFile::remove(path);
    }

    // Narrow: the dock's Me opens the same card.
    void narrowWindow()
    {
        // Resized before openSettings(), which picks its way in by the layout of the moment.
        QVERIFY(scene.resize(800, 800));
        signIn(kAda);
        openSettings();
        openCard();
        press(visible(QStringLiteral("importSource_trakt")));
        QTRY_COMPARE(visible(QStringLiteral("importAttach"))->property("label").toString(), QStringLiteral("Attach Trakt ZIP"));
        reveal(card());
        scene.frame(QStringLiteral("import_trakt_narrow"));
    }
};

// The moc output is included below because the Q_OBJECT classes are defined in this .cpp and not
// in a header.
QUINTARO_SHELL_TEST_MAIN(TestImportSectionRootView)
#include "test_import_section_root_view.moc"
