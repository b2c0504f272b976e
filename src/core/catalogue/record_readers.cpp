/*
 * Reads single fields out of parsed JSON as optionals, Qt texts or references to sub-values. The
 * JSON readers share one pattern: null is answered first, with none or an empty container, then a
 * wrong kind goes to wrongKind, which throws, so the code after the check can convert directly.
 * shortDateLabel stands apart: it works on text and answers none where the others throw.
 */
#include "core/catalogue/record_readers.h"

#include <QDateTime>

namespace records {

namespace {

const Json &nullJson()
{
    // Static, because callers receive a reference that has to outlive the call.
    static const Json value;
    return value;
}

[[noreturn]] void wrongKind(const char *expected, const char *what)
{
    throw FormatError(std::string("expected ") + expected + " for \"" + what + "\"");
}

} // namespace

// Key order is priority: with {"a": null, "b": 3} and the keys a, b, the null is passed over and 3
// is returned.
const Json &firstPresent(const Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &v = jsonAt(object, key);
        if (!v.is_null())
            return v;
    }
    return nullJson();
}

std::optional<qint64> wholeNumber(const Json &value, const char *what)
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

std::optional<double> realNumberAt(const Json &object, const char *key)
{
    const Json &value = jsonAt(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        wrongKind("a number", key);
    return value.get<double>();
}

std::optional<QString> textOf(const Json &value, const char *what)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongKind("text", what);
    return toQString(value);
}

// The result refers to value itself or to a shared static, so value must outlive it.
const Json &listOrEmpty(const Json &value, const char *what)
{
    static const Json empty = Json::array();
    if (value.is_null())
        return empty;
    if (!value.is_array())
        wrongKind("a list", what);
    return value;
}

QStringList textList(const Json &value, const char *what)
{
    QStringList out;
    for (const Json &entry : listOrEmpty(value, what)) {
        if (!entry.is_string())
            wrongKind("texts", what);
        out.append(toQString(entry));
    }
    return out;
}

const Json &objectOrEmpty(const Json &value, const char *what)
{
    static const Json empty = Json::object();
    if (value.is_null())
        return empty;
    if (!value.is_object())
        wrongKind("an object", what);
    return value;
}

// With "2024-03-05 23:30:00-02:00" the space becomes T, the offset moves the time to 01:30 UTC on
// the next day, and the label is "Mar 6, 2024".
std::optional<QString> shortDateLabel(const QString &isoTime)
{
    QString text = isoTime.trimmed();
    // The service writes either separator between date and time.
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDate date;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (time.isValid()) {
        // A time without a zone parses as local time and keeps its written date; converting it
        // could shift the day.
        if (time.timeSpec() != Qt::LocalTime)
            time = time.toUTC();
        date = time.date();
    } else {
        date = QDate::fromString(text, Qt::ISODate);
    }
    // An invalid date has month() 0, which would index the table below at -1.
    if (!date.isValid())
        return std::nullopt;
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(months[date.month() - 1]) + u' ' + QString::number(date.day())
           + QStringLiteral(", ") + QString::number(date.year());
}

} // namespace records
