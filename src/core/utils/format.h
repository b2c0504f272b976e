#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Short English texts for numbers on cards, rows and detail pages: "," groups thousands and "."
// is the decimal point whatever the system locale. Halves round away from zero.

// "" when absent or below 1; "45m", "1h", "2h 5m".
QString formatRuntime(std::optional<qint64> minutes);
// 999, "1k", "2k", "1.3M", "12M"; absent counts as 0.
QString formatVotes(std::optional<qint64> count);
// 999, "1.1k", "2.5M", "2.35M".
QString formatCompact(qint64 count);
// "-1,234,567".
QString formatThousands(qint64 count);

// Bytes in the largest unit ("B" up to "TB", steps of 1024) in which the count stays at least 1,
// with the given number of decimals: "1.50 GB", "2.0 KB".
QString byteSizeLabel(qint64 bytes, int decimals);
// With one decimal below 100 of a unit above bytes, none otherwise: "512 B", "1.5 KB", "100 KB",
// "12.5 MB".
QString byteSizeLabel(qint64 bytes);

// An ISO-8601 time (or a date alone) as "Mar 5, 2024" with fixed English month names: the date
// in UTC when the time carries a zone or offset, as written otherwise; none when it does not
// parse.
std::optional<QString> shortDateLabel(const QString &isoTime);

// The initial shown where a name has no picture: the first user-perceived character (a whole
// grapheme: an accent, a surrogate pair and a joined emoji stay together) in capitals; "?" for
// an empty text.
QString displayInitial(const QString &text);
// The month and year of such a time: "Mar 2021", none when it does not parse.
std::optional<QString> shortMonthYearLabel(const QString &isoTime);
// "March 2021", the year in at least four digits; none when it does not parse.
std::optional<QString> longMonthYearLabel(const QString &isoTime);
