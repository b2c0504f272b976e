/*
 * Holds the session's cookies in memory, builds the request header from them and keeps a JSON copy
 * in the secure store. load() fills the jar from that copy, or once from an older preference.
 * Changes apply to memory at once, and each write or delete is chained behind the previous one
 * through m_lastWrite, so the store ends up in call order. m_epoch rises when a session is adopted
 * or cleared, which lets late answers to the earlier session be recognised. A preference flag
 * remembers a sign-out whose delete failed.
 */
#include "core/api/cookie_jar.h"

#include "core/storage/app_storage.h"
#include "core/storage/secure_store.h"
#include "core/utils/clock.h"
#include "core/utils/decimal.h"
#include "core/utils/json.h"
#include "core/utils/log.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Dates beyond this are out of range for the stored form (as for any calendar date type).
constexpr qint64 kMaxDateMs = 8'640'000'000'000'000;

// Applies to names only; validValue() has its own, shorter list, so a value may hold '=' or '/'.
bool isSeparator(char c)
{
    return QByteArrayView("()<>@,;:\\\"/[]?={} \t").contains(c);
}

// A Max-Age value: an optional "-" and digits; anything else is ignored, as a browser does.
// Too many digits to count is absurdly far: "never" in practice.
std::optional<qint64> parseMaxAge(const QByteArray &text)
{
    const auto seconds = parseDecimal(text.trimmed(), DecimalSign::MinusOnly, DecimalOverflow::Clamp);
    if (!seconds)
        return std::nullopt;
    return std::clamp(*seconds, -kMaxDateMs / 1000, kMaxDateMs / 1000);
}

// An Expires date in any of the forms servers send; QNetworkCookie knows them all.
std::optional<qint64> parseExpires(const QByteArray &text)
{
    // The date goes into a throwaway cookie line so that Qt's cookie parser reads it; the name and
    // value there have no meaning.
    const auto parsed = QNetworkCookie::parseCookies("x=y; expires=" + text.trimmed());
    if (parsed.size() != 1 || !parsed.front().expirationDate().isValid())
        return std::nullopt;
    return parsed.front().expirationDate().toMSecsSinceEpoch();
}

// The refusal texts are fixed and carry neither name nor value, so logging them does not reveal
// the cookie.
QString nameRefusal()
{
    return QStringLiteral("the cookie name breaks the cookie rules");
}

QString valueRefusal()
{
    return QStringLiteral("the cookie value holds a character the cookie rules refuse");
}

} // namespace

bool SessionCookie::validName(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Leaves the bytes 33 to 126 without the separators, so control characters, spaces and
        // non-ASCII bytes are refused.
        if (u <= 32 || u >= 127 || isSeparator(c))
            return false;
    }
    return true;
}

bool SessionCookie::validValue(const QByteArray &value)
{
    QByteArrayView v(value);
    // One surrounding pair of quotes is allowed and not judged: "abc" in quotes passes, a lone
    // quote or one in the middle fails. An empty value passes as well; store() treats it as a
    // deletion.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    for (char c : v) {
        const auto u = static_cast<unsigned char>(c);
        // cookie-octet: printable US-ASCII without space, '"', ',', ';' and '\'.
        if (u < 0x21 || u > 0x7E || c == '"' || c == ',' || c == ';' || c == '\\')
            return false;
    }
    return true;
}

std::optional<SessionCookie> SessionCookie::fromSetCookie(const QByteArray &line, qint64 nowMs)
{
    const QList<QByteArray> parts = line.split(';');
    const QByteArray pair = parts.value(0);
    // Only the first '=' splits the pair: "sid=a=b; Max-Age=60" gives the name sid and the value
    // a=b.
    const qsizetype eq = pair.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    SessionCookie cookie;
    cookie.name = pair.left(eq).trimmed();
    cookie.value = pair.mid(eq + 1).trimmed();
    if (!validName(cookie.name) || !validValue(cookie.value))
        return std::nullopt;
    std::optional<qint64> expires;
    // Attributes other than these two are ignored. An unreadable one changes nothing, and of
    // several readable ones the last counts.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray attr = parts[i].trimmed();
        const qsizetype aeq = attr.indexOf('=');
        const QByteArray key = (aeq < 0 ? attr : attr.left(aeq)).trimmed().toLower();
        const QByteArray val = aeq < 0 ? QByteArray() : attr.mid(aeq + 1);
        if (key == "max-age") {
            if (const auto m = parseMaxAge(val))
                cookie.maxAge = m;
        } else if (key == "expires") {
            if (const auto e = parseExpires(val))
                expires = e;
        }
    }
    // The expiry is fixed now, when the answer arrives: later writes of the jar must not
    // move it forward. Max-Age wins over Expires.
    if (cookie.maxAge)
        cookie.expiresMs = *cookie.maxAge > 0 ? nowMs + *cookie.maxAge * 1000 : nowMs;
    else
        cookie.expiresMs = expires;
    return cookie;
}

