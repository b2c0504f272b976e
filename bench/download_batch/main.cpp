// A download-all of the stand-in's Premium folder of 2,000 files (forty pages) through the
// download sheet, with the claim route held so that only queueing is measured:
//  - the time from the start until all 2,000 are queued;
//  - the longest stall of the GUI event loop meanwhile (a 1 ms timer's largest gap);
//  - the bytes written to the preference database, against the size of the lists stored at the
//    end (counted by a trigger in the database itself, whichever connection wrote).
// Goals: bytes written at most 20 times the final size, and no stall over 50 ms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/download_batch/bench_download_batch'

#include "features/download/manager_rig.h"

#include "features/download/sheet/download_sheet_controller.h"
#include "support/isolate_state.h"
#include "kit/loop_turn.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace {

constexpr int kFiles = 2000;
constexpr double kBytesGoal = 20.0;
constexpr qint64 kStallGoalMs = 50;

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        bench::turnLoop(5);
    }
    return true;
}

bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "[bench] %s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    isolateState("bench_download_batch");
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    StreamRig account(service.origin());
    if (!account.signIn(kAda)) {
        std::fprintf(stderr, "[bench] could not sign in\n");
        return 1;
    }
    QTemporaryDir data;
    ManagerRig rig(data.path(), account.client);
    DownloadManager::setInstance(&rig.manager);
    rig.ready();
    service.hold(QString::fromLatin1(kClaimRoute));

    // Every value written from now on is logged with its length by the database itself.
    const QString prefsFile = data.path() + QStringLiteral("/support/preferences.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(prefsFile);
        if (!db.open()) {
            std::fprintf(stderr, "[bench] preference database not opened\n");
            return 1;
        }
        QSqlQuery q(db);
        if (!exec(q, QStringLiteral("PRAGMA busy_timeout = 5000"))
            || !exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS bench_writes (key TEXT, bytes INTEGER)"))
            || !exec(q, QStringLiteral("CREATE TRIGGER bench_count AFTER INSERT ON prefs BEGIN "
                                       "INSERT INTO bench_writes VALUES (NEW.key, length(CAST(NEW.value AS BLOB))); END")))
            return 1;
    }

    DownloadSheetController sheet;
    sheet.configure(DownloadScope{QStringLiteral("https://cdn.example/p.jpg"), 990201, QStringLiteral("Show"), true},
                    std::nullopt, nullptr);
    DownloadNode folder;
    folder.buttonId = QStringLiteral("k2000-2");
    folder.label = QStringLiteral("Season 2");
    folder.fileCount = kFiles;

    QElapsedTimer beat;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, beat.restart());
    });

    const auto queued = [&] { return int(rig.queue.pending().size() + rig.queue.active().size()); };
    QElapsedTimer clock;
    clock.start();
    beat.start();
    ticker.start();
    bool done = false;
    [](DownloadSheetController *c, DownloadNode n, bool *flag) -> QCoro::Task<void> {
        auto starting = c->_startFolder(std::move(n));
        co_await starting;
        *flag = true;
    }(&sheet, folder, &done);
    const bool all = waitFor([&] { return done && queued() >= kFiles; }, 120'000);
    const qint64 queuedMs = clock.elapsed();
    ticker.stop();
    rig.store.flush();
    if (!all) {
        std::fprintf(stderr, "[bench] only %d of %d queued\n", queued(), kFiles);
        return 1;
    }

    qint64 written = 0;
    qint64 finalSize = 0;
    int writes = 0;
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench")));
        exec(q, QStringLiteral("SELECT count(*), coalesce(sum(bytes), 0) FROM bench_writes"));
        if (q.next()) {
            writes = q.value(0).toInt();
            written = q.value(1).toLongLong();
        }
        exec(q, QStringLiteral("SELECT coalesce(sum(length(CAST(value AS BLOB))), 0) FROM prefs WHERE key IN "
                               "(SELECT DISTINCT key FROM bench_writes)"));
        if (q.next())
            finalSize = q.value(0).toLongLong();
        exec(q, QStringLiteral("DROP TRIGGER bench_count"));
    }
    const double ratio = finalSize > 0 ? double(written) / double(finalSize) : 0;
    std::printf("download-all of %d files (40 pages, claim held)\n", kFiles);
    std::printf("  queued in            %lld ms\n", static_cast<long long>(queuedMs));
    std::printf("  longest loop stall   %lld ms (goal <= %lld)\n", static_cast<long long>(longestStall),
                static_cast<long long>(kStallGoalMs));
    std::printf("  preference writes    %d, %lld bytes\n", writes, static_cast<long long>(written));
    std::printf("  final stored lists   %lld bytes\n", static_cast<long long>(finalSize));
    std::printf("  written / final      %.1fx (goal <= %.0fx)\n", ratio, kBytesGoal);
    std::printf("  %s\n", ratio <= kBytesGoal && longestStall <= kStallGoalMs ? "goals met" : "goals NOT met");
    service.release(QString::fromLatin1(kClaimRoute));
    DownloadManager::setInstance(nullptr);
    return 0;
}
