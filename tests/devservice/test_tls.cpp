// The stand-in in TLS mode, with the authority made for this test run.

#include "http_fetch.h"
#include "support/stand_in.h"

#include <QTest>

#include <memory>

class TestTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_standIn = std::make_unique<StandIn>(StandIn::Options{.tls = true}); }

    void trust_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trusting");
        QTest::addColumn<int>("status");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::newRow("trusting the authority") << "127.0.0.1" << true << 200 << QNetworkReply::NoError;
        QTest::newRow("by host name") << "localhost" << true << 200 << QNetworkReply::NoError;
        QTest::newRow("system trust only")
            << "127.0.0.1" << false << 0 << QNetworkReply::SslHandshakeFailedError;
    }

    void trust()
    {
        QFETCH(QString, host);
        QFETCH(bool, trusting);
        QFETCH(int, status);
        QFETCH(QNetworkReply::NetworkError, error);

        QCOMPARE(m_standIn->origin(), QString("https://127.0.0.1:%1").arg(m_standIn->port()));
        QUrl url(m_standIn->apiBase() + "/api/health");
        url.setHost(host);
        QNetworkRequest request(url);
        if (trusting)
            request.setSslConfiguration(StandIn::trustingConfiguration());
        QNetworkAccessManager network; // no connection or TLS session shared between rows
        const Fetched fetched = fetch(network, request);
        QCOMPARE(fetched.error, error);
        QCOMPARE(fetched.status, status);
    }

private:
    std::unique_ptr<StandIn> m_standIn;
};

int runTlsTests(int argc, char *argv[])
{
    TestTls test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tls.moc"
