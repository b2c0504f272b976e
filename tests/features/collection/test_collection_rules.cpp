// The collection page's rules as tables: the grid's columns, the count and message texts, which
// titles show (filters, duplicates, id 0, the watch-status split) and the remembered grid/list
// choice per page title.

#include "features/collection/collection_view.h"

#include "collection_metatypes.h"
#include "support/test_main.h"

#include <QTest>

// The data tables below keep each cell in a QVariant, so WatchStatus has to be a declared metatype
// before addColumn and QFETCH use it. The macro specialises a Qt template and therefore stands
// outside the anonymous namespace.
Q_DECLARE_METATYPE(WatchStatus)

namespace {

// The key is separate from the content id. Two entries with the same id stay distinguishable, so
// an expected list can say which copy of a title survived.
CollectionEntry entry(qint64 id, quint64 key, const QString &name, const QStringList &genres = {})
{
    ApiContent c;
    c.contentId = id;
    c.title = name;
    c.genres = genres;
    return {c, key};
}

// Reduces entries to their keys in the given order, so one comparison checks both which titles
// show and how they are sorted.
QList<quint64> keys(const QList<CollectionEntry> &entries)
{
    QList<quint64> out;
    for (const CollectionEntry &e : entries)
        out.push_back(e.key);
    return out;
}

// A page with a duplicate (id 7 twice), two titles without an id, and genres to filter on.
QList<CollectionEntry> page()
{
    // Keys run from 1 to 5 in page order. Keys 1 and 4 are the same title with id 7, while 2 and 5
    // look alike but have id 0, which counts as no id.
    return {entry(7, 1, QStringLiteral("Brazil"), {QStringLiteral("Drama")}),
            entry(0, 2, QStringLiteral("Alien"), {QStringLiteral("Horror")}),
            entry(3, 3, QStringLiteral("Casablanca"), {QStringLiteral("Drama")}),
            entry(7, 4, QStringLiteral("Brazil"), {QStringLiteral("Drama")}),
            entry(0, 5, QStringLiteral("Alien"), {QStringLiteral("Horror")})};
}

} // namespace

