#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Field readers shared by the catalogue records. Each tolerates an absent or null value and
// throws FormatError for a present value of another kind, so a fetcher can decide whether a
// bad row is skipped or fails its answer.
namespace records {

// The value under the first of the keys that is present and not null, else null.
const Json &firstPresent(const Json &object, std::initializer_list<const char *> keys);

// A JSON number made whole (truncated toward zero); null gives none; a text or any other kind
// throws. Unlike apiInt, a number written as text is refused: these fields are typed numbers.
std::optional<qint64> wholeNumber(const Json &value, const char *what);
inline std::optional<qint64> wholeNumberAt(const Json &object, const char *key)
{
    return wholeNumber(jsonAt(object, key), key);
}
// Any JSON number as a real number; null gives none; other kinds throw.
std::optional<double> realNumberAt(const Json &object, const char *key);

// Text of the first present and non-null key; another kind throws.
std::optional<QString> textOf(const Json &value, const char *what);

// A list that may be null (read as empty); any other kind throws.
const Json &listOrEmpty(const Json &value, const char *what);
// A list of texts; each entry must be a text.
QStringList textList(const Json &value, const char *what);
// An object that may be null (read as empty); any other kind throws.
const Json &objectOrEmpty(const Json &value, const char *what);

// Every entry must be an object that Record::fromJson accepts, else the read fails.
template<typename Record>
QList<Record> strictRows(const Json &value, const char *what)
{
    QList<Record> out;
    for (const Json &row : listOrEmpty(value, what)) {
        if (!row.is_object())
            throw FormatError(std::string("expected objects in \"") + what + "\"");
        out.append(Record::fromJson(row));
    }
    return out;
}

// An ISO-8601 time (or a date alone) as "Mar 5, 2024" with fixed English month names: the date
// in UTC when the time carries a zone or offset, as written otherwise; none when it does not
// parse.
std::optional<QString> shortDateLabel(const QString &isoTime);

} // namespace records
