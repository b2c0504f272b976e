/*
 * Asks the API for the Premium folders of a title or the contents of one folder, and turns the
 * JSON reply into either folders or a page of files. forContent and node build the path and query
 * and hand them to fetch, which awaits the reply and passes it to parseListing. The offset asked
 * for travels along to fill in for a reply that does not state its own. The episode label
 * functions at the end write one common form, so that a label read from a file name can be
 * compared with one made from numbers.
 */
#include "features/download/sheet/premium_download_api.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/utils/url.h"

#include <QRegularExpression>

namespace {

constexpr char kBase[] = "/api/premium/download/";

// Any JSON value as text: a text as it is, anything else in its JSON form (42 gives "42").
QString textForm(const Json &value)
{
    // A text needs its own branch because dump() would keep the JSON quotes around it.
    if (value.is_string())
        return toQString(value);
    return QString::fromStdString(value.dump());
}

// A key that is missing and one that is null count the same.
bool present(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

PremiumNode nodeFrom(const Json &entry)
{
    PremiumNode node;
    // The id may come under either spelling; parseListing has already dropped entries that have
    // neither.
    node.buttonId = textForm(jsonFirstPresent(entry, {"buttonId", "button_id"}));
    node.label = jsonText(entry, "label");
    node.kind = jsonOptionalText(entry, "kind");
    node.token = jsonOptionalText(entry, "token");
    node.fileCount = jsonWhole(entry, "fileCount");
    node.totalBytes = jsonWhole(entry, "totalBytes");
    return node;
}

PremiumNodeFile fileFrom(const Json &entry)
{
    PremiumNodeFile file;
    // at() throws when the key is missing, so parseListing checks the three ids before calling
    // this.
    file.fileId = textForm(entry.at("fileId"));
    file.channelId = jsonRequiredWhole(entry, "channelId");
    file.messageId = jsonRequiredWhole(entry, "messageId");
    file.name = jsonText(entry, "name");
    file.sizeBytes = jsonWhole(entry, "sizeBytes").value_or(0);
    return file;
}

// The client is held by reference and must outlive the request, while path and query belong to the
// coroutine.
QCoro::Task<PremiumListing> fetch(ApiClient &client, QString path, QueryItems query, qint64 offset)
{
    auto request = client.getJson(std::move(path), std::move(query));
    const Json answer = co_await request;
    co_return PremiumDownloadApi::parseListing(answer, offset);
}

} // namespace

PremiumListing PremiumDownloadApi::parseListing(const Json &answer, qint64 requestedOffset)
{
    if (!answer.is_object())
        return PremiumNodes{};
    const Json &kind = jsonAt(answer, "kind");
    // Only the kind "nodes" gives folders; any other kind, or none, is read as a page of files.
    // The type is tested first because get_ref throws on a value that is not a text.
    if (kind.is_string() && kind.get_ref<const std::string &>() == "nodes") {
        PremiumNodes out;
        for (const Json &entry : jsonListOf(jsonAt(answer, "nodes"), "nodes")) {
            if (!entry.is_object() || (!present(entry, "buttonId") && !present(entry, "button_id")))
                continue;
            out.nodes.append(nodeFrom(entry));
        }
        return out;
    }
    PremiumFiles out;
    for (const Json &entry : jsonListOf(jsonAt(answer, "files"), "files")) {
        if (!entry.is_object() || !present(entry, "fileId") || !present(entry, "channelId")
            || !present(entry, "messageId"))
            continue;
        out.files.append(fileFrom(entry));
    }
    // Counted after incomplete entries are dropped. Three entries of which one lacks its
    // messageId, in a reply without totals, give a total and a page size of 2.
    const qint64 kept = out.files.size();
    out.total = jsonWhole(answer, "total").value_or(kept);
    out.offset = jsonWhole(answer, "offset").value_or(requestedOffset);
    out.pageSize = jsonWhole(answer, "pageSize").value_or(kept);
    return out;
}

QCoro::Task<PremiumListing> PremiumDownloadApi::forContent(qint64 contentId, ApiClient *client)
{
    ApiClient &c = client ? *client : api();
    auto task = fetch(c, QLatin1String(kBase) + QString::number(contentId),
                      {{QStringLiteral("type"), QStringLiteral("SERIES")}}, 0);
    co_return co_await task;
}

QCoro::Task<PremiumListing> PremiumDownloadApi::node(QString buttonId, qint64 contentId, qint64 offset,
                                                     ApiClient *client)
{
    // The id travels inside one path segment: a "/" or ".." in it must not name another path.
    const auto segment = pathSegment(buttonId);
    // Thrown inside the coroutine, so the caller meets it when it awaits the task, and no request
    // is sent.
    if (!segment)
        throw ApiException(QStringLiteral("Invalid folder id"));
    ApiClient &c = client ? *client : api();
    auto task = fetch(c, QLatin1String(kBase) + QStringLiteral("node/") + *segment,
                      {{QStringLiteral("contentId"), QString::number(contentId)},
                       {QStringLiteral("offset"), QString::number(offset)},
                       {QStringLiteral("limit"), QString::number(kPageSize)}},
                      offset);
    co_return co_await task;
}

std::optional<QString> episodeLabelOf(const QString &name)
{
    // ASCII digits only: \d would also take the digits of other scripts.
    static const QRegularExpression pattern(QStringLiteral("[Ss]([0-9]{1,2})[ ._-]?[Ee]([0-9]{1,3})"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // Padding only lengthens: "s1e5" gives "S01E05", while "S01E100" keeps its three digits.
    return QStringLiteral("S") + match.captured(1).rightJustified(2, QLatin1Char('0')) + QStringLiteral("E")
           + match.captured(2).rightJustified(2, QLatin1Char('0'));
}

// Must write the same form as episodeLabelOf, since subtitles are found by comparing the two
// texts.
QString episodeLabelFor(qint64 season, qint64 episode)
{
    return QStringLiteral("S") + QString::number(season).rightJustified(2, QLatin1Char('0')) + QStringLiteral("E")
           + QString::number(episode).rightJustified(2, QLatin1Char('0'));
}
