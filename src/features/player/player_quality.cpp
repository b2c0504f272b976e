// Moving to another copy of what plays without losing the place, the copies of an episode in
// the sibling variants of its season, and the quality panel's rows and answers.

#include "features/player/player_quality.h"
#include "features/player/player_controller.h"
#include "features/player/stream_lease.h"
#include "features/player/player_texts.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/navigation/navigator.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/qoe_fault.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/data/quality_rows.h"
#include "features/player/mpv_player.h"
#include "features/player/player_lifetime.h"
#include "features/player/stream_upkeep.h"
#include "core/utils/settle_latch.h"

#include <QCoroSignal>
#include <QRandomGenerator>
#include <QQuickItem>
#include <QTimer>

#include <memory>

#include <algorithm>

namespace {


// Completes after delayMs on the scheduler's time (tests move it by hand).
QCoro::Task<void> waitOn(Scheduler &scheduler, qint64 delayMs)
{
    // A latch, not QTimer::timeout: QCoro hands a queued wait a null reference for Qt's private
    // signal argument.
    std::unique_ptr<SettleLatch> due(new SettleLatch);
    // The coroutine frame owns the latch, so the raw pointer in the callback stays valid until the
    // wait completes. The isOpen() check below covers a callback that has already run inside
    // schedule(): its signal would have gone out before the wait began, and the wait would not
    // end.
    scheduler.schedule(delayMs, due.get(), [latch = due.get()] { latch->open(); });
    if (!due->isOpen())
        co_await qCoro(due.get(), &SettleLatch::opened);
}

// Claims a copy; a 429 with a short or missing Retry-After is tried once more after the pause
// the upkeep rules give. Touches nothing of the screen, which may be gone by the time it ends.
QCoro::Task<StreamSession> claimOnceMore(StreamApi *streams, Scheduler *scheduler, StreamClaim request)
{
    // Filled in the handler and used after it, because C++ forbids co_await inside a catch block;
    // the pause and the second claim therefore stand outside the try.
    std::optional<std::chrono::milliseconds> delay;
    try {
        auto first = streams->claim(request);
        StreamSession session = co_await first;
        co_return session;
    } catch (const ApiException &e) {
        const auto retryAfter = e.retryAfter()
            ? std::optional(std::chrono::duration_cast<std::chrono::milliseconds>(*e.retryAfter()))
            : std::nullopt;
        // An empty delay means no second attempt: the bare throw passes the first ApiException on,
        // with its status and fault class, to whoever awaits the claim. The random number lies in
        // [0, 1).
        delay = claimRetryDelay(e.status(), retryAfter, QRandomGenerator::global()->generateDouble());
        if (!delay)
            throw;
    }
    auto pause = waitOn(scheduler ? *scheduler : Scheduler::system(), delay->count());
    co_await pause;
    // No try surrounds this attempt, so a second refusal goes straight to the caller and there is
    // no third.
    auto second = streams->claim(request);
    StreamSession session = co_await second;
    co_return session;
}

// Flattens a row into named values. The keys are plain strings, so the compiler will not catch a
// key renamed here but not where the map is read.
QVariantMap alternateMap(const QualityAlternateRow &row)
{
    return {{QStringLiteral("index"), row.index},     {QStringLiteral("fileKey"), row.fileKey},
            {QStringLiteral("headline"), row.headline}, {QStringLiteral("badges"), row.badges},
            {QStringLiteral("detail"), row.detail},   {QStringLiteral("selected"), row.selected}};
}

} // namespace

// ---- the copies ----

std::optional<StreamOption> QualityState::current() const
{
    // The default index is 0 even while there are no options, so the upper bound matters as much
    // as the lower one.
    if (index < 0 || index >= options.size())
        return std::nullopt;
    return options.at(index);
}

std::optional<int> QualityState::indexOf(const QString &fileKey) const
{
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].fileKey() == fileKey)
            return int(i);
    return std::nullopt;
}

// The options arrive sorted by quality, so the copy of the wanted variant need not come first.
// With variants A, B, C and the key B the index becomes 1; with a key that none of them carries it
// stays 0.
void QualityState::replace(QList<StreamOption> next, const std::optional<QString> &variantKey)
{
    options = std::move(next);
    index = 0;
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).variantKey == variantKey) {
            index = int(i);
            break;
        }
}

