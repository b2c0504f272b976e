#include "features/player/mpv_player.h"

#include "features/player/data/player_data_log.h"
#include "features/player/mpv_builtin_scripts.h"
#include "features/player/mpv_core.h"
#include "features/player/mpv_nodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <mpv/client.h>

#include <cmath>
#include <utility>

namespace {

constexpr char kProductName[] = "Quintaro";
constexpr char kDemuxerBytes[] = "67108864";
constexpr int kLogLinesKept = 200;

// Before initialisation: nothing outside the program decides what the core loads or runs, and
// no video until an output attaches.
constexpr std::pair<const char *, const char *> kBeforeInit[] = {
    {"vid", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"config", "no"},
};

// Only network protocols: with "file" a remote segment list could make the engine read local
// files.
constexpr char kLavfOptions[] =
    "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,protocol_whitelist=[http,https,tcp,tls,crypto]";

constexpr std::pair<const char *, const char *> kAfterInit[] = {
    {"idle", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
    {"audio-display", "no"},
    // Without a sound device the audio tracks stay selected (and their choice and delays with
    // them) instead of the engine dropping audio altogether.
    {"audio-fallback-to-null", "yes"},
    // The engine's own outputs without its SDL one: SDL's audio start and stop are not safe from
    // two threads, and two players (one closing as the next opens) each try it when no sound
    // server answers; a stop that raced a start hung the closing player's core for good, and the
    // window with it. SDL reaches the same servers these do, so no machine loses its sound.
    {"ao", "pipewire,pulse,alsa,jack"},
    {"network-timeout", "5"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"dither", "no"},
    {"cache", "yes"},
    {"cache-on-disk", "yes"},
    {"hr-seek", "yes"},
    {"hr-seek-framedrop", "no"},
    {"correct-downscaling", "no"},
    {"linear-downscaling", "no"},
    {"sigmoid-upscaling", "no"},
    {"hdr-compute-peak", "no"},
    // Direct rendering has the decoder's frames live in buffers the render thread hands out; a
    // player closed while a frame-threaded decoder still held some (an HEVC episode switched
    // away from) left the engine waiting on the render thread that was freeing its context, and
    // the window froze. Decoding into the engine's own memory costs one copy per frame.
    {"vd-lavc-dr", "no"},
    {"subs-fallback", "yes"},
    {"subs-with-matching-audio", "yes"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"title", kProductName},
    {"demuxer-max-bytes", kDemuxerBytes},
    {"demuxer-max-back-bytes", kDemuxerBytes},
    {"vo", "null"},
    {"demuxer-lavf-o", kLavfOptions},
    {"sub-ass", "no"},
    {"sub-visibility", "no"},
    {"secondary-sub-visibility", "no"},
};

enum Observed : quint64 {
    kPause = 1,
    kTimePos,
    kDuration,
    kPlaylistPos,
    kVolume,
    kSpeed,
    kCoreIdle,
    kPausedForCache,
    kCacheTime,
    kCacheBufferingState,
    kAudioParams,
    kAudioBitrate,
    kAudioDevice,
    kAudioDeviceList,
    kVideoParams,
    kTrackList,
    kEofReached,
    kIdleActive,
    kSubText,
    kSecondarySubText,
};

struct ObservedProperty {
    Observed id;
    const char *name;
    mpv_format format;
};

constexpr ObservedProperty kObserved[] = {
    {kPause, "pause", MPV_FORMAT_FLAG},
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kPlaylistPos, "playlist-playing-pos", MPV_FORMAT_INT64},
    {kVolume, "volume", MPV_FORMAT_DOUBLE},
    {kSpeed, "speed", MPV_FORMAT_DOUBLE},
    {kCoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE},
    {kCacheBufferingState, "cache-buffering-state", MPV_FORMAT_DOUBLE},
    {kAudioParams, "audio-params", MPV_FORMAT_NODE},
    {kAudioBitrate, "audio-bitrate", MPV_FORMAT_DOUBLE},
    {kAudioDevice, "audio-device", MPV_FORMAT_NODE},
    {kAudioDeviceList, "audio-device-list", MPV_FORMAT_NODE},
    {kVideoParams, "video-params", MPV_FORMAT_NODE},
    {kTrackList, "track-list", MPV_FORMAT_NODE},
    {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kIdleActive, "idle-active", MPV_FORMAT_FLAG},
    {kSubText, "sub-text", MPV_FORMAT_NODE},
    {kSecondarySubText, "secondary-sub-text", MPV_FORMAT_NODE},
};

constexpr char kOnLoad[] = "on_load";
constexpr char kOnUnload[] = "on_unload";
constexpr quint64 kHookLoad = 1;
constexpr quint64 kHookUnload = 2;

} // namespace

