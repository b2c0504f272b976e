/*
 * Reads a small JSON feed, decides whether it names a newer build and publishes that build as the
 * available offer. On launch, checkOnLaunch() claims the daily slot, fetches the stable feed and,
 * for an admin, the beta feed, then passes the result to offer(), which stages the build and shows
 * it unless it was skipped. Failed requests and unusable feeds come back as results without a
 * build. The time of the last check and the skipped code are kept in the preference store, and the
 * code copes with having no store.
 */
#include "core/update/update_check.h"

#include "core/api/api_client.h"
#include "core/api/api_client_wire.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/storage/app_storage.h"
#include "core/update/silent_update.h"
#include "core/update/update_download.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/later_delete.h"
#include "core/utils/log.h"

#include <QCoroNetworkReply>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr qint64 kMaxFeedBytes = 64 * 1024;

UpdateCheck *&checkOverride()
{
    static UpdateCheck *check = nullptr;
    return check;
}

// The digest as the feed should give it; anything else counts as no digest.
QString digestOf(const Json &value)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!value.is_string())
        return {};
    // Trimmed and lowered before matching, so upper-case digits or surrounding spaces are
    // accepted. A digest of 63 digits gives an empty string, and the offer is kept without one.
    const QString digest = toQString(value).trimmed().toLower();
    return hex.match(digest).hasMatch() ? digest : QString();
}

// Null means no notes, while any other value that is not an array throws and ends the parsing.
// Inside the list the rule is milder: elements that are not strings, or are blank once their
// bullet is stripped, are dropped and the rest stay in order.
QStringList notesListOf(const Json &value)
{
    if (value.is_null())
        return {};
    if (!value.is_array())
        throw FormatError("notesList is not a list");
    QStringList points;
    for (const Json &element : value) {
        if (!element.is_string())
            continue;
        const QString point = updatenotes::stripBullet(toQString(element)).trimmed();
        if (!point.isEmpty())
            points.append(point);
    }
    return points;
}

