/*
 * Reports an event loop that has stopped turning by printing the stacks of the process's threads.
 * A timer on the loop stores the time of its last beat in an atomic, and a second thread compares
 * it with a limit, dumps once when it is passed, and stays quiet until the loop beats again. To
 * read another thread's stack, the dump sends it a signal whose handler copies the frames into
 * globals that hold one request at a time, so dumps take turns on a mutex. The addresses are then
 * turned into text through dladdr and addr2line.
 */
#include "support/stall_watchdog.h"

#include "support/test_main.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Deeper stacks are cut here: backtrace() keeps the innermost frames.
constexpr int kMaxFrames = 64;
// Both the loop's beat and the watching thread's wait, so a stall is noticed about one beat after
// the limit.
constexpr int kBeatMs = 200;
constexpr int kDefaultStallSeconds = 30;
// A thread that does not handle the signal costs the dump this long and is then listed without a
// stack.
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);

// What the signal handler fills in for the one thread asked at a time.
std::atomic<long> g_asked{0};
// Stored with release after the frames are written and loaded with acquire before they are read;
// this makes the plain g_frames and g_frameCount visible to the asking thread.
std::atomic<bool> g_answered{false};
void *g_frames[kMaxFrames];
int g_frameCount = 0;
int g_signal = 0;

// The kernel's thread id, the same number that /proc/self/task lists and tgkill takes.
long threadId()
{
    return long(syscall(SYS_gettid));
}

// Only what is safe in a handler: backtrace() was called once before the handler was
// installed, so its unwinder is loaded and it allocates nothing here.
void onStackSignal(int, siginfo_t *, void *)
{
    // The signal may land between a failed call and the interrupted code's look at errno, so
    // backtrace() must not leave its own value there.
    const int saved = errno;
    // A signal handled after the asker has withdrawn its request finds g_asked cleared and leaves
    // the buffer alone.
    if (g_asked.load(std::memory_order_acquire) == threadId()) {
        g_frameCount = backtrace(g_frames, kMaxFrames);
        g_answered.store(true, std::memory_order_release);
    }
    errno = saved;
}

// The search runs once; later calls return the first result, failure included. On failure g_signal
// stays 0, which framesOf() takes as no way to ask other threads.
bool installHandler()
{
    static const bool installed = [] {
        void *warm[2];
        backtrace(warm, 2);
        // A real-time signal nobody else in the process has taken.
        for (int candidate = SIGRTMAX - 1; candidate > SIGRTMIN + 2; --candidate) {
            struct sigaction current {};
            // With no new action given, this only reads the current one.
            if (sigaction(candidate, nullptr, &current) != 0)
                continue;
            // An ignored signal counts as taken too, and with SA_SIGINFO the handler sits in the
            // other field, so the flag is checked as well.
            if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_sigaction = &onStackSignal;
            // SA_RESTART lets many blocking system calls that the dump interrupts carry on instead
            // of failing with EINTR.
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            if (sigaction(candidate, &action, nullptr) == 0) {
                g_signal = candidate;
                return true;
            }
        }
        return false;
    }();
    return installed;
}

// Empty when the thread has ended since it was listed, as there is then no file to read.
std::string threadName(long tid)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::vector<long> threadIds()
{
    std::vector<long> ids;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir)) {
            // Skips "." and ".."; the other entries are thread ids.
            if (entry->d_name[0] == '.')
                continue;
            ids.push_back(std::strtol(entry->d_name, nullptr, 10));
        }
        closedir(dir);
    }
    return ids;
}

