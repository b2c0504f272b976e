/*
 * Reads list cards and list pages from JSON. ApiList::fromJson falls back to a second key for the
 * description and the edit time, and the raw time is kept so that editedLabel formats it on
 * demand.
 */
#include "core/catalogue/list_records.h"

#include "core/utils/format.h"
#include "core/utils/json.h"



ApiList ApiList::fromJson(const Json &o)
{
    ApiList l;
    l.id = jsonWhole(o, "id").value_or(0);
    l.name = jsonText(o, "name");
    l.description = jsonTextOf(jsonFirstPresent(o, {"description", "computedSubtitle"}), "description");
    l.itemCount = jsonWhole(o, "itemCount").value_or(0);
    l.owner = jsonText(o, "owner");
    l.ownerName = jsonOptionalText(o, "ownerName");
    l.ownerImage = jsonOptionalText(o, "ownerImage");
    l.saves = jsonWhole(o, "saves").value_or(0);
    l.score = jsonWhole(o, "score").value_or(0);
    l.editedAt = jsonTextOf(jsonFirstPresent(o, {"updatedAt", "createdAt"}), "updatedAt");
    l.previewPosters = jsonTextListOf(jsonAt(o, "previewPosters"), "previewPosters");
    // Compares whole JSON values, so a missing visibility or one of another kind gives false
    // instead of an error.
    l.isPrivate = jsonAt(o, "visibility") == Json("private");
    const Json &watched = jsonFirstPresent(o, {"watchedCount", "watched_count"});
    // A count written as text is left empty here, where itemCount would throw; a sent 0 is kept
    // apart from none.
    if (watched.is_number())
        l.watchedCount = apiInt(watched);
    return l;
}

std::optional<QString> ApiList::editedLabel() const
{
    return editedAt ? shortDateLabel(*editedAt) : std::nullopt;
}

ApiListDetail ApiListDetail::fromJson(const Json &o)
{
    ApiListDetail d;
    d.id = jsonWhole(o, "id").value_or(0);
    d.name = jsonText(o, "name");
    d.description = jsonOptionalText(o, "description");
    d.itemCount = jsonWhole(o, "itemCount").value_or(0);
    d.visibility = jsonOptionalText(o, "visibility");
    jsonBool(o, "hasMore"); // not kept; a wrong kind still marks a malformed answer
    d.content = lenientContentRows(jsonAt(o, "content"), "content");
    return d;
}
