// The user-list record as its card shows it, from each source: texts, dates, posters, the fan of
// posters, the watch progress, and the list page's byline and edits message.

#include "core/utils/cdn.h"
#include "core/utils/json.h"
#include "features/collection/list_item.h"
#include "features/collection/list_page_controller.h"

#include "support/test_main.h"

#include <QTest>

#include <ctime>

namespace {

// Takes the same route as an index reply, through ApiList and then ListItem, so the rows test the
// reading of the keys as well as the text made from them.
ListItem indexItem(const char *json)
{
    return ListItem::fromIndex(ApiList::fromJson(Json::parse(json)));
}

// The time zone of this process for one scope.
struct TimeZoneScope {
    // Initialised before the constructor body runs, so it holds the value from before the change.
    // The variable belongs to the whole process, and restoring it in the destructor also covers a
    // QCOMPARE that returns early.
    QByteArray old = qgetenv("TZ");
    explicit TimeZoneScope(const char *zone)
    {
        qputenv("TZ", zone);
        // Makes the C library take up the new variable; setting it alone does not promise that for
        // conversions already in use.
        tzset();
    }
    ~TimeZoneScope()
    {
        // qgetenv() returns an empty array for an unset variable, so that case is undone by
        // unsetting it again.
        if (old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
};

} // namespace

class TestListRecords : public QObject
{
    Q_OBJECT

private slots:
    // The host is global state that poster addresses are built from, hence the reset when the
    // class is done.
    void initTestCase() { setCdnHost(QStringLiteral("cdn.test")); }
    void cleanupTestCase() { setCdnHost({}); }