// Returns an empty list when the thread gives no stack. The caller must hold g_dumpMutex, because
// the request and the frame buffer are shared globals.
std::vector<void *> framesOf(long tid)
{
    if (tid == threadId()) {
        std::vector<void *> frames(kMaxFrames);
        frames.resize(size_t(backtrace(frames.data(), kMaxFrames)));
        return frames;
    }
    if (!g_signal)
        return {};
    // The order matters: the old answer is cleared before the thread is named, and the thread is
    // named before it is signalled. A leftover true would pass off the previous thread's frames as
    // this one's.
    g_answered.store(false, std::memory_order_release);
    g_asked.store(tid, std::memory_order_release);
    if (syscall(SYS_tgkill, getpid(), tid, g_signal) != 0) {
        g_asked.store(0);
        return {};
    }
    const auto until = Clock::now() + kAnswerWait;
    while (!g_answered.load(std::memory_order_acquire) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The request is withdrawn before the last look at g_answered, so an answer that came just as
    // the wait ran out still counts.
    g_asked.store(0, std::memory_order_release);
    if (!g_answered.load(std::memory_order_acquire))
        return {};
    return std::vector<void *>(g_frames, g_frames + g_frameCount);
}

std::string executablePath()
{
    char path[4096];
    // readlink() adds no terminating null, so the string is built from the returned length. A
    // failure gives an empty path, which turns addr2line off.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Function and source line of addresses inside the test program, by addr2line; empty when it
// cannot tell.
std::vector<std::string> resolveInProgram(const std::string &program, const std::vector<uintptr_t> &offsets)
{
    std::vector<std::string> lines;
    if (offsets.empty() || program.empty() || access("/usr/bin/addr2line", X_OK) != 0)
        return lines;
    std::ostringstream command;
    // With -p the function and its source position share one line, so each address should give one
    // line of output.
    command << "/usr/bin/addr2line -C -f -p -e '" << program << "'";
    for (const uintptr_t offset : offsets)
        command << " 0x" << std::hex << offset;
    if (FILE *pipe = popen(command.str().c_str(), "r")) {
        char buffer[2048];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
    }
    // Lines belong to offsets by position alone. If the counts differ, after a failed run or a
    // line longer than the buffer, names would land on the wrong frames, so all are dropped and
    // describe() uses dladdr's symbols.
    if (lines.size() != offsets.size())
        lines.clear();
    return lines;
}

std::string demangled(const char *name)
{
    int status = 0;
    // The result is malloc'ed, hence the free(). A plain C name such as "main" fails to demangle
    // and is returned as it is.
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    return out;
}

// Works in two passes, so that one addr2line run serves the whole stack: the first finds each
// frame's module and gathers the program's offsets, the second prints and takes the resolved lines
// in the same order.
std::string describe(const std::vector<void *> &frames)
{
    static const std::string program = executablePath();
    struct Frame {
        std::string module;
        std::string symbol;
        uintptr_t offset = 0;   // within the module
        uintptr_t distance = 0; // from the symbol
    };
    std::vector<Frame> described;
    std::vector<uintptr_t> inProgram;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A return address: the call is the byte before it (but the innermost frame is exact).
        const auto address = reinterpret_cast<uintptr_t>(frames[i]) - (i > 0 ? 1 : 0);
        Frame f;
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(address), &info) && info.dli_fname) {
            f.module = info.dli_fname;
            // The load address differs between runs, so it is taken off: 0x555555556234 in a
            // module based at 0x555555554000 gives 0x2234.
            f.offset = address - reinterpret_cast<uintptr_t>(info.dli_fbase);
            if (info.dli_sname) {
                f.symbol = demangled(info.dli_sname);
                f.distance = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
            }
        } else {
            f.offset = address;
        }
        // The loader may know the program by its bare file name, so that matches too. This test
        // must stay the same as the one for "ours" below, or the resolved lines shift against the
        // frames.
        if (!program.empty() && (f.module == program || f.module.empty() || f.module == program.substr(program.rfind('/') + 1)))
            inProgram.push_back(f.offset);
        described.push_back(f);
    }
    const std::vector<std::string> resolved = resolveInProgram(program, inProgram);
    std::ostringstream out;
    size_t next = 0;
    for (size_t i = 0; i < described.size(); ++i) {
        const Frame &f = described[i];
        const std::string base = f.module.substr(f.module.rfind('/') + 1);
        out << "  #" << i << "  ";
        const bool ours = !program.empty() && (f.module == program || f.module.empty()
                                               || f.module == program.substr(program.rfind('/') + 1));
        if (ours && next < resolved.size() && resolved[next].rfind("??", 0) != 0)
            out << resolved[next];
        else if (!f.symbol.empty())
            out << f.symbol << " + 0x" << std::hex << f.distance << std::dec;
        else
            out << "??";
        // Advances even when the resolved line was not used, since each of our frames took one
        // place in the request.
        if (ours)
            ++next;
        out << "  (" << (base.empty() ? "?" : base) << " + 0x" << std::hex << f.offset << std::dec << ")\n";
    }
    return out.str();
}