void QualityState::replaceKeeping(QList<StreamOption> next)
{
    // Taken by value before the list is overwritten, because the old index means nothing in the
    // new list. If a 720p copy was in force at 0 and a 1080p one now sorts ahead of it, the file
    // key finds the 720p copy again at 1.
    const auto before = current();
    options = std::move(next);
    index = 0;
    if (before)
        index = indexOf(before->fileKey()).value_or(0);
}

// Leaves index alone: the caller moves it once the new copy is claimed, so a failed switch keeps
// the old copy in force. Each true must be answered by end(), or every later request would just be
// queued.
bool QualityState::begin(int to)
{
    if (to == index || to < 0 || to >= options.size())
        return false;
    if (switching) {
        // The latest request wins; it is served once the switch in flight ends.
        queued = to;
        return false;
    }
    switching = true;
    return true;
}

std::optional<int> QualityState::end()
{
    switching = false;
    // Emptying the queue while reading it serves a request once. If 0 and then 1 are asked for
    // during a switch to 2, this returns 1; if the waiting request names the copy now in force,
    // nothing is left to do.
    const std::optional<int> waiting = std::exchange(queued, std::nullopt);
    if (waiting && *waiting != index)
        return waiting;
    return std::nullopt;
}

// ---- the switch ----

QCoro::Task<StreamSession> PlayerController::_claimForSwitch(StreamOption option)
{
    // The request is passed by value into the coroutine's own frame, so the returned task does not
    // depend on this local.
    const StreamClaim request{.channelId = option.channelId, .contentId = _arguments.contentId,
                              .messageId = option.messageId, .sizeBytes = option.sizeBytes,
                              .title = _arguments.title};
    return claimOnceMore(_services.streams, _services.scheduler, request);
}

