#include "core/session/playback_progress_sync.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/continue_watching.h"
#include "core/utils/background.h"
#include "core/utils/log.h"

#include <QDateTime>
#include <QPointer>

#include <limits>

namespace {

constexpr char kPath[] = "/api/watch-progress";
constexpr int kMinReportPosition = 15;
constexpr char kFallbackTitle[] = "Continue watching";

// The text form of the value read as a whole decimal number: 42 and "42" give 42, a fraction
// or anything else gives none.
std::optional<qint64> wholeNumber(const Json &value)
{
    if (!value.is_number_integer() && !value.is_string())
        return std::nullopt;
    return apiInt(value);
}

// Seconds and episode numbers: whole numbers that fit the fields that hold them.
std::optional<int> smallWholeNumber(const Json &value)
{
    const auto whole = wholeNumber(value);
    if (!whole || *whole > std::numeric_limits<int>::max() || *whole < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(*whole);
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

} // namespace

PlaybackProgressSync::PlaybackProgressSync(ApiClient &api, AuthService &auth, ContinueWatching &store,
                                           QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_store(store)
{
}

PlaybackProgressSync &PlaybackProgressSync::instance()
{
    static auto *sync =
        new PlaybackProgressSync(ApiClient::instance(), AuthService::instance(), ContinueWatching::instance());
    return *sync;
}

void PlaybackProgressSync::start()
{
    if (m_started)
        return;
    m_started = true;
    QPointer<PlaybackProgressSync> self(this);
    m_store.onReport = [self](const ContinueEntry &entry) {
        if (self)
            self->report(entry);
    };
    m_store.onRemove = [self](qint64 contentId) {
        if (self)
            self->removeTitle(contentId);
    };
    m_store.onClear = [self] {
        if (self)
            self->forgetViewer();
    };
    connect(&m_auth, &AuthService::changed, this, &PlaybackProgressSync::followViewer);
    followViewer();
}

void PlaybackProgressSync::followViewer()
{
    const auto &user = m_auth.user();
    const std::optional<QString> id = user ? std::optional(user->id) : std::nullopt;
    if (id == m_userId)
        return;
    m_userId = id;
    ++m_generation;
    m_pull = {};
    m_queue.clear(); // jobs of the earlier viewer are dropped
    if (m_userId)
        runInBackground(refresh(), lcSession, "playback progress not refreshed");
}

void PlaybackProgressSync::forgetViewer()
{
    m_userId.reset();
    ++m_generation;
    m_pull = {};
    m_queue.clear();
}

QCoro::Task<void> PlaybackProgressSync::refresh()
{
    if (!m_userId)
        co_return;
    if (!m_pull.isValid() || m_pull.isFinished())
        m_pull = SharedTask<void>(pull(m_generation));
    const SharedTask<void> pending = m_pull;
    if (!pending.isFinished()) // see ContinueWatching::load
        co_await pending;
}

QCoro::Task<void> PlaybackProgressSync::pull(int generation)
{
    QPointer<PlaybackProgressSync> self(this);
    try {
        co_await m_store.load();
        if (!self || m_generation != generation)
            co_return;
        // One attempt, never from the memory cache: the list changes under every report.
        const Json answer = co_await m_api.getJson(QString::fromLatin1(kPath), {}, false);
        if (!self || m_generation != generation)
            co_return;
        const Json &items = jsonAt(answer, "items");
        if (!items.is_array())
            co_return;
        QList<ContinueEntry> list;
        for (const Json &item : items)
            if (auto entry = readItem(item))
                list.append(std::move(*entry));
        co_await m_store.mergeRemote(std::move(list));
    } catch (const std::exception &) {
        // A failed pull leaves the local list alone; the next refresh pulls again.
    }
}

void PlaybackProgressSync::report(const ContinueEntry &entry)
{
    enqueue(entry.contentId, Job{m_auth.session(), outgoingRecord(entry)});
}

void PlaybackProgressSync::removeTitle(qint64 contentId)
{
    enqueue(contentId, Job{m_auth.session(), std::nullopt});
}

void PlaybackProgressSync::enqueue(qint64 contentId, Job job)
{
    // While a sign-in is on the wire the cookie jar may already carry the next account's
    // session: nothing of the current viewer may go out then.
    if (!m_userId || m_auth.isSigningIn())
        return;
    bool replaced = false;
    for (auto &[id, waiting] : m_queue) {
        if (id == contentId) {
            waiting = std::move(job); // the title keeps its place
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_queue.emplace_back(contentId, std::move(job));
    if (!m_draining)
        runInBackground(drain(), lcSession, "playback progress not sent");
}

QCoro::Task<void> PlaybackProgressSync::drain()
{
    QPointer<PlaybackProgressSync> self(this);
    m_draining = true;
    while (!m_queue.empty()) {
        auto [contentId, job] = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        const auto &user = m_auth.user();
        if (!m_userId || !user || user->id != *m_userId || job.session != m_auth.session()
            || m_auth.isSigningIn())
            continue;
        try {
            if (job.body)
                co_await m_api.postJsonQuiet(QString::fromLatin1(kPath), *job.body);
            else
                // Through the client's retries: a lost DELETE is not overtaken by any later
                // report, and the next pull would bring the title back.
                co_await m_api.deleteJson(QString::fromLatin1(kPath) + QLatin1Char('/') + QString::number(contentId));
        } catch (const std::exception &) {
            // Dropped; the next report of the title carries its newer state.
        }
        if (!self)
            co_return;
    }
    m_draining = false;
}

Json PlaybackProgressSync::outgoingRecord(const ContinueEntry &entry)
{
    Json payload = Json::object();
    payload["title"] = entry.title.toStdString();
    payload["poster"] = textOrNull(entry.poster);
    payload["backdrop"] = textOrNull(entry.backdrop);
    payload["fileKey"] = textOrNull(entry.fileKey);

    Json record = Json::object();
    record["contentId"] = entry.contentId;
    record["position"] = entry.position;
    record["duration"] = entry.duration;
    record["seasonKey"] = textOrNull(entry.seasonKey);
    record["episodeIndex"] = entry.episodeIndex ? Json(*entry.episodeIndex) : Json();
    record["episodeLabel"] = textOrNull(entry.episodeLabel);
    record["payload"] = std::move(payload);
    return record;
}

std::optional<ContinueEntry> PlaybackProgressSync::readItem(const Json &item)
{
    if (!item.is_object())
        return std::nullopt;
    auto contentId = wholeNumber(jsonAt(item, "contentId"));
    if (contentId && !isExactId(*contentId))
        contentId.reset(); // another title once the views read it
    const auto position = smallWholeNumber(jsonAt(item, "position"));
    const auto duration = smallWholeNumber(jsonAt(item, "duration"));
    const Json &updatedText = jsonAt(item, "updatedAt");
    QDateTime updatedAt;
    if (updatedText.is_string())
        updatedAt = QDateTime::fromString(toQString(updatedText), Qt::ISODateWithMs);
    if (!contentId || *contentId <= 0 || !position || !duration || *position < kMinReportPosition
        || *position >= *duration || !updatedAt.isValid())
        return std::nullopt;

    const Json &payloadValue = jsonAt(item, "payload");
    const Json payload = payloadValue.is_object() ? payloadValue : Json::object();
    ContinueEntry entry;
    if (const Json &season = jsonAt(item, "seasonKey"); season.is_string()) {
        // Downloaded files are never mirrored; one that reached the service stays there.
        if (toQString(season).startsWith(QLatin1String("local:")))
            return std::nullopt;
        entry.seasonKey = toQString(season);
    }
    try {
        if (auto series = jsonOptionalText(payload, "seriesTitle"))
            entry.title = *series;
        else
            entry.title = jsonText(payload, "title", QString::fromLatin1(kFallbackTitle));
        entry.episodeLabel = jsonOptionalText(item, "episodeLabel");
        entry.fileKey = jsonOptionalText(payload, "fileKey");
        entry.poster = jsonOptionalText(payload, "poster");
        entry.backdrop = jsonOptionalText(payload, "backdrop");
    } catch (const FormatError &) {
        return std::nullopt; // a value of the wrong kind costs this item only
    }
    entry.contentId = *contentId;
    entry.position = *position;
    entry.duration = *duration;
    entry.episodeIndex = smallWholeNumber(jsonAt(item, "episodeIndex"));
    entry.updatedAt = updatedAt.toMSecsSinceEpoch();
    return entry;
}

#include "moc_playback_progress_sync.cpp"