class TestCollectionRules : public QObject
{
    Q_OBJECT

private slots:
    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        // 400 less 32 leaves 368; two columns share one gap of 12, so each tile is (368 - 12) / 2
        // = 178.
        QTest::newRow("400: two") << 400.0 << 2 << 178.0;
        // 980 / 182 is about 5.4 and rounds down to five columns. Their four gaps of 12 take 48,
        // which leaves tiles of 920 / 5 = 184.
        QTest::newRow("1000: five (w 968, floor 980/182)") << 1000.0 << 5 << (968.0 - 48) / 5;
        // Here 180 / 182 would round down to zero, so the minimum of two columns decides and the
        // tiles shrink to 78.
        QTest::newRow("narrow: never below two") << 200.0 << 2 << (168.0 - 12) / 2;
        // 1080 / 182 is about 5.9 and still rounds down to five, so the extra width goes into the
        // tiles, which grow to 204.
        QTest::newRow("1100: still five") << 1100.0 << 5 << (1068.0 - 48) / 5;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        const CollectionGrid grid = collectionGrid(width);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.tileWidth, tile);
        // The height follows from the tile width: a tile of 178 gives about 261.07 for the first
        // part, and the fixed 84 brings the row to about 345.07.
        QCOMPARE(grid.rowHeight, tile / 0.6818181818181818 + 84);
    }

    void countLabel_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("one") << qint64(1) << "1 title";
        QTest::newRow("none") << qint64(0) << "0 titles";
        // No thousands separator here, unlike the watch-status bar, which is expected to show the
        // same number as "12,500".
        QTest::newRow("many, plain digits") << qint64(12500) << "12500 titles";
    }
    void countLabel()
    {
        QFETCH(qint64, count);
        QFETCH(QString, label);
        QCOMPARE(collectionCountLabel(count), label);
    }

    void emptyMessage_data()
    {
        QTest::addColumn<WatchStatus>("status");
        QTest::addColumn<CollectionFilterState>("filters");
        QTest::addColumn<QString>("detail");
        CollectionFilterState sortOnly;
        // Sorting cannot hide a title, so a sort alone must not lead to the message that blames a
        // filter.
        sortOnly.sort = QStringLiteral("Title");
        CollectionFilterState typed;
        typed.type = QStringLiteral("Anime");
        QTest::newRow("nothing chosen") << WatchStatus::All << CollectionFilterState{} << "This collection is empty.";
        QTest::newRow("a sort alone") << WatchStatus::All << sortOnly << "This collection is empty.";
        QTest::newRow("watched") << WatchStatus::Watched << CollectionFilterState{} << "Nothing matches that filter.";
        QTest::newRow("a type") << WatchStatus::All << typed << "Nothing matches that filter.";
    }
    void emptyMessage()
    {
        QFETCH(WatchStatus, status);
        QFETCH(CollectionFilterState, filters);
        QFETCH(QString, detail);
        const CollectionMessage message = collectionEmptyMessage(status, filters);
        QCOMPARE(message.title, QStringLiteral("Nothing here."));
        QCOMPARE(message.detail, detail);
    }

    void visibleTitles_data()
    {
        QTest::addColumn<bool>("showFilters");
        QTest::addColumn<CollectionFilterState>("filters");
        QTest::addColumn<WatchStatus>("status");
        QTest::addColumn<QList<quint64>>("shown");
        CollectionFilterState byTitle;
        byTitle.sort = QStringLiteral("Title");
        byTitle.order = SortOrder::Asc;
        CollectionFilterState drama;
        drama.genres = {QStringLiteral("Drama")};
        QTest::newRow("without filters duplicates stay")
            << false << CollectionFilterState{} << WatchStatus::All << QList<quint64>{1, 2, 3, 4, 5};
        // Key 4 goes because key 1 already holds id 7. Keys 2 and 5 both stay, since id 0 must
        // never be used to match duplicates.
        QTest::newRow("with filters, neutral: one of each id, every id 0 kept")
            << true << CollectionFilterState{} << WatchStatus::All << QList<quint64>{1, 2, 3, 5};
        // Ascending titles give Alien, Alien, Brazil, Casablanca. The two equal titles keep their
        // page order, 2 before 5, and key 4 is dropped as the second id 7.
        QTest::newRow("sorted: the first of each id, sorted")
            << true << byTitle << WatchStatus::All << QList<quint64>{2, 5, 1, 3};
        // Drama matches keys 1, 3 and 4; the duplicate rule then removes 4.
        QTest::newRow("a genre") << true << drama << WatchStatus::All << QList<quint64>{1, 3};
        // With filters off nothing is deduplicated, so both copies of id 7 pass the watched split.
        QTest::newRow("watched: id 7 only") << false << CollectionFilterState{} << WatchStatus::Watched
                                           << QList<quint64>{1, 4};
        // Filters on leave 1, 2, 3 and 5; taking out the watched id 7 leaves 2, 3 and 5. A title
        // without an id counts as not watched.
        QTest::newRow("to watch: the rest, id 0 included")
            << true << CollectionFilterState{} << WatchStatus::ToWatch << QList<quint64>{2, 3, 5};
    }
    void visibleTitles()
    {
        QFETCH(bool, showFilters);
        QFETCH(CollectionFilterState, filters);
        QFETCH(WatchStatus, status);
        QFETCH(QList<quint64>, shown);
        // Stands in for the interactions store, so the split can be tested without a session: id 7
        // is the only watched title.
        const auto watched = [](const ApiContent &c) { return c.contentId == 7; };
        QCOMPARE(keys(collectionVisible(page(), showFilters, filters, status, watched)), shown);
    }

    void structureChoiceIsPerTitle()
    {
        // The remembered choices are static and outlive a single test, so they are cleared before
        // the default, a grid, is checked.
        StructureChoice::forgetForTests();
        QVERIFY(!StructureChoice::listFor(QStringLiteral("Known For")));
        StructureChoice::remember(QStringLiteral("Known For"), true);
        QVERIFY(StructureChoice::listFor(QStringLiteral("Known For")));
        QVERIFY(!StructureChoice::listFor(QStringLiteral("Titles")));
        StructureChoice::remember(QStringLiteral("Known For"), false);
        QVERIFY(!StructureChoice::listFor(QStringLiteral("Known For")));
    }
};

QUINTARO_TEST_MAIN(TestCollectionRules)

#include "test_collection_rules.moc"