CookieJar::CookieJar(SecureStore &secure, AppStorage &storage, Clock &clock, QObject *parent)
    : QObject(parent), m_secure(secure), m_storage(storage), m_clock(clock)
{
}

CookieJar::~CookieJar() = default;

CookieJar &CookieJar::instance()
{
    // Never destroyed: writes may still be on their way when the application object goes.
    static CookieJar *jar = new CookieJar(SecureStore::instance(), AppStorage::instance(), Clock::system());
    return *jar;
}

QCoro::Task<void> CookieJar::load()
{
    {
        PrefStore *prefs = co_await m_storage.prefs();
        // Checked before the secure store is read, so a session that outlived its sign-out does
        // not reach the jar. Without a preference store the flag cannot be known and loading goes
        // on.
        if (prefs && prefs->getBool(QString::fromLatin1(kSignedOutKey)).value_or(false)) {
            // The viewer signed out, but the stored session outlived it: it stays unused, and
            // goes now if the store lets it.
            qCWarning(lcCookies).noquote() << "the last sign-out left a stored session; it is not used";
            m_cookies.clear();
            const SecureStore::Write removed = co_await m_secure.remove(QString::fromLatin1(kSecureKey));
            // Takes the flag away if the delete worked this time, otherwise keeps it for the next
            // start.
            co_await noteSignedOut(removed.ok);
            co_return;
        }
    }
    const SecureStore::Read read = co_await m_secure.read(QString::fromLatin1(kSecureKey));
    if (!read.ok) {
        // Signed out for this run; nothing is kept anywhere in the clear instead.
        qCWarning(lcCookies).noquote() << QStringLiteral("secure read failed: ") + read.error;
        m_cookies.clear();
        co_return;
    }
    if (read.value) {
        readInto(*read.value);
        // Clears expired cookies from memory only; the stored copy changes with the next save().
        dropExpired();
        co_return;
    }
    // Reached only when the secure store answered and holds nothing, so an old preference cannot
    // replace a stored session.
    co_await migrateFromPreferences();
}

QCoro::Task<void> CookieJar::migrateFromPreferences()
{
    try {
        PrefStore *prefs = co_await m_storage.prefs();
        if (!prefs)
            co_return;
        const auto legacy = prefs->getString(QString::fromLatin1(kLegacyPrefKey));
        if (!legacy)
            co_return;
        readInto(*legacy);
        // The old copy is deleted only after the secure write succeeded; in the other order a
        // failed write would lose the session.
        const bool saved = co_await save();
        if (!saved)
            co_return; // the write logged why; the legacy preference is tried again next run
        // The session was kept in the clear there: its bytes must not linger in free pages or the
        // write-ahead log.
        prefs->removeSecurely(QString::fromLatin1(kLegacyPrefKey));
        qCInfo(lcCookies).noquote()
            << QStringLiteral("migrated %1 to the keystore").arg(m_cookies.size());
    } catch (const std::exception &e) {
        qCWarning(lcCookies).noquote() << QStringLiteral("migration failed: ") + QString::fromUtf8(e.what());
    }
}

// Reads two forms of entry: {"sid": "abc"} with a bare value, and {"sid": {"value": "abc",
// "expires": 1700000000000}} as storedForm() writes it. Entries of other types are skipped. A
// broken rule in any entry read empties the whole jar and returns false.
bool CookieJar::readInto(const QString &text)
{
    const auto fail = [this] {
        m_cookies.clear();
        return false;
    };
    Json doc;
    try {
        doc = parseJson(text.toUtf8());
    } catch (const std::exception &) {
        return fail();
    }
    // Valid JSON that is not an object adds nothing and leaves the jar as it was.
    if (!doc.is_object())
        return true;
    // Collected apart from the jar, so nothing is put in before the last entry has passed.
    QList<SessionCookie> read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        SessionCookie cookie;
        cookie.name = QByteArray::fromStdString(it.key());
        const Json &v = it.value();
        if (v.is_string()) {
            cookie.value = QByteArray::fromStdString(v.get<std::string>());
        } else if (v.is_object()) {
            const Json &value = jsonAt(v, "value");
            if (value.is_string())
                cookie.value = QByteArray::fromStdString(value.get<std::string>());
            else if (!value.is_null())
                return fail();
            // A missing "expires" means no expiry, but one that is present must be a whole number
            // within the range; a null there fails the read.
            if (v.contains("expires")) {
                const Json &expires = v["expires"];
                if (!expires.is_number_integer())
                    return fail();
                const auto ms = apiInt(expires);
                if (!ms || *ms > kMaxDateMs || *ms < -kMaxDateMs)
                    return fail();
                cookie.expiresMs = ms;
            }
        } else {
            continue;
        }
        if (!SessionCookie::validName(cookie.name) || !SessionCookie::validValue(cookie.value))
            return fail();
        read << cookie;
    }
    for (const auto &cookie : read)
        put(cookie);
    return true;
}

