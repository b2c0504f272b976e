#include "update_rig.h"

#include "core/platform/process_launcher.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/scheduler.h"
#include "core/update/update_staging.h"

#include "support/log_capture.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

using Answer = StandIn::Answer;

namespace {

// Read, write and enter for the owner and nothing for anyone else: what the staging folder must
// have after a download.
constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The generator has a fixed seed, so the same size gives the same bytes, and the same digest, in
// every run.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(2600);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// toHex() writes lower case, the form in which digests are compared here.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// The installer download over real TLS: verified, staged privately, cancelled, refused; and the
// installer started with its switches, checked once more right before it runs.
class TestUpdateDownload : public QObject
{
    Q_OBJECT

    StandIn service{StandIn::Options{.tls = true}};
    const QByteArray installer = fakeInstaller();

private slots:
    void init() { service.reset(); }

    void aVerifiedInstallerIsStagedPrivately()
    {
        UpdateRig rig(service);
        const Served served = serveInstaller(service, installer);
        QSignalSpy changes(&rig.download, &UpdateDownload::stateChanged);
        rig.downloadNow(infoFor(2600, served.url, served.sha256));

        const UpdateDownloadState &state = rig.download.state();
        QCOMPARE(state.stage, UpdateStage::Ready);
        QCOMPARE(state.received, served.size);
        QCOMPARE(state.total, served.size);
        QCOMPARE(state.filePath, rig.staged());
        QVERIFY(!state.minimised);
        // The name must be the only one in the folder, so this also proves that the .part file of
        // the transfer is gone.
        QCOMPARE(rig.stagedFiles(), QStringList{QStringLiteral("quintaro-setup-2600.exe")});
        // Qt reports the current user's rights a second time in the 0x0700 bits. The mask 0x7077
        // drops those and keeps owner, group and others, so one stray right for group or others
        // fails the comparison.
        QCOMPARE(QFileInfo(rig.stagingDir()).permissions() & 0x7077, kOwnerOnly);
        // The finished file is readable and executable but not writable, even for its owner.
        QCOMPARE(QFileInfo(rig.staged()).permissions() & 0x7077, QFile::ReadOwner | QFile::ExeOwner);
        // The digest is taken again from the file on disk, not from the bytes as they came in.
        QCOMPARE(updatestaging::sha256Of(rig.staged()), served.sha256);
        QVERIFY(changes.count() >= 2);

        const auto requests = service.log(QStringLiteral("/app/download/"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.front().header("user-agent"), QByteArray(ApiClient::userAgent));
        QVERIFY(requests.front().header("cookie").isEmpty());
        QVERIFY(requests.front().header("x-quintaro-app").isEmpty());
    }

    void aSharedOrForeignStagingFolderIsNotUsedAsIs()
    {
        UpdateRig rig(service);
        const Served served = serveInstaller(service, installer);
        QVERIFY(QDir().mkpath(rig.stagingDir()));
        // The folder is there before the download and open to everyone. It is put right and used,
        // so a folder with loose rights does not block updates for good.
        QVERIFY(QFile::setPermissions(rig.stagingDir(), QFile::Permissions(0x7777)));
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready);
        QCOMPARE(QFileInfo(rig.stagingDir()).permissions() & 0x7077, kOwnerOnly);

        // A link in the folder's place is refused, whatever it points at.
        UpdateRig linked(service);
        // Only the parent is made: the staging folder's own name must stay free for the link.
        QVERIFY(QDir().mkpath(linked.dir.path() + QStringLiteral("/support")));
        // The link leads to the first rig's folder, which has the right permissions by now, so the
        // refusal can only come from its being a link.
        QVERIFY(QFile::link(rig.stagingDir(), linked.stagingDir()));
        LogCapture log;
        linked.downloadNow(infoFor(2600, served.url, served.sha256));
        QCOMPARE(linked.download.state().stage, UpdateStage::Failed);
        QVERIFY(log.contains(QStringLiteral("[update] apk download failed: the staging folder is not a plain folder")));
    }

