// With no secret service reachable the session lives in memory for the run: the jar works,
// "[cookies]" says why nothing is kept, and no cookie value lands anywhere on disk.

#include "support/client_rig.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QDirIterator>
#include <QTest>

namespace {

// Created before the application: the whole process sees no session bus and a private home.
QTemporaryDir *g_home = nullptr;

constexpr char kValue[] = "s3cr3tSessionValue";

bool anyFileHolds(const QString &dir, const QByteArray &needle)
{
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

class TestCookieJarOffline : public QObject
{
    Q_OBJECT

private slots:
    void theSessionLivesInMemoryOnly()
    {
        QTemporaryDir dir;
        TestClock clock;
        AppStorage storage(storageIn(dir.path()));
        SecureStore secure(testKeychainService());
        CookieJar jar(secure, storage, clock);
        LogCapture log;

        settle(jar.load());
        QVERIFY(log.contains("[cookies] secure read failed: "));
        QVERIFY(!jar.hasSession());

        jar.storeSetCookie(QByteArray("sid=") + kValue + "; Max-Age=600");
        QCOMPARE(jar.header(), QByteArray("sid=") + kValue);
        QVERIFY(settle(jar.adopt("other", "x")).value.value_or(false)); // true even though unsaved
        settle(jar.flush());
        QVERIFY(log.contains("[cookies] secure write failed: "));

        // Signing out cannot delete what the store holds: the mark says so for the next start.
        settle(jar.clear());
        QVERIFY(log.contains("[cookies] secure delete failed: "));
        QCOMPARE((*settle(storage.prefs()).value)->getBool(QString::fromLatin1(CookieJar::kSignedOutKey)),
                 std::optional<bool>(true));

        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(kValue), qPrintable(line));
        PrefStore *prefs = *settle(storage.prefs()).value;
        QVERIFY(!prefs->contains(QString::fromLatin1(CookieJar::kLegacyPrefKey)));
        QVERIFY(!anyFileHolds(dir.path(), kValue));
        QVERIFY(!anyFileHolds(g_home->path(), kValue));
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    QTemporaryDir home;
    g_home = &home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quintaro-no-bus");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QCoreApplication app(argc, argv);
    TestCookieJarOffline test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_cookie_jar_offline.moc"
