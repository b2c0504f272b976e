/*
 * Turns one engine task into its paths, its list entry and its stored JSON, and builds it again
 * from that JSON. The paths are worked out from the folder and name on every call, so a change to
 * either also moves the partial path. Reading insists on the four texts and a known status, while
 * a missing progress or time becomes 0.
 */
#include "features/download/engine/desktop_task.h"

#include "features/download/engine/download_paths.h"

#include <algorithm>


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
    if (total)
        json["total"] = *total;
    return json;
}

DesktopTask DesktopTask::fromJson(const Json &json)
{
    if (!json.is_object())
        throw FormatError("a task must be an object");
    DesktopTask task;
    task.id = jsonRequiredText(json, "id");
    task.url = jsonRequiredText(json, "url");
    task.dir = jsonRequiredText(json, "dir");
    task.name = jsonRequiredText(json, "name");
    const auto status = jsonWhole(json, "status");
    // The status is stored as the enum's number, so renumbering DownloadStatus would change what
    // stored lists mean. A 7 is refused here before the cast.
    if (!status || *status < 0 || *status > 6)
        throw FormatError("status must be 0 to 6");
    task.status = DownloadStatus(*status);
    // A stored 130 becomes 100 and -5 becomes 0.
    task.progress = int(std::clamp<qint64>(jsonWhole(json, "progress").value_or(0), 0, 100));
    task.t = jsonWhole(json, "t").value_or(0);
    if (const auto refused = jsonWhole(json, "refused"))
        task.refused = int(*refused);
    const auto ch = jsonWhole(json, "ch");
    const auto msg = jsonWhole(json, "msg");
    // An owner needs both ids: with just one of them the task is still read, but without an owner.
    if (ch && msg)
        task.owner = DownloadOwner{*ch, *msg};
    task.bytes = jsonWhole(json, "bytes");
    if (!jsonAt(json, "validator").is_null())
        task.validator = jsonRequiredText(json, "validator");
    task.total = jsonWhole(json, "total");
    return task;
}
