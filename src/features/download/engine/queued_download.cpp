#include "features/download/engine/queued_download.h"

#include <cmath>

namespace {

QString textAt(const Json &json, const char *key)
{
    const Json &value = jsonAt(json, key);
    if (!value.is_string())
        throw FormatError(std::string(key) + " must be text");
    return toQString(value);
}

std::optional<QString> optionalTextAt(const Json &json, const char *key)
{
    const Json &value = jsonAt(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw FormatError(std::string(key) + " must be text");
    return toQString(value);
}

std::optional<qint64> numberAt(const Json &json, const char *key)
{
    const Json &value = jsonAt(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw FormatError(std::string(key) + " must be a number");
    if (value.is_number_integer())
        return value.get<qint64>();
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 9.0e15)
        throw FormatError(std::string(key) + " is out of range");
    return qint64(std::trunc(d));
}

qint64 requiredNumberAt(const Json &json, const char *key)
{
    const auto value = numberAt(json, key);
    if (!value)
        throw FormatError(std::string(key) + " must be a number");
    return *value;
}

} // namespace

QueuedDownload QueuedDownload::copyWith(const Change &change) const
{
    QueuedDownload copy = *this;
    copy.taskId = change.clearTaskId ? std::nullopt : change.taskId;
    if (change.attempts)
        copy.attempts = *change.attempts;
    if (change.notBefore)
        copy.notBefore = change.notBefore;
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
    if (!json.is_object())
        throw FormatError("an entry must be an object");
    QueuedDownload entry;
    entry.id = textAt(json, "id");
    entry.name = textAt(json, "name");
    entry.channelId = requiredNumberAt(json, "ch");
    entry.messageId = requiredNumberAt(json, "msg");
    entry.createdAt = requiredNumberAt(json, "t");
    entry.bytes = numberAt(json, "bytes");
    entry.contentId = numberAt(json, "cid");
    entry.attempts = int(numberAt(json, "tries").value_or(0));
    entry.notBefore = numberAt(json, "nb");
    entry.poster = optionalTextAt(json, "poster");
    entry.title = optionalTextAt(json, "title");
    entry.taskId = optionalTextAt(json, "task");
    entry.series = jsonBool(json, "series", false);
    entry.keptName = optionalTextAt(json, "part");
    entry.keptDir = optionalTextAt(json, "partDir");
    return entry;
}
