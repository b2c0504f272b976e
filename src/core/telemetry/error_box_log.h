#pragma once

#include "core/utils/log.h"

#include <QString>

// A warning of the error box's own: what it could not do, then why.
inline void logErrorBoxLine(const char *what, const QString &error)
{
    qCWarning(lcErrorBox, "%s%s", what, qUtf8Printable(error));
}
