// Library imports against the stand-in over real HTTP: the upload as the service parses it
// (part names, file names and types, a large part intact and held once by the client), the job
// followed to its end, and the reading rules of a job.

#include "support/client_rig.h"
#include "features/me/data/import_api.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Answer = StandIn::Answer;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The feature test sits
// in a nested #if because a preprocessor without __has_feature could not parse it in the same
// condition.
constexpr bool kImportApiUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kImportApiUnderAddressSanitizer = true;
#else
constexpr bool kImportApiUnderAddressSanitizer = false;
#endif
#else
constexpr bool kImportApiUnderAddressSanitizer = false;
#endif

namespace {

// A null or a number gives an empty string, so a member of the wrong kind fails its comparison
// instead of throwing.
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

std::uint64_t fnv1a(const QByteArray &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xFF would widen to all 64 bits set and spoil the
        // upper part of the hash; the cast keeps it at 255.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The process's peak resident size in KiB since the last reset.
qint64 peakKiB()
{
    // Linux tells the peak in a line such as "VmHWM:   12345 kB": mid(6) cuts the label, trimming
    // removes the padding, and the first word is 12345. Without the file or the line the result is
    // -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Writing 5 to clear_refs sets the kernel's peak back to the present resident size. False where
// the file cannot be opened, as on systems without it.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The call ended well, without a job.
bool noJob(const Outcome<std::optional<ImportJob>> &outcome)
{
    // Three layers are checked: the call succeeded, it carries a value, and the optional inside
    // that value is empty. A failed call is therefore not taken for "no job".
    return outcome.ok() && outcome.value && !outcome.value->has_value();
}

} // namespace

class TestImportApi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    // Looked up anew at each call, so it stays right when a test replaces the rig in mid-run.
    ApiClient &client() { return m_rig->api(); }

    void signIn(const TestAccount &account = kAda)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // The job as the service tells it, with the files it received.
    Json serviceJob(const QString &id)
    {
        // This is the same GET a poll makes, so calling it inside aJobIsFollowedToItsEnd() would
        // upset the sequence and the request count there. A failed read gives a null Json.
        const auto answer = settle(client().getJson(QStringLiteral("/api/imports/letterboxd/") + id));
        return answer.ok() ? (*answer.value)["job"] : Json();
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        // The catalogue option gives the rig the persistent cache that the last test looks into.
        m_rig = std::make_unique<ClientRig>(m_service->origin(), ClientRig::Options{.catalogue = true});
    }

    void cleanup() { m_rig.reset(); }

    void optionsAndConfig()
    {
        // Compared as bytes, so the order of the keys and the default of reviews, the one option
        // that is off, are both fixed here.
        QCOMPARE(dumpJson(ImportOptions{}.toJson()),
                 QByteArray(R"({"watched":true,"watchlist":true,"liked":true,"ratings":true,"reviews":false})"));
        // An empty optional keeps the present value: from true, true, true, true, false only the
        // first and last are replaced, which gives false, true, true, true, true.
        const ImportOptions changed = ImportOptions{}.copyWith(false, std::nullopt, std::nullopt, std::nullopt, true);
        QCOMPARE(changed, (ImportOptions{false, true, true, true, true}));
        QCOMPARE(importConfigs().size(), 3);
        QCOMPARE(importConfig(ImportSource::imdb).maxFiles, 2);
        QCOMPARE(importConfig(ImportSource::imdb).likesNote, std::nullopt);
        QCOMPARE(importConfig(ImportSource::trakt).extensions, QStringList{"zip"});
        QVERIFY(importConfig(ImportSource::letterboxd).reviewsNote.has_value());
        for (const ImportSourceConfig &row : importConfigs())
            for (const QString &step : row.steps)
                QVERIFY2(!step.contains(u"](") || step.contains(u"](https://"), qPrintable(step));
    }

    // The parts are named by position, file and then file2, whatever the files are called, and the
    // list order decides which is which.
    void imdbFilesGoAsFileAndFile2()
    {
        signIn();
        const QList<ImportFile> files{{"Const,Your Rating\ntt1,8\n", "ratings.csv"},
                                      {"Const\ntt2\n", "WATCHLIST.csv"}};
        const auto job = settle(LibraryImport::start(files, ImportOptions{}, ImportSource::imdb, client()));
        QVERIFY(job.ok());
        QCOMPARE(job.value->state, "queued");
        QVERIFY(job.value->running());
        const Json received = serviceJob(job.value->id);
        QCOMPARE(text(received["source"]), "imdb");
        QCOMPARE(int(received["files"].size()), 2);
        QCOMPARE(text(received["files"][0]["field"]), "file");
        QCOMPARE(text(received["files"][0]["name"]), "ratings.csv");
        QCOMPARE(text(received["files"][0]["contentType"]), "text/csv");
        QCOMPARE(text(received["files"][1]["field"]), "file2");
        QCOMPARE(text(received["files"][1]["name"]), "WATCHLIST.csv");
        QCOMPARE(text(received["files"][1]["contentType"]), "text/csv");
    }

    void namesArriveAsChosenOrEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arrives");
        QTest::newRow("upper-case extension") << "Export.ZIP" << "Export.ZIP";
        // In a multipart header a bare quote would end the file name and a line break would end
        // the header line, so they travel as %22 and %0A.
        QTest::newRow("a quote and a line break") << "my \"films\"\n.zip" << "my %22films%22%0A.zip";
    }

