#include "features/download/engine/download_meta.h"

#include <cmath>

namespace {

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

} // namespace

Json DownloadMeta::toJson() const
{
    Json json = Json::object();
    if (contentId)
        json["c"] = *contentId;
    if (title)
        json["t"] = title->toStdString();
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
    meta.contentId = numberAt(json, "c");
    meta.title = jsonOptionalText(json, "t");
    meta.series = jsonBool(json, "s", false);
    meta.seasonLabel = jsonOptionalText(json, "se");
    meta.episodeLabel = jsonOptionalText(json, "ep");
    meta.poster = jsonOptionalText(json, "a");
    meta.bytes = numberAt(json, "b");
    return meta;
}
