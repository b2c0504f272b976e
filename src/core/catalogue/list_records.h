#pragma once

#include "core/catalogue/api_content.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One list card, public or own. Numbers must be JSON numbers (made whole).
struct ApiList
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description; // "description", else "computedSubtitle"
    qint64 itemCount = 0;
    QString owner; // the owner's handle
    std::optional<QString> ownerName;
    std::optional<QString> ownerImage;
    qint64 saves = 0;
    qint64 score = 0; // the vote score
    std::optional<QString> editedAt; // ISO-8601: "updatedAt", else "createdAt"
    QStringList previewPosters;
    bool isPrivate = false;
    std::optional<qint64> watchedCount; // only when the service sent a number

    static ApiList fromJson(const Json &object);

    // "Mar 5, 2024", in UTC when the time carries a zone and as written otherwise; none when
    // there is no edit time or it does not parse.
    std::optional<QString> editedLabel() const;
};

struct ApiListPage
{
    QList<ApiList> items;
    qint64 total = 0;
};

// A list's page.
struct ApiListDetail
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    qint64 itemCount = 0;
    std::optional<QString> visibility;
    QList<ApiContent> content; // malformed rows skipped

    static ApiListDetail fromJson(const Json &object);
};
