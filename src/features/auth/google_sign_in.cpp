/*
 * Signs the viewer in with Google through the system browser and takes over the session cookie
 * that comes back. run() first probes the server; if the route is offered, systemBrowserFlow()
 * opens a local listener, sends the browser to it and waits for the return. browserRoad() then
 * passes the returned address to adopt(), which checks and stores the cookie and asks AuthService
 * whether it yields a user. Failures inside the flow travel as exceptions and are turned into a
 * result with a message for the viewer. This object may be deleted during a wait, so members are
 * touched again only after a QPointer check.
 */
#include "features/auth/google_sign_in.h"

#include "core/api/api_client.h"
#include "core/api/api_client_wire.h"
#include "core/api/cookie_jar.h"
#include "core/platform/mac_window.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/later_delete.h"
#include "core/utils/log.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <exception>
#include <memory>

namespace {

constexpr char kProbePath[] = "/api/auth-helper/mobile-callback?probe=1";
constexpr char kStartPath[] = "/api/auth-helper/desktop-google-start?return=";
// The probe counts a redirect to this scheme as a yes; adopt() accepts the host below as one form
// of callback.
constexpr char kCallbackScheme[] = "kvora";
constexpr char kCallbackHost[] = "auth-callback";

constexpr char kNoPortMessage[] = "Could not open a local port to finish sign-in. Close other apps and try again, or "
                                  "sign in with your email and password.";
constexpr char kNoBrowserMessage[] =
    "Couldn't open your browser to finish sign-in. Try again, or sign in with your email and password.";
constexpr char kNoReturnMessage[] =
    "Sign-in didn't come back from the browser. Try again, or sign in with your email and password.";
constexpr char kAfterGoogleMessage[] =
    "Sign-in couldn't finish after Google. Try again, or sign in with your email and password.";
constexpr char kServerMessage[] = "Couldn't reach the server. Check your connection and try again.";
constexpr char kNotUnderstoodMessage[] = "Sign-in came back in a form this app did not understand.";
constexpr char kNoSessionMessage[] = "Google signed you in but the session didn't come through. Try again.";
constexpr char kUnusableSessionMessage[] = "Sign-in came back with a session this app could not use.";
constexpr char kNotAcceptedMessage[] = "That session was not accepted. Try again.";
constexpr char kReplayedMessage[] = "Sign-in was opened twice, so it was stopped to keep your account safe. Try again, "
                                    "or sign in with your email and password.";

// This and the next three exceptions are told apart by type in resultOfFlowFailure(), which picks
// the viewer's message; their what() texts are not shown to the viewer.
struct NoFreeLoopbackPort : std::exception {
    const char *what() const noexcept override { return "no free loopback port"; }
};

struct BrowserNotOpened : std::exception {
    const char *what() const noexcept override { return "no browser"; }
};

struct LoopbackTimeout : std::exception {
    const char *what() const noexcept override { return "loopback closed before session returned"; }
};

struct StartReplayed : std::exception {
    const char *what() const noexcept override { return "the start address was fetched twice"; }
};

QString messageOf(const char *text)
{
    return QString::fromUtf8(text);
}

QString errorTextOf(std::exception_ptr error)
{
    // An exception_ptr cannot be read directly, so it is thrown again here to reach its text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The query items as one query text, every character but the unreserved ones encoded.
QString encodedQuery(const QList<QPair<QString, QString>> &items)
{
    QStringList pairs;
    // Encoding both sides keeps a separator inside a value from splitting it: a=b&c becomes
    // a%3Db%26c, which adopt() decodes again.
    for (const auto &[key, value] : items)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join(QLatin1Char('&'));
}

// What a failed browser flow tells the viewer.
GoogleSignInResult resultOfFlowFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NoFreeLoopbackPort &) {
        return GoogleSignInResult::failedWith(messageOf(kNoPortMessage));
    } catch (const BrowserNotOpened &) {
        return GoogleSignInResult::failedWith(messageOf(kNoBrowserMessage));
    } catch (const LoopbackTimeout &) {
        // No return from the browser is reported as a missing session, while the other cases here
        // count as failures.
        return GoogleSignInResult::noSessionWith(messageOf(kNoReturnMessage));
    } catch (const StartReplayed &) {
        return GoogleSignInResult::failedWith(messageOf(kReplayedMessage));
    } catch (...) {
        qCWarning(lcGoogle).noquote() << QStringLiteral("own-loopback flow failed: ") + errorTextOf(failure);
        return GoogleSignInResult::failedWith(messageOf(kAfterGoogleMessage));
    }
}

} // namespace