    void failedTransfersLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("logged");
        // An absent digest fails with the same message as a wrong one: without a digest no file
        // can match.
        QTest::newRow("feed gave no digest") << "no digest" << "artefact hash mismatch";
        QTest::newRow("digest of other bytes") << "wrong digest" << "artefact hash mismatch";
        QTest::newRow("server error") << "status 500" << "apk responded 500";
        QTest::newRow("connection dropped before the stated length") << "dropped" << "apk download failed: connection closed";
        // The two rows with a cap differ in how the size is noticed: from the stated length here,
        // and by counting the received bytes in the next row.
        QTest::newRow("stated length over the cap") << "over the cap" << "apk is larger than 64 bytes";
        QTest::newRow("unstated length over the cap") << "chunked over the cap" << "apk is larger than 64 bytes";
        QTest::newRow("plain http address") << "http" << "apk address is not https";
        QTest::newRow("body outlasts the time limit") << "slow" << "timed out reading the answer";
    }
    void failedTransfersLeaveNothingBehind()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, logged);
        // The limits have to be set before the rig is built, since the rig takes the configuration
        // in its constructor.
        UpdateDownload::Config config;
        // Matches both the stated and the chunked scenario; the installer script is longer than 64
        // bytes, so either one goes over.
        if (scenario.endsWith(QLatin1String("over the cap")))
            config.maxBytes = 64;
        if (scenario == QLatin1String("slow"))
            config.bodyLimit = std::chrono::milliseconds(400);
        UpdateRig rig(service, config);
        // Scenarios whose name starts with "chunked" are served without a stated length.
        Served served = serveInstaller(service, installer, 2600, scenario.startsWith(QLatin1String("chunked")));
        QString digest = served.sha256;
        // The path is taken while the address is still as served. Scripted answers are filed under
        // it and take the place of the installer.
        const QString path = QUrl(served.url).path();
        if (scenario == QLatin1String("no digest"))
            digest.clear();
        if (scenario == QLatin1String("wrong digest"))
            digest = sha256("something else");
        if (scenario == QLatin1String("status 500"))
            service.script(path, {Answer{.status = 500, .body = "{}"}});
        // A length of 1,000,000 bytes is stated and the connection closes after 999,000, so only
        // the comparison with the stated length shows that the end is missing.
        if (scenario == QLatin1String("dropped"))
            service.script(path, {Answer{.body = QByteArray(1'000'000, 'a'), .closeAfter = 999'000}});
        // The bytes are the right ones but come so slowly that the 400 ms set above run out first.
        if (scenario == QLatin1String("slow"))
            service.script(path, {Answer{.body = installer, .throttle = 100}});
        if (scenario == QLatin1String("http"))
            served.url.replace(QLatin1String("https://"), QLatin1String("http://"));

        LogCapture log;
        QSignalSpy changes(&rig.download, &UpdateDownload::stateChanged);
        rig.downloadNow(infoFor(2600, served.url, digest));
        // Failure wipes the progress: both counts return to 0 and there is no path, even where
        // bytes had already arrived.
        QCOMPARE(rig.download.state(), (UpdateDownloadState{UpdateStage::Failed, 0, 0, std::nullopt, false}));
        QVERIFY2(log.contains(QStringLiteral("[update] apk download failed: ") + logged) || log.contains(logged),
                 qPrintable(log.lines().join(u'\n')));
        QVERIFY(rig.stagedFiles().isEmpty());
        QVERIFY(!rig.download.holdsApkFor(infoFor(2600, served.url, digest)));
        // After a failure install() answers with failed and does not throw, so a caller needs no
        // check of the state beforehand.
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::failed);
    }

    void withoutALengthOnlyTheReceivedCountGrows()
    {
        UpdateRig rig(service);
        // Large enough for more than two progress steps of 262,144 bytes, so that something is
        // published between the start and the end.
        const QByteArray body = randomBytes(700'000);
        const Served served = serveInstaller(service, body, 2600, true);
        QList<UpdateDownloadState> seen;
        // The state is copied at each signal, since state() shows only the latest one when the
        // test looks back.
        connect(&rig.download, &UpdateDownload::stateChanged, this, [&] { seen.append(rig.download.state()); });
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready);
        // On completion the total is filled in from the bytes received, though the server never
        // stated it.
        QCOMPARE(rig.download.state().total, 700'000);
        QVERIFY(seen.size() >= 3);
        // The loop stops before the last entry, which is the Ready state with its total. Before
        // that the total is 0 and fraction() has no value, so a display cannot show a share of the
        // whole.
        for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
            QCOMPARE(seen[i].stage, UpdateStage::Running);
            QCOMPARE(seen[i].total, 0);
            QVERIFY(!seen[i].fraction());
        }
    }

    void progressIsPublishedInSteps()
    {
        // With the clock standing still only the byte step publishes: every 256 KiB at most.
        UpdateRig rig(service);
        const QByteArray body = randomBytes(1'200'000);
        const Served served = serveInstaller(service, body);
        QList<qint64> received;
        connect(&rig.download, &UpdateDownload::stateChanged, this, [&] {
            // Running is published once before the answer's length is known; asking for a total
            // above 0 leaves that one out, so the list starts with the first state that has a
            // length.
            if (rig.download.state().stage == UpdateStage::Running && rig.download.state().total > 0)
                received.append(rig.download.state().received);
        });
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready);
        QCOMPARE(received.front(), 0); // the total became known
        // 1,200,000 / 262,144 is 4 in whole numbers, and the opening 0 makes five entries at most.
        QVERIFY(received.size() <= 1 + 1'200'000 / UpdateDownload::kProgressBytes);
        // Steps are measured from the last published value, so two neighbours are never closer
        // than one full step.
        for (qsizetype i = 1; i < received.size(); ++i)
            QVERIFY(received[i] - received[i - 1] >= UpdateDownload::kProgressBytes);
    }

    void cancellingReturnsToIdleQuietly()
    {
        UpdateRig rig(service);
        // Scripted bodies travel as text.
        const QByteArray body(200'000, 'c');
        const Served served = serveInstaller(service, body);
        // The throttle keeps the transfer open long enough to be cancelled halfway.
        service.script(QUrl(served.url).path(), {Answer{.body = body, .throttle = 20'000}});
        LogCapture log;
        // The task is held and not waited for, so that the test can act while it runs.
        auto running = rig.download.start(infoFor(2600, served.url, served.sha256));
        // Waits first for the length and then for the .part file, so the cancel meets a transfer
        // that really has something to clean up.
        QTRY_COMPARE(rig.download.state().total, 200'000);
        QTRY_VERIFY(QFileInfo::exists(rig.staged() + QStringLiteral(".part")));
        // A second start while one runs does nothing.
        settle(rig.download.start(infoFor(2600, served.url, served.sha256)));
        // The cancel only takes effect as the running task winds down, so that task is settled
        // before the state and the folder are looked at.
        rig.download.cancel();
        settle(std::move(running));
        // A cancelled download ends in the default idle state and not in Failed, and it logs
        // nothing: the user asked for it.
        QCOMPARE(rig.download.state(), UpdateDownloadState{});
        QVERIFY(rig.stagedFiles().isEmpty());
        QVERIFY(!log.contains(QStringLiteral("[update]")));
        // The one request belongs to the first start; the second neither queued nor replaced it.
        QCOMPARE(service.count(QUrl(served.url).path()), 1);
    }

    void restoreAlignsWithTheStagingFolder()
    {
        UpdateRig rig(service);
        const Served served = serveInstaller(service, installer);
        const UpdateInfo offer = infoFor(2600, served.url, served.sha256);

        // A verified installer already on disk: ready without a transfer.
        rig.downloadNow(offer);
        // A fresh rig starts idle with an empty folder, so what it knows after the restore can
        // only come from the copied file.
        UpdateRig again(service);
        QVERIFY(QDir().mkpath(again.stagingDir()));
        QVERIFY(QFile::copy(rig.staged(), again.staged()));
        settle(again.download.restore(offer));
        QCOMPARE(again.download.state(),
                 (UpdateDownloadState{UpdateStage::Ready, served.size, served.size, again.staged(), false}));
        // The single request is the first rig's download; the restore made none.
        QCOMPARE(service.count(QUrl(served.url).path()), 1);

        // A ready state of another build goes back to idle and finds nothing of the new one.
        settle(again.download.restore(infoFor(2601, served.url, served.sha256)));
        // The file of build 2600 stays on disk through this, as the next step still finds it
        // there.
        QCOMPARE(again.download.state(), UpdateDownloadState{});

        // A saved installer whose digest does not match is deleted.
        LogCapture log;
        // The same build with another digest: the file name matches, so the content is checked and
        // found wrong.
        settle(again.download.restore(infoFor(2600, served.url, sha256("another build"))));
        QCOMPARE(again.download.state(), UpdateDownloadState{});
        QVERIFY(!QFileInfo::exists(again.staged()));
        QVERIFY(log.contains(QStringLiteral("[update] cached artefact failed its hash; discarded")));

        // A ready state whose file has vanished goes back to idle.
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready);
        // The file is removed behind the object's back, while its state still says Ready.
        updatestaging::discard(rig.staged());
        settle(rig.download.restore(offer));
        QCOMPARE(rig.download.state(), UpdateDownloadState{});
    }

    void installStartsTheInstallerWithItsSwitches()
    {
        UpdateRig rig(service);
        rig.routeInstallerLog();
        const Served served = serveInstaller(service, installer);
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        // The result says only that the process was started, so the log it writes is polled for
        // afterwards.
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::started);
        QTRY_VERIFY(QFileInfo::exists(rig.installerLog()));
        // Unlike an install on close there is no /NOLAUNCH here, so the program may be started
        // again afterwards.
        QCOMPARE(rig.installerArguments(),
                 (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/FORCECLOSEAPPLICATIONS",
                              "/DIR=C:\\Program Files\\Quintaro"}));
        QCOMPARE(rig.installerRuns(), 1);
    }

    // The installer is swapped for another file at its path right after its check, before it
    // starts: what runs is the file that was checked, never the one put there.
    void theInstallerThatRunsIsTheOneChecked()
    {
        // The launcher is called after the check and before the process exists, which is exactly
        // the gap under test. It makes the swap and then passes the unchanged call on to the
        // system's launcher.
        struct SwappingLauncher final : ProcessLauncher {
            QString staged;
            QString swapped;
            bool swappedIn = false;
            void startDetached(const QString &program, const QStringList &arguments) override
            {
                // The other file is written beside the staged one and renamed over it. Writing
                // into the staged file would change the very file that was checked; a rename only
                // gives its path to another one.
                const QString other = staged + QStringLiteral(".other");
                QFile file(other);
                if (file.open(QIODevice::WriteOnly)) {
                    // The replacement writes to a log of its own, so a run of it can be told from
                    // a run of the real installer.
                    file.write("#!/bin/sh\necho ran > \"$QUINTARO_FAKE_INSTALLER_LOG.swapped\"\n");
                    file.close();
                    QFile::setPermissions(other, QFile::ReadOwner | QFile::ExeOwner);
                    // The C function replaces an existing file, while QFile::rename() refuses when
                    // the target exists.
                    swappedIn = ::rename(QFile::encodeName(other).constData(), QFile::encodeName(staged).constData()) == 0;
                }
                SystemProcessLauncher::instance().startDetached(program, arguments);
            }
        } launcher;
        // The launcher is declared before the rig that keeps a pointer to it, so it is destroyed
        // after the rig.
        UpdateRig rig(service, UpdateDownload::Config{.launcher = &launcher});
        // The path is known only once the rig exists, and it must be set before install() calls
        // the launcher.
        launcher.staged = rig.staged();
        rig.routeInstallerLog();
        const Served served = serveInstaller(service, installer);
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::started);
        // Without this a failed swap would let the test pass although nothing had been exchanged.
        QVERIFY(launcher.swappedIn);
        QTRY_VERIFY(QFileInfo::exists(rig.installerLog()));
        QCOMPARE(rig.installerArguments(),
                 (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/FORCECLOSEAPPLICATIONS",
                              "/DIR=C:\\Program Files\\Quintaro"}));
        QCOMPARE(rig.installerRuns(), 1);
        // Looked at only after the real installer has left its log, so the started process has had
        // its time to run.
        QVERIFY(!QFileInfo::exists(rig.installerLog() + QStringLiteral(".swapped")));
    }

    void anInstallerChangedSinceItsCheckNeverRuns()
    {
        UpdateRig rig(service);
        rig.routeInstallerLog();
        const Served served = serveInstaller(service, installer);
        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        // The staged file has no write permission, so it has to be given back before anything can
        // be appended.
        QVERIFY(QFile::setPermissions(rig.staged(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile file(rig.staged());
        QVERIFY(file.open(QIODevice::Append));
        file.write("echo swapped\n");
        file.close();

        LogCapture log;
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::failed);
        QVERIFY(log.contains(QStringLiteral("[update] install refused: the staged installer changed since its check; discarded")));
        // The changed file is deleted and the state returns to idle, so the next attempt begins
        // with a new download and not with the same refusal.
        QVERIFY(!QFileInfo::exists(rig.staged()));
        QCOMPARE(rig.download.state(), UpdateDownloadState{});
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(rig.installerLog() + QStringLiteral(".runs")));
    }

    void installRefusesWhatItCannotStart()
    {
        // This program path has no drive letter, so no install folder can be derived from it and
        // no arguments can be built.
        UpdateRig rig(service, UpdateDownload::Config{.executablePath = [] { return QStringLiteral("/usr/bin/quintaro"); }});
        rig.routeInstallerLog();
        const Served served = serveInstaller(service, installer);
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::failed); // nothing staged

        rig.downloadNow(infoFor(2600, served.url, served.sha256));
        LogCapture log;
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::failed);
        QVERIFY(log.contains(QStringLiteral("[update] install refused: Cannot identify the existing Quintaro installation")));
        QCOMPARE(rig.download.state().stage, UpdateStage::Ready); // the download is kept

        updatestaging::discard(rig.staged());
        // The missing file is noticed although the program path would still be refused. This time
        // the state does not stay Ready, because there is no file left to keep.
        QCOMPARE(*settle(rig.download.install()).value, UpdateInstall::failed);
        QVERIFY(log.contains(QStringLiteral("[update] staged artefact is gone; downloading it again")));
        QCOMPARE(rig.download.state(), UpdateDownloadState{});
        QVERIFY(!QFileInfo::exists(rig.installerLog() + QStringLiteral(".runs")));
    }

    void upgradeArgumentsNeedTheProgramsOwnPath_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("relaunch");
        QTest::addColumn<QStringList>("arguments"); // empty: refused
        const QStringList switches{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/FORCECLOSEAPPLICATIONS"};
        // The program's name is compared without regard to case, and the folder goes into /DIR
        // exactly as it is written in the path.
        QTest::newRow("install folder") << "D:\\Apps\\Quintaro\\Quintaro.EXE" << true
                                        << (switches + QStringList{"/DIR=D:\\Apps\\Quintaro"});
        // Forward slashes become backslashes, while the small drive letter stays. With relaunch
        // false, /NOLAUNCH is added at the end.
        QTest::newRow("forward slashes, on close") << "c:/Program Files/Quintaro/quintaro.exe" << false
                                                   << (switches + QStringList{"/DIR=c:\\Program Files\\Quintaro", "/NOLAUNCH"});
        // Without the file name only the drive itself is left, and a whole drive is not accepted
        // as an install folder.
        QTest::newRow("drive root") << "C:\\Quintaro.exe" << true << QStringList{};
        QTest::newRow("network path") << "\\\\server\\share\\Quintaro.exe" << true << QStringList{};
        // Neither a double quote nor the line feed of the next row can stand in a Windows path,
        // and the result would end up inside the /DIR argument.
        QTest::newRow("double quote") << "C:\\Apps\\Qu\"intaro\\Quintaro.exe" << true << QStringList{};
        QTest::newRow("line feed") << "C:\\Apps\\Quin\ntaro\\Quintaro.exe" << true << QStringList{};
        QTest::newRow("another program") << "C:\\Apps\\Quintaro\\Other.exe" << true << QStringList{};
        QTest::newRow("no drive") << "Apps\\Quintaro\\Quintaro.exe" << true << QStringList{};
        // The file name is the right one; the path fails because it does not begin with a drive.
        QTest::newRow("unix path") << "/opt/quintaro/quintaro.exe" << true << QStringList{};
    }
    void upgradeArgumentsNeedTheProgramsOwnPath()
    {
        QFETCH(QString, executable);
        QFETCH(bool, relaunch);
        QFETCH(QStringList, arguments);
        // A refusal comes as an exception, so both ways out check the row: returning needs
        // expected arguments, throwing needs an empty list.
        try {
            const QStringList built = UpdateDownload::windowsUpgradeArgs(executable, relaunch);
            // Comes before the comparison so that a wrongly accepted path fails with a clear
            // message and not with a difference between two lists.
            QVERIFY2(!arguments.isEmpty(), "accepted a path it should refuse");
            QCOMPARE(built, arguments);
        } catch (const UpdateStateError &e) {
            QVERIFY2(arguments.isEmpty(), e.what());
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Cannot identify the existing Quintaro installation"));
        }
    }

    void aFailedInstallIsReportedAtTheNextLaunch()
    {
        UpdateRig rig(service);
        SecureStore secure(QStringLiteral("QuintaroUpdateTest"));
        CookieJar jar(secure, rig.storage, rig.clock);
        ApiClient client(ApiClient::Config{service.origin(), StandIn::caCertificates(), {}}, jar, rig.clock);
        ManualScheduler scheduler(rig.clock);
        ErrorBox box(client, rig.storage, scheduler);
        // The box is started before a fault is looked for; its pending count is how the test sees
        // whether a report was made.
        box.start();
        // The installer leaves its log in the temporary folder, not where this program stages.
        const QString faultFolder = rig.dir.path() + QStringLiteral("/temporary/updates");
        const QString faultLog = faultFolder + QStringLiteral("/install-fault.log");

        // Nothing there, nothing to report.
        LogCapture log;
        settle(rig.download.reportInstallFault());
        QVERIFY(!log.contains(QStringLiteral("[update]")));

        // A log beside the staged installer is not the installer's: it stays unread.
        QVERIFY(*settle(rig.download.stagingFolder(true)).value == rig.stagingDir());
        const QString stagedLog = rig.stagingDir() + QStringLiteral("/install-fault.log");
        QFile misplaced(stagedLog);
        QVERIFY(misplaced.open(QIODevice::WriteOnly));
        misplaced.write("not from the installer");
        misplaced.close();
        settle(rig.download.reportInstallFault());
        // The misplaced log is still there, so it was neither read as a fault nor cleared away.
        QVERIFY(QFileInfo::exists(stagedLog));
        QCOMPARE(box.pendingCount(), 0);

        // An empty log is removed and nothing is reported.
        QVERIFY(QDir().mkpath(faultFolder));
        QFile empty(faultLog);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Blanks and a line break count as empty: the text is trimmed before it is judged.
        empty.write("  \n");
        empty.close();
        settle(rig.download.reportInstallFault());
        QVERIFY(!QFileInfo::exists(faultLog));
        QCOMPARE(box.pendingCount(), 0);

        QFile fault(faultLog);
        QVERIFY(fault.open(QIODevice::WriteOnly));
        // The line breaks around the message are trimmed too, so the log line and the report hold
        // just the sentence.
        fault.write("\nSetup could not replace Quintaro.exe (in use)\n");
        fault.close();
        settle(rig.download.reportInstallFault());
        // The log is removed once it has been reported, so the same failure is not reported again
        // at the launch after.
        QVERIFY(!QFileInfo::exists(faultLog));
        QVERIFY(log.contains(QStringLiteral("[update] previous install failed: Setup could not replace Quintaro.exe (in use)")));
        QCOMPARE(box.pendingCount(), 1);
        // The report is searched as dumped text, so the test depends on its words and not on where
        // they sit in the envelope.
        const Json event = box.pendingEnvelopes().front();
        QVERIFY(QString::fromStdString(event.dump()).contains(
            QStringLiteral("update install did not take: Setup could not replace Quintaro.exe (in use)")));
        QVERIFY(QString::fromStdString(event.dump()).contains(QStringLiteral("UpdateDownload.install")));

        // A link in its place (the folder may be shared) is neither followed nor removed.
        const QString target = rig.dir.path() + QStringLiteral("/elsewhere.txt");
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's words");
        other.close();
        // The link can be made because the reported log was removed before; QFile::link() does not
        // replace an existing file.
        QVERIFY(QFile::link(target, faultLog));
        LogCapture refused;
        settle(rig.download.reportInstallFault());
        // Still the one report from before: the words behind the link did not become a second.
        QCOMPARE(box.pendingCount(), 1);
        // isSymLink() looks at the link and not at its target, so this shows that the link itself
        // was left in place.
        QVERIFY(QFileInfo(faultLog).isSymLink());
        QVERIFY(refused.contains(QStringLiteral("[update] no install fault to report: the fault log is not a file of this user")));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestUpdateDownload)
#include "test_update_download.moc"
