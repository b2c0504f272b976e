/*
 * Checks how a web link becomes a title id and how one running instance receives the links of
 * later launches. Sample links go straight to the parser. The socket tests build several
 * LinkChannel objects in one process: the first to claim a name plays the running program, later
 * ones play new launches. A link given with the first claim waits until DeepLinks::start passes it
 * to the opener; forwarded links arrive through the event loop. The handler is driven by static
 * calls, so its state outlives a test and has to be stopped after each one.
 */
#include "core/deep_link/deep_links.h"
#include "core/deep_link/link_channel.h"
#include "core/site/site.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link on the site this build knows as its own (the rows below are written for quintaro.app).
QString onSite(QString link)
{
    return link.replace(QStringLiteral("quintaro.app"), siteDomains().value(0));
}

} // namespace

class TestDeepLinks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, even when a failed check returned
    // early, so the handler is not left started on a channel that was local to the test.
    void cleanup() { DeepLinks::stop(); }

    void contentIdOf_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<qint64>("id"); // 0: no id
        QTest::newRow("plain") << "https://quintaro.app/content/42" << qint64(42);
        QTest::newRow("www") << "https://www.quintaro.app/content/42" << qint64(42);
        QTest::newRow("upper-case scheme and host") << "HTTPS://QUINTARO.APP/content/42" << qint64(42);
        QTest::newRow("trailing slash") << "https://quintaro.app/content/42/" << qint64(42);
        // Empty segments do not count: "content" and "42" are still the two that matter.
        QTest::newRow("doubled slashes") << "https://quintaro.app//content//42" << qint64(42);
        QTest::newRow("http") << "http://quintaro.app/content/7" << qint64(7);
        QTest::newRow("query and fragment ignored") << "https://quintaro.app/content/9?x=1#top" << qint64(9);
        QTest::newRow("capital segment") << "https://quintaro.app/Content/42" << qint64(0);
        QTest::newRow("zero") << "https://quintaro.app/content/0" << qint64(0);
        QTest::newRow("negative") << "https://quintaro.app/content/-3" << qint64(0);
        // Qt's own number conversion accepts a leading plus, so turning the segment into a number
        // is not enough to refuse this row.
        QTest::newRow("plus sign") << "https://quintaro.app/content/+42" << qint64(0);
        QTest::newRow("letters") << "https://quintaro.app/content/abc" << qint64(0);
        // About 10^20, while a qint64 ends near 9.2 * 10^18: the value must be refused, not
        // wrapped into some other id.
        QTest::newRow("past 64 bits") << "https://quintaro.app/content/99999999999999999999" << qint64(0);
        // The views carry ids as doubles: 2^53 + 1 would open the title 2^53.
        QTest::newRow("largest exact id") << "https://quintaro.app/content/9007199254740991" << qint64(9007199254740991);
        QTest::newRow("past 2^53") << "https://quintaro.app/content/9007199254740993" << qint64(0);
        // 2^53 is refused too, because 2^53 + 1 rounds to the same double; the last id accepted is
        // 2^53 - 1.
        QTest::newRow("2^53") << "https://quintaro.app/content/9007199254740992" << qint64(0);
        QTest::newRow("three segments") << "https://quintaro.app/content/42/reviews" << qint64(0);
        QTest::newRow("other path") << "https://quintaro.app/movie/42" << qint64(0);
        // The path must be split before it is decoded; decoded first, this would read as
        // content/42.
        QTest::newRow("encoded slash") << "https://quintaro.app/content%2F42" << qint64(0);
        QTest::newRow("other host") << "https://example.com/content/42" << qint64(0);
        QTest::newRow("subdomain") << "https://api.quintaro.app/content/42" << qint64(0);
        QTest::newRow("ftp") << "ftp://quintaro.app/content/42" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        // The bracket opens an IPv6 host that is never closed, so this does not parse as a URL.
        QTest::newRow("not a uri") << "https://[quintaro.app/content/42" << qint64(0);
    }

    void contentIdOf()
    {
        QFETCH(QString, link);
        QFETCH(qint64, id);
        const auto got = DeepLinks::contentIdOf(onSite(link));
        // A missing id reads as 0 here, which is what the refused rows hold.
        QCOMPARE(got.value_or(0), id);
        QVERIFY(!DeepLinks::contentIdOf(std::nullopt));
    }

    void launchArgumentPicksTheFirstWebLink()
    {
        QCOMPARE(LinkChannel::linkFromArguments({"quintaro", "--verbose", "https://quintaro.app/content/5"}),
                 std::optional<QString>("https://quintaro.app/content/5"));
        QVERIFY(!LinkChannel::linkFromArguments({"quintaro", "file:///etc/passwd"}));
        QVERIFY(!LinkChannel::linkFromArguments({"quintaro"}));
    }

    // The instance socket lives where only this user can reach it. A folder another user made
    // first (here: one left open to others, with a listener of theirs inside) is not used: the
    // launch still opens its own window and the squatter hears nothing.
    void theInstanceSocketIsPrivate_data()
    {
        QTest::addColumn<QString>("runtime"); // "private", "open", "link", "none"
        QTest::addColumn<bool>("squatted");   // the fallback in the temporary folder
        QTest::addColumn<QString>("expected"); // "runtime", "fallback", "none"
        QTest::newRow("the session's runtime folder") << "private" << false << "runtime";
        QTest::newRow("runtime folder open to others") << "open" << false << "fallback";
        QTest::newRow("runtime folder behind a link") << "link" << false << "fallback";
        QTest::newRow("no runtime folder") << "none" << false << "fallback";
        QTest::newRow("squatted fallback") << "none" << true << "none";
    }
    void theInstanceSocketIsPrivate()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, squatted);
        QFETCH(QString, expected);
        const QTemporaryDir temp, runtimeDir;
        const QString private0700 = runtimeDir.path() + "/run";
        QVERIFY(QDir().mkdir(private0700, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString open0755 = runtimeDir.path() + "/open";
        // Qt's flags take one hex digit each for owner, current user, group and others, so 0x7555
        // is mode 0755.
        QVERIFY(QDir().mkdir(open0755, QFile::Permissions(0x7555)));
        const QString link = runtimeDir.path() + "/link";
        // The target is the private folder itself, so being a link is the one reason left to
        // refuse it.
        QVERIFY(QFile::link(private0700, link));
        const QString runtimePath = runtime == "private" ? private0700
                                    : runtime == "open"  ? open0755
                                    : runtime == "link"  ? link
                                                         : QString();
        // qgetenv gives a null array for an unset variable, which the restore at the end tells
        // apart from an empty one.
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR");
        if (runtimePath.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtimePath.toLocal8Bit());
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString fallback = temp.path() + QStringLiteral("/quintaro-%1").arg(::geteuid());

        QLocalServer squatter;
        if (squatted) {
            QVERIFY(QDir().mkdir(fallback, QFile::Permissions(0x7777)));
            // The mode given to mkdir is cut by the umask, 0777 to 0755 for instance; setting it
            // again opens the folder to everyone.
            QFile::setPermissions(fallback, QFile::Permissions(0x7777));
            QVERIFY(squatter.listen(fallback + "/quintaro-links"));
        }
        // The name follows from the two variables, so it is asked for after both are set.
        const QString name = LinkChannel::defaultServerName();
        if (expected == "runtime")
            QCOMPARE(QFileInfo(name).absolutePath(), private0700);
        else if (expected == "fallback")
            QCOMPARE(QFileInfo(name).absolutePath(), fallback);
        else
            QVERIFY(name.isEmpty());
        if (expected == "fallback") {
            // lstat looks at the entry itself, so a link put in the folder's place would not pass
            // for it.
            struct stat st{};
            QCOMPARE(::lstat(QFile::encodeName(fallback).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
        }

        LinkChannel launch(name);
        // In the squatted row the name is empty: there is no socket to share, yet the claim still
        // succeeds.
        QVERIFY(launch.claimInstance(QStringLiteral("https://quintaro.app/content/21"))); // opens its window
        // A connection shows up once the event loop has run, and its absence cannot be polled for,
        // hence a fixed wait.
        QTest::qWait(50);
        QVERIFY(!squatter.hasPendingConnections());
        if (!name.isEmpty()) {
            // The next launch of this user finds it.
            LinkChannel second(name);
            QVERIFY(!second.claimInstance(QStringLiteral("https://quintaro.app/content/22")));
        }
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        // qputenv with a null value would leave the variable set but empty, so one that was unset
        // before is removed again.
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", oldTmp);
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
    }

    void launchLinkAndForwardedLinkReachTheOpener()
    {
        // A random name keeps the test away from a running program and from other test runs.
        const QString name = QStringLiteral("quintaro-links-test-") + QUuid::createUuid().toString(QUuid::Id128);
        LinkChannel first(name);
        QVERIFY(first.claimInstance(onSite(QStringLiteral("https://quintaro.app/content/11"))));

        QList<qint64> opened;
        SlotScope opener(DeepLinks::onTitle(), [&](qint64 id) { opened << id; });
        DeepLinks::start(first);
        // A plain compare is enough: start hands over the link held since the claim before it
        // returns.
        QCOMPARE(opened, QList<qint64>{11});

        // A second launch hands its link over and is told to exit.
        QSignalSpy activated(&first, &LinkChannel::activated);
        LinkChannel second(name);
        QVERIFY(!second.claimInstance(onSite(QStringLiteral("https://www.quintaro.app/content/12"))));
        QTRY_COMPARE(opened, (QList<qint64>{11, 12}));
        QCOMPARE(activated.count(), 1);

        // Links for other sites are dropped, but the window still comes forward.
        LinkChannel third(name);
        QVERIFY(!third.claimInstance(QStringLiteral("https://example.com/content/13")));
        QTRY_COMPARE(activated.count(), 2);
        QCOMPARE(opened.size(), 2);

        // After stop nothing is delivered, though the opener is still there.
        DeepLinks::stop();
        // Shows that the silence checked below comes from stop and not from a missing opener.
        QVERIFY(DeepLinks::onTitle().isSet());
        LinkChannel fourth(name);
        QVERIFY(!fourth.claimInstance(onSite(QStringLiteral("https://quintaro.app/content/14"))));
        // Waiting for the activation first proves that the fourth launch was heard, so an
        // unchanged list means its link was dropped, not late.
        QTRY_COMPARE(activated.count(), 3);
        QCOMPARE(opened.size(), 2);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDeepLinks)
#include "test_deep_links.moc"
