/*
 * Watches for the first frame of the first Qt Quick window and reports a fault if the time limit
 * passes without it. Watching starts an event filter that finds the window, frame signals that
 * record progress, and a timer; a swapped frame ends all three, and so does the timer when it
 * fires. Separately, launch tasks run behind a gate that lets the caller continue when they are
 * done or when their own limit is reached. The stage name set along the way ends up in the facts
 * line of the report. The static calls forward to one shared instance.
 */
#include "core/telemetry/startup_watchdog.h"

#include "core/telemetry/error_box.h"
#include "core/telemetry/error_envelope.h"
#include "core/telemetry/qoe_fault.h"
#include "core/utils/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QRegularExpression>

#include <coroutine>
#include <memory>

namespace {

// Opens once, when the last launch task ends or the bound runs out, whichever comes first.
struct LaunchGate {
    // Launch tasks that have not ended yet, whether by success or by exception.
    int remaining = 0;
    bool open = false;
    std::coroutine_handle<> waiter;

    // Reached both from the last task and from the time limit. Setting open before resuming, and
    // clearing the handle, ensures that the waiter is resumed at most once.
    void release()
    {
        if (open)
            return;
        open = true;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }

    struct Awaiter {
        // Shared ownership keeps the gate alive while the waiter is suspended.
        std::shared_ptr<LaunchGate> gate;
        // A gate that is already open is passed without suspending, as nobody would be left to
        // resume the waiter.
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> h) { gate->waiter = h; }
        void await_resume() const noexcept {}
    };
};

// Takes both arguments by value, so they live in the coroutine's own frame. The task can then
// outlast boundWork and still find its gate.
QCoro::Task<void> finishLaunchTask(QCoro::Task<void> task, std::shared_ptr<LaunchGate> gate)
{
    // Nothing may escape from here: a task that throws must still be counted below, or the gate
    // would stay shut until the time limit.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcStartup, "launch work failed: %s", qUtf8Printable(ErrorEnvelope::errorText(e)));
    } catch (...) {
        qCWarning(lcStartup, "launch work failed: a non-standard exception");
    }
    if (--gate->remaining <= 0)
        gate->release();
}

std::optional<QString> lifecycleName()
{
    // The application state belongs to QGuiApplication; without one, the "life" fact is left out.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationSuspended:
        return QStringLiteral("suspended");
    case Qt::ApplicationHidden:
        return QStringLiteral("hidden");
    case Qt::ApplicationInactive:
        return QStringLiteral("inactive");
    case Qt::ApplicationActive:
        return QStringLiteral("active");
    }
    return std::nullopt;
}

// Blank text counts as missing, so it yields no fact, where tokenise would have made it "other".
bool present(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

} // namespace

StartupWatchdog::StartupWatchdog(QObject *parent) : StartupWatchdog(Options{}, parent) {}

// The surface is read once, at construction; a later change of ErrorBox::surface() does not reach
// this watchdog.
StartupWatchdog::StartupWatchdog(Options options, QObject *parent)
    : QObject(parent),
      m_scheduler(options.scheduler ? *options.scheduler : Scheduler::system()),
      m_faults(options.faults),
      m_flushToDisk(options.flushToDisk ? std::move(options.flushToDisk) : [] { ErrorBox::flushToDiskNow(); }),
      m_surface(options.surface.isEmpty() ? ErrorBox::surface() : options.surface)
{
}

StartupWatchdog::~StartupWatchdog()
{
    // Cancels the timer and disconnects the window, so neither calls back into a destroyed object.
    stopWatching();
}

StartupWatchdog &StartupWatchdog::instance()
{
    // Allocated once and never deleted, so its destructor does not run during static destruction,
    // when the application object may be gone.
    static StartupWatchdog *watchdog = new StartupWatchdog();
    return *watchdog;
}

void StartupWatchdog::arm()
{
    instance().watch();
}

QCoro::Task<void> StartupWatchdog::bound(std::vector<QCoro::Task<void>> work)
{
    return instance().boundWork(std::move(work));
}

std::optional<QString> StartupWatchdog::stage()
{
    return instance().currentStage();
}

void StartupWatchdog::setStage(const QString &stage)
{
    instance().setCurrentStage(stage);
}

void StartupWatchdog::noteFrameBuilt()
{
    instance().markFrameBuilt();
}

void StartupWatchdog::noteFrameRasterised()
{
    instance().markFrameRasterised();
}

QString StartupWatchdog::environmentFacts()
{
    return instance().facts();
}