// The five services are kept by reference and must outlive this object and its running coroutines.
GoogleSignIn::GoogleSignIn(Config config, AuthService &auth, CookieJar &jar, UrlOpener &opener, MacWindow &window,
                           Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_auth(auth), m_jar(jar), m_opener(opener), m_window(window),
      m_scheduler(scheduler)
{
}

GoogleSignIn::~GoogleSignIn() = default;

GoogleSignIn &GoogleSignIn::instance()
{
    // Built on the first call and not deleted here, so its destructor does not run among the other
    // statics at exit.
    static auto *signIn = [] {
        Config config;
        config.apiBase = ApiClient::instance().baseUrl();
        // value(0) gives an empty string for an empty list, where first() would need at least one
        // entry.
        config.siteHost = siteDomains().value(0);
        config.sessionCookieNames = defaultSessionCookieNames();
        return new GoogleSignIn(std::move(config), AuthService::instance(), CookieJar::instance(),
                                SystemUrlOpener::instance(), MacWindow::instance(), Scheduler::system());
    }();
    return *signIn;
}

QStringList GoogleSignIn::defaultSessionCookieNames()
{
    // The names come as one comma-separated text; empty parts are dropped, so a trailing comma
    // adds no empty name to the list adopt() checks against.
    return QStringLiteral(QUINTARO_SESSION_COOKIE_NAMES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString GoogleSignIn::noBrowserRoadMessage() const
{
    return QStringLiteral("Google sign-in couldn't finish on this device. Use your email and password — or "
                          "create one at ")
        + m_config.siteHost + QLatin1Char('.');
}

QCoro::Task<GoogleSignInResult> GoogleSignIn::run()
{
    const QPointer<GoogleSignIn> self(this);
    bool available = false;
    // A probe that throws leaves available false, so the viewer is sent to email and password
    // instead of seeing an error.
    try {
        available = co_await browserFallbackAvailable();
    } catch (const std::exception &error) {
        qCWarning(lcGoogle).noquote() << QStringLiteral("no browser fallback: ") + QString::fromUtf8(error.what());
    }
    // The object may have gone during the probe. The message here is a constant, because
    // noBrowserRoadMessage() reads m_config.
    if (!self)
        co_return GoogleSignInResult::failedWith(messageOf(kServerMessage));
    if (!available)
        co_return GoogleSignInResult::failedWith(noBrowserRoadMessage());
    co_return co_await runCustomTab();
}

// Any 2xx is a yes, and so are 400 and 401. A redirect counts only if it leads to the callback
// scheme, so a 302 to an https page is a no, as are a redirect without a location, a 404 and a
// 500.
bool GoogleSignIn::probeSaysAvailable(int status, const std::optional<QString> &location)
{
    if (status >= 200 && status <= 299)
        return true;
    if (status >= 300 && status <= 399) {
        if (!location)
            return false;
        // QUrl stores the scheme in lower case, so the comparison also holds for a location
        // written in capitals.
        const QUrl target(*location, QUrl::StrictMode);
        return target.isValid() && target.scheme() == QLatin1String(kCallbackScheme);
    }
    return status == 400 || status == 401;
}

QCoro::Task<bool> GoogleSignIn::browserFallbackAvailable()
{
    const QPointer<GoogleSignIn> self(this);
    // Taken out of the members now, because the code after the wait and the requestSent handler
    // use them when this object may already be gone.
    Scheduler &scheduler = m_scheduler;
    const qint64 answerMs = m_config.probeAnswerMs;

    // A client of its own: no session cookies, and its connections go with it. Both it and the
    // reply are deleted later: the time limit aborts the reply, which finishes inside abort() and
    // resumes this frame there, and abort() still has work to do on the reply once that returns.
    LaterPtr<QNetworkAccessManager> client(new QNetworkAccessManager);
    QNetworkRequest request(QUrl(m_config.apiBase + QLatin1String(kProbePath)));
    // The redirect itself must arrive as the answer, since probeSaysAvailable() judges its target;
    // following it would hide that.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("User-Agent", ApiClient::userAgent);
    // Zero turns off Qt's own transfer timeout, leaving the two limits below as the only ones.
    request.setTransferTimeout(0);
    LaterPtr<QNetworkReply> reply(client->get(request));
    QNetworkReply *raw = reply.get();

    // Shared between this frame and the callbacks. The flag records that our limit ended the
    // request, and limit holds the id of the latest timer, so cancelling it stops the right one.
    auto timedOut = std::make_shared<bool>(false);
    auto limit = std::make_shared<Scheduler::Id>(0);
    const auto expire = [raw, timedOut] {
        *timedOut = true;
        raw->abort();
    };
    *limit = scheduler.schedule(m_config.probeConnectMs, raw, expire);
    // The first limit covers connecting and sending. Once the request is out, a fresh answerMs
    // replaces it, so a slow connection takes nothing from the time to answer. Qt may emit this
    // signal more than once, and each time the previous timer is cancelled before a new one
    // starts.
    QObject::connect(raw, &QNetworkReply::requestSent, raw, [&scheduler, raw, limit, expire, answerMs] {
        scheduler.cancel(*limit);
        *limit = scheduler.schedule(answerMs, raw, expire);
    });
    if (!raw->isFinished())
        co_await raw;
    scheduler.cancel(*limit);

    bool available = false;
    // Tested first, because abort() leaves an error on the reply that would otherwise be logged in
    // place of the timeout.
    if (*timedOut) {
        qCInfo(lcGoogle).noquote() << "no browser fallback: timeout";
    } else if (!apiwire::isHttpAnswer(*raw)) {
        qCInfo(lcGoogle).noquote() << QStringLiteral("no browser fallback: ")
                + apiwire::transportErrorOf(raw->error()).toString();
    } else {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        std::optional<QString> location;
        if (raw->hasRawHeader("location"))
            location = QString::fromUtf8(raw->rawHeader("location"));
        available = probeSaysAvailable(status, location);
    }
    // The reply is released before the manager, which is its parent.
    reply.reset();
    client.reset();
    if (!self)
        co_return false;
    co_return available;
}

// The return address is itself a query value, so it is percent-encoded whole: its colons and
// slashes become %3A and %2F and cannot be read as part of the outer address.
QString GoogleSignIn::desktopGoogleStartUrl(quint16 port, const QString &returnPath) const
{
    const QString returnAddress = QStringLiteral("http://127.0.0.1:") + QString::number(port) + returnPath;
    return m_config.apiBase + QLatin1String(kStartPath) + QString::fromLatin1(QUrl::toPercentEncoding(returnAddress));
}

QString GoogleSignIn::localStartUrl(quint16 port, const QString &startPath)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port) + startPath;
}

QCoro::Task<GoogleSignInResult> GoogleSignIn::runCustomTab()
{
    const QPointer<GoogleSignIn> self(this);
    GoogleSignInResult result;
    // browserRoad() already turns failures of the flow and of adopt() into results; a standard
    // exception that still escapes it ends here as the server message.
    try {
        result = co_await browserRoad();
    } catch (const std::exception &error) {
        qCWarning(lcGoogle).noquote() << QStringLiteral("browser start failed: ") + QString::fromUtf8(error.what());
        result = GoogleSignInResult::failedWith(messageOf(kServerMessage));
    }
    co_return result;
}

QCoro::Task<GoogleSignInResult> GoogleSignIn::browserRoad()
{
    const QPointer<GoogleSignIn> self(this);
    QString callback;
    std::exception_ptr failure;
    try {
        callback = co_await systemBrowserFlow();
    } catch (...) {
        // Kept as a pointer so that resultOfFlowFailure() can throw it again and choose the
        // message by type.
        failure = std::current_exception();
    }
    // This needs no member, so it can come before the check that the object still exists.
    if (failure)
        co_return resultOfFlowFailure(failure);
    if (!self)
        co_return GoogleSignInResult::failedWith(messageOf(kAfterGoogleMessage));

    m_window.activate(); // the host's failure to raise the window does not matter here

    GoogleSignInResult result;
    // Refusals come back from adopt() as results and pass through unchanged; only what it throws
    // is replaced by the general message.
    try {
        result = co_await adopt(QUrl(callback, QUrl::StrictMode));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcGoogle).noquote() << QStringLiteral("own-loopback flow failed: ") + errorTextOf(failure);
        co_return GoogleSignInResult::failedWith(messageOf(kAfterGoogleMessage));
    }
    co_return result;
}

