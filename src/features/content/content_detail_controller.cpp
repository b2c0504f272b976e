/*
 * Loads what a title's detail page shows and carries out the page's actions. start() and
 * retryDetail() go through load(), whose coroutines store their answers in members and emit the
 * signal that makes the views read again; onCatalogue() repeats a single load. Lists, streaming,
 * download, marks and sharing take the title from m_detail and do nothing until it is there. A
 * coroutine here that returns to members after an await first checks a QPointer, because the page
 * may have closed meanwhile.
 */
#include "features/content/content_detail_controller.h"

#include "core/api/api_exception.h"
#include "core/api/catalogue_updates.h"
#include "core/platform/system_share.h"
#include "core/session/auth_service.h"
#include "core/session/interactions_store.h"
#include "core/site/site.h"
#include "core/utils/format.h"
#include "core/utils/log.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/poster_action_slots.h"
#include "features/content/data/detail_api.h"
#include "features/content/data/review_api.h"
#include "features/content/detail_ratings.h"
#include "features/content/review_variants.h"
#include "features/content/guides/episode_guide_controller.h"
#include "features/content/sections/list_membership_api.h"
#include "features/content/sections/list_sheet.h"
#include "features/player/stream_launcher.h"

#include <QCoroSignal>

#include <memory>

namespace {

// Turns a caught exception into a short text for the log and m_detailError by throwing it again
// and sorting it by type. The pointer must not be null: std::rethrow_exception has no defined
// behaviour for that.
QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.faultClass();
    } catch (const FormatError &) {
        return QStringLiteral("malformed answer");
    } catch (...) {
        return QStringLiteral("failed");
    }
}

const QString kSignInFirst = QStringLiteral("Sign in first");
const QString kCheckConnection = QStringLiteral("Check your connection and try again.");

} // namespace

ContentDetailController::WarmStreamCatalogue &ContentDetailController::prefetchStreamCatalogue()
{
    // One slot for the whole process, built on first use, so it can be filled before a controller
    // exists.
    static WarmStreamCatalogue slot;
    return slot;
}

ContentDetailController::ContentDetailController(QObject *parent) : QObject(parent)
{
    // A mark changed anywhere in the store is passed on as this page's actionsChanged.
    connect(&InteractionsStore::instance(), &InteractionsStore::changed, this, &ContentDetailController::actionsChanged);
}

void ContentDetailController::setContentId(qint64 id)
{
    // Zero and negative ids become "no id", which contentId() reports as 0. Setting an id only
    // stores it; start() or retryDetail() does the loading.
    const std::optional<qint64> next = id > 0 ? std::optional(id) : std::nullopt;
    if (next == m_contentId)
        return;
    m_contentId = next;
    emit inputsChanged();
}

void ContentDetailController::setTitleHint(const QString &hint)
{
    if (hint == m_titleHint)
        return;
    m_titleHint = hint;
    emit inputsChanged();
}

void ContentDetailController::setBackdropHint(const QString &hint)
{
    if (hint == m_backdropHint)
        return;
    m_backdropHint = hint;
    emit inputsChanged();
}

void ContentDetailController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit inputsChanged();
}

// --- what the views read ---------------------------------------------------------------------

QVariant ContentDetailController::detailValue() const
{
    return m_detail ? QVariant::fromValue(*m_detail) : QVariant();
}

QString ContentDetailController::detailTitle() const
{
    // The hint stands in until the detail arrives, so the page can show a title at once.
    // backdropUrl() does the same with its hint.
    return m_detail ? m_detail->title : m_titleHint;
}

QString ContentDetailController::plot() const
{
    return m_detail ? m_detail->plotSummary : QString();
}

QString ContentDetailController::backdropUrl() const
{
    return m_detail ? m_detail->backdropUrl() : m_backdropHint;
}

QString ContentDetailController::youTubeId() const
{
    return m_detail ? m_detail->youTubeId().value_or(QString()) : QString();
}

QString ContentDetailController::trailerUrl() const
{
    return m_detail ? m_detail->trailerUrl.value_or(QString()) : QString();
}

bool ContentDetailController::isSeries() const
{
    // Every type other than MOVIE counts as a series. Before the detail is loaded the answer is
    // false, so false alone doesn't mean a film.
    return m_detail && m_detail->contentType != QLatin1String("MOVIE");
}

QString ContentDetailController::contentType() const
{
    return m_detail ? m_detail->contentType : QString();
}

int ContentDetailController::seasonCount() const
{
    return m_detail ? m_detail->seasonCount : 0;
}

