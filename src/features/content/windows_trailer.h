#pragma once

#include "core/telemetry/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The trailer view's state: it waits while its page is hidden or still coming in, then starts
// under a 12 s watchdog; the web view (TrailerWebView.qml, loaded only then) shows the wrapper
// page that the client hands it, and reports when it came up and when the page loaded. A view
// that has no web engine or does not come up in time reports itself unavailable, once.
class WindowsTrailer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY inputsChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY inputsChanged)
    // The trailer's own item: its visibility, window and navigator decide when it starts.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY inputsChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(QUrl wrapperUrl READ wrapperUrl NOTIFY inputsChanged)
    Q_PROPERTY(QString wrapperHtml READ wrapperHtml NOTIFY inputsChanged)
    // Whether this build has a web view to show.
    Q_PROPERTY(bool engineHere READ engineHere CONSTANT)

public:
    static constexpr qint64 kStartWatchdogMs = 12'000;

    explicit WindowsTrailer(QObject *parent = nullptr);
    ~WindowsTrailer() override;

    // Where the watchdog runs; tests move a manual one. Null restores real timers.
    static void useScheduler(Scheduler *scheduler);
    // Tests of the road without a web engine.
    static void useEngineHere(bool here);

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString &id);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool started() const { return m_started; }
    QUrl wrapperUrl() const;
    QString wrapperHtml() const;
    bool engineHere() const;
    bool watchdogArmed() const { return m_watchdog != 0; }
    bool unavailabilityReported() const { return m_reported; }

    // Looks at the start conditions again (the view's build).
    Q_INVOKABLE void build();
    // The locked-down web profile for the view, or null when it cannot be made (the view then
    // reports itself unavailable).
    Q_INVOKABLE QObject *profile();
    // The web view's own reports.
    Q_INVOKABLE void webViewCreated();
    Q_INVOKABLE void pageFinished();
    Q_INVOKABLE void webViewFailed();
    Q_INVOKABLE bool navigationAllowed(const QUrl &url, bool mainFrame) const;
    Q_INVOKABLE void reportUnavailable(bool afterThisFrame = false);

signals:
    void inputsChanged();
    void startedChanged();
    void playing();
    void unavailable();
    // The web view loads the wrapper page again (with the new id or sound).
    void loadRequested();

private:
    void askAgainNextFrame();
    void afterFrame(std::function<void()> callback);
    void load();
    void cancelWatchdog();

    QString m_videoId;
    bool m_muted = true;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_watchedStack;
    bool m_started = false;
    bool m_controller = false;
    Scheduler::Id m_watchdog = 0;
    Scheduler *m_scheduler = nullptr;
    bool m_framePending = false;
    bool m_reported = false;
    QPointer<QObject> m_profile;
};
