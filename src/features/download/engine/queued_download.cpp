/*
 * Copies a queue entry with selected changes and converts it to and from its JSON object. toJson
 * and fromJson share short key names, so a key renamed in one must be renamed in the other, and
 * entries already stored under the old key would no longer be read in full.
 */
#include "features/download/engine/queued_download.h"


QueuedDownload QueuedDownload::copyWith(const Change &change) const
{
    QueuedDownload copy = *this;
    copy.taskId = change.clearTaskId ? std::nullopt : change.taskId;
    if (change.attempts)
        copy.attempts = *change.attempts;
    if (change.notBefore)
        copy.notBefore = change.notBefore;
    // Runs after the assignment above, so clearing wins when a change also gives a time. Without
    // the flag, an empty notBefore in the change keeps the old one.
    if (change.clearNotBefore)
        copy.notBefore.reset();
    return copy;
}

Json QueuedDownload::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["ch"] = channelId;
    json["msg"] = messageId;
    json["name"] = name.toStdString();
    if (bytes)
        json["bytes"] = *bytes;
    if (contentId)
        json["cid"] = *contentId;
    if (poster)
        json["poster"] = poster->toStdString();
    if (title)
        json["title"] = title->toStdString();
    if (series)
        json["series"] = true;
    json["t"] = createdAt;
    if (taskId)
        json["task"] = taskId->toStdString();
    // Zero is left out, and fromJson reads a missing "tries" as 0, so the round trip holds.
    if (attempts > 0)
        json["tries"] = attempts;
    if (notBefore)
        json["nb"] = *notBefore;
    if (keptName)
        json["part"] = keptName->toStdString();
    if (keptDir)
        json["partDir"] = keptDir->toStdString();
    return json;
}

QueuedDownload QueuedDownload::fromJson(const Json &json)
{
    // An array, a number or other non-object throws FormatError before a field is read.
    if (!json.is_object())
        throw FormatError("an entry must be an object");
    QueuedDownload entry;
    entry.id = jsonRequiredText(json, "id");
    entry.name = jsonRequiredText(json, "name");
    entry.channelId = jsonRequiredWhole(json, "ch");
    entry.messageId = jsonRequiredWhole(json, "msg");
    entry.createdAt = jsonRequiredWhole(json, "t");
    entry.bytes = jsonWhole(json, "bytes");
    entry.contentId = jsonWhole(json, "cid");
    entry.attempts = int(jsonWhole(json, "tries").value_or(0));
    entry.notBefore = jsonWhole(json, "nb");
    entry.poster = jsonOptionalText(json, "poster");
    entry.title = jsonOptionalText(json, "title");
    entry.taskId = jsonOptionalText(json, "task");
    entry.series = jsonBool(json, "series", false);
    entry.keptName = jsonOptionalText(json, "part");
    entry.keptDir = jsonOptionalText(json, "partDir");
    return entry;
}
