#pragma once

#include "core/update/update_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class AppStorage;
class Clock;
class ProcessLauncher;
class QJSEngine;
class QNetworkReply;
class QQmlEngine;

namespace UpdateStage {
Q_NAMESPACE
QML_ELEMENT
enum Value { Idle, Running, Ready, Failed };
Q_ENUM_NS(Value)
} // namespace UpdateStage

enum class UpdateInstall { started, failed };

// Where one installer download stands. Immutable; every change publishes a new state.
struct UpdateDownloadState {
    UpdateStage::Value stage = UpdateStage::Idle;
    qint64 received = 0;             // bytes written so far (the installer's size once ready)
    qint64 total = 0;                // the expected size, 0 when unknown
    std::optional<QString> filePath; // the finished installer, in stage ready
    bool minimised = false;          // running in the background: the banner shows a strip

    // received / total within 0..1; none without a total.
    std::optional<double> fraction() const;
    bool operator==(const UpdateDownloadState &) const = default;
};

// The installation of the running program could not be identified from its path.
class UpdateStateError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Fetches the installer an offer names into the private staging folder, checks its SHA-256
// against the feed's digest, and starts it with the unattended-setup switches. One download at
// a time; no operation throws to its caller.
class UpdateDownload : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UpdateStage::Value stage READ stage NOTIFY stateChanged)
    Q_PROPERTY(qint64 received READ received NOTIFY stateChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY stateChanged)
    Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY stateChanged)
    Q_PROPERTY(double fraction READ fractionOrZero NOTIFY stateChanged)
    Q_PROPERTY(bool minimised READ minimised NOTIFY stateChanged)

public:
    static constexpr char kFolderName[] = "updates";
    static constexpr char kFaultLogName[] = "install-fault.log";
    // More than any installer's message; a bigger file there is not the installer's log.
    static constexpr qint64 kFaultLogMaxBytes = 65'536;
    static constexpr char kPartSuffix[] = ".part";
    static constexpr qint64 kProgressBytes = 262'144;
    static constexpr qint64 kProgressMs = 200;
    static constexpr char kExecutableName[] = "quintaro.exe";

    struct Config {
        // The platform's trust store; tests add their authority. TLS errors are never ignored.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The running executable, whose folder the installer updates.
        std::function<QString()> executablePath{};
        ProcessLauncher *launcher = nullptr; // null: the system's
        // An installer of this program is far smaller; a larger answer is not taken.
        qint64 maxBytes = 512LL * 1024 * 1024;
        std::chrono::milliseconds connectLimit{20'000};
        std::chrono::milliseconds headLimit{20'000};
        // The whole body: a download that crawls on for longer is given up.
        std::chrono::milliseconds bodyLimit{60 * 60 * 1000};
    };

    UpdateDownload(Config config, AppStorage &storage, Clock &clock, QObject *parent = nullptr);
    ~UpdateDownload() override;

    static UpdateDownload &instance();
    // Replaces what instance() and QML reach (tests); nullptr restores the production one.
    static void setInstance(UpdateDownload *download);
    static UpdateDownload *create(QQmlEngine *, QJSEngine *);

    const UpdateDownloadState &state() const { return m_state; }

    QCoro::Task<void> start(UpdateInfo info, bool background = false);
    // Aligns the state with the staging folder: a verified installer of this build on disk
    // makes it ready, a state of another build or of a vanished file goes back to idle.
    QCoro::Task<void> restore(UpdateInfo info);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void minimise();
    Q_INVOKABLE void expand();
    // The state's file is the installer of that build.
    bool holdsApkFor(const UpdateInfo &info) const;
    // The verified installer, hashed once more, started detached. Synchronous up to the launch:
    // the install on close runs while the program ends.
    QCoro::Task<UpdateInstall> install(bool relaunch = true);
    // Throws UpdateStateError when the path is not a drive path ending in the program's
    // executable.
    static QStringList windowsUpgradeArgs(const QString &executablePath, bool relaunch);
    // What the installer left in "install-fault.log" on a failed install goes to the error box.
    QCoro::Task<void> reportInstallFault();

    // The private staging folder (owner-only), made when `create`; none when it cannot be had.
    QCoro::Task<std::optional<QString>> stagingFolder(bool create);
    // Where the installer (an outside program) leaves its log when an install fails: "updates"
    // in the platform's temporary folder, whatever folder this program stages in.
    QCoro::Task<std::optional<QString>> faultLogPath();

    UpdateStage::Value stage() const { return m_state.stage; }
    qint64 received() const { return m_state.received; }
    qint64 total() const { return m_state.total; }
    bool hasFraction() const { return m_state.fraction().has_value(); }
    double fractionOrZero() const { return m_state.fraction().value_or(0); }
    bool minimised() const { return m_state.minimised; }

signals:
    void stateChanged();

private:
    struct Transfer;
    void setState(UpdateDownloadState state);
    QCoro::Task<void> transfer(UpdateInfo info, QString final);
    void launch(const QString &file, bool relaunch);

    Config m_config;
    AppStorage &m_storage;
    Clock &m_clock;
    UpdateDownloadState m_state;
    bool m_cancel = false;
    QPointer<QNetworkReply> m_reply; // the running transfer's, to cancel it
    // The digest the ready file had when it was checked; it must still have it at launch.
    QString m_readyDigest;
};
