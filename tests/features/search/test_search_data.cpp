// The data behind the search overlay: the recent-search store over a real preference store, the
// popular terms read from the stand-in over real HTTP, and the rows made from search answers.

#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_metatypes.h"
#include "support/test_main.h"

#include "core/catalogue/catalogue_api.h"
#include "core/storage/pref_store.h"
#include "features/search/corner_cut_image.h"
#include "features/search/search_category.h"
#include "features/search/search_history.h"
#include "features/search/search_result.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;


namespace {

// Hands the real preference store over only when released: a read that is still waiting.
class HeldPrefs : public QObject
{
    Q_OBJECT

public:
    // Holds the storage by reference, so the storage has to outlive this object and every task it
    // has handed out.
    explicit HeldPrefs(AppStorage &storage) : m_storage(storage) {}
    QCoro::Task<PrefStore *> prefs()
    {
        // Calls made while held wait for the signal; calls made after the release go straight to
        // the real store. One release resumes every call that is waiting by then.
        if (m_held)
            co_await qCoro(this, &HeldPrefs::released);
        co_return co_await m_storage.prefs();
    }
    void release()
    {
        // The flag falls before the signal goes out: a waiter resumed by the signal may ask for
        // the store again, and with the flag still set it would wait for a second release.
        m_held = false;
        emit released();
    }

signals:
    void released();

private:
    AppStorage &m_storage;
    bool m_held = true;
};

// Reads the list straight from the preference store, past any SearchHistory, so a test can compare
// what is kept with what is shown. The two markers tell a missing key and a missing store apart
// from a list that is there but empty.
QStringList stored(AppStorage &storage)
{
    PrefStore *prefs = QCoro::waitFor(storage.prefs());
    return prefs ? prefs->getStringList(QString::fromLatin1(SearchHistory::kPrefKey)).value_or(QStringList{"<none>"})
                 : QStringList{"<no store>"};
}

// Writes the terms raw, blanks and repeats included, which is how the tests plant lists that
// SearchHistory has to clean. A failed check here marks the test as failed but returns from this
// helper alone; the calling test runs on.
void store(AppStorage &storage, const QStringList &terms)
{
    PrefStore *prefs = QCoro::waitFor(storage.prefs());
    QVERIFY(prefs && prefs->setStringList(QString::fromLatin1(SearchHistory::kPrefKey), terms));
}

ApiContent content(const Json &row)
{
    return ApiContent::fromJson(row);
}

} // namespace

