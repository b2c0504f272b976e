#pragma once

// What the screen benchmarks share: the process set-up before and after the application object,
// a monotonic stamp, waiting on the event loop, finding a shown item, the swap clock that stamps
// frames on the render thread, frame times of a flick, a bare QML window beside the program's, and
// the median, worst and ratio lines they print. Header only: each benchmark is one program.

#include "core/theme/app_fonts.h"
#include "features/shell/shell_scene.h"
#include "kit/bench_process.h"
#include "kit/loop_turn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace bench {

// After it: the program's names, the C number format, the theme.
inline void prepareApplication()
{
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
}

inline int roundsFrom(int argc, char *argv[], int fallback)
{
    return argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : fallback;
}

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5)));
}

inline double median(const QList<double> &values)
{
    return percentile(values, 0.5);
}

inline double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

inline double ratio(double program, double bare)
{
    return bare > 0 ? program / bare : 0.0;
}

// The longest single turn of the event loop seen while waiting, for stall figures.
struct LoopTurns {
    qint64 longestNs = 0;
    void reset() { longestNs = 0; }
};

inline bool waitFor(const std::function<bool()> &done, int timeoutMs, LoopTurns *turns = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        const qint64 before = monotonicNs();
        turnLoop(2);
        if (turns)
            turns->longestNs = std::max(turns->longestNs, monotonicNs() - before);
    }
    return true;
}

inline void idle(int ms, LoopTurns *turns = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() >= ms; }, ms + 1000, turns);
}

inline bool shown(const QQuickItem *item)
{
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

inline QQuickItem *shownIn(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name && shown(root))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownIn(child, name))
            return found;
    return nullptr;
}

inline int countShownIn(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return 0;
    int n = root->objectName() == name && shown(root) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countShownIn(child, name);
    return n;
}

// Swaps of a window, stamped on the render thread.
struct SwapClock {
    std::atomic<qint64> last{0};
    SwapClock() = default;
    SwapClock(const SwapClock &) = delete;
    SwapClock &operator=(const SwapClock &) = delete;
    // A window that outlives its clock must not go on writing into it.
    ~SwapClock() { QObject::disconnect(swapped); }
    void watch(QQuickWindow *window)
    {
        QObject::disconnect(swapped);
        swapped = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { last = monotonicNs(); }, Qt::DirectConnection);
    }
    // The first swap after now: the first frame drawn with the state the loop has now.
    qint64 nextSwap(QQuickWindow *window, LoopTurns *turns = nullptr)
    {
        const qint64 now = monotonicNs();
        window->update();
        if (!waitFor([&] { return last.load() > now; }, 5000, turns))
            return -1;
        return last.load();
    }

private:
    QMetaObject::Connection swapped;
};

struct FrameTimes {
    QList<double> gapsMs;
    double median() const { return bench::median(gapsMs); }
    double worst() const { return bench::worst(gapsMs); }
    int frames() const { return int(gapsMs.size()); }
};

// Scrolls a Flickable from its top to its end at an even pace for a while, a frame asked for at
// every turn, and keeps the gaps between swaps.
inline FrameTimes flick(QQuickWindow *window, QQuickItem *flickable, int durationMs)
{
    QList<qint64> stamps;
    auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { stamps << monotonicNs(); }, Qt::DirectConnection);
    const double top = flickable->property("originY").toDouble();
    const double bottom = top + flickable->property("contentHeight").toDouble() - flickable->height();
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < durationMs) {
        const double t = double(run.elapsed()) / durationMs;
        flickable->setProperty("contentY", top + (bottom - top) * t);
        window->requestUpdate();
        turnLoop(5);
    }
    // The last frame asked for is drawn before the count ends.
    idle(50);
    QObject::disconnect(connection);
    flickable->setProperty("contentY", top);
    FrameTimes out;
    for (qsizetype i = 1; i < stamps.size(); ++i)
        out.gapsMs << double(stamps[i] - stamps[i - 1]) / 1e6;
    return out;
}

// A bare QML window built beside the program's, shown and exposed; null with a message on failure.
inline std::unique_ptr<QObject> bareWindow(QQmlEngine *engine, const char *qml, const char *name,
                                           const QVariantMap &initial = {})
{
    QQmlComponent component(engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/") + QString::fromLatin1(name) + QStringLiteral(".qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(initial));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "[bench] the bare view failed: %s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return root;
}

inline void bringForward(QQuickWindow *window)
{
    window->raise();
    window->requestActivate();
}

// One side's window shown and brought forward, the other's hidden until its own turn. Both run
// in this one process, where an animation starting in one window (a page push) makes the render
// loop draw a frame of every window: a hidden one draws none, so one side's measures do not pay
// for a frame of the other side's window drawn beside its own.
inline void showAlone(QQuickWindow *shown, QQuickWindow *hidden)
{
    hidden->hide();
    if (!shown->isVisible()) {
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            std::fprintf(stderr, "[bench] a window shown again was not exposed\n");
    }
    bringForward(shown);
}

inline void printTimes(const char *what, const QList<double> &ms)
{
    std::printf("%s: median %.1f ms, worst %.1f ms (n=%d)\n", what, median(ms), worst(ms), int(ms.size()));
}

inline void printFrames(const char *what, const FrameTimes &frames)
{
    std::printf("%s: %d frames, median %.2f ms, worst %.2f ms\n", what, frames.frames(), frames.median(),
                frames.worst());
}

// "ratio 1.23 (goal <= 1.50) met"
inline bool printRatio(const char *what, double program, double bare, double goal)
{
    const double r = ratio(program, bare);
    const bool met = r > 0 && r <= goal;
    std::printf("%s ratio %.2f (goal <= %.2f) %s\n", what, r, goal, met ? "met" : "MISSED");
    return met;
}

} // namespace bench
