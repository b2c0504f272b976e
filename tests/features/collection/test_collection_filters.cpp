// The filter model of title collections as tables: which titles each filter keeps, how each sort
// orders them, the title key, the chips of a choice and what a copy changes.

#include "features/collection/collection_filter_state.h"
#include "features/collection/collection_filters.h"
#include "features/collection/filter_options.h"

#include "collection_metatypes.h"
#include "support/test_main.h"

#include <QTest>

#include <algorithm>
#include <vector>


namespace {

ApiContent title(qint64 id, const QString &name = {})
{
    ApiContent c;
    c.contentId = id;
    c.title = name.isEmpty() ? QStringLiteral("T%1").arg(id) : name;
    return c;
}

QList<qint64> ids(const QList<ApiContent> &titles)
{
    QList<qint64> out;
    for (const ApiContent &c : titles)
        out.push_back(c.contentId);
    return out;
}

QStringList labels(const CollectionFilterState &state)
{
    QStringList out;
    for (const FilterChip &chip : state.chips())
        out.push_back(chip.label);
    return out;
}

using Change = CollectionFilterState::Change;

CollectionFilterState with(const Change &change)
{
    return CollectionFilterState{}.copyWith(change);
}

// Titles whose values the filter rows below probe.
QList<ApiContent> probes()
{
    ApiContent film = title(1); // a plain film of 2000
    film.releaseDate = QStringLiteral("2000-03-01");
    film.meanRating = 7.0;
    film.totalVotes = 1000;
    film.genres = {QStringLiteral("Comedy"), QStringLiteral("Horror")};
    ApiContent close = title(2); // just under 7, of 1999
    close.contentType = QStringLiteral("SERIES");
    close.releaseDate = QStringLiteral("1999-12-31");
    close.meanRating = 6.99;
    close.totalVotes = 999;
    close.genres = {QStringLiteral("drama")};
    ApiContent bare = title(3); // no date, rating, votes or genres
    ApiContent animeFilm = title(4);
    animeFilm.isAnime = true;
    animeFilm.releaseDate = QStringLiteral("2001");
    animeFilm.totalVotes = 10001;
    ApiContent both = title(5); // anime and Asian: counts as anime only
    both.contentType = QStringLiteral("SERIES");
    both.isAnime = true;
    both.isAsian = true;
    both.releaseDate = QStringLiteral("2000-01-01");
    both.genres = {QStringLiteral("Drama")};
    return {film, close, bare, animeFilm, both};
}

} // namespace

class TestCollectionFilters : public QObject
{
    Q_OBJECT

private slots:
    void filtersKeepTheTitlesThatPassEveryTest_data()
    {
        QTest::addColumn<CollectionFilterState>("state");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("defaults keep all in order") << CollectionFilterState{} << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("Movie: films neither anime nor Asian") << with({.type = QStringLiteral("Movie")})
                                                              << QList<qint64>{1, 3};
        QTest::newRow("TV Show") << with({.type = QStringLiteral("TV Show")}) << QList<qint64>{2};
        QTest::newRow("Anime takes films and series") << with({.type = QStringLiteral("Anime")}) << QList<qint64>{4, 5};
        QTest::newRow("Asian leaves the anime-and-Asian title") << with({.type = QStringLiteral("Asian")})
                                                                << QList<qint64>{};
        QTest::newRow("any one genre, exact case")
            << with({.genres = QStringList{QStringLiteral("Drama"), QStringLiteral("Comedy")}}) << QList<qint64>{1, 5};
        QTest::newRow("2000 to 2000") << with({.yearFrom = 2000, .yearTo = 2000}) << QList<qint64>{1, 5};
        QTest::newRow("from alone drops the dateless") << with({.yearFrom = 1900}) << QList<qint64>{1, 2, 4, 5};
        QTest::newRow("until alone drops the dateless") << with({.yearTo = 2100}) << QList<qint64>{1, 2, 4, 5};
        QTest::newRow("from above to matches nothing") << with({.yearFrom = 2001, .yearTo = 2000}) << QList<qint64>{};
        QTest::newRow("rating 7 keeps 7.0, drops 6.99 and none") << with({.minRating = 7}) << QList<qint64>{1};
        QTest::newRow("max votes keeps a title without votes") << with({.maxVotes = 10000})
                                                               << QList<qint64>{1, 2, 3, 5};
        QTest::newRow("min votes drops it, bound inclusive") << with({.minVotes = 1000}) << QList<qint64>{1, 4};
        QTest::newRow("negative bounds are none") << with({.minRating = -1, .minVotes = -5, .maxVotes = -1})
                                                  << QList<qint64>{1, 2, 3, 4, 5};
    }
    void filtersKeepTheTitlesThatPassEveryTest()
    {
        QFETCH(CollectionFilterState, state);
        const QList<ApiContent> input = probes();
        QTEST(ids(applyCollectionFilters(input, state)), "kept");
        QCOMPARE(input, probes()); // the input stays as it was
    }

