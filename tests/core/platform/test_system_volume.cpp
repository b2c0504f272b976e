// The machine's volume on Linux: against a sound server this test starts for itself (a silent
// output of its own, on a socket in a scratch folder) it reads and sets the default output's
// level and keeps the balance between channels; with no server, and after the server went, the
// calls fail rather than wait, and a server that comes back is found again.

#include "core/platform/system_volume_pulse.h"

#include "support/test_main.h"

#include <QCoroSignal>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

template<typename T>
QCoro::Task<std::optional<QString>> failureIn(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// Runs a task to its end on the event loop; the error text when it threw.
template<typename T>
std::optional<QString> failureOf(QCoro::Task<T> task)
{
    return QCoro::waitFor(failureIn(std::move(task)));
}

} // namespace

class TestSystemVolume : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QProcess server;
    QString socket;

    bool startServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return false;
        stopServer();
        QFile::remove(socket);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                               QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                               QStringLiteral("--disable-shm"),
                               QStringLiteral("--load=module-null-sink sink_name=quintaro_test channels=2"),
                               QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!server.waitForStarted(5000))
            return false;
        // Ready once the socket answers.
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QTest::qWait(50);
        return QFile::exists(socket) && pactl({QStringLiteral("info")}).has_value();
    }
    void stopServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }
    std::optional<QString> pactl(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), arguments);
        if (!p.waitForFinished(5000) || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The channels' levels in percent, as the server reports them.
    QList<int> channels()
    {
        const auto out = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("quintaro_test")});
        QList<int> levels;
        if (!out)
            return levels;
        static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
        for (auto it = percent.globalMatch(out->section(QLatin1Char('\n'), 0, 0)); it.hasNext();)
            levels.append(it.next().captured(1).toInt());
        return levels;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        socket = home.path() + QStringLiteral("/native");
        qputenv(SystemVolume::kServerVariable, QFile::encodeName(QStringLiteral("unix:") + socket));
    }
    void cleanupTestCase() { stopServer(); }

    // No server: every call fails, none waits for one.
    void withoutAServerEveryCallFails()
    {
        PulseSystemVolume volume;
        const QString unavailable = QStringLiteral("The system volume is not available");
        QCOMPARE(failureOf(volume.volume()).value_or(QString()), unavailable);
        QCOMPARE(failureOf(volume.setVolume(0.4)).value_or(QString()), unavailable);
    }

    // Reads and sets the default output; a set keeps the balance; values outside 0..1 are held to
    // it; overlapping sets end on the last one.
    void readsAndSetsTheDefaultOutput()
    {
        if (!startServer())
            QSKIP("no sound server can run here (pulseaudio missing)");
        PulseSystemVolume volume;
        QVERIFY(!failureOf(volume.setVolume(0.3)));
        QCOMPARE(channels(), (QList<int>{30, 30}));
        QVERIFY(std::abs(QCoro::waitFor(volume.volume()) - 0.3) < 1e-4);

        QVERIFY(pactl({QStringLiteral("set-sink-volume"), QStringLiteral("quintaro_test"), QStringLiteral("80%"),
                       QStringLiteral("40%")}));
        QVERIFY(std::abs(QCoro::waitFor(volume.volume()) - 0.8) < 1e-4); // the louder channel
        QVERIFY(!failureOf(volume.setVolume(0.4)));
        QCOMPARE(channels(), (QList<int>{40, 20}));

        QVERIFY(!failureOf(volume.setVolume(7)));
        QCOMPARE(channels(), (QList<int>{100, 50}));
        QVERIFY(!failureOf(volume.setVolume(-1)));
        QCOMPARE(channels(), (QList<int>{0, 0}));

        auto first = volume.setVolume(0.9);
        auto second = volume.setVolume(0.6);
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(channels(), (QList<int>{60, 60}));
        // The server's own setting above 100 % reads as full.
        QVERIFY(pactl({QStringLiteral("set-sink-volume"), QStringLiteral("quintaro_test"), QStringLiteral("130%")}));
        QCOMPARE(QCoro::waitFor(volume.volume()), 1.0);
    }

    // The server goes: the next call fails; it comes back: the one after finds it.
    void aServerThatComesBackIsFoundAgain()
    {
        if (!startServer())
            QSKIP("no sound server can run here (pulseaudio missing)");
        PulseSystemVolume volume;
        QVERIFY(!failureOf(volume.setVolume(0.5)));
        stopServer();
        QTRY_VERIFY(failureOf(volume.volume()).has_value());
        QVERIFY(startServer());
        QVERIFY(!failureOf(volume.setVolume(0.25)));
        QCOMPARE(channels(), (QList<int>{25, 25}));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSystemVolume)
#include "test_system_volume.moc"
