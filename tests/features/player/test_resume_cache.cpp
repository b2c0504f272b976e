// The resume byte cache folder on real files: the sweep keeps the manifest's young runs, deletes
// evicted runs, strays and a leftover temporary manifest, skips hostile run names so that
// nothing outside the folder goes, and rewrites the manifest; the load is shared.

#include "features/player/resume_cache_store.h"

#include "support/client_rig.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// One day in milliseconds: 24 * 60 * 60 * 1000. The manifest entries below are last touched one
// and five of these ago, one on each side of the sweep's age limit.
constexpr qint64 kDay = 86'400'000;

// Creates or truncates the file; the folder has to exist, since QFile makes none. The file is
// closed when the function returns, so the store finds all its bytes on disk.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A manifest run as the store reads it. The length is only what the manifest claims: "young.head"
// says 10 and holds one byte on disk, and the sweep still keeps it.
Json run(const char *name, qint64 length)
{
    return Json{{"kind", "head"}, {"start", 0}, {"length", length}, {"fileName", name}};
}

} // namespace

class TestResumeCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<AppStorage> storage;
    TestClock clock;

    QString folder() const { return dir->path() + QStringLiteral("/support/resume_cache"); }
    QString at(const QString &name) const { return folder() + QLatin1Char('/') + name; }
    // Hidden files count, so a leftover starting with a dot would show up; sub-folders do not.
    // Sorting by name lets the tests compare with a fixed list.
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    // Each test gets its own temporary folder and a storage rooted in it, so no manifest or loaded
    // entry carries over. The cache folder is made here because the tests write into it before any
    // store exists.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        storage = std::make_unique<AppStorage>(storageIn(dir->path()));
        QVERIFY(QDir().mkpath(folder()));
    }

    // With no manifest no run owns a file, so each plain file goes; the sub-folder is not the
    // sweep's to delete and stays.
    void withoutManifestEverythingGoes()
    {
        write(at(QStringLiteral("stray.bin")), "x");
        write(at(QStringLiteral("manifest.json.tmp")), "{");
        QVERIFY(QDir().mkpath(at(QStringLiteral("keep-folder"))));
        ResumeCacheStore store(*storage, clock);
        QCoro::waitFor(store.sweep());
        QCOMPARE(files(), QStringList{QStringLiteral("manifest.json")});
        QVERIFY(QDir(at(QStringLiteral("keep-folder"))).exists());
        QFile manifest(at(QStringLiteral("manifest.json")));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QCOMPARE(manifest.readAll(), QByteArray(R"({"version":1,"entries":[]})"));
        // The sweep loads the entries by itself: no warm() came before it, yet the list is there,
        // and empty.
        QVERIFY(store.loaded() && store.loaded()->isEmpty());
    }

    void evictsByAgeAndKeepsTheRest()
    {
        const qint64 now = clock.nowMs();
        // A sentinel beside the folder, named by a hostile run.
        write(dir->path() + QStringLiteral("/support/sentinel"), "keep me");
        const Json manifest{
            {"version", 1},
            {"entries",
             Json::array({{{"fileKey", "1:1"}, {"totalBytes", 100}, {"runs", {run("young.head", 10)}}, {"createdAtMs", now},
               {"touchedAtMs", now - kDay}},
              {{"fileKey", "1:2"},
               {"totalBytes", 100},
               {"runs", {run("old.head", 10), run("../sentinel", 5), run("..", 1), run("", 1)}},
               {"createdAtMs", 0},
               {"touchedAtMs", now - 5 * kDay}}})}};
        write(at(QStringLiteral("manifest.json")), QByteArray::fromStdString(manifest.dump()));
        write(at(QStringLiteral("young.head")), "y");
        write(at(QStringLiteral("old.head")), "o");
        write(at(QStringLiteral("stray")), "s");

        ResumeCacheStore store(*storage, clock);
        QCoro::waitFor(store.warm());
        // Loading alone evicts nothing: the five-day-old entry is still listed until the sweep
        // runs.
        QCOMPARE(store.loaded()->size(), 2);
        // A second look hands out the same entries and keeps them.
        QCoro::waitFor(store.warm());
        QCOMPARE(store.loaded()->size(), 2);
        QCoro::waitFor(store.sweep());
        QCOMPARE(files(), (QStringList{QStringLiteral("manifest.json"), QStringLiteral("young.head")}));
        // From support/resume_cache the run name "../sentinel" leads to this file. Its entry is
        // evicted, so a sweep that joined the names blindly would have deleted it.
        QVERIFY(QFile::exists(dir->path() + QStringLiteral("/support/sentinel")));
        // The eviction reaches the entries in memory as well as the manifest on disk.
        QCOMPARE(store.loaded()->size(), 1);
        QFile written(at(QStringLiteral("manifest.json")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<CacheEntry> entries = manifestEntries(written.readAll());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().fileKey, QStringLiteral("1:1"));
    }

    // The second sweep is asked for before the first is awaited. File "b" appears after the first
    // has started, so it is the second that must be sure to remove it.
    void sweepsRunOneAtATime()
    {
        write(at(QStringLiteral("a")), "a");
        ResumeCacheStore store(*storage, clock);
        auto first = store.sweep();
        write(at(QStringLiteral("b")), "b");
        auto second = store.sweep();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QVERIFY2(files() == QStringList{QStringLiteral("manifest.json")}, qPrintable(files().join(',')));
    }

    // Broken JSON gives a loaded but empty list, which differs from a list that was not loaded at
    // all.
    void anUnreadableManifestReadsAsEmpty()
    {
        write(at(QStringLiteral("manifest.json")), "{not json");
        ResumeCacheStore store(*storage, clock);
        QCoro::waitFor(store.warm());
        QVERIFY(store.loaded() && store.loaded()->isEmpty());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestResumeCache)
#include "test_resume_cache.moc"
