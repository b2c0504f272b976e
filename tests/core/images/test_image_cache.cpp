#include "core/images/app_image_cache.h"
#include "core/images/image_disk_store.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/cdn.h"
#include "core/utils/clock.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr char kAccept[] = "image/webp,image/jpeg;q=0.9,*/*;q=0.5";

} // namespace

// The image cache against the stand-in's CDN: real WebP renditions over HTTP, real files.
class TestImageCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_cdn;
    std::unique_ptr<QTemporaryDir> m_dir;
    TestClock m_clock;
    ImageMemoryCache m_memory;

    QString poster(const QString &name) const { return m_cdn->origin() + "/poster/" + name + ".jpg"; }
    CdnRef sized(const QString &name, CdnBucket bucket = CdnBucket::w320) const
    {
        return cdnRef(poster(name), bucket);
    }
    std::unique_ptr<AppImageCache> newCache(int maxEntries = ImageDiskStore::kMaxEntries)
    {
        return std::make_unique<AppImageCache>(m_dir->path(), m_clock, m_memory, maxEntries);
    }
    QImage load(AppImageCache &cache, const CdnRef &ref, int decodeWidth)
    {
        return QCoro::waitFor(cache.load(ref.url, ref.key.value_or(QString()), decodeWidth));
    }

private slots:
    void initTestCase()
    {
        m_cdn = std::make_unique<StandIn>();
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(m_cdn->port()));
    }

    void init()
    {
        m_cdn->reset();
        m_memory.clear();
        m_memory.setBudget(ImageMemoryCache::kDefaultBudget);
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void fetchesTheRenditionOnceThenFromDisk()
    {
        const CdnRef ref = sized("p1");
        QCOMPARE(QUrl(ref.url).path(), QStringLiteral("/d/320/poster/p1.webp"));
        {
            auto cache = newCache();
            const QImage image = load(*cache, ref, 200);
            QCOMPARE(image.size(), QSize(200, 300)); // decoded at the painted width
            QCOMPARE(load(*cache, ref, 200).cacheKey(), image.cacheKey()); // from memory
        }
        const auto requests = m_cdn->log("/d/");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("accept"), QByteArray(kAccept));
        QVERIFY(requests[0].header("cookie").isEmpty());

        // The file is named by the key's hash, holds the WebP, and the key is only in the index.
        const QString file = ImageDiskStore::fileNameFor(*ref.key);
        QCOMPARE(file, QString::fromLatin1(QCryptographicHash::hash(ref.key->toUtf8(), QCryptographicHash::Sha256).toHex()));
        QFile stored(m_dir->filePath(file));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.read(4), QByteArray("RIFF"));
        const QStringList names = QDir(m_dir->path()).entryList(QDir::Files);
        QCOMPARE(names, QStringList({file, "index.json"}));
        QFile index(m_dir->filePath("index.json"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QVERIFY(index.readAll().contains(ref.key->toUtf8()));

        // A new run with an empty memory reads it from disk, at another width too.
        m_memory.clear();
        auto again = newCache();
        QCOMPARE(load(*again, ref, 160).size(), QSize(160, 240));
        QCOMPARE(m_cdn->log("/d/").size(), 1);
    }

    void staleAfterThirtyDays()
    {
        auto cache = newCache();
        const CdnRef ref = sized("stale");
        QVERIFY(!load(*cache, ref, 320).isNull());
        m_memory.clear();
        m_clock.advance(ImageDiskStore::kStaleAfterMs - 1);
        QVERIFY(!load(*cache, ref, 320).isNull());
        QCOMPARE(m_cdn->log("/d/").size(), 1);
        m_memory.clear();
        m_clock.advance(1);
        QVERIFY(!load(*cache, ref, 320).isNull());
        QCOMPARE(m_cdn->log("/d/").size(), 2);
    }

    void leastRecentlyUsedGoPastTheLimit()
    {
        auto cache = newCache(3);
        const CdnRef a = sized("a"), b = sized("b"), c = sized("c"), d = sized("d");
        for (const CdnRef &ref : {a, b, c}) {
            QVERIFY(!load(*cache, ref, 160).isNull());
            m_clock.advance(1000);
        }
        m_memory.clear();
        QVERIFY(!load(*cache, a, 160).isNull()); // from disk: a is now the most recent
        m_clock.advance(1000);
        QVERIFY(!load(*cache, d, 160).isNull());
        QCOMPARE(cache->store().count(), 3);
        QVERIFY(!cache->store().contains(*b.key));
        QVERIFY(!QFile::exists(cache->store().pathFor(*b.key)));
        for (const CdnRef &ref : {a, c, d})
            QVERIFY(QFile::exists(cache->store().pathFor(*ref.key)));
    }

    void memoryStaysWithinItsBudget()
    {
        constexpr qint64 budget = 1024 * 1024;
        constexpr qint64 each = 160 * 240 * 4; // six fit
        m_memory.setBudget(budget);
        auto cache = newCache();
        QList<CdnRef> refs;
        const auto inMemory = [&](int i) {
            return !m_memory.find(AppImageCache::memoryKey(*refs[i].key, 160)).isNull();
        };
        for (int i = 0; i < 9; ++i) {
            refs << sized(QStringLiteral("m%1").arg(i));
            QVERIFY(!load(*cache, refs.last(), 160).isNull());
            QVERIFY(m_memory.bytes() <= budget);
        }
        QCOMPARE(m_memory.count(), int(budget / each));
        QVERIFY(m_memory.peakBytes() <= budget);
        QVERIFY(!inMemory(2));
        QVERIFY(inMemory(3));

        QVERIFY(!load(*cache, refs[3], 160).isNull()); // in use again: now the most recent
        refs << sized("m9");
        QVERIFY(!load(*cache, refs.last(), 160).isNull());
        QVERIFY(inMemory(3));
        QVERIFY(!inMemory(4));

        // An image larger than the whole budget is shown but not kept.
        m_memory.setBudget(each - 1);
        QCOMPARE(m_memory.count(), 0);
        QVERIFY(!load(*cache, refs[5], 160).isNull());
        QCOMPARE(m_memory.count(), 0);
    }

    void oneDownloadForConcurrentViews()
    {
        auto cache = newCache();
        const CdnRef ref = sized("shared");
        m_cdn->hold("/d/320/poster/shared.webp");
        auto first = cache->load(ref.url, *ref.key, 320);
        auto second = cache->load(ref.url, *ref.key, 200);
        QTRY_COMPARE(m_cdn->count("/d/320/poster/shared.webp"), 1);
        QCOMPARE(m_cdn->release("/d/320/poster/shared.webp"), 1);
        QCOMPARE(QCoro::waitFor(std::move(first)).width(), 320);
        QCOMPARE(QCoro::waitFor(std::move(second)).width(), 200);
        QCOMPARE(cache->downloadsStarted(), 1);
    }

    void atMostTenDownloadsAndCancelledWaitersAreSkipped()
    {
        auto cache = newCache();
        std::vector<QCoro::Task<QImage>> running;
        QStringList held;
        for (int i = 0; i < 10; ++i) {
            const CdnRef ref = sized(QStringLiteral("held%1").arg(i));
            held << QUrl(ref.url).path();
            m_cdn->hold(held.last());
            running.push_back(cache->load(ref.url, *ref.key, 160));
        }
        const CdnRef queued = sized("queued"), dropped = sized("dropped");
        auto queuedTask = cache->load(queued.url, *queued.key, 160);
        auto ticket = std::make_shared<AppImageCache::Ticket>();
        auto droppedTask = cache->load(dropped.url, *dropped.key, 160, ticket);
        QTest::qWait(200);
        QCOMPARE(cache->downloadsStarted(), 10);
        ticket->cancelled = true; // its view went away while it waited

        for (const QString &path : held)
            m_cdn->release(path);
        for (auto &task : running)
            QVERIFY(!QCoro::waitFor(std::move(task)).isNull());
        QVERIFY(!QCoro::waitFor(std::move(queuedTask)).isNull());
        QVERIFY(QCoro::waitFor(std::move(droppedTask)).isNull());
        QCOMPARE(cache->peakConcurrentDownloads(), 10);
        QCOMPARE(m_cdn->count(QUrl(dropped.url).path()), 0);
    }

    void failuresShowThePlaceholderAndAreNotKept()
    {
        auto cache = newCache();
        const CdnRef ref = sized("broken");
        const QString path = QUrl(ref.url).path();
        StandIn::Answer notFound;
        notFound.status = 404;
        StandIn::Answer page;
        page.body = "<html>not an image</html>";
        page.headers = {{"Content-Type", "text/html"}};
        StandIn::Answer dropped;
        dropped.body = QByteArray(4096, 'x');
        dropped.closeAfter = 100;
        m_cdn->script(path, {notFound, page, dropped});
        QVERIFY(load(*cache, ref, 320).isNull());
        QVERIFY(load(*cache, ref, 320).isNull());
        QVERIFY(load(*cache, ref, 320).isNull());
        QCOMPARE(cache->store().count(), 0);
        QVERIFY(!load(*cache, ref, 320).isNull()); // the next attempt goes out again
        QCOMPARE(m_cdn->count(path), 4);
    }

    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("qrc") << "qrc:/Quintaro/App/Main.qml";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("ftp") << "ftp://127.0.0.1/poster.jpg";
        QTest::newRow("no host") << "http:/poster/a.jpg";
        QTest::newRow("relative") << "poster/a.jpg";
    }

    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, url);
        auto cache = newCache();
        QVERIFY(QCoro::waitFor(cache->load(url, {}, 160)).isNull());
        QCOMPARE(cache->downloadsStarted(), 0);
    }

    void cookiesAreNeitherKeptNorSent()
    {
        auto cache = newCache();
        StandIn::Answer withCookie;
        withCookie.status = 200;
        withCookie.headers = {{"Set-Cookie", "tracker=abc; Path=/"}};
        const CdnRef first = sized("c1");
        // The scripted answer carries no image; the stand-in's own route answers the second.
        m_cdn->script(QUrl(first.url).path(), {withCookie});
        load(*cache, first, 160);
        QVERIFY(!load(*cache, sized("c2"), 160).isNull());
        for (const auto &request : m_cdn->log("/d/"))
            QVERIFY(request.header("cookie").isEmpty());
    }

    void legacyFolderIsSwept()
    {
        // The temporary and cache folders of this run only (the test program moved them into its
        // own data folder).
        const QString data = qEnvironmentVariable("QUINTARO_DATA_DIR");
        QVERIFY(!data.isEmpty());
        const QString temp = data + QStringLiteral("/temporary"), caches = data + QStringLiteral("/cache");
        const QString legacy = AppImageCache::legacyFolder();
        QVERIFY(legacy.startsWith(temp));
        QVERIFY(QDir().mkpath(legacy + "/nested"));
        QFile old(legacy + "/nested/old.bin");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        AppImageCache::sweepLegacyCache();
        QTRY_VERIFY(!QFileInfo::exists(legacy));
        QVERIFY(AppImageCache::instance().store().folder().startsWith(caches));
        QVERIFY(QFileInfo(AppImageCache::instance().store().folder()).isDir());
        AppImageCache::sweepLegacyCache(); // nothing left: nothing happens
    }

    void damagedIndexAndStrayFiles()
    {
        const CdnRef kept = sized("kept"), lost = sized("lost");
        {
            auto cache = newCache();
            QVERIFY(!load(*cache, kept, 160).isNull());
            QVERIFY(!load(*cache, lost, 160).isNull());
        }
        QVERIFY(QFile::remove(m_dir->filePath(ImageDiskStore::fileNameFor(*lost.key))));
        const QString stray = m_dir->filePath(ImageDiskStore::fileNameFor("never indexed"));
        QFile f(stray);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        {
            ImageDiskStore store(m_dir->path(), m_clock);
            QCOMPARE(store.count(), 1);
            QVERIFY(store.lookup(*kept.key));
            QVERIFY(!QFile::exists(stray));
        }
        QFile index(m_dir->filePath("index.json"));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        index.write("{\"entries\": [ {\"key\": 5}");
        index.close();
        ImageDiskStore store(m_dir->path(), m_clock);
        QCOMPARE(store.count(), 0);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"index.json"}));
    }
};

QUINTARO_TEST_MAIN(TestImageCache)
#include "test_image_cache.moc"