// --- Watching ------------------------------------------------------------------------------

void StartupWatchdog::watch()
{
    static const QStringList desktops{QStringLiteral("macos"), QStringLiteral("windows"), QStringLiteral("linux")};
    // m_armed stays set after a successful start, even once watching has ended, so a second call
    // does nothing.
    if (m_armed || !desktops.contains(m_surface))
        return;
    m_armed = true;
    const int generation = ++m_generation;
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(app)) {
        // Taken back so that a later call can try again once a GUI application exists.
        m_armed = false;
        qCWarning(lcStartup, "watchdog not armed: %s", "no GUI application object");
        return;
    }
    // The window is usually made after arming; the application's event filter sees it as
    // soon as it is exposed, before its first frame.
    app->installEventFilter(this);
    // Must be set before the loop below, because attach() removes the filter only when this flag
    // is true.
    m_filtering = true;
    // A window that is already on screen may have had its expose event before the filter was
    // installed, so look for it directly.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isExposed()) {
            attach(quick);
            break;
        }
    // The generation ties the callback to this call of watch(); one left from another generation
    // does nothing.
    m_timer = m_scheduler.schedule(kFirstFrameLimitMs, this, [this, generation] {
        if (generation == m_generation)
            fire();
    });
}

bool StartupWatchdog::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first Qt Quick window counts. Show is accepted as well as Expose, so a window that
    // is shown but never exposed is still attached.
    if (!m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Show))
        if (auto *quick = qobject_cast<QQuickWindow *>(watched))
            attach(quick);
    // Events are only observed; returning true would swallow them for the whole application.
    return false;
}

void StartupWatchdog::attach(QQuickWindow *window)
{
    m_window = window;
    const int generation = m_generation;
    // Built: the scene graph took the first frame's content. Rasterised: the frame went to the
    // screen. Both are emitted on the render thread; they reach this object queued.
    m_frameConnections.append(connect(window, &QQuickWindow::afterSynchronizing, this, [this, generation] {
        if (generation == m_generation)
            markFrameBuilt();
    }));
    m_frameConnections.append(connect(window, &QQuickWindow::frameSwapped, this, [this, generation] {
        if (generation == m_generation)
            markFrameRasterised();
    }));
    // An application-wide filter sees every event delivered to objects in the main thread, so it
    // goes as soon as the window is known.
    if (m_filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_filtering = false;
    }
}

void StartupWatchdog::markFrameBuilt()
{
    m_built = true;
    settleIfHealthy();
}

// A frame that was swapped must have been built, so this sets both marks and is enough by itself
// to end the watch.
void StartupWatchdog::markFrameRasterised()
{
    m_built = true;
    m_rasterised = true;
    settleIfHealthy();
}

// With only the built mark set, the timer keeps running, and fire() can then tell the two kinds of
// fault apart.
void StartupWatchdog::settleIfHealthy()
{
    if (m_built && m_rasterised)
        stopWatching();
}

// May run more than once, for example for a later frame mark and again in the destructor. Each
// step resets what it releases, so a repeat has no effect. The built and rasterised marks are
// kept.
void StartupWatchdog::stopWatching()
{
    // 0 means no timer, which works because scheduler ids are never 0.
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
    for (const auto &connection : std::as_const(m_frameConnections))
        disconnect(connection);
    m_frameConnections.clear();
    m_window.clear();
    // The application object can be gone before the watchdog is destroyed.
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_filtering = false;
}

void StartupWatchdog::fire()
{
    // The scheduler has already dropped this id, so stopWatching() has nothing to cancel.
    m_timer = 0;
    if (!m_armed || m_fired)
        return;
    m_fired = true;
    stopWatching();
    // If the scene graph took content but no frame was swapped, the kind is "startup_no_raster";
    // if neither happened, it is "startup_no_first_frame".
    const QString kind = m_built ? QStringLiteral("startup_no_raster") : QStringLiteral("startup_no_first_frame");
    const QString detail = facts();
    if (m_faults)
        m_faults->report(kind, QStringLiteral("startup"), detail);
    else
        QoeFault::record(kind, QStringLiteral("startup"), detail);
    // Must follow the report, or the spool would be written without it.
    m_flushToDisk();
}

// --- Launch work ---------------------------------------------------------------------------

