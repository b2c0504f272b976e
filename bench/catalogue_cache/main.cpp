// bench_catalogue_cache [runs]: a full persistent catalogue cache (64 answers, about 2 MB) in the
// preference store, then, `runs` times (default 30): a fresh storage and cache load it and the
// API client serves its first catalogue answer from it, against opening the same SQLite file bare
// and reading the same bytes (the index and that one answer). Prints the medians and the ratio.
//
// A small in-process HTTP server stands in for the service, so the fill goes through the
// client's real road and each run's background revalidation has somewhere to go.

#include "core/api/api_client.h"
#include "core/api/catalogue_cache.h"
#include "core/api/catalogue_updates.h"
#include "core/api/cookie_jar.h"
#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Also the number of rails that PageServer holds and fill() requests, so each page has exactly one
// stored answer to match.
constexpr int kEntries = 64;
constexpr qsizetype kEntryChars = 32'000; // 64 of them: just under the cache's 2,097,152
constexpr int kDefaultRuns = 30;

// A catalogue page of title rows, grown to about kEntryChars of JSON text.
QByteArray pageFor(int index)
{
    Json content = Json::array();
    Json page = {{"slug", "rail-" + std::to_string(index)}, {"content", Json::array()}, {"total", 0}};
    // The page is dumped again before each row, and rows stop once the text reaches 31,400
    // characters. One row takes roughly 400, less than the 600 held back, so the last one cannot
    // push the page past kEntryChars.
    for (int row = 0; dumpJson(page).size() < kEntryChars - 600; ++row) {
        // Ids stay distinct across rails while a page has fewer than 1,000 rows: rail 3, row 5
        // gets 3005.
        const int id = index * 1000 + row;
        page["content"].push_back({{"content_id", id},
                                   {"content_type", row % 3 ? "MOVIE" : "SERIES"},
                                   {"title", "Title number " + std::to_string(id)},
                                   {"poster", "https://cdn.example/poster/" + std::to_string(id) + ".jpg"},
                                   {"backdrop", "https://cdn.example/backdrop/" + std::to_string(id) + ".jpg"},
                                   {"release_date", "2019-04-02"},
                                   {"mean_rating", 7.4},
                                   {"is_anime", false},
                                   {"is_asian", false},
                                   {"plot_summary", "A retired pilot uncovers a forgotten signal."},
                                   {"genres", {{{"id", 7}, {"title", "Drama"}}}},
                                   {"total_number_of_votes", 12000 + row},
                                   {"runtime_minutes", 104}});
        page["total"] = row + 1;
    }
    return dumpJson(page);
}

QString pathFor(int index)
{
    return QStringLiteral("/api/watch-type/rail-%1").arg(index);
}

