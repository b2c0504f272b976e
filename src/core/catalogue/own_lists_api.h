#pragma once

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One of the signed-in viewer's own lists. Counts and ids are read leniently (a number or a
// whole number written as text; else 0); texts, lists and booleans must have their kind.
struct MyList
{
    qint64 id = 0;
    QString name;
    qint64 itemCount = 0;
    std::optional<QString> visibility; // "public" or "private"
    std::optional<QString> description;
    std::optional<QString> updatedAt; // "updatedAt", else "createdAt"
    QStringList previewPosters;

    static MyList fromJson(const Json &object);

    // Exactly "private": an absent visibility or one in capitals is not private.
    bool isPrivate() const { return visibility == QStringLiteral("private"); }
    // "Mar 7, 2025", or none without a parsable time.
    std::optional<QString> editedLabel() const;
};

struct MyListsPage
{
    QList<MyList> items;
    qint64 total = 0;
    bool hasMore = false;
};

// GET "/api/lists" with "limit" and "offset": the lists under "items" or a bare list (entries
// that are not objects skipped); "total" when it reads as a whole number, else the count read.
QCoro::Task<MyListsPage> fetchMyLists(int limit = 12, int offset = 0, ApiClient &client = api());

// POST "/api/lists" with the trimmed name, the trimmed description when not empty and the
// visibility. An answer that is not an object raises "The server did not return the new list.".
QCoro::Task<MyList> createList(QString name, std::optional<QString> description = std::nullopt,
                               QString visibility = QStringLiteral("private"), ApiClient &client = api());

// PUT "/api/lists/<id>" with the trimmed name, the trimmed description (null when empty, which
// clears it) and the visibility. An answer that is not an object raises "The server did not
// return the list.".
QCoro::Task<MyList> updateList(qint64 id, QString name, QString description, QString visibility,
                               ApiClient &client = api());
// DELETE "/api/lists/<id>"; the answer is ignored.
QCoro::Task<void> deleteList(qint64 id, ApiClient &client = api());

// POST "/api/lists/<list>/items" with {"contentId": id}; the answer is ignored.
QCoro::Task<void> addListItem(qint64 listId, qint64 contentId, ApiClient &client = api());
// DELETE "/api/lists/<list>/items/<content>"; the answer is ignored.
QCoro::Task<void> removeListItem(qint64 listId, qint64 contentId, ApiClient &client = api());
