// The session cookie jar over the real secure store (Secret Service in a private session).

#include "support/client_rig.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QDirIterator>
#include <QTest>

namespace {


// Drives a session cookie jar through receiving, expiry, loading, migration, adoption and
// clearing, and checks both the request header it builds and the text it leaves in the keychain.
// The rig gives a test its own folder, clock and preferences, but the keychain entry is shared by
// the whole run, so init() removes it before a test or data row starts. The jar saves in the
// background: stored() and the destructor flush first, so a check sees finished writes and no
// write outlives the rig. A second jar over the same rig stands for the next start of the
// application.
struct JarRig {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    SecureStore secure{testKeychainService()};
    std::unique_ptr<CookieJar> jar = std::make_unique<CookieJar>(secure, storage, clock);

    ~JarRig() { settle(jar->flush()); }

    std::optional<QString> stored()
    {
        settle(jar->flush());
        const auto read = settle(secure.read(QString::fromLatin1(CookieJar::kSecureKey)));
        return read.value->value;
    }
    // With nothing in the keychain this parses "null", so the result is a JSON null and not a
    // parse error.
    Json storedJson() { return Json::parse(stored().value_or("null").toStdString()); }
    void putStored(const QString &text)
    {
        QVERIFY(settle(secure.write(QString::fromLatin1(CookieJar::kSecureKey), text)).value->ok);
    }
    PrefStore &prefs() { return **settle(storage.prefs()).value; }
    QByteArray header() { return jar->header().value_or("<none>"); }
    void receive(const QByteArray &setCookie) { jar->storeSetCookie(setCookie); }
};

} // namespace