QString CookieJar::storedForm() const
{
    Json doc = Json::object();
    for (const auto &cookie : m_cookies) {
        // maxAge is not written: fromSetCookie() has already turned it into the fixed expiresMs.
        Json entry = {{"value", cookie.value.toStdString()}};
        if (cookie.expiresMs)
            entry["expires"] = *cookie.expiresMs;
        doc[cookie.name.toStdString()] = std::move(entry);
    }
    return QString::fromUtf8(dumpJson(doc));
}

void CookieJar::put(const SessionCookie &cookie)
{
    for (auto &held : m_cookies) {
        if (held.name == cookie.name) {
            // Replaced in place, so the cookie keeps its position in the header. Names are
            // compared exactly, including case.
            held = cookie;
            return;
        }
    }
    m_cookies << cookie;
}

// Returns whether a cookie was held, so that store() can skip the write when nothing changed.
bool CookieJar::removeNamed(const QByteArray &name)
{
    for (qsizetype i = 0; i < m_cookies.size(); ++i) {
        if (m_cookies[i].name == name) {
            m_cookies.removeAt(i);
            return true;
        }
    }
    return false;
}

void CookieJar::dropExpired()
{
    const qint64 now = m_clock.nowMs();
    // A cookie whose expiry equals now stays until the clock moves on. Cookies without an expiry
    // are kept.
    m_cookies.removeIf([now](const SessionCookie &c) { return c.expiresMs && *c.expiresMs < now; });
}

void CookieJar::store(const QList<SessionCookie> &cookies)
{
    const qint64 now = m_clock.nowMs();
    bool changed = false;
    for (const auto &cookie : cookies) {
        // A past expiry, an empty value or a Max-Age of zero or less asks for removal. The last
        // test is needed because Max-Age=0 gives an expiry equal to the arrival time, which may
        // still equal now here.
        const bool deletion = (cookie.expiresMs && *cookie.expiresMs < now) || cookie.value.isEmpty()
                              || (cookie.maxAge && *cookie.maxAge <= 0);
        if (deletion) {
            // removeNamed() stands first, so it runs even when changed is already true.
            changed = removeNamed(cookie.name) || changed;
        } else {
            put(cookie);
            changed = true;
        }
    }
    if (changed)
        save();
}

void CookieJar::storeSetCookie(const QByteArray &setCookieHeader, quint64 sessionEpoch)
{
    // The caller passes the epoch its request was sent under. If that was 3 and a sign-out has
    // raised it to 4, the answer's cookies are dropped and cannot bring the old session back.
    if (sessionEpoch != m_epoch) {
        qCInfo(lcCookies) << "dropped the cookies of an answer to an ended session";
        return;
    }
    storeSetCookie(setCookieHeader);
}

void CookieJar::storeSetCookie(const QByteArray &setCookieHeader)
{
    const qint64 now = m_clock.nowMs();
    QList<SessionCookie> cookies;
    int refused = 0;
    // Qt joins repeated Set-Cookie headers with line feeds, so each line is one cookie. A refused
    // line is counted and the others are still stored.
    for (const QByteArray &line : setCookieHeader.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (auto cookie = SessionCookie::fromSetCookie(line, now))
            cookies << *cookie;
        else
            ++refused;
    }
    if (refused > 0)
        qCWarning(lcCookies).noquote()
            << QStringLiteral("ignored %1 cookie(s) of an answer that break the cookie rules").arg(refused);
    store(cookies);
}

std::optional<QByteArray> CookieJar::header()
{
    // Expired cookies go first, so they are not sent. An empty jar gives nothing rather than an
    // empty header; otherwise the form is "a=1; b=2".
    dropExpired();
    if (m_cookies.isEmpty())
        return std::nullopt;
    QByteArray out;
    for (const auto &cookie : m_cookies) {
        if (!out.isEmpty())
            out += "; ";
        out += cookie.name + '=' + cookie.value;
    }
    return out;
}