QString MpvPlayer::cacheFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/player");
    QDir().mkpath(folder);
    return folder;
}

MpvPlayer::MpvPlayer(QObject *parent) : QObject(parent), m_renderContext(std::make_shared<MpvReplyState>())
{
    m_renderContext->what = QStringLiteral("video output");
    m_core = MpvCore::create();
    if (!m_core) {
        qCWarning(lcPlayerData, "the engine could not create a player");
        return;
    }
    mpv_handle *h = m_core->handle();
    for (const auto &[name, value] : kBeforeInit) {
        if (mpv_set_option_string(h, name, value) < 0) {
            m_skippedOptions.append(QString::fromLatin1(name));
            qCWarning(lcPlayerData, "the engine refused the option %s; going on without it", name);
        }
    }
    // The disk cache needs its folder: without one every open fails.
    mpv_set_option_string(h, "cache-dir", cacheFolder().toUtf8().constData());
    switchOffBuiltInScripts(h);
    if (mpv_initialize(h) < 0) {
        qCWarning(lcPlayerData, "the engine could not start a player");
        m_core.reset();
        return;
    }
    for (const auto &[name, value] : kAfterInit) {
        if (mpv_set_property_string(h, name, value) < 0) {
            m_skippedOptions.append(QString::fromLatin1(name));
            qCInfo(lcPlayerData, "the engine has no option %s; going on without it", name);
        }
    }
    mpv_request_log_messages(h, "warn");
    for (const ObservedProperty &p : kObserved)
        mpv_observe_property(h, p.id, p.name, p.format);
    mpv_hook_add(h, kHookLoad, kOnLoad, 0);
    mpv_hook_add(h, kHookUnload, kOnUnload, 0);
    mpv_set_wakeup_callback(h, &MpvPlayer::wakeup, this);
}

MpvPlayer::~MpvPlayer()
{
    dispose();
}

mpv_handle *MpvPlayer::handle() const
{
    return m_core ? m_core->handle() : nullptr;
}

void MpvPlayer::wakeup(void *self)
{
    auto *player = static_cast<MpvPlayer *>(self);
    // One queued drain at a time; the drain empties the queue whatever woke it.
    if (!player->m_drainPosted.exchange(true))
        QMetaObject::invokeMethod(player, "drain", Qt::QueuedConnection);
}

