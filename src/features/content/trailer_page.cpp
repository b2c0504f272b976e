/*
 * Builds the addresses and the HTML that play a trailer in an embedded frame, and decides what the
 * web view showing them may request or navigate to. The id check gates the wrapper page and the
 * watch address, which both come back empty when it fails. The two policy functions keep no state:
 * they judge each URL against the TrailerRequestPolicy their caller passes.
 */
#include "features/content/trailer_page.h"

#include <QRegularExpression>

namespace {

QString uriComponent(const QString &text)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "a&b" becomes
    // "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString muteText(bool muted)
{
    return muted ? QStringLiteral("true") : QStringLiteral("false");
}

bool sameOrigin(const QUrl &url, const QUrl &origin)
{
    // port() is -1 when a URL names none, so a policy's origin has to write its port the way the
    // requests do.
    return url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 && url.port() == origin.port();
}

bool secureOrLoopback(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http passes for the local machine alone. QUrl gives an IPv6 host without its brackets,
    // hence "::1".
    return scheme == QLatin1String("http")
           && (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")
               || url.host() == QLatin1String("::1"));
}

} // namespace

bool isYouTubeVideoId(const QString &id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return form.match(id).hasMatch();
}

QString trailerWrapperAddress(const QString &siteOrigin)
{
    return siteOrigin + QStringLiteral("/embed/trailer.html");
}

QString trailerWrapperUrl(const QString &siteOrigin, const QString &videoId, bool muted)
{
    // The id is encoded here but its form is not checked, unlike in trailerWrapperHtml.
    return trailerWrapperAddress(siteOrigin) + QStringLiteral("?v=") + uriComponent(videoId) + QStringLiteral("&mute=")
           + muteText(muted);
}

QString trailerWrapperHtml(const QString &siteOrigin, const QString &embedOrigin, const QString &videoId, bool muted)
{
    if (!isYouTubeVideoId(videoId))
        return {};
    const QString id = uriComponent(videoId);
    // The player loops a single video only when the playlist names that same id. The ampersands
    // are still raw here and get escaped when the address goes into the frame's attribute.
    const QString src = embedOrigin + QStringLiteral("/embed/") + id + QStringLiteral("?autoplay=1&mute=") + muteText(muted)
                        + QStringLiteral("&controls=0&modestbranding=1&rel=0&playsinline=1&loop=1&playlist=") + id
                        + QStringLiteral("&iv_load_policy=3&cc_load_policy=0&disablekb=1&fs=0&origin=") + siteOrigin;
    // Every click stays out of the embed: a click switches it into its interacted state (title,
    // channel, captions and the watch link at once), and the hero is decoration, not a player.
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html>\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\">\n"
                          "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<style>\n"
                          "html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }\n"
                          "iframe { position: absolute; inset: 0; width: 100%; height: 100%; border: 0; pointer-events: none; }\n"
                          "</style>\n"
                          "</head>\n"
                          "<body>\n"
                          "<iframe referrerpolicy=\"strict-origin-when-cross-origin\" allow=\"autoplay; encrypted-media\" src=\"")
           + src.toHtmlEscaped() + QStringLiteral("\"></iframe>\n</body>\n</html>\n");
}

QUrl youTubeWatchUrl(const QString &youTubeOrigin, const QString &videoId)
{
    if (!isYouTubeVideoId(videoId))
        return {};
    return QUrl(youTubeOrigin + QStringLiteral("/watch?v=") + uriComponent(videoId), QUrl::StrictMode);
}

bool trailerRequestAllowed(const TrailerRequestPolicy &policy, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The wrapper is handed over as data; the embed builds its media streams as blobs.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    if (!secureOrLoopback(url))
        return false;
    // A prefix test, because the wrapper's address carries the id and the mute flag in its query.
    if (url.toString(QUrl::FullyEncoded).startsWith(policy.wrapperAddress))
        return true;
    if (sameOrigin(url, QUrl(policy.embedOrigin)))
        return true;
    // Loopback http was let through above for the wrapper and the embed; the media hosts need
    // https.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host().toLower();
    // The leading dot keeps the match on a label boundary: with "example.com" listed,
    // "cdn.example.com" passes and "notexample.com" does not. Only the request's host is
    // lowercased, so the list must be in lower case.
    for (const QString &allowed : policy.mediaHosts)
        if (host == allowed || host.endsWith(QLatin1Char('.') + allowed))
            return true;
    return false;
}

bool trailerNavigationAllowed(const TrailerRequestPolicy &policy, const QUrl &url, bool mainFrame)
{
    if (mainFrame)
        return url.scheme() == QLatin1String("data") || url.toString(QUrl::FullyEncoded).startsWith(policy.wrapperAddress);
    // The path test holds the frame to the player: a "/watch" address on the same origin is
    // refused.
    return sameOrigin(url, QUrl(policy.embedOrigin)) && url.path().startsWith(QLatin1String("/embed/"));
}
