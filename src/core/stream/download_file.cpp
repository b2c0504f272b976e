/*
 * Turns a file record of the API into the form the download sheet shows, and builds the short
 * labels for files and folders. fromApiFile() copies the fields and derives the display tags; the
 * label methods compute their text from the stored fields on each call.
 */
#include "core/stream/download_file.h"

#include "core/catalogue/files_api.h"
#include "core/stream/release_names.h"
#include "core/utils/format.h"

namespace {

bool lowerContains(const std::optional<QString> &text, QLatin1StringView word)
{
    // Only the text is lowered, so word must already be in lower case.
    return text && asciiLower(*text).contains(word);
}

} // namespace

DownloadFile DownloadFile::fromApiFile(const ApiFile &file, const std::optional<QString> &telegramUrl)
{
    DownloadFile f;
    f.telegramUrl = telegramUrl;
    f.id = file.id;
    f.fileName = file.fileName;
    f.resolutionLabel = file.resolutionLabel;
    f.sizeBytes = file.fileSizeBytes;
    if (!file.languages.isEmpty())
        f.language = file.languages.first();
    f.engSubtitle = file.engSubtitle;
    f.isHdr = file.isHdr;
    f.forTv = file.forTv;
    // The whole source must equal "low" here, while the BluRay tag below needs only part of it to
    // match.
    f.lowTrust = file.source && asciiLower(*file.source) == QLatin1StringView("low");
    f.source = file.source;
    f.channelId = file.channelId;
    f.messageId = file.messageId;
    f.durationSeconds = file.duration;

    if (lowerContains(file.source, QLatin1StringView("bluray"))
        || lowerContains(file.source, QLatin1StringView("blueray")))
        f.tags << QStringLiteral("BluRay");
    if (file.forTv)
        f.tags << QStringLiteral("For TV");
    // Either place is enough, and a codec named in both the file name and the encoder name still
    // adds one tag.
    for (const char *codec : {"x264", "x265"}) {
        const QLatin1StringView word(codec);
        if (lowerContains(file.fileName, word) || lowerContains(file.encoderName, word))
            f.tags << QString(word);
    }
    if (file.engSubtitle)
        f.tags << QStringLiteral("Subtitle");
    return f;
}

std::optional<QString> DownloadFile::languageCode() const
{
    if (!language)
        return std::nullopt;
    // "english" gives "EN"; an empty language gives an empty code, not nothing.
    return language->left(2).toUpper();
}

bool DownloadFile::deliverable() const
{
    // One storage id without the other does not count, and neither does an empty link.
    return (channelId && messageId) || (telegramUrl && !telegramUrl->isEmpty());
}

QString DownloadFile::sizeLabel() const
{
    return byteSizeLabel(sizeBytes, 2);
}

std::optional<QString> DownloadNode::sizeLabel() const
{
    if (!totalBytes || *totalBytes < 1)
        return std::nullopt;
    return byteSizeLabel(*totalBytes, 1);
}

std::optional<QString> DownloadNode::subtitle() const
{
    QStringList parts;
    // A count of zero is left out like an unknown one; 1 gives "1 file" and 3 gives "3 files".
    if (fileCount && *fileCount > 0)
        parts << QString::number(*fileCount) + (*fileCount == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    if (const auto size = sizeLabel())
        parts << *size;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00b7 "));
}