void MpvPlayer::drain()
{
    m_drainPosted = false;
    QPointer<MpvPlayer> self(this);
    while (self && m_core) {
        mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

void MpvPlayer::handle(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *p = static_cast<const mpv_event_property *>(event.data);
        onPropertyChange(event.reply_userdata, p->data, p->format);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *m = static_cast<const mpv_event_log_message *>(event.data);
        MpvLogLine line{QString::fromUtf8(m->level), QString::fromUtf8(m->prefix),
                        QString::fromUtf8(m->text).trimmed()};
        m_log.append(line);
        if (m_log.size() > kLogLinesKept)
            m_log.removeFirst();
        if (m->log_level <= MPV_LOG_LEVEL_ERROR)
            emit errorMessage(line.text);
        else if (m->log_level == MPV_LOG_LEVEL_WARN)
            emit warningMessage(line.text);
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        finish(event.reply_userdata, event.error, {});
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        QVariant value;
        if (event.error >= 0) {
            const auto *p = static_cast<const mpv_event_property *>(event.data);
            if (p->format == MPV_FORMAT_STRING && p->data)
                value = QString::fromUtf8(*static_cast<char *const *>(p->data));
        }
        finish(event.reply_userdata, event.error, value);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        const auto *c = static_cast<const mpv_event_command *>(event.data);
        finish(event.reply_userdata, event.error, event.error >= 0 ? fromNode(c->result) : QVariant());
        break;
    }
    case MPV_EVENT_HOOK: {
        const auto *hook = static_cast<const mpv_event_hook *>(event.data);
        onHook(hook->id, QString::fromUtf8(hook->name));
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        dispose();
        break;
    default:
        break;
    }
}

void MpvPlayer::onHook(quint64 id, const QString &name)
{
    mpv_handle *h = m_core->handle();
    // The engine waits for the hook: whatever happens here, it is let go at the end.
    if (name == QLatin1String(kOnLoad)) {
        if (m_startAt)
            mpv_set_property_string(h, "start", secondsText(*m_startAt).toUtf8().constData());
    } else if (name == QLatin1String(kOnUnload)) {
        mpv_set_property_string(h, "start", "none");
        mpv_set_property_string(h, "end", "none");
        mpv_set_property_string(h, "http-header-fields", "");
    }
    mpv_hook_continue(h, id);
}

void MpvPlayer::onPropertyChange(quint64 id, const void *data, int format)
{
    const auto flag = [&] { return format == MPV_FORMAT_FLAG && data && *static_cast<const int *>(data); };
    const auto real = [&] {
        return format == MPV_FORMAT_DOUBLE && data ? *static_cast<const double *>(data) : 0.0;
    };
    const auto node = [&] {
        return format == MPV_FORMAT_NODE && data ? fromNode(*static_cast<const mpv_node *>(data)) : QVariant();
    };
    const bool wasPlaying = playing();
    switch (id) {
    case kPause:
        m_pause = flag();
        break;
    case kIdleActive:
        m_idleActive = flag();
        break;
    case kCoreIdle:
        m_coreIdle = flag();
        break;
    case kTimePos:
        if (const double v = real(); v != m_position) {
            m_position = v;
            emit positionChanged();
        }
        break;
    case kDuration:
        if (const double v = real(); v != m_duration) {
            m_duration = v;
            emit durationChanged();
        }
        break;
    case kVolume:
        if (format == MPV_FORMAT_DOUBLE && real() != m_volume) {
            m_volume = real();
            emit volumeChanged();
        }
        break;
    case kSpeed:
        if (format == MPV_FORMAT_DOUBLE && real() != m_speed) {
            m_speed = real();
            emit speedChanged();
        }
        break;
    case kPausedForCache:
        if (flag() != m_pausedForCache) {
            m_pausedForCache = flag();
            emit bufferingChanged();
        }
        break;
    case kCacheTime:
        if (const double v = real(); v != m_cacheEnd) {
            m_cacheEnd = v;
            emit bufferedPositionChanged();
        }
        break;
    case kCacheBufferingState:
        m_cacheBufferingState = real();
        break;
    case kEofReached:
        if (flag() != m_eofReached) {
            m_eofReached = flag();
            emit completedChanged();
        }
        break;
    case kVideoParams:
        if (const MpvVideoParams p = videoParamsOf(node()); !(p == m_videoParams)) {
            m_videoParams = p;
            emit videoParamsChanged();
        }
        break;
    case kTrackList: {
        const QString audioBefore = currentAudio().id;
        m_tracks = tracksOf(node());
        emit trackListChanged();
        if (currentAudio().id != audioBefore)
            emit currentTracksChanged();
        break;
    }
    case kSubText: {
        // Plain text as the engine gives it; what the view makes of markup is its own affair.
        const QString text = node().toString();
        if (text != m_subText) {
            m_subText = text;
            emit subTextChanged();
        }
        break;
    }
    default:
        break;
    }
    if (playing() != wasPlaying)
        emit playingChanged();
}

std::shared_ptr<MpvReplyState> MpvPlayer::newReply(const QString &what, quint64 &id)
{
    auto state = std::make_shared<MpvReplyState>();
    state->what = what;
    if (!m_core) {
        state->done = true;
        state->disposed = true;
        return state;
    }
    id = m_nextReply++;
    m_replies.emplace(id, state);
    return state;
}

void MpvPlayer::finish(quint64 id, int error, QVariant value)
{
    const auto it = m_replies.find(id);
    if (it == m_replies.end())
        return;
    std::shared_ptr<MpvReplyState> state = it->second;
    m_replies.erase(it);
    state->error = error;
    state->value = std::move(value);
    state->done = true;
    // Resumed from the event loop, not from inside the drain: the waiter may dispose the player.
    if (auto waiter = std::exchange(state->waiter, {}))
        QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void MpvPlayer::failAll()
{
    auto replies = std::exchange(m_replies, {});
    replies.emplace(0, m_renderContext);
    for (auto &[id, state] : replies) {
        if (state->done)
            continue;
        state->done = true;
        state->disposed = true;
        if (auto waiter = std::exchange(state->waiter, {}))
            QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

std::shared_ptr<MpvReplyState> MpvPlayer::sendProperty(const QString &name, const QString &value)
{
    quint64 id = 0;
    auto state = newReply(QStringLiteral("setting ") + name, id);
    if (!state->done) {
        const QByteArray n = name.toUtf8();
        QByteArray v = value.toUtf8();
        char *text = v.data();
        if (const int error = mpv_set_property_async(m_core->handle(), id, n.constData(), MPV_FORMAT_STRING, &text);
            error < 0)
            finish(id, error, {});
    }
    return state;
}

std::shared_ptr<MpvReplyState> MpvPlayer::sendCommand(const QStringList &arguments)
{
    m_commandLog.append(arguments);
    if (m_commandLog.size() > 200)
        m_commandLog.removeFirst();
    quint64 id = 0;
    auto state = newReply(QStringLiteral("command ") + arguments.value(0), id);
    if (!state->done) {
        ArgumentNode args(arguments);
        if (const int error = mpv_command_node_async(m_core->handle(), id, &args.node); error < 0)
            finish(id, error, {});
    }
    return state;
}

QCoro::Task<void> MpvPlayer::setProperty(QString name, QString value)
{
    const MpvReply reply(sendProperty(name, value));
    co_await reply;
}

QCoro::Task<QVariant> MpvPlayer::command(QStringList arguments)
{
    const MpvReply reply(sendCommand(arguments));
    co_return co_await reply;
}

QCoro::Task<QString> MpvPlayer::property(QString name)
{
    quint64 id = 0;
    const auto state = newReply(QStringLiteral("reading ") + name, id);
    if (!state->done) {
        const QByteArray n = name.toUtf8();
        if (const int error = mpv_get_property_async(m_core->handle(), id, n.constData(), MPV_FORMAT_STRING);
            error < 0)
            finish(id, error, {});
    }
    const MpvReply reply(state);
    const QVariant value = co_await reply;
    co_return value.toString();
}

std::optional<QString> MpvPlayer::propertyNow(const QString &name) const
{
    if (!m_core)
        return std::nullopt;
    const QByteArray n = name.toUtf8();
    if (char *text = mpv_get_property_string(m_core->handle(), n.constData())) {
        QString value = QString::fromUtf8(text);
        mpv_free(text);
        return value;
    }
    // Key-value lists have no text form: written as "key=value,..." in their order.
    mpv_node node{};
    if (mpv_get_property(m_core->handle(), n.constData(), MPV_FORMAT_NODE, &node) < 0)
        return std::nullopt;
    std::optional<QString> value;
    if (node.format == MPV_FORMAT_NODE_MAP) {
        QStringList pairs;
        for (int i = 0; i < node.u.list->num; ++i)
            pairs.append(QString::fromUtf8(node.u.list->keys[i]) + QLatin1Char('=')
                         + fromNode(node.u.list->values[i]).toString());
        value = pairs.join(QLatin1Char(','));
    }
    mpv_free_node_contents(&node);
    return value;
}

void MpvPlayer::dispose()
{
    if (!m_core)
        return;
    mpv_handle *h = m_core->handle();
    mpv_set_wakeup_callback(h, nullptr, nullptr);
    // Silence at once, even while a video item still holds the core for its render context, and
    // take the video down first: the render context is freed on the window's render thread,
    // with the window waiting, and that is instant once the engine holds no video output.
    const char *noVideo[] = {"set", "vid", "no", nullptr};
    mpv_command_async(h, 0, noVideo);
    const char *stop[] = {"stop", nullptr};
    mpv_command_async(h, 0, stop);
    // Nobody here reads the engine's events any more; the core answers its own hooks until it
    // goes, so the engine never waits on this player (and a render context freed meanwhile
    // never waits on the engine waiting on us).
    m_core->closeDown();
    m_core.reset();
    failAll();
    emit disposedChanged();
}

#include "moc_mpv_player.cpp"
