/*
 * Finds out whether Qt WebEngine can be used and remembers the result. available() returns the
 * stored answer or joins the probe in flight; probe() reduces the version to yes or no, stores it
 * and reports a missing runtime once. The default probe, runtimeVersion(), rules out unsuitable
 * users and installations before it loads the library to ask for its version.
 */
#include "core/platform/web_view2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPointer>

#include <unistd.h>

namespace {

constexpr char kMissingRuntime[] =
    "the Edge WebView2 runtime is not installed on this machine; the trailer goes to the browser instead of the hero";

// Looks under Qt's own import path and each directory listed in the two variables; a root of /a is
// checked for /a/QtWebEngine/qmldir.
bool webEngineQmlModuleInstalled()
{
    QStringList roots{QLibraryInfo::path(QLibraryInfo::QmlImportsPath)};
    for (const char *var : {"QML_IMPORT_PATH", "QML2_IMPORT_PATH"})
        roots += qEnvironmentVariable(var).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &root : roots)
        if (QFileInfo::exists(root + QStringLiteral("/QtWebEngine/qmldir")))
            return true;
    return false;
}

// Chromium will not start its sandbox for root, and its failure ends the whole process: a root
// run gets the web view only when the sandbox was switched off on purpose.
bool sandboxAllowsThisUser()
{
    if (::geteuid() != 0)
        return true;
    // An unset or non-numeric variable reads as 0, so "1" counts as switched off but "yes" does
    // not.
    return qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0
           || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

} // namespace

WebView2::WebView2(VersionProbe probe, PlatformErrorReporter report, QObject *parent)
    : QObject(parent), m_probe(std::move(probe)), m_report(std::move(report))
{
}

WebView2 &WebView2::instance()
{
    // Parented to the application object, which deletes it, so the reference must not be used
    // after that.
    static WebView2 *probe = new WebView2(runtimeVersion, reportPlatformError, qApp);
    return *probe;
}

QCoro::Task<bool> WebView2::available()
{
    if (m_answer)
        co_return *m_answer;
    if (!m_inFlight.isValid())
        m_inFlight = SharedTask<bool>(probe());
    // A local copy keeps the shared task alive, because probe() clears m_inFlight when it
    // finishes.
    const SharedTask<bool> inFlight = m_inFlight;
    co_return co_await inFlight;
}

QCoro::Task<bool> WebView2::probe()
{
    // The object may be destroyed while the probe runs; the callers then still get the answer, but
    // no member is touched.
    QPointer<WebView2> self(this);
    std::optional<QString> version;
    try {
        version = co_await m_probe();
    } catch (...) {
        // A probe that throws counts as no runtime, so available() yields false instead of passing
        // the exception on.
        version.reset();
    }
    // An empty version string counts as none.
    const bool answer = version && !version->isEmpty();
    if (!self)
        co_return answer;
    m_answer = answer;
    m_inFlight = {};
    if (!answer && !m_reported) {
        m_reported = true;
        m_report(QString::fromLatin1(kMissingRuntime), QStringLiteral("WebView2"), kSeverityWarning);
    }
    co_return answer;
}

QCoro::Task<std::optional<QString>> WebView2::runtimeVersion()
{
#ifndef QUINTARO_WEB_ENGINE
    // A build without the web view has nothing to show a trailer in.
    co_return std::nullopt;
#endif
    if (!sandboxAllowsThisUser()) {
        qWarning("the trailer's web view is off: running as root needs QTWEBENGINE_DISABLE_SANDBOX=1");
        co_return std::nullopt;
    }
    if (!webEngineQmlModuleInstalled())
        co_return std::nullopt;
    // The module is there: its core library knows the Chromium version it carries.
    QLibrary core(QStringLiteral("Qt6WebEngineCore"), 6);
    if (!core.load())
        co_return std::nullopt;
    using VersionFn = const char *(*)();
    // This is the mangled C++ name of qWebEngineChromiumVersion(). Looking it up at run time
    // spares a link dependency on the library, and a library without the symbol counts as no
    // runtime.
    const auto chromiumVersion = reinterpret_cast<VersionFn>(core.resolve("_Z25qWebEngineChromiumVersionv"));
    if (!chromiumVersion)
        co_return std::nullopt;
    const char *text = chromiumVersion();
    co_return text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt;
}

#include "moc_web_view2.cpp"
