#pragma once

#include <QString>
#include <QStringList>

// The service's origin (scheme, host and port, no trailing slash). Compiled in; the environment
// variable QUINTARO_SERVICE_ORIGIN overrides it for development and tests when it is an https
// origin, or an http origin on a loopback address. Another value is ignored with a log line.
QString serviceOrigin();

// Checks one candidate origin by the rule above; gives the normalised origin or an empty text.
QString acceptedOrigin(const QString &candidate);

// The outside hosts of episode metadata, compiled in like the service origin and overridden
// the same way by the environment variable of the same name: the service's episode guide on
// its secondary API host (QUINTARO_EPISODE_GUIDE_ORIGIN), the TVmaze API
// (QUINTARO_TVMAZE_ORIGIN) and TVmaze's image host (QUINTARO_TVMAZE_IMAGE_ORIGIN).
QString episodeGuideOrigin();
QString tvMazeOrigin();
QString tvMazeImageOrigin();

// YouTube's web origin (QUINTARO_YOUTUBE_ORIGIN, overridden the same way): the hero's trailer
// embeds its player from here and "Trailer on YouTube" opens its watch page.
QString youTubeOrigin();
// The hosts the embedded YouTube player loads its scripts, pictures and media from; a host
// matches itself and its subdomains.
QStringList youTubeMediaHosts();

// The service's Patreon join page, compiled in; QUINTARO_PATREON_JOIN_URL overrides it when it is
// an https address with a host. Another value is ignored with a log line.
QString patreonJoinUrl();
// Checks one candidate join page by the rule above; gives it or an empty text.
QString acceptedJoinUrl(const QString &candidate);

// The service's site domains: the main one first, then the alternatives.
QStringList siteDomains();

// Whether host names the service's own web site: lower-cased, one trailing "." and a leading
// "www." removed, then compared with every site domain.
bool isSiteHost(const QString &host);
