// The download folder: the root and series folders, choosing a folder through the picker, the
// move of finished downloads to a new root (never over a file that is there), the stored
// preferences, and showing a file through a file manager on the session bus.

#include "engine_rig.h"

#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "features/download/engine/download_guards.h"
#include "features/download/engine/download_location.h"
#include "features/download/engine/download_meta_store.h"
#include "features/download/engine/download_prefs.h"
#include "features/download/engine/download_reveal.h"

#include "support/test_main.h"

#include <QDBusConnection>
#include <QDir>
#include <QTest>

namespace {

// Stands in for the desktop dialog. Only the folder pick gives a settable answer; both file picks
// answer nullopt, as a cancelled dialog does.
class FakePicker final : public FilePicker
{
public:
    // Unset means the viewer cancelled. A set but empty string is a separate case, and
    // pickFolder() has a row for each.
    std::optional<QString> folder;
    int asked = 0;
    QCoro::Task<std::optional<QString>> pickFile(PickRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QStringList>> pickFiles(PickRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> pickFolder(PickRequest) override
    {
        ++asked;
        co_return folder;
    }
};

// The file manager's D-Bus face, as the desktop offers it.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Calls append here instead of replacing the list, so a second ShowItems call would show up in
    // the comparison.
    QStringList shown;

public slots:
    // The method name and the argument types (a string list, then a string) form the D-Bus
    // signature callers look for. Changing either makes the call miss this slot.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown += uris;
    }
};

// Makes the parent folders first, since QFile::open does not create them. The file closes when the
// helper returns, so its size can be read right after. A failed QVERIFY leaves only this helper:
// the calling test runs on, already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// C++ builds the base first and then the members in the order they are declared. The location is
// handed the store, the meta store, the picker and the pick, so it has to stay the last member; it
// is then also the first to be destroyed.
struct LocationRig : EngineRig {
    DownloadMetaStore meta{store};
    FakePicker picker;
    FilePick pick{FilePick::kGuard, [](const QString &, const QString &, int) {}};
    DownloadLocation location;

    // The last dependency is the folder as shown to the viewer. It differs on purpose from the
    // real root under "/downloads", so a test can tell which of the two a method used.
    explicit LocationRig(const QString &dir)
        : EngineRig(dir),
          location(DownloadLocation::Deps{store, storage, engine, meta, clock, &picker, &pick,
                                          dir + QStringLiteral("/shown-downloads")})
    {
    }
};

} // namespace

// Lets the outcome travel through a column of the test table, which stores its values by meta
// type. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(FolderPickOutcome)

class TestDownloadLocation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the root is expected when no folder was chosen. It reads m_dir, so it can be called
    // only once init() has run.
    QString defaultRoot() const { return m_dir->path() + QStringLiteral("/downloads/Quintaro"); }

