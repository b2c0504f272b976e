#pragma once

#include <nlohmann/json.hpp>

#include <QString>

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
// A number, or a text that parses as a real number; anything else gives none.
std::optional<double> apiDouble(const Json &value);

// Member access that tolerates a missing key and a non-object holder.
const Json &jsonAt(const Json &object, const char *key);

// Text fields: absent or null gives the fallback; a value of any other kind than text throws
// FormatError naming the key.
QString jsonText(const Json &object, const char *key, const QString &fallback = {});
std::optional<QString> jsonOptionalText(const Json &object, const char *key);
// Boolean fields: absent or null gives the fallback; another kind throws FormatError.
bool jsonBool(const Json &object, const char *key, bool fallback = false);

QString toQString(const Json &text);
Json parseJson(const QByteArray &bytes); // throws Json::parse_error
QByteArray dumpJson(const Json &value);
