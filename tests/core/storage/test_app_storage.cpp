// The preference store and the platform folders: values survive a reopen, kinds stay apart,
// and every refusal is logged each time but reported once per kind.

#include "core/storage/app_storage.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <sys/stat.h>

namespace {

// Permission bits of a path, or -1 when stat fails, which equals no real mode. The mask drops the
// file type and the sticky bit, so 01777 reads as 0777.
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

AppStorage::RootGetter folder(const QString &path)
{
    return [path]() -> std::optional<QString> { return path; };
}

// A root getter that fails by throwing. The lambda spells out its return type because a body that
// only throws would be deduced as void. It keeps just the pointer, so the text must outlive the
// getter, as the string literals passed here do.
AppStorage::RootGetter refusing(const char *why)
{
    return [why]() -> std::optional<QString> { throw std::runtime_error(why); };
}

// Runs a task to its end in a nested event loop, so a plain test slot can use the result. A task
// that never finishes would hang the test here.
template<typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

// Each test works in a temporary folder of its own, builds an AppStorage from a Config that points
// into it, and reads the outcome from returned values, the files on disk, the log and m_reports.
class TestAppStorage : public QObject
{
    Q_OBJECT

private:
    // Refusals as the reporter received them, each written "context|text".
    QStringList m_reports;

    // None of these folders exists yet: QTemporaryDir makes only the outer one. Whatever a test
    // finds beneath it was made by the storage or by the test itself.
    AppStorage::Config configIn(const QString &dir)
    {
        AppStorage::Config c;
        c.prefsFile = dir + "/support/preferences.sqlite";
        c.support = folder(dir + "/support");
        c.temporary = folder(dir + "/tmp");
        c.documents = folder(dir + "/documents");
        c.downloads = folder(dir + "/downloads");
        return c;
    }

private slots:
    // Runs before every test and every data row. The record of reported kinds and the reporter are
    // static, shared by all AppStorage objects, so without the reset a kind refused in one test
    // would stay unreported in the next.
    void init()
    {
        m_reports.clear();
        AppStorage::resetReportedRefusals();
        AppStorage::setRefusalReporter([this](const QString &text, const QString &context) {
            m_reports << context + "|" + text;
        });
    }

    void preferencesSurviveAReopen()
    {
        QTemporaryDir dir;
        {
            // The inner block destroys the first storage before the second opens the same file, so
            // what is read back below comes from disk and not from memory.
            AppStorage storage(configIn(dir.path()));
            PrefStore *prefs = run(storage.prefs());
            QVERIFY(prefs);
            QVERIFY(prefs->setString("qn:search:recent", "x"));
            QVERIFY(prefs->setBool("qn:shell:railCollapsed:v1", true));
            QVERIFY(prefs->setInt("count", -42));
            QVERIFY(prefs->setDouble("ratio", 0.1));
            // A list stored as comma-joined text would come back as four entries, "a", "b", "c"
            // and "", instead of these three.
            QVERIFY(prefs->setStringList("list", {"a", "b,c", ""}));
            QVERIFY(prefs->setString("big", QString(1'000'000, QChar(u'é'))));
            QVERIFY(prefs->setString("empty", QString())); // a null text is an empty value
        }
        AppStorage storage(configIn(dir.path()));
        PrefStore *prefs = run(storage.prefs());
        QCOMPARE(prefs->getString("qn:search:recent"), "x");
        QCOMPARE(prefs->getBool("qn:shell:railCollapsed:v1"), true);
        QCOMPARE(prefs->getInt("count"), -42);
        QCOMPARE(prefs->getDouble("ratio"), 0.1);
        QCOMPARE(prefs->getStringList("list"), QStringList({"a", "b,c", ""}));
        // size() counts UTF-16 units, one for each é. Its UTF-8 form has two bytes each, so a byte
        // count mistaken for the length would give 2,000,000.
        QCOMPARE(prefs->getString("big")->size(), 1'000'000);
        // An absent key would give no value and fail here. QString treats null and empty as equal,
        // so this tells stored from missing, not null from empty.
        QCOMPARE(prefs->getString("empty"), QString(""));
        QVERIFY(prefs->remove("count"));
        QCOMPARE(prefs->getInt("count"), std::nullopt);
    }

