// The tolerant reading of the catalogue records: one table of JSON rows and the fields they
// give, the getters the cards print, and the readers' refusals that fetchers turn into a
// skipped row or a failed answer.

#include "core/catalogue/api_content.h"
#include "core/catalogue/files_api.h"
#include "core/catalogue/franchise_records.h"
#include "core/catalogue/home_records.h"
#include "core/catalogue/interactions_api.h"
#include "core/catalogue/list_records.h"
#include "core/catalogue/saved_api.h"
#include "support/log_capture.h"
#include "catalogue_ids.h"
#include "support/test_main.h"

#include <QTest>

#include <optional>

namespace {

// Renders an optional so that unset, empty and filled values look different: unset gives the bare
// word none, an empty text gives a pair of quotes, and a number appears unquoted. listReading
// relies on the unquoted form when it compares a count of 4 with the text "4".
template<typename T>
QByteArray optionalText(const std::optional<T> &value)
{
    if (!value)
        return "none";
    // The choice has to be made at compile time, because QByteArray::number has no overload for
    // QString and a plain if would still compile that branch for T = QString.
    if constexpr (std::is_same_v<T, QString>)
        return '"' + value->toUtf8() + '"';
    else
        return QByteArray::number(*value);
}

// Builds the expected value for rows where just the id matters; the other fields stay at their
// defaults, so comparing with it also checks that nothing else was read.
ApiContent content(qint64 id)
{
    ApiContent c;
    c.contentId = id;
    return c;
}

} // namespace

// Qt Test calls this overload to print both sides when a QCOMPARE of two ApiContent values fails.
char *toString(const ApiContent &c)
{
    // A field that takes part in equality but is left out of this text would make a failure print
    // two identical records, so extend it together with the struct.
    const QByteArray text = "ApiContent(id " + QByteArray::number(c.contentId) + ", type "
                            + c.contentType.toUtf8() + ", title \"" + c.title.toUtf8() + "\", poster \""
                            + c.posterUrl.toUtf8() + "\", backdrop " + optionalText(c.backdropUrl)
                            + ", date " + optionalText(c.releaseDate) + ", rating "
                            + optionalText(c.meanRating) + ", anime " + QByteArray::number(c.isAnime)
                            + ", asian " + QByteArray::number(c.isAsian) + ", note "
                            + optionalText(c.updateNote) + ", plot " + optionalText(c.plotSummary)
                            + ", genres [" + c.genres.join(u'|').toUtf8() + "], votes "
                            + optionalText(c.totalVotes) + ", runtime " + optionalText(c.runtimeMinutes)
                            + ", franchise " + optionalText(c.franchiseSlug) + ", entries "
                            + optionalText(c.entryCount) + ")";
    // Qt Test frees the returned text with delete[], which matches qstrdup; a pointer into the
    // local byte array would dangle after the return.
    return qstrdup(text.constData());
}

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH carry a whole
// expected record in a table cell.
Q_DECLARE_METATYPE(ApiContent)

