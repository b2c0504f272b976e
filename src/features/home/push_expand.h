#pragma once

#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// The flight tag of a card: "expand/" + scope + "/" + content id; empty when the card has no
// scope or no id, and then it never flies.
QString expandHeroTag(const QString &scope, qint64 contentId);

// The page's properties for the scope it is opened with (none when animations are off).
using ExpandBuilder = std::function<QVariantMap(const std::optional<QString> &scope)>;

// Opens `page` from `context` so that the cards of `heroScope` fly into it and back. Acts only
// when the page holding `context` is its navigator's top route: a tap on a page that is being
// covered or closed opens nothing. With animations off the page opens plainly, without scope.
// Returns whether a page was pushed.
bool pushExpand(QQuickItem *context, const std::optional<QString> &heroScope, const QUrl &page,
                const ExpandBuilder &builder);

// The page (a route of its navigator) that holds `item`, or null.
QQuickItem *pageOf(QQuickItem *item);
