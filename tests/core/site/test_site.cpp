// The service origin's development override and the site's own hosts.

#include "core/site/site.h"
#include "support/test_main.h"

#include <QTest>

// Checks how a development override of a service origin is accepted, normalised or refused, and
// which hosts count as the site's own. Two slots are table-driven: the `_data` slot fills rows and
// its partner runs once per row. Between them, the environment slot relies on being the first here
// to read the episode hosts, so a test added above it must not call their getters.
class TestSite : public QObject
{
    Q_OBJECT

private slots:
    void originOverride_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("accepted"); // empty: refused
        QTest::newRow("https") << "https://staging.example.net" << "https://staging.example.net";
        // Scheme, host and port survive; the host is lower-cased and the lone trailing slash
        // dropped.
        QTest::newRow("https with port and slash") << "https://Staging.example.net:8443/" << "https://staging.example.net:8443";
        QTest::newRow("http on loopback") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
        QTest::newRow("http on IPv6 loopback") << "http://[::1]:8080" << "http://[::1]:8080";
        QTest::newRow("http elsewhere") << "http://example.net" << "";
        // Plain HTTP is taken for the literal loopback addresses above, not for a name that
        // usually resolves to one.
        QTest::newRow("http to a name") << "http://localhost:8080" << "";
        QTest::newRow("with a path") << "https://example.net/svc" << "";
        QTest::newRow("with user info") << "https://user@example.net" << "";
        QTest::newRow("with a query") << "https://example.net?x=1" << "";
        QTest::newRow("other scheme") << "ftp://example.net" << "";
        QTest::newRow("no host") << "https://" << "";
    }
    void originOverride()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, accepted);
        QCOMPARE(acceptedOrigin(candidate), accepted);
    }

    void episodeHostsOverride()
    {
        // Each host is read once per process: the environment is set before the first read.
        qputenv("QUINTARO_TVMAZE_ORIGIN", "http://127.0.0.1:9/");
        qputenv("QUINTARO_EPISODE_GUIDE_ORIGIN", "http://guide.example.net");
        qunsetenv("QUINTARO_TVMAZE_IMAGE_ORIGIN");
        QCOMPARE(tvMazeOrigin(), QStringLiteral("http://127.0.0.1:9"));
        // Plain HTTP away from loopback is refused: the compiled-in https origin stays.
        QVERIFY(episodeGuideOrigin().startsWith(QLatin1String("https://")));
        QVERIFY(tvMazeImageOrigin().startsWith(QLatin1String("https://")));
        // The compiled-in origin must already be in accepted form, so passing it through changes
        // nothing.
        QCOMPARE(acceptedOrigin(tvMazeImageOrigin()), tvMazeImageOrigin());
    }

    void siteHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("own");
        // With no domains this would be empty, and the first and last rows would then contradict
        // each other.
        const QString main = siteDomains().value(0);
        QTest::newRow("main") << main << true;
        QTest::newRow("capitals, www and a trailing dot") << "WWW." + main.toUpper() + "." << true;
        QTest::newRow("another subdomain") << "api." + main << false;
        // The site's domain stands at the front here, so matching by prefix would wrongly take it.
        QTest::newRow("lookalike") << main + ".evil.net" << false;
        QTest::newRow("empty") << "" << false;
    }
    void siteHosts()
    {
        QFETCH(QString, host);
        QFETCH(bool, own);
        QCOMPARE(isSiteHost(host), own);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSite)
#include "test_site.moc"
