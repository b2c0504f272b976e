/*
 * Keeps circle data in memory and mirrors it as one JSON document in a preference entry. Loading
 * runs from startLoad() through read() to readDocument(), which fills memory when the stored user
 * matches the one signed in. A save starts that load, checks whose data it got, lets adopt() clear
 * another owner's data, changes memory, raises m_changes and then has save() encode the whole
 * document. The readers answer from memory and give nothing while m_owner differs from the current
 * user.
 */
#include "features/circle/data/circle_cache.h"

#include "core/session/auth_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/pref_store.h"
#include "core/utils/clock.h"
#include "core/utils/decimal.h"
#include "core/utils/log.h"

#include <QPointer>

#include <algorithm>

namespace {

std::optional<QString> textOrNone(const Json &value)
{
    return value.is_string() ? std::optional<QString>(toQString(value)) : std::nullopt;
}

// Measured on the dumped JSON, so escapes and multi-byte characters count at their stored size in
// bytes, not in characters.
qsizetype encodedSize(const CircleMessage &message)
{
    return dumpJson(message.toJson()).size();
}

} // namespace

CircleCache::CircleCache(PrefsSource prefs, UserSource user, Clock &clock, QObject *parent)
    : QObject(parent), m_prefs(std::move(prefs)), m_user(std::move(user)), m_clock(clock)
{
}

CircleCache &CircleCache::instance()
{
    // Allocated once and not deleted here, so it outlives static teardown. Both sources are
    // lambdas evaluated at each use, which lets a sign-in or sign-out show without telling the
    // cache.
    static auto *cache = new CircleCache([] { return AppStorage::instance().prefs(); },
                                         []() -> std::optional<QString> {
                                             const auto &user = AuthService::instance().user();
                                             return user ? std::optional<QString>(user->id) : std::nullopt;
                                         },
                                         Clock::system());
    return *cache;
}

void CircleCache::startLoad()
{
    // Nothing resets m_loading, so a failed or dropped read is not tried again by this object.
    if (!m_loading.isValid())
        m_loading = SharedTask<void>(read());
}

QCoro::Task<void> CircleCache::load()
{
    startLoad();
    // The awaited handle is a local in the coroutine frame, so the wait does not lean on the
    // member.
    const SharedTask<void> loading = m_loading;
    co_await loading;
}

bool CircleCache::isMine() const
{
    // Two absent ids compare equal: with nobody signed in and no owner, the memory counts as the
    // caller's own.
    return m_owner == m_user();
}

std::optional<QList<CircleListItem>> CircleCache::inbox() const
{
    if (!isMine())
        return std::nullopt;
    return m_inbox;
}

std::optional<QList<CircleMessage>> CircleCache::messagesFor(qint64 circleId) const
{
    if (!isMine())
        return std::nullopt;
    const auto found = m_chats.constFind(circleId);
    if (found == m_chats.constEnd())
        return std::nullopt;
    return found->items;
}

void CircleCache::adopt()
{
    if (isMine())
        return;
    // The stamp restarts along with the chats it ordered; callers must therefore adopt before they
    // take a new stamp.
    m_inbox.reset();
    m_chats.clear();
    m_lastStamp = 0;
    m_owner = m_user();
}

qint64 CircleCache::stamp()
{
    const qint64 now = m_clock.nowMs();
    // Stamps strictly increase even if the clock stalls or steps back: after 1000, a clock at 900
    // gives 1001 and a clock at 1500 gives 1500.
    m_lastStamp = now > m_lastStamp ? now : m_lastStamp + 1;
    return m_lastStamp;
}

void CircleCache::evict()
{
    if (m_chats.size() <= kMaxChats)
        return;
    // Ids are gathered first because removing from the hash while iterating over it would upset
    // the iteration. With nine chats sorted newest first, index 8, the oldest, is removed.
    QList<std::pair<qint64, qint64>> byStamp; // (stamp, id)
    for (auto it = m_chats.cbegin(); it != m_chats.cend(); ++it)
        byStamp.append({it->at, it.key()});
    std::sort(byStamp.begin(), byStamp.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = kMaxChats; i < byStamp.size(); ++i)
        m_chats.remove(byStamp[i].second);
}