    void namesArriveAsChosenOrEscaped()
    {
        QFETCH(QString, name);
        QFETCH(QString, arrives);
        signIn();
        const auto job = settle(LibraryImport::start({{"PK\x03\x04", name}}, ImportOptions{}, ImportSource::letterboxd, client()));
        QVERIFY(job.ok());
        const Json received = serviceJob(job.value->id);
        QCOMPARE(text(received["files"][0]["name"]), arrives);
        // Holds for Export.ZIP as well, so the type does not depend on the case of the extension.
        QCOMPARE(text(received["files"][0]["contentType"]), "application/zip");
    }

    void refusedUploads_data()
    {
        // The source travels as an int and is cast back in the test, which spares the enum a
        // metatype declaration.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("a CSV for Letterboxd") << int(ImportSource::letterboxd) << "ratings.csv";
        QTest::newRow("a ZIP for IMDb") << int(ImportSource::imdb) << "export.zip";
        QTest::newRow("a text for Trakt") << int(ImportSource::trakt) << "export.txt";
    }

    void refusedUploads()
    {
        QFETCH(int, source);
        QFETCH(QString, name);
        signIn();
        const auto job = settle(LibraryImport::start({{"x", name}}, ImportOptions{}, ImportSource(source), client()));
        // If the upload were accepted there would be no error to read; value_or() then supplies a
        // blank exception, and the comparison fails in the normal way.
        QCOMPARE(job.apiError().value_or(ApiException({})).status(), std::optional(400));
    }

    // The file is written in pieces first, then the peak is reset, and only then is the content
    // read and uploaded. That order keeps the writing out of the measurement.
    void aLargePartArrivesIntactAndIsHeldOnce()
    {
        signIn();
        constexpr qsizetype kSize = qsizetype(64) << 20;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("letterboxd.zip"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QByteArray chunk(1 << 20, Qt::Uninitialized);
            for (int i = 0; i < 64; ++i) {
                // The pattern shifts with the chunk: the first byte is 0 in chunk 0, 131 in chunk
                // 1 and 6 in chunk 2 (262 & 0xFF). Chunks that were swapped or sent twice would
                // change the hash.
                for (int j = 0; j < chunk.size(); ++j)
                    chunk[j] = char((i * 131 + j * 7) & 0xFF);
                QCOMPARE(out.write(chunk), chunk.size());
            }
        }
        if (!resetPeak())
            QSKIP("the peak resident size cannot be reset here");
        const qint64 before = peakKiB();
        QByteArray bytes;
        {
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            bytes = in.readAll(); // the one copy the upload may hold
        }
        QCOMPARE(bytes.size(), kSize);
        // Hashed now, because the bytes are handed over to the upload and are no longer at hand
        // afterwards.
        const std::uint64_t expected = fnv1a(bytes);
        QList<ImportFile> files{{bytes, QStringLiteral("letterboxd.zip")}};
        // QByteArray shares its buffer, so the list above made no second copy. Letting go of this
        // reference and moving the list leaves the upload as the sole owner, free to release the
        // memory.
        bytes = QByteArray();
        const auto job = settle(LibraryImport::start(std::move(files), ImportOptions{}, ImportSource::letterboxd, client()));
        // Taken before the next request, so it covers reading the file and uploading it. The limit
        // below is 65536 * 3 / 2 = 98304 KiB: one copy plus overhead fits, two copies at 131072
        // KiB do not.
        const qint64 grown = peakKiB() - before;
        QVERIFY2(job.ok(), qPrintable(job.why()));
        const Json received = serviceJob(job.value->id);
        QCOMPARE(received["files"][0]["size"].get<qint64>(), kSize);
        QCOMPARE(text(received["files"][0]["fnv1a"]), QString::number(expected));
        // One copy is 65536 KiB; a body built beside the file would be a second.
        qInfo("peak grew by %lld KiB for a %lld KiB part", grown, qint64(kSize >> 10));
        // Under the address sanitizer freed memory is held back in quarantine, so the peak counts
        // every buffer the upload went through, not what it held at once.
        if (!kImportApiUnderAddressSanitizer)
            QVERIFY2(grown < (kSize >> 10) * 3 / 2, qPrintable(QString::number(grown)));
    }

    void aJobIsFollowedToItsEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("error");
        QTest::newRow("completed") << "letterboxd.zip" << "completed" << "";
        QTest::newRow("failed with an error") << "fail.zip" << "failed" << "The export could not be read.";
        QTest::newRow("failed without one") << "silent.zip" << "failed" << "";
    }

    void aJobIsFollowedToItsEnd()
    {
        QFETCH(QString, name);
        QFETCH(QString, end);
        QFETCH(QString, error);
        signIn();
        // With nothing imported yet, the job found by latest() at the end can only be the one
        // started here.
        QVERIFY(noJob(settle(LibraryImport::latest(client()))));
        const auto started = settle(LibraryImport::start({{"PK", name}}, ImportOptions{}, ImportSource::letterboxd, client()));
        QVERIFY(started.ok());
        QStringList states;
        QList<qint64> pending;
        std::optional<ImportJob> job = *started.value;
        // Ten reads bound the loop, so a job that does not end fails the comparison below instead
        // of hanging the test. The state is stored after the read, so the final one is in the list
        // too.
        while (job && job->running() && states.size() < 10) {
            job = *settle(LibraryImport::get(job->id, client())).value;
            QVERIFY(job);
            states << job->state;
            pending << job->pendingMatch;
        }
        QCOMPARE(states, (QStringList{"queued", "processing", "processing", end}));
        // The two processing reads: 9 titles still to match, then 0 while the job finishes.
        QCOMPARE(pending.mid(1, 2), (QList<qint64>{9, 0}));
        QCOMPARE(job->error.value_or(QString()), error);
        QCOMPARE(job->done(), end == u"completed");
        QCOMPARE(job->failed(), end == u"failed");
        if (job->done()) {
            QCOMPARE(job->importedItems, 112);
            QCOMPARE(job->unmatchedCount, 8);
        }
        const auto latest = settle(LibraryImport::latest(client()));
        QCOMPARE(latest.value->value().id, job->id);
        // Seven requests: latest, the upload, four reads of the job, and latest again.
        QCOMPARE(m_service->log("/svc/api/imports/letterboxd/").size(), 7);
    }

    void anotherUsersJobIsNotFound()
    {
        signIn(kAda);
        const auto started = settle(LibraryImport::start({{"PK", "a.zip"}}, ImportOptions{}, ImportSource::trakt, client()));
        QVERIFY(started.ok());
        // A new client without ada's session. The service is not reset, so her job is still there
        // to be refused.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        signIn(kBen);
        const auto other = settle(LibraryImport::get(started.value->id, client()));
        QCOMPARE(other.apiError().value_or(ApiException({})).status(), std::optional(404));
        QVERIFY(noJob(settle(LibraryImport::latest(client()))));
    }

    void idsThatAreNoSegmentSendNothing()
    {
        signIn();
        // An empty id would leave the path without its last segment, and URL handling resolves "."
        // and ".." away, so the request would land on another route. get() answers "no job" by
        // itself.
        for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")})
            QVERIFY(noJob(settle(LibraryImport::get(id, client()))));
        QVERIFY(syncRequests(client()));
        QCOMPARE(m_service->log("/svc/api/imports").size(), 0);
        // A slash or a blank stays inside the one segment.
        settle(LibraryImport::get(QStringLiteral("a/b c"), client()));
        QCOMPARE(m_service->log("/svc/api/imports").last().target, QByteArray("/svc/api/imports/letterboxd/a%2Fb%20c"));
    }

    // A counter is read from a number or from digits in text: "12" gives 12, 3.7 is cut to 3, and
    // "many" or true give 0. A numeric id becomes text, a missing state reads as queued, and an
    // unknown state is kept as it came.
    void jobReadingRules_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("total");
        QTest::newRow("counter in text, numeric id") << QByteArray(R"({"job": {"id": 42, "state": "processing", "totalItems": "12"}})")
                                                     << "42" << "processing" << qint64(12);
        QTest::newRow("fraction, no state") << QByteArray(R"({"job": {"id": "j-1", "totalItems": 3.7}})") << "j-1" << "queued" << qint64(3);
        QTest::newRow("letters, no id") << QByteArray(R"({"job": {"totalItems": "many", "state": "odd"}})") << "" << "odd" << qint64(0);
        QTest::newRow("boolean") << QByteArray(R"({"job": {"totalItems": true}})") << "" << "queued" << qint64(0);
    }

    void jobReadingRules()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, id);
        QFETCH(QString, state);
        QFETCH(qint64, total);
        signIn();
        m_service->script("/svc/api/imports/letterboxd/latest", {Answer{.body = reply}});
        const auto job = settle(LibraryImport::latest(client()));
        QVERIFY(job.ok() && job.value->has_value());
        const ImportJob &j = **job.value;
        QCOMPARE(j.id, id);
        QCOMPARE(j.state, state);
        QCOMPARE(j.totalItems, total);
        // The row with state "odd" is the case that is neither running, done nor failed.
        QCOMPARE(j.running(), state == u"queued" || state == u"processing");
        QVERIFY(!j.done() && !j.failed());
    }

    void replyShapes()
    {
        signIn();
        // One answer is used per call, in this order. A null job and a bare array both read as no
        // job, while a state or an error of the wrong kind is a reading failure.
        m_service->script("/svc/api/imports/letterboxd/latest",
                          {Answer{.body = R"({"job": null})"}, Answer{.body = R"([{"id": 1}])"},
                           Answer{.body = R"({"job": {"state": 3}})"}, Answer{.body = R"({"job": {"error": []}})"}});
        QVERIFY(noJob(settle(LibraryImport::latest(client()))));
        QVERIFY(noJob(settle(LibraryImport::latest(client()))));
        QVERIFY(failedReading(settle(LibraryImport::latest(client()))));
        QVERIFY(failedReading(settle(LibraryImport::latest(client()))));

        m_service->script("/svc/api/imports/letterboxd/", {Answer{.body = R"({"job": null})"}}, "POST");
        const auto started = settle(LibraryImport::start({{"PK", "a.zip"}}, ImportOptions{}, ImportSource::letterboxd, client()));
        // An upload must yield a job, so here a null job is an error. It has no status, because
        // the HTTP exchange itself went well.
        QCOMPARE(started.apiError().value_or(ApiException({})).message(), "The server did not return the import job.");
        QCOMPARE(started.apiError()->status(), std::nullopt);
    }

    void pollsLeaveThePersistentCatalogueCacheServing()
    {
        signIn();
        QVERIFY(settle(client().getJson(QStringLiteral("/api/home"))).ok());
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->cache->isLoaded(), 30000);
        // Emptying the memory cache makes the next read go past it, now that the persistent cache
        // has loaded and can store the answer.
        client().emptyMemoryCache();
        QVERIFY(settle(client().getJson(QStringLiteral("/api/home"))).ok()); // stored now
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->cache->peek(m_service->apiBase() + "/api/home").has_value(), 30000);
        // A revalidation still under way would answer the last read without the cache.
        QTRY_COMPARE_WITH_TIMEOUT(client().sharedGetsInFlight(), 0, 30000);
        // Ten polls are the load under test: they must not push the home entry out of the
        // persistent cache.
        for (int i = 0; i < 10; ++i)
            QVERIFY(settle(LibraryImport::latest(client())).ok());
        // With the service holding the rail, only the stored answer can serve it.
        m_service->hold("/svc/api/home");
        const int before = m_service->log("/svc/api/home").size();
        client().emptyMemoryCache();
        // The held route cannot answer, so without the stored entry this read would not complete.
        QVERIFY(settle(client().getJson(QStringLiteral("/api/home"))).ok());
        m_service->release("/svc/api/home");
        QVERIFY(m_service->log("/svc/api/home").size() <= before + 1); // a background revalidation at most
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestImportApi)
#include "test_import_api.moc"
