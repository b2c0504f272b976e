/*
 * Runs one chat room: it loads messages and details, keeps the header and list state that QML
 * reads, saves a copy on the device, and opens the circle's settings. start shows the saved copy
 * through hydrate while load asks the service, and apply merges each first page into m_messages,
 * feeds the rows model and queues a save. Earlier pages go in front without a rebuild. Requests
 * and sheets are awaited, so the coroutines hold a QPointer and test it before touching members
 * again. Once the details are loaded and the windows stop drawing, the settings sheet is prepared
 * in advance.
 */
#include "features/circle/room/chat_room_controller.h"

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/platform/app_state_source.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/chat_rows_model.h"
#include "features/circle/room/circle_settings_sheet.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// A wait that yields its failure as a value, so that one failed request does not stop the other.
template<typename T>
struct Settled {
    // After settled has run, one of the two is set: the value on success, the error otherwise.
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<Settled<T>> settled(QCoro::Task<T> task)
{
    Settled<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

} // namespace

ChatRoomController::ChatRoomController(QObject *parent)
    : QObject(parent), m_services(RoomServices::current())
{
    m_rows = new ChatRowsModel(*m_services.clock, this);
}

ChatRoomController::~ChatRoomController()
{
    // The check would run against this room, so it is withdrawn first. A copy still waiting for
    // its frame is then written, so that closing the room early does not lose it.
    if (m_prepareCheck)
        m_services.scheduler->cancel(m_prepareCheck);
    saveWaiting();
}

void ChatRoomController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

void ChatRoomController::setCircleId(qint64 id)
{
    // The id is recorded and announced, but nothing is loaded for it. hydrate and load read m_id,
    // so it has to be set before start.
    if (id == m_id)
        return;
    m_id = id;
    emit paramsChanged();
    emit changed();
}

void ChatRoomController::setOpenerName(const QString &name)
{
    if (name == m_openerName)
        return;
    m_openerName = name;
    emit paramsChanged();
    emit changed();
}

void ChatRoomController::setOpenerMemberCount(int count)
{
    if (count == m_openerCount)
        return;
    m_openerCount = count;
    emit paramsChanged();
    emit changed();
}

void ChatRoomController::setEmbedded(bool embedded)
{
    if (embedded == m_embedded)
        return;
    m_embedded = embedded;
    emit paramsChanged();
}

void ChatRoomController::setAtEnd(bool atEnd)
{
    if (atEnd == m_atEnd)
        return;
    m_atEnd = atEnd;
    emit atEndChanged();
}

QString ChatRoomController::phase() const
{
    // Unset means that nothing has been loaded, which differs from a loaded but empty list. A
    // failure shows just while there are no messages to show instead.
    if (!m_messages)
        return m_failed ? QStringLiteral("failed") : QStringLiteral("skeleton");
    return m_messages->isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString ChatRoomController::headerName() const
{
    // The loaded name wins over the opener's, even when it is empty; the header then falls back to
    // "Circle".
    const QString name = m_name.value_or(m_openerName);
    return name.isEmpty() ? QStringLiteral("Circle") : name;
}

QString ChatRoomController::headerLetter() const
{
    const QString name = m_name.value_or(m_openerName);
    if (name.isEmpty())
        return QStringLiteral("?");
    // One character as the reader sees it: a surrogate pair stays whole.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QString ChatRoomController::headerImage() const
{
    return m_detail && m_detail->image ? m_detail->image->trimmed() : QString();
}

QString ChatRoomController::memberLine() const
{
    // The loaded count comes first, then the opener's if it is not negative. With neither the line
    // stays empty, so an opener count of -1 shows nothing rather than "-1 members".
    const std::optional<qint64> count = m_memberCount ? m_memberCount
                                        : m_openerCount >= 0 ? std::optional<qint64>(m_openerCount)
                                                             : std::nullopt;
    if (!count)
        return {};
    return *count == 1 ? QStringLiteral("1 member") : QStringLiteral("%1 members").arg(*count);
}

QString ChatRoomController::seenByMode() const
{
    if (m_seenBy.isEmpty())
        return QStringLiteral("none");
    return m_detail && m_detail->isDm() ? QStringLiteral("seen") : QStringLiteral("seenBy");
}

QVariantList ChatRoomController::seenByFaces() const
{
    QVariantList faces;
    for (qsizetype i = 0; i < m_seenBy.size() && i < kSeenByFaces; ++i) {
        const SocialUser &u = m_seenBy.at(i);
        const QString label = u.label();
        faces << QVariantMap{{QStringLiteral("image"), u.image.value_or(QString())},
                             {QStringLiteral("letter"), label.isEmpty() ? QStringLiteral("?") : label.left(1).toUpper()}};
    }
    return faces;
}

// What seenByFaces leaves out. The two share kSeenByFaces, so the faces and this number together
// account for everyone in m_seenBy.
int ChatRoomController::seenByMore() const
{
    return std::max(0, int(m_seenBy.size()) - kSeenByFaces);
}

std::optional<QString> ChatRoomController::myId() const
{
    const auto &user = m_services.auth->user();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

void ChatRoomController::start()
{
    // A second start would connect stateChanged again, and each return to the program would then
    // refresh twice.
    if (m_started)
        return;
    m_started = true;
    // Read before connecting, so that onAppState compares the first change with the true earlier
    // state.
    m_lastState = m_services.appStates->state();
    connect(m_services.appStates, &AppStateSource::stateChanged, this, &ChatRoomController::onAppState);
    runInBackground(hydrate(), lcCircle, "offline chat not shown");
    runInBackground(load(), lcCircle, "chat not loaded");
}

void ChatRoomController::retry()
{
    // Without messages this takes the phase from "failed" back to "skeleton" while the new request
    // runs.
    m_failed = false;
    emit changed();
    runInBackground(load(), lcCircle, "chat not loaded");
}

void ChatRoomController::loadEarlier()
{
    runInBackground(earlier(), lcCircle, "earlier messages not loaded");
}

void ChatRoomController::openSettings()
{
    runInBackground(settings(), lcCircle, "circle settings not shown");
}

void ChatRoomController::setMessages(QList<CircleMessage> messages)
{
    // The model goes over the whole list again here. earlier does not use this method, so that it
    // can add just its new rows.
    m_messages = std::move(messages);
    m_rows->setMessages(*m_messages, myId());
}

QCoro::Task<void> ChatRoomController::hydrate()
{
    QPointer<ChatRoomController> self(this);
    CircleCache *cache = m_services.cache;
    co_await cache->load();
    // Tested again after the wait: if the service answered first, its messages must not be
    // replaced by the older saved ones.
    if (!self || m_messages)
        co_return;
    std::optional<QList<CircleMessage>> cached = cache->messagesFor(m_id);
    if (!cached || cached->isEmpty())
        co_return;
    setMessages(std::move(*cached));
    emit changed();
    emit toBottom();
}

QCoro::Task<void> ChatRoomController::load()
{
    // Both requests are under way before either is awaited, and each shows when it lands: the
    // messages do not wait for a circle's long list of members.
    QPointer<ChatRoomController> self(this);
    auto pageTask = loadPage();
    auto detailTask = loadDetail();
    co_await std::move(pageTask);
    co_await std::move(detailTask);
    // Comes after both requests, because the prepared sheet is built from m_detail.
    if (self)
        prepareSettingsWhenQuiet();
}

QCoro::Task<void> ChatRoomController::loadDetail()
{
    QPointer<ChatRoomController> self(this);
    auto detailTask = settled(CircleApi::detail(m_id, *m_services.client));
    Settled<CircleDetail> detail = co_await std::move(detailTask);
    // A failure is passed over in silence, and the header keeps the name and count it already had.
    if (!self || !detail.value)
        co_return;
    m_detail = std::move(*detail.value);
    m_name = m_detail->name;
    m_memberCount = m_detail->members.size();
    emit changed();
}

QCoro::Task<void> ChatRoomController::loadPage()
{
    QPointer<ChatRoomController> self(this);
    ApiClient &client = *m_services.client;
    const qint64 id = m_id;
    // The user at the time of asking. The answer is saved under this user, even if another has
    // signed in by the time it arrives.
    const std::optional<QString> askedFor = m_services.cache->currentUser();
    auto pageTask = settled(CircleApi::messages(id, std::nullopt, client));
    Settled<MessagePage> page = co_await std::move(pageTask);
    if (!self)
        co_return;
    if (page.value) {
        apply(*page.value, true, false, askedFor);
        runInBackground(CircleApi::markRead(id, client), lcCircle, "chat not marked read");
        co_return;
    }
    // The next try asks the service again: a malformed answer may sit in the client's memory cache.
    client.emptyMemoryCache();
    // With nothing on screen the whole page turns to "failed". Otherwise the messages stay, and a
    // snack bar offers to load again.
    if (!m_messages) {
        m_failed = true;
        emit changed();
        co_return;
    }
    emit changed();
    showError(QStringLiteral("Couldn't refresh this circle"),
              QStringLiteral("Showing what this device saved. Tap to try again."), true);
}

// Merges a first page into the list. Shown messages older than the page's first are kept and the
// rest give way to the page: with 10 to 60 shown and a page of 41 to 90, 10 to 40 stay and the
// page follows. A message deleted within the page's range therefore disappears. An empty page
// empties the list.
void ChatRoomController::apply(const MessagePage &page, bool toBottom, bool sent, const std::optional<QString> &askedFor)
{
    const std::optional<qint64> firstId = page.items.isEmpty() ? std::nullopt
                                                               : std::optional<qint64>(page.items.first().id);
    QList<CircleMessage> merged;
    if (m_messages && firstId) {
        for (const CircleMessage &m : std::as_const(*m_messages))
            if (m.id < *firstId)
                merged << m;
    }
    const bool keptAny = !merged.isEmpty();
    merged << page.items;
    // page.hasMore tells whether anything is older than this page. Once earlier pages have been
    // fetched and are kept, m_hasMore speaks of the oldest of those instead and must not be
    // overwritten.
    if (!keptAny || !m_pagedBack)
        m_hasMore = page.hasMore;
    m_seenBy = page.seenBy;
    // Just the answer to a send ends the busy state; a refresh that lands during a send leaves it.
    if (sent)
        m_busy = false;
    m_failed = false;
    setMessages(std::move(merged));
    emit changed();
    saveAfterFrame(askedFor);
    if (toBottom)
        emit this->toBottom();
}

void ChatRoomController::saveAfterFrame(const std::optional<QString> &askedFor)
{
    // A waiting copy of the same user is simply replaced by the newer one, so several changes
    // before a frame cost one write. A copy of another user is written first, or it would be lost.
    if (m_waitingCopy && m_waitingCopy->askedFor != askedFor)
        saveWaiting();
    m_waitingCopy = WaitingCopy{askedFor, *m_messages};
    QQuickWindow *window = m_view ? m_view->window() : nullptr;
    // A window that is not exposed may swap no frame, and the copy would go on waiting, so it is
    // written at once.
    if (!window || !window->isExposed()) {
        saveWaiting();
        return;
    }
    if (!m_copyFrame)
        m_copyFrame = connect(window, &QQuickWindow::frameSwapped, this, &ChatRoomController::saveWaiting,
                              Qt::QueuedConnection);
    // Asks for a frame, so that frameSwapped comes even when nothing else needs drawing.
    window->update();
}

void ChatRoomController::saveWaiting()
{
    // The connection serves one frame; saveAfterFrame makes another when it needs it. A queued
    // call may still arrive after this, or the destructor may call with nothing waiting, which the
    // test below covers.
    disconnect(m_copyFrame);
    m_copyFrame = {};
    if (!m_waitingCopy)
        return;
    WaitingCopy copy = std::move(*m_waitingCopy);
    m_waitingCopy.reset();
    runInBackground(m_services.cache->saveMessages(copy.askedFor, m_id, std::move(copy.messages)), lcCircle,
                    "chat not saved");
}

void ChatRoomController::persist()
{
    // Written in the order the copies were made.
    saveWaiting();
    // An empty list is not written from here, which leaves the saved copy as it is.
    if (!m_messages || m_messages->isEmpty())
        return;
    runInBackground(m_services.cache->saveMessages(m_services.cache->currentUser(), m_id, *m_messages), lcCircle,
                    "chat not saved");
}

void ChatRoomController::onAppState(Qt::ApplicationState state)
{
    const Qt::ApplicationState previous = m_lastState;
    m_lastState = state;
    // Just the step from another state to active counts as a return to the program.
    if (state != Qt::ApplicationActive || previous == Qt::ApplicationActive)
        return;
    if (isTopPage())
        runInBackground(refresh(), lcCircle, "chat not refreshed");
}

// Tells whether the reader sees this room, so that a covered one is not refreshed. A room without
// a navigator, or one that no route holds, counts as visible.
bool ChatRoomController::isTopPage() const
{
    Navigator *navigator = m_view ? Navigator::of(m_view) : nullptr;
    if (!navigator)
        return true;
    const int route = navigator->routeIdHolding(m_view);
    return route < 0 || route == navigator->topRouteId();
}

QCoro::Task<void> ChatRoomController::refresh()
{
    QPointer<ChatRoomController> self(this);
    ApiClient &client = *m_services.client;
    // A copy of the first page younger than two minutes would show nothing new.
    client.emptyMemoryCache();
    const std::optional<QString> askedFor = m_services.cache->currentUser();
    auto pageTask = settled(CircleApi::messages(m_id, std::nullopt, client));
    Settled<MessagePage> page = co_await std::move(pageTask);
    if (!self || !page.value)
        co_return;
    // m_atEnd is read when the answer lands, not when it was asked for, so a reader who has
    // scrolled up meanwhile is not pulled down. A failed refresh ends above without a message.
    apply(*page.value, m_atEnd, false, askedFor);
}

QCoro::Task<void> ChatRoomController::earlier()
{
    // One page at a time: a second request before the first lands would ask with the same oldest
    // id.
    if (!m_messages || m_messages->isEmpty() || m_loadingEarlier)
        co_return;
    QPointer<ChatRoomController> self(this);
    m_loadingEarlier = true;
    emit changed();
    const qint64 before = m_messages->first().id;
    auto pageTask = settled(CircleApi::messages(m_id, before, *m_services.client));
    Settled<MessagePage> page = co_await std::move(pageTask);
    if (!self)
        co_return;
    m_loadingEarlier = false;
    if (!page.value) {
        emit changed();
        showError(QStringLiteral("Couldn't load earlier messages"), QStringLiteral("Check your connection and try again."),
                  false);
        co_return;
    }
    // In front of what is shown now, which a first page may have changed meanwhile. Only the new
    // rows go in: the list is not gone over again for each page.
    QSet<qint64> shown;
    shown.reserve(m_messages->size());
    for (const CircleMessage &m : std::as_const(*m_messages))
        shown.insert(m.id);
    // Takes what is not shown yet, and adds each id to the set so that a repeat within the page is
    // dropped too. With 40 and 41 shown, a page of 38, 39 and 40 leaves 38 and 39.
    QList<CircleMessage> fresh;
    for (const CircleMessage &m : std::as_const(page.value->items))
        if (!shown.contains(m.id)) {
            fresh << m;
            shown.insert(m.id);
        }
    m_hasMore = page.value->hasMore;
    // Tells apply that m_hasMore now belongs to the oldest page fetched.
    m_pagedBack = true;
    if (!fresh.isEmpty()) {
        // Goes backwards to keep the order: 39 is put in front first, then 38.
        for (qsizetype i = fresh.size() - 1; i >= 0; --i)
            m_messages->prepend(fresh.at(i));
        m_rows->prependMessages(fresh, myId());
    }
    emit changed();
}

QCoro::Task<void> ChatRoomController::settings()
{
    if (!m_detail || !m_view)
        co_return;
    QPointer<ChatRoomController> self(this);
    // A copy for the sheet, as a reload may replace m_detail while it is open.
    const CircleDetail detail = *m_detail;
    // Down again however the sheet ends.
    struct Shown {
        QPointer<ChatRoomController> room;
        ~Shown()
        {
            if (room) {
                room->m_settingsShown = false;
                room->m_settingsRisen = false;
                emit room->changed();
            }
        }
    };
    bool left = false;
    {
        // The block ends before load is called below. Its flags have to be down by then, since
        // prepareSettingsWhenQuiet does nothing while m_settingsShown is set.
        Shown shown{self};
        m_settingsShown = true;
        emit changed();
        auto sheet = showCircleSettingsSheet(
            m_view, detail,
            [self] {
                // A late call, after the sheet has ended, must not raise the flag again.
                if (self && self->m_settingsShown) {
                    self->m_settingsRisen = true;
                    emit self->changed();
                }
            },
            std::move(m_preparedSettings));
        left = co_await std::move(sheet);
    }
    if (!self)
        co_return;
    if (left) {
        runInBackground(m_services.cache->forget(m_id), lcCircle, "left circle not forgotten");
        closeRoomPage();
        co_return;
    }
    // The details may have been changed in the sheet, so they are fetched again; a new sheet is
    // prepared after that.
    co_await load();
}

void ChatRoomController::prepareSettingsWhenQuiet()
{
    // A check already scheduled will use the m_detail current at its time, so a second one is not
    // needed.
    if (m_prepareCheck || !m_detail || !m_view || !m_view->window() || m_settingsShown)
        return;
    if (m_preparedSettings && m_preparedSettings->shows(*m_detail))
        return;
    // One made with an older detail would not be opened: it goes now rather than sit unused.
    m_preparedSettings.reset();
    m_quietFrames = framesDrawn();
    m_quietSinceMs = m_services.scheduler->clock().monotonicMs();
    lookForQuiet();
}

// Returns a running count of frames from the windows heard so far, and begins to listen to any new
// one. Callers compare two counts; the number itself means nothing.
quint64 ChatRoomController::framesDrawn()
{
    // Any window of the program drawing is not quiet: the work would delay its frames as well.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || m_countedWindows.contains(quick))
            continue;
        m_countedWindows << quick;
        // The direct connection may run on the render thread, so the lambda touches no member of
        // the room, just the counter it holds through its own copy of m_frames.
        connect(quick, &QQuickWindow::frameSwapped, this, [frames = m_frames] { ++*frames; }, Qt::DirectConnection);
    }
    return m_frames->load();
}

void ChatRoomController::lookForQuiet()
{
    const qint64 quietMs = m_services.scheduler->clock().monotonicMs() - m_quietSinceMs;
    // Looks at intervals of kQuietLookMs, but shortens the last one so that it falls when kQuietMs
    // is reached.
    m_prepareCheck = m_services.scheduler->schedule(std::min(kQuietLookMs, kQuietMs - quietMs), this, [this] {
        m_prepareCheck = 0;
        prepareSettingsIfQuiet();
    });
}

void ChatRoomController::prepareSettingsIfQuiet()
{
    // Things may have changed since the check was scheduled. Giving up here is final for this
    // round; the next load begins another.
    if (!m_detail || !m_view || m_settingsShown)
        return;
    const quint64 frames = framesDrawn();
    const qint64 now = m_services.scheduler->clock().monotonicMs();
    // A frame drawn since the last look, a page being fetched or a send under way starts the quiet
    // time again from now.
    if (frames != m_quietFrames || m_loadingEarlier || m_busy) {
        m_quietFrames = frames;
        m_quietSinceMs = now;
    }
    if (now - m_quietSinceMs < kQuietMs) {
        lookForQuiet();
        return;
    }
    m_preparedSettings = PreparedCircleSettings::make(m_view, *m_detail);
}

void ChatRoomController::closeRoomPage()
{
    // Sent before the navigator is looked for, so a room without one still reports that it wants
    // to close.
    emit closeRequested();
    Navigator *navigator = m_view ? Navigator::of(m_view) : nullptr;
    if (!navigator)
        return;
    navigator->popUntilPage();
    // Popped just when another page lies beneath, so the first page stays.
    if (navigator->pageDepth() > 1)
        navigator->pop();
}

void ChatRoomController::showError(const QString &title, const QString &detail, bool tapReloads)
{
    if (!m_view)
        return;
    AppSnackMessage message{title, detail, AppSnackKind::Error, {}};
    if (tapReloads) {
        QPointer<ChatRoomController> self(this);
        message.onTap = [self] {
            // The snack bar can outlast the room, so a tap may come when there is nothing left to
            // reload.
            if (self)
                runInBackground(self->load(), lcCircle, "chat not loaded");
        };
    }
    showAppSnackBar(m_view, std::move(message));
}

#include "moc_chat_room_controller.cpp"
