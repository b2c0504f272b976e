#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/franchise_records.h"

#include <QList>
#include <QString>

#include <optional>

// One watch-type bucket of a bucketed home rail.
struct ApiBucket
{
    QString slug;
    QString label;

    static ApiBucket fromJson(const Json &object);
    friend bool operator==(const ApiBucket &, const ApiBucket &) = default;
};

// One genre of the genre vocabulary.
struct ApiGenre
{
    qint64 id = 0;
    QString title;

    static ApiGenre fromJson(const Json &object);
    friend bool operator==(const ApiGenre &, const ApiGenre &) = default;
};

// One rail of the home answer. Every list entry must be an object its reader accepts: one bad
// title fails the whole row.
struct ApiHomeRow
{
    QString name;                      // the rail's heading
    std::optional<QString> key;        // "franchises" marks the franchise rail
    std::optional<QString> slug;       // watch-type slug of a bucketed rail
    ContentSlices byType;              // in the answer's order
    QList<ApiBucket> buckets;
    QList<ApiContent> content;
    QList<ApiFranchise> franchises;
    std::optional<QString> defaultSlug; // the bucket shown first

    static ApiHomeRow fromJson(const Json &object);

    // The first non-empty slice of byType, or an empty list.
    QList<ApiContent> firstSlice() const;

    friend bool operator==(const ApiHomeRow &, const ApiHomeRow &) = default;
};

// The answer of the home page.
struct HomeData
{
    QList<ApiHomeRow> rows; // in the service's order

    std::optional<ApiHomeRow> row(const QString &key) const;
    // The rows after the first franchise rail; empty without one.
    QList<ApiHomeRow> tail() const;
};
