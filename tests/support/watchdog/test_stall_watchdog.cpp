// The watch every test program runs beside its event loop: a loop that stops turning gets every
// thread's stack written to stderr, named by function and source line for the test's own code,
// and a word when it turns again.

#include "support/stall_watchdog.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <sys/syscall.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kStallSeconds = 2;

std::mutex parkMutex;
std::condition_variable parkWake;
bool parkedGo = false;
bool parkedIn = false;
long parkedThread = 0;

// A thread that waits where the dump must find it.
[[gnu::noinline]] void parkedHelperForTheDump()
{
    std::unique_lock lock(parkMutex);
    parkedThread = long(syscall(SYS_gettid));
    parkedIn = true;
    parkWake.notify_all();
    parkWake.wait(lock, [] { return parkedGo; });
    asm volatile("" ::: "memory");
}

struct Parked {
    std::thread thread{[] { parkedHelperForTheDump(); }};
    Parked()
    {
        std::unique_lock lock(parkMutex);
        parkedGo = false;
        parkWake.wait(lock, [] { return parkedIn; });
    }
    ~Parked()
    {
        {
            std::lock_guard lock(parkMutex);
            parkedGo = true;
            parkedIn = false;
        }
        parkWake.notify_all();
        thread.join();
    }
};

// Stderr into a file while it lives.
struct StderrToFile {
    QString path;
    int saved = -1;
    explicit StderrToFile(const QString &file) : path(file)
    {
        std::fflush(stderr);
        saved = dup(2);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        ::close(fd);
    }
    ~StderrToFile()
    {
        std::fflush(stderr);
        dup2(saved, 2);
        ::close(saved);
    }
    QString text() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

// Holds the event loop still until the watch has written its dump (or for 20 s).
[[gnu::noinline]] QString stallTheLoopUntilReported(const StderrToFile &err)
{
    const QDeadlineTimer deadline(20'000);
    QString text;
    while (!deadline.hasExpired()) {
        text = err.text();
        if (text.contains(QLatin1String("STALL: end of the stacks")))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    asm volatile("" ::: "memory");
    return text;
}

} // namespace

class TestStallWatchdog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // A loop held still past the limit is reported with every thread's stack, its own first,
    // and the report ends when it turns again.
    void aStalledLoopIsReported()
    {
        if (access("/usr/bin/addr2line", X_OK) != 0)
            QSKIP("the stacks name the test's own functions through addr2line, which is missing");
        Parked parked;
        // The loop turns first, so the watch starts from a fresh beat.
        QTest::qWait(300);
        StderrToFile err(dir.filePath(QStringLiteral("stderr.txt")));
        const QString dump = stallTheLoopUntilReported(err);
        QVERIFY2(dump.contains(QLatin1String("has not turned for")), qPrintable(dump));
        const QString first = QStringLiteral("Thread %1 ").arg(getpid());
        QVERIFY2(dump.indexOf(first) == dump.indexOf(QLatin1String("Thread ")), qPrintable(dump));
        // The loop's own thread is caught where it stands, and so is the parked one.
        const qsizetype own = dump.indexOf(first);
        const qsizetype stalled = dump.indexOf(QLatin1String("stallTheLoopUntilReported"));
        QVERIFY2(stalled > own, qPrintable(dump));
        QVERIFY2(dump.indexOf(QLatin1String("Thread "), own + 1) > stalled, qPrintable(dump));
        QVERIFY2(dump.contains(QLatin1String("parkedHelperForTheDump")), qPrintable(dump));
        QVERIFY2(dump.contains(QLatin1String("test_stall_watchdog.cpp:")), qPrintable(dump));
        QTRY_VERIFY2(err.text().contains(QLatin1String("STALL: the event loop turns again")), qPrintable(err.text()));
        // One report per stall.
        QCOMPARE(err.text().count(QLatin1String("has not turned for")), 1);
    }

    // Every thread of the process is listed, each with its frames.
    void everyThreadIsListed()
    {
        Parked parked;
        const auto threads = [] {
            return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        };
        const int before = threads();
        const std::string stacks = StallWatchdog::allStacks();
        const int after = threads();
        const QString text = QString::fromStdString(stacks);
        const int listed =
            int(text.count(QRegularExpression(QStringLiteral("^Thread \\d+ "), QRegularExpression::MultilineOption)));
        QVERIFY2(listed >= std::min(before, after) && listed >= 3, qPrintable(text));
        QVERIFY2(listed <= std::max(before, after), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("(no answer)")), qPrintable(text));
        // The parked thread by its id, with frames (its function's name is the stalled test's
        // business).
        const QString parkedHeading = QStringLiteral("Thread %1 ").arg(parkedThread);
        const qsizetype at = text.indexOf(parkedHeading);
        QVERIFY2(at >= 0, qPrintable(text.left(800)));
        QVERIFY2(text.indexOf(QLatin1String("  #0  "), at) > at, qPrintable(text.mid(at, 800)));
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    qputenv("QUINTARO_STALL_SECONDS", QByteArray::number(kStallSeconds));
    QCoreApplication app(argc, argv);
    TestStallWatchdog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_stall_watchdog.moc"
