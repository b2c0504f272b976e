// What start-up wires into the error box: reports carry the signed-in user, the platform layer's
// faults (the web-view probe, the chooser guard) are reported rather than only logged, and a
// preference store refused on the box's own first steps is reported, not lost for the run.

#include "startup_rig.h"

#include "app/startup.h"
#include "core/platform/web_view2.h"
#include "core/session/auth_service.h"
#include "core/storage/app_locations.h"
#include "core/telemetry/error_box.h"

#include "support/stand_in.h"
#include "support/test_main.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Every report of this run: those still queued and those already sent to the stand-in.
Json allReports(StandIn &service)
{
    Json all = Json::array();
    for (const StandIn::Request &request : service.log(QStringLiteral("/svc/api/errors/ingest"))) {
        const Json batch = request.json();
        if (batch.is_object() && batch.contains("events"))
            for (const Json &event : batch["events"])
                all.push_back(event);
    }
    for (const Json &event : ErrorBox::instance().pendingEnvelopes())
        all.push_back(event);
    return all;
}

// The report whose message (context, ": ", error) is this one.
std::optional<Json> reportWith(StandIn &service, const QString &message)
{
    for (const Json &event : allReports(service))
        if (event.value("message", std::string()) == message.toStdString())
            return event;
    return std::nullopt;
}

} // namespace

class TestStartupReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<Startup> m_startup;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // A folder where the preference database belongs: the store is refused from the first
        // thing that asks for it, which is the error box's install id.
        const QString support = AppLocations::writable(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(support + QStringLiteral("/preferences.sqlite")));

        m_startup = std::make_unique<Startup>();
        addImportPaths(*m_startup);
        QVERIFY(QCoro::waitFor(m_startup->run()));
    }

    void cleanupTestCase() { QCoro::waitFor(AuthService::instance().signOut()); }

    void aRefusedPreferenceStoreIsReported()
    {
        const auto reported = [this] {
            const Json all = allReports(*m_service);
            return std::any_of(all.begin(), all.end(), [](const Json &event) {
                return event.value("message", std::string()).rfind("storage: storage_refused/prefs: ", 0) == 0
                       && event["severity"] == Json(17);
            });
        };
        QTRY_VERIFY(reported());
    }

    void reportsCarryTheSignedInUser()
    {
        ErrorBox::record(QStringLiteral("before sign-in"));
        QCoro::waitFor(AuthService::instance().signIn(QStringLiteral("ada@quintaro.test"), QStringLiteral("ada-pass-1")));
        QVERIFY(AuthService::instance().isSignedIn());
        ErrorBox::record(QStringLiteral("while signed in"));
        QCoro::waitFor(AuthService::instance().signOut());
        ErrorBox::record(QStringLiteral("after sign-out"));

        QTRY_VERIFY(reportWith(*m_service, QStringLiteral("after sign-out")));
        QVERIFY((*reportWith(*m_service, QStringLiteral("before sign-in")))["user_id"].is_null());
        QVERIFY((*reportWith(*m_service, QStringLiteral("while signed in")))["user_id"] == Json("u-ada"));
        QVERIFY((*reportWith(*m_service, QStringLiteral("after sign-out")))["user_id"].is_null());
    }

    void platformFaultsAreReported()
    {
        // No web-view runtime in this build: the probe files its warning through the platform
        // layer, which start-up pointed at the box.
        QVERIFY(!QCoro::waitFor(WebView2::instance().available()));
        const QString missing = QStringLiteral(
            "the Edge WebView2 runtime is not installed on this machine; the trailer goes to the browser instead of the hero");
        QTRY_VERIFY(reportWith(*m_service, QStringLiteral("WebView2: ") + missing));
        QVERIFY((*reportWith(*m_service, QStringLiteral("WebView2: ") + missing))["severity"] == Json(13));
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    useScratchHome();
    QGuiApplication app(argc, argv);
    setUpLikeTheProgram();
    TestStartupReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup_reports.moc"
