/*
 * Takes a subtitle file from the picked path to a track for the player. readPickedSubtitle
 * collects name, path, size and the head of the file, subtitleFileProblem judges them by
 * extension, size and content, and subtitleTrackFor builds the track. The steps share only the
 * PickedFile values, and the reader skips opening files that the check would turn down by
 * extension or excess size.
 */
#include "features/player/data/subtitle_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Expects lower case without the dot, which is what subtitleExtensionOf returns.
bool accepted(const QString &extension)
{
    static const QStringList extensions{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                        QStringLiteral("vtt"), QStringLiteral("sub")};
    return extensions.contains(extension);
}

constexpr qint64 kChunk = 16'384;

} // namespace

QString subtitleExtensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Film.EN.SRT" gives "srt"; a name ending in a dot gives an empty string, which is not
    // accepted.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString _asciiSkeleton(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(kSubtitleCheckWindow);
    QString text;
    text.reserve(head.size());
    // Dropping zeros turns the UTF-16 bytes 2D 00 2D 00 3E 00 into "-->". The uchar cast keeps
    // bytes above 127 from turning negative where char is signed.
    for (const char c : head)
        if (c != 0)
            text.append(QChar(uchar(c)));
    return text;
}

bool _looksLikeSubtitles(const QString &extension, const QString &text)
{
    if (extension == QLatin1String("ass") || extension == QLatin1String("ssa"))
        return text.contains(QLatin1String("[Events]")) || text.contains(QLatin1String("Dialogue:"));
    if (extension == QLatin1String("vtt"))
        return text.contains(QLatin1String("WEBVTT")) || text.contains(QLatin1String("-->"));
    if (extension == QLatin1String("sub")) {
        // Matches a pair of frame numbers such as "{10}{55}".
        static const QRegularExpression microDvd(QStringLiteral("\\{\\d+\\}\\{\\d+\\}"));
        return microDvd.match(text).hasMatch() || text.contains(QLatin1String("[INFORMATION]"));
    }
    return text.contains(QLatin1String("-->"));
}

std::optional<QString> subtitleFileProblem(const QString &name, const QByteArray &bytes, qint64 size)
{
    const QString extension = subtitleExtensionOf(name);
    if (!accepted(extension))
        return QStringLiteral("Quintaro reads .srt, .ass, .vtt and .sub subtitles.");
    // Size comes from the argument, not from bytes, which may hold only the head of the file.
    if (size > kLargestSubtitleFile)
        return QStringLiteral("That file is too large to be subtitles.");
    if (size < 1)
        return QStringLiteral("That file is empty.");
    if (!_looksLikeSubtitles(extension, _asciiSkeleton(bytes)))
        return QStringLiteral("Nothing in that file reads as subtitle cues.");
    return std::nullopt;
}

PickedFile readPickedSubtitle(const QString &path)
{
    const QFileInfo info(path);
    PickedFile picked{{}, info.fileName(), info.absoluteFilePath(), info.size()};
    // Returns without bytes and without throwing; subtitleFileProblem reports the extension or the
    // size before it looks at content.
    if (!accepted(subtitleExtensionOf(picked.name)) || picked.size > kLargestSubtitleFile)
        return picked;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the file could not be opened");
    // A file with a path is read only as far as the content check looks: the player reads the
    // file itself.
    const qint64 limit = kSubtitleCheckWindow;
    while (picked.bytes.size() < limit) {
        const QByteArray chunk = file.read(std::min(kChunk, limit - picked.bytes.size()));
        // An empty chunk means either the end of the file or a failed read, and only the error
        // state tells them apart.
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw std::runtime_error("the file could not be read");
            break;
        }
        picked.bytes.append(chunk);
    }
    // Covers a file whose reported size is 0 although reading it gave data.
    if (picked.size < 1)
        picked.size = picked.bytes.size();
    return picked;
}

PlayerTrack subtitleTrackFor(const PickedFile &picked)
{
    PlayerTrack track;
    track.title = picked.name;
    if (picked.path && !picked.path->isEmpty()) {
        track.id = *picked.path;
        track.uri = true;
    } else {
        // Here the bytes become the track itself, so they must be the whole file and not just its
        // head.
        track.id = QString::fromUtf8(picked.bytes);
        track.data = true;
    }
    return track;
}