QCoro::Task<QString> GoogleSignIn::systemBrowserFlow()
{
    const QPointer<GoogleSignIn> self(this);
    // The listener lives exactly as long as this flow: leaving closes it, dropping any open
    // connection, however the flow ends.
    auto listener = std::make_unique<LoopbackListener>(m_scheduler, m_config.listener);
    std::optional<quint16> bound;
    // The first port that can be opened wins, in the configured order. adopt() accepts a loopback
    // callback only on a port from this same list.
    for (quint16 port : m_config.ports) {
        if (listener->listen(port)) {
            bound = port;
            break;
        }
    }
    if (!bound)
        throw NoFreeLoopbackPort();

    // The state (the return path) goes to the browser in a redirect, never on the command line
    // that opens it, which every local user can read.
    listener->setStartTarget(desktopGoogleStartUrl(*bound, listener->returnPath()).toUtf8());
    const QUrl start(localStartUrl(*bound, listener->startPath()), QUrl::StrictMode);
    // The start target is set before this call, since the browser may ask for the start path at
    // once. It contains the port, so it could not be set before a port was bound.
    if (!m_opener.openExternal(start))
        throw BrowserNotOpened();

    // The wait counts from the moment the browser was asked to open, not from when the port was
    // bound.
    listener->expireAfter(m_config.browserWaitMs);
    // A signal emitted before the wait begins would be missed and the flow would hang, so it waits
    // only while the outcome is still open.
    if (listener->outcome() == LoopbackListener::Outcome::waiting) {
        LoopbackListener *waiting = listener.get();
        co_await qCoro(waiting, &LoopbackListener::finished);
    }
    // A replay has its own message, so it is tested before the check below, which treats whatever
    // else was not accepted as a timeout.
    if (listener->outcome() == LoopbackListener::Outcome::replayed)
        throw StartReplayed();
    if (listener->outcome() != LoopbackListener::Outcome::accepted)
        throw LoopbackTimeout();

    // The accepted items are put back into an address on the bound port, the form adopt() checks.
    // Items name = n and value = a b give the query name=n&value=a%20b; with no items the address
    // ends at the slash.
    const QString query = encodedQuery(listener->acceptedQuery());
    QString callback = QStringLiteral("http://127.0.0.1:") + QString::number(*bound) + QLatin1Char('/');
    if (!query.isEmpty())
        callback += QLatin1Char('?') + query;
    co_return callback;
}

