// The person read against the stand-in over real HTTP (scripted answers for the odd shapes), and
// the birth date's label and age on the test clock's local date.

#include "support/client_rig.h"
#include "features/person/person_item.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

// Noon local time, so the local date is the one named whatever the zone.
qint64 localNoon(int year, int month, int day)
{
    // Without a zone argument QDateTime takes the time as local. Noon also keeps clear of
    // midnight, an hour that a clock change can skip in some zones.
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toMSecsSinceEpoch();
}

} // namespace

class TestPersonData : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after the service it talks to, so it is destroyed first even if cleanup() has not
    // run.
    std::unique_ptr<ClientRig> m_rig;

    // Scripts the body for person 77 and reads it back. The body may be any JSON value, which the
    // tests of odd shapes rely on. The roles are not part of the answer: they come from the caller
    // and are carried into the record.
    Outcome<PersonItem> personFrom(const Json &body, const QStringList &roles = {})
    {
        m_service->script(QStringLiteral("/svc/api/people/77"), {Answer{.json = body}});
        return settle(fetchPerson(77, roles, m_rig->api()));
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        // init() runs before each data row as well, so rows that script the same path with
        // different bodies do not share a client.
        m_rig = std::make_unique<ClientRig>(m_service->origin());
    }

    void cleanup() { m_rig.reset(); }

    void readsTheStandInsPerson()
    {
        const QStringList roles{QStringLiteral("Director")};
        const auto read = settle(fetchPerson(1, roles, m_rig->api()));
        QVERIFY(read.ok());
        const PersonItem &p = *read.value;
        QVERIFY(!p.name.isEmpty());
        QCOMPARE(p.roles, roles);
        QVERIFY(!p.knownFor.isEmpty());
        QCOMPARE(p.count, p.knownFor.size());
        const ApiPage page = p.knownForPage();
        QCOMPARE(page.items, p.knownFor);
        QCOMPARE(page.total, p.knownFor.size());
        QVERIFY(!page.capped);
        // A record whose count was never set: the page's total then falls back to the length of
        // the list, here 1.
        PersonItem uncounted;
        uncounted.knownFor = p.knownFor.mid(0, 1);
        QCOMPARE(uncounted.knownForPage().total, 1);
        // The header fields and the known titles come from a single request.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/people/1")).size(), 1);
    }

    // The second column picks the member that fields() looks at. In the third, "none" stands for
    // an optional without a value, which keeps it apart from an empty text.
    void fields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bio trimmed") << QByteArray(R"({"person":{"biography":"  Born.\n"}})") << "bio" << "Born.";
        // Trimming leaves nothing, and an empty biography is stored as no biography at all.
        QTest::newRow("blank bio none") << QByteArray(R"({"person":{"biography":"   "}})") << "bio" << "none";
        // A null is treated like an absent key. That sets it apart from the values of another kind
        // in wrongKindFails(), which fail the read.
        QTest::newRow("null person") << QByteArray(R"({"person":null,"knownFor":null})") << "name" << "";
        QTest::newRow("name") << QByteArray(R"({"person":{"name":"Ada Vance"}})") << "name" << "Ada Vance";
        QTest::newRow("image") << QByteArray(R"({"person":{"image":"x.test/p.jpg"}})") << "image" << "x.test/p.jpg";
        QTest::newRow("no image") << QByteArray(R"({"person":{}})") << "image" << "none";
        QTest::newRow("dob date") << QByteArray(R"({"person":{"dob":"1971-03-04"}})") << "dobLabel" << "March 4, 1971";
        // 23:30 at five hours behind UTC is 04:30 on January 1, 1972 in UTC. The label keeps the
        // date as written and converts nothing.
        QTest::newRow("dob time kept as written")
            << QByteArray(R"({"person":{"dob":"1971-12-31T23:30:00-05:00"}})") << "dobLabel" << "December 31, 1971";
        // A text that is no date costs only the birth date, while a number in the same place fails
        // the whole read.
        QTest::newRow("dob unreadable") << QByteArray(R"({"person":{"dob":"soon"}})") << "dobLabel" << "none";
        QTest::newRow("dob month 13") << QByteArray(R"({"person":{"dob":"1971-13-01"}})") << "dobLabel" << "none";
        // Five entries, of which two are objects. The expected text is the titles joined by a bar,
        // then the count, which is 2 because it covers the entries kept and not the five sent.
        QTest::newRow("known for skips non-objects")
            << QByteArray(R"({"knownFor":[{"id":5,"title":"A"},7,"x",null,{"id":6,"title":"B"}]})") << "knownFor" << "A|B/2";
        // An object without the list counts as 0 titles, whereas an answer that is no object
        // leaves the count unset.
        QTest::newRow("known for absent") << QByteArray(R"({"person":{"name":"N"}})") << "knownFor" << "/0";
    }

    void fields()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const auto read = personFrom(Json::parse(body.toStdString()));
        QVERIFY(read.ok());
        const PersonItem &p = *read.value;
        const auto opt = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("none")); };
        QString actual;
        if (field == "bio") actual = opt(p.bio);
        else if (field == "name") actual = p.name;
        else if (field == "image") actual = opt(p.image);
        else if (field == "dobLabel") actual = opt(p.dobLabel());
        else {
            QStringList titles;
            for (const ApiContent &c : p.knownFor)
                titles.append(c.title);
            // An unset count would show as -1, so it cannot pass for a count of 0.
            actual = titles.join(u'|') + u'/' + QString::number(p.count.value_or(-1));
        }
        QCOMPARE(actual, expected);
    }

    // Any present value of another JSON kind fails the whole read.
    void wrongKindFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("person a list") << QByteArray(R"({"person":[]})");
        QTest::newRow("person a text") << QByteArray(R"({"person":"Ada"})");
        // Number-like keys do not make an object pass for a list.
        QTest::newRow("knownFor an object") << QByteArray(R"({"knownFor":{"0":{"id":1}}})");
        QTest::newRow("name a number") << QByteArray(R"({"person":{"name":5}})");
        QTest::newRow("image an object") << QByteArray(R"({"person":{"image":{}}})");
        QTest::newRow("dob a number") << QByteArray(R"({"person":{"dob":1971}})");
        QTest::newRow("biography a bool") << QByteArray(R"({"person":{"biography":true}})");
    }

    void wrongKindFails()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!personFrom(Json::parse(body.toStdString())).ok());
    }

    void nonObjectGivesTheEmptyRecord_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A list is not unwrapped, even when its only entry would be a proper answer.
        QTest::newRow("list") << QByteArray(R"([{"person":{"name":"x"}}])");
        QTest::newRow("text") << QByteArray(R"("Ada")");
        QTest::newRow("null") << QByteArray("null");
    }

    void nonObjectGivesTheEmptyRecord()
    {
        QFETCH(QByteArray, body);
        const QStringList roles{QStringLiteral("Actor")};
        const auto read = personFrom(Json::parse(body.toStdString()), roles);
        QVERIFY(read.ok());
        QCOMPARE(read.value->name, QString());
        QCOMPARE(read.value->roles, roles);
        // The count has no value here, rather than 0, and the caller's roles still survive.
        QVERIFY(read.value->knownFor.isEmpty() && !read.value->count && !read.value->dob);
    }

    void failureReachesTheCaller()
    {
        // The body is well-formed JSON, so it is the 404 status that has to make this an error; a
        // 200 with the same body would be read as a person without fields.
        m_service->script(QStringLiteral("/svc/api/people/77"), {Answer::withJson(Json{{"error", "gone"}}, 404)});
        const auto read = settle(fetchPerson(77, {}, m_rig->api()));
        QVERIFY(read.apiError().has_value());
    }

    // Ages on a fixed "today" of June 15, 2026 (local date).
    void ageAndMetaLine_data()
    {
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<QString>("meta");
        // 2026 - 1980 = 46, and the birthday itself already counts. The next row, born a day later
        // in the year, is still 45.
        QTest::newRow("birthday today") << QDate(1980, 6, 15) << "June 15, 1980 \u00b7 46 years old";
        QTest::newRow("birthday tomorrow") << QDate(1980, 6, 16) << "June 16, 1980 \u00b7 45 years old";
        QTest::newRow("birthday yesterday") << QDate(1980, 6, 14) << "June 14, 1980 \u00b7 46 years old";
        // The month decides before the day: July 1 is still to come on June 15, although 1 is less
        // than 15.
        QTest::newRow("later month") << QDate(1980, 7, 1) << "July 1, 1980 \u00b7 45 years old";
        QTest::newRow("129 years") << QDate(1897, 6, 15) << "June 15, 1897 \u00b7 129 years old";
        // At 130 years the age is dropped and the date stands alone; 129 is the last one shown. A
        // birth date in the future is treated the same way, while someone born today is 0 years
        // old.
        QTest::newRow("130 years back") << QDate(1896, 6, 15) << "June 15, 1896";
        QTest::newRow("born today") << QDate(2026, 6, 15) << "June 15, 2026 \u00b7 0 years old";
        QTest::newRow("born tomorrow") << QDate(2026, 6, 16) << "June 16, 2026";
        QTest::newRow("leap day") << QDate(2000, 2, 29) << "February 29, 2000 \u00b7 26 years old";
    }

    void ageAndMetaLine()
    {
        QFETCH(QDate, dob);
        QFETCH(QString, meta);
        TestClock clock(localNoon(2026, 6, 15));
        PersonItem p;
        p.dob = dob;
        QCOMPARE(p.metaLine(clock).value_or(QStringLiteral("none")), meta);
        // Without a birth date there is no label, no age and no line, whatever the clock says.
        PersonItem none;
        QVERIFY(!none.metaLine(clock) && !none.age(clock) && !none.dobLabel());
    }

    void bioCut_data()
    {
        QTest::addColumn<QString>("bio");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("readMore");
        const QString a300(300, u'a');
        QTest::newRow("300 whole") << a300 << a300 << false;
        QTest::newRow("301 cut") << a300 + u'b' << a300 + QChar(0x2026) << true;
        // 297 letters and three blanks fill the 300 exactly, then the blanks go and the ellipsis
        // follows the last letter.
        QTest::newRow("trailing blanks removed")
            << QString(297, u'a') + QStringLiteral("   tail") << QString(297, u'a') + QChar(0x2026) << true;
        // A pair straddling the cut stays out whole rather than leaving half of it.
        const QString pair = QStringLiteral("\U0001F600");
        // The emoji takes two UTF-16 units, here the 300th and 301st, so a plain cut would keep
        // its first half only. In the next row it ends exactly at 300 and stays.
        QTest::newRow("pair at the cut") << QString(299, u'a') + pair + u'z' << QString(299, u'a') + QChar(0x2026) << true;
        QTest::newRow("pair before the cut") << QString(298, u'a') + pair + u'z' << QString(298, u'a') + pair + QChar(0x2026) << true;
    }

    void bioCut()
    {
        QFETCH(QString, bio);
        QFETCH(QString, shown);
        QFETCH(bool, readMore);
        // The text and the need for a link come from two functions, so each row checks that they
        // agree on the same limit.
        QCOMPARE(collapsedBio(bio), shown);
        QCOMPARE(bioIsLong(bio), readMore);
    }

    void shareLinkAndTag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "AdaVance" << "https://site.test/person/AdaVance";
        QTest::newRow("space") << "Ada Vance" << "https://site.test/person/Ada%20Vance";
        // The name has to remain one path segment. Left as it is, a slash would start another
        // segment, a question mark the query and a hash the fragment.
        QTest::newRow("slash stays one segment") << "AC/DC" << "https://site.test/person/AC%2FDC";
        QTest::newRow("question and hash") << "Who?#1" << "https://site.test/person/Who%3F%231";
        // Escaped by its UTF-8 bytes: the accented capital is the pair C3 89.
        QTest::newRow("accent") << QStringLiteral("\u00c9mile") << "https://site.test/person/%C3%89mile";
    }

    void shareLinkAndTag()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QCOMPARE(personShareLink(QStringLiteral("https://site.test"), name), link);
        // The tag is built from the scope and the id, not the name, so it is the same for each
        // row.
        QCOMPARE(personHeroTag(QStringLiteral("cast"), 42), QStringLiteral("person/cast/42"));
    }

    // The age turns at local midnight: the clock moving over it changes the answer, no refetch.
    void ageFollowsTheClock()
    {
        TestClock clock(QDateTime(QDate(2026, 6, 15), QTime(23, 59)).toMSecsSinceEpoch());
        PersonItem p;
        p.dob = QDate(1980, 6, 16);
        QCOMPARE(p.age(clock), 45);
        // Two minutes in milliseconds, which takes 23:59 on June 15 to 00:01 on June 16, the
        // birthday.
        clock.advance(2 * 60 * 1000);
        QCOMPARE(p.age(clock), 46);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestPersonData)
#include "test_person_data.moc"
