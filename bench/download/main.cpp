// One large file from the stand-in's download route through the real download manager and engine
// (the claim, the ".part" file, the rename), against curl fetching a file of the same size from
// the same route into the same folder, in alternating rounds of the same run:
//  - throughput from the start to the whole file in place (MB/s, 10^6 bytes);
//  - CPU per MiB: the whole process for the engine (the GUI thread and Qt's network thread),
//    curl's own user and system time for curl.
// Goals: throughput at least 0.95x curl's, CPU per MiB at most 1.5x curl's (medians of the rounds).
//
//   dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/download/bench_download [MiB [rounds]]'

#include "features/download/manager_rig.h"

#include "support/isolate_state.h"

#include <QDir>
#include <QEventLoop>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr double kThroughputGoal = 0.95;
constexpr double kCpuGoal = 1.5;

struct Round {
    double mbPerS = 0;
    double cpuMsPerMiB = 0;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

qint64 processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double cpuMsOf(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// curl into a file of the folder; its own CPU time comes from wait4.
std::optional<Round> curlRound(const QString &curl, const StandInFile &file, const QString &out, qint64 bytes)
{
    const QByteArray program = curl.toLocal8Bit();
    const QByteArray url = file.url.toUtf8();
    const QByteArray target = out.toLocal8Bit();
    std::vector<const char *> args{program.constData(), "-sS", "--fail", "-H", "Accept-Encoding: identity",
                                   "-o", target.constData(), url.constData(), nullptr};
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const qint64 ns = wall.nsecsElapsed();
    const qint64 got = QFileInfo(out).size();
    QFile::remove(out);
    if (got != bytes)
        return std::nullopt;
    return Round{double(bytes) / 1e6 / (double(ns) / 1e9), cpuMsOf(usage) / (double(bytes) / 1048576.0)};
}

// The manager's start to the finished file in place under its own name.
std::optional<Round> engineRound(StandIn &service, ManagerRig &rig, const StandInFile &file, const QString &name,
                                 qint64 bytes, int n)
{
    service.script(QString::fromLatin1(kClaimRoute), {claimGiving(file.url)}, "POST");
    DownloadStart request;
    request.channelId = 9;
    request.messageId = 70'000 + n;
    request.fileName = name;
    request.bytes = bytes;
    request.contentId = 80'000 + n;
    request.title = name;

    // The engine's task has an id of its own (the start answers with the queue's): it is known by
    // its file name.
    QEventLoop loop;
    DownloadStatus ended = DownloadStatus::undefined;
    const auto connection = QObject::connect(
        &rig.manager, &DownloadManager::progress, &loop, [&](const DownloadProgress &p) {
            if (p.status != DownloadStatus::complete && p.status != DownloadStatus::failed
                && p.status != DownloadStatus::canceled)
                return;
            const std::optional<DesktopTask> task = rig.engine.task(p.taskId);
            if (!task || task->name != name)
                return;
            ended = p.status;
            loop.quit();
        });
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu = processCpuNs();
    const DownloadResult result = QCoro::waitFor(rig.manager.start(request));
    if (!result.id) {
        QObject::disconnect(connection);
        return std::nullopt;
    }
    if (ended == DownloadStatus::undefined) {
        QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const qint64 ns = wall.nsecsElapsed();
    const qint64 cpuNs = processCpuNs() - cpu;
    QObject::disconnect(connection);
    if (ended != DownloadStatus::complete)
        return std::nullopt;
    const QString target = rig.root() + QLatin1Char('/') + name;
    const qint64 got = QFileInfo(target).size();
    const bool partLeft = QFileInfo::exists(target + QStringLiteral(".part"));
    QFile::remove(target);
    if (got != bytes || partLeft)
        return std::nullopt;
    return Round{double(bytes) / 1e6 / (double(ns) / 1e9), double(cpuNs) / 1e6 / (double(bytes) / 1048576.0)};
}

} // namespace

int main(int argc, char *argv[])
{
    isolateState("bench_download");
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    if (mib < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_download [MiB [rounds]]\n");
        return 2;
    }
    const qint64 bytes = mib * 1024 * 1024;
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "[bench] curl not found\n");
        return 1;
    }

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    StreamRig account(service.origin());
    if (!account.signIn(kAda)) {
        std::fprintf(stderr, "[bench] could not sign in\n");
        return 1;
    }
    QTemporaryDir data;
    ManagerRig rig(data.path(), account.client);
    DownloadManager::setInstance(&rig.manager);
    rig.ready();
    QDir().mkpath(rig.root());

    QList<double> engineRate, curlRate, engineCpu, curlCpu, rateRatio;
    for (int n = 0; n < rounds; ++n) {
        const QString name = QStringLiteral("Bench.%1.2160p.WEB-DL.mkv").arg(n + 1);
        const StandInFile forCurl = makeSignedFile(service, bytes, 100 + n, QStringLiteral("curl-") + name);
        const StandInFile forEngine = makeSignedFile(service, bytes, 100 + n, name);
        // Alternating who goes first, so neither side always meets a warmer page cache.
        std::optional<Round> c, e;
        const auto runCurl = [&] { c = curlRound(curl, forCurl, rig.root() + QStringLiteral("/curl-") + name, bytes); };
        const auto runEngine = [&] { e = engineRound(service, rig, forEngine, name, bytes, n); };
        if (n % 2) {
            runEngine();
            runCurl();
        } else {
            runCurl();
            runEngine();
        }
        if (!c || !e) {
            std::fprintf(stderr, "[bench] round %d failed (%s)\n", n + 1, !c ? "curl" : "the engine");
            return 1;
        }
        std::printf("round %d: engine %.0f MB/s, %.3f ms CPU/MiB; curl %.0f MB/s, %.3f ms CPU/MiB; ratio %.2f\n",
                    n + 1, e->mbPerS, e->cpuMsPerMiB, c->mbPerS, c->cpuMsPerMiB, e->mbPerS / c->mbPerS);
        std::fflush(stdout);
        engineRate << e->mbPerS;
        curlRate << c->mbPerS;
        engineCpu << e->cpuMsPerMiB;
        curlCpu << c->cpuMsPerMiB;
        rateRatio << e->mbPerS / c->mbPerS;
    }
    const double throughput = median(rateRatio);
    const double cpu = median(curlCpu) > 0 ? median(engineCpu) / median(curlCpu) : 0;
    std::printf("%lld MiB, %d rounds: engine median %.0f MB/s, curl median %.0f MB/s\n",
                static_cast<long long>(mib), rounds, median(engineRate), median(curlRate));
    std::printf("throughput ratio (engine / curl, median of rounds) %.2f (goal >= %.2f)\n", throughput,
                kThroughputGoal);
    std::printf("CPU per MiB: engine %.3f ms, curl %.3f ms, ratio %.2f (goal <= %.2f)\n", median(engineCpu),
                median(curlCpu), cpu, kCpuGoal);
    std::printf("%s\n", throughput >= kThroughputGoal && cpu <= kCpuGoal ? "goals met" : "goals NOT met");
    DownloadManager::setInstance(nullptr);
    return 0;
}
