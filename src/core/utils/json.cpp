/*
 * Reads typed values out of parsed JSON in two manners. The api functions accept numbers written
 * as text and answer none for what they can't use; the json readers take null or a missing key as
 * absent and throw FormatError for a wrong kind. Text and whole-number fields pass from jsonAt to
 * the reader of a value in hand, so both forms share one check. Returned Json references point
 * into the caller's value or at a static null or empty container, so that value must outlive them.
 */
#include "core/utils/json.h"

#include "core/utils/decimal.h"

#include <cmath>
#include <limits>

namespace {

const Json &nullJson()
{
    // Static because jsonAt and jsonFirstPresent return it by reference when they find nothing.
    static const Json value;
    return value;
}

std::optional<qint64> wholeFromDouble(double v)
{
    // NaN fails every comparison, so it would slip past the range test below and reach a cast that
    // is undefined for it.
    if (!std::isfinite(v))
        return std::nullopt;
    const double t = std::trunc(v);
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The bounds differ on purpose: -2^63 itself fits a qint64, 2^63 does not.
    if (t >= limit || t < -limit)
        return std::nullopt;
    return static_cast<qint64>(t);
}

// Being noreturn lets jsonRequiredText and jsonRequiredWhole end in this call without a return
// value.
[[noreturn]] void wrongKind(const char *expected, const char *what)
{
    throw FormatError(std::string("expected ") + expected + " for \"" + what + "\"");
}

// A container of empty's kind, with null read as empty.
const Json &sameKindOrEmpty(const Json &value, const Json &empty, const char *expected, const char *what)
{
    if (value.is_null())
        return empty;
    if (value.type() != empty.type())
        wrongKind(expected, what);
    return value;
}

} // namespace

std::optional<qint64> apiInt(const Json &value)
{
    if (value.is_number_integer()) {
        // Unsigned values need their own check: 18446744073709551615 read as signed would come out
        // as -1 instead of none.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<qint64>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float())
        return wholeFromDouble(value.get<double>());
    if (value.is_string()) {
        const auto &s = value.get_ref<const std::string &>();
        // The defaults of parseDecimal apply: "+42" gives 42, while "4.2", " 42" and a number
        // beyond 64 bits give none.
        return parseDecimal(QByteArrayView(s.data(), qsizetype(s.size())));
    }
    return std::nullopt;
}

std::optional<qint64> apiId(const Json &value)
{
    const auto id = apiInt(value);
    if (id && !isExactId(*id))
        return std::nullopt;
    return id;
}

std::optional<double> apiDouble(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
            return std::nullopt;
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (!ok || !std::isfinite(parsed))
            return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

const Json &jsonAt(const Json &object, const char *key)
{
    // Answering null for a non-object lets lookups be nested without checking each level.
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

const Json &jsonFirstPresent(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &v = jsonAt(object, key);
        if (!v.is_null())
            return v;
    }
    return nullJson();
}

std::optional<QString> jsonTextOf(const Json &value, const char *what)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongKind("text", what);
    return toQString(value);
}

std::optional<QString> jsonOptionalText(const Json &object, const char *key)
{
    return jsonTextOf(jsonAt(object, key), key);
}

QString jsonText(const Json &object, const char *key, const QString &fallback)
{
    return jsonOptionalText(object, key).value_or(fallback);
}

QString jsonRequiredText(const Json &object, const char *key)
{
    if (auto text = jsonOptionalText(object, key))
        return *text;
    wrongKind("a text", key);
}

bool jsonBool(const Json &object, const char *key, bool fallback)
{
    const Json &v = jsonAt(object, key);
    if (v.is_null())
        return fallback;
    if (!v.is_boolean())
        wrongKind("a boolean", key);
    return v.get<bool>();
}

std::optional<qint64> jsonWholeOf(const Json &value, const char *what)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        wrongKind("a number", what);
    const auto whole = apiInt(value);
    if (!whole)
        wrongKind("a whole number in range", what); // NaN cannot occur in JSON; only overflow
    return whole;
}

std::optional<qint64> jsonWhole(const Json &object, const char *key)
{
    return jsonWholeOf(jsonAt(object, key), key);
}

qint64 jsonRequiredWhole(const Json &object, const char *key)
{
    if (auto whole = jsonWhole(object, key))
        return *whole;
    wrongKind("a number", key);
}

std::optional<qint64> jsonId(const Json &object, const char *key)
{
    const auto id = jsonWhole(object, key);
    // 9007199254740991 passes and 9007199254740992 throws, where apiId would quietly give none.
    if (id && !isExactId(*id))
        throw FormatError(std::string(key) + " is beyond the ids a title can have");
    return id;
}

std::optional<double> jsonReal(const Json &object, const char *key)
{
    const Json &value = jsonAt(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        wrongKind("a number", key);
    return value.get<double>();
}

const Json &jsonListOf(const Json &value, const char *what)
{
    // Static so that the returned reference stays valid after the call, as the loop in
    // jsonTextListOf needs.
    static const Json empty = Json::array();
    return sameKindOrEmpty(value, empty, "a list", what);
}

QStringList jsonTextListOf(const Json &value, const char *what)
{
    QStringList out;
    for (const Json &entry : jsonListOf(value, what)) {
        if (!entry.is_string())
            wrongKind("texts", what);
        out.append(toQString(entry));
    }
    return out;
}

const Json &jsonObjectOf(const Json &value, const char *what)
{
    static const Json empty = Json::object();
    return sameKindOrEmpty(value, empty, "an object", what);
}

QString toQString(const Json &text)
{
    // Gives an empty text for other kinds instead of throwing, so jsonTextOf and jsonTextListOf
    // check the kind before they call.
    if (!text.is_string())
        return {};
    const auto &s = text.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Json parseJson(const QByteArray &bytes)
{
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

QByteArray dumpJson(const Json &value)
{
    // Compact output with non-ASCII characters left unescaped. The replace handler writes U+FFFD
    // for invalid UTF-8, where the default handler would throw.
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}
