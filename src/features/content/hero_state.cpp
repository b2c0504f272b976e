/*
 * Decides what a title page's hero shows by combining three answers that arrive separately: the
 * video id, the web view probe and the autoplay choice. start() runs once, asks the probe through
 * a coroutine and either reads autoplay at once or waits for the sign-in restore. Each answer
 * lands in a member and emits changed(), after which shows() works out the result afresh through
 * the pure heroShows(). Probe, session and opener come from replaceable globals that fall back to
 * the program's own.
 */
#include "features/content/hero_state.h"

#include "core/platform/url_opener.h"
#include "core/platform/web_view2.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/widgets/app_snack_bar.h"
#include "features/content/trailer_page.h"

namespace {

// These pointers are borrowed and never deleted here, so whoever sets one must keep the object
// alive while it is in use.
WebView2 *g_probe = nullptr;
HeroSession *g_session = nullptr;
UrlOpener *g_opener = nullptr;

class AuthHeroSession final : public HeroSession
{
public:
    AuthHeroSession()
    {
        connect(&AuthService::instance(), &AuthService::changed, this, &HeroSession::changed);
    }
    bool restoring() const override { return AuthService::instance().isRestoring(); }
    bool autoplay() const override
    {
        const auto &user = AuthService::instance().user();
        return !user || user->trailerAutoplay;
    }
};

WebView2 &probe()
{
    return g_probe ? *g_probe : WebView2::instance();
}

HeroSession &session()
{
    return g_session ? *g_session : HeroSession::signIn();
}

UrlOpener &opener()
{
    return g_opener ? *g_opener : SystemUrlOpener::instance();
}

} // namespace

HeroShows heroShows(const HeroFacts &facts)
{
    // An unanswered probe must be ruled out before the optional is dereferenced below. A negative
    // answer then wins over playHere, so a trailer that was asked for still becomes the external
    // button.
    if (!facts.hasVideo || !facts.webView2)
        return HeroShows::Backdrop;
    if (!*facts.webView2)
        return HeroShows::ExternalButton;
    if (facts.playHere)
        return HeroShows::Trailer;
    return facts.waitingForSignIn ? HeroShows::Backdrop : HeroShows::PlayButton;
}

QString heroShowsName(HeroShows shows)
{
    switch (shows) {
    case HeroShows::Backdrop:
        return QStringLiteral("backdrop");
    case HeroShows::Trailer:
        return QStringLiteral("trailer");
    case HeroShows::PlayButton:
        return QStringLiteral("playButton");
    case HeroShows::ExternalButton:
        return QStringLiteral("externalButton");
    }
    return {};
}

HeroSession &HeroSession::signIn()
{
    // Created on first use and never deleted, so it takes no part in the destruction of statics at
    // exit.
    static auto *session = new AuthHeroSession;
    return *session;
}

HeroState::HeroState(QObject *parent) : QObject(parent) {}

void HeroState::useProbe(WebView2 *probe)
{
    g_probe = probe;
}

void HeroState::useSession(HeroSession *session)
{
    g_session = session;
}

void HeroState::useUrlOpener(UrlOpener *opener)
{
    g_opener = opener;
}

void HeroState::setYouTubeId(const QString &id)
{
    // A different video gets a hero of its own (the page keys it by the id).
    if (m_youTubeId == id || m_started)
        return;
    m_youTubeId = id;
    emit changed();
}

void HeroState::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit changed();
}

HeroShows HeroState::shows() const
{
    // The facts are filled by position, so this order must match the members of HeroFacts.
    return heroShows({isYouTubeVideoId(m_youTubeId), m_webView2, m_playHere, m_listening});
}

bool HeroState::autoplay() const
{
    return session().autoplay();
}

void HeroState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Without a video the hero is the backdrop for good, and the machine is not asked.
    if (!isYouTubeVideoId(m_youTubeId))
        return;
    askTheMachine(); // not awaited: answers when the probe does
    if (session().restoring()) {
        m_listening = true;
        // The link is kept so that onSession() can cut it after the first settled answer.
        m_sessionLink = connect(&session(), &HeroSession::changed, this, &HeroState::onSession);
        emit changed();
        return;
    }
    m_playHere = autoplay();
    emit changed();
}

QCoro::Task<void> HeroState::askTheMachine()
{
    if (m_webView2)
        co_return;
    WebView2 &machine = probe();
    if (const auto known = machine.known()) {
        m_webView2 = *known;
        emit changed();
        co_return;
    }
    QPointer<HeroState> self(this);
    auto answer = machine.available();
    const bool available = co_await answer;
    // The trailer may have been reported unavailable while the probe ran; a late positive answer
    // must not overrule that.
    if (!self || m_webView2)
        co_return;
    m_webView2 = available;
    emit changed();
}

void HeroState::onSession()
{
    // The session can signal while still restoring; the link then stays for the next change.
    if (session().restoring())
        return;
    // Later sign-ins and sign-outs leave a hero that is already shown alone.
    disconnect(m_sessionLink);
    m_listening = false;
    m_playHere = autoplay();
    emit changed();
}

void HeroState::playTrailer()
{
    if (m_playHere)
        return;
    m_playHere = true;
    emit changed();
}

void HeroState::toggleMute()
{
    m_muted = !m_muted;
    emit changed();
}

void HeroState::onTrailerPlaying()
{
    if (m_windowsPlaying)
        return;
    m_windowsPlaying = true;
    emit changed();
}

void HeroState::onWindowsTrailerUnavailable()
{
    // True only when the optional holds false. An unanswered probe passes on and is settled as
    // unavailable here, which makes shows() offer the external button.
    if (m_webView2 == false)
        return;
    m_webView2 = false;
    m_windowsPlaying = false;
    emit changed();
}

void HeroState::openInBrowser()
{
    const QUrl url = youTubeWatchUrl(youTubeOrigin(), m_youTubeId);
    if (url.isValid() && opener().openExternal(url))
        return;
    // The QPointer turns null when the item is destroyed, and then the failure goes unannounced.
    if (m_view)
        showAppSnackBar(m_view, {QStringLiteral("Could not open the trailer"),
                                 QStringLiteral("No browser answered. Try opening YouTube yourself."),
                                 AppSnackKind::Error, {}});
}

#include "moc_hero_state.cpp"
