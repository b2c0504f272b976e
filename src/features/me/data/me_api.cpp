/*
 * Fetches the viewer's statistics and milestones and turns the JSON replies into plain records.
 * Each fetch function awaits the client, checks the outer shape of the reply and hands it to a
 * fromJson, which reads its fields through the small helpers below. Those helpers skip list rows
 * that are not objects and turn unreadable numbers into 0, while a text or list of the wrong kind
 * ends the whole call with FormatError.
 */
#include "features/me/data/me_api.h"

#include "core/api/api_exception.h"
#include "core/utils/format.h"
#include "core/utils/json.h"
#include "core/utils/url.h"

#include <map>

namespace {

// A missing key and an unreadable number look the same to the caller: both give 0.
qint64 integer(const Json &object, const char *key)
{
    return apiInt(jsonAt(object, key)).value_or(0);
}

// A label sent as a number (a decade as 1990) reads as its decimal text.
QString labelOf(const Json &value, const char *what)
{
    // Whole numbers are printed from their 64-bit value, so 1990 gives "1990"; other numbers take
    // their JSON form.
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::fromUtf8(dumpJson(value));
    return jsonTextOf(value, what).value_or(QString());
}

// Rows keep the order of the reply. The label's key differs from list to list, and the count sits
// under "count" unless the caller names another key, as overTime does with "browsed".
QList<StatPair> pairs(const Json &object, const char *key, const char *labelKey, const char *countKey = "count")
{
    QList<StatPair> out;
    for (const Json &row : jsonListOf(jsonAt(object, key), key))
        if (row.is_object())
            out.append(StatPair{labelOf(jsonAt(row, labelKey), labelKey), integer(row, countKey)});
    return out;
}

QList<StatPerson> people(const Json &object, const char *key)
{
    QList<StatPerson> out;
    for (const Json &row : jsonListOf(jsonAt(object, key), key)) {
        if (!row.is_object())
            continue;
        // A number or a whole number in text; any other id (none included) drops the person.
        const Json &id = jsonAt(row, "id");
        const auto value = id.is_number() || id.is_string() ? apiInt(id) : std::nullopt;
        if (!value)
            continue;
        // The name and photo are read only after the id has passed, so a person dropped for a bad
        // id cannot fail the call through those fields.
        out.append(StatPerson{*value, jsonText(row, "name"), integer(row, "count"), jsonOptionalText(row, "photo")});
    }
    return out;
}

// Rows may come in any order and with gaps, so they are collected by score first and laid out
// afterwards. Rows of score 3 with count 5 and score 10 with count 2 give 0, 0, 5, 0, 0, 0, 0, 0,
// 0, 2.
QList<qint64> histogramOf(const Json &value)
{
    std::map<qint64, qint64> byScore;
    for (const Json &row : jsonListOf(value, "distribution")) {
        if (!row.is_object())
            continue;
        if (const auto score = apiInt(jsonAt(row, "score")))
            byScore[*score] = integer(row, "count"); // a later score replaces an earlier one
    }
    QList<qint64> histogram;
    // The result has ten slots whatever was sent, with a score at index score - 1. Scores outside
    // 1 to 10 sit in the map but are not copied out.
    for (qint64 score = 1; score <= 10; ++score) {
        const auto it = byScore.find(score);
        histogram.append(it == byScore.end() ? 0 : it->second);
    }
    return histogram;
}

// The list of a reply that is either that list or an object holding it under `key`.
const Json &heldList(const Json &answer, const char *key)
{
    // The result refers into the reply, so callers keep the reply in a local variable while they
    // loop over it.
    if (answer.is_object())
        return jsonListOf(jsonAt(answer, key), key);
    if (!answer.is_array())
        throw FormatError(std::string("expected a list or an object holding \"") + key + "\"");
    return answer;
}

} // namespace

// One shared record, built on first use from the default member values.
const MeStats &MeStats::zero()
{
    static const MeStats none;
    return none;
}

