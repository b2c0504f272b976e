/*
 * Loads the replies to one review and posts new ones, both as coroutines that resume on this
 * object. Each successful read replaces the whole reply list, sets the phase to "loaded" and
 * reports the total. The object may be destroyed while a request is pending, so a guarded pointer
 * is tested after an await before members are touched.
 */
#include "features/content/reply_thread_state.h"

#include "core/widgets/app_snack_bar.h"
#include "features/content/data/review_api.h"
#include "features/content/review_variants.h"

ReplyThreadState::ReplyThreadState(QObject *parent) : QObject(parent) {}

void ReplyThreadState::setReviewId(qint64 id)
{
    if (id == m_reviewId)
        return;
    m_reviewId = id;
    emit inputsChanged();
}

void ReplyThreadState::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit inputsChanged();
}

void ReplyThreadState::load()
{
    loadNow(); // not awaited
}

void ReplyThreadState::post(const QString &text)
{
    postNow(text); // not awaited
}

QCoro::Task<void> ReplyThreadState::loadNow()
{
    const QPointer<ReplyThreadState> self(this);
    std::optional<ReplyPage> page;
    try {
        // An exception leaves page empty, and that alone marks the failure further down.
        page = co_await ReviewApi::replies(m_reviewId);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!page) {
        m_phase = QStringLiteral("failed");
        m_replies.clear();
        emit threadChanged();
        co_return;
    }
    m_phase = QStringLiteral("loaded");
    m_replies = replyVariants(page->items);
    emit threadChanged();
    emit countReported(page->total);
}

// The text is taken by value because the coroutine outlives the call to post(), whose argument is
// only a reference.
QCoro::Task<void> ReplyThreadState::postNow(QString typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || m_posting)
        co_return;
    const QPointer<ReplyThreadState> self(this);
    // Set before the first await, so a second call made while the request is pending returns at
    // the check above.
    m_posting = true;
    emit threadChanged();
    bool failed = false;
    std::optional<ReplyPage> page;
    try {
        co_await ReviewApi::reply(m_reviewId, text);
        if (!self)
            co_return;
        // Emitted as soon as the service accepts the reply, before the list is read again.
        emit clearField();
        page = co_await ReviewApi::replies(m_reviewId);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_posting = false;
    if (failed || !page) {
        emit threadChanged();
        if (m_view)
            showAppSnackBar(m_view, {QStringLiteral("That reply didn't post"),
                                     QStringLiteral("Your text is still here — try again."), AppSnackKind::Error, {}});
        co_return;
    }
    m_phase = QStringLiteral("loaded");
    m_replies = replyVariants(page->items);
    emit threadChanged();
    emit countReported(page->total);
}

#include "moc_reply_thread_state.cpp"
