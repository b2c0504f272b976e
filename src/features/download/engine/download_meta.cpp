/*
 * Converts a catalogue record to compact JSON and back: unset fields are left out when writing,
 * and reading refuses anything but an object with FormatError.
 */
#include "features/download/engine/download_meta.h"


Json DownloadMeta::toJson() const
{
    Json json = Json::object();
    if (contentId)
        json["c"] = *contentId;
    if (title)
        json["t"] = title->toStdString();
    // False is left out too; fromJson's default of false restores it when "s" is absent.
    if (series)
        json["s"] = true;
    if (seasonLabel)
        json["se"] = seasonLabel->toStdString();
    if (episodeLabel)
        json["ep"] = episodeLabel->toStdString();
    if (poster)
        json["a"] = poster->toStdString();
    if (bytes)
        json["b"] = *bytes;
    return json;
}

DownloadMeta DownloadMeta::fromJson(const Json &json)
{
    if (!json.is_object())
        throw FormatError("a record must be an object");
    DownloadMeta meta;
    meta.contentId = jsonWhole(json, "c");
    meta.title = jsonOptionalText(json, "t");
    meta.series = jsonBool(json, "s", false);
    meta.seasonLabel = jsonOptionalText(json, "se");
    meta.episodeLabel = jsonOptionalText(json, "ep");
    meta.poster = jsonOptionalText(json, "a");
    meta.bytes = jsonWhole(json, "b");
    return meta;
}
