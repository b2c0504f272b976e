// The reviews of the title page against the stand-in, signed in with the production client: the
// star control's arithmetic, the own rating set and removed (optimistic, rolled back), the
// composer's counts, limit and posts, review and reply votes, reply threads, and on the program's
// root view the block with its cards, a thread and the share sheet, wide and narrow.

#include "../../shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/widgets/overlay_layer.h"
#include "features/content/composer_state.h"
#include "features/content/content_detail_controller.h"
#include "features/content/data/review_api.h"
#include "features/content/ratings_unit.h"
#include "features/content/reply_thread_state.h"
#include "features/content/reply_vote_state.h"
#include "features/content/review_card_state.h"
#include "features/content/reviews_block_state.h"
#include "features/content/sections/share_sheet.h"
#include "features/content/star_rating_math.h"
#include "features/home/title_opener.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QPointer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kTitle = 102; // 23 reviews; the first has 24 replies
constexpr qint64 kAggregateTitle = 103; // no reviews; its page answers with the "aggregate" summary

// The service path for one title's reviews. The tests see reads, ratings, posted reviews and
// removals all arrive here, told apart only by method, so a plain count of this path mixes GET,
// PUT and DELETE.
QString reviewPath(qint64 id)
{
    return QStringLiteral("/svc/api/reviews/content/%1").arg(id);
}

// Collects the items of that name that are visible now, and nothing for a null root. Page tests
// use the size of the result to count cards and replies, so hidden items must not get in.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible())
            out << item;
    return out;
}

