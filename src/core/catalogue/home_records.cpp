/*
 * Builds the home page records from JSON and answers lookups over the rails. ApiHomeRow::fromJson
 * reads its nested lists strictly, so an exception from one of them abandons the row; HomeData
 * then finds rails by key or by their place after the franchise rail.
 */
#include "core/catalogue/home_records.h"

#include "core/utils/json.h"

ApiBucket ApiBucket::fromJson(const Json &o)
{
    return {jsonText(o, "slug"), jsonText(o, "label")};
}

ApiGenre ApiGenre::fromJson(const Json &o)
{
    // Unlike the franchise ids, this one goes through apiInt, which also takes numbers written as
    // text.
    return {apiInt(jsonAt(o, "id")).value_or(0), jsonText(o, "title")};
}

ApiHomeRow ApiHomeRow::fromJson(const Json &o)
{
    ApiHomeRow row;
    row.name = jsonText(o, "name");
    row.key = jsonOptionalText(o, "key");
    row.slug = jsonOptionalText(o, "slug");
    jsonOptionalText(o, "kind"); // not kept; a wrong kind still marks a malformed row
    for (const auto &[slice, titles] : jsonObjectOf(jsonAt(o, "byType"), "byType").items())
        row.byType.append({QString::fromStdString(slice), jsonRowsOf<ApiContent>(titles, "byType")});
    row.buckets = jsonRowsOf<ApiBucket>(jsonAt(o, "buckets"), "buckets");
    row.content = jsonRowsOf<ApiContent>(jsonAt(o, "content"), "content");
    row.franchises = jsonRowsOf<ApiFranchise>(jsonAt(o, "franchises"), "franchises");
    row.defaultSlug = jsonTextOf(jsonFirstPresent(o, {"defaultSlug", "defaultBucket", "selectedBucket"}),
                                 "defaultSlug");
    return row;
}

QList<ApiContent> ApiHomeRow::firstSlice() const
{
    for (const auto &[slice, titles] : byType)
        if (!titles.isEmpty())
            return titles;
    return {};
}

std::optional<ApiHomeRow> HomeData::row(const QString &key) const
{
    // A rail without a key never matches, and with duplicate keys the first wins.
    for (const ApiHomeRow &r : rows)
        if (r.key == key)
            return r;
    return std::nullopt;
}

QList<ApiHomeRow> HomeData::tail() const
{
    // Keys a, franchises, b, franchises, c give b, franchises, c: later franchise rails stay in
    // the tail.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].key == QStringLiteral("franchises"))
            return rows.mid(i + 1);
    return {};
}
