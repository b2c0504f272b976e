// The stand-in's media route: the build's test videos with byte ranges.

#include "http_fetch.h"
#include "support/stand_in.h"

#include <QTest>

#include <memory>

namespace {

constexpr char kVideo[] = "/media/sample.mp4";

} // namespace

class TestMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = std::make_unique<StandIn>();
        const Fetched whole = fetch(m_network, QNetworkRequest(m_standIn->url(kVideo)));
        QCOMPARE(whole.status, 200);
        m_video = whole.body;
    }

    void wholeFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("signature"); // at byte 4 for MP4, 0 for Matroska
        QTest::newRow("mp4") << kVideo << QByteArray("video/mp4") << QByteArray("ftyp");
        QTest::newRow("mkv") << "/media/sample_hevc.mkv" << QByteArray("video/x-matroska")
                             << QByteArray("\x1a\x45\xdf\xa3");
    }

    void wholeFile()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, signature);

        const Fetched fetched = fetch(m_network, QNetworkRequest(m_standIn->url(path)));
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.header("Content-Type"), contentType);
        QCOMPARE(fetched.header("Accept-Ranges"), QByteArray("bytes"));
        QCOMPARE(fetched.header("Content-Length").toLongLong(), fetched.body.size());
        QVERIFY(fetched.body.size() > 10'000);
        QVERIFY(fetched.body.mid(0, 8).contains(signature));

        const Fetched head = fetch(m_network, QNetworkRequest(m_standIn->url(path)), "HEAD");
        QCOMPARE(head.status, 200);
        QCOMPARE(head.header("Content-Length").toLongLong(), fetched.body.size());
        QVERIFY(head.body.isEmpty());
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first"); // of the expected bytes
        QTest::addColumn<qint64>("length");

        const qint64 size = m_video.size();
        QTest::newRow("first bytes") << QByteArray("bytes=0-99") << 206 << qint64(0) << qint64(100);
        QTest::newRow("middle") << QByteArray("bytes=1000-1999") << 206 << qint64(1000) << qint64(1000);
        QTest::newRow("open end") << "bytes=" + QByteArray::number(size - 10) + "-" << 206
                                  << size - 10 << qint64(10);
        QTest::newRow("last bytes") << QByteArray("bytes=-16") << 206 << size - 16 << qint64(16);
        QTest::newRow("end past the file")
            << "bytes=" + QByteArray::number(size - 5) + "-" + QByteArray::number(size + 1000) << 206
            << size - 5 << qint64(5);
        QTest::newRow("starts at the end") << "bytes=" + QByteArray::number(size) + "-" << 416
                                           << qint64(0) << qint64(0);
        QTest::newRow("starts past the end") << "bytes=" + QByteArray::number(size + 1) + "-9999999999"
                                             << 416 << qint64(0) << qint64(0);
        QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 416 << qint64(0) << qint64(0);
        QTest::newRow("several ranges get the whole file")
            << QByteArray("bytes=0-1,5-6") << 200 << qint64(0) << size;
    }

    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);

        QNetworkRequest request(m_standIn->url(kVideo));
        request.setRawHeader("Range", range);
        const Fetched fetched = fetch(m_network, request);
        QCOMPARE(fetched.status, status);
        const QByteArray size = QByteArray::number(m_video.size());
        if (status == 416) {
            QCOMPARE(fetched.header("Content-Range"), "bytes */" + size);
            return;
        }
        QCOMPARE(fetched.body, m_video.mid(first, length));
        if (status == 206) {
            QCOMPARE(fetched.header("Content-Range"), "bytes " + QByteArray::number(first) + "-"
                                                          + QByteArray::number(first + length - 1)
                                                          + "/" + size);
        }
    }

    void outsideTheFolder_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        // The service's own executable sits one folder above the media.
        QTest::newRow("a file of the folder") << QByteArray("/media/sample.mp4") << 200;
        QTest::newRow("dot dot") << QByteArray("/media/../quintaro-devservice") << 404;
        QTest::newRow("encoded slash") << QByteArray("/media/..%2Fquintaro-devservice") << 404;
        QTest::newRow("encoded dots and slash")
            << QByteArray("/media/%2e%2e%2fquintaro-devservice") << 404;
        QTest::newRow("encoded backslash") << QByteArray("/media/..%5Cquintaro-devservice") << 404;
        QTest::newRow("the parent itself") << QByteArray("/media/..") << 404;
        QTest::newRow("the folder itself") << QByteArray("/media/.") << 404;
        QTest::newRow("sub-folder through an encoded slash")
            << QByteArray("/media/x%2Fsample.mp4") << 404;
        QTest::newRow("missing file") << QByteArray("/media/none.mp4") << 404;
    }

    void outsideTheFolder()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QCOMPARE(rawStatus(m_standIn->port(), "HEAD " + target + " HTTP/1.1\r\n"), status);
    }

private:
    std::unique_ptr<StandIn> m_standIn;
    QNetworkAccessManager m_network;
    QByteArray m_video;
};

int runMediaTests(int argc, char *argv[])
{
    TestMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_media.moc"
