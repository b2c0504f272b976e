#pragma once

#include "core/api/api_exception.h"
#include "core/utils/url.h"

#include <QString>

namespace fetch {

// A key from the service or a caller as one encoded path segment. Empty, "." and ".." would
// name another resource: they are refused as the service refuses an unknown key, with
// ApiException 404 and notFoundMessage, and nothing is sent.
inline QString segmentOrNotFound(const QString &key, const QString &notFoundMessage)
{
    if (auto segment = pathSegment(key))
        return *segment;
    throw ApiException(notFoundMessage, 404);
}

inline QString decimal(qint64 value)
{
    return QString::number(value);
}

} // namespace fetch
