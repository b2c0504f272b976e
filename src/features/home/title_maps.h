#pragma once

#include "core/catalogue/api_content.h"

#include <QVariantList>
#include <QVariantMap>

// A title as views read it: the same names as the rails' model roles.
QVariantMap titleMap(const ApiContent &content);
QVariantList titleMaps(const QList<ApiContent> &titles);