QCoro::Task<void> PlayerController::_switchQuality(int index)
{
    if (!_quality.begin(index))
        co_return;
    QPointer<PlayerController> self(this);
    // The failure is held back so that end() runs whether the switch worked or threw; otherwise
    // the state would stay at switching. It is rethrown last, for the caller.
    std::exception_ptr failure;
    try {
        auto guarded = _switchQualityGuarded(index);
        co_await guarded;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        // end() must come before the queued switch starts, or begin() would put that request
        // straight back in the queue. The queued switch is not awaited, so its outcome does not
        // reach this caller.
        const std::optional<int> queued = _quality.end();
        if (queued && _mounted())
            _switchQuality(*queued);
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Claims the new copy first and lets go of the old one only after that, so a refused claim leaves
// playback as it was and merely shows a message.
QCoro::Task<void> PlayerController::_switchQualityGuarded(int index)
{
    QPointer<PlayerController> self(this);
    StreamApi *streams = _services.streams;
    // The option is copied and the stream API pointer kept before the wait: the list may be
    // replaced meanwhile, and the screen's members cannot be read once it is gone.
    const StreamOption option = _quality.options.at(index);
    std::optional<StreamSession> fresh;
    try {
        auto claim = _claimForSwitch(option);
        fresh = co_await claim;
    } catch (const ApiException &e) {
        QoeFault::record(QStringLiteral("stream_claim_refused"), kPlayerArea, e.faultClass());
        if (self)
            _tellSwitchFailed();
        co_return;
    } catch (const std::exception &) {
        if (self)
            _tellSwitchFailed();
        co_return;
    }
    // The claim succeeded but nobody will play it, so the session is closed here instead of being
    // left open.
    if (!self || _leaving) {
        streams->close(fresh->sessionToken, QStringLiteral("abandoned"));
        co_return;
    }
    // Progress and position are taken while the old copy is still the one in force. _startAt then
    // makes the new copy begin where the old one stood.
    _recordProgress();
    _resetStallGuard();
    _startAt = _player ? _player->position() : 0;
    _lease->end(QStringLiteral("quality-switch"));
    // The old session has to be ended before the new one is handed over, and the handover has to
    // precede _start(), which is to use this claim.
    _lease->holdForNextStart(*fresh);
    _quality.index = index;
    _error.reset();
    _aspect.reset();
    _errorRetryable = false;
    _series.followVariantOf(option);
    rebuild();
    auto start = _start();
    co_await start;
}

void PlayerController::_switchQualityTo(const StreamOption &option)
{
    // Goes by file key, as positions shift when sibling copies join the list. A file that is no
    // longer listed is ignored.
    if (const auto index = _quality.indexOf(option.fileKey()))
        _switchQuality(*index);
}

void PlayerController::_tellSwitchFailed()
{
    if (!_mounted())
        return;
    // The index has not moved on a failed claim, so this is still the copy being played. A
    // resolution of 720p gives "Still playing the 720p copy."
    const auto current = _quality.current();
    const auto resolution = current ? current->resolution() : std::nullopt;
    _qualitySnack(QStringLiteral("Couldn't switch quality"),
                  resolution ? QStringLiteral("Still playing the ") + *resolution + QStringLiteral(" copy.")
                             : QStringLiteral("Still playing the copy you were on."),
                  true);
}

void PlayerController::_qualitySnack(const QString &title, const QString &detail, bool error)
{
    QQuickItem *view = qobject_cast<QQuickItem *>(parent());
    // Without a parent item the message goes on the navigator's stack; with neither it is dropped.
    if (!view && _navigator)
        view = _navigator->stack();
    if (view)
        showAppSnackBar(view, {title, detail, error ? AppSnackKind::Error : AppSnackKind::Success, {}});
}

// Fills the season cache with the sibling variants' episode lists, one request at a time, then
// rebuilds the options from it.
QCoro::Task<void> PlayerController::_loadVariants()
{
    if (!_arguments.series || !_series.seasonKey || !_arguments.contentId)
        co_return;
    QPointer<PlayerController> self(this);
    const QString seasonKey = *_series.seasonKey;
    const qint64 contentId = *_arguments.contentId;
    ApiClient &client = _services.client ? *_services.client : api();
    const QList<SeasonVariant> siblings = _arguments.series->catalogue.siblingsOf(seasonKey);
    if (siblings.size() < 2)
        co_return;
    // The season in force is put in the cache first, so the loop below skips it and does not fetch
    // it again.
    if (!_series.seasonCache.contains(seasonKey))
        _series.seasonCache.insert(seasonKey, _series.episodes);
    for (const SeasonVariant &sibling : siblings) {
        if (_series.seasonCache.contains(sibling.key))
            continue;
        QList<StreamEpisode> episodes;
        bool loaded = false;
        try {
            auto load = PremiumStreamApi::episodes(contentId, sibling.key, client);
            episodes = co_await load;
            loaded = true;
        } catch (const std::exception &) {
            // That variant's copy is missing from the panel; the next sibling is tried.
        }
        // Checked after every wait: once the viewer has moved to another season, these siblings no
        // longer belong to the episode being played.
        if (!self || _leaving || _series.seasonKey != seasonKey)
            co_return;
        if (loaded)
            _series.seasonCache.insert(sibling.key, episodes);
    }
    // Keeps the copy in force by its file key, since a newly found copy may sort ahead of it.
    _quality.replaceKeeping(_series.episodeOptions());
    rebuild();
}

// ---- the quality panel ----

void PlayerController::_pickQuality()
{
    _controlsLink->wake();
    emit panelRequested(QStringLiteral("quality"));
}

QVariantList PlayerController::qualityRows(const QStringList &expanded) const
{
    QVariantList out;
    const QSet<QString> keys(expanded.begin(), expanded.end());
    for (const QualityTierRow &row : qualityPanelRows(_quality.options, _quality.index, int(_audioChoices().size()), keys)) {
        QVariantList alternates;
        for (const QualityAlternateRow &alternate : row.alternates)
            alternates.append(alternateMap(alternate));
        out.append(QVariantMap{{QStringLiteral("key"), row.key},
                               {QStringLiteral("label"), row.label},
                               {QStringLiteral("index"), row.index},
                               {QStringLiteral("detail"), row.detail},
                               {QStringLiteral("selected"), row.selected},
                               {QStringLiteral("expanded"), row.expanded},
                               {QStringLiteral("canToggle"), row.canToggle},
                               {QStringLiteral("alternates"), alternates}});
    }
    return out;
}

void PlayerController::pickQualityRow(int index)
{
    // The lambda captures nothing and takes its values as parameters: parameters live in the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    // QCoro starts a task at the call, so self is still set when it is used.
    [](QPointer<PlayerController> self, int index) -> QCoro::Task<void> {
        try {
            auto switching = self->_switchQuality(index);
            co_await switching;
        } catch (const std::exception &) {
            // The start's own failure handling has shown what went wrong.
        }
    }(QPointer<PlayerController>(this), index);
}

void PlayerController::reportUnplayable()
{
    _reportProblem(PlaybackProblem::Unplayable);
    if (_mounted())
        _qualitySnack(QStringLiteral("Reported"), QStringLiteral("Thank you — the file it happened on went with it."),
                      false);
}
