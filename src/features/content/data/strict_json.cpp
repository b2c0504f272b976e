/*
 * Strict readers for JSON numbers and name lists, with a few text helpers for ratings, years and
 * initials. asInt and asDouble do the kind checks, and scoreInt and score build on them by also
 * turning 0 into none. The what argument names the field in the error, so callers should pass the
 * JSON key.
 */
#include "features/content/data/strict_json.h"

#include "core/utils/decimal.h"
#include "core/utils/format.h"
#include "core/utils/json.h"

#include <QLocale>

#include <cmath>

namespace strict {

std::optional<qint64> asInt(const Json &value, const char *what)
{
    return jsonWholeOf(value, what);
}

std::optional<double> asDouble(const Json &value, const char *what)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        throw FormatError(std::string("expected a number for \"") + what + "\"");
    return value.get<double>();
}

std::optional<double> score(const Json &value, const char *what)
{
    const auto v = asDouble(value, what);
    if (!v || *v == 0)
        return std::nullopt;
    return v;
}

std::optional<qint64> scoreInt(const Json &value, const char *what)
{
    const auto v = asInt(value, what);
    if (!v || *v == 0)
        return std::nullopt;
    return v;
}

QStringList titles(const Json &value, const char *what)
{
    QStringList out;
    for (const Json &entry : jsonListOf(value, what)) {
        if (entry.is_object())
            out.append(jsonTextOf(jsonFirstPresent(entry, {"title", "name"}), what).value_or(QString()));
        else if (entry.is_string())
            out.append(toQString(entry));
        else
            out.append(QString::fromStdString(entry.dump()));
    }
    return out;
}

QString ratingText(double value)
{
    // The finite test and the 1e15 bound keep the cast to qint64 in range. Larger whole values
    // take the general form below.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

int yearOf(const QString &releaseDate)
{
    // A text without a "-" is its own first section, so "2024" and "2024-03-05" both give 2024.
    const QString head = releaseDate.section(QLatin1Char('-'), 0, 0);
    return parseDecimal<int>(head, DecimalSign::None).value_or(0);
}

QString initialOf(const QString &text)
{
    return displayInitial(text);
}

} // namespace strict