QList<CircleMessage> CircleCache::bounded(const QList<CircleMessage> &messages)
{
    const qsizetype first = std::max<qsizetype>(0, messages.size() - kMaxMessages);
    // Newest first, so the chat keeps an unbroken run of its latest messages.
    qsizetype bytes = 0;
    // Starts past the end, so if even the newest message is too large, mid() returns an empty
    // list.
    qsizetype keepFrom = messages.size();
    for (qsizetype i = messages.size() - 1; i >= first; --i) {
        const qsizetype size = encodedSize(messages[i]) + 1; // and its comma
        if (bytes + size >= kMaxChatBytes)
            break;
        bytes += size;
        keepFrom = i;
    }
    return messages.mid(keepFrom);
}

QCoro::Task<void> CircleCache::saveInbox(std::optional<QString> askedFor, QList<CircleListItem> list)
{
    // Must come before ++m_changes: read() notes the counter when it starts, and a read begun
    // after the change would take the stored copy for current and put it over this save.
    startLoad();
    // Checked against the user at the time of saving, since the sign-in may have changed while the
    // request was under way.
    if (askedFor != m_user()) {
        qCInfo(lcCircle) << "an inbox asked for by another user is not cached";
        co_return;
    }
    adopt();
    m_inbox = std::move(list);
    ++m_changes;
    co_await save();
}

QCoro::Task<void> CircleCache::saveMessages(std::optional<QString> askedFor, qint64 circleId,
                                            QList<CircleMessage> messages)
{
    startLoad();
    if (askedFor != m_user()) {
        qCInfo(lcCircle) << "messages asked for by another user are not cached";
        co_return;
    }
    adopt();
    // Replaces the chat's earlier messages instead of merging. The fresh stamp is the highest
    // held, so the evict() that follows cannot drop this chat.
    m_chats.insert(circleId, Chat{bounded(messages), stamp()});
    evict();
    ++m_changes;
    co_await save();
}

QCoro::Task<void> CircleCache::forget(qint64 circleId)
{
    startLoad();
    adopt();
    if (!m_chats.remove(circleId))
        co_return;
    if (m_inbox)
        m_inbox->removeIf([circleId](const CircleListItem &row) { return row.id == circleId; });
    ++m_changes;
    co_await save();
}

QCoro::Task<void> CircleCache::clear()
{
    // Memory is emptied before the wait, so readers see the change at once, and the raised counter
    // makes a read still in progress drop its result.
    m_owner.reset();
    m_inbox.reset();
    m_chats.clear();
    m_lastStamp = 0;
    ++m_changes;
    QPointer<CircleCache> self(this);
    PrefStore *prefs = co_await m_prefs();
    if (!self)
        co_return;
    if (!prefs || !prefs->remove(QString::fromLatin1(kPrefKey)))
        qCWarning(lcCircle) << "the stored circle copy was not removed";
}

Json CircleCache::document() const
{
    Json doc = Json::object();
    const auto user = m_user();
    doc["user"] = user ? Json(user->toStdString()) : Json(nullptr);
    // The key is left out when no inbox is held, while an empty inbox is written as an empty
    // array; loading can thus tell "not known" from "no circles".
    if (m_inbox) {
        Json rows = Json::array();
        for (const CircleListItem &row : *m_inbox)
            rows.push_back(row.toJson());
        doc["inbox"] = std::move(rows);
    }
    Json chats = Json::object();
    for (auto it = m_chats.cbegin(); it != m_chats.cend(); ++it) {
        Json items = Json::array();
        for (const CircleMessage &message : it->items)
            items.push_back(message.toJson());
        Json chat = Json::object();
        chat["items"] = std::move(items);
        chat["at"] = it->at;
        chats[std::to_string(it.key())] = std::move(chat);
    }
    doc["chats"] = std::move(chats);
    return doc;
}