    void sortsOrderTheSurvivors_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<qint64>>("order");
        // 1 'beta' 10 votes 2019; 2 'Alpha' 10 votes 2019; 3 'gamma' no values; 4 'Émile' 30 votes;
        // 5 'Erin' 20 votes.
        QTest::newRow("votes desc, tie by title upwards") << "Votes" << false << QList<qint64>{4, 5, 2, 1, 3};
        QTest::newRow("votes asc, missing first") << "Votes" << true << QList<qint64>{3, 2, 1, 5, 4};
        QTest::newRow("year desc, tie upwards by key") << "Year" << false << QList<qint64>{2, 1, 4, 5, 3};
        QTest::newRow("title asc folds accents") << "Title" << true << QList<qint64>{2, 1, 4, 5, 3};
        QTest::newRow("title desc reverses all") << "Title" << false << QList<qint64>{3, 5, 4, 1, 2};
        QTest::newRow("default keeps the order") << "Default" << true << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("an unknown sort keeps it too") << "Popularity" << false << QList<qint64>{1, 2, 3, 4, 5};
    }
    void sortsOrderTheSurvivors()
    {
        QFETCH(QString, sort);
        QFETCH(bool, ascending);
        ApiContent beta = title(1, QStringLiteral("beta"));
        beta.totalVotes = 10;
        beta.releaseDate = QStringLiteral("2019-01-01");
        ApiContent alpha = title(2, QStringLiteral("Alpha"));
        alpha.totalVotes = 10;
        alpha.releaseDate = QStringLiteral("2019-06-01");
        ApiContent gamma = title(3, QStringLiteral("gamma"));
        ApiContent emile = title(4, QStringLiteral("Émile"));
        emile.totalVotes = 30;
        emile.releaseDate = QStringLiteral("2001");
        ApiContent erin = title(5, QStringLiteral("Erin"));
        erin.totalVotes = 20;
        erin.releaseDate = QStringLiteral("2001");
        const auto state = with({.sort = sort, .order = ascending ? SortOrder::Asc : SortOrder::Desc});
        QTEST(ids(applyCollectionFilters({beta, alpha, gamma, emile, erin}, state)), "order");
    }

    void fullTiesKeepTheirOrder()
    {
        // Same rating and the same title key: the given order stands in both directions.
        QList<ApiContent> twins{title(1, QStringLiteral("Rec")), title(2, QStringLiteral("[REC]")),
                                title(3, QStringLiteral("rec"))};
        for (ApiContent &c : twins)
            c.meanRating = 6.5;
        QCOMPARE(ids(applyCollectionFilters(twins, with({.sort = QStringLiteral("Rating")}))), (QList<qint64>{1, 2, 3}));
        QCOMPARE(ids(applyCollectionFilters(twins, with({.sort = QStringLiteral("Rating"), .order = SortOrder::Asc}))),
                 (QList<qint64>{1, 2, 3}));
        // "Title" breaks equal keys by the raw titles' code units.
        QCOMPARE(ids(applyCollectionFilters(twins, with({.sort = QStringLiteral("Title"), .order = SortOrder::Asc}))),
                 (QList<qint64>{1, 2, 3}));
    }

    void sortKeysFoldAndDrop_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        QTest::newRow("accent and punctuation") << QStringLiteral("Amélie!") << QStringLiteral("amelie");
        QTest::newRow("two-letter fold") << QStringLiteral("The Æon") << QStringLiteral("the aeon");
        QTest::newRow("slashed o and colon") << QStringLiteral("Ørsted: 2") << QStringLiteral("orsted 2");
        QTest::newRow("brackets") << QStringLiteral("[REC]") << QStringLiteral("rec");
        QTest::newRow("sharp s, thorn, oe") << QStringLiteral("Straße Þór Œuvre") << QStringLiteral("strasse thor oeuvre");
        QTest::newRow("dotless i and l with stroke") << QStringLiteral("ıŁ") << QStringLiteral("il");
        QTest::newRow("Cyrillic lower-cased, kept") << QStringLiteral("Брат-2") << QStringLiteral("брат2");
        QTest::newRow("an emoji stays whole") << QStringLiteral("Up 🎈!") << QStringLiteral("up 🎈");
        QTest::newRow("symbols of Latin-1 without entry stay") << QStringLiteral("A×B") << QStringLiteral("a×b");
    }
    void sortKeysFoldAndDrop()
    {
        QFETCH(QString, title);
        QTEST(collectionSortKey(title), "key");
    }

    void titleOrderTable_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<qint64>>("order"); // ids are the titles' places, from 1
        QTest::newRow("accents fold to their letters")
            << QStringList{QStringLiteral("Erin"), QStringLiteral("Émile"), QStringLiteral("Ëagle"), QStringLiteral("Ezra")}
            << true << QList<qint64>{3, 2, 1, 4};
        QTest::newRow("case counts only on equal keys, by code units")
            << QStringList{QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("Alpha"), QStringLiteral("Beta")}
            << true << QList<qint64>{2, 3, 1, 4};
        QTest::newRow("descending reverses the raw tie-break too")
            << QStringList{QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("Alpha"), QStringLiteral("Beta")}
            << false << QList<qint64>{4, 1, 3, 2};
        QTest::newRow("digits by code unit, before letters")
            << QStringList{QStringLiteral("Se7en"), QStringLiteral("10 Things"), QStringLiteral("2 Guns"), QStringLiteral("Seven")}
            << true << QList<qint64>{2, 3, 1, 4};
        QTest::newRow("articles are not skipped; punctuation is")
            << QStringList{QStringLiteral("The Zoo"), QStringLiteral("A Bug's Life"), QStringLiteral("Zed"), QStringLiteral("[REC]")}
            << true << QList<qint64>{2, 4, 1, 3};
        QTest::newRow("two-letter folds sit where their letters do")
            << QStringList{QStringLiteral("Straße"), QStringLiteral("Strasse 2"), QStringLiteral("Strasbourg"), QStringLiteral("Æon Flux"), QStringLiteral("Adam")}
            << true << QList<qint64>{5, 4, 3, 1, 2};
        QTest::newRow("other scripts after Latin, lower-cased")
            << QStringList{QStringLiteral("Ёлки"), QStringLiteral("Брат"), QStringLiteral("zulu"), QStringLiteral("İstanbul")}
            << true << QList<qint64>{4, 3, 2, 1};
        QTest::newRow("the same raw title keeps its order, both ways")
            << QStringList{QStringLiteral("Rec"), QStringLiteral("Rec"), QStringLiteral("Abc"), QStringLiteral("Rec")}
            << false << QList<qint64>{1, 2, 4, 3};
    }
    void titleOrderTable()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, ascending);
        QList<ApiContent> input;
        for (qsizetype i = 0; i < titles.size(); ++i)
            input.push_back(title(i + 1, titles[i]));
        const auto state = with({.sort = QStringLiteral("Title"), .order = ascending ? SortOrder::Asc : SortOrder::Desc});
        QTEST(ids(applyCollectionFilters(input, state)), "order");
    }

    // Every unit of Latin and beyond gives the key the whole title's lower-casing and the fold
    // table give, alone and between other letters.
    void sortKeysMatchTheirDefinitionForEveryUnit()
    {
        static const std::pair<const char *, std::vector<char16_t>> table[] = {
            {"a", {0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x0101, 0x0103, 0x0105}},
            {"e", {0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0113, 0x0115, 0x0117, 0x0119, 0x011B}},
            {"i", {0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0129, 0x012B, 0x012D, 0x012F, 0x0131}},
            {"o", {0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F8, 0x014D, 0x014F, 0x0151}},
            {"u", {0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0169, 0x016B, 0x016D, 0x016F, 0x0171, 0x0173}},
            {"c", {0x00E7, 0x0107, 0x0109, 0x010B, 0x010D}},
            {"d", {0x010F, 0x0111, 0x00F0}},
            {"g", {0x011D, 0x011F, 0x0121, 0x0123}},
            {"h", {0x0125, 0x0127}},
            {"j", {0x0135}},
            {"k", {0x0137}},
            {"l", {0x013A, 0x013C, 0x013E, 0x0142, 0x0140}},
            {"n", {0x00F1, 0x0144, 0x0146, 0x0148, 0x0149}},
            {"r", {0x0155, 0x0157, 0x0159}},
            {"s", {0x015B, 0x015D, 0x015F, 0x0161}},
            {"t", {0x0163, 0x0165, 0x0167}},
            {"w", {0x0175}},
            {"y", {0x00FD, 0x00FF, 0x0177}},
            {"z", {0x017A, 0x017C, 0x017E}},
            {"ae", {0x00E6}},
            {"oe", {0x0153}},
            {"ss", {0x00DF}},
            {"th", {0x00FE}},
        };
        const auto expected = [&](const QString &text) {
            QString key;
            for (const QChar ch : text.toLower()) {
                const char16_t unit = ch.unicode();
                const char *to = nullptr;
                for (const auto &[folded, from] : table)
                    if (std::find(from.begin(), from.end(), unit) != from.end())
                        to = folded;
                if (to)
                    key += QLatin1String(to);
                else if (unit >= 128 || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u' ')
                    key += ch;
            }
            return key;
        };
        for (char16_t unit = 1; unit < 0x0600; ++unit) {
            if (QChar::isSurrogate(unit))
                continue;
            const QString alone(QChar{unit});
            const QString within = QStringLiteral("Ab ") + QChar{unit} + QStringLiteral("z-9");
            QCOMPARE(collectionSortKey(alone), expected(alone));
            QCOMPARE(collectionSortKey(within), expected(within));
        }
    }

    void chipsNameWhatIsActive_data()
    {
        QTest::addColumn<CollectionFilterState>("state");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<int>("active");
        QTest::newRow("defaults") << CollectionFilterState{} << QStringList{} << 0;
        QTest::newRow("a sort alone") << with({.sort = QStringLiteral("Year")}) << QStringList{QStringLiteral("Year ↓")} << 0;
        QTest::newRow("until") << with({.yearTo = 1999}) << QStringList{QStringLiteral("Until 1999")} << 1;
        QTest::newRow("from") << with({.yearFrom = 1990}) << QStringList{QStringLiteral("From 1990")} << 1;
        QTest::newRow("both years") << with({.yearFrom = 1990, .yearTo = 1999}) << QStringList{QStringLiteral("1990–1999")} << 1;
        QTest::newRow("votes: preset and plain")
            << with({.minVotes = 50000, .maxVotes = 2500})
            << QStringList{QStringLiteral("min 50K+ votes"), QStringLiteral("max 2500 votes")} << 2;
        QTest::newRow("min 2500") << with({.minVotes = 2500}) << QStringList{QStringLiteral("min 2500 votes")} << 1;
        QTest::newRow("negative votes make no chip") << with({.minVotes = -5}) << QStringList{} << 0;
        QTest::newRow("everything in order")
            << with({.type = QStringLiteral("Anime"), .genres = QStringList{QStringLiteral("Drama"), QStringLiteral("Action")},
                     .yearFrom = 2000, .minRating = 7, .minVotes = 1000, .maxVotes = 100000,
                     .sort = QStringLiteral("Title"), .order = SortOrder::Asc})
            << QStringList{QStringLiteral("Anime"), QStringLiteral("Drama"), QStringLiteral("Action"),
                           QStringLiteral("From 2000"), QStringLiteral("7+ rating"), QStringLiteral("min 1K+ votes"),
                           QStringLiteral("max 100K+ votes"), QStringLiteral("Title ↑")}
            << 6;
    }
    void chipsNameWhatIsActive()
    {
        QFETCH(CollectionFilterState, state);
        QTEST(labels(state), "chips");
        QTEST(state.activeCount(), "active");
        QFETCH(int, active);
        QCOMPARE(state.hasAny(), active > 0);
    }

    void aRemovedChipTakesOnlyItsFilter()
    {
        const auto state = with({.type = QStringLiteral("Movie"),
                                 .genres = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                 .yearFrom = 1990, .yearTo = 1999, .minRating = 5,
                                 .sort = QStringLiteral("Votes"), .order = SortOrder::Asc});
        const QList<FilterChip> chips = state.chips();
        QCOMPARE(chips.size(), 7);
        QCOMPARE(chips[0].state.type, QStringLiteral("All"));
        QCOMPARE(chips[0].state.genres.size(), 3);
        QCOMPARE(chips[2].state.genres, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(chips[2].state.type, QStringLiteral("Movie"));
        QCOMPARE(chips[4].state.yearFrom, std::nullopt);
        QCOMPARE(chips[4].state.yearTo, std::nullopt);
        QCOMPARE(chips[5].state.minRating, 0);
        QCOMPARE(chips[6].state.sort, QStringLiteral("Default"));
        QCOMPARE(chips[6].state.order, SortOrder::Asc); // the direction stays
        QCOMPARE(chips[6].state.minRating, 5);
    }

    void copiesChangeOnlyWhatTheyAreGiven()
    {
        const auto state = with({.type = QStringLiteral("Anime"), .genres = QStringList{QStringLiteral("Drama")},
                                 .yearFrom = 1990, .yearTo = 2000, .minRating = 7, .minVotes = 10, .maxVotes = 99,
                                 .sort = QStringLiteral("Year"), .order = SortOrder::Asc});
        // Omitted, and given as none from a view: nothing changes but the years given as null.
        QCOMPARE(state.copyWith(Change{}), state);
        const QVariant none = QVariant::fromValue(nullptr);
        const auto fromView = state.copyWith(QVariantMap{{"type", none}, {"genres", none}, {"minRating", none},
                                                         {"minVotes", none}, {"maxVotes", none}, {"sort", none},
                                                         {"order", none}, {"yearTo", none}});
        QCOMPARE(fromView.type, QStringLiteral("Anime"));
        QCOMPARE(fromView.genres, QStringList{QStringLiteral("Drama")});
        QCOMPARE(fromView.minRating, 7);
        QCOMPARE(fromView.minVotes, 10);
        QCOMPARE(fromView.maxVotes, 99);
        QCOMPARE(fromView.sort, QStringLiteral("Year"));
        QCOMPARE(fromView.order, SortOrder::Asc);
        QCOMPARE(fromView.yearFrom, std::optional<int>(1990));
        QCOMPARE(fromView.yearTo, std::nullopt);
        // A year given as none clears it; clearYears wins over years in the same call.
        QCOMPARE(state.copyWith(Change{.yearFrom = std::optional<int>()}).yearFrom, std::nullopt);
        const auto cleared = state.copyWith(Change{.yearFrom = 1980, .yearTo = 1985, .clearYears = true});
        QCOMPARE(cleared.yearFrom, std::nullopt);
        QCOMPARE(cleared.yearTo, std::nullopt);
        // Neutral values clear the others.
        QCOMPARE(state.copyWith(Change{.type = QStringLiteral("All"), .genres = QStringList{}, .minRating = 0,
                                       .minVotes = 0, .maxVotes = 0, .sort = QStringLiteral("Default"),
                                       .order = SortOrder::Desc, .clearYears = true}),
                 CollectionFilterState{});
        // The view's map round-trips.
        QCOMPARE(CollectionFilterState::fromMap(state.toMap()), state);
    }

    void optionLists()
    {
        const QList<int> years = FilterOptions::years();
        QCOMPARE(years.size(), 77);
        QCOMPARE(years.front(), 2026);
        QCOMPARE(years.back(), 1950);
        QCOMPARE(FilterOptions::votePresets().size(), 5);
        QCOMPARE(FilterOptions::voteLabel(100000), QStringLiteral("100K+"));
        QCOMPARE(FilterOptions::voteLabel(0), QStringLiteral("Any"));
    }
};

QUINTARO_TEST_APPLESS_MAIN(TestCollectionFilters)
#include "test_collection_filters.moc"