    void aValueOfAnotherKindGivesNothing()
    {
        QTemporaryDir dir;
        AppStorage storage(configIn(dir.path()));
        PrefStore *prefs = run(storage.prefs());
        // The text "1" would convert neatly to the number 1 or to true, so getting nothing below
        // shows that the kind is checked and no conversion is tried.
        prefs->setString("k", "1");
        QCOMPARE(prefs->getInt("k"), std::nullopt);
        QCOMPARE(prefs->getBool("k"), std::nullopt);
        QCOMPARE(prefs->getString("k"), "1");
        QVERIFY(prefs->contains("k"));
        QVERIFY(!prefs->contains("other"));
    }

    void keysByPrefixTakeThePrefixLiterally()
    {
        QTemporaryDir dir;
        AppStorage storage(configIn(dir.path()));
        PrefStore *prefs = run(storage.prefs());
        for (const char *key : {"qn:catalogue:v1:e:a", "qn:catalogue:v1:index", "qn%catalogue", "qn_x", "other"})
            prefs->setString(key, "1");
        QCOMPARE(prefs->keys("qn:catalogue:v1:"), QStringList({"qn:catalogue:v1:e:a", "qn:catalogue:v1:index"}));
        // Were the prefix used as an SQL LIKE pattern, % would stand for any run of characters and
        // _ for any single one; "qn%" and "qn_" would then each bring in all four keys that start
        // with "qn".
        QCOMPARE(prefs->keys("qn%"), QStringList({"qn%catalogue"}));
        QCOMPARE(prefs->keys("qn_"), QStringList({"qn_x"}));
        QCOMPARE(prefs->keys().size(), 5);
    }

