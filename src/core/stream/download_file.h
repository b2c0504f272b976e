#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct ApiFile;

// One release file of a title as the download sheet shows it and the stream launcher plays it.
struct DownloadFile
{
    std::optional<QString> telegramUrl;
    qint64 id = 0;
    QString fileName;
    QString resolutionLabel;
    qint64 sizeBytes = 0;
    std::optional<QString> language;   // first audio language
    bool engSubtitle = false;
    bool isHdr = false;
    bool forTv = false;
    bool lowTrust = false;             // the service's source is "LOW"
    std::optional<QString> source;
    QStringList tags;                  // display tags: "BluRay", "For TV", "x264", "x265", "Subtitle"
    std::optional<qint64> channelId;
    std::optional<qint64> messageId;
    std::optional<qint64> durationSeconds;

    static DownloadFile fromApiFile(const ApiFile &file, const std::optional<QString> &telegramUrl = {});

    // The first two characters of the language, upper-cased; all of it when shorter.
    std::optional<QString> languageCode() const;
    // Something can fetch it: both storage ids, or a Telegram link.
    bool deliverable() const;
    // "1.50 GB"
    QString sizeLabel() const;
};

// A folder or menu of the Premium download tree.
struct DownloadNode
{
    QString buttonId;
    QString label;
    std::optional<qint64> fileCount;
    std::optional<qint64> totalBytes;
    bool isMenu = false;

    // "3 files · 1.2 GB"; none when there is neither a count nor a size.
    std::optional<QString> subtitle() const;
    // "1.2 GB"; none without a size of at least one byte.
    std::optional<QString> sizeLabel() const;
};

// A season row of the download sheet.
struct DownloadSeason
{
    QString label;
    std::optional<QString> url;        // its Telegram link
    std::optional<DownloadNode> node;  // the matching Premium folder
};

