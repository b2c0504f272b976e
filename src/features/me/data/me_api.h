#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Statistics are computed by the service. Numbers are read leniently (a number truncated, a
// whole number written as text; anything else 0 or skipped); a text, list or object of another
// kind fails the whole call with FormatError.

struct StatPair
{
    QString label;
    qint64 count = 0;

    friend bool operator==(const StatPair &, const StatPair &) = default;
};

// One top actor or director.
struct StatPerson
{
    qint64 id = 0;
    QString name;
    qint64 count = 0;
    std::optional<QString> photo; // an image reference for the image CDN

    friend bool operator==(const StatPerson &, const StatPerson &) = default;
};

struct MeStats
{
    qint64 watched = 0;
    qint64 watchedThisYear = 0;
    qint64 watchlist = 0;
    qint64 liked = 0;
    qint64 lists = 0;
    qint64 savedLists = 0;
    qint64 savedFranchises = 0;
    qint64 ratingsAndReviews = 0;
    std::optional<QString> memberSince;
    QList<StatPair> topGenres;
    QList<StatPair> byType;
    std::optional<double> avgStars;
    qint64 ratingsCount = 0;
    // Ratings of 1 to 10 half-stars in slots 0 to 9; empty only in the all-zero record.
    QList<qint64> distribution;
    QList<StatPair> overTime; // counts from "browsed"
    QList<StatPair> topCountries;
    QList<StatPair> topLanguages;
    QList<StatPerson> topActors;
    QList<StatPerson> topDirectors;
    QList<StatPair> topTags;
    QList<StatPair> tasteTags;
    QList<StatPair> byDecade;
    QList<StatPair> byWeekday;
    QList<StatPair> watchlistGrowth;

    // Every count 0, nothing known, every list empty (the distribution too).
    static const MeStats &zero();
    static MeStats fromJson(const Json &object);

    // "Mar 2021", read in UTC when the time carries a zone; none without a parsable time.
    std::optional<QString> memberSinceLabel() const;

    friend bool operator==(const MeStats &, const MeStats &) = default;
};

struct Milestone
{
    QString key; // names the milestone in its items path
    QString title;
    std::optional<QString> subtitle;
    qint64 total = 0;
    qint64 watched = 0;
    qint64 pct = 0; // as the service sends it, never recomputed

    static Milestone fromJson(const Json &object);
};

// GET "/api/me/stats"; an answer that is not an object gives MeStats::zero().
QCoro::Task<MeStats> fetchMeStats(ApiClient &client = api());
// GET "/api/me/milestones": "milestones" of an object, or a bare list; entries that are not
// objects skipped.
QCoro::Task<QList<Milestone>> fetchMilestones(ApiClient &client = api());
// GET "/api/me/milestones/<key>": the titles under "items" or a bare list, those without a title
// left out; one page holding the whole milestone. A key that cannot be one path segment sends
// nothing and fails as a refused request does.
QCoro::Task<ApiPage> fetchMilestoneItems(QString key, ApiClient &client = api());
