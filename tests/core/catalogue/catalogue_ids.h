#pragma once

#include "core/catalogue/api_content.h"

#include <QList>

// The ids of titles in their order, for comparing lists of them.
inline QList<qint64> idsOf(const QList<ApiContent> &titles)
{
    QList<qint64> ids;
    for (const ApiContent &t : titles)
        ids.append(t.contentId);
    return ids;
}