int ContentDetailController::episodeCount() const
{
    return m_detail ? m_detail->episodeCount : 0;
}

QVariantList ContentDetailController::metaParts() const
{
    if (!m_detail)
        return {};
    const ContentDetail &d = *m_detail;
    const auto part = [](const QString &kind, const QString &text) {
        return QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("text"), text}};
    };
    // The type pill always comes first; a rating, year, runtime or genre list that is empty or
    // zero adds no part, so the row has one to five entries.
    QVariantList parts{part(QStringLiteral("pill"), d.typeLabel)};
    if (!d.ratingText.isEmpty())
        parts << part(QStringLiteral("star"), oneDecimalRating(d.ratingText));
    if (d.year > 0)
        parts << part(QStringLiteral("part"), QString::number(d.year));
    if (d.runtimeMinutes > 0)
        parts << part(QStringLiteral("part"), formatRuntime(d.runtimeMinutes));
    // At most three genres are named; mid() simply returns fewer when the title has fewer.
    if (!d.genres.isEmpty())
        parts << part(QStringLiteral("part"), d.genres.mid(0, 3).join(QStringLiteral(", ")));
    return parts;
}

QVariantMap ContentDetailController::ratings() const
{
    return m_detail ? ratingsStripInputs(*m_detail) : QVariantMap{};
}

QString ContentDetailController::shareText() const
{
    if (!m_detail)
        return {};
    return m_detail->title + QLatin1Char('\n') + serviceOrigin() + QStringLiteral("/content/")
           + QString::number(m_detail->contentId);
}

QVariantList ContentDetailController::similar() const
{
    QVariantList out;
    // Not loaded yet and loaded without results both give an empty list; similarLoaded() tells
    // them apart.
    if (!m_similar)
        return out;
    for (const SimilarItem &item : *m_similar)
        out << QVariantMap{{QStringLiteral("title"), item.title},
                           {QStringLiteral("posterUrl"), item.posterUrl()},
                           {QStringLiteral("contentId"), item.contentId.value_or(0)},
                           {QStringLiteral("contentType"), item.contentType.value_or(QString())},
                           {QStringLiteral("ratingText"), item.ratingText},
                           {QStringLiteral("year"), item.year}};
    return out;
}

// --- loads ------------------------------------------------------------------------------------

std::optional<qint64> ContentDetailController::pageId() const
{
    // The id that was set wins over that of the loaded detail, which serves only when none was
    // set.
    if (m_contentId)
        return m_contentId;
    if (m_detail)
        return m_detail->contentId;
    return std::nullopt;
}

void ContentDetailController::start()
{
    // Runs once per controller: a second pass would connect onCatalogue() again, and each
    // announcement would then start its load twice.
    if (m_started)
        return;
    m_started = true;
    if (m_detail) {
        m_detail.reset();
        emit detailChanged();
    }
    load();
    connect(&CatalogueUpdates::instance(), &CatalogueUpdates::announced, this, &ContentDetailController::onCatalogue);
}

void ContentDetailController::load()
{
    // Without an id nothing is requested and the sections stay in their loading state.
    if (!m_contentId)
        return;
    const qint64 id = *m_contentId;
    // Side by side: none waits for another.
    loadDetail(id);
    loadSimilar(id);
    loadReviews(id);
    loadListMembership(id);
    // retryDetail() keeps a detail that is already loaded, so warming need not wait for the new
    // answer. When loadDetail() calls it again, m_catalogueWarmed makes that a no-op.
    if (m_detail)
        warmStreamCatalogue();
}

void ContentDetailController::warmStreamCatalogue()
{
    if (m_catalogueWarmed || !m_detail)
        return;
    // Set before the handler runs, so the title is warmed at most once per controller, however
    // often the detail reloads.
    m_catalogueWarmed = true;
    if (const auto warm = prefetchStreamCatalogue().handler())
        warm(m_detail->contentId, m_detail->contentType != QLatin1String("MOVIE"));
}

QCoro::Task<void> ContentDetailController::loadDetail(qint64 id)
{
    const QPointer<ContentDetailController> self(this);
    std::optional<ContentDetail> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await fetchDetail(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Uses only the parameter and a local, so it may run before self is checked.
        qCDebug(lcContent).noquote() << "fetch failed for" << id << ":" << failureText(failure);
        // A failed reload leaves the detail on screen as it was; the error is recorded only when
        // there is nothing to show.
        if (!self || m_detail)
            co_return;
        m_detailError = failureText(failure);
        emit detailChanged();
        co_return;
    }
    if (!self)
        co_return;
    // An error left from an earlier try needs no reset here, since detailFailed() is true only
    // while m_detail is empty.
    m_detail = std::move(loaded);
    emit detailChanged();
    warmStreamCatalogue();
}

