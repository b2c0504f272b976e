#include "core/catalogue/own_lists_api.h"

#include "core/utils/format.h"
#include "core/utils/json.h"

namespace {

QStringList textForms(const Json &value, const char *what)
{
    QStringList out;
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
    const Json answer = co_await client.getJson(QStringLiteral("/api/lists"), query);
    const Json &rows = jsonListOf(answer.is_object() ? jsonAt(answer, "items") : answer, "items");
    MyListsPage page;
    for (const Json &row : rows)
        if (row.is_object())
            page.items.append(MyList::fromJson(row));
    const auto total = answer.is_object() ? apiInt(jsonAt(answer, "total")) : std::nullopt;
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
    const Json answer = co_await client.postJson(QStringLiteral("/api/lists"), body);
    if (!answer.is_object())
        throw ApiException(QStringLiteral("The server did not return the new list."));
    co_return MyList::fromJson(answer);
}

QCoro::Task<void> addListItem(qint64 listId, qint64 contentId, ApiClient &client)
{
    Json body = Json::object();
    body["contentId"] = contentId;
    co_await client.postJson(listPath(listId) + QStringLiteral("/items"), body);
}

QCoro::Task<void> removeListItem(qint64 listId, qint64 contentId, ApiClient &client)
{
    co_await client.deleteJson(listPath(listId) + QStringLiteral("/items/") + QString::number(contentId));
}
