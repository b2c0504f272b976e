#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <functional>

class QQmlComponent;
class StartupWatchdog;

// The program's start-up after the application object exists: the process-wide services come up
// in a fixed order, the launch work that may touch the disk or the network is bounded to 5 s,
// the Premium status and the circles counter follow the signed-in user, the root view runs, and
// the jobs that must not delay the first frame run right after it. The services it touches live
// for the whole run; it owns only the QML engine of the root view.
class Startup : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kDecodedImageBudget = 67'108'864;

    struct Options {
        // Bounds the launch work and keeps the stage; nullptr: the process's watchdog.
        StartupWatchdog *watchdog = nullptr;
        // The download part's preparation; empty: DownloadManager::ensureReady.
        std::function<QCoro::Task<void>()> prepareDownloads;
        // Starts the media engine, throwing when it cannot; empty: MediaEngine::initialise.
        std::function<void()> initMediaEngine;
        QUrl rootView = QUrl(QStringLiteral("qrc:/Quintaro/App/Main.qml"));
        // Runs right before the root view is made: what its window needs made by then.
        std::function<void()> beforeRootView;
    };

    explicit Startup(QObject *parent = nullptr);
    explicit Startup(Options options, QObject *parent = nullptr);
    ~Startup() override;

    // Starts compiling the root view's types on the engine's loader thread, so that the launch
    // steps still to come run beside it; the engine's import paths must be set. Idempotent; run()
    // does it too.
    void prepareRootView();

    // Runs once; false when the root view could not be built.
    QCoro::Task<bool> run();

    // The error box, first of all: it hooks the uncaught-error handlers and takes reports from
    // here on. Idempotent; run() does it too.
    static void armErrorBox();

    QQmlApplicationEngine &engine() { return m_engine; }
    QQuickWindow *window() const { return m_window; }
    bool firstFrameJobDone() const { return m_firstFrameJobDone; }

signals:
    void rootViewRunning();
    void firstFrameJobFinished();

private:
    StartupWatchdog &watchdog() const;
    void followSignedInUser();
    void watchFirstFrame();
    QCoro::Task<void> firstFrameJob();

    Options m_options;
    QQmlApplicationEngine m_engine;
    QPointer<QQuickWindow> m_window;
    // The root view's component while it compiles; the engine owns it.
    QPointer<QQmlComponent> m_preparedRootView;
    bool m_rootViewPrepared = false;
    bool m_started = false;
    bool m_firstFrameSeen = false;
    bool m_firstFrameJobDone = false;
};
