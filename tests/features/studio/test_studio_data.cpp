// The studio read against the stand-in over real HTTP, scripted answers for the odd shapes.

#include "support/client_rig.h"
#include "features/studio/studio_page.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

class TestStudioData : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;

    Outcome<StudioPage> studioFrom(const Json &body)
    {
        // The answer is scripted for one path, so the 31 here has to match the id fetched below.
        m_service->script(QStringLiteral("/svc/api/studios/31"), {Answer{.json = body}});
        return settle(fetchStudio(31, m_rig->api()));
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void readsTheStandInsStudio()
    {
        const auto read = settle(fetchStudio(1, m_rig->api()));
        QVERIFY(read.ok());
        QVERIFY(!read.value->title.isEmpty());
        QVERIFY(read.value->photo.has_value());
        QVERIFY(!read.value->titles.isEmpty());
        const ApiPage page = read.value->titlesPage();
        QCOMPARE(page.total, read.value->titles.size());
        QVERIFY(!page.capped && page.items == read.value->titles);
        // Read after titlesPage(), so the count also shows that making a page of the titles in
        // hand sent no second request for the studio.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/studios/1")).size(), 1);
    }

    void fields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // title | photo | bio | titles
        QTest::newRow("full") << QByteArray(R"({"studio":{"title":"North","photo":"x.test/l.png","biography":" Made. "},"titles":[{"id":3,"title":"C"}]})")
                              << "North|x.test/l.png|Made.|C";
        QTest::newRow("no logo") << QByteArray(R"({"studio":{"title":"North"}})") << "North|none|none|";
        QTest::newRow("blank bio") << QByteArray(R"({"studio":{"biography":"\n "}})") << "|none|none|";
        QTest::newRow("null studio and titles") << QByteArray(R"({"studio":null,"titles":null})") << "|none|none|";
        // Only the two objects survive: 1, "e" and [] are dropped without failing the read, which
        // leaves D,E in their order.
        QTest::newRow("titles skip non-objects") << QByteArray(R"({"titles":[1,{"id":4,"title":"D"},"e",[],{"id":5,"title":"E"}]})")
                                                 << "|none|none|D,E";
        QTest::newRow("list answer") << QByteArray(R"([{"studio":{"title":"x"}}])") << "|none|none|";
        QTest::newRow("text answer") << QByteArray(R"("North")") << "|none|none|";
    }

    void fields()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const auto read = studioFrom(Json::parse(body.toStdString()));
        QVERIFY(read.ok());
        const StudioPage &s = *read.value;
        QStringList titles;
        for (const ApiContent &c : s.titles)
            titles.append(c.title);
        // An absent photo or bio prints as "none" but a present, empty one as nothing, so the
        // "blank bio" row proves that whitespace alone becomes no value.
        const QString actual = s.title + u'|' + s.photo.value_or(QStringLiteral("none")) + u'|'
                               + s.bio.value_or(QStringLiteral("none")) + u'|' + titles.join(u',');
        QCOMPARE(actual, expected);
    }

    void wrongKindFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A null studio reads as absent in fields(), but a list in its place fails the whole read.
        QTest::newRow("studio a list") << QByteArray(R"({"studio":[]})");
        QTest::newRow("titles an object") << QByteArray(R"({"titles":{}})");
        QTest::newRow("title a number") << QByteArray(R"({"studio":{"title":1}})");
        QTest::newRow("photo a bool") << QByteArray(R"({"studio":{"photo":false}})");
        QTest::newRow("biography a list") << QByteArray(R"({"studio":{"biography":["x"]}})");
    }

    void wrongKindFails()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!studioFrom(Json::parse(body.toStdString())).ok());
    }

    void shareLink()
    {
        QCOMPARE(studioShareLink(QStringLiteral("https://site.test"), QStringLiteral("North")),
                 QStringLiteral("https://site.test/studio/North"));
        // The slash, space and question mark become %2F, %20 and %3F, which keeps the title one
        // path segment and stops it from starting a query.
        QCOMPARE(studioShareLink(QStringLiteral("https://site.test"), QStringLiteral("A/B Films?")),
                 QStringLiteral("https://site.test/studio/A%2FB%20Films%3F"));
    }

    void failureReachesTheCaller()
    {
        m_service->script(QStringLiteral("/svc/api/studios/31"), {Answer::withJson(Json{{"error", "down"}}, 503)});
        // apiError() is empty for other exception types, so this requires an ApiException and not
        // just a failed task.
        QVERIFY(settle(fetchStudio(31, m_rig->api())).apiError().has_value());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestStudioData)
#include "test_studio_data.moc"
