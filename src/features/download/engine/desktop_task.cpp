#include "features/download/engine/desktop_task.h"

#include "features/download/engine/download_paths.h"

#include <cmath>

namespace {

QString textAt(const Json &json, const char *key)
{
    const Json &value = jsonAt(json, key);
    if (!value.is_string())
        throw FormatError(std::string(key) + " must be text");
    return toQString(value);
}

// A number, a fraction dropped; absent gives none; another kind throws.
std::optional<qint64> numberAt(const Json &json, const char *key)
{
    const Json &value = jsonAt(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw FormatError(std::string(key) + " must be a number");
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::abs(d) > 9.0e15)
        throw FormatError(std::string(key) + " is out of range");
    return value.is_number_integer() ? value.get<qint64>() : qint64(std::trunc(d));
}

} // namespace

QString DesktopTask::target() const
{
    return downloadpaths::join(dir, name);
}

QString DesktopTask::partPath() const
{
    return downloadpaths::partOf(target());
}

DownloadTaskInfo DesktopTask::info() const
{
    return {id, status, progress, url, name, dir, t};
}

Json DesktopTask::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["url"] = url.toStdString();
    json["dir"] = dir.toStdString();
    json["name"] = name.toStdString();
    json["status"] = int(status);
    json["progress"] = progress;
    json["t"] = t;
    if (refused)
        json["refused"] = *refused;
    if (owner) {
        json["ch"] = owner->channelId;
        json["msg"] = owner->messageId;
    }
    if (bytes)
        json["bytes"] = *bytes;
    if (validator)
        json["validator"] = validator->toStdString();
    return json;
}

DesktopTask DesktopTask::fromJson(const Json &json)
{
    if (!json.is_object())
        throw FormatError("a task must be an object");
    DesktopTask task;
    task.id = textAt(json, "id");
    task.url = textAt(json, "url");
    task.dir = textAt(json, "dir");
    task.name = textAt(json, "name");
    const auto status = numberAt(json, "status");
    if (!status || *status < 0 || *status > 6)
        throw FormatError("status must be 0 to 6");
    task.status = DownloadStatus(*status);
    task.progress = int(std::clamp<qint64>(numberAt(json, "progress").value_or(0), 0, 100));
    task.t = numberAt(json, "t").value_or(0);
    if (const auto refused = numberAt(json, "refused"))
        task.refused = int(*refused);
    const auto ch = numberAt(json, "ch");
    const auto msg = numberAt(json, "msg");
    if (ch && msg)
        task.owner = DownloadOwner{*ch, *msg};
    task.bytes = numberAt(json, "bytes");
    if (!jsonAt(json, "validator").is_null())
        task.validator = textAt(json, "validator");
    return task;
}
