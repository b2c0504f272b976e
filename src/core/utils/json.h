#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>

// The service's maps keep their insertion order (mark ages, key orders, de-duplication),
// so every JSON value in the program is an ordered one.
using Json = nlohmann::ordered_json;

// A present value of the wrong kind in a record: the reader fails and its fetcher decides
// whether that skips a row or fails the whole answer.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A number made whole (truncated toward zero), or a text of an optional sign and digits;
// anything else, a fraction in text or a value outside 64 bits gives none.
std::optional<qint64> apiInt(const Json &value);
// Ids that the views carry as numbers stay exact only up to 2^53 - 1 (QML numbers are doubles):
// a larger id would name another title there, so the readers of title ids refuse it.
inline constexpr qint64 kMaxExactId = (qint64(1) << 53) - 1;
// True when the id keeps its value as a double (its magnitude is at most kMaxExactId).
inline bool isExactId(qint64 id)
{
    return id >= -kMaxExactId && id <= kMaxExactId;
}
// apiInt of a title id; none also for an id that is not exact as a double.
std::optional<qint64> apiId(const Json &value);
// A number, or a text that parses as a real number; anything else gives none.
std::optional<double> apiDouble(const Json &value);

// Readers for the fields of a record. Each tolerates an absent or null value and throws
// FormatError naming the field for a present value of another kind, so a fetcher can decide
// whether a bad row is skipped or fails its answer. json<Kind>(object, key) reads a member;
// json<Kind>Of(value, what) reads a value already in hand, "what" naming it in the error.

// Member access that tolerates a missing key and a non-object holder.
const Json &jsonAt(const Json &object, const char *key);
// The value under the first of the keys that is present and not null, else null.
const Json &jsonFirstPresent(const Json &object, std::initializer_list<const char *> keys);

// Text.
std::optional<QString> jsonTextOf(const Json &value, const char *what);
std::optional<QString> jsonOptionalText(const Json &object, const char *key);
QString jsonText(const Json &object, const char *key, const QString &fallback = {});
// Text that must be there: absent or null throws too.
QString jsonRequiredText(const Json &object, const char *key);
// A boolean; absent or null gives the fallback.
bool jsonBool(const Json &object, const char *key, bool fallback = false);

// A JSON number made whole (truncated toward zero). Unlike apiInt, a number written as text is
// refused: these fields are typed numbers. A whole number outside 64 bits throws as well.
std::optional<qint64> jsonWholeOf(const Json &value, const char *what);
std::optional<qint64> jsonWhole(const Json &object, const char *key);
// A whole number that must be there: absent or null throws too.
qint64 jsonRequiredWhole(const Json &object, const char *key);
// jsonWhole of a title id: an id that is not exact as a double throws too.
std::optional<qint64> jsonId(const Json &object, const char *key);
// Any JSON number as a real number.
std::optional<double> jsonReal(const Json &object, const char *key);

// A list (null reads as empty).
const Json &jsonListOf(const Json &value, const char *what);
// A list of texts; each entry must be a text.
QStringList jsonTextListOf(const Json &value, const char *what);
// An object (null reads as empty).
const Json &jsonObjectOf(const Json &value, const char *what);

// Every entry must be an object that Record::fromJson accepts, else the read fails.
template<typename Record>
QList<Record> jsonRowsOf(const Json &value, const char *what)
{
    QList<Record> out;
    for (const Json &row : jsonListOf(value, what)) {
        if (!row.is_object())
            throw FormatError(std::string("expected objects in \"") + what + "\"");
        out.append(Record::fromJson(row));
    }
    return out;
}

// Entries that are not objects are skipped; every object must be one Record::fromJson accepts,
// else the read fails.
template<typename Record>
QList<Record> jsonObjectRowsOf(const Json &value, const char *what)
{
    QList<Record> out;
    for (const Json &row : jsonListOf(value, what))
        if (row.is_object())
            out.append(Record::fromJson(row));
    return out;
}

QString toQString(const Json &text);
Json parseJson(const QByteArray &bytes); // throws Json::parse_error
QByteArray dumpJson(const Json &value);
