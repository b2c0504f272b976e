/*
 * Turns counts, minutes, byte sizes, ISO times and names into short English labels. Count labels
 * divide the integer first in roundedQuotient, then fixed sets the decimal point and a trimming
 * helper drops needless zeros, so floating point takes no part; byte sizes do go through a double.
 * The date labels share isoDate and pick names from fixed month tables, so the system locale has
 * no say. The functions keep no state between calls.
 */
#include "core/utils/format.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

namespace {

// count / divisor rounded to the nearest, halves away from zero, for count >= 0; integer
// arithmetic so that 1,250,000 is exactly a half and nothing overflows near the 64-bit limit.
quint64 roundedQuotient(quint64 count, quint64 divisor)
{
    const quint64 whole = count / divisor;
    const quint64 rest = count % divisor;
    // Comparing with divisor - rest avoids doubling rest, which could overflow. 1,250,000 over
    // 100,000 leaves whole 12 and rest 50,000, exactly a half, so the result is 13.
    return rest >= divisor - rest ? whole + 1 : whole;
}

// scaled holds the value times 10^places; the result has that many decimals.
QString fixed(quint64 scaled, int places)
{
    quint64 unit = 1;
    for (int i = 0; i < places; ++i)
        unit *= 10;
    // The left padding keeps the zeros of a small fraction: scaled 205 with 2 places gives "2.05",
    // not "2.5".
    QString fraction = QString::number(scaled % unit).rightJustified(places, QLatin1Char('0'));
    return QString::number(scaled / unit) + QLatin1Char('.') + fraction;
}

QString withoutPointZero(const QString &text)
{
    return text.endsWith(QLatin1String(".0")) ? text.chopped(2) : text;
}

QString withoutTrailingZeros(QString text)
{
    // Needs a text with a point, as fixed makes it: "10.00" ends as "10", but a bare "10" would
    // shrink to "1".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

QString formatRuntime(std::optional<qint64> minutes)
{
    if (!minutes || *minutes < 1)
        return {};
    const qint64 h = *minutes / 60;
    const qint64 m = *minutes % 60;
    if (h == 0)
        return QString::number(m) + QLatin1Char('m');
    if (m == 0)
        return QString::number(h) + QLatin1Char('h');
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

QString formatVotes(std::optional<qint64> count)
{
    const qint64 n = count.value_or(0);
    // Negative counts leave here too, so the unsigned casts below see only values of 1,000 or
    // more.
    if (n < 1'000)
        return QString::number(n);
    if (n < 1'000'000)
        return QString::number(roundedQuotient(quint64(n), 1'000)) + QLatin1Char('k');
    // The quotient counts tenths of a million: 1,250,000 gives 13 and "1.3M"; 12,000,000 gives
    // 120, "12.0" and then "12M".
    return withoutPointZero(fixed(roundedQuotient(quint64(n), 100'000), 1)) + QLatin1Char('M');
}

QString formatCompact(qint64 count)
{
    if (count < 1'000)
        return QString::number(count);
    // Here the quotient counts hundredths of a million: 2,350,000 gives 235 and "2.35M", while
    // 2,500,000 gives "2.50", trimmed to "2.5M".
    if (count >= 1'000'000)
        return withoutTrailingZeros(fixed(roundedQuotient(quint64(count), 10'000), 2)) + QLatin1Char('M');
    return withoutPointZero(fixed(roundedQuotient(quint64(count), 100), 1)) + QLatin1Char('k');
}

QString formatThousands(qint64 count)
{
    // The magnitude in unsigned arithmetic: -(INT64_MIN) does not fit a qint64.
    const quint64 magnitude = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (count < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left form whole groups of three: "1234567" gets one at i =
        // 1 and i = 4. The i > 0 test keeps "123456" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

namespace {

struct ByteSize {
    double value;
    int unit;
};

ByteSize byteSizeOf(qint64 bytes)
{
    double value = double(bytes);
    int unit = 0;
    // Stopping at unit 4 keeps the index inside the units table, so larger sizes stay in TB. A
    // negative size never enters the loop and stays in bytes.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return {value, unit};
}

QString byteSizeText(ByteSize size, int decimals)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    return QString::number(size.value, 'f', decimals) + QLatin1Char(' ') + QLatin1StringView(units[size.unit]);
}

} // namespace

QString byteSizeLabel(qint64 bytes, int decimals)
{
    return byteSizeText(byteSizeOf(bytes), decimals);
}

QString byteSizeLabel(qint64 bytes)
{
    const ByteSize size = byteSizeOf(bytes);
    return byteSizeText(size, size.value < 100 && size.unit > 0 ? 1 : 0);
}

namespace {

const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The one ISO-8601 reader of the labels below: the date in UTC when the time carries a zone or
// offset, as written otherwise.
std::optional<QDate> isoDate(const QString &isoTime)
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
        // A time written without a zone parses as local time and keeps its date. With an offset
        // the day can move: 2024-03-05T23:30:00-02:00 becomes March 6 in UTC.
        if (time.timeSpec() != Qt::LocalTime)
            time = time.toUTC();
        date = time.date();
    } else {
        date = QDate::fromString(text, Qt::ISODate);
    }
    if (!date.isValid())
        return std::nullopt;
    // A valid date has a month from 1 to 12, which the labels rely on when they index the month
    // tables with month() - 1.
    return date;
}

} // namespace

std::optional<QString> shortDateLabel(const QString &isoTime)
{
    const auto date = isoDate(isoTime);
    if (!date)
        return std::nullopt;
    return QString::fromLatin1(kShortMonths[date->month() - 1]) + u' ' + QString::number(date->day())
           + QStringLiteral(", ") + QString::number(date->year());
}

std::optional<QString> shortMonthYearLabel(const QString &isoTime)
{
    const auto date = isoDate(isoTime);
    if (!date)
        return std::nullopt;
    return QString::fromLatin1(kShortMonths[date->month() - 1]) + u' ' + QString::number(date->year());
}

std::optional<QString> longMonthYearLabel(const QString &isoTime)
{
    const auto date = isoDate(isoTime);
    if (!date)
        return std::nullopt;
    return QString::fromLatin1(kLongMonths[date->month() - 1]) + u' '
           + QStringLiteral("%1").arg(date->year(), 4, 10, QLatin1Char('0'));
}

QString displayInitial(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size()).toUpper();
}