// Answers every GET with the page of its rail, on kept-alive connections.
class PageServer : public QObject
{
public:
    PageServer()
    {
        // The key is the whole request target, query included, and is matched byte for byte. A
        // change to pathFor() or kQuery must be repeated here, or each request gets a 404.
        for (int i = 0; i < kEntries; ++i)
            m_pages.insert(QByteArray("/svc") + pathFor(i).toUtf8() + "?limit=24", pageFor(i));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one; origin() is meaningful only after this
        // call.
        m_server.listen(QHostAddress::LocalHost);
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int served() const { return m_served; }

private:
    void serve(QTcpSocket *socket)
    {
        // A request head may arrive in pieces; what is left over waits here for the socket's next
        // readyRead.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Each blank line ends one request, and one read may hold several. Only heads are parsed,
        // which suits GETs, as they carry no body.
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray body = requestLine.size() > 1 ? m_pages.value(requestLine[1]) : QByteArray();
            // The connection stays open, so Content-Length is what tells the client where this
            // answer ends.
            socket->write((body.isEmpty() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                          : QByteArray("HTTP/1.1 200 OK\r\n"))
                          + "Content-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Counts 404s too, and rises when the answer is written, not when the client has
            // received it. cacheRoad() relies on both the count and that timing.
            ++m_served;
        }
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_served = 0;
};

AppStorage::Config storageIn(const QString &dir)
{
    AppStorage::Config c;
    c.prefsFile = dir + QStringLiteral("/preferences.sqlite");
    // Each provider carries its own copy of the path, since the parameter is only a reference and
    // the config outlives this call.
    const auto root = [dir] { return [dir]() -> std::optional<QString> { return dir; }; };
    c.support = root();
    c.temporary = root();
    c.documents = root();
    c.downloads = root();
    return c;
}

// Suspends instead of blocking: the page server and the client share this thread and need its
// event loop to make progress.
QCoro::Task<void> settleFor(int ms)
{
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

// The program's own parts, wired as start-up wires them, over one preference file.
struct Rig {
    explicit Rig(const QString &dir, const QString &origin)
        : storage(storageIn(dir)), cache(storage, Clock::system(), ApiClient::appVersion()),
          jar(secure, storage, Clock::system()),
          client(ApiClient::Config{origin, {}, {}}, jar, Clock::system(), &cache, &updates)
    {
    }

    // Members are built in this order and destroyed in reverse. The cache and jar need the
    // storage, and the client needs jar, cache and updates, so it must stay last.
    AppStorage storage;
    SecureStore secure{QStringLiteral("QuintaroBench")};
    CatalogueCache cache;
    CatalogueUpdates updates;
    CookieJar jar;
    ApiClient client;
};

const QueryItems kQuery{{QStringLiteral("limit"), QStringLiteral("24")}};

// The path is taken by value so that the coroutine frame owns it across suspensions.
QCoro::Task<bool> fill(QString dir, PageServer &server)
{
    Rig rig(dir, server.origin());
    co_await rig.cache.load();
    for (int i = 0; i < kEntries; ++i)
        co_await rig.client.getJson(pathFor(i), kQuery);
    co_await settleFor(300); // the stores that follow each answer run behind it
    // Checks each entry, because a single dropped one would later turn a timed run into a network
    // fetch.
    for (int i = 0; i < kEntries; ++i) {
        const QString url = rig.client.uri(pathFor(i), kQuery).toString(QUrl::FullyEncoded);
        if (!rig.cache.peek(url))
            co_return false;
    }
    co_return true;
}

// Load the cache and serve the first catalogue answer from it; milliseconds.
QCoro::Task<double> cacheRoad(QString dir, PageServer &server, int entry)
{
    const int servedBefore = server.served();
    QElapsedTimer timer;
    // Started before the Rig is built, so opening the store is part of the measured time.
    timer.start();
    auto rig = std::make_unique<Rig>(dir, server.origin());
    co_await rig->cache.load();
    const Json answer = co_await rig->client.getJson(pathFor(entry), kQuery);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // An unchanged count shows that the server had answered nothing by the time the client
    // returned, so the page came from the store.
    if (!answer.contains("content") || server.served() != servedBefore)
        co_return -1.0; // not served from the stored answer
    // Has no time limit: it relies on each cached answer being followed by a request to the
    // server.
    while (server.served() == servedBefore)
        co_await settleFor(5); // the background revalidation
    // The count rises before the client has handled the reply, so the Rig is kept a little longer
    // before it is destroyed.
    co_await settleFor(50);
    co_return ms;
}

struct BareRead {
    double readMs = 0;
    // Cumulative: includes readMs, as the same timer runs on through the parse.
    double parsedMs = 0;
    qsizetype chars = 0;
};

// The same bytes straight from SQLite: the index and one stored answer.
BareRead bareRead(const QString &dir, const QString &entryKey)
{
    // Qt registers connections by name, so each call takes a new one.
    static int connections = 0;
    const QString name = QStringLiteral("bare-%1").arg(++connections);
    BareRead out;
    {
        QElapsedTimer timer;
        timer.start();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir + QStringLiteral("/preferences.sqlite"));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT value FROM prefs WHERE key = ?"));
        QString index, entry;
        q.addBindValue(QString::fromLatin1(CatalogueCache::kIndexKey));
        if (q.exec() && q.next())
            index = q.value(0).toString();
        // The statement is prepared once; after exec, binding starts again at the first
        // placeholder.
        q.addBindValue(entryKey);
        if (q.exec() && q.next())
            entry = q.value(0).toString();
        out.readMs = double(timer.nsecsElapsed()) / 1e6;
        // Parsed only for the time it takes.
        const Json parsed = parseJson(entry.toUtf8());
        out.parsedMs = double(timer.nsecsElapsed()) / 1e6;
        out.chars = index.size() + entry.size();
        db.close();
    }
    // Must follow the block above: the query and the database handle have to be gone before their
    // connection is removed.
    QSqlDatabase::removeDatabase(name);
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this is the upper middle value: of 30, the sixteenth.
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QCoro::Task<int> run(int runs)
{
    QTemporaryDir dir;
    // One server lasts for all runs, because its port is part of the URLs under which answers are
    // stored.
    PageServer server;
    if (!co_await fill(dir.path(), server)) {
        std::fprintf(stderr, "the cache did not keep the 64 answers\n");
        co_return 1;
    }

    QList<QString> entryKeys;
    {
        // This Rig only builds URLs, and its scope closes the store before the first timed run.
        Rig rig(dir.path(), server.origin());
        for (int i = 0; i < kEntries; ++i)
            entryKeys << QString::fromLatin1(CatalogueCache::kEntryPrefix)
                             + rig.client.uri(pathFor(i), kQuery).toString(QUrl::FullyEncoded);
    }

    QList<double> road, bare, bareParsed;
    qsizetype chars = 0;
    for (int r = 0; r < runs; ++r) {
        // 17 shares no factor with 64, so 64 successive runs read 64 different entries: 0, 17, 34,
        // 51, 4 and so on.
        const int entry = (r * 17) % kEntries;
        const double ms = co_await cacheRoad(dir.path(), server, entry);
        if (ms < 0) {
            std::fprintf(stderr, "run %d: the answer did not come from the cache\n", r);
            co_return 1;
        }
        road << ms;
        // cacheRoad() has already destroyed its Rig, so the file is opened afresh here too.
        const BareRead b = bareRead(dir.path(), entryKeys[entry]);
        bare << b.readMs;
        bareParsed << b.parsedMs;
        chars = b.chars;
    }

    const double roadMs = median(road);
    const double bareMs = median(bare);
    // The size is worked out from the target, 64 x 32,000 or 2.05 MB, not measured.
    std::printf("catalogue cache: %d entries, about %.2f MB of stored answers; %d runs, medians\n",
                kEntries, double(kEntries * kEntryChars) / 1e6, runs);
    std::printf("  cache road (open store, load index, serve the first answer decoded): %8.3f ms\n", roadMs);
    std::printf("  bare SQLite (open, read index and entry, %lld chars):               %8.3f ms\n",
                static_cast<long long>(chars), bareMs);
    std::printf("  bare SQLite and JSON parse of the entry:                           %8.3f ms\n",
                median(bareParsed));
    // The cache road includes decoding the answer, while the bare figure used here leaves the
    // parse out.
    std::printf("  ratio cache road / bare read: %.2f\n", bareMs > 0 ? roadMs / bareMs : 0.0);
    co_return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    return QCoro::waitFor(run(runs));
}
