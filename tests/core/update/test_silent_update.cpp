#include "update_rig.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QTest>

// The whole chain as it runs at launch and at the window's close: the feed names the test
// installer with its real digest, the launch check stages it in the background, and closing the
// window starts it with the switches of an install on close.
class TestSilentUpdate : public QObject
{
    Q_OBJECT

    StandIn service{StandIn::Options{.tls = true}};
    const QByteArray installer = fakeInstaller();

    const QStringList onClose{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/FORCECLOSEAPPLICATIONS",
                              "/DIR=C:\\Program Files\\Quintaro", "/NOLAUNCH"};

    // The installer is served first because its address and digest go into the feed entry. Without
    // withDigest the entry carries an empty sha256, while the file itself can still be fetched.
    void launchWith(UpdateRig &rig, qint64 code, bool withDigest = true)
    {
        const Served served = serveInstaller(service, installer, code);
        setFeed(service, Json{{"windows", feedEntry(code, served.url, withDigest ? served.sha256 : QString())}});
        settle(rig.check.checkOnLaunch());
    }

private slots:
    void init() { service.reset(); }

    void aNewerBuildInstallsWhenTheWindowCloses()
    {
        UpdateRig rig(service);
        rig.routeInstallerLog();
        launchWith(rig, 2600);
        QCOMPARE(rig.check.available()->latestVersionCode, 2600);
        QTRY_VERIFY_WITH_TIMEOUT(rig.silent.isArmed(), 10'000);
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready);
        QVERIFY(rig.download.state().minimised); // staged in the background
        // Being armed starts nothing by itself: the run count stays at 0 until the window closes.
        QCOMPARE(rig.installerRuns(), 0);

        rig.window.receive(QStringLiteral("willClose"));
        QTRY_VERIFY(QFileInfo::exists(rig.installerLog()));
        QCOMPARE(rig.installerArguments(), onClose);
        QVERIFY(rig.silent.isApplied());

        // Once per run, however often the window announces its close.
        rig.window.receive(QStringLiteral("willClose"));
        // That nothing happens cannot be polled for, so the test leaves a second process 300 ms to
        // show itself before it counts.
        QTest::qWait(300);
        QCOMPARE(rig.installerRuns(), 1);
    }

    void aSkippedBuildIsHiddenButStillInstalledOnce()
    {
        UpdateRig rig(service);
        rig.routeInstallerLog();
        // The skip is stored before the launch check, so the entry is already a skipped one when
        // the feed is read.
        settle(rig.check.skip(2600));
        launchWith(rig, 2600);
        QVERIFY(!rig.check.hasOffer());
        QTRY_VERIFY_WITH_TIMEOUT(rig.silent.isArmed(), 10'000);
        rig.window.receive(QStringLiteral("willClose"));
        QTRY_VERIFY(QFileInfo::exists(rig.installerLog()));
        QCOMPARE(rig.installerArguments(), onClose);
        rig.window.receive(QStringLiteral("willClose"));
        QTest::qWait(300);
        QCOMPARE(rig.installerRuns(), 1);
    }

    void anEntryWithoutADigestIsNeverInstalled()
    {
        UpdateRig rig(service);
        rig.routeInstallerLog();
        LogCapture log;
        launchWith(rig, 2600, false);
        // Still offered: the viewer sees the download fail, nothing runs.
        QCOMPARE(rig.check.available()->sha256, QString());
        QTRY_COMPARE_WITH_TIMEOUT(rig.download.state().stage, UpdateStage::Failed, 10'000);
        QVERIFY(log.contains(QStringLiteral("[update] apk download failed: artefact hash mismatch")));
        QVERIFY(!rig.silent.isArmed());
        QVERIFY(rig.stagedFiles().isEmpty());
        rig.window.receive(QStringLiteral("willClose"));
        // With nothing armed the close has nothing to start; the wait would let a stray process
        // show up.
        QTest::qWait(300);
        QCOMPARE(rig.installerRuns(), 0);
    }

    void theRunningOrAnOlderBuildStagesNothing_data()
    {
        QTest::addColumn<int>("code");
        // 2555 is the running build itself, the boundary case: equal is not newer.
        QTest::newRow("the running build") << 2555;
        QTest::newRow("an older build") << 2400;
    }
    void theRunningOrAnOlderBuildStagesNothing()
    {
        QFETCH(int, code);
        UpdateRig rig(service);
        launchWith(rig, code);
        QVERIFY(!rig.check.hasOffer());
        QCOMPARE(service.count(QStringLiteral("/app/download/quintaro-setup-%1.exe").arg(code)), 0);
        QVERIFY(!rig.silent.isArmed());
        // Calls the stager directly, past the check's own filter. Nothing answers at that address,
        // so a transfer that was tried would end as Failed and not leave the untouched default
        // state.
        settle(rig.silent.stage(infoFor(code, QStringLiteral("https://127.0.0.1:1/x.exe"), QString())));
        QCOMPARE(rig.download.state(), UpdateDownloadState{});
    }

    void aBuildAlreadyOnDiskIsArmedWithoutATransfer()
    {
        UpdateRig first(service);
        launchWith(first, 2600);
        QTRY_VERIFY_WITH_TIMEOUT(first.silent.isArmed(), 10'000);

        // The next launch (a day later) finds the verified installer in its staging folder.
        UpdateRig next(service);
        // The second rig stages in a folder of its own, so the file is copied across to play the
        // part of what the first launch left behind.
        QVERIFY(QDir().mkpath(next.stagingDir()));
        QVERIFY(QFile::copy(first.staged(), next.staged()));
        settle(next.check.checkOnLaunch());
        QTRY_VERIFY(next.silent.isArmed());
        // The server is not reset between the two rigs, so the count covers both: the one request
        // is the first rig's.
        QCOMPARE(service.count(QStringLiteral("/app/download/quintaro-setup-2600.exe")), 1);
        QVERIFY(!next.download.state().minimised);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSilentUpdate)
#include "test_silent_update.moc"
