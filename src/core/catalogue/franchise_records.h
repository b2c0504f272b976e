#pragma once

#include "core/catalogue/api_content.h"

#include <QList>
#include <QString>

#include <optional>

// One member title of a franchise card.
struct ApiFranchiseEntry
{
    QString title;
    QString poster;

    static ApiFranchiseEntry fromJson(const Json &object);
    friend bool operator==(const ApiFranchiseEntry &, const ApiFranchiseEntry &) = default;
};

// A franchise card. Numbers must be JSON numbers (made whole); a number written as text throws.
struct ApiFranchise
{
    qint64 id = 0;
    QString name;
    QString slug;
    std::optional<QString> description;
    qint64 titleCount = 0;
    std::optional<qint64> startYear;
    std::optional<qint64> endYear;
    std::optional<double> avgRating;
    std::optional<qint64> totalVotes;
    QList<ApiFranchiseEntry> entries;

    static ApiFranchise fromJson(const Json &object);
    friend bool operator==(const ApiFranchise &, const ApiFranchise &) = default;
};

// A franchise's page.
struct ApiFranchiseDetail
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    QList<ApiContent> content; // malformed rows skipped

    static ApiFranchiseDetail fromJson(const Json &object);
};

// The view records of a franchise card.
struct FranchiseEntry
{
    QString title;
    QString poster;
};

struct FranchiseItem
{
    std::optional<qint64> id;
    QString name;
    QString slug;
    qint64 titleCount = 0;
    QList<FranchiseEntry> entries;
    std::optional<qint64> startYear;
    std::optional<qint64> endYear;
    std::optional<double> avgRating;
    std::optional<qint64> totalVotes;

    // Copied field by field. The franchises page keeps the id (none when it is 0); the home
    // page's franchise rail leaves it out.
    enum class Id { keep, leaveOut };
    static FranchiseItem fromFranchise(const ApiFranchise &franchise, Id id);
};