QCoro::Task<GoogleSignInResult> GoogleSignIn::adopt(QUrl callback)
{
    const QPointer<GoogleSignIn> self(this);
    const QString host = callback.host().toLower();
    // Either the callback host or a loopback host with one of our ports. port() is -1 when the
    // address names none, and the test for > 0 must come before the cast, which would turn -1 into
    // 65535.
    const bool understood = callback.isValid()
        && (host == QLatin1String(kCallbackHost)
            || ((host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost"))
                && callback.port() > 0 && m_config.ports.contains(quint16(callback.port()))));
    if (!understood)
        co_return GoogleSignInResult::failedWith(messageOf(kNotUnderstoodMessage));

    const QUrlQuery query(callback);
    // An error item decides the matter even if a name and a value come with it.
    if (query.hasQueryItem(QStringLiteral("error")))
        co_return GoogleSignInResult::noSessionWith(messageOf(kNoSessionMessage));
    // Full decoding undoes encodedQuery(), so a%3Db is a=b again before it is compared or stored.
    const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    const QString value = query.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded);
    if (name.isEmpty() || value.isEmpty())
        co_return GoogleSignInResult::noSessionWith(messageOf(kNoSessionMessage));

    // A session handed over from outside: only the service's own session cookie is taken, so a
    // crafted callback cannot plant any other cookie that every request would then carry.
    if (!m_config.sessionCookieNames.contains(name)) {
        qCWarning(lcGoogle) << "refused a cookie that is not the service's session cookie";
        co_return GoogleSignInResult::noSessionWith(messageOf(kUnusableSessionMessage));
    }
    // The cookie has to be in the jar before the refresh below, which finds out whether the
    // service knows this session.
    const bool adopted = co_await m_jar.adopt(name, value);
    if (!self)
        co_return GoogleSignInResult::failedWith(messageOf(kAfterGoogleMessage));
    if (!adopted)
        co_return GoogleSignInResult::noSessionWith(messageOf(kUnusableSessionMessage));

    co_await m_auth.refresh();
    if (!self)
        co_return GoogleSignInResult::failedWith(messageOf(kAfterGoogleMessage));
    // A stored cookie alone is not success: the sign-in counts only if the refresh has produced a
    // user.
    if (m_auth.user())
        co_return GoogleSignInResult::success();

    // The service does not know this session: nothing of it stays.
    co_await m_jar.clear();
    // The log gets the cookie's name and the length of its value, not the value, which is the
    // session itself.
    qCWarning(lcGoogle).noquote() << QStringLiteral("adopt ok but get-session empty; name=") + name
            + QStringLiteral(" valueLen=") + QString::number(value.size());
    co_return GoogleSignInResult::noSessionWith(messageOf(kNotAcceptedMessage));
}

#include "moc_google_sign_in.cpp"