// Types the text key by key into the window's focused item, as a viewer does.
void typeInto(QWindow *window, const char *text)
{
    // Each char becomes one key click, so the text must be plain ASCII. The field must already
    // have the focus, or the keys go elsewhere in the window.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

class TestDetailReviews : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    // Blocks until the sign-in has finished, so the calls after it already run for this viewer.
    // QVERIFY in a helper returns only from the helper: the test is marked as failed, but its body
    // goes on.
    void signIn()
    {
        QCoro::waitFor(AuthService::instance().signIn(QStringLiteral("ada@quintaro.test"), QStringLiteral("ada-pass-1")));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    QList<ReviewItem> firstPage()
    {
        const ReviewPage page = QCoro::waitFor(fetchReviews(kTitle, ReviewSort::top));
        QList<ReviewItem> out;
        for (const ApiReview &r : page.items)
            out << reviewFromApi(r, r.username, 0);
        return out;
    }

    // The review with a thread (the stand-in gives one per title 24 replies).
    qint64 threadedReview()
    {
        // The search keeps the highest reply count seen. Starting at -1 lets even a review without
        // replies be taken, and the strict comparison keeps the earlier one on a tie. With no
        // reviews at all the id stays 0.
        qint64 id = 0;
        qint64 most = -1;
        for (int offset = 0; offset < 30; offset += 10) {
            const ReviewPage page = QCoro::waitFor(fetchReviews(kTitle, ReviewSort::top, offset));
            for (const ApiReview &r : page.items)
                if (r.replyCount > most) {
                    most = r.replyCount;
                    id = r.id;
                }
        }
        return id;
    }

    // Gives the JSON body of the newest request with exactly this method and path, or a null Json
    // when there was none. Tests poll it with QTRY_VERIFY, so a request that has not arrived yet
    // reads as "not equal" and not as an error.
    Json lastBody(const QString &path, const QByteArray &method)
    {
        const auto log = m_service->log(path);
        // Walks the log from its end, since a test may send several requests with the same method
        // and only the latest one matters. The path is compared again, so that an entry for any
        // other path the log may return cannot be taken.
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            if (it->method == method && it->path == path)
                return it->json();
        return nullptr;
    }

    // A review in the map form that setReview() takes. The reply count is 0, so a label other than
    // "Reply" can only come from a later reportCount().
    static QVariantMap cardOf(qint64 id, qint64 score, int myVote)
    {
        return {{"id", id}, {"score", score}, {"myVote", myVote}, {"replyCount", 0}, {"username", "ana"},
                {"dateLabel", "Mar 5, 2024"}, {"edited", false}};
    }

    // Gives the text of the first visible, non-empty snack title, or an empty string when there is
    // no host or no message. A test that checks for the absence of a message therefore also passes
    // when no snack was ever shown.
    QString snackTitle() const
    {
        QQuickItem *host = OverlayLayer::find(scene.window, QStringLiteral("quintaroSnackHost"));
        if (!host)
            return {};
        for (QQuickItem *text : host->findChildren<QQuickItem *>(QStringLiteral("snackTitle")))
            if (text->isVisible() && !text->property("text").toString().isEmpty())
                return text->property("text").toString();
        return {};
    }

    // Climbs from the window's content item to the root of the item tree. The share sheet is
    // looked up from here, because it is not part of the current screen that named() searches.
    QQuickItem *topItem() const
    {
        QQuickItem *top = scene.window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return top;
    }

    // The inner navigator is preferred when the shell has one; otherwise the root one stands in.
    // It is asked for anew on each call, so callers follow a shell that gains or loses its inner
    // navigator.
    Navigator *navigator() const { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *screen() const { return ShellScene::screenOf(navigator()->topObject()); }
    // The page's lower sections are built after it first shows.
    bool sectionsBuilt() const
    {
        QQuickItem *s = screen();
        return s && s->property("sectionsBuilt").toBool();
    }
    // Searches only the current screen and only visible items. Tests rely on null meaning "not
    // shown", for example for composerNeeded once the text is long enough.
    QQuickItem *named(const QString &name) const { return findVisible(screen(), name); }

    // Moves the page so that the target sits 40 below the top of the view, then waits for the
    // layout to settle. Positions taken with mapToScene() before this call are out of date after
    // it.
    void scrollToItem(QQuickItem *target)
    {
        QVERIFY(target);
        QQuickItem *scroll = named(QStringLiteral("detailScroll"));
        // The position is measured inside the scrolled content, so it does not depend on how far
        // the page is scrolled already.
        const double y = target->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const double most = scroll->property("contentHeight").toDouble() - scroll->height();
        // The inner max keeps the upper bound at 0 or more, because std::clamp needs its bounds in
        // order. With content 3000 high and a view of 800 the bound is 2200: a target at 2500
        // gives 2460 and is held to 2200, one at 20 gives -20 and is held to 0.
        scroll->setProperty("contentY", std::clamp(y - 40, 0.0, std::max(0.0, most)));
        QTest::qWait(150);
    }

    // The review field, clicked into until it has the keys; null when it is not there or does not
    // take them.
    QQuickItem *focusedComposer()
    {
        QQuickItem *field = named(QStringLiteral("composerField"));
        if (!field)
            return nullptr;
        clickOnPage(field);
        // This waits with qWaitFor and not with QTRY_VERIFY, because that macro leaves the
        // function without a value and this one has to return a pointer.
        return QTest::qWaitFor([field] { return field->hasActiveFocus(); }) ? field : nullptr;
    }

    // A mouse click goes to a point of the window, so the target is brought into view first. Items
    // of the share sheet are clicked directly, since they do not scroll with the page.
    void clickOnPage(QQuickItem *target)
    {
        scrollToItem(target);
        scene.click(target);
    }

    // The controller behind the current screen, or null while there is no screen or its "page"
    // property holds no such controller. Conditions that poll it test for null first.
    ContentDetailController *page() const
    {
        QQuickItem *s = screen();
        return s ? s->property("page").value<ContentDetailController *>() : nullptr;
    }

    // Opens a title from whatever is on top and returns once its detail, reviews, similar titles
    // and lower sections are all there. A test that looked for items earlier could get null for
    // sections not built yet.
    void openTitle(qint64 id = kTitle)
    {
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(navigator()->topObject())));
        openContentDetail(home, id, QStringLiteral("Reviewed"));
        // The order of the conditions matters: while the new screen comes up page() can be null,
        // and the short circuit keeps the other calls from using it.
        QTRY_VERIFY(page() && page()->hasDetail() && page()->reviewsLoaded() && page()->similarLoaded() && sectionsBuilt());
        QTest::qWait(300);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    void init()
    {
        m_service->reset();
        api().clearCache();
    }

    void cleanup()
    {
        // Runs after failed tests too, so it cannot assume how deep the stack is. The current
        // navigator is emptied down to its base page first, then whatever the root still has on
        // top is taken off.
        while (navigator()->depth() > 1)
            navigator()->pop();
        if (scene.root()->depth() > 1)
            scene.root()->popUntilPage();
        QTest::qWait(100);
    }

    // --- the star control ---------------------------------------------------------------------

    void starFills_data()
    {
        // The rows fix the rule that a star never shows a finer part than a half. At 4.01 the
        // fifth star has only a hundredth and still shows 0.5; at 3.99 the fourth star is nearly
        // full and shows 0.5 too, not 1.
        QTest::addColumn<double>("value");
        QTest::addColumn<QList<double>>("fills");
        QTest::newRow("0") << 0.0 << QList<double>{0, 0, 0, 0, 0};
        QTest::newRow("5") << 5.0 << QList<double>{1, 1, 1, 1, 1};
        QTest::newRow("2.5") << 2.5 << QList<double>{1, 1, 0.5, 0, 0};
        QTest::newRow("4.01") << 4.01 << QList<double>{1, 1, 1, 1, 0.5};
        QTest::newRow("3.99") << 3.99 << QList<double>{1, 1, 1, 0.5, 0};
        QTest::newRow("3.2 shows a half") << 3.2 << QList<double>{1, 1, 1, 0.5, 0};
    }

    void starFills()
    {
        QFETCH(double, value);
        QFETCH(QList<double>, fills);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(StarRatingMath::fill(value, i), fills[i]);
    }

    void starBoxesAndZones()
    {
        // Both sizes fit one rule: five stars plus 32 in width and one star plus 14 in height. So
        // 14 gives 70 + 32 = 102 by 28, and 64 gives 320 + 32 = 352 by 78.
        QCOMPARE(StarRatingMath::boxWidth(14), 102.0);
        QCOMPARE(StarRatingMath::boxHeight(14), 28.0);
        QCOMPARE(StarRatingMath::boxWidth(64), 352.0);
        QCOMPARE(StarRatingMath::boxHeight(64), 78.0);
        // The width is cut into ten equal zones, one for each half star. At 352 a zone is 35.2
        // wide, so 35 is still in the first and 36 in the second. The right edge itself would fall
        // into an eleventh zone and is held to 10.
        QCOMPARE(StarRatingMath::ratingAt(0, 352), 1);
        QCOMPARE(StarRatingMath::ratingAt(35, 352), 1);
        QCOMPARE(StarRatingMath::ratingAt(36, 352), 2);
        QCOMPARE(StarRatingMath::ratingAt(351, 352), 10);
        QCOMPARE(StarRatingMath::ratingAt(352, 352), 10);
    }

    void ratingsUnit()
    {
        // A bar is 52 at most, in proportion to the largest count. An empty bar keeps a height of
        // 1, and any other gets at least 6 percent: 1 of 50 would be 1.04 high and is raised to
        // 3.12. A largest count of 0 must not lead to a division.
        QCOMPARE(RatingsUnit::barHeight(0, 50), 1.0);
        QCOMPARE(RatingsUnit::barHeight(1, 50), 52 * 0.06);
        QCOMPARE(RatingsUnit::barHeight(50, 50), 52.0);
        QCOMPARE(RatingsUnit::barHeight(0, 0), 1.0);
        QCOMPARE(RatingsUnit::averageLine(4.2, 1204), QStringLiteral("4.2 · 1,204 ratings"));
        QCOMPARE(RatingsUnit::averageLine(4, 1), QStringLiteral("4.0 · 1 rating"));
        // Builds a summary whose number of bars and rating count are set apart from each other, so
        // that each condition for the histogram can fail alone.
        const auto summary = [](int entries, qint64 count) {
            QVariantList histogram;
            for (int i = 0; i < entries; ++i)
                histogram << 1;
            return QVariant(QVariantMap{{"histogram", histogram}, {"ratingCount", count}, {"average", 3.0}});
        };
        // Without ratings the unit is hidden altogether. The histogram needs ten bars and at least
        // ten ratings: 9 ratings are too few, 10 are enough, and five bars are refused even with
        // 100 ratings.
        QVERIFY(!RatingsUnit::shown(summary(10, 0)));
        QVERIFY(!RatingsUnit::histogram(summary(10, 9)));
        QVERIFY(RatingsUnit::histogram(summary(10, 10)));
        QVERIFY(!RatingsUnit::histogram(summary(5, 100)));
        QVERIFY(!RatingsUnit::shown(QVariant()));
    }

    // --- the own rating -----------------------------------------------------------------------

    void rateIsShownAtOnceAndRolledBack()
    {
        signIn();
        ReviewsBlockState block;
        block.setContentId(kTitle);
        block.setMine({{"rating", 4}, {"body", ""}, {"hasSpoilers", false}});
        QCOMPARE(block.rating(), std::optional<int>(4));
        QSignalSpy changed(&block, &ReviewsBlockState::changed);

        // Holding the PUT keeps the write in flight for as long as the test wants, so the rating
        // shown before any answer, the busy state and the ignored calls can all be checked without
        // a race.
        m_service->hold(reviewPath(kTitle), "PUT");
        block.rate(7);
        QCOMPARE(block.rating(), std::optional<int>(7));
        QVERIFY(block.busy());
        block.rate(9); // ignored while busy
        block.rate(11);
        QTRY_COMPARE(m_service->count(reviewPath(kTitle)), 1);
        // The result is the number of held requests let go. One means that the two calls made
        // while busy did not send anything of their own.
        QCOMPARE(m_service->release(reviewPath(kTitle), "PUT"), 1);
        QTRY_VERIFY(!block.busy());
        QCOMPARE(block.rating(), std::optional<int>(7));
        QCOMPARE(changed.count(), 1);
        // The body names only the rating. Text and spoiler mark are not sent along, so a rating
        // cannot overwrite a written review with an older copy.
        QVERIFY(m_service->log(reviewPath(kTitle)).last().json() == Json({{"rating", 7}}));

        m_service->script(reviewPath(kTitle), {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "PUT");
        block.rate(2);
        QCOMPARE(block.rating(), std::optional<int>(2));
        QTRY_VERIFY(!block.busy());
        // The rollback goes to 7, the last value the service accepted, and not to the 4 that
        // setMine() gave at the start.
        QCOMPARE(block.rating(), std::optional<int>(7));
        // Still one signal after two writes: changed is sent for the accepted write alone, neither
        // when the rating is first shown nor when it is taken back. A reload tied to it thus runs
        // only when the service has something new.
        QCOMPARE(changed.count(), 1);
    }

    void removeRating_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("with a written review: PUT") << "A fine long review." << QByteArray("PUT");
        // Two spaces stand for a body that is not empty but has no text. It must count as no
        // written review, so the whole entry is deleted.
        QTest::newRow("without: DELETE") << "  " << QByteArray("DELETE");
    }

    void removeRating()
    {
        QFETCH(QString, body);
        QFETCH(QByteArray, method);
        signIn();
        ReviewsBlockState block;
        block.setContentId(kTitle);
        block.setMine({{"rating", 6}, {"body", body}, {"hasSpoilers", true}});
        block.removeRating();
        // The rating disappears before any answer has come; the same check after the wait shows
        // that the accepted removal does not bring it back.
        QVERIFY(!block.rating());
        QTRY_VERIFY(!block.busy());
        QVERIFY(!block.rating());
        const auto log = m_service->log(reviewPath(kTitle));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().method, method);
        // With a text to keep, the removal sends the whole review again with a null rating, so
        // body and spoiler mark have to be those that setMine() gave.
        if (method == "PUT")
            QVERIFY(log.first().json() == Json({{"rating", nullptr}, {"body", body.toStdString()}, {"hasSpoilers", true}}));
    }

    void removeWaitsForAPost()
    {
        signIn();
        ReviewsBlockState block;
        block.setContentId(kTitle);
        block.setMine({{"rating", 6}, {"body", "Older text of mine."}, {"hasSpoilers", false}});
        // A removal writes the body it knows from setMine(). During a post that is the older text,
        // and sending it could replace the review just being posted, so removal is blocked until
        // the post has ended.
        block.setPostInFlight(true);
        QVERIFY(!block.canRemove());
        block.removeRating();
        // That nothing is sent cannot be polled for, so the test gives a wrong request 100 ms to
        // arrive before it looks at the log.
        QTest::qWait(100);
        QCOMPARE(m_service->log(reviewPath(kTitle)).size(), 0);
        QCOMPARE(block.rating(), std::optional<int>(6));
        block.setPostInFlight(false);
        QVERIFY(block.canRemove());
    }

    void aNewMineIsTakenUnlessAWriteIsInFlight()
    {
        signIn();
        ReviewsBlockState block;
        block.setContentId(kTitle);
        block.setMine({{"rating", QVariant()}});
        QVERIFY(!block.rating());
        block.setMine({{"rating", 8}});
        QCOMPARE(block.rating(), std::optional<int>(8));
        m_service->hold(reviewPath(kTitle), "PUT");
        block.rate(3);
        // This is the case of a page reload that arrives with older data during a write. Taking
        // the 5 would make the stars jump away from the viewer's choice of 3, so the value is
        // ignored while busy.
        block.setMine({{"rating", 5}});
        QCOMPARE(block.rating(), std::optional<int>(3));
        m_service->release(reviewPath(kTitle), "PUT");
        QTRY_VERIFY(!block.busy());
    }

    // --- the composer -------------------------------------------------------------------------

    void composerCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<bool>("near");
        QTest::addColumn<bool>("canPost");
        // Two lengths are at work. The counter takes the text as typed, 2 + 9 + 2 = 13, while the
        // minimum of ten looks at the trimmed text, so 9 letters still need 1 more.
        QTest::newRow("nine letters with spaces") << "  abcdefghi  " << "13/4000" << "1 more to post" << false << false;
        QTest::newRow("ten letters") << "abcdefghij" << "10/4000" << "" << false << true;
        // Blank text cannot be posted, yet it gets no hint about missing characters, just as if
        // nothing had been typed.
        QTest::newRow("blank") << "   " << "3/4000" << "" << false << false;
        // Counter and minimum both use the length of the QString, where this emoji takes two
        // UTF-16 units: 2 on the counter and 10 - 2 = 8 still needed.
        QTest::newRow("an emoji counts 2") << QString::fromUtf8("\xF0\x9F\x98\x80") << "2/4000" << "8 more to post" << false
                                           << false;
        // The warning starts above 3,900, not at it, and does not stop the viewer from posting.
        QTest::newRow("3,900") << QString(3900, QLatin1Char('a')) << "3900/4000" << "" << false << true;
        QTest::newRow("3,901") << QString(3901, QLatin1Char('a')) << "3901/4000" << "" << true << true;
    }

    void composerCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(QString, needed);
        QFETCH(bool, near);
        QFETCH(bool, canPost);
        ComposerState composer;
        composer.setText(text);
        QCOMPARE(composer.counter(), counter);
        QCOMPARE(composer.needed(), needed);
        QCOMPARE(composer.nearLimit(), near);
        QCOMPARE(composer.canPost(), canPost);
    }

    void theLimitCountsPerceivedCharacters()
    {
        QCOMPARE(ComposerState::limited(QString(4001, QLatin1Char('a'))).size(), 4000);
        QCOMPARE(ComposerState::limited(QString(4000, QLatin1Char('a'))).size(), 4000);
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Here the limit differs from the counter: limited() counts what a reader sees as one
        // character. Of 4001 emoji it keeps 4000, which are 8000 units in the string, and it never
        // cuts one in half.
        const QString many = emoji.repeated(4001);
        QCOMPARE(ComposerState::perceivedLength(ComposerState::limited(many)), 4000);
        QCOMPARE(ComposerState::limited(many).size(), 8000);
    }

    void aFailedPostKeepsTheText()
    {
        signIn();
        ComposerState composer;
        composer.setContentId(kTitle);
        composer.setMine({{"rating", QVariant()}, {"body", ""}, {"hasSpoilers", false}});
        QSignalSpy posted(&composer, &ComposerState::posted);
        QSignalSpy replaced(&composer, &ComposerState::replaceText);
        composer.setText(QStringLiteral("  A thoughtful little review.  "));
        composer.setSpoilers(true);
        m_service->script(reviewPath(kTitle), {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "PUT");
        composer.post();
        QVERIFY(composer.busy());
        QVERIFY(!composer.canPost());
        QTRY_VERIFY(!composer.busy());
        QCOMPARE(posted.count(), 0);
        // The text keeps its outer spaces after the failure. Trimming applies to what is sent, not
        // to what the viewer has in the field.
        QCOMPARE(composer.text(), QStringLiteral("  A thoughtful little review.  "));
        QVERIFY(composer.spoilers());

        composer.post();
        QTRY_COMPARE(posted.count(), 1);
        QVERIFY(m_service->log(reviewPath(kTitle)).last().json() == Json({{"body", "A thoughtful little review."}, {"hasSpoilers", true}}));
        QVERIFY(composer.text().isEmpty());
        QVERIFY(!composer.spoilers());
        // The field is told to empty itself through replaceText, since the state's own text is
        // cleared without the field knowing. The last signal must carry an empty string.
        QCOMPARE(replaced.last().first().toString(), QString());
        // The page's reload brings the posted text back into the empty field.
        composer.setMine({{"rating", QVariant()}, {"body", "A thoughtful little review."}, {"hasSpoilers", true}});
        QCOMPARE(composer.text(), QStringLiteral("A thoughtful little review."));
        QVERIFY(composer.spoilers());
        // Typed text is never replaced.
        composer.setText(QStringLiteral("Something else entirely"));
        composer.setMine({{"body", "Yet another body here"}});
        QCOMPARE(composer.text(), QStringLiteral("Something else entirely"));
    }

    // --- votes and replies --------------------------------------------------------------------

    void reviewVotes()
    {
        signIn();
        const qint64 id = firstPage().first().id;
        const QString path = QStringLiteral("/svc/api/reviews/%1/vote").arg(id);
        ReviewCardState card;
        card.setReview(cardOf(id, 10, 0));

        // With the answer held back, the first vote is surely still open when the opposite vote is
        // cast, so only one request may reach the service.
        m_service->hold(path);
        card.castVote(1);
        QCOMPARE(card.score(), 11);
        QCOMPARE(card.vote(), 1);
        card.castVote(-1); // one vote at a time
        QTRY_COMPARE(m_service->count(path), 1);
        m_service->release(path);
        QTRY_VERIFY(!card.voting());
        QCOMPARE(card.vote(), 1); // the service's answer
        // The card began with a made-up score of 10, while the service answers with its own tally.
        // The later steps are therefore measured from the score it served and not from 11.
        const qint64 served = card.score();

        // Down on an up vote moves the score by 2.
        card.castVote(-1);
        QCOMPARE(card.score(), served - 2);
        QTRY_VERIFY(!card.voting());
        QVERIFY(m_service->log(path).last().json() == Json({{"value", -1}}));
        const qint64 down = card.score();

        // A tap on the lit arrow withdraws: a DELETE, and the empty answer keeps what is shown.
        card.castVote(-1);
        QCOMPARE(card.vote(), 0);
        QCOMPARE(card.score(), down + 1);
        QTRY_VERIFY(!card.voting());
        QCOMPARE(m_service->log(path).last().method, QByteArray("DELETE"));
        QCOMPARE(card.vote(), 0);
        QCOMPARE(card.score(), down + 1);

        // A failure puts the vote and score back.
        m_service->script(path, {Answer{.status = 404, .json = Json{{"message", "no"}}}});
        card.castVote(1);
        QCOMPARE(card.score(), down + 2);
        QTRY_VERIFY(!card.voting());
        QCOMPARE(card.vote(), 0);
        QCOMPARE(card.score(), down + 1);
    }

    // Checks what survives when a card is given new data. The id decides: the same id is an update
    // and keeps the revealed text and the open thread, another id means the card now shows a
    // different review and starts afresh.
    void cardUpdates()
    {
        ReviewCardState card;
        card.setReview(cardOf(1, 5, 0));
        card.setRevealed(true);
        card.setThreadOpen(true);
        // The count reported by a thread replaces the one the review came with, which was 0. The
        // label has three forms: "Reply" for none, "1 reply" and "3 replies".
        card.reportCount(3);
        QCOMPARE(card.repliesLabel(), QStringLiteral("3 replies"));
        card.setReview(cardOf(1, 7, 1)); // same review: new vote and score taken
        QCOMPARE(card.score(), 7);
        QVERIFY(card.revealed() && card.threadOpen());
        card.setReview(cardOf(2, 1, 0)); // another review: all reset
        QVERIFY(!card.revealed() && !card.threadOpen());
        QCOMPARE(card.repliesLabel(), QStringLiteral("Reply"));
        card.reportCount(1);
        QCOMPARE(card.repliesLabel(), QStringLiteral("1 reply"));
        QCOMPARE(card.metaLine(), QStringLiteral("ana · Mar 5, 2024"));
    }

    void replyVoteWithdrawSendsZero()
    {
        signIn();
        const qint64 reviewId = threadedReview();
        const ReplyPage replies = QCoro::waitFor(ReviewApi::replies(reviewId));
        QCOMPARE(replies.items.size(), 20); // the first 20 of more
        QVERIFY(replies.total > 20);
        ReviewReply shown;
        // Removed replies are passed over, because a vote on one sends nothing, as the end of this
        // test shows.
        for (const ReviewReply &r : replies.items)
            if (!r.removed) {
                shown = r;
                break;
            }
        const QString path = QStringLiteral("/svc/api/reviews/replies/%1/vote").arg(shown.id);
        ReplyVoteState vote;
        vote.setReply({{"id", shown.id}, {"score", shown.score}, {"myVote", 0}, {"removed", false}});
        vote.cast(1);
        QCOMPARE(vote.score(), shown.score + 1);
        QTRY_VERIFY(!vote.voting());
        QCOMPARE(vote.vote(), 1);
        // Casting the same direction again withdraws the vote. For a reply this is a request with
        // the value 0 on the same path, unlike a review's vote, which is withdrawn with a DELETE.
        vote.cast(1);
        QCOMPARE(vote.vote(), 0);
        QTRY_VERIFY(!vote.voting());
        QVERIFY(m_service->log(path).last().json() == Json({{"value", 0}}));
        QCOMPARE(vote.vote(), 0);
        QCOMPARE(vote.score(), shown.score);

        // An answer without a tally (an empty body) confirms the vote shown; only a failure puts
        // the old one back.
        m_service->script(path, {Answer{.body = QByteArray()}});
        vote.cast(-1);
        QCOMPARE(vote.vote(), -1);
        QTRY_VERIFY(!vote.voting());
        QCOMPARE(vote.vote(), -1);
        QCOMPARE(vote.score(), shown.score - 1);
        m_service->script(path, {Answer{.status = 404, .json = Json{{"message", "no"}}}});
        vote.cast(1);
        QCOMPARE(vote.vote(), 1);
        QTRY_VERIFY(!vote.voting());
        // The failed vote goes back to -1, the vote confirmed just before by the empty answer, and
        // not to the 0 the reply was loaded with.
        QCOMPARE(vote.vote(), -1);
        QCOMPARE(vote.score(), shown.score - 1);

        ReplyVoteState removed;
        removed.setReply({{"id", shown.id}, {"score", 0}, {"myVote", 0}, {"removed", true}});
        // The path already has requests from the votes above, so the test compares with the count
        // taken here instead of expecting zero.
        const int before = m_service->count(path);
        removed.cast(1);
        QTest::qWait(50);
        QCOMPARE(m_service->count(path), before);
    }

    void threadsLoadPostAndFail()
    {
        signIn();
        const qint64 reviewId = threadedReview();
        const QString replies = QStringLiteral("/svc/api/reviews/%1/replies").arg(reviewId);
        ReplyThreadState thread;
        thread.setReviewId(reviewId);
        // The spies are connected before load(), so that the count reported with the first answer
        // is not missed.
        QSignalSpy count(&thread, &ReplyThreadState::countReported);
        QSignalSpy cleared(&thread, &ReplyThreadState::clearField);
        thread.load();
        QCOMPARE(thread.phase(), QStringLiteral("loading"));
        QTRY_COMPARE(thread.phase(), QStringLiteral("loaded"));
        QCOMPARE(thread.replies().size(), 20);
        // The reported count is the thread's total of 24, although only 20 replies were loaded.
        // The label on the card would otherwise show too few.
        QCOMPARE(count.last().first().toLongLong(), 24);

        // A reply whose reload fails: the field was emptied, the failure is told.
        m_service->script(replies, {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "GET");
        thread.post(QStringLiteral("  Agreed!  "));
        QVERIFY(thread.posting());
        QTRY_VERIFY(!thread.posting());
        // The spy's count doubles as the marker for the next step: it must stay at 1 when the
        // following reply is refused.
        QCOMPARE(cleared.count(), 1);
        QVERIFY(lastBody(replies, "POST") == Json({{"body", "Agreed!"}}));

        // A refused reply keeps the text (no clearField).
        m_service->script(replies, {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "POST");
        thread.post(QStringLiteral("Second thought"));
        QTRY_VERIFY(!thread.posting());
        QCOMPARE(cleared.count(), 1);
        thread.post(QStringLiteral("   ")); // blank: nothing
        QVERIFY(!thread.posting());

        // A fresh state shows the other kind of failure, where the very first load is refused and
        // there are no replies to fall back on.
        ReplyThreadState failing;
        failing.setReviewId(reviewId);
        m_service->script(replies, {Answer{.status = 404, .json = Json{{"message", "no"}}}}, "GET");
        failing.load();
        QTRY_COMPARE(failing.phase(), QStringLiteral("failed"));
        QVERIFY(failing.replies().isEmpty());
    }

    // --- on the page ----------------------------------------------------------------------------

    void theBlockOnThePageWide()
    {
        signIn();
        openTitle();
        QQuickItem *block = named(QStringLiteral("reviewsBlock"));
        QVERIFY(block);
        scrollToItem(named(QStringLiteral("detailReviews")));
        scene.frame(QStringLiteral("reviews_wide_top"));

        // Rating by a click in the leftmost tenth of the stars: 1 (half a star).
        QQuickItem *stars = named(QStringLiteral("rateStars"));
        QVERIFY(stars);
        QCOMPARE(stars->width(), StarRatingMath::boxWidth(stars->property("size").toDouble()));
        // Two pixels from the left edge lie in the first of the ten zones, which gives the rating
        // 1, shown as 0.5 because two rating points make one star. The click near the right edge
        // further down gives 10, shown as 5.0.
        const QPointF left = stars->mapToScene(QPointF(2, stars->height() / 2));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, left.toPoint());
        QTRY_COMPARE(named(QStringLiteral("rateValue"))->property("text").toString(), QStringLiteral("0.5"));
        QTRY_VERIFY(!lastBody(reviewPath(kTitle), "PUT").is_null());
        QVERIFY(lastBody(reviewPath(kTitle), "PUT") == Json({{"rating", 1}}));
        const QPointF right = stars->mapToScene(QPointF(stars->width() - 2, stars->height() / 2));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, right.toPoint());
        QTRY_COMPARE(named(QStringLiteral("rateValue"))->property("text").toString(), QStringLiteral("5.0"));
        // Takes the pointer off the stars, so that nothing under it stays hovered in the steps and
        // frames that follow.
        QTest::mouseMove(scene.window, QPoint(scene.window->width() - 10, 10));

        // A read-only star row has no zones.
        QQuickItem *cardStars = named(QStringLiteral("reviewStars"));
        // Cards without a rating may show no stars, so the check runs only when a visible row was
        // found.
        if (cardStars)
            QVERIFY(!findVisible(cardStars, QStringLiteral("starZones")));

        // A thread opens with "Loading…", lists the replies and reloads when reopened.
        QQuickItem *toggle = named(QStringLiteral("repliesToggle"));
        QVERIFY(toggle);
        // The toggle found above is the first visible one, so the first review in the controller's
        // list is the one whose thread it opens.
        const qint64 reviewId = page()->visibleReviews().first().toMap().value("id").toLongLong();
        const QString replies = QStringLiteral("/svc/api/reviews/%1/replies").arg(reviewId);
        clickOnPage(toggle);
        QTRY_VERIFY(findVisible(screen(), QStringLiteral("replyField")));
        QTRY_VERIFY(m_service->count(replies) == 1);
        QTest::qWait(300);
        scrollToItem(toggle);
        scene.frame(QStringLiteral("reviews_wide_thread"));
        clickOnPage(toggle);
        QTRY_VERIFY(!findVisible(screen(), QStringLiteral("replyField")));
        // Opened again, the thread is made anew (its answer may come from the client's short
        // memory cache).
        clickOnPage(toggle);
        QTRY_VERIFY(findVisible(screen(), QStringLiteral("replyField")));
        QTRY_VERIFY(findVisible(screen(), QStringLiteral("threadNote")));

        // Share a review: the sheet, "Copied", the clipboard.
        QQuickItem *share = named(QStringLiteral("reviewShare"));
        QVERIFY(share);
        // Emptied first, so that the text found later can only have come from the sheet.
        QGuiApplication::clipboard()->clear();
        clickOnPage(share);
        QQuickItem *header = nullptr;
        QTRY_VERIFY((header = findVisible(topItem(), QStringLiteral("shareHeader"))));
        const QString name = page()->visibleReviews().first().toMap().value("displayName").toString();
        QVERIFY(header->property("text").toString().startsWith(QStringLiteral("Share <b>")));
        QVERIFY(header->property("text").toString().contains(QStringLiteral(" on ") + page()->detailTitle()));
        QCOMPARE(findVisible(topItem(), QStringLiteral("copyLinkLabel"))->property("text").toString(), QStringLiteral("Copy link"));
        scene.frame(QStringLiteral("share_sheet"));
        scene.click(findVisible(topItem(), QStringLiteral("copyLink")));
        QTRY_COMPARE(findVisible(topItem(), QStringLiteral("copyLinkLabel"))->property("text").toString(), QStringLiteral("Copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), m_service->origin() + QStringLiteral("/"));
        scene.frame(QStringLiteral("share_sheet_copied"));
        scene.click(findVisible(topItem(), QStringLiteral("moreShare")));
        // The second way to share copies two lines, the reviewer's name with the title and below
        // it the link. It replaces the bare link that was on the clipboard a moment ago.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     name + QStringLiteral(" on ") + page()->detailTitle() + QStringLiteral("\n") + m_service->origin() + "/");
        scene.click(findVisible(topItem(), QStringLiteral("closeShare")));
        QTRY_VERIFY(!findVisible(topItem(), QStringLiteral("shareHeader")));
        Q_UNUSED(name);
    }

    // The viewer types into the composer of the real page: the counts follow each key, "Post
    // review" sends what was typed, and the posted review comes back into the field, where an
    // edit typed on top of it is what the next post sends.
    void typingAndPostingAReviewOnThePage()
    {
        signIn();
        openTitle();
        QQuickItem *field = named(QStringLiteral("composerField"));
        QVERIFY(field);
        QTRY_COMPARE(field->property("text").toString(), QString()); // no review of the viewer's yet
        clickOnPage(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeInto(scene.window, "Too short");
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("Too short"));
        // The nine characters of "Too short" are one below the minimum, so the hint is shown and
        // the button is off. The next keys bring the text to 29, which hides the hint and enables
        // the button.
        QCOMPARE(named(QStringLiteral("composerCounter"))->property("text").toString(), QStringLiteral("9/4000"));
        QCOMPARE(named(QStringLiteral("composerNeeded"))->property("text").toString(), QStringLiteral("1 more to post ·"));
        QVERIFY(!named(QStringLiteral("postReview"))->isEnabled());
        typeInto(scene.window, ", but it grew on me.");
        const QString typed = QStringLiteral("Too short, but it grew on me.");
        QTRY_COMPARE(named(QStringLiteral("composerCounter"))->property("text").toString(),
                     QStringLiteral("%1/4000").arg(typed.size()));
        QVERIFY(!named(QStringLiteral("composerNeeded")));
        QVERIFY(named(QStringLiteral("postReview"))->isEnabled());
        scene.frame(QStringLiteral("reviews_composer_typed"));
        // This counts all requests on the path, reads included. More than this shows only that
        // something was sent; the check of the PUT body after it shows that it was the review.
        const int puts = int(m_service->log(reviewPath(kTitle)).size());
        scene.click(named(QStringLiteral("postReview")));
        QTRY_VERIFY(int(m_service->log(reviewPath(kTitle)).size()) > puts);
        QTRY_VERIFY(lastBody(reviewPath(kTitle), "PUT") == Json({{"body", typed.toStdString()}, {"hasSpoilers", false}}));
        // The page reloads the viewer's review: the posted text is back in the field.
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 10000);
        QTRY_COMPARE(named(QStringLiteral("composerCounter"))->property("text").toString(),
                     QStringLiteral("%1/4000").arg(typed.size()));

        // An edit typed at the end of the posted text is what the next post sends.
        scrollToItem(field);
        scene.click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // The click lands somewhere inside the text, so Ctrl+End moves the cursor behind the last
        // character. Without it the added words could end up in the middle.
        QTest::keyClick(scene.window, Qt::Key_End, Qt::ControlModifier);
        typeInto(scene.window, " Edited.");
        const QString edited = typed + QStringLiteral(" Edited.");
        QTRY_COMPARE(field->property("text").toString(), edited);
        QCOMPARE(named(QStringLiteral("composerCounter"))->property("text").toString(),
                 QStringLiteral("%1/4000").arg(edited.size()));
        scene.click(named(QStringLiteral("postReview")));
        QTRY_VERIFY(lastBody(reviewPath(kTitle), "PUT") == Json({{"body", edited.toStdString()}, {"hasSpoilers", false}}));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), edited, 10000);
        QVERIFY(snackTitle() != QLatin1String("That review didn't post"));
    }

    // The "aggregate" summary has no count of reviews of its own; the section's heading counts
    // them from the page's total, so a review posted on the page shows there.
    void theHeadingCountsAReviewPostedUnderTheAggregateSummary()
    {
        signIn();
        openTitle(kAggregateTitle);
        QQuickItem *section = named(QStringLiteral("detailReviews"));
        QVERIFY(section);
        QQuickItem *count = findVisible(section, QStringLiteral("sectionSubtitle"));
        // The heading item is fetched once and read again after the post, so the test also needs
        // the heading to stay in place while the reviews reload.
        QVERIFY(count);
        QCOMPARE(count->property("text").toString(), QStringLiteral("0"));
        QQuickItem *field = focusedComposer();
        QVERIFY(field);
        typeInto(scene.window, "Slow to start, then it would not let go.");
        QTRY_VERIFY(named(QStringLiteral("postReview"))->isEnabled());
        scene.click(named(QStringLiteral("postReview")));
        QTRY_COMPARE_WITH_TIMEOUT(findAll(screen(), QStringLiteral("reviewBody")).size(), 1, 10000);
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("1"));
        scrollToItem(section);
        scene.frame(QStringLiteral("reviews_aggregate_posted"));
    }

    // Posted again with its text unchanged (only marked as a spoiler), the review still comes
    // back into the field, with its mark.
    void aReviewPostedAgainUnchangedComesBackIntoTheField()
    {
        signIn();
        openTitle();
        QQuickItem *field = focusedComposer();
        QVERIFY(field);
        typeInto(scene.window, "Better the second time.");
        const QString typed = QStringLiteral("Better the second time.");
        scene.click(named(QStringLiteral("postReview")));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 10000);
        // Only the mark changes, so the reloaded body equals the one from the first post. A field
        // that reacted only to a changed body would stay empty after this second post.
        clickOnPage(named(QStringLiteral("spoilerSwitch")));
        scene.click(named(QStringLiteral("postReview")));
        QTRY_VERIFY(lastBody(reviewPath(kTitle), "PUT") == Json({{"body", typed.toStdString()}, {"hasSpoilers", true}}));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 10000);
        scrollToItem(field);
        scene.frame(QStringLiteral("reviews_posted_again"));
    }

    // Keys beyond 4,000 characters are refused in the field itself.
    void theFieldRefusesKeysPastTheLimit()
    {
        signIn();
        openTitle();
        QQuickItem *field = focusedComposer();
        QVERIFY(field);
        // Most of the text is set directly to save thousands of key clicks; only the last keys are
        // really typed. After 3,999 letters "b" fills the field, "c" and "d" are refused, and the
        // text ends with "ab".
        field->setProperty("text", QString(3999, QLatin1Char('a')));
        QTest::keyClick(scene.window, Qt::Key_End, Qt::ControlModifier);
        typeInto(scene.window, "bcd");
        QTRY_COMPARE(field->property("text").toString().size(), 4000);
        QVERIFY(field->property("text").toString().endsWith(QStringLiteral("ab")));
        QCOMPARE(named(QStringLiteral("composerCounter"))->property("text").toString(), QStringLiteral("4000/4000"));
        field->setProperty("text", QString());
    }

    // A change of the review list ("Show more", a rating and the reload after it) keeps every
    // card already shown: an open thread with a typed reply and a revealed spoiler stay as they
    // were. A post in a thread keeps the replies already shown, with the votes they show.
    void cardsAndRepliesStayWhenTheirListsChange()
    {
        signIn();
        openTitle();
        const QVariantList shown = page()->visibleReviews();
        QVERIFY(shown.size() >= 3);
        const QString firstId = shown.first().toMap().value("id").toString();
        // A QPointer turns null when its item is destroyed. This is how the later checks notice a
        // card that was rebuilt instead of kept, even if the new one looks the same.
        QPointer<QQuickItem> first = named(QStringLiteral("reviewCard_") + firstId);
        QVERIFY(first);
        // A revealed spoiler.
        QPointer<QQuickItem> spoiled;
        for (const QVariant &r : shown)
            if (r.toMap().value("hasSpoilers").toBool()) {
                spoiled = named(QStringLiteral("reviewCard_") + r.toMap().value("id").toString());
                break;
            }
        QVERIFY(spoiled);
        clickOnPage(findVisible(spoiled, QStringLiteral("spoilerToggle")));
        QTRY_VERIFY(findVisible(spoiled, QStringLiteral("reviewBodyRevealed")));
        // An open thread with a reply being typed.
        clickOnPage(findVisible(first, QStringLiteral("repliesToggle")));
        QQuickItem *replyField = nullptr;
        QTRY_VERIFY((replyField = findVisible(first, QStringLiteral("replyField"))));
        QTRY_VERIFY(findVisible(first, QStringLiteral("threadNote")));
        // The thread opens with a motion; a click that lands while the field still moves misses it.
        for (int attempt = 0; attempt < 5 && !replyField->hasActiveFocus(); ++attempt) {
            scene.click(replyField);
            (void)QTest::qWaitFor([&] { return replyField->hasActiveFocus(); }, 2000);
        }
        QVERIFY(replyField->hasActiveFocus());
        typeInto(scene.window, "Half a thought");
        QTRY_COMPARE(replyField->property("text").toString(), QStringLiteral("Half a thought"));

        // Run after each change of the list. Comparing the field's pointer as well as its text
        // makes sure that it is the same item and not a new one filled with the old words.
        const auto unchanged = [&] {
            QVERIFY(first);
            QVERIFY(spoiled);
            QVERIFY(findVisible(spoiled, QStringLiteral("reviewBodyRevealed")));
            QQuickItem *field = findVisible(first, QStringLiteral("replyField"));
            QVERIFY(field);
            QCOMPARE(field, replyField);
            QCOMPARE(field->property("text").toString(), QStringLiteral("Half a thought"));
        };

        // "Show more" adds cards below.
        const int before = int(page()->visibleReviews().size());
        clickOnPage(named(QStringLiteral("showMoreReviews")));
        QTRY_VERIFY_WITH_TIMEOUT(page()->visibleReviews().size() > before, 10000);
        // Each card has one votePill, so the test waits until there are as many cards as the
        // controller lists. Checking before that could miss cards still being rebuilt.
        QTRY_COMPARE(int(findAll(screen(), QStringLiteral("votePill")).size()), int(page()->visibleReviews().size()));
        unchanged();
        // A failed check inside the lambda leaves only the lambda, so the test has to ask for the
        // failure and stop itself.
        if (QTest::currentTestFailed())
            return;

        // A rating, and the reload of the reviews after it.
        const int reads = m_service->count(reviewPath(kTitle));
        QQuickItem *stars = named(QStringLiteral("rateStars"));
        scrollToItem(stars);
        const QPointF right = stars->mapToScene(QPointF(stars->width() - 2, stars->height() / 2));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, right.toPoint());
        QTRY_VERIFY(!lastBody(reviewPath(kTitle), "PUT").is_null());
        // The PUT of the rating counts on this path too, so one more request is not enough. With 2
        // before the click, the PUT makes 3 and only the reload makes it 4.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->count(reviewPath(kTitle)) > reads + 1, 10000);
        QTRY_VERIFY(page()->reviewsLoaded());
        QTest::mouseMove(scene.window, QPoint(scene.window->width() - 10, 10));
        unchanged();
        if (QTest::currentTestFailed())
            return;
        scrollToItem(first);
        scene.frame(QStringLiteral("reviews_kept_after_changes"));

        // The typed reply posted: it is the thread's first reply. A vote on it, then a second
        // post: the reply keeps its row and the vote it shows.
        const QString repliesPath = QStringLiteral("/svc/api/reviews/%1/replies").arg(firstId);
        scene.click(findVisible(first, QStringLiteral("postReply")));
        QTRY_VERIFY(lastBody(repliesPath, "POST") == Json({{"body", "Half a thought"}}));
        QTRY_COMPARE(replyField->property("text").toString(), QString());
        // Counting the up arrows counts the replies shown. Exactly one is expected, so this step
        // depends on the thread having had no replies before the post.
        QTRY_VERIFY_WITH_TIMEOUT(findAll(first, QStringLiteral("replyUp")).size() == 1, 10000);
        QPointer<QQuickItem> up = findAll(first, QStringLiteral("replyUp")).first();
        QQuickItem *replyRow = up->parentItem();
        // Climbs from the arrow to the row that holds it. The underscore in the prefix matters,
        // since names such as replyUp also begin with "reply".
        while (replyRow && !replyRow->objectName().startsWith(QLatin1String("reply_")))
            replyRow = replyRow->parentItem();
        QVERIFY(replyRow);
        QPointer<QQuickItem> row = replyRow;
        QQuickItem *score = findVisible(row, QStringLiteral("replyScore"));
        const QString scoreBefore = score->property("text").toString();
        clickOnPage(up);
        QTRY_VERIFY(up->property("lit").toBool());
        QTRY_VERIFY(score->property("text").toString() != scoreBefore);
        const QString scoreVoted = score->property("text").toString();
        scrollToItem(replyField);
        scene.click(replyField);
        QTRY_VERIFY(replyField->hasActiveFocus());
        typeInto(scene.window, "Second thought");
        QTRY_COMPARE(replyField->property("text").toString(), QStringLiteral("Second thought"));
        scene.click(findVisible(first, QStringLiteral("postReply")));
        QTRY_VERIFY(lastBody(repliesPath, "POST") == Json({{"body", "Second thought"}}));
        QTRY_VERIFY_WITH_TIMEOUT(findAll(first, QStringLiteral("replyUp")).size() == 2, 10000);
        // The row is checked before the score is read, because score is a plain pointer into that
        // row and would dangle if the row had been rebuilt.
        QVERIFY(row);
        QVERIFY(up);
        QVERIFY(up->property("lit").toBool());
        QCOMPARE(score->property("text").toString(), scoreVoted);
    }

    void theBlockOnThePageNarrow()
    {
        signIn();
        // The window is made narrow before the title opens, so the page is built in this layout
        // from the start instead of being rearranged later.
        QVERIFY(scene.resize(800, 800));
        openTitle();
        scrollToItem(named(QStringLiteral("detailReviews")));
        scene.frame(QStringLiteral("reviews_narrow"));
        QVERIFY(named(QStringLiteral("sortTabs")));
        clickOnPage(named(QStringLiteral("sortPill_newest")));
        QTRY_COMPARE(page()->reviewSort(), ReviewSort::newest);
        QTRY_VERIFY(page()->reviewsLoaded());
        // The window is shared by all tests, so it gets back the size that initTestCase() gave it.
        QVERIFY(scene.resize(1280, 800));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestDetailReviews)

#include "test_detail_reviews.moc"