class TestCookieJar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without an unlocked keyring these tests prove nothing; say so plainly.
        SecureStore probe(testKeychainService());
        const auto written = settle(probe.write(QStringLiteral("probe"), QStringLiteral("1")));
        QVERIFY2(written.value->ok, qPrintable("no secure store: " + written.value->error));
        settle(probe.remove(QStringLiteral("probe")));
    }
    void init()
    {
        // The keychain outlives the rigs and their temporary folders, so a cookie left by one test
        // would be loaded by the next. The removal must report ok for an absent entry too, as
        // parsesSetCookie stores nothing.
        SecureStore store(testKeychainService());
        QVERIFY(settle(store.remove(QString::fromLatin1(CookieJar::kSecureKey))).value->ok);
    }

    void parsesSetCookie_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("name");  // empty: refused
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expiresMs"); // -1: none
        // The expected times are worked out from this clock, while the test body parses with
        // another TestClock. They agree because a new TestClock starts at the same moment each
        // time.
        const qint64 now = TestClock().nowMs();
        QTest::newRow("plain") << QByteArray("a=1") << QByteArray("a") << QByteArray("1") << qint64(-1);
        // Spaces around the name and the value are trimmed, but quotes belong to the value and are
        // kept.
        QTest::newRow("attributes ignored") << QByteArray(" sid = \"q\" ; Path=/; Domain=x; Secure; HttpOnly")
                                            << QByteArray("sid") << QByteArray("\"q\"") << qint64(-1);
        // Max-Age counts seconds and the jar counts milliseconds: 3600 becomes now + 3,600,000.
        QTest::newRow("Max-Age") << QByteArray("a=1; Max-Age=3600") << QByteArray("a") << QByteArray("1") << now + 3'600'000;
        // The lower-case attribute also shows that attribute names match in either case.
        QTest::newRow("Max-Age wins over Expires")
            << QByteArray("a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT; max-age=60") << QByteArray("a")
            << QByteArray("1") << now + 60'000;
        QTest::newRow("Expires") << QByteArray("a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT") << QByteArray("a")
                                 << QByteArray("1") << qint64(1'445'412'480'000);
        // An unreadable Max-Age counts as absent: the cookie is kept, without an expiry, and not
        // refused.
        QTest::newRow("Max-Age not a number") << QByteArray("a=1; Max-Age=soon") << QByteArray("a") << QByteArray("1") << qint64(-1);
        QTest::newRow("space in the name") << QByteArray("a b=1") << QByteArray() << QByteArray() << qint64(-1);
        QTest::newRow("space in the value") << QByteArray("a=x y") << QByteArray() << QByteArray() << qint64(-1);
        QTest::newRow("no pair") << QByteArray("HttpOnly") << QByteArray() << QByteArray() << qint64(-1);
    }
    void parsesSetCookie()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(qint64, expiresMs);
        const auto cookie = SessionCookie::fromSetCookie(line, TestClock().nowMs());
        // An empty name column means the line must be refused, and the rest of the row is then not
        // compared.
        QCOMPARE(cookie.has_value(), !name.isEmpty());
        if (!cookie)
            return;
        QCOMPARE(cookie->name, name);
        QCOMPARE(cookie->value, value);
        QCOMPARE(cookie->expiresMs.value_or(-1), expiresMs);
    }

    void answersSetAndReplaceInJarOrder()
    {
        JarRig rig;
        QVERIFY(!rig.jar->hasSession());
        QCOMPARE(rig.header(), "<none>");
        // One call can carry several Set-Cookie lines, separated by a line feed.
        rig.receive("a=1\nb=2");
        QCOMPARE(rig.header(), "a=1; b=2");
        rig.receive("a=3");
        QCOMPARE(rig.header(), "a=3; b=2"); // a keeps its place
        QVERIFY(rig.jar->hasSession());
        QCOMPARE(dumpJson(rig.storedJson()), R"({"a":{"value":"3"},"b":{"value":"2"}})");
    }

    // Four ways a service can delete a cookie. Each must take "a" out of the jar and out of the
    // keychain, and leave "b" alone.
    void deletions_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::newRow("Max-Age 0") << QByteArray("a=x; Max-Age=0");
        QTest::newRow("negative Max-Age") << QByteArray("a=x; Max-Age=-1");
        QTest::newRow("empty value") << QByteArray("a=");
        QTest::newRow("Expires in the past") << QByteArray("a=x; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    }
    void deletions()
    {
        QFETCH(QByteArray, setCookie);
        JarRig rig;
        rig.receive("a=1\nb=2");
        // Checking the stored form first makes sure that "a" had reached the keychain, so its
        // absence below is a real deletion.
        QCOMPARE(dumpJson(rig.storedJson()), R"({"a":{"value":"1"},"b":{"value":"2"}})");
        rig.receive(setCookie);
        QCOMPARE(rig.header(), "b=2");
        QCOMPARE(dumpJson(rig.storedJson()), R"({"b":{"value":"2"}})");
    }

    void maxAgeExpiryIsFixedWhenReceived()
    {
        JarRig rig;
        const qint64 received = rig.clock.nowMs();
        rig.receive("a=1; Max-Age=3600");
        QCOMPARE(rig.storedJson()["a"]["expires"].get<qint64>(), received + 3'600'000);
        rig.clock.advance(10'000);
        // Receiving "b" saves the jar again, 10 seconds later. The expiry of "a" must be written
        // back unchanged, not counted anew from the current time.
        rig.receive("b=2");
        QCOMPARE(rig.storedJson()["a"]["expires"].get<qint64>(), received + 3'600'000);
        // 10,000 + 3,590,001 = 3,600,001 ms since "a" arrived, one millisecond past its hour.
        rig.clock.advance(3'590'001);
        QCOMPARE(rig.header(), "b=2"); // expired, dropped before the header is built
        QVERIFY(rig.jar->hasSession());
    }

    void loadsTheStoredForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("header");
        // One millisecond before the clock's start is enough to count as expired.
        const QString past = QString::number(TestClock().nowMs() - 1);
        const QString future = QString::number(TestClock().nowMs() + 60'000);
        QTest::newRow("bare text") << R"({"a":"abc"})" << QByteArray("a=abc");
        QTest::newRow("object") << R"({"a":{"value":"1","expires":)" + future + "},\"b\":{\"value\":\"2\"}}" << QByteArray("a=1; b=2");
        QTest::newRow("expired, dropped at once") << R"({"a":{"value":"1","expires":)" + past + "}}" << QByteArray("<none>");
        // A stored null loads as a cookie with an empty value, whereas receiving "a=" deletes the
        // cookie.
        QTest::newRow("null value") << R"({"a":{"value":null}})" << QByteArray("a=");
        // An entry that is neither text nor an object costs just itself; "b" still loads.
        QTest::newRow("other kinds skipped") << R"({"a":[1],"b":"2"})" << QByteArray("b=2");
        // Here "b" is well formed and comes first, yet it is lost too: a wrong type inside an
        // entry discards the whole stored text.
        QTest::newRow("number value empties all") << R"({"b":"2","a":{"value":42}})" << QByteArray("<none>");
        QTest::newRow("text expiry empties all") << R"({"a":{"value":"1","expires":"soon"}})" << QByteArray("<none>");
        // The number still fits a signed 64-bit integer, so it is the jar's own range that refuses
        // it.
        QTest::newRow("expiry out of range") << R"({"a":{"value":"1","expires":9000000000000000000}})" << QByteArray("<none>");
        QTest::newRow("name the rules refuse") << R"({"a b":"1"})" << QByteArray("<none>");
        QTest::newRow("not JSON") << "a=1" << QByteArray("<none>");
        QTest::newRow("not an object") << "[1]" << QByteArray("<none>");
    }
    void loadsTheStoredForm()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, header);
        JarRig rig;
        rig.putStored(stored);
        // Capturing starts after the rig and the stored text are in place, so the lines checked
        // come from loading and building the header.
        LogCapture log;
        settle(rig.jar->load());
        QCOMPARE(rig.header(), header);
        QVERIFY(log.lines().isEmpty()); // unreadable text empties the jar silently
    }

    void migratesTheLegacyPreference()
    {
        JarRig rig;
        // The old preference holds both forms, bare text and object. Both must come out of the
        // keychain as objects, in the same order.
        rig.prefs().setString(QString::fromLatin1(CookieJar::kLegacyPrefKey), R"({"sid":"abc","t":{"value":"1"}})");
        LogCapture log;
        settle(rig.jar->load());
        QCOMPARE(rig.header(), "sid=abc; t=1");
        QCOMPARE(rig.stored(), QStringLiteral(R"({"sid":{"value":"abc"},"t":{"value":"1"}})"));
        QVERIFY(!rig.prefs().contains(QString::fromLatin1(CookieJar::kLegacyPrefKey)));
        QVERIFY(log.contains("[cookies] migrated 2 to the keystore"));
        // The log gives the number of cookies moved but must not show their values.
        QVERIFY(!log.contains("abc"));
    }

    // The migrated session was kept in the clear: after the move no file of the store holds it.
    void theMigratedPlaintextLeavesNoTraceOnDisk()
    {
        JarRig rig;
        // A long, distinctive value, so a match in a binary file cannot be chance.
        const QByteArray secret = "PlaintextSessionValue0123456789";
        rig.prefs().setString(QString::fromLatin1(CookieJar::kLegacyPrefKey),
                              QStringLiteral(R"({"sid":"%1"})").arg(QString::fromLatin1(secret)));
        settle(rig.jar->load());
        QCOMPARE(rig.header(), "sid=" + secret);
        // Looking the key up would not be enough: SQLite can leave deleted bytes in free pages or
        // in files beside the database. Hence the raw bytes of every file are searched, hidden
        // ones and subfolders included.
        QDirIterator it(rig.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secret), qPrintable(file.fileName()));
        }
    }

    // A sign-out whose delete the keychain refused leaves a mark; the next start honours it
    // (nobody signed in, the stored session deleted), and a later sign-in lifts it.
    void aSignedOutMarkKeepsTheStoredSessionUnused()
    {
        JarRig rig;
        rig.putStored(R"({"sid":{"value":"abc"}})");
        rig.prefs().setBool(QString::fromLatin1(CookieJar::kSignedOutKey), true);
        settle(rig.jar->load());
        QVERIFY(!rig.jar->hasSession());
        QCOMPARE(rig.stored(), std::nullopt);
        QVERIFY(!rig.prefs().contains(QString::fromLatin1(CookieJar::kSignedOutKey)));

        // The mark is set again by hand, since the load above has just removed it.
        rig.prefs().setBool(QString::fromLatin1(CookieJar::kSignedOutKey), true);
        QVERIFY(*settle(rig.jar->adopt("sid", "new")).value);
        QVERIFY(!rig.prefs().contains(QString::fromLatin1(CookieJar::kSignedOutKey)));
        // If the mark had survived the sign-in, this jar would delete the new session instead of
        // loading it.
        CookieJar next(rig.secure, rig.storage, rig.clock);
        settle(next.load());
        QCOMPARE(next.header(), std::optional<QByteArray>("sid=new"));
    }

    // An answer to a request of a session that ended meanwhile sets nothing.
    void cookiesOfAnEndedSessionAreDropped()
    {
        JarRig rig;
        // The epoch stands for the session a request was sent in. beginSession() and clear() both
        // move it on, so a cookie handed in with an older epoch no longer matches and is ignored.
        const quint64 before = rig.jar->epoch();
        rig.jar->beginSession();
        rig.jar->storeSetCookie("sid=late", before);
        QCOMPARE(rig.header(), "<none>");
        rig.jar->storeSetCookie("sid=now", rig.jar->epoch());
        QCOMPARE(rig.header(), "sid=now");
        const quint64 signedIn = rig.jar->epoch();
        settle(rig.jar->clear());
        rig.jar->storeSetCookie("sid=back", signedIn);
        QVERIFY(!rig.jar->hasSession());
        QCOMPARE(rig.stored(), std::nullopt);
    }

    void withNothingStoredTheJarStaysEmptyAndNothingIsWritten()
    {
        JarRig rig;
        settle(rig.jar->load());
        QVERIFY(!rig.jar->hasSession());
        // No entry at all, which is different from an entry holding an empty object.
        QCOMPARE(rig.stored(), std::nullopt);
    }

    // Adopting cleans the value but not the name. "ab\ncd" becomes "abcd", while ";,;" has nothing
    // left after cleaning and is refused like an empty value.
    void adopt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("adopted");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("plain") << "sid" << "abc" << true << QByteArray("sid=abc");
        QTest::newRow("line feed removed") << "sid" << "ab\ncd" << true << QByteArray("sid=abcd");
        QTest::newRow("only separators") << "sid" << ";,;" << false << QByteArray("<none>");
        QTest::newRow("space stays refused") << "sid" << "a b" << false << QByteArray("<none>");
        QTest::newRow("name never cleaned") << "s;d" << "abc" << false << QByteArray("<none>");
        QTest::newRow("empty value") << "sid" << "" << false << QByteArray("<none>");
        QTest::newRow("empty name") << "" << "abc" << false << QByteArray("<none>");
    }
    void adopt()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, adopted);
        QFETCH(QByteArray, header);
        JarRig rig;
        LogCapture log;
        QCOMPARE(*settle(rig.jar->adopt(name, value)).value, adopted);
        QCOMPARE(rig.header(), header);
        if (adopted) {
            // Skips the name and the equals sign: in "sid=abcd" the value starts at index 4.
            QCOMPARE(rig.storedJson()[name.toStdString()]["value"].get<std::string>(), header.mid(name.size() + 1).toStdString());
        } else if (!name.isEmpty() && !value.isEmpty()) {
            // An empty name or value is refused too, but this test expects no log line for it.
            QVERIFY(log.contains("[cookies] refused an adopted cookie: "));
            for (const QString &line : log.lines())
                QVERIFY2(value.size() < 3 || !line.contains(value), qPrintable(line));
        }
    }

    void clearRemovesEveryCopy()
    {
        JarRig rig;
        // The jar never loads here, so the old preference is not migrated first; clear() itself
        // has to delete it.
        rig.prefs().setString(QString::fromLatin1(CookieJar::kLegacyPrefKey), R"({"old":"1"})");
        rig.receive("sid=abc");
        settle(rig.jar->clear());
        QVERIFY(!rig.jar->hasSession());
        QCOMPARE(rig.stored(), std::nullopt);
        QVERIFY(!rig.prefs().contains(QString::fromLatin1(CookieJar::kLegacyPrefKey)));
    }

    void roundTripThroughTheKeychain()
    {
        JarRig first;
        first.receive("sid=abc; Max-Age=600\ntheme=dark");
        // The second jar reads the keychain, so the first one's writes must be finished by now.
        settle(first.jar->flush());
        CookieJar second(first.secure, first.storage, first.clock);
        settle(second.load());
        const auto cookies = second.cookies();
        QCOMPARE(cookies.size(), 2);
        QCOMPARE(cookies[0].name, "sid");
        QCOMPARE(cookies[0].value, "abc");
        // The exact expiry is stored, not the seconds left: 600 s after the clock's unchanged
        // time.
        QCOMPARE(cookies[0].expiresMs, first.clock.nowMs() + 600'000);
        QCOMPARE(cookies[1].name, "theme");
        QCOMPARE(cookies[1].expiresMs, std::nullopt);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCookieJar)
#include "test_cookie_jar.moc"
