#pragma once

// What the update tests build: storage in a temporary folder, a clock that moves when told, a
// window bridge of their own, and the update chain over them, pointed at a stand-in. The
// stand-in serves the feed and the test installer (a script that records its arguments).

#include "support/client_rig.h"

#include "core/platform/mac_window.h"
#include "core/update/silent_update.h"
#include "core/update/update_check.h"
#include "core/update/update_download.h"

#include "support/stand_in.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

inline constexpr char kExecutable[] = "C:\\Program Files\\Quintaro\\Quintaro.exe";

// The test installer's bytes.
inline QByteArray fakeInstaller()
{
    // Without the script no installer test means anything, so a missing file ends the whole run
    // through qFatal().
    QFile file(QStringLiteral(QUINTARO_FAKE_INSTALLER));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the test installer is missing");
    return file.readAll();
}

// What the stand-in says of an installer it now serves.
struct Served {
    QString url;   // https, on the stand-in
    QString sha256;
    qint64 size = 0;
};

inline Served serveInstaller(StandIn &service, const QByteArray &bytes, qint64 code = 2600, bool chunked = false)
{
    // The code makes the file name, so 2601 is served as quintaro-setup-2601.exe. staged() builds
    // the same name and has to change together with this one.
    const QString name = QStringLiteral("quintaro-setup-%1.exe").arg(code);
    // JSON can't carry raw bytes, so the installer travels as base64.
    const Json answer = service.control("PUT", QStringLiteral("/__control/update/installer"),
                                        Json{{"name", name.toStdString()},
                                             {"base64", bytes.toBase64().toStdString()},
                                             {"chunked", chunked}});
    return {service.url(QString::fromStdString(answer["path"].get<std::string>())).toString(),
            QString::fromStdString(answer["sha256"].get<std::string>()), answer["size"].get<qint64>()};
}

// The "windows" block of a feed document.
inline Json feedEntry(qint64 code, const QString &url, const QString &sha256, const QString &name = QStringLiteral("2.0.0"))
{
    Json block{{"latestVersionCode", code}, {"url", url.toStdString()}};
    // An empty digest or name leaves its key out of the block, so a test can produce a feed that
    // lacks the field.
    if (!sha256.isEmpty())
        block["sha256"] = sha256.toStdString();
    if (!name.isEmpty())
        block["latestVersionName"] = name.toStdString();
    block["notes"] = "Faster start.\nFixes a crash in the player.";
    return block;
}

inline void setFeed(StandIn &service, const Json &document, const char *channel = "stable", int status = 200)
{
    service.control("PUT", QStringLiteral("/__control/update/feed"),
                    Json{{"channel", channel}, {"status", status}, {"json", document}});
}

inline UpdateInfo infoFor(qint64 code, const QString &url, const QString &sha256)
{
    UpdateInfo info;
    info.latestVersionCode = code;
    info.latestVersionName = QStringLiteral("2.0.0");
    info.url = url;
    info.sha256 = sha256;
    return info;
}

// The member order matters: C++ builds them from top to bottom and destroys them in reverse. The
// check is handed the storage, clock, download and silent update, so it comes last and goes first.
struct UpdateRig {
    QTemporaryDir dir;
    TestClock clock;
    AppStorage storage{storageIn(dir.path())};
    MacWindow window{nullptr};
    UpdateDownload download;
    SilentUpdate silent{download, window};
    // The check asks for this through a lambda, so a test can change it after the rig is built.
    // The lambda holds the rig's address, so the rig must not be moved.
    bool admin = false;
    UpdateCheck check;

    explicit UpdateRig(const StandIn &service, UpdateDownload::Config config = {})
        : download(withDefaults(std::move(config)), storage, clock),
          check(UpdateCheck::Config{.feedUrl = service.url(QString::fromLatin1(UpdateCheck::kFeedPath)),
                                    .ssl = StandIn::trustingConfiguration(),
                                    .isAdmin = [this] { return admin; },
                                    .limit = std::chrono::milliseconds(2'000)},
                storage, clock, download, silent)
    {
    }

    // Downloads on their way end before the rig goes.
    ~UpdateRig()
    {
        // Runs while all members are still alive. Events are processed for up to 10 seconds until
        // the stage leaves Running; a timeout is not reported.
        download.cancel();
        (void)QTest::qWaitFor([this] { return download.state().stage != UpdateStage::Running; }, 10'000);
    }

    static UpdateDownload::Config withDefaults(UpdateDownload::Config config)
    {
        // Replaces whatever the test's config holds here, while an executable path given by the
        // test is kept.
        config.ssl = StandIn::trustingConfiguration();
        if (!config.executablePath)
            config.executablePath = [] { return QString::fromLatin1(kExecutable); };
        return config;
    }

    QString stagingDir() const { return dir.path() + QStringLiteral("/support/updates"); }
    QString staged(qint64 code = 2600) const
    {
        return stagingDir() + QStringLiteral("/quintaro-setup-%1.exe").arg(code);
    }
    QStringList stagedFiles() const
    {
        // Hidden and system files are listed too, so leftovers of that kind can't escape a check.
        // A missing folder gives an empty list.
        return QDir(stagingDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Where the test installer writes its arguments; set in the environment, which the
    // installer inherits.
    QString installerLog() const { return dir.path() + QStringLiteral("/installer-arguments.txt"); }
    // Changes the environment of the whole process, and the value stays after the rig is gone.
    void routeInstallerLog() const { qputenv("QUINTARO_FAKE_INSTALLER_LOG", installerLog().toLocal8Bit()); }
    QStringList installerArguments() const
    {
        QFile file(installerLog());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The text "a\nb\n" splits into "a", "b" and an empty string, and the last is dropped. A
        // missing log and an empty one both give an empty list.
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }
    int installerRuns() const
    {
        // Runs are counted in a file of their own, one line break per run; no file means no run.
        QFile file(installerLog() + QStringLiteral(".runs"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count('\n'));
    }

    void downloadNow(const UpdateInfo &info, bool background = false)
    {
        // Waits for the end, good or bad, and drops the result, so callers read download.state()
        // for the outcome.
        settle(download.start(info, background));
    }
};
