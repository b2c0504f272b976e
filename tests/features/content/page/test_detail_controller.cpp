// The detail page's state against the stand-in with the production client: the four loads side
// by side, failures per section, reloads of the one announced section, review paging, order and
// collapsing; and the pure rules of the page (rating sources, one-decimal ratings, the stage
// height, the plot's overflow).

#include "core/api/api_client.h"
#include "core/api/catalogue_updates.h"
#include "core/session/auth_service.h"
#include "features/content/content_detail_controller.h"
#include "features/content/detail_layout.h"
#include "features/content/detail_ratings.h"
#include "core/widgets/prose_lines.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kReviewed = 102; // a multiple of 3: 23 reviews on the stand-in
// Not a multiple of 3. Most tests that need an exact set of reviews script them for this title,
// and it is also the other title in the announcement tests.
constexpr qint64 kOther = 104;

QString detailPath(qint64 id)
{
    return QStringLiteral("/svc/api/content/%1").arg(id);
}

QString reviewsPath(qint64 id)
{
    return QStringLiteral("/svc/api/reviews/content/%1").arg(id);
}

// Ids run upwards from firstId, so a test can tell which page a review came from: reviewPage(10,
// true, 900) gives 900 to 909.
Json reviewPage(int count, bool hasMore, int firstId = 1)
{
    // Starts as an array so that a count of 0 still sends an empty list of items.
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", firstId + i}, {"name", "Viewer"}, {"username", "viewer"}, {"body", "Fine."}});
    return Json{{"items", items}, {"hasMore", hasMore}};
}

// Sets no score at all, so each rating row shows the effect of just the fields it fills in itself.
ContentDetail film(const QString &type = QStringLiteral("MOVIE"))
{
    ContentDetail d;
    d.contentId = 1;
    d.title = QStringLiteral("Winter Harbour");
    d.contentType = type;
    return d;
}

// Keeps the order of the sources, so comparing the result checks the display order as well as the
// choice.
QStringList names(const QList<DetailRating> &sources)
{
    QStringList out;
    for (const DetailRating &s : sources)
        out << s.ratingSource.name;
    return out;
}

} // namespace

