// The browse page's rules as tables: the grid, the query of each filter state (the preset's
// exact query first), when a change keeps the preset, and the count line.

#include "features/browse/browse_query.h"

#include "support/test_main.h"

#include <QTest>

// Lets the filter state be a test data column and be fetched from one. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(CollectionFilterState)

namespace {

using Change = CollectionFilterState::Change;

// Joins the items in the order given and without percent encoding, so the tables check the order
// of the parameters too and can write country names with plain spaces. An empty query gives an
// empty string.
QString render(const QueryItems &query)
{
    QStringList parts;
    for (const auto &[key, value] : query)
        parts.push_back(key + u'=' + value);
    return parts.join(u'&');
}

} // namespace

// The rules are called directly, with no service, clock or controller. QtTest runs each slot once
// per row of its _data() partner, and the names in QFETCH must match the column names there.
class TestBrowseRules : public QObject
{
    Q_OBJECT

private slots:
    void grid_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        QTest::addColumn<double>("height");
        // The rows fit 16 at each side and gaps of 12. For 1000 with six columns: 1000 - 32 - 5 *
        // 12 = 908, and 908 / 6 = 151.33. For 400 with three: 400 - 32 - 24 = 344, and 344 / 3 =
        // 114.67. The heights fit 22/15 of the tile width plus 92: 221.96 + 92 = 313.96.
        QTest::newRow("1000: six of 151.33, 313.96 high") << 1000.0 << 6 << 151.33 << 313.96;
        QTest::newRow("400: three of 114.67") << 400.0 << 3 << 114.67 << 260.18;
        // At this width the tiles shrink, 244 / 3 = 81.33, rather than the columns dropping to
        // two.
        QTest::newRow("300: still three") << 300.0 << 3 << 81.33 << 211.29;
    }
    void grid()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        QFETCH(double, height);
        const BrowseGrid grid = browseGrid(width);
        QCOMPARE(grid.columns, columns);
        // Rounds to two decimals, as the table is written: 151.3333 becomes 15133 and then 151.33.
        QCOMPARE(qRound(grid.tileWidth * 100) / 100.0, tile);
        QCOMPARE(qRound(grid.tileHeight * 100) / 100.0, height);
    }

    void query_data()
    {
        QTest::addColumn<CollectionFilterState>("state");
        QTest::addColumn<bool>("withCountries");
        QTest::addColumn<QString>("query");
        const CollectionFilterState preset = browsePresetFilters();
        QTest::newRow("the preset")
            << preset << true
            << "content_type=MOVIE&min_rating=7&min_votes=50000&countries=United States,United Kingdom,Japan,"
               "South Korea,Canada,France,Spain,China&sort_by=year&sort_order=desc";
        // A default state sends nothing at all: neither a type nor the pair of sort parameters.
        QTest::newRow("Default adds no sort") << CollectionFilterState{} << false << "";
        // Sets every field at once to fix the order of the parameters. The type "TV Show" is sent
        // as SERIES, and the genre leaves no trace in the query.
        QTest::newRow("title ascending, every bound, genres left out")
            << CollectionFilterState{}.copyWith(Change{.type = QStringLiteral("TV Show"),
                                                       .genres = QStringList{QStringLiteral("Drama")},
                                                       .yearFrom = std::optional(1990),
                                                       .yearTo = std::optional(2001),
                                                       .minRating = 8,
                                                       .minVotes = 1000,
                                                       .maxVotes = 100000,
                                                       .sort = QStringLiteral("Title"),
                                                       .order = SortOrder::Asc})
            << false
            << "content_type=SERIES&year_from=1990&year_to=2001&min_rating=8&min_votes=1000&max_votes=100000"
               "&sort_by=title&sort_order=asc";
        // No order is given here, so the desc in the result comes from the default state.
        QTest::newRow("anime by runtime") << CollectionFilterState{}.copyWith(
            Change{.type = QStringLiteral("Anime"), .sort = QStringLiteral("Runtime")})
                                          << false << "content_type=ANIME&sort_by=runtime&sort_order=desc";
        QTest::newRow("asian by votes")
            << CollectionFilterState{}.copyWith(Change{.type = QStringLiteral("Asian"), .sort = QStringLiteral("Votes")})
            << false << "content_type=ASIAN&sort_by=votes&sort_order=desc";
        QTest::newRow("rating") << CollectionFilterState{}.copyWith(Change{.sort = QStringLiteral("Rating")}) << false
                                << "sort_by=rating&sort_order=desc";
    }
    void query()
    {
        QFETCH(CollectionFilterState, state);
        QFETCH(bool, withCountries);
        QFETCH(QString, query);
        // The countries are an argument of their own, not part of the filter state, so the same
        // state can be sent with or without them.
        QCOMPARE(render(browseQuery(state, withCountries ? browsePresetCountries() : QStringList())), query);
    }

    // sameFilters() compares what a preset stands on. Each row that must differ changes a single
    // field of the preset, so a field left out of the comparison would fail under its own name.
    void sameFiltersIgnoresOnlySortAndOrder_data()
    {
        QTest::addColumn<CollectionFilterState>("next");
        QTest::addColumn<bool>("same");
        const CollectionFilterState preset = browsePresetFilters();
        QTest::newRow("the same") << preset << true;
        QTest::newRow("another sort") << preset.withSort(QStringLiteral("Title")) << true;
        QTest::newRow("another order") << preset.copyWith(Change{.order = SortOrder::Asc}) << true;
        QTest::newRow("no type") << preset.copyWith(Change{.type = QStringLiteral("All")}) << false;
        QTest::newRow("a genre") << preset.copyWith(Change{.genres = QStringList{QStringLiteral("Drama")}}) << false;
        QTest::newRow("a year") << preset.copyWith(Change{.yearFrom = std::optional(2000)}) << false;
        QTest::newRow("rating") << preset.copyWith(Change{.minRating = 8}) << false;
        // Zero in place of the preset's 50000 removes the bound, and that counts as a change like
        // any other.
        QTest::newRow("min votes") << preset.copyWith(Change{.minVotes = 0}) << false;
        QTest::newRow("max votes") << preset.copyWith(Change{.maxVotes = 10}) << false;
    }
    void sameFiltersIgnoresOnlySortAndOrder()
    {
        QFETCH(CollectionFilterState, next);
        QFETCH(bool, same);
        QCOMPARE(sameFilters(browsePresetFilters(), next), same);
    }

    void sameGenresInAnyOrder()
    {
        CollectionFilterState a;
        a.genres = {QStringLiteral("Drama"), QStringLiteral("Horror")};
        CollectionFilterState b;
        b.genres = {QStringLiteral("Horror"), QStringLiteral("Drama")};
        QVERIFY(sameFilters(a, b));
        // Same length and one genre in common, so neither the size nor a partial match is enough
        // to call the lists equal.
        b.genres = {QStringLiteral("Horror"), QStringLiteral("Comedy")};
        QVERIFY(!sameFilters(a, b));
    }

    void countLine_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("capped");
        QTest::addColumn<bool>("genres");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<QString>("label");
        // The numbers are wrapped in qint64 because QtTest requires the type of each value to
        // match its column exactly; a plain int would be rejected at run time.
        QTest::newRow("1") << qint64(1) << false << false << qint64(1) << "1 result";
        QTest::newRow("1, capped") << qint64(1) << true << false << qint64(1) << "1+ results";
        // Without genres the total is used and the 48 titles shown are ignored.
        QTest::newRow("500, capped") << qint64(500) << true << false << qint64(48) << "500+ results";
        QTest::newRow("500") << qint64(500) << false << false << qint64(48) << "500 results";
        // With genres it is the reverse: the total of 500 and its cap describe the list before
        // narrowing, so the line uses the 1 title shown, in the singular and without a plus sign.
        QTest::newRow("genres: the shown number, no +") << qint64(500) << true << true << qint64(1) << "1 result";
        QTest::newRow("genres: none shown") << qint64(500) << true << true << qint64(0) << "0 results";
    }
    void countLine()
    {
        QFETCH(qint64, total);
        QFETCH(bool, capped);
        QFETCH(bool, genres);
        QFETCH(qint64, shown);
        QFETCH(QString, label);
        QCOMPARE(browseCountLabel(total, capped, genres, shown), label);
    }
};

// The slots are found through the meta-object, and as the class is declared in a .cpp file, its
// moc output has to be included below.
QUINTARO_TEST_MAIN(TestBrowseRules)

#include "test_browse_rules.moc"