// Returns true once the jar holds the cookie, even if the write to the secure store then fails; in
// that case the session lasts for this run. The adopted cookie has no expiry.
QCoro::Task<bool> CookieJar::adopt(const QString &name, const QString &value)
{
    if (name.isEmpty() || value.isEmpty())
        co_return false;
    SessionCookie cookie;
    cookie.name = name.toUtf8();
    cookie.value = value.toUtf8();
    const auto refusal = [](const SessionCookie &c) -> QString {
        if (!SessionCookie::validName(c.name))
            return nameRefusal();
        if (!SessionCookie::validValue(c.value))
            return valueRefusal();
        return {};
    };
    // Only a refused cookie is cleaned, and only its value: "ab;c" becomes "abc". A bad name, or a
    // value with a space or an inner quote, is still refused by the second check.
    if (const QString first = refusal(cookie); !first.isEmpty()) {
        static const QRegularExpression unsafe(QStringLiteral("[\\x00-\\x1F\\x7F;,]"));
        QString cleaned = value;
        cleaned.remove(unsafe);
        if (cleaned.isEmpty()) {
            qCWarning(lcCookies).noquote() << QStringLiteral("refused an adopted cookie: ") + first;
            co_return false;
        }
        cookie.value = cleaned.toUtf8();
        if (const QString second = refusal(cookie); !second.isEmpty()) {
            qCWarning(lcCookies).noquote() << QStringLiteral("refused an adopted cookie: ") + second;
            co_return false;
        }
    }
    ++m_epoch; // answers to requests sent with the earlier session do not touch this one
    put(cookie);
    co_await save();
    co_return true;
}

QCoro::Task<void> CookieJar::clear()
{
    ++m_epoch;
    // Memory is emptied before the first wait, so header() returns nothing from here on, while the
    // delete may still be waiting behind an earlier write.
    m_cookies.clear();
    // The delete is chained behind the last write; run beside it, that write could finish later
    // and put the old session back.
    SharedTask<bool> previous = m_lastWrite;
    m_lastWrite = SharedTask<bool>(removeAfter(previous));
    co_await m_lastWrite;
}

SharedTask<bool> CookieJar::save()
{
    SharedTask<bool> previous = m_lastWrite;
    // storedForm() is taken now, not when the write's turn comes, so each write holds the jar as
    // it was at its own save().
    m_lastWrite = SharedTask<bool>(writeAfter(previous, storedForm()));
    return m_lastWrite;
}

QCoro::Task<bool> CookieJar::writeAfter(SharedTask<bool> previous, QString text)
{
    // One write at a time, in call order: the last one issued holds the newest jar.
    const QPointer<CookieJar> self(this);
    // The earlier result is not looked at: a failed write does not stop the ones behind it.
    if (previous.isValid())
        co_await previous;
    // The jar may be destroyed during the wait, so this is checked before its members are used.
    if (!self)
        co_return false;
    const SecureStore::Write written = co_await m_secure.write(QString::fromLatin1(kSecureKey), text);
    if (!written.ok) {
        qCWarning(lcCookies).noquote() << QStringLiteral("secure write failed: ") + written.error;
        co_return false;
    }
    // A session stored after a sign-out whose delete failed is the one to bring back.
    co_await noteSignedOut(true);
    co_return true;
}

// Keeps the flag that load() reads: set when the delete failed, removed when the stored session is
// gone or has been replaced by a new one. Without a preference store nothing is noted.
QCoro::Task<void> CookieJar::noteSignedOut(bool deleted)
{
    PrefStore *prefs = co_await m_storage.prefs();
    if (!prefs)
        co_return;
    const QString key = QString::fromLatin1(kSignedOutKey);
    if (!deleted)
        prefs->setBool(key, true);
    else if (prefs->contains(key))
        prefs->remove(key);
}

QCoro::Task<bool> CookieJar::removeAfter(SharedTask<bool> previous)
{
    const QPointer<CookieJar> self(this);
    if (previous.isValid())
        co_await previous;
    if (!self)
        co_return false;
    try {
        const SecureStore::Write removed = co_await m_secure.remove(QString::fromLatin1(kSecureKey));
        if (!self)
            co_return false;
        if (!removed.ok)
            qCWarning(lcCookies).noquote() << QStringLiteral("secure delete failed: ") + removed.error;
        // Without the delete the stored session would sign the viewer in again at the next start.
        co_await noteSignedOut(removed.ok);
        // The old preference goes too, or the next load() would find the secure store empty and
        // migrate the session back.
        if (PrefStore *prefs = co_await m_storage.prefs())
            prefs->removeSecurely(QString::fromLatin1(kLegacyPrefKey));
    } catch (const std::exception &) {
        // Signing out goes on whatever the stores say.
    }
    // Says that the removal ran, not that the delete succeeded; a failed delete is logged and
    // flagged above.
    co_return true;
}

QCoro::Task<void> CookieJar::flush()
{
    // Each write waits for the one before it, so waiting for the last covers those queued earlier.
    if (m_lastWrite.isValid())
        co_await m_lastWrite;
}

#include "moc_cookie_jar.cpp"
