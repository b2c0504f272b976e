#include "core/deep_link/deep_links.h"
#include "core/deep_link/link_channel.h"
#include "core/site/site.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

// A link on the site this build knows as its own (the rows below are written for quintaro.app).
QString onSite(QString link)
{
    return link.replace(QStringLiteral("quintaro.app"), siteDomains().value(0));
}

} // namespace

class TestDeepLinks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DeepLinks::stop(); }

    void contentIdOf_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<qint64>("id"); // 0: no id
        QTest::newRow("plain") << "https://quintaro.app/content/42" << qint64(42);
        QTest::newRow("www") << "https://www.quintaro.app/content/42" << qint64(42);
        QTest::newRow("upper-case scheme and host") << "HTTPS://QUINTARO.APP/content/42" << qint64(42);
        QTest::newRow("trailing slash") << "https://quintaro.app/content/42/" << qint64(42);
        QTest::newRow("doubled slashes") << "https://quintaro.app//content//42" << qint64(42);
        QTest::newRow("http") << "http://quintaro.app/content/7" << qint64(7);
        QTest::newRow("query and fragment ignored") << "https://quintaro.app/content/9?x=1#top" << qint64(9);
        QTest::newRow("capital segment") << "https://quintaro.app/Content/42" << qint64(0);
        QTest::newRow("zero") << "https://quintaro.app/content/0" << qint64(0);
        QTest::newRow("negative") << "https://quintaro.app/content/-3" << qint64(0);
        QTest::newRow("plus sign") << "https://quintaro.app/content/+42" << qint64(0);
        QTest::newRow("letters") << "https://quintaro.app/content/abc" << qint64(0);
        QTest::newRow("past 64 bits") << "https://quintaro.app/content/99999999999999999999" << qint64(0);
        QTest::newRow("three segments") << "https://quintaro.app/content/42/reviews" << qint64(0);
        QTest::newRow("other path") << "https://quintaro.app/movie/42" << qint64(0);
        QTest::newRow("encoded slash") << "https://quintaro.app/content%2F42" << qint64(0);
        QTest::newRow("other host") << "https://example.com/content/42" << qint64(0);
        QTest::newRow("subdomain") << "https://api.quintaro.app/content/42" << qint64(0);
        QTest::newRow("ftp") << "ftp://quintaro.app/content/42" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("not a uri") << "https://[quintaro.app/content/42" << qint64(0);
    }

    void contentIdOf()
    {
        QFETCH(QString, link);
        QFETCH(qint64, id);
        const auto got = DeepLinks::contentIdOf(onSite(link));
        QCOMPARE(got.value_or(0), id);
        QVERIFY(!DeepLinks::contentIdOf(std::nullopt));
    }

    void launchArgumentPicksTheFirstWebLink()
    {
        QCOMPARE(LinkChannel::linkFromArguments({"quintaro", "--verbose", "https://quintaro.app/content/5"}),
                 std::optional<QString>("https://quintaro.app/content/5"));
        QVERIFY(!LinkChannel::linkFromArguments({"quintaro", "file:///etc/passwd"}));
        QVERIFY(!LinkChannel::linkFromArguments({"quintaro"}));
    }

    void launchLinkAndForwardedLinkReachTheOpener()
    {
        const QString name = QStringLiteral("quintaro-links-test-") + QUuid::createUuid().toString(QUuid::Id128);
        LinkChannel first(name);
        QVERIFY(first.claimInstance(onSite(QStringLiteral("https://quintaro.app/content/11"))));

        QList<qint64> opened;
        SlotScope opener(DeepLinks::onTitle(), [&](qint64 id) { opened << id; });
        DeepLinks::start(first);
        QCOMPARE(opened, QList<qint64>{11});

        // A second launch hands its link over and is told to exit.
        QSignalSpy activated(&first, &LinkChannel::activated);
        LinkChannel second(name);
        QVERIFY(!second.claimInstance(onSite(QStringLiteral("https://www.quintaro.app/content/12"))));
        QTRY_COMPARE(opened, (QList<qint64>{11, 12}));
        QCOMPARE(activated.count(), 1);

        // Links for other sites are dropped, but the window still comes forward.
        LinkChannel third(name);
        QVERIFY(!third.claimInstance(QStringLiteral("https://example.com/content/13")));
        QTRY_COMPARE(activated.count(), 2);
        QCOMPARE(opened.size(), 2);

        // After stop nothing is delivered, though the opener is still there.
        DeepLinks::stop();
        QVERIFY(DeepLinks::onTitle().isSet());
        LinkChannel fourth(name);
        QVERIFY(!fourth.claimInstance(onSite(QStringLiteral("https://quintaro.app/content/14"))));
        QTRY_COMPARE(activated.count(), 3);
        QCOMPARE(opened.size(), 2);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDeepLinks)
#include "test_deep_links.moc"