std::mutex g_dumpMutex;

// A child of the application, which therefore deletes it. It must be made on the loop's own
// thread, whose id it records and whose loop runs the timer.
class Watch : public QObject
{
public:
    explicit Watch(std::chrono::seconds limit) : QObject(QCoreApplication::instance()), m_limit(limit)
    {
        m_loopThread = threadId();
        // Without this first beat the watching thread would measure from the clock's zero and
        // could report a stall at once.
        beat();
        m_timer.setInterval(kBeatMs);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { beat(); });
        // Started by the loop itself, which may not be able to run timers yet while the
        // application is being made; until its first turn the watch counts from here.
        QMetaObject::invokeMethod(
            this,
            [this] {
                beat();
                m_timer.start();
            },
            Qt::QueuedConnection);
        m_thread = std::thread([this] { run(); });
    }
    // The flag is set under the mutex so that the watching thread cannot miss it between its check
    // and its wait. The join comes before the members it uses are destroyed, and waits out a dump
    // in progress.
    ~Watch() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void beat() { m_lastBeat.store(Clock::now().time_since_epoch().count(), std::memory_order_release); }

    void run()
    {
        bool reported = false;
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(kBeatMs));
            if (m_stop)
                break;
            const Clock::time_point last{Clock::duration(m_lastBeat.load(std::memory_order_acquire))};
            const auto quiet = Clock::now() - last;
            // With a limit of 30 s and the last beat at 0 s, the first check at or after 30 s
            // dumps, later checks find "reported" set and do nothing, and the next beat brings
            // "quiet" down, prints the line below and arms the report again.
            if (quiet < m_limit) {
                if (reported)
                    std::fprintf(stderr, "STALL: the event loop turns again\n");
                reported = false;
                continue;
            }
            if (reported)
                continue;
            reported = true;
            // A dump can take seconds; without the lock the destructor can set m_stop meanwhile,
            // and the loop condition sees it after relocking.
            lock.unlock();
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(quiet).count();
            const std::string stacks = StallWatchdog::allStacks();
            std::fprintf(stderr,
                         "STALL: the event loop of thread %ld has not turned for %lld s (in %s); every thread's "
                         "stack follows\n%sSTALL: end of the stacks\n",
                         m_loopThread, static_cast<long long>(seconds), TestMain::currentTest(), stacks.c_str());
            std::fflush(stderr);
            lock.lock();
        }
    }

    const std::chrono::seconds m_limit;
    long m_loopThread = 0;
    QTimer m_timer;
    std::atomic<Clock::rep> m_lastBeat{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// A value that is not a number leaves ok false and gives the default; zero or less is passed on,
// and start() then makes no watch.
int stallSeconds()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("QUINTARO_STALL_SECONDS", &ok);
    return ok ? configured : kDefaultStallSeconds;
}

void startWithApplication()
{
    StallWatchdog::start();
}

} // namespace

// Every program with an application gets the watch as its application is made.
Q_COREAPP_STARTUP_FUNCTION(startWithApplication)

void StallWatchdog::start()
{
    static bool started = false;
    if (started || !QCoreApplication::instance())
        return;
    // Set only once an application exists, so a call made too early does not use up the one start.
    started = true;
    const int seconds = stallSeconds();
    if (seconds <= 0)
        return;
    installHandler();
    new Watch(std::chrono::seconds(seconds));
}

// Threads are asked one after another while the rest keep running, so the stacks are not from a
// single instant.
std::string StallWatchdog::allStacks()
{
    std::lock_guard lock(g_dumpMutex);
    installHandler();
    std::vector<long> ids = threadIds();
    // The process's first thread (the event loop's in a test) first.
    const long first = long(getpid());
    // On Linux the first thread's id equals the process id. The stable partition keeps the others
    // in their listed order.
    std::stable_partition(ids.begin(), ids.end(), [first](long id) { return id == first; });
    std::ostringstream out;
    for (const long tid : ids) {
        out << "Thread " << tid << " \"" << threadName(tid) << "\"" << (tid == threadId() ? " (the watch)" : "")
            << ":\n";
        const std::vector<void *> frames = framesOf(tid);
        if (frames.empty())
            out << "  (no answer)\n";
        else
            out << describe(frames);
    }
    return out.str();
}
