#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// One value from outside as one percent-encoded path segment: "/" and everything but the
// unreserved characters are encoded. Empty, "." and ".." are refused: they would name
// another path.
std::optional<QString> pathSegment(const QString &value);

using QueryItems = QList<QPair<QString, QString>>;

// application/x-www-form-urlencoded in the given order: space as "+", "+" as "%2B".
// QUrlQuery leaves "+" alone, which the service reads as a space.
QString formEncode(const QString &value);
QString formQuery(const QueryItems &items);
// path + "?" + query, or the path alone when there are no items.
QString withQuery(const QString &path, const QueryItems &items);

// The guard before a link from the service goes to the system's URL opener: an "https" link with
// a host, or a "tg" link (the Telegram application), scheme in any case.
bool isLaunchableUrl(const std::optional<QString> &text);
