#pragma once

// What the screen benchmarks share: the clock, the arithmetic of the figures, waiting on the
// event loop, the swaps of a window stamped on the render thread, and a list or grid scrolled
// from top to bottom with its frame gaps. Header only; a benchmark adds bench/ to its includes.

#include "kit/loop_turn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>

namespace bench {

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5)));
}
inline double median(const QList<double> &values) { return percentile(values, 0.5); }
inline double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unreadable.
inline qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Runs the loop until done, busy (2 ms slices), so a wake-up is not late by a sleep; what was
// released meanwhile is deleted as the program's own loop would.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        turnLoop(2);
    }
    return true;
}

// Runs the loop for a while, asleep when it has nothing to do.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
    // The first swap after now: the first frame drawn with the state the loop has now; -1 when
    // none came.
    qint64 nextSwap(QQuickWindow *window)
    {
        const qint64 now = monotonicNs();
        window->update();
        if (!waitFor([&] { return last.load() > now; }, 5000))
            return -1;
        return last.load();
    }

private:
    QMetaObject::Connection swapped;
};

struct FrameTimes {
    double median = 0;
    double p99 = 0;
    double worst = 0;
    int frames = 0;
};

inline FrameTimes frameTimes(const QList<qint64> &stampsNs)
{
    QList<double> gaps;
    for (qsizetype i = 1; i < stampsNs.size(); ++i)
        gaps << double(stampsNs[i] - stampsNs[i - 1]) / 1e6;
    return FrameTimes{percentile(gaps, 0.5), percentile(gaps, 0.99), percentile(gaps, 1.0), int(gaps.size())};
}

// Scrolls a Flickable from its top to its bottom over the duration, a frame asked for on every
// turn of the loop; answers the gaps between the window's swaps meanwhile.
inline FrameTimes flick(QQuickWindow *window, QQuickItem *view, int durationMs)
{
    view->setProperty("contentY", view->property("originY"));
    spin(300);
    QList<qint64> stamps;
    stamps.reserve(4096);
    const auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { stamps << monotonicNs(); }, Qt::DirectConnection);
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < durationMs) {
        // The extent is read each turn: a list that measures its rows as they come grows.
        const double top = view->property("originY").toDouble();
        const double bottom = top + view->property("contentHeight").toDouble() - view->height();
        const double t = std::min(1.0, double(run.elapsed()) / durationMs);
        view->setProperty("contentY", top + std::max(0.0, bottom - top) * t);
        window->requestUpdate();
        turnLoop(5);
    }
    QObject::disconnect(connection);
    return frameTimes(stamps);
}

// Every item under root, depth first.
inline QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    for (QQuickItem *child : root->childItems())
        out << child << itemsUnder(child);
    return out;
}

// The first visible item of that name under root with a size.
inline QQuickItem *shownIn(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : itemsUnder(root))
        if (item->objectName() == name && item->isVisible() && item->width() > 0 && item->height() > 0)
            return item;
    return nullptr;
}

// Whether an item lies at least partly inside its window.
inline bool inWindow(QQuickItem *item)
{
    if (!item || !item->window())
        return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return box.intersects(QRectF(0, 0, item->window()->width(), item->window()->height()));
}

} // namespace bench