class TestDetailController : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Owned here and not by the test body, so that cleanup() also destroys the page when a failed
    // check leaves the test early.
    std::unique_ptr<ContentDetailController> m_page;

    // Replaces the page opened before. The reference is valid until the next open() or until
    // m_page is reset. The id and the hint are set before start(), which begins the loads.
    ContentDetailController &open(qint64 id, const QString &backdropHint = {})
    {
        m_page = std::make_unique<ContentDetailController>();
        m_page->setContentId(id);
        m_page->setBackdropHint(backdropHint);
        m_page->start();
        return *m_page;
    }

    // Waits until all three sections have settled. A section whose first load failed can count as
    // loaded too, which the failed review page test relies on.
    ContentDetailController &openLoaded(qint64 id)
    {
        ContentDetailController &page = open(id);
        // QTRY_VERIFY leaves its function with a plain return when it fails, which does not
        // compile in a function that returns a reference. The lambda takes that return, so after a
        // timeout the failure is recorded but the calling test still runs on.
        [&] {
            QTRY_VERIFY(page.hasDetail() && page.similarLoaded() && page.reviewsLoaded());
        }();
        return page;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }

    void init()
    {
        // Counts and the log start from nothing here; several tests compare them with absolute
        // numbers such as 1 or 0.
        m_service->reset();
        api().clearCache();
    }

    void cleanup()
    {
        m_page.reset();
    }

    // --- pure rules ---------------------------------------------------------------------------

    void ratingSources_data()
    {
        QTest::addColumn<ContentDetail>("detail");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QVariant>("mean");
        // An invalid QVariant in the mean or voters column stands for "no value", which is
        // different from 0.
        QTest::addColumn<QVariant>("voters");

        // The 7.95 in the row's name is the mean weighted by votes: (8.1 × 1000 + 7.9 × 3000) /
        // 4000 = 7.95, expected as 8.0 after rounding. The Letterboxd score is set to prove that
        // it is left out for anime.
        ContentDetail anime = film(QStringLiteral("ANIME"));
        anime.malRating = 8.1;
        anime.malVotes = 1000;
        anime.letterboxdRating = 4.0;
        anime.imdbRating = 7.9;
        anime.imdbVotes = 3000;
        QTest::newRow("anime: MAL and IMDb, 7.95 shown 8.0")
            << anime << QStringList{"MyAnimeList", "IMDb"} << QVariant(8.0) << QVariant(qint64(4000));

        // Both sources are listed, yet neither a mean nor a voter count is expected from them.
        ContentDetail tmdbOnly = film();
        tmdbOnly.tmdbRating = 7.2;
        tmdbOnly.metacriticRating = 64;
        QTest::newRow("only TMDB and Metacritic") << tmdbOnly << QStringList{"TMDB", "Metacritic"} << QVariant()
                                                  << QVariant();
        // Copies the row above and adds Letterboxd, so the change in the result comes from that
        // source alone. 3.5 out of 5 counts as 7.0 out of ten.
        ContentDetail withLetterboxd = tmdbOnly;
        withLetterboxd.letterboxdRating = 3.5;
        withLetterboxd.letterboxdVotes = 10;
        QTest::newRow("Letterboxd hides TMDB and Metacritic")
            << withLetterboxd << QStringList{"Letterboxd"} << QVariant(7.0) << QVariant(qint64(10));

        // MyAnimeList and Letterboxd scores are present but must not show for this type. The one
        // source shown has no votes, and no mean is expected.
        ContentDetail asian = film(QStringLiteral("ASIAN"));
        asian.mdlRating = 8.4;
        asian.malRating = 9.0;
        asian.letterboxdRating = 4.5;
        asian.rottenTomatoesRating = 0;
        QTest::newRow("Asian: MyDramaList; Rotten Tomatoes 0 absent")
            << asian << QStringList{"MyDramaList"} << QVariant() << QVariant();

        // The percentage is divided by ten for the mean: 93 becomes 9.3. An IMDb rating of 0.0
        // counts as absent, just like a Rotten Tomatoes score of 0.
        ContentDetail tomatoes = film(QStringLiteral("SERIES"));
        tomatoes.rottenTomatoesRating = 93;
        tomatoes.rottenTomatoesVotes = 100;
        tomatoes.imdbRating = 0.0;
        QTest::newRow("Rotten Tomatoes 93 counts 9.3")
            << tomatoes << QStringList{"Rotten Tomatoes"} << QVariant(9.3) << QVariant(qint64(100));

        ContentDetail none = film();
        QTest::newRow("no scores") << none << QStringList{} << QVariant() << QVariant();
    }

    void ratingSources()
    {
        QFETCH(ContentDetail, detail);
        QFETCH(QStringList, shown);
        QFETCH(QVariant, mean);
        QFETCH(QVariant, voters);
        const QList<DetailRating> sources = buildRatingSources(detail);
        QCOMPARE(names(sources), shown);
        const auto m = meanFromSources(sources);
        // Presence is compared first, so a missing mean fails here and the optional is read only
        // when it holds a value.
        QCOMPARE(m.has_value(), mean.isValid());
        if (m)
            QCOMPARE(*m, mean.toDouble());
        const auto v = votesFromSources(sources);
        QCOMPARE(v.has_value(), voters.isValid());
        if (v)
            QCOMPARE(*v, voters.toLongLong());
        // Only the Letterboxd row gets here. The score keeps its own scale of five for display,
        // while outOfTen carries the doubled value, 3.5 × 2 = 7.0.
        if (!sources.isEmpty() && sources.first().ratingSource.name == QLatin1String("Letterboxd")) {
            QCOMPARE(sources.first().ratingSource.score, QStringLiteral("3.5"));
            QCOMPARE(sources.first().ratingSource.scale, QStringLiteral("/5"));
            QCOMPARE(sources.first().ratingSource.extra, std::optional<QString>(QStringLiteral("(7.0/10)")));
            QCOMPARE(sources.first().outOfTen, 7.0);
        }
        if (!sources.isEmpty() && sources.first().ratingSource.name == QLatin1String("Rotten Tomatoes")) {
            QCOMPARE(sources.first().ratingSource.score, QStringLiteral("93"));
            QCOMPARE(sources.first().ratingSource.scale, QStringLiteral("%"));
        }
    }

    void stripInputsPrintTheMeanWithOneDecimal()
    {
        ContentDetail d = film(QStringLiteral("ANIME"));
        d.malRating = 8.1;
        d.malVotes = 1000;
        d.imdbRating = 7.9;
        d.imdbVotes = 3000;
        const QVariantMap inputs = ratingsStripInputs(d);
        // The mean has to arrive as finished text: a plain double of 8.0 in a QVariant would turn
        // into "8".
        QCOMPARE(inputs.value("meanRating").toString(), QStringLiteral("8.0"));
        QCOMPARE(inputs.value("voters").toLongLong(), 4000);
        QCOMPARE(inputs.value("sources").toList().size(), 2);
    }

    // Text that is not a number, the empty string included, comes back unchanged instead of
    // turning into 0.0.
    void oneDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "7" << "7.0";
        QTest::newRow("rounded") << "7.46" << "7.5";
        QTest::newRow("one decimal") << "8.1" << "8.1";
        QTest::newRow("not a number") << "N/A" << "N/A";
        QTest::newRow("empty") << "" << "";
    }

    void oneDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(oneDecimalRating(text), shown);
    }

    // The two middle rows fit screen minus inset minus 156: 800 - 156 = 644 and 800 - 24 - 156 =
    // 620. The same sum would give 344 for the short window and 1844 for the tall one, so those
    // rows show the limits of 420 and 1080.
    void stageHeightIsClamped_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("inset");
        QTest::addColumn<double>("stage");
        QTest::newRow("800 high") << 800.0 << 0.0 << 644.0;
        QTest::newRow("short window") << 500.0 << 0.0 << 420.0;
        QTest::newRow("inset counts") << 800.0 << 24.0 << 620.0;
        QTest::newRow("very tall") << 2000.0 << 0.0 << 1080.0;
    }

    void stageHeightIsClamped()
    {
        QFETCH(double, screen);
        QFETCH(double, inset);
        QFETCH(double, stage);
        QCOMPARE(DetailLayout::stageHeight(screen, inset), stage);
    }

    void titleSizesAndColumns()
    {
        // 1000 is the first width with the large title; 999 already gets the smaller one.
        QCOMPARE(DetailLayout::titleSize(true, 1000), 48.0);
        QCOMPARE(DetailLayout::titleSize(true, 999), 36.0);
        QCOMPARE(DetailLayout::titleSize(false, 1200), 32.0);
        QCOMPARE(DetailLayout::similarColumns(500), 3);
        // Three cards of 156 take 468 of the 500, which leaves 32, or 16 for each of the two gaps.
        QCOMPARE(DetailLayout::similarCardWidth(500), 156.0);
        QCOMPARE(DetailLayout::similarColumns(1000), 6);
        // Side by side needs both flags and a width of at least 928; each of the next three lines
        // breaks one of these conditions.
        QVERIFY(DetailLayout::creditsSideBySide(true, true, 928));
        QVERIFY(!DetailLayout::creditsSideBySide(true, true, 927));
        QVERIFY(!DetailLayout::creditsSideBySide(true, false, 1200));
        QVERIFY(!DetailLayout::creditsSideBySide(false, true, 1200));
    }

    void proseOverflowsAtThreeAndFourLines()
    {
        QFont font;
        font.setPixelSize(15);
        // One word per line: the width holds the widest word and not two.
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(QStringLiteral("harbour")) + 4;
        // Three lines is exactly the limit and still fits; the fourth word in the next check makes
        // the fourth line.
        QVERIFY(!ProseLines::overflows(3, font, QStringLiteral("harbour harbour harbour"), 1.0, width));
        QVERIFY(ProseLines::overflows(3, font, QStringLiteral("harbour harbour harbour harbour"), 1.0, width));
        // A larger text scale needs more lines for the same words.
        QVERIFY(ProseLines::overflows(1, font, QStringLiteral("harbour"), 1.5, width));
        // Empty text never overflows, and neither does any text at width 0, though the same four
        // words overflow at the real width.
        QVERIFY(!ProseLines::overflows(3, font, QString(), 1.0, width));
        QVERIFY(!ProseLines::overflows(3, font, QStringLiteral("harbour harbour harbour harbour"), 1.0, 0));
    }

    // --- loads --------------------------------------------------------------------------------

    void aHeldDetailHoldsNoOtherLoadBack()
    {
        // The hold has to be in place before the page opens, or the detail could be answered
        // first.
        m_service->hold(detailPath(kReviewed));
        ContentDetailController &page = open(kReviewed);
        QTRY_VERIFY(page.similarLoaded() && page.reviewsLoaded());
        QVERIFY(!page.hasDetail());
        QVERIFY(!page.detailFailed());
        QVERIFY(!page.similar().isEmpty());
        QCOMPARE(page.visibleReviews().size(), 5); // 10 of 23 loaded, collapsed
        QVERIFY(page.reviewsShowMore());
        // Only 10 reviews are loaded, so the label cannot come from the length of the list.
        QCOMPARE(page.reviewCountLabel(), QStringLiteral("23"));
        // The returned 1 shows that exactly one detail request was waiting.
        QCOMPARE(m_service->release(detailPath(kReviewed)), 1);
        QTRY_VERIFY(page.hasDetail());
        QCOMPARE(page.detail()->contentId, kReviewed);
        QVERIFY(!page.metaParts().isEmpty());
        QVERIFY(page.shareText().endsWith(QStringLiteral("\n") + m_service->origin() + "/content/102"));
    }

    void aFailedFirstLoadKeepsTheBackdropHint()
    {
        m_service->script(detailPath(kReviewed), {Answer{.status = 404, .json = Json{{"message", "gone"}}}}, "GET");
        const QString hint = m_service->origin() + QStringLiteral("/backdrop/hint.jpeg");
        ContentDetailController &page = open(kReviewed, hint);
        QTRY_VERIFY(page.detailFailed());
        QCOMPARE(page.backdropUrl(), hint);
        QTRY_VERIFY(page.similarLoaded());

        api().clearCache();
        // A retry restarts the whole page and not just the detail. The checks right after it run
        // before any reply can be handled, so they see the state that retryDetail() itself sets.
        page.retryDetail();
        QVERIFY(!page.detailFailed());
        QVERIFY(!page.similarLoaded()); // back to the loading look
        QVERIFY(!page.reviewsLoaded());
        QTRY_VERIFY(page.hasDetail());
        QTRY_VERIFY(page.similarLoaded() && page.reviewsLoaded());
    }

    void aFailedReloadKeepsTheShownDetail()
    {
        ContentDetailController &page = openLoaded(kReviewed);
        const QString title = page.detailTitle();
        // Without this the reload could be served from the cache and would never meet the scripted
        // failure.
        api().clearCache();
        m_service->script(detailPath(kReviewed), {Answer{.status = 404, .json = Json{{"message", "gone"}}}}, "GET");
        const int before = m_service->count(detailPath(kReviewed));
        CatalogueUpdates::instance().announce(QStringLiteral("/api/content/%1").arg(kReviewed));
        QTRY_COMPARE(m_service->count(detailPath(kReviewed)), before + 1);
        // The count rises when the request arrives, not when its answer is handled. The wait lets
        // the failure reach the page; without it the checks below could pass too early.
        QTest::qWait(50);
        QVERIFY(page.hasDetail());
        QVERIFY(!page.detailFailed());
        QCOMPARE(page.detailTitle(), title);
    }

    // The numbers are the extra requests expected for each section. Only an exact path counts:
    // 1020 begins with 102, and the last two rows extend a valid path, yet none of them may cause
    // a reload.
    void announcedPathsReloadTheirPartOnly_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<int>("details");
        QTest::addColumn<int>("similars");
        QTest::addColumn<int>("reviews");
        QTest::newRow("detail") << "/api/content/102" << 1 << 0 << 0;
        QTest::newRow("similar") << "/api/content/102/similar" << 0 << 1 << 0;
        QTest::newRow("reviews") << "/api/reviews/content/102" << 0 << 0 << 1;
        QTest::newRow("another title's similar") << "/api/content/104/similar" << 0 << 0 << 0;
        QTest::newRow("another title's detail") << "/api/content/1020" << 0 << 0 << 0;
        QTest::newRow("with a query") << "/api/content/102?x=1" << 0 << 0 << 0;
        QTest::newRow("own review") << "/api/reviews/content/102/me" << 0 << 0 << 0;
    }

    void announcedPathsReloadTheirPartOnly()
    {
        QFETCH(QString, announced);
        QFETCH(int, details);
        QFETCH(int, similars);
        QFETCH(int, reviews);
        ContentDetailController &page = openLoaded(kReviewed);
        api().clearCache();
        const int d0 = m_service->count(detailPath(kReviewed));
        const int s0 = m_service->count(detailPath(kReviewed) + "/similar");
        const int r0 = m_service->count(reviewsPath(kReviewed));
        // The generation goes up by one when the reviews are reloaded and stays put when another
        // section is.
        const int g0 = page.reviewsGeneration();
        CatalogueUpdates::instance().announce(announced);
        // A fixed wait, because most of the expected numbers are 0: a retrying comparison would
        // accept 0 at once, before an unwanted request had time to arrive.
        QTest::qWait(300);
        QCOMPARE(m_service->count(detailPath(kReviewed)) - d0, details);
        QCOMPARE(m_service->count(detailPath(kReviewed) + "/similar") - s0, similars);
        QCOMPARE(m_service->count(reviewsPath(kReviewed)) - r0, reviews);
        QCOMPARE(page.reviewsGeneration() - g0, reviews);
        // A reload keeps what is shown until the new data replaces it.
        QVERIFY(page.hasDetail() && page.similarLoaded() && page.reviewsLoaded());
    }

    void anotherPageIgnoresThisTitlesAnnouncements()
    {
        ContentDetailController &page = openLoaded(kOther);
        api().clearCache();
        const int before = m_service->count(detailPath(kOther));
        // Attached after the page has loaded, so the signals of the first load are not counted.
        QSignalSpy detail(&page, &ContentDetailController::detailChanged);
        CatalogueUpdates::instance().announce(QStringLiteral("/api/content/%1").arg(kReviewed));
        QTest::qWait(200);
        QCOMPARE(m_service->count(detailPath(kOther)), before);
        QCOMPARE(detail.count(), 0);
    }

    void aSortChangeDropsAHeldFurtherPage()
    {
        ContentDetailController &page = openLoaded(kReviewed);
        QCOMPARE(page.reviews()->size(), 10);
        page.showMoreReviews(); // opens the collapsed list: no request
        QVERIFY(page.reviewsJustExpanded());
        QCOMPARE(page.visibleReviews().size(), 10);
        const int before = m_service->count(reviewsPath(kReviewed));
        // Still the one request of the first load, which proves that the first press only opened
        // the list.
        QCOMPARE(before, 1);
        // The ids from 900 mark this page, and the delay of 1200 ms keeps it on its way while the
        // order changes.
        m_service->script(reviewsPath(kReviewed), {Answer{.json = reviewPage(10, true, 900), .delayMs = 1200}}, "GET");
        page.showMoreReviews(); // the next press fetches a page
        QVERIFY(page.loadingMoreReviews());
        // The request must have arrived before the order changes; otherwise the request for the
        // new order could take the scripted answer.
        QTRY_COMPARE(m_service->count(reviewsPath(kReviewed)), 2);
        // The offset is the number of reviews already loaded.
        QCOMPARE(m_service->log(reviewsPath(kReviewed)).last().queryItems().queryItemValue("offset"),
                 QStringLiteral("10"));
        // The page calls this order "newest", while the request sends it as "new".
        page.setReviewSort(QStringLiteral("newest"));
        QVERIFY(!page.reviewsLoaded()); // restarts empty
        QTRY_VERIFY(page.reviewsLoaded());
        QCOMPARE(m_service->log(reviewsPath(kReviewed)).last().queryItems().queryItemValue("sort"),
                 QStringLiteral("new"));
        QTest::qWait(1500); // the held further page arrives late and is dropped
        QCOMPARE(page.reviews()->size(), 10);
        for (const ReviewItem &r : *page.reviews())
            QVERIFY(r.id < 900);
        QVERIFY(!page.loadingMoreReviews());
        QCOMPARE(page.visibleReviews().size(), 5); // collapsed again
    }

    // The list collapses to 5 when more than 7 reviews are loaded or the server has more. So 7
    // with none left are shown in full, 8 are cut to 5, and 6 are cut as well once more can be
    // fetched.
    void collapsing_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("showMore");
        QTest::newRow("6, none more") << 6 << false << 6 << false;
        QTest::newRow("7, none more") << 7 << false << 7 << false;
        QTest::newRow("8, none more") << 8 << false << 5 << true;
        QTest::newRow("6, more on the server") << 6 << true << 5 << true;
        QTest::newRow("none") << 0 << false << 0 << false;
    }

    void collapsing()
    {
        QFETCH(int, loaded);
        QFETCH(bool, hasMore);
        QFETCH(int, shown);
        QFETCH(bool, showMore);
        m_service->script(reviewsPath(kOther), {Answer{.json = reviewPage(loaded, hasMore)}}, "GET");
        ContentDetailController &page = openLoaded(kOther);
        QCOMPARE(page.visibleReviews().size(), shown);
        QCOMPARE(page.reviewsShowMore(), showMore);
        // Rows without the button end here; there is nothing to expand.
        if (!showMore)
            return;
        const int before = m_service->count(reviewsPath(kOther));
        page.showMoreReviews();
        QCOMPARE(page.visibleReviews().size(), loaded); // all loaded ones, no request
        QCOMPARE(m_service->count(reviewsPath(kOther)), before);
        // Once expanded, the button depends only on the server having more: the row with 8 is
        // finished, while the row with 6 goes on to fetch.
        QCOMPARE(page.reviewsShowMore(), hasMore);
        if (!hasMore)
            return;
        // The new ids start at 500 and so cannot collide with the loaded 1 to 6. The request asks
        // from offset 6, and the list ends with 8.
        m_service->script(reviewsPath(kOther), {Answer{.json = reviewPage(2, false, 500)}}, "GET");
        page.showMoreReviews();
        QTRY_COMPARE(page.reviews()->size(), loaded + 2);
        QCOMPARE(m_service->log(reviewsPath(kOther)).last().queryItems().queryItemValue("offset"),
                 QString::number(loaded));
        QVERIFY(!page.reviewsShowMore());
    }

    void aFailedFurtherPageKeepsTheLoadedReviews()
    {
        m_service->script(reviewsPath(kOther), {Answer{.json = reviewPage(10, true)}}, "GET");
        ContentDetailController &page = openLoaded(kOther);
        // The first press only expands the list; the second, after the script is set, is the one
        // that fetches and fails.
        page.showMoreReviews();
        m_service->script(reviewsPath(kOther), {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "GET");
        page.showMoreReviews();
        // The flag is already set when showMoreReviews() returns, so waiting for it to clear means
        // waiting for the failed reply.
        QTRY_VERIFY(!page.loadingMoreReviews());
        QCOMPARE(page.reviews()->size(), 10);
        // The button stays, so the reader can try the same page again.
        QVERIFY(page.reviewsShowMore());
    }

    void aFailedFirstReviewPageShowsNoReviews()
    {
        m_service->script(reviewsPath(kReviewed), {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "GET");
        // This returns without a timeout because a failed first page still ends the loading state,
        // leaving an empty list and no summary.
        ContentDetailController &page = openLoaded(kReviewed);
        QVERIFY(page.visibleReviews().isEmpty());
        QVERIFY(!page.reviewsShowMore());
        QVERIFY(!page.summary().isValid());
    }

    void signedOutNoMembershipRequest()
    {
        // The precondition of the test: no membership request is expected because nobody is signed
        // in.
        QVERIFY(!AuthService::instance().isSignedIn());
        ContentDetailController &page = openLoaded(kOther);
        QTest::qWait(100);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/lists/content/%1").arg(kOther)), 0);
        QVERIFY(!page.inAnyList());
    }

    void aPageWithoutAnIdLoadsNothing()
    {
        ContentDetailController &page = open(0);
        QTest::qWait(100);
        // The log without a path covers every request, so this rules out all the loads and not
        // only the detail.
        QCOMPARE(m_service->log().size(), 0);
        QVERIFY(!page.hasDetail() && !page.detailFailed());
    }

    void aPageGoneDropsItsReplies()
    {
        m_service->hold(detailPath(kReviewed));
        open(kReviewed);
        QTRY_COMPARE(m_service->count(detailPath(kReviewed)), 1);
        m_page.reset();
        // The request is still waiting after its page is gone, so its reply really is sent with no
        // page left to take it.
        QCOMPARE(m_service->release(detailPath(kReviewed)), 1);
        QTest::qWait(100); // nothing to touch: no crash
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    // Declared before the application and therefore destroyed after it, so the folders exist for
    // as long as the application may use them.
    QTemporaryDir home;
    // Keeps the tests away from the user's own data, settings and cache. Each variable points to a
    // folder of the same name in the temporary one, and all are set before the application starts.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
    // A GUI application is needed, not just a core one, because the prose test measures text with
    // real fonts.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    TestDetailController test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_detail_controller.moc"