// Tells a readable feed with no entry for the key from a broken one, since parse() returns nothing
// for both. An object without the key gives true; an array, or text that fails to parse, gives
// false. read() passes the answer on in its result.
bool isObjectWithout(const QString &text, const char *key)
{
    try {
        const Json document = parseJson(text.toUtf8());
        return document.is_object() && !document.contains(key);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

UpdateCheck::UpdateCheck(Config config, AppStorage &storage, Clock &clock, UpdateDownload &download,
                         SilentUpdate &silent, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_storage(storage), m_clock(clock), m_download(download),
      m_silent(silent)
{
}

UpdateCheck::~UpdateCheck() = default;

UpdateCheck &UpdateCheck::instance()
{
    // Looked up on each call, so a replacement takes effect even after the production object was
    // created, and clearing it brings that object back.
    if (checkOverride())
        return *checkOverride();
    static auto *check = new UpdateCheck(
        Config{.feedUrl = productionFeedUrl(),
               .isAdmin =
                   [] {
                       // Asked at each fetch rather than once at creation, so signing in or out
                       // later counts. With no user the answer is false.
                       const auto &user = AuthService::instance().user();
                       return user && user->isAdmin();
                   }},
        AppStorage::instance(), Clock::system(), UpdateDownload::instance(), SilentUpdate::instance());
    return *check;
}

void UpdateCheck::setInstance(UpdateCheck *check)
{
    checkOverride() = check;
}

UpdateCheck *UpdateCheck::create(QQmlEngine *, QJSEngine *)
{
    auto *check = &instance();
    // The same object serves C++ callers, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(check, QJSEngine::CppOwnership);
    return check;
}

void UpdateCheck::installLaunchCheck(UpdateCheck &check)
{
    AuthService::launchUpdateCheck().set(launchCheck(check), &check);
}

std::function<void()> UpdateCheck::launchCheck(UpdateCheck &check)
{
    // The stored function may outlive the check; the weak pointer then makes the call do nothing.
    return [target = QPointer<UpdateCheck>(&check)] {
        if (target)
            // The launch does not wait for the feed.
            runInBackground(target->checkOnLaunch(), lcUpdate, "launch update check not finished");
    };
}

QUrl UpdateCheck::productionFeedUrl()
{
    // A service origin set in the environment takes precedence over the first site domain.
    const QString origin = qEnvironmentVariableIsSet("QUINTARO_SERVICE_ORIGIN")
                               ? serviceOrigin()
                               : QStringLiteral("https://") + siteDomains().value(0);
    return QUrl(origin + QLatin1String(kFeedPath));
}

QUrl UpdateCheck::betaFeedUrlFor(const QUrl &stable)
{
    QString path = stable.path();
    // Keeps the path up to and including its last slash, so the beta file is looked for beside the
    // stable one: "/a/b.json" has that slash at index 2, is cut to 3 characters and leaves "/a/".
    path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    QUrl beta = stable;
    beta.setPath(path + QLatin1String(kBetaFeedName));
    return beta;
}

void UpdateCheck::setAvailable(std::optional<UpdateInfo> info)
{
    // Setting an equal offer again sends no signal, so listeners do not repeat their work.
    if (info == m_available)
        return;
    m_available = std::move(info);
    emit availableChanged();
}

// An offer needs an object for the platform, an integer version code and an https address; if one
// is missing, the whole offer is dropped. The digest is optional, and a malformed one is merely
// left empty. Exceptions from the JSON helpers end here as an empty result, so callers have one
// kind of failure to handle.
std::optional<UpdateInfo> UpdateCheck::parse(const QString &text, const QString &platform)
{
    try {
        const Json document = parseJson(text.toUtf8());
        if (!document.is_object())
            return std::nullopt;
        const Json &block = jsonAt(document, platform.toUtf8().constData());
        if (!block.is_object())
            return std::nullopt;
        const Json &code = jsonAt(block, "latestVersionCode");
        const Json &url = jsonAt(block, "url");
        if (!code.is_number_integer() || !url.is_string())
            return std::nullopt;
        const auto number = apiInt(code);
        UpdateInfo info;
        info.url = toQString(url);
        if (!number || !info.url.startsWith(QLatin1String("https://")))
            return std::nullopt;
        info.latestVersionCode = *number;
        info.sha256 = digestOf(jsonAt(block, "sha256"));
        info.latestVersionName = jsonText(block, "latestVersionName");
        info.notes = jsonText(block, "notes");
        info.notesList = notesListOf(jsonAt(block, "notesList"));
        return info;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QCoro::Task<UpdateFetch> UpdateCheck::read(QUrl url, QSslConfiguration ssl, std::chrono::milliseconds limit)
{
    // A client of its own: the feed is public, and gets neither the app's headers nor its
    // cookies.
    LaterPtr<QNetworkAccessManager> client(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", ApiClient::userAgent);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("cache-control", "no-cache");
    request.setRawHeader("pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(ssl);
    // Zero switches off Qt's own transfer timeout, which leaves the time limits to the ReplyWatch
    // below.
    request.setTransferTimeout(0);

    LaterPtr<QNetworkReply> reply(client->get(request));
    apiwire::ReplyWatch watch(reply.get(), limit, limit, limit, true, {});
    // The feed is a few hundred bytes; whatever is far larger is not the feed, and is not read.
    bool tooLarge = false;
    // Fed from both the announced length and the bytes received, because a server may leave the
    // length out. Exactly 65536 bytes still pass; 65537 abort the reply. The flag is set before
    // abort(), since the code after the wait reads it to tell why the reply ended.
    const auto cap = [raw = reply.get(), &tooLarge](qint64 bytes) {
        if (bytes > kMaxFeedBytes && !tooLarge) {
            tooLarge = true;
            raw->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [raw = reply.get(), cap] {
        bool known = false;
        const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            cap(length);
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [cap](qint64 received, qint64) { cap(received); });
    co_await reply.get();

    QString failure;
    // The order matters: an aborted reply also carries a transport error, so the size limit and
    // the timeout are tested first. Otherwise the log would name the abort instead of its cause.
    if (tooLarge) {
        failure = QStringLiteral("the feed is larger than %1 bytes").arg(kMaxFeedBytes);
    } else if (watch.timedOut()) {
        failure = watch.timeoutText();
    } else if (!apiwire::isHttpAnswer(*reply)) {
        failure = apiwire::transportErrorOf(reply->error()).detail();
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A missing feed counts as an answer, that there is no build, so its flag is true; any
        // other status except 200 leaves it false.
        if (status == 404)
            co_return UpdateFetch{std::nullopt, true};
        if (status != 200)
            co_return UpdateFetch{std::nullopt, false};
        // Decoded with an explicit decoder because it reports invalid bytes, where
        // QString::fromUtf8() would quietly put replacement characters in the text.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString body = utf8(reply->readAll());
        if (utf8.hasError()) {
            failure = QStringLiteral("the feed is not UTF-8");
        } else {
            if (auto info = parse(body, QLatin1String(kPlatform)))
                co_return UpdateFetch{std::move(info), true};
            co_return UpdateFetch{std::nullopt, isObjectWithout(body, kPlatform)};
        }
    }
    qCWarning(lcUpdate).noquote() << "feed unavailable: " + failure;
    co_return UpdateFetch{std::nullopt, false};
}

QCoro::Task<UpdateFetch> UpdateCheck::fetch()
{
    const QPointer<UpdateCheck> self(this);
    // Copied because the check may be destroyed during the first read, and the code after it still
    // uses the settings.
    const Config config = m_config;
    const UpdateFetch stable = co_await read(config.feedUrl, config.ssl, config.limit);
    if (!self || !config.isAdmin || !config.isAdmin())
        co_return stable;
    const UpdateFetch beta = co_await read(betaFeedUrlFor(config.feedUrl), config.ssl, config.limit);
    // Beta wins only with a strictly higher code, or when stable gave no build: 121 beats 120, but
    // at 120 each the stable one is kept. A failed beta read leaves the stable result untouched.
    if (beta.info && (!stable.info || beta.info->latestVersionCode > stable.info->latestVersionCode))
        co_return UpdateFetch{beta.info, true};
    co_return stable;
}

QCoro::Task<void> UpdateCheck::checkOnLaunch()
{
    runInBackground(m_download.reportInstallFault(), lcUpdate, "install fault not reported");
    const QPointer<UpdateCheck> self(this);
    QString error;
    try {
        // The slot is used up before the feed is read, so a launch whose fetch fails is not made
        // good by the next launch on the same day.
        if (!co_await claimDailySlot() || !self)
            co_return;
        const UpdateFetch outcome = co_await fetch();
        if (!self || !outcome.info)
            co_return;
        co_await offer(*outcome.info);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        qCWarning(lcUpdate).noquote() << "check skipped: " + error;
}

QCoro::Task<bool> UpdateCheck::claimDailySlot()
{
    PrefStore *prefs = co_await m_storage.prefs();
    if (!prefs)
        co_return true; // no store: every launch checks
    const qint64 last = prefs->getInt(QLatin1String(kCheckedKey)).value_or(0);
    const qint64 now = m_clock.nowMs();
    // If the clock was set back, the stored time lies ahead: stored 5000 and now 4000 give -1000,
    // which counts as due and rewrites the stamp, so checks do not stall until the clock catches
    // up. With nothing stored, last is 0 and the check is due as well.
    const qint64 since = now - last;
    if (since > 0 && since < kDailyMs)
        co_return false;
    prefs->setInt(QLatin1String(kCheckedKey), now);
    co_return true;
}

QCoro::Task<void> UpdateCheck::offer(UpdateInfo info)
{
    if (!info.isNewer())
        co_return;
    // A skipped build is staged too.
    runInBackground(m_silent.stage(info), lcUpdate, "update not staged");
    const QPointer<UpdateCheck> self(this);
    // Staging already runs by now and does not depend on this answer, which only decides whether
    // the offer is shown.
    const bool skipped = co_await isSkipped(info.latestVersionCode);
    if (self && !skipped)
        setAvailable(info);
}

QCoro::Task<bool> UpdateCheck::isSkipped(qint64 code)
{
    PrefStore *prefs = co_await m_storage.prefs();
    // An empty preference never equals a code, so nothing stored means not skipped. Only one code
    // is remembered: skipping 121 after 120 overwrites it, and a later 122 is offered again.
    co_return prefs && prefs->getInt(QLatin1String(kSkippedKey)) == code;
}

QCoro::Task<void> UpdateCheck::skip(qint64 code)
{
    // Cleared before the wait, so the offer disappears at once. If the store is missing or refuses
    // the write, only the memory of the skip is lost, and the build may be offered again.
    setAvailable(std::nullopt);
    PrefStore *prefs = co_await m_storage.prefs();
    if (!prefs)
        qCWarning(lcUpdate) << "skip not remembered: no preference store";
    else if (!prefs->setInt(QLatin1String(kSkippedKey), code))
        qCWarning(lcUpdate) << "skip not remembered: the preference store refused it";
}

QCoro::Task<void> UpdateCheck::unskip()
{
    PrefStore *prefs = co_await m_storage.prefs();
    if (!prefs)
        qCWarning(lcUpdate) << "skip not cleared: no preference store";
    else if (!prefs->remove(QLatin1String(kSkippedKey)))
        qCWarning(lcUpdate) << "skip not cleared: the preference store refused it";
}

QCoro::Task<void> UpdateCheck::reveal(UpdateInfo info)
{
    const QPointer<UpdateCheck> self(this);
    // The stored skip goes first, so that a later launch check does not hide the build shown here.
    // If it cannot be removed, that is logged and the offer still appears.
    co_await unskip();
    if (self)
        setAvailable(std::move(info));
}
