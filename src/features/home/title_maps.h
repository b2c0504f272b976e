#pragma once

#include "core/catalogue/api_content.h"

#include <QVariantList>
#include <QVariantMap>

// A title as views read it: the same names as the rails' model roles.
QVariantMap titleMap(const ApiContent &content);
QVariantList titleMaps(const QList<ApiContent> &titles);
// A title back from its map (the fields titleMap writes).
ApiContent titleFromMap(const QVariantMap &map);
QList<ApiContent> titlesFromMaps(const QVariantList &maps);