class TestSearchData : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // Runs before every test function and every data row. The check for exactly one logged request
    // in popularTermsAreReadLeniently needs a log without the requests of earlier rows.
    void init() { m_service->reset(); }

    void tidyCleansStoredLists_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("tidied");
        QTest::newRow("blanks and spaces") << QStringList{"  dune ", "", "   ", "Arrival"} << QStringList{"dune", "Arrival"};
        QTest::newRow("first case wins") << QStringList{"Dune", "DUNE", "dune", "arrival"} << QStringList{"Dune", "arrival"};
        QTest::newRow("twelve cut to ten")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        // The limit of ten applies after cleaning: of these 14 entries "A", " " and "B" go first,
        // which leaves 11, and then "k" is cut. Cutting to ten before cleaning would leave just
        // eight.
        QTest::newRow("repeats do not count")
            << QStringList{"a", "A", " ", "b", "c", "d", "e", "f", "g", "h", "i", "B", "j", "k"}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    }
    void tidyCleansStoredLists()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, tidied);
        QCOMPARE(SearchHistory::tidy(stored), tidied);
    }

    // Both operations take a list and return the changed one, so these rows need no store. The
    // "op" column picks which of the two runs.
    void recordAndRemoveFollowTheCaseRules_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("after");
        // The old spelling "Dune" is dropped and the new one goes in front, the opposite of tidy,
        // where the first spelling in the list wins.
        QTest::newRow("new case moves to the front") << QStringList{"Arrival", "Dune"} << "record" << "dune"
                                                     << QStringList{"dune", "Arrival"};
        QTest::newRow("trimmed") << QStringList{} << "record" << "  dune  " << QStringList{"dune"};
        QTest::newRow("blank changes nothing") << QStringList{"a"} << "record" << "   " << QStringList{"a"};
        QTest::newRow("eleventh drops the oldest")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"} << "record" << "k"
            << QStringList{"k", "a", "b", "c", "d", "e", "f", "g", "h", "i"};
        QTest::newRow("remove any case") << QStringList{"dune", "Arrival"} << "remove" << "DUNE" << QStringList{"Arrival"};
        QTest::newRow("remove trims") << QStringList{"dune"} << "remove" << " dune " << QStringList{};
        QTest::newRow("remove unknown") << QStringList{"dune"} << "remove" << "x" << QStringList{"dune"};
    }
    void recordAndRemoveFollowTheCaseRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, op);
        QFETCH(QString, term);
        QFETCH(QStringList, after);
        // Any op other than "record" runs the removal, so a misspelt op in a new row would not be
        // reported as such.
        QCOMPARE(op == u"record" ? SearchHistory::recorded(before, term) : SearchHistory::removed(before, term), after);
    }

    // Walks one history through load, record, remove and clear, and after each step compares the
    // list in memory with the one in the store.
    void historyKeepsItsListInThePreferenceStore()
    {
        QTemporaryDir dir;
        AppStorage storage(storageIn(dir.path()));
        store(storage, {" Dune ", "", "dune", "Arrival"});
        {
            SearchHistory history(storage);
            QSignalSpy changes(&history, &SearchHistory::termsChanged);
            settle(history.load());
            QCOMPARE(history.terms(), QStringList({"Dune", "Arrival"}));
            // The whole load announces itself once, not once per term.
            QCOMPARE(changes.size(), 1);
            // The cleaned list is not written back until the next change.
            QCOMPARE(stored(storage), QStringList({" Dune ", "", "dune", "Arrival"}));

            settle(history.record(QStringLiteral("Heat")));
            QCOMPARE(history.terms(), QStringList({"Heat", "Dune", "Arrival"}));
            QCOMPARE(stored(storage), history.terms());

            // Recording the first term again, same case: nothing written, nothing announced.
            store(storage, {"sentinel"});
            // Forgets the signals of the load and the first record, so that the count below covers
            // the repeated record alone.
            changes.clear();
            // Trimmed, the term equals the first entry "Heat" in spelling too. The planted
            // "sentinel" would be overwritten by any write, even one of an unchanged list.
            settle(history.record(QStringLiteral(" Heat ")));
            QCOMPARE(changes.size(), 0);
            QCOMPARE(stored(storage), QStringList({"sentinel"}));

            // The removal starts from the list in memory, Heat, Dune, Arrival, and not from the
            // planted "sentinel"; its write replaces the sentinel with the two terms left.
            settle(history.remove(QStringLiteral("DUNE")));
            QCOMPARE(stored(storage), QStringList({"Heat", "Arrival"}));
            settle(history.clear());
            QVERIFY(history.terms().isEmpty());
            // Clearing takes the key out of the store instead of saving an empty list, hence the
            // marker for a missing key.
            QCOMPARE(stored(storage), QStringList({"<none>"}));
        }
    }

    void recordWaitsForTheStoredList()
    {
        QTemporaryDir dir;
        AppStorage storage(storageIn(dir.path()));
        store(storage, {"Dune", "Arrival"});
        SearchHistory history(storage);
        // No load yet: the record reads the stored list first, so nothing is lost.
        settle(history.record(QStringLiteral("Heat")));
        QCOMPARE(history.terms(), QStringList({"Heat", "Dune", "Arrival"}));
        QCOMPARE(stored(storage), history.terms());
    }

    // A clear that comes first must also settle what a later load finds: the load may not bring
    // "Dune" back, and the next record starts from an empty list.
    void clearBeforeAnyReadKeepsTheListEmpty()
    {
        QTemporaryDir dir;
        AppStorage storage(storageIn(dir.path()));
        store(storage, {"Dune"});
        SearchHistory history(storage);
        settle(history.clear());
        settle(history.load());
        QVERIFY(history.terms().isEmpty());
        settle(history.record(QStringLiteral("Heat")));
        QCOMPARE(stored(storage), QStringList({"Heat"}));
    }

    void clearDuringAHeldReadWins()
    {
        QTemporaryDir dir;
        AppStorage storage(storageIn(dir.path()));
        store(storage, {"Dune", "Arrival"});
        HeldPrefs held(storage);
        // The history gets its store through a function here, which lets the test decide when the
        // store arrives. The lambda refers to `held`, which is declared earlier and so is
        // destroyed after the history.
        SearchHistory history([&held] { return held.prefs(); });
        // The lambdas are kept: a coroutine reads its captures through the lambda, which must
        // outlive the suspended task.
        bool loaded = false;
        const auto load = [&]() -> QCoro::Task<void> {
            co_await history.load();
            loaded = true;
        };
        // A QCoro task starts running when it is called: this goes as far as the held store and
        // returns suspended. The read is therefore already waiting when the clear below begins.
        auto loading = load();
        // The clear waits for the same store as the read; both go on when it is handed over.
        bool cleared = false;
        const auto clear = [&]() -> QCoro::Task<void> {
            co_await history.clear();
            cleared = true;
        };
        auto clearing = clear();
        // Guards the setup: had the load finished by now, the test would no longer cover a clear
        // during a read.
        QVERIFY(!loaded);
        held.release();
        // Waits for both flags while the event loop runs, since the order in which the two tasks
        // finish is left open.
        QTRY_VERIFY(loaded && cleared);
        QVERIFY(history.terms().isEmpty());
        // The old list never comes back, not even with the next record.
        settle(history.record(QStringLiteral("Heat")));
        QCOMPARE(history.terms(), QStringList({"Heat"}));
        // Checked in the store as well as in memory: a late write of the old list would show here
        // as "Dune" and "Arrival" behind "Heat".
        QCOMPARE(stored(storage), QStringList({"Heat"}));
    }

    // Covers the shapes an answer may take. An answer without any known list is a success with no
    // terms, while a known key of the wrong type is a failure.
    void popularTermsAreReadLeniently_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("terms");
        // The terms come through untouched: unlike the stored history, they are neither trimmed
        // nor freed of repeats.
        QTest::newRow("terms") << Json{{"terms", {"dune", " spaced ", "dune"}}} << true
                               << QStringList{"dune", " spaced ", "dune"};
        // An object gives its text under "query", "q" or "title". The number 7, the empty text and
        // the empty object are skipped without failing the answer.
        QTest::newRow("items of texts and objects")
            << Json{{"items", {"a", Json{{"query", "b"}}, 7, "", Json{{"q", "c"}}, Json{{"title", "d"}}, Json::object()}}}
            << true << QStringList{"a", "b", "c", "d"};
        QTest::newRow("null terms fall to items") << Json{{"terms", nullptr}, {"items", {"x"}}} << true << QStringList{"x"};
        QTest::newRow("popular") << Json{{"popular", {Json{{"term", "p"}}}}} << true << QStringList{"p"};
        QTest::newRow("results") << Json{{"results", {"r"}}} << true << QStringList{"r"};
        QTest::newRow("bare list") << Json{"x", "y"} << true << QStringList{"x", "y"};
        QTest::newRow("nothing") << Json::object() << true << QStringList{};
        QTest::newRow("terms not a list") << Json{{"terms", "dune"}} << false << QStringList{};
        // Stricter than the bare 7 above: an object that has a "term" which is not a text fails
        // the whole answer.
        QTest::newRow("term not a text") << Json{{"terms", {Json{{"term", 5}}}}} << false << QStringList{};
        QTest::newRow("a number") << Json(5) << false << QStringList{};
    }
    void popularTermsAreReadLeniently()
    {
        QFETCH(Json, answer);
        QFETCH(bool, ok);
        QFETCH(QStringList, terms);
        ClientRig rig(m_service->origin());
        m_service->script(QStringLiteral("/svc/api/search/popular"), {Answer{.json = answer}});
        const auto got = settle(fetchPopularSearches(rig.api()));
        QCOMPARE(got.ok(), ok);
        // A failed result has no value to read, so the terms are compared for the successful rows
        // alone.
        if (ok)
            QCOMPARE(*got.value, terms);
        const auto sent = m_service->log(QStringLiteral("/svc/api/search/popular"));
        // Holds for the failing rows too: an answer that arrives but cannot be read is not asked
        // for again.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].queryItems().queryItemValue(QStringLiteral("limit")), QStringLiteral("8"));
    }

    void popularTermsFromTheStandInAndItsFailures()
    {
        ClientRig rig(m_service->origin());
        const auto real = settle(fetchPopularSearches(rig.api()));
        QVERIFY(real.ok());
        // Markup and the ampersand stay literal in the term; turning them into safe display is
        // left to whoever shows it.
        QVERIFY(real.value->contains(QStringLiteral("<b>bold</b> & co")));
        QCOMPARE(real.value->size(), 8);

        // Fresh clients: the first answer sits in the memory cache.
        ClientRig failing(m_service->origin());
        m_service->script(QStringLiteral("/svc/api/search/popular"), {Answer{.status = 500, .times = 3}});
        const auto error = settle(fetchPopularSearches(failing.api())).apiError();
        QVERIFY(error.has_value());
        ClientRig malformed(m_service->origin());
        m_service->script(QStringLiteral("/svc/api/search/popular"), {Answer{.json = Json("dune")}});
        QVERIFY(!settle(fetchPopularSearches(malformed.api())).ok());
    }

    // The label follows the type unless the row is marked as anime or carries a franchise slug.
    // Missing dates give the year 0 and missing ratings an empty text.
    void resultsAreMadeFromTitles_data()
    {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<bool>("franchise");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("rating");
        // The year is taken from the front of the date, and a whole rating loses its decimals: 8.0
        // becomes "8".
        QTest::newRow("film") << Json{{"content_id", 1}, {"content_type", "MOVIE"}, {"title", "A"}, {"release_date", "2001-02-03"},
                                      {"mean_rating", 8.0}}
                              << "Movie" << false << 2001 << "8";
        // The anime mark wins over the type MOVIE, and a rating sent as text is accepted like a
        // number.
        QTest::newRow("anime film") << Json{{"content_id", 2}, {"content_type", "MOVIE"}, {"title", "B"}, {"is_anime", true},
                                            {"mean_rating", "7.5"}}
                                    << "Anime" << false << 0 << "7.5";
        QTest::newRow("franchise with slug") << Json{{"content_id", 3}, {"content_type", "FRANCHISE"}, {"title", "C"},
                                                     {"franchise_slug", "c"}}
                                             << "Franchise" << true << 0 << "";
        QTest::newRow("franchise type without slug") << Json{{"content_id", 4}, {"content_type", "FRANCHISE"}, {"title", "D"}}
                                                     << "Franchise" << false << 0 << "";
        // The presence of the slug decides, not its content: even an empty one turns a series into
        // a franchise, while the row above has the franchise type but no slug and is not one.
        QTest::newRow("slug on a series") << Json{{"content_id", 5}, {"content_type", "SERIES"}, {"title", "E"},
                                                  {"franchise_slug", ""}}
                                          << "Franchise" << true << 0 << "";
    }
    void resultsAreMadeFromTitles()
    {
        QFETCH(Json, row);
        QFETCH(QString, typeLabel);
        QFETCH(bool, franchise);
        QFETCH(int, year);
        QFETCH(QString, rating);
        const SearchResult r = toSearchResult(content(row));
        QCOMPARE(r.typeLabel, typeLabel);
        QCOMPARE(r.isFranchise(), franchise);
        QCOMPARE(r.year, year);
        QCOMPARE(r.rating, rating);
        QCOMPARE(r.plot, QString());
        QCOMPARE(r.contentId, qint64(row["content_id"].get<int>()));
    }

    void categoriesCarryTheirNamesAndTypes()
    {
        // The three lists run parallel to the category indexes. The loop goes up to the category
        // count, so a new category needs an entry in each list or the lookup runs past the end.
        const QStringList hints{"Search all", "Search movie", "Search tv show", "Search anime", "Search asian"};
        const QStringList keys{"all", "movie", "series", "anime", "asian"};
        // No value for "all" means that no type filter applies.
        const QList<std::optional<QString>> types{std::nullopt, "MOVIE", "SERIES", "ANIME", "ASIAN"};
        for (int i = 0; i < search_category::count; ++i) {
            const SearchCategory c = search_category::fromIndex(i);
            QCOMPARE(search_category::hint(c), hints[i]);
            QCOMPARE(search_category::valueName(c), keys[i]);
            QCOMPARE(search_category::contentType(c), types[i]);
        }
        // An index out of range falls back to "all".
        QCOMPARE(search_category::fromIndex(9), SearchCategory::all);
    }

    void posterOutlineCutsOneCorner()
    {
        // On a 64 by 80 poster the cut runs from (64, 70) to (54, 80), ten in from the bottom
        // right corner on both sides, so the corner (64, 80) itself must be missing. The outline
        // starts at (10, 0), past the top left corner.
        const QList<QPointF> points = CornerCutImage::outline(QSizeF(64, 80), 10, 10);
        QCOMPARE(points.first(), QPointF(10, 0));
        QVERIFY(points.contains(QPointF(64, 70)));
        QVERIFY(points.contains(QPointF(54, 80)));
        QVERIFY(!points.contains(QPointF(64, 80)));
        // The outline may not leave the poster's bounds; the tiny margin allows for rounding in
        // computed points.
        for (const QPointF &p : points)
            QVERIFY(p.x() >= -1e-9 && p.x() <= 64 + 1e-9 && p.y() >= -1e-9 && p.y() <= 80 + 1e-9);
    }
};

// The classes with Q_OBJECT above live in this source file and not in a header, so their generated
// moc code has to be included after them.
QUINTARO_TEST_MAIN(TestSearchData)
#include "test_search_data.moc"
