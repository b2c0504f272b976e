// The engine's audio and subtitle tracks as the player's track layer reads and picks them, and
// subtitle text written to a file of the owner's alone for the engine to add.

#include "features/player/mpv_player.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>

// Choices go out to the engine as the aid and sid properties, and the current audio is read back
// from the selected flags in m_tracks. The subtitle choice is instead remembered in
// m_currentSubtitle, and only after the engine has taken it. External subtitles go through
// sub-add, with subtitle text first put into a temporary file that the player keeps hold of.
std::optional<MpvTrack> MpvPlayer::currentTrack(const QString &type) const
{
    for (const MpvTrack &t : m_tracks)
        if (t.type == type && t.selected)
            return t;
    return std::nullopt;
}

QCoro::Task<void> MpvPlayer::selectAudioTrack(std::optional<qint64> id)
{
    return setProperty(QStringLiteral("aid"), id ? QString::number(*id) : QStringLiteral("no"));
}

QCoro::Task<void> MpvPlayer::selectSubtitleTrack(std::optional<qint64> id)
{
    return setProperty(QStringLiteral("sid"), id ? QString::number(*id) : QStringLiteral("no"));
}

QList<PlayerTrack> MpvPlayer::layerTracks(const QString &type) const
{
    // The automatic and "none" entries come first, so the list has two entries even when the file
    // has no track of this type.
    QList<PlayerTrack> out{PlayerTrack::autoTrack(), PlayerTrack::noTrack()};
    for (const MpvTrack &t : m_tracks)
        if (t.type == type)
            out.append(PlayerTrack{QString::number(t.id), t.title, t.language, t.codec});
    return out;
}

PlayerTrack MpvPlayer::currentAudio() const
{
    if (const auto t = currentTrack(QStringLiteral("audio")))
        return PlayerTrack{QString::number(t->id), t->title, t->language, t->codec};
    // No selected audio track, which includes audio switched off, is reported as the automatic
    // choice.
    return PlayerTrack::autoTrack();
}

QCoro::Task<void> MpvPlayer::selectAudio(PlayerTrack track)
{
    return setProperty(QStringLiteral("aid"), track.id);
}

QString MpvPlayer::subtitleFileFor(const QString &text)
{
    // QTemporaryFile makes a unique name readable by the owner alone.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quintaro-sub-XXXXXX.vtt"));
    if (!file->open())
        return {};
    const QByteArray bytes = text.toUtf8();
    // The count is in UTF-8 bytes, not characters. The flush forces buffered text out, so a write
    // that fails late is still noticed here.
    if (file->write(bytes) != bytes.size() || !file->flush())
        return {};
    file->close();
    const QString path = file->fileName();
    // Destroying a QTemporaryFile deletes its file, so the object is kept for the engine to read
    // the path later.
    m_subtitleFiles.push_back(std::move(file));
    return path;
}

QCoro::Task<void> MpvPlayer::selectSubtitle(PlayerTrack track)
{
    // The player may be destroyed during either wait below, so it is checked before
    // m_currentSubtitle is touched.
    const QPointer<MpvPlayer> self(this);
    if (!track.external()) {
        co_await setProperty(QStringLiteral("sid"), track.id);
        if (self)
            setCurrentSubtitle(track);
        co_return;
    }
    QString file;
    if (track.data) {
        // For a data track the id holds the subtitle text itself, not an address.
        file = subtitleFileFor(track.id);
        if (file.isEmpty())
            throw MpvError("the subtitle text could not be written to a file");
    } else {
        const QUrl url(track.id);
        // A file URL becomes a plain path; other ids pass unchanged.
        file = url.isLocalFile() ? url.toLocalFile() : track.id;
    }
    const QStringList add{QStringLiteral("sub-add"), file, QStringLiteral("select"),
                          track.title.isEmpty() ? QStringLiteral("external") : track.title,
                          track.language.isEmpty() ? QStringLiteral("auto") : track.language};
    // A refused command throws here, so the earlier subtitle stays recorded as current.
    co_await command(add);
    if (self)
        setCurrentSubtitle(track);
}

void MpvPlayer::setCurrentSubtitle(const PlayerTrack &track)
{
    if (m_currentSubtitle == track)
        return;
    m_currentSubtitle = track;
    emit currentTracksChanged();
}
