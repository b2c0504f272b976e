/*
 * Reads franchise JSON into the Api records and reshapes a card into the FranchiseItem used by the
 * views. Card reading is strict down to its entries, while the detail reader skips bad titles in
 * its content. An absent id becomes 0, and fromFranchise later treats that 0 as no id.
 */
#include "core/catalogue/franchise_records.h"

#include "core/utils/json.h"

ApiFranchiseEntry ApiFranchiseEntry::fromJson(const Json &o)
{
    // Filled by position: title and poster are both QString, so reordering the struct's fields
    // would swap them without a compile error.
    return {jsonText(o, "title"), jsonText(o, "poster")};
}

ApiFranchise ApiFranchise::fromJson(const Json &o)
{
    ApiFranchise f;
    f.id = jsonWhole(o, "id").value_or(0);
    f.name = jsonText(o, "name");
    f.slug = jsonText(o, "slug");
    f.description = jsonOptionalText(o, "description");
    f.titleCount = jsonWhole(o, "titleCount").value_or(0);
    f.startYear = jsonWhole(o, "startYear");
    f.endYear = jsonWhole(o, "endYear");
    f.avgRating = jsonReal(o, "avgRating");
    f.totalVotes = jsonWhole(o, "totalVotes");
    f.entries = jsonRowsOf<ApiFranchiseEntry>(jsonAt(o, "entries"), "entries");
    return f;
}

ApiFranchiseDetail ApiFranchiseDetail::fromJson(const Json &o)
{
    ApiFranchiseDetail d;
    d.id = jsonWhole(o, "id").value_or(0);
    d.name = jsonText(o, "name");
    d.description = jsonOptionalText(o, "description");
    // Not kept, but a wrong kind there still means a malformed answer.
    jsonOptionalText(o, "slug");
    jsonOptionalText(o, "titleImageUrl");
    d.content = lenientContentRows(jsonAt(o, "content"), "content");
    return d;
}

FranchiseItem FranchiseItem::fromFranchise(const ApiFranchise &f, Id id)
{
    FranchiseItem item;
    // Id::keep with f.id 7 gives 7; with 0, or with Id::leaveOut, item.id stays empty.
    if (id == Id::keep && f.id != 0)
        item.id = f.id;
    item.name = f.name;
    item.slug = f.slug;
    item.titleCount = f.titleCount;
    for (const ApiFranchiseEntry &entry : f.entries)
        item.entries.append({entry.title, entry.poster});
    item.startYear = f.startYear;
    item.endYear = f.endYear;
    item.avgRating = f.avgRating;
    item.totalVotes = f.totalVotes;
    return item;
}
