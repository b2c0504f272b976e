// The title page's reviews: the summary and the viewer's own review, the first page and the pages
// after it in the chosen order, and the fold that shows the first few.

#include "features/content/content_detail_controller.h"

#include "features/content/data/review_api.h"
#include "features/content/review_variants.h"

#include <QPointer>

namespace {

// Shared detail line of the message shown when a further page fails; a failed first page shows no
// message.
const QString kMoreReviewsDetail = QStringLiteral("Check your connection and try again.");

} // namespace

// The fold closes when more pages exist or when it hides at least three loaded reviews. Without a
// further page, one or two reviews past kCollapsedReviews are shown outright. size() is signed, so
// a shorter list gives a negative difference and stays open.
bool ContentDetailController::reviewsCollapsed() const
{
    return m_reviews && !m_reviewsExpanded && (m_reviewsHasMore || m_reviews->size() - kCollapsedReviews >= 3);
}

bool ContentDetailController::reviewsShowMore() const
{
    // Either hidden or unfetched reviews keep the button; showMoreReviews deals with them in that
    // same order.
    return reviewsCollapsed() || m_reviewsHasMore;
}

QVariantList ContentDetailController::visibleReviews() const
{
    // A list not loaded yet and a loaded empty list look the same to the caller here.
    if (!m_reviews)
        return {};
    return reviewVariants(reviewsCollapsed() ? m_reviews->mid(0, kCollapsedReviews) : *m_reviews);
}

QVariant ContentDetailController::summary() const
{
    return summaryVariant(m_summary);
}

QVariantMap ContentDetailController::mine() const
{
    return mineVariant(m_myReview);
}

QString ContentDetailController::reviewSortName() const
{
    return m_reviewSort == ReviewSort::top ? QStringLiteral("top") : QStringLiteral("newest");
}

QString ContentDetailController::reviewCountLabel() const
{
    // The summary also counts reviews that are not loaded; without one, the label falls back to
    // the loaded rows.
    if (m_summary)
        return QString::number(m_summary->reviewCount);
    return QString::number(m_reviews ? m_reviews->size() : 0);
}

QList<ReviewItem> ContentDetailController::mapReviews(const QList<ApiReview> &items, const MyReviewState &mine) const
{
    QList<ReviewItem> out;
    out.reserve(items.size());
    // Votes come from the viewer's state, keyed by review id; a review missing there gets 0.
    for (const ApiReview &review : items)
        out << reviewFromApi(review, review.username, int(mine.myVotes.value(review.id, 0)));
    return out;
}

QCoro::Task<void> ContentDetailController::loadReviews(qint64 id)
{
    // The controller can be destroyed while a request is pending, so the guard is tested after the
    // awaits.
    const QPointer<ContentDetailController> self(this);
    // Raising the generation makes every older load, further pages included, drop its result.
    const int generation = ++m_reviewsGen;
    // The own review runs beside the page; its failure is the empty state.
    auto mineTask = [](qint64 contentId) -> QCoro::Task<MyReviewState> {
        // The id is a parameter, not a capture: the lambda is gone after this statement, but
        // parameters are copied into the coroutine frame.
        try {
            co_return co_await fetchMyReview(contentId);
        } catch (...) {
            co_return MyReviewState::empty();
        }
    }(id);
    std::optional<ReviewPage> page;
    try {
        page = co_await fetchReviews(id, m_reviewSort);
    } catch (...) {
    }
    // Awaited even when the page failed. No member is touched between the two awaits, as the
    // controller may already be gone.
    const MyReviewState mine = co_await std::move(mineTask);
    // The pointer is tested first, because reading m_reviewsGen needs a living controller.
    if (!self || generation != m_reviewsGen)
        co_return;
    if (!page) {
        // An empty list rather than a null one marks the load as finished. The earlier summary and
        // own review stay.
        m_reviews = QList<ReviewItem>{};
        m_reviewsHasMore = false;
        m_loadingMoreReviews = false;
        reviewListAndStateChanged();
        co_return;
    }
    m_summary = page->summary;
    // Kept so that loadMoreReviews can fill in votes without asking for them again.
    m_myReview = mine;
    m_reviewsHasMore = page->hasMore;
    m_loadingMoreReviews = false;
    m_reviews = mapReviews(page->items, mine);
    reviewListAndStateChanged();
}

QCoro::Task<void> ContentDetailController::loadMoreReviews(qint64 id)
{
    // The flag stops a second press from fetching the same offset twice.
    if (m_loadingMoreReviews || !m_reviews || !m_reviewsHasMore)
        co_return;
    const QPointer<ContentDetailController> self(this);
    // Read but not raised: a reload cancels this page, while this page never cancels a reload.
    const int generation = m_reviewsGen;
    const QList<ReviewItem> loaded = *m_reviews;
    m_loadingMoreReviews = true;
    emit reviewsChanged();
    std::optional<ReviewPage> page;
    try {
        // The offset is the number of reviews already loaded, so 10 loaded rows ask for the page
        // starting at 10.
        page = co_await fetchReviews(id, m_reviewSort, int(loaded.size()));
    } catch (...) {
    }
    // A superseded page leaves the loading flag alone; the newer loadReviews clears it.
    if (!self || generation != m_reviewsGen)
        co_return;
    m_loadingMoreReviews = false;
    // The list and m_reviewsHasMore stay as they were, so pressing the button again retries the
    // same offset.
    if (!page) {
        emit reviewsChanged();
        snack(QStringLiteral("Couldn't load more reviews"), kMoreReviewsDetail, true);
        co_return;
    }
    m_reviews = loaded + mapReviews(page->items, m_myReview);
    m_reviewsHasMore = page->hasMore;
    reviewListAndStateChanged();
}

void ContentDetailController::reloadReviews()
{
    // The old list stays visible until the new page arrives, unlike in setReviewSort.
    if (const auto id = pageId())
        loadReviews(*id);
}

void ContentDetailController::setReviewSort(const QString &name)
{
    // Every name other than "newest" selects the top order.
    const ReviewSort sort = name == QLatin1String("newest") ? ReviewSort::newest : ReviewSort::top;
    const auto id = pageId();
    if (sort == m_reviewSort || !id)
        return;
    m_reviewSort = sort;
    // Dropping the list keeps reviews in the old order from showing under the new one; loadReviews
    // then outdates any pending page.
    m_reviews.reset();
    m_reviewsHasMore = false;
    m_reviewsExpanded = false;
    reviewListAndStateChanged();
    loadReviews(*id);
}

void ContentDetailController::showMoreReviews()
{
    const auto id = pageId();
    if (!id)
        return;
    // The first press only unfolds what is loaded; a later one fetches.
    if (reviewsCollapsed()) {
        m_reviewsExpanded = true;
        m_reviewsJustExpanded = true;
        reviewListAndStateChanged();
        return;
    }
    loadMoreReviews(*id);
}

void ContentDetailController::clearJustExpanded()
{
    // Without a pending mark, no change signal is sent.
    if (!m_reviewsJustExpanded)
        return;
    m_reviewsJustExpanded = false;
    emit reviewsChanged();
}
