#pragma once

#include "core/platform/platform_reports.h"
#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Whether this build's embedded web view can be used (the title page plays trailers in it, and
// sends them to the browser otherwise). Asked once per process: callers during the probe share it,
// later ones get the stored answer. The embedded web view here is Qt WebEngine, found or not at
// run time.
class WebView2 : public QObject
{
    Q_OBJECT

public:
    // Yields the web view runtime's version, or none when there is none.
    using VersionProbe = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit WebView2(VersionProbe probe = runtimeVersion, PlatformErrorReporter report = reportPlatformError,
                      QObject *parent = nullptr);

    static WebView2 &instance();

    QCoro::Task<bool> available();
    // The answer when this run already has one.
    std::optional<bool> known() const { return m_answer; }

    // The real probe: none in a build without the web view, for root while Chromium's sandbox is
    // on (it cannot start there), and when the QtWebEngine QML module is not installed; otherwise the
    // Chromium version that its core library reports.
    static QCoro::Task<std::optional<QString>> runtimeVersion();

private:
    QCoro::Task<bool> probe();

    VersionProbe m_probe;
    PlatformErrorReporter m_report;
    std::optional<bool> m_answer;
    SharedTask<bool> m_inFlight;
    bool m_reported = false;
};