MeStats MeStats::fromJson(const Json &o)
{
    const Json &totals = jsonObjectOf(jsonAt(o, "totals"), "totals");
    const Json &ratings = jsonObjectOf(jsonAt(o, "ratings"), "ratings");
    MeStats s;
    s.watched = integer(totals, "watched");
    s.watchedThisYear = integer(totals, "watchedThisYear");
    s.watchlist = integer(totals, "watchlist");
    s.liked = integer(totals, "liked");
    s.lists = integer(totals, "lists");
    s.savedLists = integer(totals, "savedLists");
    s.savedFranchises = integer(totals, "savedFranchises");
    s.ratingsAndReviews = integer(totals, "ratingsAndReviews");
    s.memberSince = jsonOptionalText(o, "memberSince");
    s.topGenres = pairs(o, "topGenres", "genre");
    s.byType = pairs(o, "byType", "type");
    // Stays empty when there is no readable average, which keeps "no average" apart from an
    // average of 0.
    s.avgStars = apiDouble(jsonAt(ratings, "avgStars"));
    s.ratingsCount = integer(ratings, "count");
    s.distribution = histogramOf(jsonAt(ratings, "distribution"));
    s.overTime = pairs(o, "overTime", "month", "browsed");
    s.topCountries = pairs(o, "topCountries", "label");
    s.topLanguages = pairs(o, "topLanguages", "label");
    s.topActors = people(o, "topActors");
    s.topDirectors = people(o, "topDirectors");
    s.topTags = pairs(o, "topTags", "tag");
    s.tasteTags = pairs(o, "tasteTags", "tag");
    s.byDecade = pairs(o, "byDecade", "decade");
    s.byWeekday = pairs(o, "byWeekday", "day");
    s.watchlistGrowth = pairs(o, "watchlistGrowth", "month");
    return s;
}

// The date is stored as text and parsed only here, so an odd date costs the label and not the
// whole record.
std::optional<QString> MeStats::memberSinceLabel() const
{
    return memberSince ? shortMonthYearLabel(*memberSince) : std::nullopt;
}

Milestone Milestone::fromJson(const Json &o)
{
    Milestone m;
    m.key = jsonText(o, "key");
    m.title = jsonText(o, "title");
    m.subtitle = jsonOptionalText(o, "subtitle");
    m.total = integer(o, "total");
    m.watched = integer(o, "watched");
    m.pct = integer(o, "pct");
    return m;
}

QCoro::Task<MeStats> fetchMeStats(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/me/stats"));
    // Only the outer shape is forgiven: an object with a wrong kind inside still throws from
    // fromJson.
    if (!answer.is_object())
        co_return MeStats::zero();
    co_return MeStats::fromJson(answer);
}

QCoro::Task<QList<Milestone>> fetchMilestones(ApiClient &client)
{
    const Json answer = co_await client.getJson(QStringLiteral("/api/me/milestones"));
    QList<Milestone> out;
    for (const Json &row : heldList(answer, "milestones"))
        if (row.is_object())
            out.append(Milestone::fromJson(row));
    co_return out;
}

QCoro::Task<ApiPage> fetchMilestoneItems(QString key, ApiClient &client)
{
    // The key becomes part of the path, so it is checked before anything is sent; a refusal
    // carries 404, like an unknown milestone.
    const std::optional<QString> segment = pathSegment(key);
    if (!segment)
        throw ApiException(QStringLiteral("Milestone not found"), 404);
    const Json answer = co_await client.getJson(QStringLiteral("/api/me/milestones/") + *segment);
    ApiPage page;
    for (const Json &row : heldList(answer, "items"))
        if (row.is_object() && !jsonAt(row, "title").is_null())
            page.items.append(ApiContent::fromJson(row));
    // Counts the titles kept, not the rows sent: five rows of which one has no title give 4.
    page.total = page.items.size();
    co_return page;
}