QCoro::Task<void> ContentDetailController::loadSimilar(qint64 id)
{
    const QPointer<ContentDetailController> self(this);
    QList<SimilarItem> items;
    try {
        items = co_await fetchSimilar(id);
    } catch (...) {
        // A failure counts as loaded with no titles, so the section leaves its loading state
        // instead of showing an error.
        items.clear();
    }
    if (!self)
        co_return;
    m_similar = std::move(items);
    emit similarChanged();
}

QCoro::Task<void> ContentDetailController::loadListMembership(qint64 id)
{
    // Lists belong to an account, so nothing is asked for when signed out and the flag keeps its
    // value.
    if (!AuthService::instance().isSignedIn())
        co_return;
    const QPointer<ContentDetailController> self(this);
    try {
        const QSet<qint64> lists = co_await fetchListsContaining(id);
        if (!self)
            co_return;
        const bool member = !lists.isEmpty();
        if (member != m_inAnyList) {
            m_inAnyList = member;
            emit actionsChanged();
        }
    } catch (...) {
        // The flag stays as it was.
    }
}

void ContentDetailController::reviewListAndStateChanged()
{
    // For changes that replace the list itself. Changes to the paging or sort state alone can emit
    // just reviewsChanged, which leaves the review cards standing.
    emit reviewListChanged();
    emit reviewsChanged();
}

void ContentDetailController::onCatalogue(const QString &path)
{
    const auto id = pageId();
    if (!id)
        return;
    // Whole paths are compared, not prefixes: for id 7, "/api/content/7" reloads the detail and
    // "/api/content/7/similar" the similar titles, while "/api/content/70" matches nothing.
    const QString content = QStringLiteral("/api/content/") + QString::number(*id);
    if (path == content)
        loadDetail(*id);
    else if (path == content + QStringLiteral("/similar"))
        loadSimilar(*id);
    else if (path == QStringLiteral("/api/reviews/content/") + QString::number(*id))
        loadReviews(*id);
}

// --- actions ----------------------------------------------------------------------------------

void ContentDetailController::retryDetail()
{
    if (!m_contentId)
        return;
    // Clearing the optionals puts the sections back into loading. This must come before load(), or
    // the resets could wipe answers that have just been stored.
    m_detailError.reset();
    m_similar.reset();
    m_reviews.reset();
    m_reviewsHasMore = false;
    m_reviewsExpanded = false;
    emit detailChanged();
    emit similarChanged();
    reviewListAndStateChanged();
    load();
}

void ContentDetailController::snack(const QString &title, const QString &detail, bool error)
{
    // m_view becomes null by itself when the item is destroyed; the message is then dropped.
    if (m_view)
        showAppSnackBar(m_view, {title, detail, error ? AppSnackKind::Error : AppSnackKind::Info, {}});
}

void ContentDetailController::editLists()
{
    editListsNow(); // not awaited
}

QCoro::Task<void> ContentDetailController::editListsNow()
{
    if (!m_detail || !m_view)
        co_return;
    if (!AuthService::instance().isSignedIn()) {
        snack(kSignInFirst, QStringLiteral("Your lists live with your account."), false);
        co_return;
    }
    const QPointer<ContentDetailController> self(this);
    // Copied before the await, because a catalogue update may replace m_detail while the sheet is
    // open.
    const qint64 id = m_detail->contentId;
    const std::optional<bool> answer = co_await showListMembershipSheet(m_view, id);
    if (!self)
        co_return;
    // The sheet closed without saying whether the title is in a list, so membership is fetched
    // again.
    if (!answer) {
        loadListMembership(id);
        co_return;
    }
    if (*answer != m_inAnyList) {
        m_inAnyList = *answer;
        emit actionsChanged();
    }
}

void ContentDetailController::stream()
{
    streamNow(); // not awaited
}

QCoro::Task<void> ContentDetailController::streamNow()
{
    // m_streaming also serves as the lock: a second tap during a launch returns here.
    if (m_streaming || !m_detail || !m_view)
        co_return;
    const QPointer<ContentDetailController> self(this);
    m_streaming = true;
    emit actionsChanged();
    // Called when the launch reports that it settled and again when it ends. The flag check avoids
    // a needless signal, and self covers a page closed in between.
    const auto settle = [self] {
        if (self && self->m_streaming) {
            self->m_streaming = false;
            emit self->actionsChanged();
        }
    };
    // A copy, since a reload may replace m_detail while the launch is running.
    const ContentDetail detail = *m_detail;
    // Every argument is named before the launch is awaited: GCC 12 destroys a temporary built
    // in the awaited call twice.
    QQuickItem *view = m_view;
    const std::optional<QString> image = detail.backdropUrl();
    StreamRequest request;
    request.onSettled = settle;
    auto launch = startStream(view, detail.contentId, image, detail.title, std::move(request));
    co_await launch;
    settle();
}

