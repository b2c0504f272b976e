#pragma once

#include <QString>
#include <QStringList>

// The service's origin (scheme, host and port, no trailing slash). Compiled in; the environment
// variable QUINTARO_SERVICE_ORIGIN overrides it for development and tests when it is an https
// origin, or an http origin on a loopback address. Another value is ignored with a log line.
QString serviceOrigin();

// Checks one candidate origin by the rule above; gives the normalised origin or an empty text.
QString acceptedOrigin(const QString &candidate);

// The service's site domains: the main one first, then the alternatives.
QStringList siteDomains();

// Whether host names the service's own web site: lower-cased, one trailing "." and a leading
// "www." removed, then compared with every site domain.
bool isSiteHost(const QString &host);
