#pragma once

#include "core/telemetry/scheduler.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QoeFault;

// Notices a launch whose window stays blank: when, 10 s after arming, no frame has been both
// built and rasterised, it files one quality-of-experience fault with a line of environment
// facts and writes the error spool at once, so the report survives a user who kills the hung
// process. It also bounds the launch work to 5 s and keeps the name of the start-up stage.
//
// The process has one watchdog (instance()); the static calls reach it. Tests build their own.
class StartupWatchdog : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kFirstFrameLimitMs = 10'000;
    static constexpr qint64 kLaunchBoundMs = 5'000;
    static constexpr int kFactsLimit = 300;

    struct Options {
        Scheduler *scheduler = nullptr;        // nullptr: Scheduler::system()
        QoeFault *faults = nullptr;             // nullptr: QoeFault::record
        std::function<void()> flushToDisk;      // empty: ErrorBox::flushToDiskNow
        QString surface;                        // empty: ErrorBox::surface()
    };

    explicit StartupWatchdog(QObject *parent = nullptr);
    explicit StartupWatchdog(Options options, QObject *parent = nullptr);
    ~StartupWatchdog() override;

    static StartupWatchdog &instance();

    // --- The process-wide watchdog ----------------------------------------------------------

    // Once per process, and only on the desktop surfaces ("macos", "windows", "linux").
    static void arm();
    // Sets the stage "prewarm" and waits until every task has finished or 5 s have passed;
    // then the tasks go on behind the first frame. Never fails.
    static QCoro::Task<void> bound(std::vector<QCoro::Task<void>> work);
    static std::optional<QString> stage();
    static void setStage(const QString &stage);
    static void noteFrameBuilt();
    static void noteFrameRasterised();
    // The facts line of this process (empty on failure).
    static QString environmentFacts();

    // The facts line from an environment, a lifecycle state name and a stage; at most 300
    // characters.
    static QString factsFrom(const QHash<QString, QString> &environment, const std::optional<QString> &life,
                             const std::optional<QString> &stage);
    // One fact value in its safe form: trimmed, lower case, ":" as "+"; "other" unless it is 1 to
    // 32 characters of a-z, 0-9, "+", ".", "_" and "-".
    static QString tokenise(const QString &value);

    // --- This watchdog ----------------------------------------------------------------------

    // What arm does for this watchdog. The frames come from the first Qt Quick window that is
    // shown (or already is); the window may be made after arming.
    void watch();
    QCoro::Task<void> boundWork(std::vector<QCoro::Task<void>> work);
    void markFrameBuilt();
    void markFrameRasterised();
    QString facts() const;

    std::optional<QString> currentStage() const { return m_stage; }
    void setCurrentStage(const std::optional<QString> &stage) { m_stage = stage; }
    bool isArmed() const { return m_armed; }
    bool hasFired() const { return m_fired; }
    bool isWatching() const { return m_timer != 0 || m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(QQuickWindow *window);
    void settleIfHealthy();
    void stopWatching();
    void fire();

    Scheduler &m_scheduler;
    QoeFault *m_faults;
    std::function<void()> m_flushToDisk;
    QString m_surface;

    bool m_armed = false;
    bool m_fired = false;
    bool m_built = false;
    bool m_rasterised = false;
    int m_generation = 0;
    Scheduler::Id m_timer = 0;
    bool m_filtering = false;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_frameConnections;
    std::optional<QString> m_stage;
};
