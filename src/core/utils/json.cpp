#include "core/utils/json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const Json &nullJson()
{
    static const Json value;
    return value;
}

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<qint64> wholeFromDouble(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double t = std::trunc(v);
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (t >= limit || t < -limit)
        return std::nullopt;
    return static_cast<qint64>(t);
}

} // namespace

std::optional<qint64> apiInt(const Json &value)
{
    if (value.is_number_integer()) {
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
        std::string_view view(s);
        bool negative = false;
        if (!view.empty() && (view.front() == '+' || view.front() == '-')) {
            negative = view.front() == '-';
            view.remove_prefix(1);
        }
        if (!isDigits(view))
            return std::nullopt;
        errno = 0;
        const std::string digits = (negative ? "-" : "") + std::string(view);
        const long long parsed = std::strtoll(digits.c_str(), nullptr, 10);
        if (errno == ERANGE)
            return std::nullopt;
        return static_cast<qint64>(parsed);
    }
    return std::nullopt;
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
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

QString jsonText(const Json &object, const char *key, const QString &fallback)
{
    return jsonOptionalText(object, key).value_or(fallback);
}

std::optional<QString> jsonOptionalText(const Json &object, const char *key)
{
    const Json &v = jsonAt(object, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        throw FormatError(std::string("expected text for \"") + key + "\"");
    return toQString(v);
}

bool jsonBool(const Json &object, const char *key, bool fallback)
{
    const Json &v = jsonAt(object, key);
    if (v.is_null())
        return fallback;
    if (!v.is_boolean())
        throw FormatError(std::string("expected a boolean for \"") + key + "\"");
    return v.get<bool>();
}

QString toQString(const Json &text)
{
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
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}