QCoro::Task<void> ContentDetailController::streamEpisode(QString seasonKey, int episodeIndex)
{
    if (!m_detail || !m_view)
        co_return;
    // Completes at the first of the launch settling or ending, once; the episode guide shows its
    // own busy state until then.
    auto latch = std::make_shared<SettleLatch>();
    // Holds the latch by value, so it lives until both the launch and the waiting side are done
    // with it, whichever ends first.
    const auto settle = [latch] { latch->open(); };
    const ContentDetail detail = *m_detail;
    // Runs detached from the caller. The values go in as parameters, which the coroutine frame
    // copies; captures would die with the temporary lambda at the end of this statement, while the
    // launch is still suspended.
    [](QPointer<QQuickItem> view, ContentDetail d, QString key, int index,
       std::function<void()> onSettled) -> QCoro::Task<void> {
        // Named before the await (GCC 12 destroys an awaited call's temporaries twice).
        const std::optional<QString> image = d.backdropUrl();
        StreamRequest request{index, key, onSettled};
        auto launch = startStream(view, d.contentId, image, d.title, std::move(request));
        co_await launch;
        // Covers a launch that ends without having reported that it settled, which would otherwise
        // keep the caller waiting.
        onSettled();
    }(m_view, detail, std::move(seasonKey), episodeIndex, settle);
    // The launch may have settled before its first suspension. The signal would then already be
    // past, and waiting for it would never finish.
    if (latch->isOpen())
        co_return;
    co_await qCoro(latch.get(), &SettleLatch::opened);
}

void ContentDetailController::attachGuide(QObject *guide)
{
    // Null or an object of another type gives a null cast and is ignored.
    auto *controller = qobject_cast<EpisodeGuideController *>(guide);
    if (!controller)
        return;
    // The guide keeps the handler and may call it after this controller is gone; the task then
    // completes at once.
    const QPointer<ContentDetailController> self(this);
    controller->setPlayHandler([self](QString seasonKey, int episodeIndex) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // self is read only before the await: it lives in the lambda object, not in the coroutine
        // frame, so it must not be relied on afterwards.
        auto task = self->streamEpisode(std::move(seasonKey), episodeIndex);
        co_await task;
    });
}

void ContentDetailController::download()
{
    if (!m_detail || !m_view)
        return;
    // The slot may be unfilled; the download tile then does nothing.
    const auto open = PosterActionSlots::showDownloadSheet().handler();
    if (!open)
        return;
    const ContentDetail &d = *m_detail;
    open(m_view, d.contentId, d.contentType != QLatin1String("MOVIE"), d.backdropUrl(), int(d.runtimeMinutes), d.title);
}

void ContentDetailController::toggle(const QString &kind)
{
    toggleNow(kind); // not awaited
}

QCoro::Task<void> ContentDetailController::toggleNow(QString kind)
{
    // A word that names no interaction gives an empty optional and ends the call without a
    // message.
    const auto interaction = interactionFromPathWord(kind);
    if (!interaction || !m_detail)
        co_return;
    if (!AuthService::instance().isSignedIn()) {
        snack(kSignInFirst, QStringLiteral("Your watchlist lives with your account."), false);
        co_return;
    }
    const QPointer<ContentDetailController> self(this);
    bool failed = false;
    try {
        co_await InteractionsStore::instance().toggle(*interaction, m_detail->contentId);
    } catch (...) {
        failed = true;
    }
    // self is checked as well, since snack() reads m_view. A toggle that succeeds needs no signal
    // here: the store's changed signal reaches the views through the constructor's connection.
    if (failed && self)
        snack(QStringLiteral("That didn't save"), kCheckConnection, true);
}

void ContentDetailController::share()
{
    if (!m_detail)
        return;
    const ShareOutcome outcome = SystemShare::share({shareText(), m_detail->title, m_detail->title});
    // Copying leaves nothing visible on screen, so this outcome gets a message; the others pass
    // silently.
    if (outcome == ShareOutcome::copiedToClipboard)
        snack(QStringLiteral("Copied to clipboard"), QStringLiteral("The title and its link are ready to paste."), false);
}

#include "moc_content_detail_controller.cpp"
