#include "core/catalogue/list_records.h"

#include "core/utils/json.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

QDateTime parseIsoTime(QString text)
{
    // The service writes either separator between date and time.
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed;
}

} // namespace

ApiList ApiList::fromJson(const Json &o)
{
    ApiList l;
    l.id = jsonWhole(o, "id").value_or(0);
    l.name = jsonText(o, "name");
    l.description = jsonTextOf(jsonFirstPresent(o, {"description", "computedSubtitle"}), "description");
    l.itemCount = jsonWhole(o, "itemCount").value_or(0);
    l.owner = jsonText(o, "owner");
    l.ownerName = jsonOptionalText(o, "ownerName");
    l.ownerImage = jsonOptionalText(o, "ownerImage");
    l.saves = jsonWhole(o, "saves").value_or(0);
    l.score = jsonWhole(o, "score").value_or(0);
    l.editedAt = jsonTextOf(jsonFirstPresent(o, {"updatedAt", "createdAt"}), "updatedAt");
    l.previewPosters = jsonTextListOf(jsonAt(o, "previewPosters"), "previewPosters");
    l.isPrivate = jsonAt(o, "visibility") == Json("private");
    const Json &watched = jsonFirstPresent(o, {"watchedCount", "watched_count"});
    if (watched.is_number())
        l.watchedCount = apiInt(watched);
    return l;
}

std::optional<QString> ApiList::editedLabel() const
{
    if (!editedAt)
        return std::nullopt;
    QDateTime time = parseIsoTime(*editedAt);
    if (!time.isValid())
        return std::nullopt;
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toUTC();
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = time.date();
    return QString::fromLatin1(months[date.month() - 1]) + u' ' + QString::number(date.day())
           + QStringLiteral(", ") + QString::number(date.year());
}

ApiListDetail ApiListDetail::fromJson(const Json &o)
{
    ApiListDetail d;
    d.id = jsonWhole(o, "id").value_or(0);
    d.name = jsonText(o, "name");
    d.description = jsonOptionalText(o, "description");
    d.itemCount = jsonWhole(o, "itemCount").value_or(0);
    d.visibility = jsonOptionalText(o, "visibility");
    jsonBool(o, "hasMore"); // not kept; a wrong kind still marks a malformed answer
    d.content = lenientContentRows(jsonAt(o, "content"), "content");
    return d;
}
