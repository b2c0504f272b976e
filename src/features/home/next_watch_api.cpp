/*
 * Fetches the viewer's recommendations, turns the JSON into shelves and an optional progress, and
 * derives from such values the small pieces a page shows. fetchNextWatch() checks the outer
 * object, then leaves each shelf to shelfOf() and the progress to NextWatchProgress::fromJson().
 * Texts and lists of the wrong kind throw, while progress numbers fall back to defaults. The
 * functions after the fetch depend on their arguments alone.
 */
#include "features/home/next_watch_api.h"

#include <algorithm>

namespace {

int lenientInt(const Json &object, const char *key, int fallback)
{
    // The range is checked before the narrowing cast, so 3000000000 gives the fallback instead of
    // a wrapped number.
    const auto value = apiInt(jsonAt(object, key));
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return int(*value);
}

// A text or nothing: absent and null are nothing, another kind fails the answer.
std::optional<QString> strictText(const Json &object, const char *key)
{
    return jsonTextOf(jsonAt(object, key), key);
}

ApiShelf shelfOf(const Json &object)
{
    ApiShelf shelf;
    // A missing key or label becomes an empty text, while a missing reason stays distinct from an
    // empty one.
    shelf.key = strictText(object, "key").value_or(QString());
    shelf.label = strictText(object, "label").value_or(QString());
    shelf.reason = strictText(object, "reason");
    const Json &items = jsonAt(object, "items");
    if (!items.is_null() && !items.is_array())
        throw FormatError("expected a list in \"items\"");
    if (items.is_array())
        for (const Json &row : items)
            if (row.is_object())
                shelf.items.append(ApiContent::fromJson(row));
    return shelf;
}

} // namespace

NextWatchProgress NextWatchProgress::fromJson(const Json &object)
{
    NextWatchProgress p;
    // The fallbacks are the struct's own initial values, so an empty object yields 0 of 10 watched
    // and 0 of 5 rated.
    p.watched = lenientInt(object, "watched", p.watched);
    p.watchedNeeded = lenientInt(object, "watchedNeeded", p.watchedNeeded);
    p.rated = lenientInt(object, "rated", p.rated);
    p.ratedNeeded = lenientInt(object, "ratedNeeded", p.ratedNeeded);
    return p;
}

QCoro::Task<NextWatchData> fetchNextWatch(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/me/recommendations"));
    if (!answer.is_object())
        throw FormatError("the recommendations are not an object");
    NextWatchData data;
    // Unlike the fields below, a progress of the wrong kind does not throw; it leaves the optional
    // empty, the same as an absent one.
    if (const Json &progress = jsonAt(answer, "progress"); progress.is_object())
        data.progress = NextWatchProgress::fromJson(progress);
    // This value and the tier are checked for their kind but not carried into the result.
    if (const Json &eligible = jsonAt(answer, "eligible"); !eligible.is_null() && !eligible.is_boolean())
        throw FormatError("expected a truth value in \"eligible\"");
    if (const Json &tier = jsonAt(answer, "tier"); !tier.is_null() && !tier.is_string())
        throw FormatError("expected a text in \"tier\"");
    const Json &shelves = jsonAt(answer, "shelves");
    if (!shelves.is_null() && !shelves.is_array())
        throw FormatError("expected a list in \"shelves\"");
    if (shelves.is_array())
        for (const Json &row : shelves)
            if (row.is_object())
                data.shelves.append(shelfOf(row));
    co_return data;
}

NextWatchGate nextWatchGate(int have, int need)
{
    // A need below 0 is not expected from the service; it reads as nothing needed.
    const int needed = std::max(0, need);
    NextWatchGate gate;
    gate.met = have >= needed;
    // The test on needed avoids a division by zero, so a need of 0 is met with an empty bar. Have
    // 12 and need 10 give met, 1.0 and "10/10"; have 4 gives 0.4 and "4/10".
    gate.fraction = needed > 0 ? std::clamp(double(have) / needed, 0.0, 1.0) : 0.0;
    gate.countText = QStringLiteral("%1/%2").arg(std::clamp(have, 0, needed)).arg(needed);
    return gate;
}

QString nextWatchButtonLabel(const std::optional<NextWatchProgress> &progress)
{
    if (!progress || progress->watched < progress->watchedNeeded)
        return QStringLiteral("Mark movies as watched");
    return QStringLiteral("Rate your movies");
}

QString nextWatchScope(int index, const QString &key)
{
    return QStringLiteral("next-watch/") + (key.isEmpty() ? QString::number(index) : key);
}