    // Only a count of 1 takes the singular; 0 takes the plural. The date part comes from
    // updatedAt, or from createdAt when updatedAt is absent, and is dropped together with its
    // bullet when there is no usable date.
    void metaLines_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("meta");
        QTest::newRow("one") << QByteArray(R"({"itemCount": 1})") << "1 Content";
        QTest::newRow("none") << QByteArray(R"({"itemCount": 0})") << "0 Contents";
        QTest::newRow("edited") << QByteArray(R"({"itemCount": 0, "updatedAt": "2025-01-09T08:00:00Z"})")
                                << "Last Edited: Jan 9, 2025 \u2022 0 Contents";
        QTest::newRow("created only") << QByteArray(R"({"itemCount": 12, "createdAt": "2024-03-05T10:00:00Z"})")
                                      << "Last Edited: Mar 5, 2024 \u2022 12 Contents";
        // updatedAt is present and so is the one chosen, though "yesterday" is no date. The valid
        // createdAt is not tried after that, and the line shows the count alone.
        QTest::newRow("first present key decides")
            << QByteArray(R"({"itemCount": 2, "updatedAt": "yesterday", "createdAt": "2024-03-05T10:00:00Z"})")
            << "2 Contents";
    }
    void metaLines()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, meta);
        QCOMPARE(indexItem(json).metaLine(), meta);
        // The same JSON read as one of the user's own lists must give the same line, so the two
        // readers cannot drift apart.
        QCOMPARE(ListItem::fromMyList(MyList::fromJson(Json::parse(json.constData()))).metaLine(), meta);
    }

    void editedDateIsTheStampsOwn_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("east") << QByteArray("Asia/Tokyo");
        QTest::newRow("west") << QByteArray("America/Los_Angeles");
        QTest::newRow("utc") << QByteArray("UTC");
    }
    void editedDateIsTheStampsOwn()
    {
        QFETCH(QByteArray, zone);
        TimeZoneScope scope(zone.constData());
        // At 23:30 UTC on Mar 5 it is 08:30 on Mar 6 in Tokyo and 15:30 on Mar 5 in Los Angeles. A
        // label made in local time would therefore fail in the east row.
        QCOMPARE(indexItem(R"({"updatedAt": "2024-03-05T23:30:00Z"})").editedLabel, QStringLiteral("Mar 5, 2024"));
    }

    // Reads one JSON text as an index entry and as a profile entry, then a separate one as the
    // user's own list, to show which fields each source keeps.
    void sources()
    {
        const char *json = R"({"id": 7, "name": "Cozy", "description": null, "computedSubtitle": "12 films",
            "itemCount": 12, "owner": "ana", "ownerName": "  Ana  ", "ownerImage": "https:\/\/x/a.jpg", "saves": 1,
            "score": -3, "previewPosters": ["k1"], "watched_count": 3})";
        const ListItem fromIndex = indexItem(json);
        // The description is null, so the computed subtitle takes its place.
        QCOMPARE(fromIndex.description, QStringLiteral("12 films"));
        QCOMPARE(fromIndex.displayName(), QStringLiteral("Ana"));
        QCOMPARE(fromIndex.myVote, 0);
        // The key is written watched_count here and watchedCount in other rows; both spellings are
        // read.
        QCOMPARE(fromIndex.watchedCount, 3);
        QCOMPARE(fromIndex.toVariant().value("savesText").toString(), QStringLiteral("1 save"));
        const ListItem fromProfile = ListItem::fromProfile(ApiList::fromJson(Json::parse(json)));
        // The count is in the JSON, but a list from a profile does not take it over. The score is
        // kept, negative as it is.
        QVERIFY(!fromProfile.watchedCount);
        QCOMPARE(fromProfile.score, -3);

        // This record is lenient about types: the count "4" is read as the number 4 and the poster
        // 3 as the text "3".
        const MyList mine = MyList::fromJson(Json::parse(
            R"({"id": 5001, "name": "Mine", "itemCount": "4", "description": "d", "previewPosters": ["p", 3]})"));
        const ListItem own = ListItem::fromMyList(mine);
        QCOMPARE(own.owner, QString());
        QVERIFY(!own.ownerName && !own.ownerImage && !own.watchedCount);
        QCOMPARE(own.itemCount, 4);
        QCOMPARE(own.posters, (QStringList{"p", "3"}));
        QCOMPARE(own.saves + own.score + own.myVote, 0);

        // copyWith keeps what is not given, and cannot clear the watched count.
        const ListItem voted = fromIndex.copyWith(10, 1);
        QCOMPARE(voted.score, 10);
        QCOMPARE(voted.myVote, 1);
        QCOMPARE(voted.watchedCount, 3);
        QCOMPARE(voted.name, fromIndex.name);
        // In copyWith() nullopt means "keep", so passing it for the watched count leaves 3 in
        // place.
        QCOMPARE(voted.copyWith(std::nullopt, std::nullopt, std::nullopt).watchedCount, 3);
    }

    // The owner's name wins when something is left after trimming. Otherwise the handle is shown
    // exactly as it came, spaces included.
    void displayNames_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trimmed") << QByteArray(R"({"owner": "ana", "ownerName": "  Ana  "})") << "Ana";
        QTest::newRow("blanks") << QByteArray(R"({"owner": "ana", "ownerName": "   "})") << "ana";
        QTest::newRow("none") << QByteArray(R"({"owner": " Ana_1 "})") << " Ana_1 ";
    }
    void displayNames()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, shown);
        QCOMPARE(indexItem(json).displayName(), shown);
    }

    void posterAddresses()
    {
        // Full http and https addresses pass through unchanged; other entries are keys set into
        // the CDN address as one path segment. In "a/b c" the slash becomes %2F and the space %20,
        // so the key cannot add a level to the path.
        const ListItem item = indexItem(
            R"({"previewPosters": ["https:\/\/img.test/p/1.jpg", "abc123", "a/b c", "http:\/\/x/y", "k5", "k6"]})");
        QCOMPARE(item.posterUrls(),
                 (QStringList{"https://img.test/p/1.jpg", "https://cdn.test/poster/abc123.jpeg",
                              "https://cdn.test/poster/a%2Fb%20c.jpeg", "http://x/y", "https://cdn.test/poster/k5.jpeg",
                              "https://cdn.test/poster/k6.jpeg"}));
        // Six posters draw five.
        QCOMPARE(item.toVariant().value("fan").toList().size(), 5);
        QCOMPARE(indexItem(R"({"previewPosters": ["k"]})").toVariant().value("singlePoster").toString(),
                 QStringLiteral("https://cdn.test/poster/k.jpeg"));
        QVERIFY(indexItem(R"({"previewPosters": []})").toVariant().value("fan").toList().isEmpty());
    }

    // On a scale of 100 the fan is centred: for two posters, 26.3 on the left equals 100 - (43.7 +
    // 30) on the right. Each step is 0.58 of the width, so 17.4 at width 30. Five at that width
    // would span 30 + 4 * 17.4 = 99.6, so they shrink to 27.71 and run from 4 to 96.
    void collagePlaces_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("lefts");
        QTest::newRow("2") << 2 << 30.0 << QList<double>{26.3, 43.7};
        QTest::newRow("3") << 3 << 30.0 << QList<double>{17.6, 35.0, 52.4};
        QTest::newRow("4") << 4 << 30.0 << QList<double>{8.9, 26.3, 43.7, 61.1};
        QTest::newRow("5") << 5 << 27.71 << QList<double>{4.0, 20.07, 36.14, 52.22, 68.29};
    }
    void collagePlaces()
    {
        QFETCH(int, n);
        QFETCH(double, width);
        QFETCH(QList<double>, lefts);
        const QList<CollagePlace> places = collageLayout(n);
        QCOMPARE(places.size(), n);
        for (int i = 0; i < n; ++i) {
            // The expected numbers are rounded to two decimals, hence the tolerance of 0.01. The
            // angle is computed here from its formula and can be held to 1e-9: four posters give
            // -2.1, -0.7, 0.7 and 2.1.
            QVERIFY2(qAbs(places[i].left - lefts[i]) < 0.01, qPrintable(QString::number(places[i].left)));
            QVERIFY(qAbs(places[i].width - width) < 0.01);
            QVERIFY(qAbs(places[i].angle - (i - (n - 1) / 2.0) * 1.4) < 1e-9);
        }
        // Outside two to five posters there is no layout; a single poster has its own entry in the
        // variant map.
        QVERIFY(collageLayout(1).isEmpty());
        QVERIFY(collageLayout(6).isEmpty());
    }

    // Halves round up: 3 of 8 is 37.5 and gives 38, 1 of 8 is 12.5 and gives 13. The percentage
    // stops at 100 while the text still says 10/8. A list without titles hides the progress, which
    // also avoids a division by zero, and a count given as text is treated as no count.
    void watchProgress_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::newRow("3 of 8") << QByteArray(R"({"itemCount": 8, "watchedCount": 3})") << true << "3/8 watched" << 38;
        QTest::newRow("none watched") << QByteArray(R"({"itemCount": 8, "watchedCount": 0})") << true << "0/8 watched" << 0;
        QTest::newRow("more than held") << QByteArray(R"({"itemCount": 8, "watched_count": 10})") << true << "10/8 watched" << 100;
        QTest::newRow("half up") << QByteArray(R"({"itemCount": 8, "watchedCount": 1})") << true << "1/8 watched" << 13;
        QTest::newRow("no titles") << QByteArray(R"({"itemCount": 0, "watchedCount": 0})") << false << "0/0 watched" << 0;
        QTest::newRow("no count") << QByteArray(R"({"itemCount": 8})") << false << "" << 0;
        QTest::newRow("count as text") << QByteArray(R"({"itemCount": 8, "watchedCount": "3"})") << false << "" << 0;
    }
    void watchProgress()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(int, percent);
        // A key missing from the map would read as false, an empty text and 0, so it is the rows
        // with visible progress that prove the keys are there.
        const QVariantMap v = indexItem(json).toVariant();
        QCOMPARE(v.value("hasProgress").toBool(), shown);
        QCOMPARE(v.value("progressText").toString(), text);
        QCOMPARE(v.value("progressPercent").toInt(), percent);
    }

    void descriptionCollapsed()
    {
        const ListItem item = indexItem(R"({"description": "Line one\n\n   line two "})");
        // Each run of blanks and line breaks becomes one space, and the ends are trimmed.
        QCOMPARE(item.shownDescription(), QStringLiteral("Line one line two"));
        QCOMPARE(indexItem(R"({})").shownDescription(), QString());
    }

    // The name travels as a QVariant so that a row can have none at all; an invalid one is turned
    // into nullopt for the call. A blank name counts as none, and then the separator goes too.
    void bylines_data()
    {
        QTest::addColumn<QVariant>("ownerName");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("byline");
        QTest::newRow("one item") << QVariant(QStringLiteral(" Ana ")) << 1 << "by Ana  \u00b7  1 item";
        QTest::newRow("no name") << QVariant() << 3 << "3 items";
        QTest::newRow("blank name") << QVariant(QStringLiteral("  ")) << 0 << "0 items";
    }
    void bylines()
    {
        QFETCH(QVariant, ownerName);
        QFETCH(int, count);
        QFETCH(QString, byline);
        QCOMPARE(listByline(ownerName.isValid() ? std::optional(ownerName.toString()) : std::nullopt, count), byline);
    }

    // With both kinds of edit the noun appears once, after the first number, and agrees with that
    // one: 1 added and 4 removed gives "Added 1 title, removed 4". Without edits the label is
    // empty.
    void editsLabels_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("label");
        QTest::newRow("one added") << 1 << 0 << "Added 1 title";
        QTest::newRow("three removed") << 0 << 3 << "Removed 3 titles";
        QTest::newRow("one removed") << 0 << 1 << "Removed 1 title";
        QTest::newRow("both") << 2 << 1 << "Added 2 titles, removed 1";
        QTest::newRow("both, one added") << 1 << 4 << "Added 1 title, removed 4";
        QTest::newRow("none") << 0 << 0 << "";
    }
    void editsLabels()
    {
        QFETCH(int, added);
        QFETCH(int, removed);
        QFETCH(QString, label);
        QCOMPARE(listEditsLabel(added, removed), label);
    }
};

// Nothing in this class waits for signals, timers or the network, so it can run without an
// application object.
QUINTARO_TEST_APPLESS_MAIN(TestListRecords)
#include "test_list_records.moc"