QCoro::Task<void> CircleCache::save()
{
    QPointer<CircleCache> self(this);
    try {
        PrefStore *prefs = co_await m_prefs();
        if (!self)
            co_return;
        // Encoded after the wait: a write stores memory as it is now, with every earlier change.
        const QByteArray text = dumpJson(document());
        if (!prefs || !prefs->setString(QString::fromLatin1(kPrefKey), QString::fromUtf8(text)))
            qCWarning(lcCircle) << "the circle copy was not stored";
    } catch (const std::exception &e) {
        qCWarning(lcCircle) << "the circle copy was not stored:" << e.what();
    }
}

QCoro::Task<void> CircleCache::read()
{
    QPointer<CircleCache> self(this);
    // Taken before the wait and compared after it; a difference means memory changed in between.
    const quint64 changes = m_changes;
    PrefStore *prefs = nullptr;
    try {
        prefs = co_await m_prefs();
    } catch (const std::exception &e) {
        qCWarning(lcCircle) << "the circle copy was not read:" << e.what();
    }
    if (!self)
        co_return;
    // A save or a clear that came while the store was opening is newer than anything stored.
    if (changes == m_changes)
        readDocument(prefs);
    // Set after a failed or dropped read too: it says the attempt has ended, not that something
    // was found.
    m_loaded = true;
}

void CircleCache::readDocument(PrefStore *prefs)
{
    if (!prefs)
        return;
    const auto text = prefs->getString(QString::fromLatin1(kPrefKey));
    if (!text)
        return;
    Json doc;
    try {
        doc = parseJson(text->toUtf8());
    } catch (const std::exception &) {
        qCWarning(lcCircle) << "the stored circle copy is not JSON; it is left unread";
        return;
    }
    if (!doc.is_object())
        return;
    const Json &user = jsonAt(doc, "user");
    const std::optional<QString> storedUser = textOrNone(user);
    // A stored user that is neither null nor text, such as 7, reads as none and would otherwise
    // match a signed-out viewer.
    if ((!user.is_null() && !storedUser) || storedUser != m_user())
        return; // another user's copy: left in place until this user's first save
    m_owner = m_user();
    try {
        // Built in locals and moved in at the end, so a record that throws halfway leaves no
        // partly filled memory.
        std::optional<QList<CircleListItem>> inbox;
        if (const Json &rows = jsonAt(doc, "inbox"); rows.is_array())
            inbox = jsonObjectRowsOf<CircleListItem>(rows, "inbox");
        QHash<qint64, Chat> chats;
        qint64 lastStamp = m_lastStamp;
        if (const Json &stored = jsonAt(doc, "chats"); stored.is_object()) {
            for (auto it = stored.begin(); it != stored.end(); ++it) {
                const auto id = parseDecimal<qint64>(QByteArrayView(it.key().data(), qsizetype(it.key().size())),
                                                     DecimalSign::MinusOnly);
                // An entry with an unreadable id or a value that is not an object is skipped
                // alone, whereas a FormatError inside its messages discards the whole copy.
                if (!id || !it.value().is_object())
                    continue;
                Chat chat;
                chat.items = jsonObjectRowsOf<CircleMessage>(jsonAt(it.value(), "items"), "items");
                // A chat without a stamp counts as the oldest and is the first to be evicted.
                chat.at = jsonWhole(it.value(), "at").value_or(0);
                // Carries the highest stored stamp forward, so new stamps sort after loaded ones
                // even if the clock now reads earlier.
                lastStamp = std::max(lastStamp, chat.at);
                chats.insert(*id, std::move(chat));
            }
        }
        m_inbox = std::move(inbox);
        m_chats = std::move(chats);
        m_lastStamp = lastStamp;
        evict();
    } catch (const std::exception &e) {
        qCWarning(lcCircle) << "the stored circle copy is damaged; it is not used:" << e.what();
        m_inbox.reset();
        m_chats.clear();
    }
}

#include "moc_circle_cache.cpp"
