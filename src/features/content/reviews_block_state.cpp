/*
 * Keeps the viewer's own rating for one content item and writes changes to the service. rateNow
 * and removeRatingNow show the new state first with the busy flag up, then either keep it and emit
 * changed(), or restore the previous rating and show an error. setMine feeds in the page's copy,
 * which gives way while a write is running.
 */
#include "features/content/reviews_block_state.h"

#include "core/widgets/app_snack_bar.h"
#include "features/content/data/review_api.h"

namespace {

std::optional<int> ratingOf(const QVariantMap &mine)
{
    const QVariant value = mine.value(QStringLiteral("rating"));
    // Without this test toInt() would turn a missing rating into 0, which lies outside 1 to 10.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toInt();
}

} // namespace

ReviewsBlockState::ReviewsBlockState(QObject *parent) : QObject(parent) {}

void ReviewsBlockState::setContentId(qint64 id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit inputsChanged();
}

void ReviewsBlockState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit inputsChanged();
}

void ReviewsBlockState::setMine(const QVariantMap &mine)
{
    const std::optional<int> before = ratingOf(m_mine);
    const bool first = !m_mineSet;
    m_mine = mine;
    m_mineSet = true;
    emit inputsChanged();
    // A new own rating from the page is taken unless a write of ours is in flight.
    const std::optional<int> next = ratingOf(mine);
    // Compared with the page's previous value, not just with the one shown, so a repeated old copy
    // cannot undo a fresh rating. If the page said 7 and the viewer has since set 9, another 7 is
    // ignored; a later 9 is already on show and emits nothing.
    if ((first || next != before) && !m_busy && next != m_rating) {
        m_rating = next;
        emit ratingChanged();
    }
}

void ReviewsBlockState::setPostInFlight(bool posting)
{
    if (posting == m_postInFlight)
        return;
    m_postInFlight = posting;
    emit inputsChanged();
    // canRemove depends on this flag but notifies through ratingChanged, so its bindings would go
    // stale without this second signal.
    emit ratingChanged();
}

void ReviewsBlockState::setShown(std::optional<int> rating, bool busy)
{
    if (rating == m_rating && busy == m_busy)
        return;
    // Both fields are set before the one signal, so its handlers see the rating and the busy flag
    // in step.
    m_rating = rating;
    m_busy = busy;
    emit ratingChanged();
}

void ReviewsBlockState::rate(int value)
{
    rateNow(value); // not awaited
}

void ReviewsBlockState::removeRating()
{
    removeRatingNow(); // not awaited
}

QCoro::Task<void> ReviewsBlockState::rateNow(int value)
{
    // The busy flag goes up before the await, so a second write started meanwhile ends here.
    if (m_busy || value < 1 || value > 10)
        co_return;
    const QPointer<ReviewsBlockState> self(this);
    const std::optional<int> previous = m_rating;
    setShown(value, true);
    bool ok = true;
    try {
        // Named before the await (GCC 12 destroys an awaited call's braced temporaries twice).
        const RatingEdit rating{value};
        co_await ReviewApi::putReview(m_contentId, rating, std::nullopt, std::nullopt);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        if (!self)
            co_return;
        setShown(previous, false);
        if (m_view)
            showAppSnackBar(m_view, {QStringLiteral("Couldn't save your rating"),
                                     QStringLiteral("Check your connection and try again."), AppSnackKind::Error, {}});
        co_return;
    }
    if (!self)
        co_return;
    // Nothing else changes m_rating while busy is set, so this is still the value that was sent;
    // only the flag drops.
    setShown(m_rating, false);
    emit changed();
}

QCoro::Task<void> ReviewsBlockState::removeRatingNow()
{
    if (!canRemove())
        co_return;
    const QPointer<ReviewsBlockState> self(this);
    const std::optional<int> previous = m_rating;
    // Copied before the signal and the await below, so the request carries the review as it stood
    // when the removal began, even if setMine runs meanwhile.
    const QString body = m_mine.value(QStringLiteral("body")).toString();
    const bool spoilers = m_mine.value(QStringLiteral("hasSpoilers")).toBool();
    setShown(std::nullopt, true);
    bool ok = true;
    try {
        // With a written review the rating alone is cleared and the review kept.
        if (!body.trimmed().isEmpty())
            co_await ReviewApi::putReview(m_contentId, RatingEdit::cleared(), body, spoilers);
        else
            co_await ReviewApi::deleteReview(m_contentId);
    } catch (...) {
        ok = false;
    }
    // Tested before either outcome is handled, since both touch members of an object that may have
    // been destroyed during the await.
    if (!self)
        co_return;
    if (!ok) {
        setShown(previous, false);
        if (m_view)
            showAppSnackBar(m_view, {QStringLiteral("Couldn't remove — try again"),
                                     QStringLiteral("Check your connection and try again."), AppSnackKind::Error, {}});
        co_return;
    }
    setShown(std::nullopt, false);
    emit changed();
}

#include "moc_reviews_block_state.cpp"