private slots:
    // Runs before each test and before each row of a table. Assigning the new folder destroys the
    // old one with its contents, so no row sees files or stored keys from the row before.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void rootAndSeriesFolders()
    {
        LocationRig rig(m_dir->path());
        QCOMPARE(QCoro::waitFor(rig.location.resolveRoot()), defaultRoot());
        // Resolving the root also creates it: the temporary folder was empty before the call
        // above.
        QVERIFY(QFileInfo(defaultRoot()).isDir());
        // For something that is not a series the title plays no part, and the root itself is the
        // answer.
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(false, QStringLiteral("Film"))), defaultRoot());
        // The colon turns into a space and the two spaces then collapse into one: "The: Show"
        // gives "The Show".
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(true, QStringLiteral("The: Show"))),
                 defaultRoot() + QStringLiteral("/The Show"));
        // A title of forbidden characters leaves no folder name, so the episodes go straight into
        // the root instead of failing.
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(true, QStringLiteral("???"))), defaultRoot());
        QCOMPARE(rig.location.displayPath(), m_dir->path() + QStringLiteral("/shown-downloads/Quintaro"));
        // The label is the last two segments of the shown path, joined by a backslash on every
        // platform.
        QCOMPARE(rig.location.displayLabel(), QStringLiteral("shown-downloads\\Quintaro"));
        // A folder two levels deep that does not exist yet counts as ready. The relative path in
        // the next check is refused.
        QVERIFY(QCoro::waitFor(DownloadLocation::folderReady(m_dir->path() + QStringLiteral("/new/folder"))));
        QVERIFY(!QCoro::waitFor(DownloadLocation::folderReady(QStringLiteral("Quintaro"))));
    }

    // In a download folder others can write to, a link planted at a series' folder name would
    // take its episodes elsewhere: the series goes into the root instead, and nothing is made
    // where the link points.
    void aPlantedSeriesFolderLinkIsNotFollowed()
    {
        LocationRig rig(m_dir->path());
        // The root is resolved first because that creates it; QFile::link cannot make a link
        // inside a folder that is missing.
        const QString root = QCoro::waitFor(rig.location.resolveRoot());
        const QString elsewhere = m_dir->path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, root + QStringLiteral("/The Show")));
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(true, QStringLiteral("The Show"))), root);
        // This link points at nothing. QFileInfo::exists follows links and answers false for it,
        // so an existence check alone would take the name for free, and creating the folder could
        // then act through the link.
        QVERIFY(QFile::link(m_dir->path() + QStringLiteral("/not-there"), root + QStringLiteral("/Other Show")));
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(true, QStringLiteral("Other Show"))), root);
        QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/not-there")));
        // A folder of its own is used as before.
        QCOMPARE(QCoro::waitFor(rig.location.resolveFor(true, QStringLiteral("Own Show"))),
                 root + QStringLiteral("/Own Show"));
    }

    // Qt Test fills the table before init() makes the folder of a row, so the real path is not
    // known here. Rows write "%1" for it and pickFolder() puts the path in.
    void pickFolder_data()
    {
        QTest::addColumn<QString>("picked"); // "<none>": the viewer cancelled; "%1": the test folder
        QTest::addColumn<FolderPickOutcome>("outcome");
        QTest::newRow("cancelled") << QStringLiteral("<none>") << FolderPickOutcome::cancelled;
        // An empty answer is treated like a cancelled dialog, not reported as an unusable folder.
        QTest::newRow("empty") << QString() << FolderPickOutcome::cancelled;
        QTest::newRow("the file system root") << QStringLiteral("/") << FolderPickOutcome::unusable;
        QTest::newRow("content address") << QStringLiteral("content://x/y") << FolderPickOutcome::unusable;
        // The parent "a-file" is an ordinary file that the test writes, so no folder can be made
        // below it, whatever rights the user has.
        QTest::newRow("not writable") << QStringLiteral("%1/a-file/inside") << FolderPickOutcome::unusable;
        QTest::newRow("relative") << QStringLiteral("films") << FolderPickOutcome::unusable;
        QTest::newRow("usable") << QStringLiteral("%1/films") << FolderPickOutcome::chosen;
    }

    // Runs one answer of the dialog through the whole choice and checks the outcome, the stored
    // key and the state of the folder.
    void pickFolder()
    {
        QFETCH(QString, picked);
        QFETCH(FolderPickOutcome, outcome);
        LocationRig rig(m_dir->path());
        // Sets up both rows that need something on disk: the file that blocks "%1/a-file/inside"
        // and the folder that "%1/films" names.
        writeFile(m_dir->path() + QStringLiteral("/a-file"), "x");
        QDir().mkpath(m_dir->path() + QStringLiteral("/films"));
        // arg() is called only on text that holds "%1", because QString::arg prints a warning when
        // there is no place marker to fill.
        rig.picker.folder = picked == QLatin1String("<none>") ? std::nullopt
                                                              : std::optional(picked.contains(QLatin1String("%1"))
                                                                                  ? picked.arg(m_dir->path())
                                                                                  : picked);
        QSignalSpy changed(&rig.location, &DownloadLocation::changed);
        QCOMPARE(QCoro::waitFor(rig.location.pickFolder()), outcome);
        // One question per call: an unusable answer is reported to the caller and the dialog does
        // not open again.
        QCOMPARE(rig.picker.asked, 1);
        const bool chosen = outcome == FolderPickOutcome::chosen;
        // Any outcome other than chosen leaves the location without a root of its own.
        QCOMPARE(rig.location.customRoot().has_value(), chosen);
        if (chosen) {
            QCOMPARE(rig.store.read(QLatin1String(DownloadLocation::kRootKey)), m_dir->path() + QStringLiteral("/films"));
            // Trying out whether the folder can be used must leave nothing behind. QDir::Hidden is
            // in the filter so that a leftover dot file would count too.
            QVERIFY(QDir(m_dir->path() + QStringLiteral("/films")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
        }
    }

    // Choosing another root moves finished downloads: films into the root, series into their
    // folders. A file that is already at the target stays; so does the one that would replace it.
    void chooseMovesFinishedDownloads()
    {
        // The four file contents have telling lengths: "film" 4, "episode" 7, "mine" 4 and
        // "theirs" 6 bytes. The sizes checked later therefore show which of the two clash.mkv
        // files lies where.
        const QString old = defaultRoot();
        const QString next = m_dir->path() + QStringLiteral("/elsewhere");
        writeFile(old + QStringLiteral("/film.mkv"), "film");
        writeFile(old + QStringLiteral("/The Show/S01E01.mkv"), "episode");
        writeFile(old + QStringLiteral("/clash.mkv"), "mine");
        writeFile(next + QStringLiteral("/clash.mkv"), "theirs");
        writeFile(old + QStringLiteral("/partial.mkv.part"), "half");
        {
            // The seeding rig lives in its own block. It has to be gone before LocationRig opens
            // the same folder, so that the engine starts from the finished task list.
            StoreRig seed(m_dir->path());
            // Builds one stored task. Status 3 is paired with progress 100 and is the one that
            // gets moved; the task with status 6 has progress 50 and stays.
            const auto task = [](const char *id, const QString &dir, const char *name, int status) {
                return Json{{"id", id}, {"url", "https://x.test/f"}, {"dir", dir.toStdString()}, {"name", name},
                            {"status", status}, {"progress", status == 3 ? 100 : 50}, {"t", 1}};
            };
            const Json list = Json::array({task("dt_1_0", old, "film.mkv", 3),
                                           task("dt_2_1", old + QStringLiteral("/The Show"), "S01E01.mkv", 3),
                                           task("dt_3_2", old, "clash.mkv", 3), task("dt_4_3", old, "partial.mkv", 6)});
            seed.store.writeNow(QLatin1String(DesktopDownloadEngine::kStoreKey), QString::fromStdString(list.dump()));
            DownloadMetaStore meta(seed.store);
            // Only dt_2_1 gets a record. The series flag and the title in it send the episode to
            // "The Show" below the new root; the films have no record and go into the root itself.
            QCoro::waitFor(meta.remember("dt_2_1", DownloadMeta{.title = QStringLiteral("The Show"), .series = true}));
        }
        LocationRig rig(m_dir->path());
        QCoro::waitFor(rig.location.choose(next));

        QCOMPARE(sizeOf(next + QStringLiteral("/film.mkv")), qint64(4));
        QCOMPARE(sizeOf(next + QStringLiteral("/The Show/S01E01.mkv")), qint64(7));
        QVERIFY(!QFileInfo::exists(old + QStringLiteral("/film.mkv")));
        QCOMPARE(sizeOf(next + QStringLiteral("/clash.mkv")), qint64(6)); // theirs, untouched
        QCOMPARE(sizeOf(old + QStringLiteral("/clash.mkv")), qint64(4));  // mine stays
        // The stored folder of a task has to follow its file, or the task would point at a place
        // the file has left. For the same reason dt_3_2 keeps the old folder: its file could not
        // move.
        QCOMPARE(rig.engine.task("dt_1_0")->dir, next);
        QCOMPARE(rig.engine.task("dt_2_1")->dir, next + QStringLiteral("/The Show"));
        QCOMPARE(rig.engine.task("dt_3_2")->dir, old);
        QCOMPARE(rig.engine.task("dt_4_3")->dir, old); // unfinished: not moved
        QVERIFY(QFileInfo(old).isDir()); // not empty: kept

        // Choosing the root again changes nothing; the default root back moves them home, and
        // the emptied root goes.
        QCOMPARE(QCoro::waitFor(rig.location.migrateCompletedDownloads(next)), 0);
        // Clears what the first move left in the old root, so that nothing is in the way of the
        // files coming home and the way back starts from a known state.
        QFile::remove(old + QStringLiteral("/clash.mkv"));
        QFile::remove(old + QStringLiteral("/partial.mkv.part"));
        QDir().rmdir(old + QStringLiteral("/The Show"));
        QCoro::waitFor(rig.engine.remove("dt_4_3", false));
        // No value means the default root. The stored key is removed in that case, not filled with
        // the default path, as the next check shows.
        QCoro::waitFor(rig.location.choose(std::nullopt));
        QVERIFY(!rig.store.read(QLatin1String(DownloadLocation::kRootKey)));
        QCOMPARE(sizeOf(old + QStringLiteral("/film.mkv")), qint64(4));
        QCOMPARE(rig.engine.task("dt_1_0")->dir, old);
    }

    void migrationRunsOncePerRun()
    {
        LocationRig rig(m_dir->path());
        // The flag has to be unset at the start, or the check at the end would prove nothing.
        QVERIFY(!rig.store.readBool(QLatin1String(DownloadLocation::kMigratedKey)));
        QCoro::waitFor(rig.location.migrateIfNeeded());
        // A second call in the same run has to finish normally too and leave the flag set.
        QCoro::waitFor(rig.location.migrateIfNeeded());
        QCOMPARE(rig.store.readBool(QLatin1String(DownloadLocation::kMigratedKey)), true);
    }

    void preferences()
    {
        {
            // The value is written and the rig closed before the preferences open the same store,
            // so load() has something to find.
            StoreRig seed(m_dir->path());
            seed.store.writeBoolNow(QLatin1String(DownloadPrefs::kWifiOnlyKey), true);
        }
        StoreRig rig(m_dir->path());
        DownloadPrefs prefs(rig.store);
        QSignalSpy changed(&prefs, &DownloadPrefs::changed);
        // Both loads are started before either is waited for. Together they may announce one
        // change only, which the count of 1 checks.
        auto first = prefs.load();
        auto second = prefs.load();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(changed.count(), 1);
        QVERIFY(prefs.wifiOnly());
        QCoro::waitFor(prefs.rememberQuality(QStringLiteral("1080p")));
        // Remembering the quality that is already set announces nothing: one signal from loading
        // and one from the first "1080p" make 2.
        QCoro::waitFor(prefs.rememberQuality(QStringLiteral("1080p")));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(rig.store.read(QLatin1String(DownloadPrefs::kQualityKey)), QStringLiteral("1080p"));
        // No quality removes the key, so the store does not keep an empty text in its place.
        QCoro::waitFor(prefs.rememberQuality(std::nullopt));
        QVERIFY(!rig.store.read(QLatin1String(DownloadPrefs::kQualityKey)));
        // 50LL << 30 is 50 GiB, or 53,687,091,200 bytes; the LL keeps the shift in 64 bits, where
        // an int would overflow. With a null first argument the start is confirmed, although the
        // Wi-Fi-only preference is on.
        QVERIFY(QCoro::waitFor(confirmMeteredStart(nullptr, 50LL << 30, 2000, &prefs)));
    }

    void revealShowsTheFileSelected()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus (scripts/test runs one)");
        FakeFileManager manager;
        // The object goes on the bus before the service name, so whoever sees the name can already
        // reach the object.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        // The space and the "#" are there to test the encoding. An unencoded "#" would begin the
        // fragment of the address and cut the file name short.
        const QString file = m_dir->path() + QStringLiteral("/a film #1.mkv");
        writeFile(file, "x");
        QList<QUrl> opened;
        // The callback records every address that would be opened and reports success. While a
        // file manager answers on the bus it must not be called at all.
        QCoro::waitFor(revealDownload(file, {QString(), [&opened](const QUrl &u) { opened << u; return true; }}));
        // The file manager gets a fully encoded file address that ends in "a%20film%20%231.mkv".
        QCOMPARE(manager.shown, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        QVERIFY(opened.isEmpty());
        // Takes the fake off the bus so that the next call finds no file manager. The object also
        // lives on the stack, so its registration should not outlast the test.
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));

        // No file manager on the bus: its folder opens, never the file itself.
        QCoro::waitFor(revealDownload(file, {QString(), [&opened](const QUrl &u) { opened << u; return true; }}));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir->path())});
    }

    void spaceComplaintText()
    {
        // The free bytes come first, then the needed bytes, then the number of queued files. Units
        // step by 1024: 3 * 1024 * 1024 bytes read "3.0 MB" and 1024 bytes read "1.0 KB".
        QCOMPARE(spaceComplaint(1024, 3 * 1024 * 1024, 2),
                 QStringLiteral("Not enough free space: 3.0 MB needed, 1.0 KB free (with 2 queued files)."));
    }
};

// The Q_OBJECT classes are declared in a .cpp, so the .moc include has to follow them; without it
// their meta objects are missing at link time.
QUINTARO_TEST_GUILESS_MAIN(TestDownloadLocation)
#include "test_download_location.moc"