class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first, then calls contentReading once for each row added here.
    void contentReading_data()
    {
        // Column names and types must match the QFETCH lines in the test slot, since the lookup is
        // by name at run time.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<ApiContent>("expected");

        QTest::newRow("empty object") << QByteArray("{}") << ApiContent{};
        // An id written as text still becomes the number 42, and the null title leaves the field
        // as if the key were absent.
        QTest::newRow("id as text, title null")
            << QByteArray(R"({"content_id": "42", "title": null})") << content(42);
        QTest::newRow("real id truncates") << QByteArray(R"({"content_id": 42.9})") << content(42);
        // Text that is not wholly an integer gives id 0; the leading 42 is not salvaged and
        // nothing is thrown.
        QTest::newRow("id text not an integer") << QByteArray(R"({"content_id": "42a"})") << content(0);
        // Null must count the same as a missing key for each field, so this row expects the same
        // default record as the empty object.
        QTest::newRow("every key null")
            << QByteArray(R"({"content_id": null, "content_type": null, "title": null, "poster": null,)"
                R"( "backdrop": null, "release_date": null, "mean_rating": null, "is_anime": null,)"
                R"( "is_asian": null, "update_note": null, "plot_summary": null, "genres": null,)"
                R"( "total_number_of_votes": null, "runtime_minutes": null, "franchise_slug": null,)"
                R"( "entry_count": null, "franchise_id": null})")
            << ApiContent{};

        // Shared by the next two rows, which spell the same record with JSON numbers and with
        // numbers in text form.
        ApiContent full;
        full.contentId = 7;
        full.contentType = "SERIES";
        full.title = "Night Harbor";
        full.posterUrl = "http://127.0.0.1:1/poster/7.jpg";
        full.backdropUrl = "http://127.0.0.1:1/backdrop/7.jpg";
        full.releaseDate = "2019-04-02";
        full.meanRating = 7.5;
        full.isAnime = true;
        full.isAsian = true;
        full.updateNote = "S2 E4";
        full.plotSummary = "Two ships.";
        // Genre objects are reduced to their texts in the order given; their ids do not survive
        // the reading.
        full.genres = {"Drama", "Crime"};
        full.totalVotes = 1200;
        full.runtimeMinutes = 48;
        full.franchiseSlug = "harbor";
        full.entryCount = 3;
        QTest::newRow("every key")
            << QByteArray(R"({"content_id": 7, "content_type": "SERIES", "title": "Night Harbor",)"
                R"( "poster": "http://127.0.0.1:1/poster/7.jpg", "backdrop": "http://127.0.0.1:1/backdrop/7.jpg",)"
                R"( "release_date": "2019-04-02", "mean_rating": 7.5, "is_anime": true, "is_asian": true,)"
                R"( "update_note": "S2 E4", "plot_summary": "Two ships.",)"
                R"( "genres": [{"id": 1, "title": "Drama"}, {"id": 2, "title": "Crime"}],)"
                R"( "total_number_of_votes": 1200, "runtime_minutes": 48, "franchise_slug": "harbor",)"
                R"( "entry_count": 3, "franchise_id": 4})")
            << full;
        // Same expected record as above, so "7", "7.5" and "1200" must read like their number
        // forms. The unreadable franchise_id changes nothing, and the second genre gets its text
        // from "name" instead of "title".
        QTest::newRow("numbers written as text")
            << QByteArray(R"({"content_id": "7", "content_type": "SERIES", "title": "Night Harbor",)"
                R"( "poster": "http://127.0.0.1:1/poster/7.jpg", "backdrop": "http://127.0.0.1:1/backdrop/7.jpg",)"
                R"( "release_date": "2019-04-02", "mean_rating": "7.5", "is_anime": true, "is_asian": true,)"
                R"( "update_note": "S2 E4", "plot_summary": "Two ships.",)"
                R"( "genres": [{"title": "Drama"}, {"name": "Crime"}],)"
                R"( "total_number_of_votes": "1200", "runtime_minutes": "48", "franchise_slug": "harbor",)"
                R"( "entry_count": "3", "franchise_id": "not a number"})")
            << full;

        ApiContent genres;
        // The list keeps its length and order: an object with neither key gives an empty text, and
        // the bare number 7 becomes the text "7".
        genres.genres = {"Drama", "Crime", "", "7"};
        QTest::newRow("genres of every form")
            << QByteArray(R"({"genres": [{"title": "Drama"}, {"name": "Crime"}, {}, 7]})") << genres;
        ApiContent nullTitleGenre;
        nullTitleGenre.genres = {"Crime"};
        // A null title is treated as missing, so the reader goes on to "name" and does not settle
        // for an empty text.
        QTest::newRow("genre title null falls to its name")
            << QByteArray(R"({"genres": [{"title": null, "name": "Crime"}]})") << nullTitleGenre;
        // Optional numbers are forgiving: a word, a boolean, "1h" and a list each leave the field
        // unset. The texts, flags and lists in contentRefusals throw when their type is wrong.
        QTest::newRow("unreadable numbers give none")
            << QByteArray(R"({"mean_rating": "high", "total_number_of_votes": true,)"
                R"( "runtime_minutes": "1h", "entry_count": [3]})")
            << ApiContent{};
    }

    void contentReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(ApiContent, expected);
        // Comparing the whole record catches a value landing in the wrong field as well as one
        // that is missing.
        QCOMPARE(ApiContent::fromJson(parseJson(json)), expected);
    }

    // Each row has a single key of the wrong JSON type, so a row that fails to throw points
    // straight at the field concerned. One column is enough because the outcome is the same for
    // all rows.
    void contentRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("title a number") << QByteArray(R"({"title": 12})");
        QTest::newRow("type a number") << QByteArray(R"({"content_type": 1})");
        QTest::newRow("poster a list") << QByteArray(R"({"poster": ["a"]})");
        QTest::newRow("backdrop a number") << QByteArray(R"({"backdrop": 3})");
        QTest::newRow("release date a number") << QByteArray(R"({"release_date": 1999})");
        // Flags take JSON booleans and null; neither "yes" nor the 1 in the next row is converted
        // to true.
        QTest::newRow("anime flag a text") << QByteArray(R"({"is_anime": "yes"})");
        QTest::newRow("asian flag a number") << QByteArray(R"({"is_asian": 1})");
        QTest::newRow("plot an object") << QByteArray(R"({"plot_summary": {}})");
        QTest::newRow("genres a text") << QByteArray(R"({"genres": "Drama"})");
        // A number inside a genre object is refused, although a bare 7 directly in the genres list
        // is accepted and turned into text.
        QTest::newRow("genre title a number") << QByteArray(R"({"genres": [{"title": 3}]})");
        QTest::newRow("genre name a number") << QByteArray(R"({"genres": [{"name": 3}]})");
        QTest::newRow("franchise slug a number") << QByteArray(R"({"franchise_slug": 3})");
    }

    void contentRefusals()
    {
        QFETCH(QByteArray, json);
        // The rows must be well-formed JSON, because the parse happens inside the checked
        // expression and the refusal is meant to come from the record reader.
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiContent::fromJson(parseJson(json)));
    }

    // The year is the part of the release date before the first dash, and 0 stands for no usable
    // year.
    void year_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("year");
        QTest::newRow("date") << QByteArray(R"({"release_date": "1999-03-31"})") << 1999;
        QTest::newRow("year alone") << QByteArray(R"({"release_date": "1999"})") << 1999;
        QTest::newRow("no date") << QByteArray("{}") << 0;
        QTest::newRow("empty date") << QByteArray(R"({"release_date": ""})") << 0;
        QTest::newRow("not a year") << QByteArray(R"({"release_date": "n/a"})") << 0;
        // The first part must be a number as a whole: "19x9" gives 0, not 19.
        QTest::newRow("first part not whole") << QByteArray(R"({"release_date": "19x9-01-01"})") << 0;
    }

    void year()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, year);
        QCOMPARE(ApiContent::fromJson(parseJson(json)).year(), year);
    }

    // The rating is compared as the text a card prints, so trailing zeros and rounding noise
    // matter: 8.0 must print as "8".
    void rating_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("rating");
        QTest::newRow("whole real") << QByteArray(R"({"mean_rating": 8.0})") << "8";
        QTest::newRow("integer") << QByteArray(R"({"mean_rating": 9})") << "9";
        QTest::newRow("one decimal") << QByteArray(R"({"mean_rating": 7.5})") << "7.5";
        QTest::newRow("two decimals") << QByteArray(R"({"mean_rating": 7.25})") << "7.25";
        // 7.1 has no exact binary form, so this row requires the shortest digits that read back to
        // the same value, not a long expansion.
        QTest::newRow("shortest form") << QByteArray(R"({"mean_rating": 7.1})") << "7.1";
        QTest::newRow("text") << QByteArray(R"({"mean_rating": "6.4"})") << "6.4";
        // A missing rating prints as an empty text, which differs from a rating of zero.
        QTest::newRow("none") << QByteArray("{}") << "";
    }

    void rating()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, rating);
        QCOMPARE(ApiContent::fromJson(parseJson(json)).rating(), rating);
    }

    // A title has one label but can match several slices. With both flags set the label is
    // "Anime", because that flag is looked at first, while both the anime and asian slices match.
    void typeLabelAndSlices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("anime");
        QTest::addColumn<bool>("asian");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("slicesMatched"); // of movie, series, anime, asian, other
        QTest::newRow("film") << "MOVIE" << false << false << "Movie" << "movie other";
        QTest::newRow("series") << "SERIES" << false << false << "TV Show" << "series other";
        // A flagged title leaves the plain slices: this SERIES with the anime flag is matched by
        // "anime" and no longer by "series".
        QTest::newRow("anime series") << "SERIES" << true << false << "Anime" << "anime other";
        QTest::newRow("both flags: anime first") << "SERIES" << true << true << "Anime" << "anime asian other";
        QTest::newRow("asian film") << "MOVIE" << false << true << "Asian" << "asian other";
        QTest::newRow("anime film") << "MOVIE" << true << false << "Anime" << "anime other";
        // The label follows the type text as well as the flag, but the slice follows the flag
        // alone, so type ANIME without its flag is labelled "Anime" and still misses the anime
        // slice.
        QTest::newRow("anime type") << "ANIME" << false << false << "Anime" << "other";
        QTest::newRow("asian type") << "ASIAN" << false << true << "Asian" << "asian other";
        // A type with no label of its own is printed unchanged.
        QTest::newRow("unknown type") << "FRANCHISE" << false << false << "FRANCHISE" << "other";
    }

    void typeLabelAndSlices()
    {
        QFETCH(QString, type);
        QFETCH(bool, anime);
        QFETCH(bool, asian);
        QFETCH(QString, label);
        QFETCH(QString, slicesMatched);
        ApiContent c;
        c.contentType = type;
        c.isAnime = anime;
        c.isAsian = asian;
        QCOMPARE(c.typeLabel(), label);
        QStringList matched;
        // The order of this list fixes the word order expected in slicesMatched. The name "other"
        // is matched in each row of the table, whatever the type and flags.
        for (const QString slice : {"movie", "series", "anime", "asian", "other"})
            if (c.matchesSlice(slice))
                matched << slice;
        QCOMPARE(matched.join(u' '), slicesMatched);
    }

    void uniqueByIdKeepsFirstAndEveryZero()
    {
        // The second 5 goes, but both zeros stay. Id 0 is what an unreadable id becomes, so two
        // rows with 0 may be different titles and must not be merged.
        QCOMPARE(idsOf(uniqueById({content(5), content(0), content(5), content(0), content(7)})),
                 (QList<qint64>{5, 0, 0, 7}));
    }

    void sizedBackdrop_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sized");
        // The first width option changes from 320 to 640, while the later width=1280 in the query
        // stays as it was.
        QTest::newRow("first option only")
            << "https://cdn/cdn-cgi/image/width=320,quality=78/x.jpg?width=1280"
            << "https://cdn/cdn-cgi/image/width=640,quality=78/x.jpg?width=1280";
        QTest::newRow("no option") << "https://cdn/backdrop/x.jpg" << "https://cdn/backdrop/x.jpg";
        // A width option counts only when digits follow it, so "width=auto" leaves the address
        // untouched.
        QTest::newRow("width without digits") << "https://cdn/x.jpg?width=auto"
                                              << "https://cdn/x.jpg?width=auto";
    }

    void sizedBackdrop()
    {
        QFETCH(QString, url);
        QFETCH(QString, sized);
        // The leading :: is required: inside the class the plain name finds this test slot, which
        // hides the free function.
        QCOMPARE(::sizedBackdrop(url, 640), sized);
    }

    void trendingItemFallsBackToPoster()
    {
        // The record has neither backdrop nor rating, so the item must take the poster as its
        // image and 0.0 as its rating. The rank comes from the caller, not from the JSON.
        const ApiContent c = ApiContent::fromJson(parseJson(
            R"({"content_id": 3, "content_type": "SERIES", "title": "Tide", "poster": "p.jpg",)"
                R"( "release_date": "2021-01-01"})"));
        const TrendingItem item = TrendingItem::fromContent(c, 2);
        QCOMPARE(item.rank, 2);
        QCOMPARE(item.image, "p.jpg");
        QCOMPARE(item.rating, 0.0);
        QCOMPARE(item.year, 2021);
        QCOMPARE(item.contentType, "SERIES");
    }

    void lenientRowsSkipAndLog()
    {
        // The capture has to exist before the rows are read, otherwise the log line counted below
        // would be missed.
        LogCapture log;
        const QList<ApiContent> titles = lenientContentRows(
            parseJson(R"([{"content_id": 1}, "junk", null, {"content_id": 2, "title": 5}, {"content_id": 3}])"),
            "results");
        QCOMPARE(idsOf(titles), (QList<qint64>{1, 3}));
        int skipped = 0;
        for (const QString &line : log.lines())
            skipped += line.startsWith("[api] skipped a malformed row: ");
        // Three of the five rows are dropped, yet one line with this prefix is expected, so not
        // each dropped row is reported this way.
        QCOMPARE(skipped, 1);
        // Leniency covers single rows, not the container: an object in place of the list throws,
        // whereas the default-built Json on the next line gives an empty list.
        QVERIFY_THROWS_EXCEPTION(FormatError, lenientContentRows(parseJson(R"({"a": 1})"), "results"));
        QVERIFY(lenientContentRows(Json(), "results").isEmpty());
    }

    // Three keys can supply the default slug, tried in the order defaultSlug, defaultBucket,
    // selectedBucket; a null one is passed over.
    void homeRowDefaultSlug_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("defaultSlug");
        QTest::newRow("defaultSlug") << QByteArray(R"({"defaultSlug": "a", "defaultBucket": "b"})") << "a";
        QTest::newRow("defaultBucket") << QByteArray(R"({"defaultBucket": "b"})") << "b";
        QTest::newRow("null, then selectedBucket")
            << QByteArray(R"({"defaultSlug": null, "selectedBucket": "c"})") << "c";
        // The marker "(none)" comes from value_or in the test and tells an unset slug from an
        // empty one.
        QTest::newRow("none") << QByteArray("{}") << "(none)";
    }

    void homeRowDefaultSlug()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, defaultSlug);
        QCOMPARE(ApiHomeRow::fromJson(parseJson(json)).defaultSlug.value_or("(none)"), defaultSlug);
    }

    void homeRowReading()
    {
        const ApiHomeRow row = ApiHomeRow::fromJson(parseJson(R"({)"
            R"( "name": "Movies by Genre", "key": "movies_by_genre", "kind": "buckets", "slug": "action",)"
            R"( "byType": {"all": [], "movie": [{"content_id": "4"}], "series": [{"content_id": 5}]},)"
            R"( "buckets": [{"slug": "action", "label": "Action"}, {}],)"
            R"( "content": [{"content_id": 4}],)"
            R"( "franchises": [{"id": 1, "name": "Tide", "slug": "tide", "entries": [{"title": "Tide"}]}]})"));
        QCOMPARE(row.name, "Movies by Genre");
        QCOMPARE(row.key, "movies_by_genre");
        QCOMPARE(row.slug, "action");
        QCOMPARE(row.byType.size(), 3);
        // Slices are held as a sequence of name and list pairs, so they are reached by position,
        // and the empty "all" slice still takes up index 0.
        QCOMPARE(row.byType[1].first, "movie");
        // An empty leading slice does not end the search: "all" holds nothing, yet title 4 is
        // expected here.
        QCOMPARE(idsOf(row.firstSlice()), (QList<qint64>{4}));
        // An empty bucket object is kept with two empty texts; it is neither dropped nor refused.
        QCOMPARE(row.buckets, (QList<ApiBucket>{{"action", "Action"}, {"", ""}}));
        QCOMPARE(idsOf(row.content), (QList<qint64>{4}));
        QCOMPARE(row.franchises.size(), 1);
        QCOMPARE(row.franchises[0].entries, (QList<ApiFranchiseEntry>{{"Tide", ""}}));
        QVERIFY(ApiHomeRow::fromJson(parseJson("{}")).firstSlice().isEmpty());
    }

    // One malformed title makes the whole home row throw, unlike lenientContentRows, which drops
    // the bad title and keeps its neighbours.
    void homeRowRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("kind a number") << QByteArray(R"({"kind": 1})");
        QTest::newRow("content entry not an object") << QByteArray(R"({"content": [{}, 3]})");
        QTest::newRow("malformed title in content") << QByteArray(R"({"content": [{"title": 3}]})");
        QTest::newRow("malformed title in a slice") << QByteArray(R"({"byType": {"all": [{"title": 3}]}})");
        QTest::newRow("byType a list") << QByteArray(R"({"byType": []})");
        QTest::newRow("slice not a list") << QByteArray(R"({"byType": {"all": {}}})");
        QTest::newRow("bucket not an object") << QByteArray(R"({"buckets": ["action"]})");
        QTest::newRow("bucket label a number") << QByteArray(R"({"buckets": [{"label": 1}]})");
        // Franchise ids must be JSON numbers; the text form that content_id accepts is refused
        // here.
        QTest::newRow("franchise id a text") << QByteArray(R"({"franchises": [{"id": "1"}]})");
        QTest::newRow("defaultSlug a number") << QByteArray(R"({"defaultSlug": 2})");
    }

    void homeRowRefusals()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiHomeRow::fromJson(parseJson(json)));
    }

    void homeTailAndRow()
    {
        auto row = [](const char *key) {
            ApiHomeRow r;
            // A null key leaves the row's key at its default, which puts a keyless row into the
            // sample.
            if (key)
                r.key = QString::fromLatin1(key);
            return r;
        };
        HomeData home{{row("trending"), row("franchises"), row("a"), row(nullptr), row("franchises")}};
        // The tail starts after the first "franchises" row and runs to the end: "a", the keyless
        // row and the second "franchises" make 3.
        QCOMPARE(home.tail().size(), 3);
        QCOMPARE(home.tail()[0].key, "a");
        QVERIFY(home.row("trending"));
        QVERIFY(!home.row("latest"));
        const HomeData franchiseRailLast{{row("trending"), row("franchises")}};
        QVERIFY(franchiseRailLast.tail().isEmpty());
        // Without a franchise row there is no starting point, so the tail is empty; it does not
        // fall back to all rows.
        const HomeData noFranchiseRail{{row("trending"), row("a")}};
        QVERIFY(noFranchiseRail.tail().isEmpty());
    }

    void franchiseReading()
    {
        // Mixes number forms on purpose: the id is written as the real 3.0 and the average rating
        // as the integer 7, and both must read.
        const ApiFranchise f = ApiFranchise::fromJson(parseJson(R"({"id": 3.0, "name": "Tide",)"
            R"( "slug": "tide", "description": null, "titleCount": 4, "startYear": 1999, "endYear": 2004,)"
            R"( "avgRating": 7, "totalVotes": 12000, "entries": [{"title": "Tide", "poster": "p"}]})"));
        QCOMPARE(f.id, 3);
        QCOMPARE(f.titleCount, 4);
        QCOMPARE(f.avgRating, 7.0);
        QCOMPARE(f.endYear, 2004);
        QVERIFY(!f.description);
        const FranchiseItem kept = FranchiseItem::fromFranchise(f, FranchiseItem::Id::keep);
        QCOMPARE(kept.id, 3);
        QCOMPARE(kept.entries.size(), 1);
        // The caller decides whether the item carries the id. The next check shows that a
        // default-built franchise gives no id even with keep.
        QVERIFY(!FranchiseItem::fromFranchise(f, FranchiseItem::Id::leaveOut).id);
        QVERIFY(!FranchiseItem::fromFranchise(ApiFranchise{}, FranchiseItem::Id::keep).id);

        // QVERIFY-style macros return from the slot on failure, so the first text that fails to
        // throw ends this loop and the later ones are not tried.
        for (const char *bad : {R"({"titleCount": "4"})", R"({"avgRating": "7.5"})",
                                R"({"slug": 4})", R"({"entries": [1]})", R"({"entries": {}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ApiFranchise::fromJson(parseJson(bad)));
    }

    void listReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("watched");
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<QString>("description");
        // A text in watchedCount leaves the count unset, although the same mistake in itemCount
        // throws in listRefusals.
        QTest::newRow("watchedCount text") << QByteArray(R"({"watchedCount": "4"})") << "none" << false << "none";
        // The snake_case spelling is accepted when the camelCase key is absent.
        QTest::newRow("watched_count only") << QByteArray(R"({"watched_count": 4})") << "4" << false << "none";
        QTest::newRow("real count made whole") << QByteArray(R"({"watchedCount": 4.7})") << "4" << false << "none";
        QTest::newRow("private") << QByteArray(R"({"visibility": "private"})") << "none" << true << "none";
        // The comparison is exact in case, so just the lower-case word makes a list private; a
        // visibility of the wrong type also reads as not private and does not throw.
        QTest::newRow("PRIVATE is not private") << QByteArray(R"({"visibility": "PRIVATE"})") << "none" << false << "none";
        QTest::newRow("visibility a number") << QByteArray(R"({"visibility": 1})") << "none" << false << "none";
        // With a null description the computed subtitle takes its place.
        QTest::newRow("computed subtitle")
            << QByteArray(R"({"description": null, "computedSubtitle": "12 films"})") << "none" << false << "12 films";
    }

    void listReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, watched);
        QFETCH(bool, isPrivate);
        QFETCH(QString, description);
        const ApiList list = ApiList::fromJson(parseJson(json));
        QCOMPARE(QString::fromUtf8(optionalText(list.watchedCount)), watched);
        QCOMPARE(list.isPrivate, isPrivate);
        QCOMPARE(list.description.value_or("none"), description);
    }

    void listRefusals()
    {
        for (const char *bad : {R"({"id": "3"})", R"({"itemCount": "3"})", R"({"saves": true})",
                                R"({"owner": 5})", R"({"previewPosters": ["a", 3]})",
                                R"({"previewPosters": "a"})", R"({"updatedAt": 17})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ApiList::fromJson(parseJson(bad)));
        // The detail record is checked separately, since hasMore belongs to ApiListDetail and must
        // be a real boolean.
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiListDetail::fromJson(parseJson(R"({"hasMore": "yes"})")));
    }

    void editedLabel_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("UTC time") << QByteArray(R"({"updatedAt": "2024-03-05T10:00:00Z"})") << "Mar 5, 2024";
        QTest::newRow("created when not updated")
            << QByteArray(R"({"createdAt": "2023-12-31T08:00:00.123Z"})") << "Dec 31, 2023";
        // 23:30 at five hours behind UTC is 04:30 UTC on the following day, so the label must say
        // Mar 6.
        QTest::newRow("offset taken to UTC")
            << QByteArray(R"({"updatedAt": "2024-03-05T23:30:00-05:00"})") << "Mar 6, 2024";
        // A time without a zone keeps its written date, so the label does not depend on the time
        // zone of the machine running the test.
        QTest::newRow("no zone: as written")
            << QByteArray(R"({"updatedAt": "2024-03-05T23:30:00"})") << "Mar 5, 2024";
        QTest::newRow("date only") << QByteArray(R"({"updatedAt": "2024-11-09"})") << "Nov 9, 2024";
        QTest::newRow("space separator") << QByteArray(R"({"updatedAt": "2024-07-01 12:00:00"})") << "Jul 1, 2024";
        // A text that is no date just gives no label, while a number in updatedAt is refused
        // earlier, when the list is read.
        QTest::newRow("unparsable") << QByteArray(R"({"updatedAt": "last week"})") << "none";
        QTest::newRow("absent") << QByteArray("{}") << "none";
    }

    void editedLabel()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QCOMPARE(ApiList::fromJson(parseJson(json)).editedLabel().value_or("none"), label);
    }

    void savedIds()
    {
        // Entries may be bare numbers or objects: 5.0 becomes 5, the object gives its listId, and
        // the bare text "9" is skipped.
        QCOMPARE(SavedApi::idsOf(parseJson(R"({"ids": [3, 5.0, {"listId": 7}, "9"]})")),
                 (QSet<qint64>{3, 5, 7}));
        // The answer may also be a plain list. A null id falls through to listId, and an object
        // with no id key adds nothing.
        QCOMPARE(SavedApi::idsOf(parseJson(R"([{"franchiseId": 2}, {"id": null, "listId": 4}, {}])")),
                 (QSet<qint64>{2, 4}));
        // A null "ids" does not end the search; the reader goes on to "lists".
        QCOMPARE(SavedApi::idsOf(parseJson(R"({"ids": null, "lists": [8]})")), (QSet<qint64>{8}));
        QVERIFY(SavedApi::idsOf(parseJson(R"({"other": [1]})")).isEmpty());
        // Text is skipped as a bare entry but refused as the id inside an object.
        QVERIFY_THROWS_EXCEPTION(FormatError, SavedApi::idsOf(parseJson(R"({"ids": [{"id": "3"}]})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, SavedApi::idsOf(parseJson(R"({"ids": "3"})")));
    }

    void interactionIds()
    {
        // Null ids, texts and 0 add nothing to the set, and 12.9 adds no id beyond 12. Inside an
        // object a real id is truncated, so 2.5 gives 2.
        const ApiInteractions marks = ApiInteractions::fromJson(parseJson(
            R"({"watched": [12, {"content_id": 15}, {"content_id": null}, "x", 0, 12.9],)"
                R"( "watchlist": null, "liked": [{"content_id": 2.5}]})"));
        QCOMPARE(marks.watched, (QSet<qint64>{12, 15}));
        QVERIFY(marks.watchlist.isEmpty());
        QCOMPARE(marks.liked, (QSet<qint64>{2}));
        // An answer that is not an object reads as no marks at all, whereas a mark list of the
        // wrong type throws.
        QVERIFY(ApiInteractions::fromJson(parseJson("[1, 2]")).watched.isEmpty());
        QVERIFY_THROWS_EXCEPTION(FormatError, ApiInteractions::fromJson(parseJson(R"({"liked": {}})")));
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 ApiInteractions::fromJson(parseJson(R"({"watched": [{"content_id": "4"}]})")));
    }

    void files()
    {
        // Files are nested by tier and then by resolution. The text under "note" and the list
        // under "C" are not objects, so they are passed over without an error.
        const QList<ApiFile> files = filesFromAnswer(parseJson(R"({)"
            R"( "note": "tiers below",)"
            R"( "A": {"1080p": [{"id": 1, "file_name": "a.mkv", "position": 2, "duration": 0,)"
                             R"( "languages": ["English", "Hindi"], "channel_id": 10, "message_id": 20},)"
                            R"( {"id": 2, "resolution_label": "1080p HDR", "position": 1, "duration": 5400}],)"
                  R"( "720p": [{"id": 1, "file_name": "again.mkv", "position": 0}]},)"
            R"( "B": {"480p": [{"id": 3, "position": 2}, {"position": 2}, {"position": 2}]},)"
            R"( "C": []})"));
        // Six rows shrink to four: the repeat of id 1 and the second row without an id are
        // dropped. Had the repeat been kept, its position 0 would have put it first.
        QCOMPARE(files.size(), 4);
        // Ordered by position; rows of equal position keep their reading order.
        QCOMPARE(files[0].id, 2);
        // A label on the row itself wins over the resolution key it sits under; files[1] has none
        // and takes "1080p" from the key.
        QCOMPARE(files[0].resolutionLabel, "1080p HDR");
        QCOMPARE(files[0].duration, 5400);
        QCOMPARE(files[1].id, 1);
        QCOMPARE(files[1].fileName, "a.mkv");
        QCOMPARE(files[1].resolutionLabel, "1080p");
        // A duration of 0 is read as unknown, not as a length of zero.
        QVERIFY(!files[1].duration);
        QCOMPARE(files[1].languages, (QStringList{"English", "Hindi"}));
        QCOMPARE(files[1].channelId, 10);
        QCOMPARE(files[2].id, 3);
        QCOMPARE(files[2].resolutionLabel, "480p");
        QCOMPARE(files[3].id, 0); // the first row without an id; the second is dropped

        QVERIFY(filesFromAnswer(parseJson("[]")).isEmpty());
        // Below the tier level the reading is strict: one bad row or field refuses the whole
        // answer, and a duration written as text is not converted.
        for (const char *bad : {R"({"A": {"720p": [3]}})", R"({"A": {"720p": {}}})",
                                R"({"A": {"720p": [{"id": "3"}]}})", R"({"A": {"720p": [{"is_hdr": 1}]}})",
                                R"({"A": {"720p": [{"languages": [1]}]}})",
                                R"({"A": {"720p": [{"duration": "90"}]}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, filesFromAnswer(parseJson(bad)));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated .moc has to be included after the
// class; without it the meta-object code that lets Qt Test find the slots would be missing at link
// time.
QUINTARO_TEST_GUILESS_MAIN(TestCatalogueRecords)
#include "test_catalogue_records.moc"
