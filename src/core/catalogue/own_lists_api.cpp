/*
 * Lists, creates, edits and deletes the viewer's own lists and their items. Calls that return a
 * list share MyList::fromJson, so what a caller gets after createList or updateList is built from
 * the service's answer, not from the arguments. Deletes and item changes ignore the answer's body
 * and report failure only by exception.
 */
#include "core/catalogue/own_lists_api.h"

#include "core/utils/format.h"
#include "core/utils/json.h"

namespace {

QStringList textForms(const Json &value, const char *what)
{
    QStringList out;
    // Strings are taken as they are and other kinds as their JSON text, so ["/a.jpg", 12] becomes
    // "/a.jpg" and "12".
    for (const Json &entry : jsonListOf(value, what))
        out.append(entry.is_string() ? toQString(entry) : QString::fromStdString(entry.dump()));
    return out;
}

QString listPath(qint64 listId)
{
    return QStringLiteral("/api/lists/") + QString::number(listId);
}

} // namespace

MyList MyList::fromJson(const Json &o)
{
    MyList l;
    // apiInt also accepts a number written as text, so an own list's id and itemCount are read
    // more loosely than those of ApiList.
    l.id = apiInt(jsonAt(o, "id")).value_or(0);
    l.name = jsonText(o, "name");
    l.itemCount = apiInt(jsonAt(o, "itemCount")).value_or(0);
    l.visibility = jsonOptionalText(o, "visibility");
    l.description = jsonOptionalText(o, "description");
    l.updatedAt = jsonTextOf(jsonFirstPresent(o, {"updatedAt", "createdAt"}), "updatedAt");
    l.previewPosters = textForms(jsonAt(o, "previewPosters"), "previewPosters");
    return l;
}

std::optional<QString> MyList::editedLabel() const
{
    return updatedAt ? shortDateLabel(*updatedAt) : std::nullopt;
}

QCoro::Task<MyListsPage> fetchMyLists(int limit, int offset, ApiClient &client)
{
    const QueryItems query{{QStringLiteral("limit"), QString::number(limit)},
                           {QStringLiteral("offset"), QString::number(offset)}};
    auto get = client.getJson(QStringLiteral("/api/lists"), query);
    const Json answer = co_await std::move(get);
    // Takes an object with items or a bare list; rows that are not objects are passed over below,
    // but an object MyList::fromJson refuses fails the call.
    const Json &rows = jsonListOf(answer.is_object() ? jsonAt(answer, "items") : answer, "items");
    MyListsPage page;
    for (const Json &row : rows)
        if (row.is_object())
            page.items.append(MyList::fromJson(row));
    const auto total = answer.is_object() ? apiInt(jsonAt(answer, "total")) : std::nullopt;
    // Without a total, the count of this page stands in: offset 40 with 20 rows kept reports 20,
    // not 60.
    page.total = total.value_or(page.items.size());
    page.hasMore = answer.is_object() && jsonBool(answer, "hasMore");
    co_return page;
}

QCoro::Task<MyList> createList(QString name, std::optional<QString> description, QString visibility,
                               ApiClient &client)
{
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    if (description && !description->trimmed().isEmpty())
        body["description"] = description->trimmed().toStdString();
    body["visibility"] = visibility.toStdString();
    auto post = client.postJson(QStringLiteral("/api/lists"), std::move(body));
    const Json answer = co_await std::move(post);
    if (!answer.is_object())
        throw ApiException(QStringLiteral("The server did not return the new list."));
    co_return MyList::fromJson(answer);
}

QCoro::Task<MyList> updateList(qint64 id, QString name, QString description, QString visibility, ApiClient &client)
{
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    const QString trimmed = description.trimmed();
    // Unlike createList, which leaves a blank description out, the key is sent either way: "  Noir
    // " goes out as "Noir" and blank text as null.
    body["description"] = trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
    body["visibility"] = visibility.toStdString();
    const QString path = listPath(id);
    auto put = client.putJson(path, std::move(body));
    const Json answer = co_await std::move(put);
    // Checked after the PUT has gone out, so this exception does not mean the change was refused.
    if (!answer.is_object())
        throw ApiException(QStringLiteral("The server did not return the list."));
    co_return MyList::fromJson(answer);
}

QCoro::Task<void> deleteList(qint64 id, ApiClient &client)
{
    const QString path = listPath(id);
    auto remove = client.deleteJson(path);
    co_await std::move(remove);
}

QCoro::Task<void> addListItem(qint64 listId, qint64 contentId, ApiClient &client)
{
    Json body = Json::object();
    body["contentId"] = contentId;
    const QString path = listPath(listId) + QStringLiteral("/items");
    auto post = client.postJson(path, std::move(body));
    co_await std::move(post);
}

QCoro::Task<void> removeListItem(qint64 listId, qint64 contentId, ApiClient &client)
{
    // contentId goes into the path here, while addListItem sends it in the body.
    const QString path = listPath(listId) + QStringLiteral("/items/") + QString::number(contentId);
    auto remove = client.deleteJson(path);
    co_await std::move(remove);
}
