#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The hero trailer's addresses and the wrapper page the client hands its web view. The video id
// comes from the service: it is checked against YouTube's id form and URI-encoded before it
// reaches an address, and every value that enters the page is also escaped for HTML, so no id
// can change what the page does.

// YouTube's ids: 11 characters of letters, digits, "-" and "_".
bool isYouTubeVideoId(const QString &id);

// siteOrigin + "/embed/trailer.html".
QString trailerWrapperAddress(const QString &siteOrigin);
// The wrapper address with "?v=" + the URI-encoded id + "&mute=" + "true" or "false".
QString trailerWrapperUrl(const QString &siteOrigin, const QString &videoId, bool muted);
// The wrapper page (UTF-8 HTML) whose one frame plays the video from embedOrigin, muted or not;
// empty for an id that is not a YouTube id.
QString trailerWrapperHtml(const QString &siteOrigin, const QString &embedOrigin, const QString &videoId, bool muted);
// The watch page: youTubeOrigin + "/watch?v=" + the id; invalid for an id that is not one.
QUrl youTubeWatchUrl(const QString &youTubeOrigin, const QString &videoId);

// What the trailer's web view may load: the wrapper page (and the data it is given as), the
// embed origin, and the player's media hosts (each with its subdomains), over https or, for the
// loopback origins tests use, http. Everything else is refused.
struct TrailerRequestPolicy {
    QString wrapperAddress;
    QString embedOrigin;
    QStringList mediaHosts;
};
bool trailerRequestAllowed(const TrailerRequestPolicy &policy, const QUrl &url);
// Navigations: the wrapper page in the main frame, the embed's own pages in a frame.
bool trailerNavigationAllowed(const TrailerRequestPolicy &policy, const QUrl &url, bool mainFrame);
