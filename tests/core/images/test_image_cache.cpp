#include "core/images/app_image_cache.h"
#include "core/images/folder_sweep.h"
#include "core/images/image_disk_store.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/cdn.h"
#include "core/utils/clock.h"
#include "support/log_capture.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImageWriter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Gives the permission bits alone, without the file type, or -1 when the path cannot be read,
// which equals no expected mode. It follows links, so it reports the target's mode.
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

constexpr char kAccept[] = "image/webp,image/jpeg;q=0.9,*/*;q=0.5";

} // namespace

// The image cache against the stand-in's CDN: real WebP renditions over HTTP, real files.
class TestImageCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_cdn;
    // Caches built on the same folder within one test act as successive runs of the program.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Not set back between tests, so they rely on time differences and never on an absolute time.
    TestClock m_clock;
    ImageMemoryCache m_memory;

    QString poster(const QString &name) const { return m_cdn->origin() + "/poster/" + name + ".jpg"; }
    CdnRef sized(const QString &name, CdnBucket bucket = CdnBucket::w320) const
    {
        return cdnRef(poster(name), bucket);
    }
    // Where the disk store keeps a sized reference.
    static QString diskKey(const CdnRef &ref) { return AppImageCache::diskKeyFor(ref.url, *ref.key); }
    // Every cache made here shares the folder, clock and memory of the fixture. A new cache alone
    // therefore does not start with an empty memory; m_memory has to be cleared as well.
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
        // Tests count requests from zero, so those of the previous test must be gone.
        m_cdn->reset();
        m_memory.clear();
        m_memory.setBudget(ImageMemoryCache::kDefaultBudget);
        // Replacing the pointer deletes the previous test's folder together with its files.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void fetchesTheRenditionOnceThenFromDisk()
    {
        const CdnRef ref = sized("p1");
        // The w320 bucket turns /poster/p1.jpg into the 320 pixel WebP rendition of the same
        // picture.
        QCOMPARE(QUrl(ref.url).path(), QStringLiteral("/d/320/poster/p1.webp"));
        {
            auto cache = newCache();
            const QImage image = load(*cache, ref, 200);
            QCOMPARE(image.size(), QSize(200, 300)); // decoded at the painted width
            // Equal cache keys mean the same pixel data, so the second load did not decode the
            // picture again.
            QCOMPARE(load(*cache, ref, 200).cacheKey(), image.cacheKey()); // from memory
        }
        const auto requests = m_cdn->log("/d/");
        // Two loads, one request: the second never reached the network.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("accept"), QByteArray(kAccept));
        QVERIFY(requests[0].header("cookie").isEmpty());

        // The file is named by the key's hash, holds the WebP, and the key is only in the index.
        const QString file = ImageDiskStore::fileNameFor(diskKey(ref));
        QCOMPARE(file, QString::fromLatin1(QCryptographicHash::hash(diskKey(ref).toUtf8(), QCryptographicHash::Sha256).toHex()));
        QFile stored(m_dir->filePath(file));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // A WebP file is a RIFF container, so these four bytes show that the download was stored
        // as it came and not encoded anew.
        QCOMPARE(stored.read(4), QByteArray("RIFF"));
        const QStringList names = QDir(m_dir->path()).entryList(QDir::Files);
        // QDir sorts by name, and a hex digit sorts before the "i" of index.json, so the order is
        // fixed whatever the hash.
        QCOMPARE(names, QStringList({file, "index.json"}));
        QFile index(m_dir->filePath("index.json"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        QVERIFY(index.readAll().contains(ref.key->toUtf8()));

        // A new run with an empty memory reads it from disk, at another width too.
        m_memory.clear();
        auto again = newCache();
        // The disk holds the 320 pixel rendition, not the decoded 200 pixel image, so another
        // width needs a decode but no request.
        QCOMPARE(load(*again, ref, 160).size(), QSize(160, 240));
        QCOMPARE(m_cdn->log("/d/").size(), 1);
    }

    void staleAfterThirtyDays()
    {
        auto cache = newCache();
        const CdnRef ref = sized("stale");
        QVERIFY(!load(*cache, ref, 320).isNull());
        m_memory.clear();
        // One millisecond short of the limit the file still answers. Memory was cleared first,
        // since it would otherwise answer whatever the file's age.
        m_clock.advance(ImageDiskStore::kStaleAfterMs - 1);
        QVERIFY(!load(*cache, ref, 320).isNull());
        QCOMPARE(m_cdn->log("/d/").size(), 1);
        m_memory.clear();
        // Now the age equals the limit exactly, and that already counts as stale. It also shows
        // that the read a millisecond earlier did not renew the age: it runs from the download.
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
            // Gives each picture its own time of use; with equal times the order of removal would
            // be open.
            m_clock.advance(1000);
        }
        m_memory.clear();
        // With memory cleared this read reaches the disk store and moves a from oldest to newest.
        // The times of use are then b 1000, c 2000, a 3000, so d, the fourth picture, pushes out
        // b.
        QVERIFY(!load(*cache, a, 160).isNull()); // from disk: a is now the most recent
        m_clock.advance(1000);
        QVERIFY(!load(*cache, d, 160).isNull());
        QCOMPARE(cache->store().count(), 3);
        QVERIFY(!cache->store().contains(diskKey(b)));
        // The file must go along with its index entry, or the folder would outgrow the limit
        // unseen.
        QVERIFY(!QFile::exists(cache->store().pathFor(diskKey(b))));
        for (const CdnRef &ref : {a, c, d})
            QVERIFY(QFile::exists(cache->store().pathFor(diskKey(ref))));
    }

    void memoryStaysWithinItsBudget()
    {
        constexpr qint64 budget = 1024 * 1024;
        // A decoded pixel takes 4 bytes, so a 160 by 240 picture takes 153600 bytes. The budget of
        // 1048576 divided by that is 6.8, so six fit and a seventh does not.
        constexpr qint64 each = 160 * 240 * 4; // six fit
        m_memory.setBudget(budget);
        auto cache = newCache();
        QList<CdnRef> refs;
        // The memory key carries the width as well, so this asks for the 160 pixel decode and no
        // other.
        const auto inMemory = [&](int i) {
            return !m_memory.find(AppImageCache::memoryKey(diskKey(refs[i]), 160)).isNull();
        };
        for (int i = 0; i < 9; ++i) {
            refs << sized(QStringLiteral("m%1").arg(i));
            QVERIFY(!load(*cache, refs.last(), 160).isNull());
            QVERIFY(m_memory.bytes() <= budget);
        }
        QCOMPARE(m_memory.count(), int(budget / each));
        // The peak shows that room is made before a picture is added: adding first and trimming
        // afterwards would pass the budget for a moment.
        QVERIFY(m_memory.peakBytes() <= budget);
        // Of m0 to m8 the last six stay, m3 to m8, so m2 is the newest one gone and m3 the oldest
        // one left.
        QVERIFY(!inMemory(2));
        QVERIFY(inMemory(3));

        QVERIFY(!load(*cache, refs[3], 160).isNull()); // in use again: now the most recent
        refs << sized("m9");
        QVERIFY(!load(*cache, refs.last(), 160).isNull());
        QVERIFY(inMemory(3));
        // The load of m3 made m4 the oldest, so m9 took the place of m4.
        QVERIFY(!inMemory(4));

        // An image larger than the whole budget is shown but not kept.
        m_memory.setBudget(each - 1);
        // Lowering the budget trims at once, without waiting for the next picture.
        QCOMPARE(m_memory.count(), 0);
        QVERIFY(!load(*cache, refs[5], 160).isNull());
        QCOMPARE(m_memory.count(), 0);
    }

    void oneDownloadForConcurrentViews()
    {
        auto cache = newCache();
        const CdnRef ref = sized("shared");
        // Held before the first load, so the answer cannot arrive before the second view has
        // asked.
        m_cdn->hold("/d/320/poster/shared.webp");
        auto first = cache->load(ref.url, *ref.key, 320);
        auto second = cache->load(ref.url, *ref.key, 200);
        QTRY_COMPARE(m_cdn->count("/d/320/poster/shared.webp"), 1);
        // The number released is the number of requests that were waiting: a second download would
        // make it 2.
        QCOMPARE(m_cdn->release("/d/320/poster/shared.webp"), 1);
        QCOMPARE(QCoro::waitFor(std::move(first)).width(), 320);
        // The views share the bytes, not the decoded image: each gets the width it asked for.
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
            // A held answer keeps its download slot taken, so ten of these fill all the slots
            // until they are released.
            m_cdn->hold(held.last());
            running.push_back(cache->load(ref.url, *ref.key, 160));
        }
        const CdnRef queued = sized("queued"), dropped = sized("dropped");
        auto queuedTask = cache->load(queued.url, *queued.key, 160);
        // Shared with the load, so the flag can still be set while the load waits for its slot.
        auto ticket = std::make_shared<AppImageCache::Ticket>();
        auto droppedTask = cache->load(dropped.url, *dropped.key, 160, ticket);
        // That an eleventh download does not start cannot be polled for, so it gets a fixed time
        // to show itself.
        QTest::qWait(200);
        QCOMPARE(cache->downloadsStarted(), 10);
        // Must be set before the held answers are released: a freed slot could otherwise go to
        // this load.
        ticket->cancelled = true; // its view went away while it waited

        for (const QString &path : held)
            m_cdn->release(path);
        for (auto &task : running)
            QVERIFY(!QCoro::waitFor(std::move(task)).isNull());
        QVERIFY(!QCoro::waitFor(std::move(queuedTask)).isNull());
        // A cancelled waiter still finishes, with a null image, so nobody awaiting it hangs.
        QVERIFY(QCoro::waitFor(std::move(droppedTask)).isNull());
        QCOMPARE(cache->peakConcurrentDownloads(), 10);
        // No request went out for it, so the cancelled load was dropped before the network and not
        // after.
        QCOMPARE(m_cdn->count(QUrl(dropped.url).path()), 0);
    }

    // Downloads cut short (the program ending) finish with nothing, those waiting for a slot are
    // never fetched, and the cache says when all of it is over; afterwards it loads as before.
    void cancelledDownloadsEndWithNothing()
    {
        auto cache = newCache();
        std::vector<QCoro::Task<QImage>> tasks;
        QStringList paths;
        // Ten take the slots and two are left waiting, so cancelling meets both kinds.
        for (int i = 0; i < 12; ++i) {
            const CdnRef ref = sized(QStringLiteral("cut%1").arg(i));
            paths << QUrl(ref.url).path();
            m_cdn->hold(paths.last());
            tasks.push_back(cache->load(ref.url, *ref.key, 160));
        }
        QTRY_COMPARE(cache->downloadsStarted(), 10);
        QVERIFY(!cache->idle());

        cache->cancelDownloads();
        for (auto &task : tasks)
            QVERIFY(QCoro::waitFor(std::move(task)).isNull());
        QTRY_VERIFY(cache->idle());
        // Still ten: the slots freed by the cancel were not handed to the two loads waiting for
        // them.
        QCOMPARE(cache->downloadsStarted(), 10);
        // Neither count can be negative, so a sum of 0 means that neither of the two was
        // requested.
        QCOMPARE(m_cdn->count(paths.at(10)) + m_cdn->count(paths.at(11)), 0);

        for (const QString &path : paths)
            m_cdn->release(path);
        QVERIFY(!load(*cache, sized("after"), 160).isNull());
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
        // One request per load: a failure is not remembered and does not block the next attempt.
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
        // Plain http may be read and changed on the way: only this machine's own servers.
        QTest::newRow("http off this machine") << "http://192.0.2.7/poster/a.jpg";
        QTest::newRow("http to a name") << "http://cdn.example.net/poster/a.jpg";
    }

    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, url);
        auto cache = newCache();
        QVERIFY(QCoro::waitFor(cache->load(url, {}, 160)).isNull());
        // The address is refused before a download starts, so no slot is taken and nothing is
        // sent.
        QCOMPARE(cache->downloadsStarted(), 0);
    }

    // An answer that never ends, or says it is huge, is stopped at the cap (32 MiB): the process
    // does not grow with it, and the view shows its placeholder.
    void anEndlessImageIsStopped_data()
    {
        QTest::addColumn<QString>("query");
        // With no length to judge by, the bytes have to be counted as they arrive.
        QTest::newRow("streamed without a length") << "";
        QTest::newRow("a length over the cap") << "?declared=1";
    }
    void anEndlessImageIsStopped()
    {
        QFETCH(QString, query);
        auto cache = newCache();
        QCOMPARE(cache->maxDownloadBytes(), qint64(32) * 1024 * 1024);
        // Lowered after the default was checked: 1024 * 1024 is the 1048576 that the log line must
        // name.
        cache->setMaxDownloadBytes(1024 * 1024); // the same road, sooner
        // Has to exist before the load, since the message is logged while the load runs.
        LogCapture log;
        const QImage image = QCoro::waitFor(cache->load(m_cdn->origin() + "/__cdn/endless.webp" + query, {}, 160));
        QVERIFY(image.isNull());
        QVERIFY(log.contains(QStringLiteral("[images] an image download passed 1048576 bytes and was stopped")));
        QCOMPARE(cache->store().count(), 0);
    }

    // Only JPEG, PNG, WebP and GIF reach a decoder, whatever the answer says it is.
    void onlyTheFourImageFormatsAreDecoded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        const auto encoded = [&red](const char *format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, format);
            return bytes;
        };
        QTest::newRow("png") << encoded("PNG") << true;
        QTest::newRow("jpeg") << encoded("JPEG") << true;
        // Qt may be able to read GIF but not write it. The encoded body is then empty and the row
        // expects no picture, so the test holds with or without a writer.
        QTest::newRow("gif") << encoded("GIF") << QImageWriter::supportedImageFormats().contains("gif");
        // Qt can read BMP by itself, so this row fails as soon as the choice of formats is left to
        // the decoder.
        QTest::newRow("bmp") << encoded("BMP") << false;
        QTest::newRow("svg") << QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                                           R"(<rect width="8" height="8" fill="red"/></svg>)")
                             << false;
    }
    void onlyTheFourImageFormatsAreDecoded()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        auto cache = newCache();
        // The bytes as they are (a scripted answer carries text only).
        const QString url = m_cdn->origin() + "/svc/api/__transport/raw?hex=" + QString::fromLatin1(body.toHex());
        QCOMPARE(!QCoro::waitFor(cache->load(url, {}, 160)).isNull(), shown);
        // A refused body is not stored either, so it cannot come back from disk later.
        QCOMPARE(cache->store().count(), shown ? 1 : 0);
    }

    // The same picture fetched over http never answers for the https address.
    void theDiskKeyCarriesTheScheme()
    {
        // With a key given, the host and path of the address drop out and the scheme goes in front
        // of the key.
        QCOMPARE(AppImageCache::diskKeyFor("https://cdn.test/d/320/poster/a.webp", "poster/a@320"),
                 QStringLiteral("https://poster/a@320"));
        QVERIFY(AppImageCache::diskKeyFor("http://127.0.0.1/d/320/poster/a.webp", "poster/a@320")
                != AppImageCache::diskKeyFor("https://127.0.0.1/d/320/poster/a.webp", "poster/a@320"));
        // Without a key the whole address, scheme included, is the disk key.
        QCOMPARE(AppImageCache::diskKeyFor("https://cdn.test/x.png", {}), QStringLiteral("https://cdn.test/x.png"));
    }

    // What the viewer looked at is theirs alone: the folder 0700, its files 0600.
    void theCacheIsTheViewersAlone()
    {
        // Neither level exists yet, so the cache has to create both, and the parent is held to the
        // same mode as the folder.
        const QString folder = m_dir->path() + "/cache/qnImages";
        {
            AppImageCache cache(folder, m_clock, m_memory);
            QVERIFY(!load(cache, sized("private"), 160).isNull());
        }
        // Looked at after the cache is gone, so whatever it writes at its end counts as well.
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(m_dir->path() + "/cache"), 0700);
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 2); // the picture and the index
        for (const QString &name : files)
            QCOMPARE(modeOf(folder + "/" + name), 0600);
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
        // The result does not matter here: this load is there to receive the cookie.
        load(*cache, first, 160);
        QVERIFY(!load(*cache, sized("c2"), 160).isNull());
        // The log holds both requests, and the second, sent to the same host with Path=/, is the
        // one that would carry the cookie.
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
        // Checked before anything is created or swept: a failed check leaves the function, so a
        // folder outside this run's own data is never touched.
        QVERIFY(legacy.startsWith(temp));
        QVERIFY(QDir().mkpath(legacy + "/nested"));
        QFile old(legacy + "/nested/old.bin");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        AppImageCache::sweepLegacyCache();
        // Polled, because the folder may still be there when the call returns.
        QTRY_VERIFY(!QFileInfo::exists(legacy));
        QVERIFY(AppImageCache::instance().store().folder().startsWith(caches));
        QVERIFY(QFileInfo(AppImageCache::instance().store().folder()).isDir());
        AppImageCache::sweepLegacyCache(); // nothing left: nothing happens
    }

    // The legacy folder lies in the shared temporary folder: a link planted there, or a
    // sub-folder swapped for a link while the sweep runs, never leads it to the viewer's files.
    void theSweepNeverFollowsALink_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::newRow("the folder itself is a link") << "top";
        QTest::newRow("a link inside") << "inside";
        QTest::newRow("a sub-folder swapped mid-sweep") << "swap";
    }
    void theSweepNeverFollowsALink()
    {
        QFETCH(QString, plant);
        const QTemporaryDir temp, victim;
        QVERIFY(QDir().mkpath(victim.path() + "/photos"));
        QFile precious(victim.path() + "/photos/precious.jpg");
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("mine");
        precious.close();
        const QString legacy = temp.path() + "/qnImages";
        if (plant == "top") {
            QVERIFY(QFile::link(victim.path(), legacy));
        } else {
            QVERIFY(QDir().mkpath(legacy + "/nested"));
            QFile old(legacy + "/nested/old.bin");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            if (plant == "inside")
                QVERIFY(QFile::link(victim.path(), legacy + "/nested/victim"));
        }
        // The callback gets the path of a folder during the sweep, which gives the "swap" row its
        // moment: the real sub-folder is deleted and a link to the victim's folder takes its name.
        // In the other rows it does nothing.
        foldersweep::removeOwnFolder(legacy, [&](const QString &path) {
            if (plant == "swap" && path.endsWith("/nested")) {
                // QVERIFY leaves just the lambda here; the sweep goes on, and the failure is still
                // recorded.
                QVERIFY(QDir(path).removeRecursively());
                QVERIFY(QFile::link(victim.path(), path));
            }
        });
        // Holds for all three rows: the file behind the link survives wherever the link was
        // planted.
        QVERIFY(QFileInfo::exists(victim.path() + "/photos/precious.jpg"));
        if (plant == "inside")
            QVERIFY(!QFileInfo::exists(legacy)); // the link went, not what it points to
        if (plant == "top")
            QVERIFY(QFileInfo(legacy).isSymLink()); // not ours: left alone
    }

    void damagedIndexAndStrayFiles()
    {
        const CdnRef kept = sized("kept"), lost = sized("lost");
        {
            auto cache = newCache();
            QVERIFY(!load(*cache, kept, 160).isNull());
            QVERIFY(!load(*cache, lost, 160).isNull());
        }
        // Leaves an index entry without its file; the next store has to drop it rather than count
        // it.
        QVERIFY(QFile::remove(m_dir->filePath(ImageDiskStore::fileNameFor(diskKey(lost)))));
        // Named just as the store names its files, so it differs from a real one only by having no
        // index entry.
        const QString stray = m_dir->filePath(ImageDiskStore::fileNameFor("never indexed"));
        QFile f(stray);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        {
            ImageDiskStore store(m_dir->path(), m_clock);
            // Two were indexed and one file is gone, which leaves "kept"; the stray file was
            // removed, not adopted.
            QCOMPARE(store.count(), 1);
            QVERIFY(store.lookup(diskKey(kept)));
            QVERIFY(!QFile::exists(stray));
        }
        QFile index(m_dir->filePath("index.json"));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Broken in two ways: the array and the object are never closed, and the key is a number
        // where text belongs.
        index.write("{\"entries\": [ {\"key\": 5}");
        index.close();
        ImageDiskStore store(m_dir->path(), m_clock);
        QCOMPARE(store.count(), 0);
        // With no readable index the picture of "kept" is a stray as well, so it is deleted and
        // the store starts empty instead of failing.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"index.json"}));
    }
};

// The class is declared in a .cpp file, so its moc output is included below, after the full
// declaration it depends on.
QUINTARO_TEST_MAIN(TestImageCache)
#include "test_image_cache.moc"