QCoro::Task<void> StartupWatchdog::boundWork(std::vector<QCoro::Task<void>> work)
{
    // Stays in place after the tasks finish in time; it changes only when another stage is set.
    m_stage = QStringLiteral("prewarm");
    auto gate = std::make_shared<LaunchGate>();
    // The full count must stand before any task starts, because a task may finish within the call
    // below. Counting up one by one would open the gate after the first such task, with others
    // still to start.
    gate->remaining = int(work.size());
    for (auto &task : work)
        finishLaunchTask(std::move(task), gate);
    // Needed for an empty list, where no task exists to count down and open the gate.
    if (gate->remaining <= 0)
        gate->release();
    if (gate->open)
        co_return;

    // The watchdog may be destroyed while this coroutine is suspended; the check after the wait
    // keeps it from using members that are gone.
    QPointer<StartupWatchdog> self(this);
    const Scheduler::Id limit = m_scheduler.schedule(kLaunchBoundMs, this, [this, gate] {
        if (gate->open)
            return;
        // Set before release(), which resumes the waiting caller at once, so the caller already
        // sees the new stage. If the work takes 7 s, the caller goes on at 5 s; at 7 s the last
        // task calls release() again, which returns because the gate is open.
        m_stage = QStringLiteral("prewarm_timeout");
        qCWarning(lcStartup, "launch work outran 5s; painting now and letting it finish behind the first frame");
        gate->release();
    });
    // A named awaiter: GCC 12 may release a temporary one twice.
    LaunchGate::Awaiter awaiter{gate};
    co_await awaiter;
    // After a timeout the id is already spent and this does nothing; otherwise it stops the limit
    // from firing later and overwriting the stage.
    if (self)
        m_scheduler.cancel(limit);
}

// --- Facts ---------------------------------------------------------------------------------

QString StartupWatchdog::facts() const
{
    // An exception here costs only the facts: the result is empty and the fault is still reported.
    try {
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        QHash<QString, QString> environment;
        for (const QString &name : system.keys())
            environment.insert(name, system.value(name));
        return factsFrom(environment, lifecycleName(), m_stage);
    } catch (const std::exception &e) {
        qCWarning(lcStartup, "environment not readable: %s", e.what());
        return {};
    }
}

// Builds space-separated key=value pairs in a fixed order. Stage "prewarm", life "active", a
// "wayland" session and desktop "ubuntu:GNOME" give, after the platform, "stage=prewarm
// life=active session=wayland desktop=ubuntu+gnome appimage=no".
QString StartupWatchdog::factsFrom(const QHash<QString, QString> &environment, const std::optional<QString> &life,
                                   const std::optional<QString> &stage)
{
    QStringList facts;
    facts << QStringLiteral("platform=") + tokenise(ErrorEnvelope::platformName());
    if (present(stage))
        facts << QStringLiteral("stage=") + tokenise(*stage);
    if (present(life))
        facts << QStringLiteral("life=") + tokenise(*life);
    // An unset or blank variable adds no fact at all.
    auto variable = [&](const char *fact, const char *name) {
        const auto it = environment.constFind(QString::fromLatin1(name));
        if (it != environment.constEnd() && !it->trimmed().isEmpty())
            facts << QString::fromLatin1(fact) + u'=' + tokenise(*it);
    };
    variable("session", "XDG_SESSION_TYPE");
    variable("desktop", "XDG_CURRENT_DESKTOP");
    // Only the presence of the variable is reported, never its value.
    facts << (environment.contains(QStringLiteral("APPIMAGE")) ? QStringLiteral("appimage=yes")
                                                               : QStringLiteral("appimage=no"));
    variable("gdk", "GDK_BACKEND");
    const QString software = environment.value(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"));
    // Any non-empty value other than exactly "0" counts as on, even "false".
    if (!software.isEmpty() && software != u"0")
        facts << QStringLiteral("swrast=yes");
    // The graphics-driver fact stays out: this build has no driver probe.
    return facts.join(u' ').left(kFactsLimit);
}

QString StartupWatchdog::tokenise(const QString &value)
{
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9+._\\-]{1,32}$"));
    // Lower-casing has to come before the match, which accepts no capitals. The colon separates
    // entries in XDG_CURRENT_DESKTOP, so a list survives as "ubuntu+gnome".
    const QString token = value.trimmed().toLower().replace(u':', u'+');
    // The pattern admits neither spaces nor "=", so a value cannot split or forge a pair in the
    // facts line. "GNOME Classic" becomes "other" because of its space, as does a value of 33
    // characters.
    if (token.isEmpty() || !safe.match(token).hasMatch())
        return QStringLiteral("other");
    return token;
}

#include "moc_startup_watchdog.cpp"
