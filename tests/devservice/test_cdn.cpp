// The stand-in's image CDN: baked WebP derivatives, on-the-fly resizes and originals, drawn
// at the width asked for.

#include "http_fetch.h"
#include "support/stand_in.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <memory>

namespace {

constexpr char kAcceptWebp[] = "image/webp,image/jpeg;q=0.9,*/*;q=0.5";

} // namespace

class TestCdn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_standIn = std::make_unique<StandIn>(); }

    void renditions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QSize>("size");

        // The path carries the width and the picture family sets the shape: a poster is 2:3, so
        // width 320 gives height 480.
        QTest::newRow("baked poster") << "/d/320/poster/abc.webp" << QByteArray(kAcceptWebp)
                                      << QByteArray("image/webp") << QSize(320, 480);
        QTest::newRow("baked backdrop") << "/d/640/backdrop/x/y.webp" << QByteArray(kAcceptWebp)
                                        << QByteArray("image/webp") << QSize(640, 360);
        // Sent without an Accept header of its own: a baked path ending in .webp answers WebP
        // anyway.
        QTest::newRow("baked person") << "/d/200/person/p1.webp" << QByteArray()
                                      << QByteArray("image/webp") << QSize(200, 300);
        // With format=auto the Accept header decides the type, so a .png source comes back as
        // WebP. The height is rounded: 320 * 2 / 3 = 213.3, so 213.
        QTest::newRow("resize, WebP accepted")
            << "/cdn-cgi/image/width=320,quality=78,format=auto/genre/drama.png?v=2"
            << QByteArray(kAcceptWebp) << QByteArray("image/webp") << QSize(320, 213);
        // The same format=auto yields JPEG when the client does not list WebP.
        QTest::newRow("resize, WebP not accepted")
            << "/cdn-cgi/image/width=200,quality=78,format=auto/poster/abc.jpg"
            << QByteArray("image/jpeg") << QByteArray("image/jpeg") << QSize(200, 300);
        // A path with no width gets the original as JPEG, even though the client accepts WebP.
        QTest::newRow("original") << "/backdrop/abc.jpg" << QByteArray(kAcceptWebp)
                                  << QByteArray("image/jpeg") << QSize(1280, 720);
    }

    void renditions()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, contentType);
        QFETCH(QSize, size);

        QNetworkRequest request(m_standIn->url(path));
        // An empty cell means the test sets no Accept header, which differs from sending an empty
        // one.
        if (!accept.isEmpty())
            request.setRawHeader("Accept", accept);
        const Fetched fetched = fetch(m_network, request);
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.header("Content-Type"), contentType);
        QVERIFY(fetched.header("Cache-Control").contains("max-age="));

        QBuffer buffer;
        buffer.setData(fetched.body);
        QImageReader reader(&buffer);
        // The reader is given no format, so it detects one from the bytes. Comparing that with the
        // part after the slash, "webp" from "image/webp", shows that the body matches its declared
        // type.
        QCOMPARE(reader.format(), contentType.mid(contentType.indexOf('/') + 1));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
    }

    void samePathSamePicture()
    {
        const auto get = [this](const QString &path) {
            return fetch(m_network, QNetworkRequest(m_standIn->url(path))).body;
        };
        const QByteArray first = get("/d/160/poster/one.webp");
        // Without this check two failed, empty answers would pass as the same picture.
        QVERIFY(!first.isEmpty());
        QCOMPARE(get("/d/160/poster/one.webp"), first);
        // The name must influence the drawing; otherwise a cache that mixed up two posters would
        // go unnoticed by tests using these pictures.
        QVERIFY(get("/d/160/poster/two.webp") != first);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // The two kinds of path refuse differently: a baked path that does not exist is 404, while
        // resize options that cannot be used are 400.
        QTest::newRow("family without baked widths") << "/d/320/logo/abc.webp" << 404;
        QTest::newRow("width zero") << "/d/0/poster/abc.webp" << 404;
        QTest::newRow("width too large") << "/d/99999/poster/abc.webp" << 404;
        QTest::newRow("bad resize width") << "/cdn-cgi/image/width=abc/poster/abc.jpg" << 400;
        QTest::newRow("unknown format") << "/cdn-cgi/image/width=10,format=gif/poster/a.jpg" << 400;
    }

    void refused()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QCOMPARE(fetch(m_network, QNetworkRequest(m_standIn->url(path))).status, status);
    }

private:
    std::unique_ptr<StandIn> m_standIn;
    QNetworkAccessManager m_network;
};

// An ordinary function instead of main(), so a caller can run this class among others. The result
// is 0 when all tests pass.
int runCdnTests(int argc, char *argv[])
{
    TestCdn test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_cdn.moc"
