#pragma once

#include "core/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The number and list readers of the title detail and review answers. Unlike the rest of the
// program these are strict: an absent or null value gives the field's default, but a value of
// another JSON kind (a number written as text included) throws FormatError, so a reader never
// returns a partial record.
namespace strict {

// A number truncated toward zero; absent gives none.
std::optional<qint64> asInt(const Json &value, const char *what);
// A number as a real; absent gives none.
std::optional<double> asDouble(const Json &value, const char *what);
// The external real scores: 0 means no score.
std::optional<double> score(const Json &value, const char *what);
// The external whole scores: truncated, and a result of 0 means no score (0.4 is none, 71.9 is 71).
std::optional<qint64> scoreInt(const Json &value, const char *what);
// A list of names: absent is empty; each object gives its "title", else "name", else an empty
// text; any other element its plain text form (7 gives "7", null gives "null").
QStringList titles(const Json &value, const char *what);

// The mean rating as text: no decimals for a whole value (7.0 gives "7"), else the shortest
// form that reads back to the same value (7.25 stays "7.25").
QString ratingText(double value);
// The year of a release date: the part before the first "-" as a whole number, else 0.
int yearOf(const QString &releaseDate);
// displayInitial: the first grapheme in capitals, or "?" for an empty text.
QString initialOf(const QString &text);

} // namespace strict
