#include "update_rig.h"

#include "core/api/catalogue_cache.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kUrl[] = "https://dl.quintaro.test/quintaro-setup-2600.exe";
// 32 times two characters gives the 64 hex digits of a SHA-256 digest, already in lower case.
const QString kDigest = QStringLiteral("ab").repeated(32);

// The block is taken by value, so a row can change one field while the caller's base entry stays
// complete for the next row.
Json with(Json block, const char *key, Json value)
{
    block[key] = std::move(value);
    return block;
}

// Puts the block under "windows", the platform key the tests ask parse() for.
QString document(const Json &block)
{
    return QString::fromStdString(Json{{"windows", block}}.dump());
}

} // namespace

// The update feed: what an entry must hold, how the notes become points, which reads settle the
// question, once a day at launch, the beta feed for admins, and skipping.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    StandIn service;

private slots:
    void init() { service.reset(); }

    // Two kinds of damage are told apart: a bad code, address or name drops the whole entry, while
    // a bad or absent digest keeps the entry and only empties its sha256.
    void parseTakesOnlyAUsableEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("sha256");

        const Json good{{"latestVersionCode", 2600}, {"url", kUrl}, {"sha256", kDigest.toStdString()}};
        QTest::newRow("complete") << document(good) << true << kDigest;
        // The code has to be a JSON integer: the text "2600" is not converted, and 2600.5 in the
        // next row is not rounded.
        QTest::newRow("code as text") << document(with(good, "latestVersionCode", "2600")) << false << QString();
        QTest::newRow("code with a fraction") << document(with(good, "latestVersionCode", 2600.5)) << false << QString();
        QTest::newRow("plain http") << document(with(good, "url", "http://dl.quintaro.test/x.exe")) << false << QString();
        QTest::newRow("no url") << document(Json{{"latestVersionCode", 2600}}) << false << QString();
        // Blanks around the digest and upper case are normalised, so this row yields the same
        // kDigest as the complete entry.
        QTest::newRow("digest upper case, spaced") << document(with(good, "sha256", "  " + kDigest.toUpper().toStdString() + " "))
                                                   << true << kDigest;
        // One digit short of 64. The entry survives with an empty digest, which means it can be
        // offered but its download cannot be verified.
        QTest::newRow("digest of 63 digits") << document(with(good, "sha256", kDigest.left(63).toStdString())) << true << QString();
        QTest::newRow("digest not hex") << document(with(good, "sha256", QStringLiteral("zz").repeated(32).toStdString()))
                                        << true << QString();
        QTest::newRow("no digest") << document(Json{{"latestVersionCode", 2600}, {"url", kUrl}}) << true << QString();
        // The name may be left out, as in the complete row, but once present it must be text; a
        // number there costs the whole entry.
        QTest::newRow("name of the wrong kind") << document(with(good, "latestVersionName", 2)) << false << QString();
        QTest::newRow("block not an object") << document(Json::array({1})) << false << QString();
        // The block itself is good, but it sits under a key that was not asked for.
        QTest::newRow("another platform only") << QString::fromStdString(Json{{"macos", good}}.dump())
                                               << false << QString();
        QTest::newRow("not an object") << QStringLiteral("[1, 2]") << false << QString();
        QTest::newRow("not JSON") << QStringLiteral("<html>") << false << QString();
    }
    void parseTakesOnlyAUsableEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, entry);
        QFETCH(QString, sha256);
        const auto info = UpdateCheck::parse(text, QStringLiteral("windows"));
        QCOMPARE(info.has_value(), entry);
        // The rows that yield an entry share one code and address, so only the digest differs from
        // row to row.
        if (info) {
            QCOMPARE(info->latestVersionCode, 2600);
            QCOMPARE(info->url, QString::fromLatin1(kUrl));
            QCOMPARE(info->sha256, sha256);
        }
    }

    void notesBecomePoints_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("points");
        // A single line is split after a full stop or exclamation mark when a space and the start
        // of a new sentence follow; a digit, as in "4K", counts as such a start.
        QTest::newRow("three sentences on one line")
            << QStringLiteral("Faster start. Player fixes! 4K posters load first.")
            << QStringList{"Faster start.", "Player fixes!", "4K posters load first."};
        // Opening quotes, straight or curly, and an opening bracket also begin a sentence. A
        // question mark ends one even when a closing quote and a word stand before it.
        QTest::newRow("sentences before quotes and brackets")
            << QStringLiteral("New sheet. \"Later\" works. \u201CSkip\u201D too? (Beta) ok.")
            << QStringList{"New sheet.", "\"Later\" works.", "\u201CSkip\u201D too?", "(Beta) ok."};
        // The lower-case "then" shows that the sentence goes on, so the full stop after the 2 does
        // not split it.
        QTest::newRow("no break before lower case") << QStringLiteral("Version 2. then more.")
                                                    << QStringList{"Version 2. then more."};
        // Once there are several lines, the lines are the points and sentences are no longer
        // split. The blank line between them and the carriage returns leave no point of their own.
        QTest::newRow("two lines kept whole") << QStringLiteral("First line. Still first.\r\n\r\n- Second line. Still second.")
                                              << QStringList{"First line. Still first.", "Second line. Still second."};
        // One bullet is taken off a line, with or without a space after it. A second one belongs
        // to the text: "--seven" becomes "-seven".
        QTest::newRow("bullets of every kind")
            << QStringLiteral("\u2022 one\n  \u2023two\n- three\n* four\n\u2013 five\n\u2014 six\n--seven")
            << QStringList{"one", "two", "three", "four", "five", "six", "-seven"};
        QTest::newRow("empty") << QString() << QStringList{};
        // Both lines are empty once the bullet is gone, and an empty line makes no point.
        QTest::newRow("only bullets") << QStringLiteral(" - \n\u2022") << QStringList{};
    }
    void notesBecomePoints()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, points);
        QCOMPARE(UpdateCheck::splitNotes(notes), points);
    }

    void notesListWinsAndLosesItsBullets()
    {
        // Of the four list items two remain: " - " is empty without its bullet and 7 is not text.
        // A bad item is passed over and does not cost the entry, unlike a bad code or address.
        const Json block{{"latestVersionCode", 2600},
                         {"url", kUrl},
                         {"notes", "Ignored. Because the list wins."},
                         {"notesList", Json::array({"\u2022 First point", " - ", 7, "Second point"})}};
        const auto info = UpdateCheck::parse(document(block), QStringLiteral("windows"));
        QVERIFY(info);
        QCOMPARE(info->notesList, (QStringList{"First point", "Second point"}));
        QCOMPARE(info->bullets(), (QStringList{"First point", "Second point"}));

        // Without a list, bullets() falls back to splitting the notes, so a caller can use it for
        // either form of entry.
        UpdateInfo bare;
        bare.notes = QStringLiteral("One. Two.");
        QCOMPARE(bare.bullets(), (QStringList{"One.", "Two."}));
    }

    void newerMeansAboveTheRunningBuild()
    {
        // The comparison is strict: 2555 against the running 2555 is not newer, 2556 is.
        UpdateInfo info;
        info.latestVersionCode = 2555;
        QVERIFY(!info.isNewer());
        info.latestVersionCode = 2556;
        QVERIFY(info.isNewer());

        info.latestVersionName = QStringLiteral("2.0.0");
        QCOMPARE(info.versionLine(), QStringLiteral("1.9.9+2555  \u2192  2.0.0+2556"));
        // Without a version name the new build is shown by its code alone, as "build 2556".
        info.latestVersionName.clear();
        QCOMPARE(info.versionLine(), QStringLiteral("1.9.9+2555  \u2192  build 2556"));
    }

    void theBetaFeedLiesBesideTheStableOne()
    {
        // The suffix goes before the extension, and the folder and host stay the same.
        QCOMPARE(UpdateCheck::betaFeedUrlFor(QUrl("https://quintaro.app/app/version.json")),
                 QUrl("https://quintaro.app/app/version-beta.json"));
        QCOMPARE(UpdateCheck::productionFeedUrl().path(), QStringLiteral("/app/version.json"));
    }

    void readsThatSettleTheQuestion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("reached");
        const QByteArray entry = document(Json{{"latestVersionCode", 2600}, {"url", kUrl}}).toUtf8();
        QTest::newRow("an entry") << 200 << entry << true << true;
        // A 404 is a definite answer, that there is no entry, so the question counts as settled.
        QTest::newRow("not found") << 404 << QByteArray("{}") << false << true;
        // A readable feed that leaves this platform out also settles the question; the next row,
        // where the platform's block is there but broken, does not.
        QTest::newRow("no block for this platform") << 200 << QByteArray::fromStdString(Json{{"macos", Json::object()}}.dump()) << false << true;
        QTest::newRow("a block that fails the rules") << 200 << document(Json{{"latestVersionCode", "2600"}, {"url", kUrl}}).toUtf8()
                                                      << false << false;
        QTest::newRow("not an object") << 200 << QByteArray("[]") << false << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>") << false << false;
        // The body is the good entry of the first row, so it is the status alone that makes this
        // read worthless.
        QTest::newRow("server error") << 503 << entry << false << false;
        // The feed is read up to 64 KiB: what is larger is not the feed.
        const QByteArray huge =
            document(Json{{"latestVersionCode", 2600}, {"url", kUrl}, {"notes", std::string(70 * 1024, 'n')}}).toUtf8();
        // The notes alone are 70 * 1024 = 71,680 bytes, above the 65,536 allowed. The document is
        // otherwise a good entry, so only its size can be the cause.
        QTest::newRow("larger than 64 KiB") << 200 << huge << false << false;
    }
    void readsThatSettleTheQuestion()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, entry);
        QFETCH(bool, reached);
        UpdateRig rig(service);
        service.script(QStringLiteral("/app/version.json"), {Answer{.status = status, .body = body}});
        const auto outcome = settle(rig.check.fetch());
        // Even a failed read comes back as an ordinary value with reached set to false, so a
        // caller looks at that flag and not for an error.
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value->info.has_value(), entry);
        QCOMPARE(outcome.value->reached, reached);
    }

    void aFeedThatDoesNotAnswerIsUnreached()
    {
        UpdateRig rig(service);
        LogCapture log;
        // The delay has to be longer than the rig's limit for the feed, or the empty object would
        // arrive and settle the question.
        service.script(QStringLiteral("/app/version.json"), {Answer{.body = "{}", .delayMs = 3'000}});
        const auto outcome = settle(rig.check.fetch());
        QVERIFY(!outcome.value->info);
        QVERIFY(!outcome.value->reached);
        QVERIFY(log.contains(QStringLiteral("[update] feed unavailable: timed out waiting for the answer")));
    }

    void theFeedGetsNeitherTheAppsHeadersNorItsCookies()
    {
        UpdateRig rig(service);
        settle(rig.check.fetch());
        const auto requests = service.log(QStringLiteral("/app/"));
        // Exactly one request under /app/ also shows that an ordinary user's check reads nothing
        // beside the stable feed.
        QCOMPARE(requests.size(), 1);
        const StandIn::Request &request = requests.front();
        QCOMPARE(request.path, QStringLiteral("/app/version.json"));
        QCOMPARE(request.header("user-agent"), QByteArray(ApiClient::userAgent));
        QCOMPARE(request.header("accept"), QByteArray("application/json"));
        QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
        QCOMPARE(request.header("pragma"), QByteArray("no-cache"));
        // The loop passes the header's name on to the failure message, so a failing run says which
        // one was sent.
        for (const char *name : {"cookie", "origin", "referer", "x-quintaro-app"})
            QVERIFY2(request.header(name).isEmpty(), name);
    }

    void adminsAlsoReadTheBetaFeed_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("stable"); // 0: no entry
        QTest::addColumn<int>("beta");   // 0: not found
        QTest::addColumn<int>("offered");
        QTest::newRow("a later beta wins") << true << 2600 << 2610 << 2610;
        QTest::newRow("an earlier beta does not") << true << 2600 << 2590 << 2600;
        // On a tie the stable entry is kept. Both entries carry the same code here, so the row can
        // only pin the resulting number.
        QTest::newRow("an equal beta does not") << true << 2600 << 2600 << 2600;
        QTest::newRow("a beta without a stable entry") << true << 0 << 2590 << 2590;
        QTest::newRow("not an admin") << false << 2600 << 2610 << 2600;
    }
    void adminsAlsoReadTheBetaFeed()
    {
        QFETCH(bool, admin);
        QFETCH(int, stable);
        QFETCH(int, beta);
        QFETCH(int, offered);
        UpdateRig rig(service);
        rig.admin = admin;
        // A stable code of 0 is served as a 404. That still counts as reached, so the check for
        // reached below holds for this row too.
        if (stable)
            setFeed(service, Json{{"windows", {{"latestVersionCode", stable}, {"url", kUrl}}}});
        else
            setFeed(service, Json::object(), "stable", 404);
        if (beta)
            setFeed(service, Json{{"windows", {{"latestVersionCode", beta}, {"url", kUrl}}}}, "beta");
        const auto outcome = settle(rig.check.fetch());
        QVERIFY(outcome.value->reached);
        QCOMPARE(outcome.value->info->latestVersionCode, offered);
        // For anyone but an admin the beta feed is not even requested, rather than read and then
        // ignored.
        QCOMPARE(service.count(QStringLiteral("/app/version-beta.json")), admin ? 1 : 0);
    }

    void theLaunchCheckRunsOnceADay()
    {
        UpdateRig rig(service);
        // Claiming has an effect: a granted claim stores the current time as the last check. The
        // test therefore calls it once per step and not again to look at the result.
        const auto claim = [&] { return *settle(rig.check.claimDailySlot()).value; };
        QVERIFY(claim());
        PrefStore *prefs = *settle(rig.storage.prefs()).value;
        QCOMPARE(prefs->getInt(QString::fromLatin1(UpdateCheck::kCheckedKey)), rig.clock.nowMs());
        // One millisecond before the day is over the claim is refused; one more makes exactly
        // kDailyMs and it is granted. This also shows that a refused claim leaves the stored time
        // alone, or the second step would count from the refusal.
        rig.clock.advance(UpdateCheck::kDailyMs - 1);
        QVERIFY(!claim());
        rig.clock.advance(1);
        QVERIFY(claim());

        // A check time in the future (a clock set back) does not block the check.
        prefs->setInt(QString::fromLatin1(UpdateCheck::kCheckedKey), rig.clock.nowMs() + 3'600'000);
        QVERIFY(claim());

        // Without a preference store every launch checks.
        AppStorage noStore(AppStorage::Config{});
        UpdateCheck::Config config;
        config.feedUrl = QUrl("https://x");
        UpdateCheck bare(config, noStore, rig.clock, rig.download, rig.silent);
        // Two claims without moving the clock are both granted, since there is nowhere to keep the
        // time of the first.
        QVERIFY(*settle(bare.claimDailySlot()).value);
        QVERIFY(*settle(bare.claimDailySlot()).value);
    }

    void aSecondLaunchWithinADayReadsNoFeed()
    {
        UpdateRig rig(service);
        settle(rig.check.checkOnLaunch());
        rig.clock.advance(3'600'000);
        settle(rig.check.checkOnLaunch());
        QCOMPARE(service.count(QStringLiteral("/app/version.json")), 1);
        // Together with the hour before, this is exactly kDailyMs after the first launch. The
        // second launch did not renew the slot, so the third one reads the feed again.
        rig.clock.advance(UpdateCheck::kDailyMs - 3'600'000);
        settle(rig.check.checkOnLaunch());
        QCOMPARE(service.count(QStringLiteral("/app/version.json")), 2);
        // The stand-in's own feed names the running build: nothing is offered.
        QVERIFY(!rig.check.hasOffer());
    }

    void aNewerBuildIsOfferedUnlessSkipped()
    {
        UpdateRig rig(service);
        // Counts the changes of the offer through the whole test; the total is checked at the end.
        QSignalSpy changes(&rig.check, &UpdateCheck::availableChanged);
        // An address that refuses at once: the silent stager's download fails quietly.
        const QString nowhere = QStringLiteral("https://127.0.0.1:1/quintaro-setup.exe");

        settle(rig.check.offer(infoFor(2555, nowhere, kDigest)));
        QVERIFY(!rig.check.hasOffer());

        settle(rig.check.offer(infoFor(2600, nowhere, kDigest)));
        QCOMPARE(rig.check.available()->latestVersionCode, 2600);
        // Skipping does two things: it takes down the offer on show and remembers the code for
        // later offers.
        settle(rig.check.skip(2600));
        QVERIFY(!rig.check.hasOffer());
        QVERIFY(*settle(rig.check.isSkipped(2600)).value);

        // A skip holds for one code only: 2600 stays hidden when it is offered again, while 2601
        // comes through.
        settle(rig.check.offer(infoFor(2600, nowhere, kDigest)));
        QVERIFY(!rig.check.hasOffer());
        settle(rig.check.offer(infoFor(2601, nowhere, kDigest)));
        QCOMPARE(rig.check.available()->latestVersionCode, 2601);

        rig.check.later();
        QVERIFY(!rig.check.hasOffer());

        // The settings screen's check reveals a skipped build again.
        settle(rig.check.reveal(infoFor(2600, nowhere, kDigest)));
        QCOMPARE(rig.check.available()->latestVersionCode, 2600);
        // Revealing removes the stored skip as well, so the build is not hidden again by the next
        // check.
        QVERIFY(!*settle(rig.check.isSkipped(2600)).value);
        // The five are the offer of 2600, its skip, the offer of 2601, later() and the reveal. The
        // running build and the repeated 2600 leave the offer empty as it was and signal nothing.
        QCOMPARE(changes.count(), 5);
        // The offers also set off background downloads; the test waits until none is running
        // before the rig is torn down.
        QTRY_VERIFY(rig.download.state().stage != UpdateStage::Running);
    }

    void theSignInRestoreStartsTheLaunchCheck()
    {
        UpdateRig rig(service);
        // The objects from here down to the AuthService refer to those made before them. As locals
        // they are destroyed in reverse order, so none outlives what it uses.
        SecureStore secure(QStringLiteral("QuintaroUpdateTest"));
        CookieJar jar(secure, rig.storage, rig.clock);
        CatalogueCache cache(rig.storage, rig.clock, ApiClient::appVersion());
        ApiClient client(ApiClient::Config{service.origin(), {}, {}}, jar, rig.clock, &cache);
        ContinueWatching continueWatching(rig.storage, rig.clock);
        AuthService auth(client, jar, cache, continueWatching);

        // The hook is reached through the AuthService class and not through the auth object, and
        // it has to be filled before restore() runs, or the restore would find no check to start.
        SlotScope launchCheck(AuthService::launchUpdateCheck(), UpdateCheck::launchCheck(rig.check));
        settle(auth.restore());
        // The count is polled because restore() may settle before the check has asked for the
        // feed.
        QTRY_COMPARE(service.count(QStringLiteral("/app/version.json")), 1);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