    void refusalsAreLoggedEachTimeAndReportedOncePerKind()
    {
        QTemporaryDir dir;
        // An ordinary file where a folder is needed: nothing can be created beneath it, which
        // gives a dependable failure whatever the user's rights.
        QFile blocker(dir.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppStorage::Config c = configIn(dir.path());
        c.prefsFile = dir.path() + "/file/preferences.sqlite"; // its folder cannot exist
        c.downloads = refusing("no downloads folder");
        AppStorage storage(c);
        LogCapture log;
        QCOMPARE(run(storage.prefs()), nullptr);
        // The first failure is not remembered as final: the second call tries again and logs
        // again, hence two log lines but one report.
        QCOMPARE(run(storage.prefs()), nullptr);
        QCOMPARE(log.lines().filter("[storage] prefs: ").size(), 2);
        QCOMPARE(m_reports.size(), 1);
        // Only the start is compared, because the reason after it comes from the system or the
        // database. The downloads text below is the test's own and is compared whole.
        QVERIFY(m_reports[0].startsWith("storage|storage_refused/prefs: "));

        QCOMPARE(run(storage.ensure(dir.path() + "/file")), std::nullopt); // a file is in the way
        QCOMPARE(run(storage.downloads()), std::nullopt);
        // One report each for prefs, directory and root/downloads: kinds are counted separately,
        // so an earlier refusal of one does not silence another.
        QCOMPARE(m_reports.size(), 3);
        QVERIFY(m_reports[1].startsWith("storage|storage_refused/directory: "));
        QCOMPARE(m_reports[2], "storage|storage_refused/root/downloads: no downloads folder");
        QVERIFY(log.contains("[storage] root/downloads: no downloads folder"));
    }

    void folders()
    {
        QTemporaryDir dir;
        AppStorage storage(configIn(dir.path()));
        QCOMPARE(run(storage.temporary()), dir.path() + "/tmp");
        QVERIFY(QFileInfo(dir.path() + "/tmp").isDir());
        // The support folder handed out is a subfolder of the configured root, not the root
        // itself.
        QCOMPARE(run(storage.supportDir()), dir.path() + "/support/resume_cache");
        QVERIFY(QFileInfo(dir.path() + "/support/resume_cache").isDir());
        // Three missing levels are made in one call, and the path comes back directly, with no
        // task to wait for.
        QCOMPARE(storage.ensureSync(dir.path() + "/a/b/c"), dir.path() + "/a/b/c");
        QVERIFY(QFileInfo(dir.path() + "/a/b/c").isDir());
        QVERIFY(m_reports.isEmpty());
    }

    // A refusal before anyone takes reports is not counted as reported: the next one of its
    // kind, once the error box is up, is.
    void aRefusalBeforeTheReporterIsReportedLater()
    {
        QTemporaryDir dir;
        AppStorage::Config c = configIn(dir.path());
        // A folder, inside this test's own: no database opens there.
        c.prefsFile = dir.path() + "/not-a-database";
        QVERIFY(QDir().mkpath(c.prefsFile));
        AppStorage storage(c);
        // Takes away the reporter that init() installed, so the first refusal below has nobody to
        // receive it.
        AppStorage::setRefusalReporter({});
        QCOMPARE(run(storage.prefs()), nullptr);
        AppStorage::setRefusalReporter([this](const QString &text, const QString &context) {
            m_reports << context + "|" + text;
        });
        QCOMPARE(run(storage.prefs()), nullptr);
        // Exactly one: had the unheard refusal marked its kind as reported, the list would be
        // empty.
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(m_reports[0].startsWith("storage|storage_refused/prefs: "));
    }

    // A preference path given in a shared folder (the machine's temporary folder, open to all
    // with the sticky bit) leaves that folder as it was: only the program's own folder is
    // narrowed.
    void theFolderAroundAGivenPathKeepsItsMode()
    {
        QTemporaryDir dir;
        const QString shared = dir.path() + "/shared";
        QVERIFY(QDir().mkpath(shared));
        // The mode is set by chmod because folder creation is subject to the umask, which would
        // usually strip the write bits for others.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        AppStorage::Config c = configIn(dir.path());
        c.prefsFile = shared + "/preferences.sqlite";
        AppStorage storage(c);
        QVERIFY(run(storage.prefs()));
        // modeOf() masks the sticky bit away, so this compares the nine permission bits alone.
        QCOMPARE(modeOf(shared), 0777);
        QCOMPARE(modeOf(c.prefsFile), 0600);
    }

    // What the program keeps is the viewer's alone: folders it makes 0700, the preference
    // database and its log 0600, also where an earlier build left them open to all.
    void foldersAndPreferencesAreTheViewersAlone_data()
    {
        QTest::addColumn<bool>("leftOpenBefore");
        QTest::newRow("first run") << false;
        QTest::newRow("left open by an earlier build") << true;
    }
    void foldersAndPreferencesAreTheViewersAlone()
    {
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir dir;
        const QString prefsFile = dir.path() + "/support/preferences.sqlite";
        if (leftOpenBefore) {
            QVERIFY(QDir().mkpath(dir.path() + "/support"));
            // Qt's flags use one hex digit each for owner, user, group and others, so 0x7555 sets
            // mode 0755 and 0x6444 below sets 0644.
            QFile::setPermissions(dir.path() + "/support", QFile::Permissions(0x7555));
            QFile old(prefsFile);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            QFile::setPermissions(prefsFile, QFile::Permissions(0x6444));
        }
        {
            AppStorage storage(configIn(dir.path()));
            PrefStore *prefs = run(storage.prefs());
            QVERIFY(prefs);
            // A write makes sure the write-ahead log exists. SQLite normally deletes that log when
            // the last connection closes, so the modes are checked while the storage is still
            // alive.
            QVERIFY(prefs->setString("k", "v"));
            QVERIFY(storage.ensureSync(dir.path() + "/downloads/Quintaro/records"));
            QCOMPARE(modeOf(dir.path() + "/support"), 0700);
            QCOMPARE(modeOf(prefsFile), 0600);
            QCOMPARE(modeOf(prefsFile + "-wal"), 0600);
            // Each level is checked, since a parent made on the way could otherwise keep the wider
            // default mode.
            for (const char *made : {"/downloads", "/downloads/Quintaro", "/downloads/Quintaro/records"})
                QCOMPARE(modeOf(dir.path() + made), 0700);
        }
    }

    // The support subfolder depends on its root. When the root is refused, that is the single
    // report; no second one follows for the subfolder.
    void supportDirWithoutSupportReportsTheRoot()
    {
        QTemporaryDir dir;
        AppStorage::Config c = configIn(dir.path());
        c.support = refusing("no application support");
        AppStorage storage(c);
        QCOMPARE(run(storage.supportDir()), std::nullopt);
        QCOMPARE(m_reports, QStringList({"storage|storage_refused/root/support: no application support"}));
    }

    // A getter has two ways to give no folder: throwing is a refusal and is reported, while
    // returning nothing is a normal answer and stays silent.
    void aPlatformWithoutTheFolderGivesNothingQuietly()
    {
        QTemporaryDir dir;
        AppStorage::Config c = configIn(dir.path());
        c.downloads = []() -> std::optional<QString> { return std::nullopt; };
        AppStorage storage(c);
        QCOMPARE(run(storage.downloads()), std::nullopt);
        QVERIFY(m_reports.isEmpty());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestAppStorage)
#include "test_app_storage.moc"
