// The player's open road: the engine's table, the start of a stream or a downloaded file, the
// reopens (a renewed link, the recovery without the cache, a reopen from where playback was), and
// in one place what every open re-applies afterwards (_reapplyAfterOpen).

#include "features/player/player_controller.h"
#include "features/player/player_texts.h"

#include "core/api/api_exception.h"
#include "core/session/continue_watching.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/qoe_fault.h"
#include "features/player/data/player_data_log.h"
#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/mpv_player.h"
#include "features/player/player_health.h"
#include "features/player/player_lifetime.h"
#include "features/player/stream_lease.h"

#include <QFileInfo>

#include <iterator>
#include <vector>

namespace {

constexpr char kAbandoned[] = "abandoned";
constexpr char kNothingToPlay[] = "Nothing to play here.";
constexpr char kPremiumOnly[] = "Streaming is included with Premium.";
constexpr char kTryAgain[] = "Could not start playback. Try again.";
constexpr char kVideoFailed[] = "The video could not start.";

// Subtitle lines of release groups and sites that advertise themselves are dropped.
const QString &subtitleAdFilter()
{
    static const QString filter = QStringList{
        QStringLiteral("opensubtitles"),
        QStringLiteral("subscene"),
        QStringLiteral("podnapisi"),
        QStringLiteral("addic7ed"),
        QStringLiteral("saveanilluminati"),
        QStringLiteral("yts\\s*\\.\\s*(mx|lt|ag|am)"),
        QStringLiteral("yify"),
        QStringLiteral("rarbg"),
        QStringLiteral("advertise your (product|brand)"),
        QStringLiteral("become a? ?vip member"),
        QStringLiteral("watch any video online"),
        QStringLiteral("support us and become"),
    }.join(QLatin1Char(','));
    return filter;
}

QString claimFailureText(const ApiException &e)
{
    if (e.failure() != ApiFailure::none)
        return QString::fromLatin1(kUnreachable);
    if (e.status() == 401 || e.status() == 403)
        return QString::fromLatin1(kPremiumOnly);
    if (e.status() == 429)
        return QString::fromLatin1(kTryAgain);
    return e.message();
}

StreamClaim claimOf(const StreamOption &option, std::optional<qint64> contentId, const QString &title)
{
    return StreamClaim{.channelId = option.channelId, .contentId = contentId, .messageId = option.messageId,
                       .sizeBytes = option.sizeBytes, .title = title};
}

using PlayerLifetime::detached;

} // namespace

