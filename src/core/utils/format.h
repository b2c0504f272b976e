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

// The guard before a link from the service goes to the system's URL opener: an "https" link with
// a host, or a "tg" link (the Telegram application), scheme in any case.
bool isLaunchableUrl(const std::optional<QString> &text);
