// bench_api_client [requests]: the stand-in service on loopback; `requests` (default 1,000)
// keep-alive GETs of a small JSON answer through ApiClient::getJson (one attempt, so no cache
// and no sharing) interleaved with bare QNetworkAccessManager GETs of the same URL; prints the
// p50 and p99 of each and their ratio (goal: at most 1.3). Then ten GETs of a 4 MB answer while
// a 1 ms timer watches the event loop; prints the longest stall (goal: under 8 ms).

#include "core/api/api_client.h"
#include "core/api/cookie_jar.h"
#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/utils/clock.h"
#include "support/stand_in.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDefaultRequests = 1'000;
constexpr int kWarmup = 50;
constexpr int kSmallBytes = 2'000;
constexpr int kLargeBytes = 4'000'000;
constexpr int kLargeRuns = 30;

// Built outside the coroutines: GCC 12 cannot keep an initializer list's array in a coroutine
// frame.
QueryItems bytesQuery(int bytes)
{
    return {{QStringLiteral("bytes"), QString::number(bytes)}};
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

QCoro::Task<double> viaClient(ApiClient &api, QString path, QueryItems query)
{
    QElapsedTimer t;
    t.start();
    const Json value = co_await api.getJson(path, query, false);
    if (!value.is_object())
        qFatal("the client's answer is not an object");
    co_return t.nsecsElapsed() / 1e6;
}

QCoro::Task<double> viaBareClient(QNetworkAccessManager &network, QUrl url)
{
    QElapsedTimer t;
    t.start();
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    co_await reply;
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || body.isEmpty())
        qFatal("the bare GET failed");
    reply->deleteLater();
    co_return t.nsecsElapsed() / 1e6;
}

// The longest gap between ticks of a 1 ms timer while one large GET runs: through the client
// (decoded), or bare (the bytes alone: the floor that Qt's own delivery sets).
QCoro::Task<double> largestStall(ApiClient &api, QNetworkAccessManager *bare)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    ticker.start(1);
    Json value; // released after the measurement: what the caller does with it is its own cost
    if (bare) {
        co_await viaBareClient(*bare, api.uri(QStringLiteral("/api/__transport/json"), bytesQuery(kLargeBytes)));
    } else {
        value = co_await api.getJson(QStringLiteral("/api/__transport/json"), bytesQuery(kLargeBytes), false);
        if (!value.is_object())
            qFatal("the large answer is not an object");
    }
    co_return std::max(worst, clock.nsecsElapsed() - last) / 1e6;
}

QCoro::Task<void> run(int requests)
{
    StandIn service;
    QTemporaryDir dir;
    TestClock clock;
    AppStorage::Config config;
    config.prefsFile = dir.path() + QStringLiteral("/preferences.sqlite");
    AppStorage storage(config);
    SecureStore secure(QStringLiteral("QuintaroBench"));
    CookieJar jar(secure, storage, clock);
    ApiClient api(ApiClient::Config{service.origin(), {}, {}}, jar, clock);
    QNetworkAccessManager bare;

    const QString path = QStringLiteral("/api/__transport/json");
    const QueryItems query = bytesQuery(kSmallBytes);
    const QUrl url = api.uri(path, query);

    for (int i = 0; i < kWarmup; ++i) {
        co_await viaClient(api, path, query);
        co_await viaBareClient(bare, url);
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    // Interleaved, so both see the same machine at the same moments.
    for (int i = 0; i < requests; ++i) {
        ours.push_back(co_await viaClient(api, path, query));
        theirs.push_back(co_await viaBareClient(bare, url));
    }
    const double p50 = percentile(ours, 0.50), p99 = percentile(ours, 0.99);
    const double b50 = percentile(theirs, 0.50), b99 = percentile(theirs, 0.99);
    std::printf("%d keep-alive GETs of a %d-byte JSON answer\n", requests, kSmallBytes);
    std::printf("  api.getJson       p50 %.3f ms   p99 %.3f ms\n", p50, p99);
    std::printf("  bare QNAM GET     p50 %.3f ms   p99 %.3f ms\n", b50, b99);
    std::printf("  ratio             p50 %.2f      p99 %.2f   (goal: at most 1.3)\n", p50 / b50, p99 / b99);

    std::vector<double> stalls;
    std::vector<double> bareStalls;
    co_await largestStall(api, nullptr); // warm the worker pool
    for (int i = 0; i < kLargeRuns; ++i) {
        stalls.push_back(co_await largestStall(api, nullptr));
        bareStalls.push_back(co_await largestStall(api, &bare));
    }
    std::printf("%d GETs of a %d-byte JSON answer (decoded on the worker)\n", kLargeRuns, kLargeBytes);
    std::printf("  longest event-loop stall, api.getJson:   median %.2f ms, worst %.2f ms   (goal: under 8 ms)\n",
                percentile(stalls, 0.5), percentile(stalls, 1.0));
    std::printf("  longest event-loop stall, bare QNAM GET: median %.2f ms, worst %.2f ms\n",
                percentile(bareStalls, 0.5), percentile(bareStalls, 1.0));
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
        for (int i = 0; i < kLargeRuns; ++i)
            std::printf("    %.2f / %.2f\n", stalls[i], bareStalls[i]);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    const int requests = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRequests;
    QCoro::waitFor(run(requests));
    return 0;
}
