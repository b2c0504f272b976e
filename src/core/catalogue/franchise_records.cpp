#include "core/catalogue/franchise_records.h"

#include "core/catalogue/record_readers.h"

using namespace records;

ApiFranchiseEntry ApiFranchiseEntry::fromJson(const Json &o)
{
    return {jsonText(o, "title"), jsonText(o, "poster")};
}

ApiFranchise ApiFranchise::fromJson(const Json &o)
{
    ApiFranchise f;
    f.id = wholeNumberAt(o, "id").value_or(0);
    f.name = jsonText(o, "name");
    f.slug = jsonText(o, "slug");
    f.description = jsonOptionalText(o, "description");
    f.titleCount = wholeNumberAt(o, "titleCount").value_or(0);
    f.startYear = wholeNumberAt(o, "startYear");
    f.endYear = wholeNumberAt(o, "endYear");
    f.avgRating = realNumberAt(o, "avgRating");
    f.totalVotes = wholeNumberAt(o, "totalVotes");
    f.entries = strictRows<ApiFranchiseEntry>(jsonAt(o, "entries"), "entries");
    return f;
}

ApiFranchiseDetail ApiFranchiseDetail::fromJson(const Json &o)
{
    ApiFranchiseDetail d;
    d.id = wholeNumberAt(o, "id").value_or(0);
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
