/*
 * Turns resume entries into JSON and back, and works out what is shown from them. The season key
 * and episode index together name an episode; episodeProgress uses them to choose between the
 * entry's own position and a stored mark. ContinueItem::fromEntry builds a card from progress()
 * and remainingLabel(). toJson and fromJson must keep using the same key names, or stored lists
 * lose fields.
 */
#include "core/session/continue_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stored numbers: null or absent is 0, a number is truncated, anything else fails the read.
int storedInt(const Json &object, const char *key)
{
    const qint64 v = jsonWhole(object, key).value_or(0);
    // The range is checked while the value is still 64 bits wide, so 2147483648 fails instead of
    // wrapping to a negative int.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw FormatError(std::string("number out of range for \"") + key + "\"");
    return int(v);
}

void putOptional(Json &json, const char *key, const std::optional<QString> &value)
{
    // An absent value leaves its key out; no null is written.
    if (value)
        json[key] = value->toStdString();
}

} // namespace

std::optional<QString> ContinueEntry::episodeKeyOf(const std::optional<QString> &seasonKey,
                                                   const std::optional<int> &episodeIndex)
{
    // Tests presence, not the number: index 0 with season "s1" gives "0@s1".
    if (!seasonKey || !episodeIndex)
        return std::nullopt;
    return QString::number(*episodeIndex) + QLatin1Char('@') + *seasonKey;
}

double ContinueEntry::progress() const
{
    // An unknown length counts as no progress, which also keeps the division away from zero.
    if (duration < 1)
        return 0;
    // 30 of 120 seconds gives 0.25; a position past the end gives 1.
    return std::clamp(double(position) / double(duration), 0.0, 1.0);
}

std::optional<double> ContinueEntry::episodeProgress(const std::optional<QString> &season,
                                                     const std::optional<int> &index) const
{
    // The current episode's position lives in the entry itself, other episodes' in the marks, so
    // the entry is asked first.
    if (isSameEpisode(season, index)) {
        const double p = progress();
        return p > 0 ? std::optional(p) : std::nullopt;
    }
    const auto key = episodeKeyOf(season, index);
    const EpisodeMark *mark = key ? episodes.find(*key) : nullptr;
    if (!mark || mark->duration <= 0)
        return std::nullopt;
    const double p = std::clamp(double(mark->position) / double(mark->duration), 0.0, 1.0);
    return p > 0 ? std::optional(p) : std::nullopt;
}

QString ContinueEntry::remainingLabel() const
{
    // Widened before subtracting, so extreme int values cannot overflow.
    const qint64 left = qint64(duration) - position;
    if (left < 1)
        return {};
    // Halves round away from zero, as std::round does.
    const qint64 minutes = std::max<qint64>(1, qint64(std::round(double(left) / 60.0)));
    // Minutes are rounded before hours are split off: 3570 seconds become 60 minutes and read "1h
    // left", not "60m left"; 5400 read "1h 30m left".
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m left");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - 60 * hours;
    if (rest == 0)
        return QString::number(hours) + QStringLiteral("h left");
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + QStringLiteral("m left");
}

Json ContinueEntry::toJson() const
{
    Json json = Json::object();
    json["contentId"] = contentId;
    json["title"] = title.toStdString();
    putOptional(json, "poster", poster);
    putOptional(json, "backdrop", backdrop);
    putOptional(json, "episodeLabel", episodeLabel);
    putOptional(json, "seasonKey", seasonKey);
    if (episodeIndex)
        json["episodeIndex"] = *episodeIndex;
    putOptional(json, "fileKey", fileKey);
    json["position"] = position;
    json["duration"] = duration;
    json["updatedAt"] = updatedAt;
    if (!episodes.isEmpty()) {
        Json marks = Json::object();
        for (const auto &[key, mark] : episodes.items())
            marks[key.toStdString()] = mark.toJson();
        json["episodes"] = std::move(marks);
    }
    return json;
}

ContinueEntry ContinueEntry::fromJson(const Json &object)
{
    ContinueEntry entry;
    entry.contentId = jsonId(object, "contentId").value_or(0);
    entry.title = jsonText(object, "title");
    entry.poster = jsonOptionalText(object, "poster");
    entry.backdrop = jsonOptionalText(object, "backdrop");
    entry.episodeLabel = jsonOptionalText(object, "episodeLabel");
    entry.seasonKey = jsonOptionalText(object, "seasonKey");
    // Null is checked first because storedInt would turn it into 0, which is a valid episode
    // index.
    if (!jsonAt(object, "episodeIndex").is_null())
        entry.episodeIndex = storedInt(object, "episodeIndex");
    entry.fileKey = jsonOptionalText(object, "fileKey");
    entry.position = storedInt(object, "position");
    entry.duration = storedInt(object, "duration");
    entry.updatedAt = jsonWhole(object, "updatedAt").value_or(0);
    // Marks that are not arrays are skipped instead of failing the entry. put() appends new keys,
    // so the order of this loop becomes their age order for keepNewest.
    if (const Json &marks = jsonAt(object, "episodes"); marks.is_object()) {
        for (const auto &[key, value] : marks.items())
            if (value.is_array())
                entry.episodes.put(QString::fromStdString(key), EpisodeMark::fromJson(value));
    }
    return entry;
}

ContinueItem ContinueItem::fromEntry(const ContinueEntry &entry)
{
    ContinueItem item;
    item.title = entry.episodeLabel ? entry.title + QStringLiteral("  \u00B7  ") + *entry.episodeLabel : entry.title;
    item.progress = entry.progress();
    item.remainingLabel = entry.remainingLabel();
    // The backdrop is preferred, then the poster; with neither the image stays empty.
    if (entry.backdrop)
        item.image = *entry.backdrop;
    else if (entry.poster)
        item.image = *entry.poster;
    return item;
}
