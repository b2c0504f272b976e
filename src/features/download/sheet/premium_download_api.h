#pragma once

#include "core/utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class ApiClient;

// One folder of the Premium download tree.
struct PremiumNode {
    QString buttonId; // the folder's identity in PremiumDownloadApi::node
    QString label;
    std::optional<QString> kind; // "menu": a folder of folders
    std::optional<QString> token; // matches the title's season buttons
    std::optional<qint64> fileCount;
    std::optional<qint64> totalBytes;
};

// One file of a folder; channelId and messageId locate it for downloads and link claims.
struct PremiumNodeFile {
    QString fileId;
    qint64 channelId = 0;
    qint64 messageId = 0;
    QString name;
    qint64 sizeBytes = 0;
};

struct PremiumNodes {
    QList<PremiumNode> nodes;
};

// One page of a folder's files; the next page starts at offset + pageSize.
struct PremiumFiles {
    QList<PremiumNodeFile> files;
    qint64 total = 0;
    qint64 offset = 0;
    qint64 pageSize = 0;
};

// Either answer of the listing endpoints; callers tell them apart by the alternative held.
using PremiumListing = std::variant<PremiumNodes, PremiumFiles>;

// The two listings of the Premium download folders. Both go through ApiClient::getJson, so an
// identical request within its cache time is answered from memory.
class PremiumDownloadApi
{
public:
    static constexpr int kPageSize = 50;

    PremiumDownloadApi() = delete;

    // The top folders of a title.
    static QCoro::Task<PremiumListing> forContent(qint64 contentId, ApiClient *client = nullptr);
    // One folder: its folders, or one page of its files.
    static QCoro::Task<PremiumListing> node(QString buttonId, qint64 contentId, qint64 offset = 0,
                                            ApiClient *client = nullptr);

    // A reply read as a listing; FormatError for parts of the wrong kind. A reply that is not an
    // object is a title without folders.
    static PremiumListing parseListing(const Json &answer, qint64 requestedOffset);
};

// "S01E05" from a file or episode name; none when the name carries no season and episode.
std::optional<QString> episodeLabelOf(const QString &name);
// "S01E05" for season 1, episode 5.
QString episodeLabelFor(qint64 season, qint64 episode);
