/*
 * Flattens one catalogue entry into the value a result row shows, turning an absent plot into an
 * empty string.
 */
#include "features/search/search_result.h"

SearchResult toSearchResult(const ApiContent &content)
{
    SearchResult r;
    r.franchiseSlug = content.franchiseSlug;
    r.title = content.title;
    // Either sign is enough: a FRANCHISE type without a slug gets this label while isFranchise()
    // stays false.
    r.typeLabel = content.contentType == QLatin1String("FRANCHISE") || content.franchiseSlug
                      ? QStringLiteral("Franchise")
                      : content.typeLabel();
    r.year = content.year();
    r.rating = content.rating();
    r.plot = content.plotSummary.value_or(QString());
    r.posterUrl = content.posterUrl;
    r.contentId = content.contentId;
    r.runtimeMinutes = content.runtimeMinutes;
    r.contentType = content.contentType;
    return r;
}
