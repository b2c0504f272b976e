// The file the engine plays and its transport: what may be opened, the open itself with the
// state it starts from, and play, pause, seek and speed.

#include "features/player/mpv_player.h"

#include "features/player/data/player_data_log.h"
#include "features/player/downloaded_media.h"
#include "features/player/mpv_nodes.h"

#include "core/stream/stream_address.h"

#include <QPointer>

#include <algorithm>

DownloadedMedia::Slot &DownloadedMedia::root()
{
    static Slot slot;
    return slot;
}

void MpvPlayer::resetReportedState()
{
    const bool wasPlaying = playing();
    m_eofReached = false;
    m_pause = true;
    m_position = 0;
    m_duration = 0;
    m_cacheEnd = 0;
    m_tracks.clear();
    // A new file starts on the engine's own choice; the old file's track means nothing in it.
    m_currentSubtitle = PlayerTrack::autoTrack();
    emit positionChanged();
    emit durationChanged();
    emit bufferedPositionChanged();
    emit completedChanged();
    emit trackListChanged();
    if (wasPlaying)
        emit playingChanged();
}

QCoro::Task<void> MpvPlayer::open(QString medium, std::optional<double> start, bool play)
{
    // The engine opens whatever it is given (local files, filter graphs that write files,
    // inherited descriptors): only a stream address, or a download of the viewer's own.
    if (!streamaddress::isStreamAddress(medium)) {
        const QPointer<MpvPlayer> alive(this);
        QString root;
        if (const auto resolve = DownloadedMedia::root().handler()) {
            auto resolving = resolve();
            root = co_await resolving;
        }
        if (!alive)
            co_return;
        if (root.isEmpty() || !streamaddress::isLocalCopy(medium, root)) {
            qCWarning(lcPlayerData) << "a medium that is neither a stream address nor a download was refused";
            throw MpvError("the medium is neither a stream address nor a download");
        }
    }
    // Named lists: GCC 12 cannot keep a braced list alive across a co_await.
    const QStringList stop = commandOf("stop");
    const QStringList clear = commandOf("playlist-clear");
    const QStringList none = commandOf("playlist-play-index", QStringLiteral("none"));
    const QStringList load = commandOf("loadfile", medium, QStringLiteral("append"));
    // A player disposed of meanwhile answers every step at once, from the event loop, after it
    // is gone: nothing more of it may be touched then.
    const QPointer<MpvPlayer> self(this);
    co_await command(stop);
    if (!self)
        co_return;
    co_await command(clear);
    if (!self)
        co_return;
    co_await command(none);
    if (!self)
        co_return;
    resetReportedState();
    m_startAt = start;
    co_await setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
    if (!self)
        co_return;
    co_await command(load);
    if (!self)
        co_return;
    if (play) {
        co_await setProperty(QStringLiteral("pause"), QStringLiteral("no"));
        if (!self)
            co_return;
    }
    co_await setProperty(QStringLiteral("playlist-pos"), QStringLiteral("0"));
}

QCoro::Task<void> MpvPlayer::play()
{
    return setProperty(QStringLiteral("pause"), QStringLiteral("no"));
}

QCoro::Task<void> MpvPlayer::pause()
{
    return setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
}

QCoro::Task<void> MpvPlayer::playOrPause()
{
    return setProperty(QStringLiteral("pause"), m_pause ? QStringLiteral("no") : QStringLiteral("yes"));
}

QCoro::Task<void> MpvPlayer::seek(double seconds)
{
    const QStringList seek = commandOf("seek", secondsText(std::max(0.0, seconds)), QStringLiteral("absolute"));
    co_await command(seek);
}

QCoro::Task<void> MpvPlayer::setRate(double rate)
{
    return setProperty(QStringLiteral("speed"), QString::number(rate, 'f', 2));
}