QCoro::Task<void> PlayerController::_tune()
{
    QPointer<PlayerController> self(this);
    MpvPlayer *player = _player;
    const std::pair<QString, QString> table[] = {
        {QStringLiteral("hwdec"), QStringLiteral("auto-safe")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("sub-auto"), QStringLiteral("fuzzy")},
        {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
        {QStringLiteral("alang"), _tracks.audioLanguage},
        {QStringLiteral("sub-filter-regex"), subtitleAdFilter()},
        {QStringLiteral("sub-filter-regex-enable"), QStringLiteral("yes")},
        {QStringLiteral("sub-filter-sdh"), _tracks.dialogueOnly ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("sub-codepage"), subCodepageProperty(_tracks.subCodepage)},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-secs"), QStringLiteral("60")},
        {QStringLiteral("cache-pause-initial"), QStringLiteral("no")},
        {QStringLiteral("cache-pause"), QStringLiteral("yes")},
        {QStringLiteral("cache-pause-wait"), QStringLiteral("2")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("67108864")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("50331648")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("8")},
        {QStringLiteral("hr-seek"), QStringLiteral("no")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("yes")},
        {QStringLiteral("demuxer-lavf-analyzeduration"), QStringLiteral("2")},
        {QStringLiteral("demuxer-lavf-probesize"), QStringLiteral("8388608")},
        {QStringLiteral("stream-lavf-o"),
         QStringLiteral("reconnect=1,reconnect_streamed=1,reconnect_delay_max=5,multiple_requests=1")},
        {QStringLiteral("user-agent"),
         QStringLiteral("Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/131.0 Mobile Safari/537.36")},
    };
    // All of the table goes out at once: the engine applies it in order, and the answers come
    // back together instead of one event-loop turn each while the screen is being built.
    std::vector<QCoro::Task<void>> settings;
    settings.reserve(std::size(table));
    for (const auto &[name, value] : table)
        settings.push_back(player->setProperty(name, value));
    // Every answer is awaited, also after the screen went: a disposed player answers at once.
    for (QCoro::Task<void> &setting : settings) {
        try {
            co_await std::move(setting);
        } catch (const std::exception &) {
            // One property the engine refuses leaves the rest of the table to apply.
        }
    }
    if (!self)
        co_return;
    _tuned = true;
}

int PlayerController::startTarget(const std::optional<QString> &fileKey) const
{
    if (_startAt > 0 || _startOver || !_arguments.contentId || !_services.continueWatching)
        return 0;
    std::optional<int> episode;
    if (_arguments.series)
        episode = _series.episodeIndex;
    return _services.continueWatching->positionFor(*_arguments.contentId, _series.seasonKey, episode, fileKey);
}

QCoro::Task<void> PlayerController::_start()
{
    _tracks.subsWarmed = false;
    _resetForStart();
    _applyAudioDelay();
    if (_isLocal())
        co_await _startLocal();
    else
        co_await _startStream();
}

QCoro::Task<void> PlayerController::_startStream()
{
    QPointer<PlayerController> self(this);
    StreamApi *streams = _services.streams;
    const auto current = _quality.current();
    if (!current) {
        showError(QString::fromLatin1(kNothingToPlay), false);
        co_return;
    }
    std::optional<QString> failure;
    bool retryable = false;
    try {
        StreamSession session;
        if (auto held = _lease->takeHeld())
            session = *held;
        else
            session = co_await streams->claim(claimOf(*current, _arguments.contentId, _arguments.title));
        if (!self || _leaving) {
            streams->close(session.sessionToken, QString::fromLatin1(kAbandoned));
            co_return;
        }
        _lease->adopt(session);
        _ready = true;
        _error.reset();
        rebuild();

        const double target = _startAt > 0 ? _startAt : double(startTarget(current->fileKey()));
        _startAt = 0;
        _startOver = false;
        _userPaused = false;
        _pastStart = false;
        _progressed = false;
        _reach.reset();
        _reach.seekedTo(toMicros(target));
        _videoWidth.reset();
        if (target > 0)
            _resumeFloor = target;
        MpvPlayer *player = _player;
        _openedOnce = true;
        // The table goes in before the open, also when a pre-warmed claim was at hand at once.
        if (_tuning) {
            const SharedTask<void> tuning = *_tuning;
            co_await tuning;
        }
        if (!self)
            co_return;
        // After the table, whose values are those of the screen's construction. Both go out at
        // once; the engine applies them in order.
        auto alang = _applyAlang();
        auto codepage = _applySubCodepage();
        co_await alang;
        if (!self)
            co_return;
        co_await codepage;
        if (!self)
            co_return;
        co_await player->videoOutput(!_softwareRender);
        if (!self)
            co_return;
        co_await player->open(session.url, target > 0 ? std::optional(target) : std::nullopt, true);
        if (!self)
            co_return;
        ReopenCarry carry;
        carry.position = target;
        auto reapplying = _reapplyAfterOpen(OpenRoad::streamStart, carry);
        co_await reapplying;
        if (!self)
            co_return;
        // A renewal asked for while the open was under way (the viewer came back to the app near
        // the expiry) is already due sooner, or has renewed the link: it holds.
        _lease->keepRenewed(session);
        if (_arguments.series)
            _loadVariants();
    } catch (const ApiException &e) {
        QoeFault::record(QStringLiteral("stream_claim_refused"), QStringLiteral("player"), e.faultClass());
        failure = claimFailureText(e);
        retryable = e.failure() != ApiFailure::none;
    } catch (const MpvError &e) {
        if (isDisposedPlayerError(std::current_exception()))
            co_return;
        qCWarning(lcPlayerData) << "the stream did not open:" << e.what();
        failure = QString::fromLatin1(kStreamFailed);
    } catch (const std::exception &) {
        failure = QString::fromLatin1(kStreamFailed);
    }
    if (failure && self)
        showError(*failure, retryable);
}

QCoro::Task<void> PlayerController::_startLocal()
{
    QPointer<PlayerController> self(this);
    const QString path = _localPath();
    const QFileInfo file(path);
    // The size the download expected applies only to the file the screen was opened with, not
    // to another episode of a downloaded run.
    const std::optional<qint64> expected =
        path == _arguments.local->path ? _arguments.local->expectedBytes : std::nullopt;
    if (const auto verdict = judgeLocalBytes(file.exists(), expected, file.exists() ? file.size() : 0)) {
        QoeFault::record(QStringLiteral("download_permanent_fail"), QStringLiteral("player"), verdict->detail);
        showError(verdict->message, false);
        co_return;
    }
    std::optional<LocalEpisodeIdentity> identity;
    if (_series.localRun)
        if (const auto episode = _series.localRun->current())
            identity = localEpisodeIdentity(episode->label);
    const bool seriesWithoutIdentity = (_arguments.local->isSeries || _series.localRun) && !identity;
    double target = _startAt;
    if (target <= 0 && !_startOver && _arguments.contentId && !seriesWithoutIdentity && _services.continueWatching)
        target = _services.continueWatching->positionFor(
            *_arguments.contentId, identity ? std::optional(identity->seasonKey) : std::nullopt,
            identity ? std::optional(identity->episode) : std::nullopt, std::nullopt);
    _startAt = 0;
    _startOver = false;
    if (target > 0)
        _resumeFloor = target;
    _pastStart = false;
    _progressed = false;
    _reach.reset();
    _reach.seekedTo(toMicros(target));
    _videoWidth.reset();
    _ready = true;
    rebuild();
    MpvPlayer *player = _player;
    try {
        if (_tuning) {
            const SharedTask<void> tuning = *_tuning;
            co_await tuning;
        }
        if (!self)
            co_return;
        co_await player->videoOutput(!_softwareRender);
        if (!self)
            co_return;
        co_await player->open(path, target > 0 ? std::optional(target) : std::nullopt, true);
    } catch (const std::exception &) {
        if (isDisposedPlayerError(std::current_exception()) || !self)
            co_return;
        // Whatever the engine said, what the viewer can act on is the state of the file.
        showError(_localDiskFace(), false);
        co_return;
    }
    if (!self)
        co_return;
    ReopenCarry carry;
    carry.position = target;
    auto reapplying = _reapplyAfterOpen(OpenRoad::localStart, carry);
    co_await reapplying;
}

void PlayerController::videoFailed(const QString &text)
{
    showError(text.isEmpty() ? QString::fromLatin1(kVideoFailed) : text, false);
}

PlayerController::ReopenCarry PlayerController::_carryOver() const
{
    ReopenCarry carry;
    if (!_player)
        return carry;
    carry.position = _player->position();
    carry.playing = _player->playing();
    carry.audio = _player->currentTrack(QStringLiteral("audio"));
    carry.subtitle = _player->currentTrack(QStringLiteral("sub"));
    return carry;
}

QCoro::Task<void> PlayerController::_reapplyAfterOpen(OpenRoad road, ReopenCarry carry)
{
    QPointer<PlayerController> self(this);
    MpvPlayer *player = _player;
    const std::function<QCoro::Task<void>()> rate = [player, r = _rate]() { return player->setRate(r); };
    switch (road) {
    case OpenRoad::streamStart:
        // A new file: the preferred audio and an added subtitle follow it once it lists its
        // tracks. A failure here fails the start.
        _tracks.audioAfterOpen = true;
        _tracks.subtitleAfterOpen = _tracks.subtitle.has_value();
        _onTrackList();
        if (_userPaused)
            co_await player->pause();
        if (!self)
            co_return;
        if (carry.position > 0)
            _armResumeFallback(carry.position);
        if (_rate != 1.0)
            co_await player->setRate(_rate);
        co_return;
    case OpenRoad::localStart:
        if (carry.position > 0)
            _armResumeFallback(carry.position);
        if (_rate != 1.0) {
            try {
                co_await PlayerLifetime::runSafely(rate);
            } catch (const std::exception &) {
            }
        }
        co_return;
    case OpenRoad::sameEngine:
        break;
    }
    // The same title again in the same engine: the tracks in force before come back under their
    // numbers, except an added file or library subtitle, which does not outlive the reopen under
    // its old number and is added again.
    const std::function<QCoro::Task<void>()> audioBack = [player, audio = carry.audio]() {
        return player->selectAudioTrack(audio ? std::optional(audio->id) : std::nullopt);
    };
    const std::function<QCoro::Task<void>()> subtitleBack = [player, subtitle = carry.subtitle]() {
        return player->selectSubtitleTrack(subtitle ? std::optional(subtitle->id) : std::nullopt);
    };
    try {
        if (carry.audio)
            co_await PlayerLifetime::runSafely(audioBack);
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (_tracks.subtitle) {
        auto reselect = _reselectSubtitle();
        co_await reselect;
    } else if (carry.subtitle) {
        try {
            co_await PlayerLifetime::runSafely(subtitleBack);
        } catch (const std::exception &) {
        }
    }
    if (!self)
        co_return;
    _warmSubtitles();
    if (_rate != 1.0) {
        try {
            co_await PlayerLifetime::runSafely(rate);
        } catch (const std::exception &) {
        }
    }
}

QCoro::Task<bool> PlayerController::_reopenOnRenewal(StreamSession from, StreamSession renewed)
{
    QPointer<PlayerController> self(this);
    MpvPlayer *player = _player;
    if (!player)
        co_return false;
    if (player->completed()) {
        // The item has played to its end: the lease is kept, but reopening would take the viewer
        // back from the end (and hide the next-episode prompt).
        co_return true;
    }
    const ReopenCarry carry = _carryOver();
    const QString url = renewed.url;
    const std::function<QCoro::Task<void>()> reopen = [player, url, position = carry.position,
                                                       playing = carry.playing]() {
        return player->open(url, position, playing);
    };
    bool open = false;
    try {
        open = co_await PlayerLifetime::runSafely(reopen);
    } catch (const std::exception &) {
        // The old link keeps playing; the health checks take over when it ends.
    }
    if (!open || !self || !_lease->isCurrent(from))
        co_return false;
    _resumeFloor = carry.position;
    auto reapplying = _reapplyAfterOpen(OpenRoad::sameEngine, carry);
    co_await reapplying;
    if (!self)
        co_return false;
    bool seeked = false;
    try {
        seeked = co_await PlayerLifetime::seekSafely(player, carry.position);
    } catch (const std::exception &) {
        seeked = true; // a refused seek leaves the open's own start in force
    }
    co_return seeked && self;
}

QCoro::Task<void> PlayerController::_reopenFromHere(QString reason, std::optional<double> from)
{
    _startAt = from.value_or(_player ? _player->position() : 0);
    _lease->end(reason);
    co_await _start();
}

QCoro::Task<void> PlayerController::_reopenWithSoftwareDecode(QString reason)
{
    _health->markSoftwareDecode();
    if (_player)
        detached(PlayerLifetime::runSafely([player = _player]() {
                     return player->setProperty(QStringLiteral("hwdec"), QStringLiteral("no"));
                 }),
                 "software decoding");
    co_await _reopenFromHere(std::move(reason));
}

QCoro::Task<void> PlayerController::_recoverWithoutCache()
{
    _health->dropHeldError();
    const auto &session = _lease->session();
    if (!_mounted() || !session || session->url.isEmpty() || !_player)
        co_return;
    QPointer<PlayerController> self(this);
    MpvPlayer *player = _player;
    const double target = _resumeFloor > 0 ? _resumeFloor : _startAt;
    ReopenCarry carry = _carryOver();
    carry.position = target;
    carry.playing = !_userPaused;
    _health->resetForReopen();
    _videoWidth.reset();
    _progressed = false;
    _reach.reset();
    _reach.seekedTo(toMicros(target));
    _pastStart = false;
    const QString url = session->url;
    const std::function<QCoro::Task<void>()> reopen = [player, url, target, play = carry.playing]() {
        return player->open(url, target > 0 ? std::optional(target) : std::nullopt, play);
    };
    bool opened = false;
    try {
        opened = co_await PlayerLifetime::runSafely(reopen);
    } catch (const std::exception &) {
        co_return;
    }
    if (!opened || !self)
        co_return;
    if (_error) {
        _error.reset();
        _errorRetryable = false;
        rebuild();
    }
    if (target > 0)
        _armResumeFallback(target);
    auto reapplying = _reapplyAfterOpen(OpenRoad::sameEngine, carry);
    co_await reapplying;
}
