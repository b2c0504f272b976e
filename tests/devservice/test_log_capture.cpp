// LogCapture, which tests use to assert on tagged log lines.

#include "support/log_capture.h"

#include <QLoggingCategory>
#include <QTest>
#include <QThread>

namespace {

Q_LOGGING_CATEGORY(lcSample, "sample")

} // namespace

class TestLogCapture : public QObject
{
    Q_OBJECT

private slots:
    void recordsAsTheAppPrints()
    {
        LogCapture capture;
        qCInfo(lcSample) << "tagged" << 1;
        qInfo("plain");
        QThread *thread = QThread::create([] { qCInfo(lcSample, "from a thread"); });
        thread->start();
        thread->wait();
        delete thread;
        QCOMPARE(capture.lines(),
                 (QStringList{"[sample] tagged 1", "plain", "[sample] from a thread"}));
        QVERIFY(capture.contains("from a"));
        capture.clear();
        QVERIFY(capture.lines().isEmpty());
    }

    void innermostRecordsUntilItEnds()
    {
        LogCapture outer;
        {
            LogCapture inner;
            qCInfo(lcSample, "inside");
            QCOMPARE(inner.lines(), QStringList{"[sample] inside"});
        }
        qCInfo(lcSample, "after");
        QCOMPARE(outer.lines(), QStringList{"[sample] after"});
    }
};

int runLogCaptureTests(int argc, char *argv[])
{
    TestLogCapture test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_log_capture.moc"
