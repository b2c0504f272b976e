/*
 * Drives an inbox list: it gathers circles, the newest activity and people found by a search, and
 * turns them into the rows, note and empty flag that QML reads. Data comes in through hydrate(),
 * from the offline copy, and load(), from the service; both write the same optional members and
 * then call rebuild(), which derives the visible state. prepare() may fill the rows unseen before
 * start() opens the inbox. Coroutines that touch members after a wait hold a QPointer to the
 * controller and test it first. Taps arrive at openRow(), and a chat page that closes is followed
 * by another load().
 */
#include "features/circle/inbox/inbox_controller.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/navigation/desktop_shell.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/auth/open_sign_in.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/inbox/inbox_hooks.h"
#include "features/circle/inbox/prepared_page.h"
#include "features/circle/room/circle_chat_opener.h"

#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

namespace {

constexpr char kInboxCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kActivityScreen[] = "qrc:/Quintaro/Circle/CircleActivityScreen.qml";

// A wait that yields its failure as a value, so that one failed request does not stop the other.
template<typename T>
struct InboxWait {
    // After inboxWait() exactly one of the two is set: value on success, error on a throw. load()
    // therefore tests error before it dereferences value.
    std::optional<T> value;
    std::exception_ptr error;
};

// Catches whatever the task throws, so awaiting the result does not throw for a failed request.
// The task is a by-value parameter and so lives in this coroutine's frame until it has finished.
template<typename T>
QCoro::Task<InboxWait<T>> inboxWait(QCoro::Task<T> task)
{
    InboxWait<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// The picture is the circle's own image, else that of the first member, else empty; later members
// are not tried when the first has none. circleId is what openRow() uses to find the circle again.
InboxRow circleRow(const CircleListItem &circle, const Clock &clock)
{
    InboxRow row;
    row.kind = InboxRow::Kind::Circle;
    row.title = circle.name;
    row.subtitle = circle.subtitle();
    row.trailing = shortAge(circle.lastAt.value_or(QString()), clock);
    row.unread = circle.unread;
    if (circle.image)
        row.image = *circle.image;
    else if (!circle.memberAvatars.isEmpty())
        row.image = circle.memberAvatars.first().image.value_or(QString());
    row.letter = circle.initial();
    row.circleId = circle.id;
    return row;
}

InboxRow personRow(const SocialUser &user)
{
    InboxRow row;
    row.kind = InboxRow::Kind::Person;
    row.title = user.label();
    row.subtitle = user.premium ? QStringLiteral("Premium member") : QStringLiteral("Tap to start a chat");
    row.image = user.image.value_or(QString());
    row.letter = user.initial();
    row.userId = user.id;
    return row;
}

// The row exists even without an item, since it is the way into the activity page. An item with no
// actor keeps the letter "A" and reads "Someone" followed by its phrase.
InboxRow activityRow(const std::optional<ActivityItem> &item, const Clock &clock)
{
    InboxRow row;
    row.kind = InboxRow::Kind::Activity;
    row.title = QStringLiteral("Activity");
    row.brandTitle = true;
    row.letter = QStringLiteral("A");
    if (!item) {
        row.subtitle = QStringLiteral("Nothing new");
        return row;
    }
    if (item->actor) {
        row.image = item->actor->image.value_or(QString());
        row.letter = item->actor->initial();
    }
    const QString who = item->actor ? item->actor->label() : QStringLiteral("Someone");
    row.subtitle = who + QLatin1Char(' ') + item->phrase();
    row.trailing = item->ago(clock);
    return row;
}

// Runs `work` once the scene graph has synchronised a frame of `item`'s window begun after this
// call (on the threaded render loop this thread is free again while that frame is drawn), in the
// next turn when there is no window to draw, and in any case after kDrawnWaitMs. `context` going
// ends the wait.
constexpr int kDrawnWaitMs = 250;

void afterNextSync(QQuickItem *item, QObject *context, std::function<void()> work)
{
    struct Wait {
        bool done = false;
        QMetaObject::Connection onWindow;
        QMetaObject::Connection onSync;
        std::function<void()> work;
    };
    // Shared by the signal connections and the timers, which race to call finish: the first to
    // arrive runs the work, and a later one finds done set.
    auto wait = std::make_shared<Wait>();
    wait->work = std::move(work);
    const auto finish = [wait] {
        if (wait->done)
            return;
        // Set before the work runs, so that a second call made from within it returns at once.
        wait->done = true;
        QObject::disconnect(wait->onWindow);
        QObject::disconnect(wait->onSync);
        // Moved out of the shared state, so that what the work captured is released here and not
        // when the last pending timer lets go of it.
        const std::function<void()> run = std::move(wait->work);
        run();
    };
    // Also serves as the windowChanged slot, so it can be called more than once; a sync connection
    // already made is then kept.
    const auto hook = [wait, context, finish](QQuickWindow *window) {
        if (wait->done || wait->onSync)
            return;
        // A window that is not exposed draws no frame, so waiting for its sync would last until
        // the time limit.
        if (!window || !window->isExposed()) {
            QTimer::singleShot(0, context, finish);
            return;
        }
        // Emitted on the render thread: the work runs here, in this thread's next turn.
        wait->onSync = QObject::connect(window, &QQuickWindow::afterSynchronizing, context, finish, Qt::QueuedConnection);
    };
    if (!item) {
        QTimer::singleShot(0, context, finish);
        return;
    }
    // An item that is not in a window yet is followed until it gets one, within the time limit.
    if (item->window())
        hook(item->window());
    else
        wait->onWindow = QObject::connect(item, &QQuickItem::windowChanged, context, hook);
    QTimer::singleShot(kDrawnWaitMs, context, finish);
}

InboxRow headingRow()
{
    InboxRow row;
    row.kind = InboxRow::Kind::Heading;
    row.title = QStringLiteral("PEOPLE");
    return row;
}

} // namespace

// m_owner is taken before the connection is made, so onUserChanged() has a user to compare with
// from its first call.
InboxController::InboxController(QObject *parent) : QObject(parent), m_services(RoomServices::current())
{
    m_rows = new InboxRowsModel(this);
    m_owner = userNow();
    connect(m_services.auth, &AuthService::changed, this, &InboxController::onUserChanged);
    m_quiet = new QuietMoment(*m_services.scheduler, this);
}

// A signal that leaves the user id as it was is ignored, so the list is not dropped and loaded
// again for it. Before start() a real change merely empties the rows; reading and loading are then
// left to start().
void InboxController::onUserChanged()
{
    const std::optional<QString> user = userNow();
    if (user == m_owner)
        return;
    // Nothing of the earlier viewer stays on screen, nor in a page made for them.
    m_owner = user;
    m_feedAhead.reset();
    m_circles.reset();
    m_newest.reset();
    m_people.reset();
    m_failed = false;
    if (m_selected) {
        m_selected.reset();
        emit selectionChanged();
    }
    rebuild();
    if (m_started) {
        runInBackground(hydrate(), lcCircle, "inbox copy not read");
        runInBackground(load(), lcCircle, "inbox not loaded");
        prepareFeedWhenQuiet();
    }
}

// The scheduled search captures this, so it is cancelled here; an id of 0 means that none is
// pending. The destructor is defined in this file because the unique_ptr needs the complete
// PreparedPage, which the header only declares.
InboxController::~InboxController()
{
    if (m_debounce)
        m_services.scheduler->cancel(m_debounce);
}

QQuickItem *InboxController::preparedFeedScreen() const
{
    return m_feedAhead ? m_feedAhead->screen() : nullptr;
}

// Records a wish that lasts: openRow() and onUserChanged() call prepareFeedWhenQuiet() again once
// a page is used or dropped, and that makes nothing unless the wish was set.
void InboxController::prepareFeedAhead()
{
    m_feedWanted = true;
    prepareFeedWhenQuiet();
}

// A page already held is kept, and a null stack makes none. The new page gets the size the stack
// has at this moment.
void InboxController::prepareFeedIn(QQuickItem *stack)
{
    if (!m_feedAhead && stack)
        m_feedAhead = prepareActivityPage(stack, stack->size());
}

void InboxController::prepareFeedWhenQuiet()
{
    if (m_feedAhead || !m_started || !m_feedWanted)
        return;
    // The view is looked up when the quiet moment comes, not when it is asked for. A view that is
    // gone or without a window by then gives no stack, and no page is made.
    m_quiet->wait([this] {
        Navigator *navigator = m_view && m_view->window() ? Navigator::of(m_view) : nullptr;
        prepareFeedIn(navigator ? navigator->stack() : nullptr);
    });
}

void InboxController::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    // Held as a QPointer: it turns null by itself when the item is destroyed, without a
    // viewChanged.
    m_view = view;
    emit viewChanged();
}

// Held circles win over a failure, and a list that is present but empty still counts as "list". A
// failed reload thus leaves the shown rows alone.
QString InboxController::phase() const
{
    if (m_circles)
        return QStringLiteral("list");
    return m_failed ? QStringLiteral("failed") : QStringLiteral("skeleton");
}

bool InboxController::signedIn() const
{
    return userNow().has_value();
}

std::optional<QString> InboxController::userNow() const
{
    const auto &user = m_services.auth->user();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

void InboxController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_prepared) {
        // What was read ahead may be old by now: the copy as it is at this moment, else the
        // skeleton. Rows that did not change keep their views.
        m_circles.reset();
        m_newest.reset();
        m_failed = false;
        const std::optional<QList<CircleListItem>> copy =
            m_services.cache->isLoaded() ? m_services.cache->inbox() : std::nullopt;
        if (copy && !copy->isEmpty())
            m_circles = *copy;
    }
    // Shows the copy or the skeleton at once. The hydrate() below fills in when the cache was not
    // loaded yet, and changes nothing when circles were taken above.
    rebuild();
    runInBackground(hydrate(), lcCircle, "inbox copy not read");
    emit started();
    // The load once the page's first frame is taken: an answer the memory cache holds would
    // otherwise be read while the page is being made, and hold back the first drawing of the
    // cached list it repeats.
    afterNextSync(m_view, this, [this] { runInBackground(load(), lcCircle, "inbox not loaded"); });
}

// Has no effect once start() has run, nor on a second call. m_prepared is what makes start()
// discard these rows and read the cache again.
void InboxController::prepare()
{
    if (m_started || m_prepared)
        return;
    m_prepared = true;
    rebuild();
    runInBackground(hydrate(), lcCircle, "inbox copy not read");
}

QCoro::Task<void> InboxController::hydrate()
{
    const QPointer<InboxController> self(this);
    CircleCache *cache = m_services.cache;
    auto loading = cache->load();
    co_await std::move(loading);
    // Circles present by now may come from load() and be newer than the copy, so they are left
    // alone.
    if (!self || m_circles)
        co_return;
    const std::optional<QList<CircleListItem>> copy = cache->inbox();
    // An empty copy is not shown: the skeleton stays until the service has answered, instead of an
    // empty state that may no longer be true.
    if (copy && !copy->isEmpty()) {
        m_circles = *copy;
        m_failed = false;
        rebuild();
    }
}

QCoro::Task<void> InboxController::load()
{
    const QPointer<InboxController> self(this);
    const std::optional<QString> askedFor = userNow();
    // With nobody signed in the list is empty rather than absent, so phase() gives "list" and not
    // an endless skeleton.
    if (!askedFor) {
        m_circles = QList<CircleListItem>();
        m_newest.reset();
        m_failed = false;
        rebuild();
        co_return;
    }
    ApiClient &client = *m_services.client;
    CircleCache *cache = m_services.cache;
    // Both start before either is awaited.
    auto circlesWait = inboxWait(CircleApi::circles(client));
    auto activityWait = inboxWait(CircleApi::activity(client));
    const InboxWait<QList<CircleListItem>> circles = co_await std::move(circlesWait);
    const InboxWait<QList<ActivityItem>> activity = co_await std::move(activityWait);
    if (!self)
        co_return;
    // Asked for someone who is no longer signed in: neither shown nor saved.
    if (userNow() != askedFor)
        co_return;
    // The two answers count together: if the activity request fails, circles that did arrive are
    // not taken either. A list already up stays as it is; with none, the phase becomes "failed".
    if (circles.error || activity.error) {
        if (!m_circles) {
            m_failed = true;
            rebuild();
        }
        co_return;
    }
    m_circles = *circles.value;
    // The first entry stands for the newest; an empty feed gives the "Nothing new" row.
    m_newest = activity.value->isEmpty() ? std::nullopt : std::optional<ActivityItem>(activity.value->first());
    m_failed = false;
    rebuild();
    // The copy already holds an answer equal to this one: storing it again would only encode and
    // write the same document.
    if (cache->inbox() != m_circles)
        runInBackground(cache->saveInbox(askedFor, *m_circles), lcCircle, "inbox not saved");
}

// m_refreshing counts overlapping pulls, and the signal goes out only on reaching 1 from below and
// on returning to 0. Two pulls that overlap give 1, 2, 1, 0 and two signals in all, so the
// indicator stays on until the last load ends.
void InboxController::refresh()
{
    ++m_refreshing;
    if (m_refreshing == 1)
        emit refreshingChanged();
    // A pull within the memory cache's two minutes would otherwise get the answer it already has.
    m_services.client->emptyMemoryCache();
    const QPointer<InboxController> self(this);
    // The lambda captures nothing and takes the pointer as a parameter: parameters are copied into
    // the coroutine's frame, whereas captures would be gone with the lambda object at the end of
    // this statement.
    runInBackground([](QPointer<InboxController> inbox) -> QCoro::Task<void> {
        if (!inbox)
            co_return;
        auto loading = inbox->load();
        co_await std::move(loading);
        // load() keeps a failed request in an InboxWait instead of throwing it, so the count comes
        // down after a failure too.
        if (inbox && --inbox->m_refreshing == 0)
            emit inbox->refreshingChanged();
    }(self), lcCircle, "inbox not refreshed");
}

// Clearing the flag is enough to bring the skeleton back, since phase() reports it when there are
// neither circles nor a failure.
void InboxController::retry()
{
    m_failed = false;
    rebuild();
    runInBackground(load(), lcCircle, "inbox not loaded");
}

void InboxController::toggleSearch()
{
    m_searchOpen = !m_searchOpen;
    if (!m_searchOpen) {
        if (m_debounce)
            m_services.scheduler->cancel(m_debounce);
        m_debounce = 0;
        m_searchText.clear();
        m_people.reset();
    }
    rebuild();
    // Sent after rebuild() has emitted changed, so that bindings on searchOpen are up to date when
    // the field takes the focus.
    if (m_searchOpen)
        emit searchOpened();
}

void InboxController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // The circle filter follows every keystroke; the people search waits for a pause.
    if (m_debounce)
        m_services.scheduler->cancel(m_debounce);
    m_debounce = 0;
    // People found for an earlier text no longer answer this one, nor does a search for it that
    // is still on its way.
    m_people.reset();
    // With the counter at 4 for a search under way, a new letter makes it 5 and the search after
    // the pause 6; the answer that carries 4 no longer matches and is dropped.
    ++m_searchGeneration;
    const QString query = text.trimmed();
    // Blanks alone start no search. Three letters typed 100 ms apart schedule three searches and
    // cancel two, which leaves one request 300 ms after the last letter.
    if (!query.isEmpty())
        m_debounce = m_services.scheduler->schedule(kSearchPauseMs, this, [this, query] {
            // This entry has fired, so its id is forgotten and not cancelled later.
            m_debounce = 0;
            search(query);
        });
    rebuild();
}

void InboxController::search(QString query)
{
    const quint64 generation = ++m_searchGeneration;
    const QPointer<InboxController> self(this);
    runInBackground([](QPointer<InboxController> inbox, QString text, quint64 asked,
                       ApiClient *client) -> QCoro::Task<void> {
        auto found = inboxWait(CircleApi::searchUsers(text, *client));
        const InboxWait<QList<SocialUser>> answer = co_await std::move(found);
        if (!inbox || inbox->m_searchGeneration != asked)
            co_return;
        // A failed search gives a present but empty list, the same as one that found nobody. Both
        // differ from a search not yet answered, where m_people is unset.
        inbox->m_people = answer.value.value_or(QList<SocialUser>());
        inbox->rebuild();
    }(self, std::move(query), generation, m_services.client), lcCircle, "people not searched");
}

// Matches any part of the name, whatever the case: " Run " is trimmed and lowered to "run" and
// finds "Trail Runners". A blank text lets the whole list through.
QList<CircleListItem> InboxController::visibleCircles() const
{
    if (!m_circles)
        return {};
    const QString query = m_searchText.trimmed().toLower();
    if (query.isEmpty())
        return *m_circles;
    QList<CircleListItem> out;
    for (const CircleListItem &circle : *m_circles)
        if (circle.name.toLower().contains(query))
            out << circle;
    return out;
}

// The one place that sets the rows, the note and the empty flag; callers change the members first
// and then call it. Without circles all three come out blank, and phase() decides what is shown.
void InboxController::rebuild()
{
    const Clock &clock = *m_services.clock;
    const bool query = !m_searchText.trimmed().isEmpty();
    const QList<CircleListItem> visible = visibleCircles();
    QList<InboxRow> rows;
    QString note;
    bool empty = false;
    if (m_circles) {
        // Say "zz" matches no circle: the note is "No circle by that name." until the people
        // search answers, then "Nobody by that name." if it found none. One person found gives the
        // heading and a row instead.
        if (!m_people) {
            if (!query)
                rows << activityRow(m_newest, clock);
            for (const CircleListItem &circle : visible)
                rows << circleRow(circle, clock);
            if (visible.isEmpty()) {
                if (query)
                    note = QStringLiteral("No circle by that name.");
                else
                    empty = true;
            }
        } else if (visible.isEmpty() && m_people->isEmpty()) {
            note = QStringLiteral("Nobody by that name.");
        } else {
            for (const CircleListItem &circle : visible)
                rows << circleRow(circle, clock);
            if (!m_people->isEmpty()) {
                rows << headingRow();
                for (const SocialUser &user : std::as_const(*m_people))
                    rows << personRow(user);
            }
        }
    }
    // Rows and texts are in place before changed is emitted, so a listener reads one consistent
    // state.
    m_rows->setRows(std::move(rows));
    m_note = note;
    m_showEmpty = empty;
    emit changed();
}

// A row carries an id, not the item, so circles and people are looked up again in the full lists;
// an id that is no longer there opens nothing.
void InboxController::openRow(int index)
{
    const InboxRow *row = m_rows->at(index);
    if (!row)
        return;
    switch (row->kind) {
    case InboxRow::Kind::Activity:
        if (Navigator *navigator = m_view ? Navigator::of(m_view) : nullptr) {
            // One made ahead for this viewer and this navigator is pushed as it is, and the next
            // one made when quiet.
            if (std::unique_ptr<PreparedPage> ahead = std::move(m_feedAhead);
                ahead && ahead->user() == userNow() && ahead->stack() == navigator->stack()) {
                // A negative result falls through to the ordinary push. The move has already
                // emptied m_feedAhead, which is what lets prepareFeedWhenQuiet() make another
                // page.
                if (ahead->open(navigator) >= 0) {
                    prepareFeedWhenQuiet();
                    return;
                }
            }
            navigator->push(QUrl(QString::fromLatin1(kInboxCappedColumn)),
                            {{QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kActivityScreen))},
                             {QStringLiteral("screenProperties"), QVariantMap()}});
            prepareFeedWhenQuiet();
        }
        return;
    case InboxRow::Kind::Circle:
        if (m_circles)
            for (const CircleListItem &circle : std::as_const(*m_circles))
                if (circle.id == row->circleId) {
                    // openCircle() takes its own copy, because a reload can replace m_circles
                    // while the chat is open.
                    runInBackground(openCircle(circle), lcCircle, "chat not opened");
                    return;
                }
        return;
    case InboxRow::Kind::Person:
        if (m_people)
            for (const SocialUser &user : std::as_const(*m_people))
                if (user.id == row->userId) {
                    runInBackground(openDm(user), lcCircle, "direct chat not opened");
                    return;
                }
        return;
    case InboxRow::Kind::Heading:
        return;
    }
}

// Success is read from the navigator: with route 7 on top before the call, 7 afterwards means that
// nothing was pushed and gives false, while 8 is the new page whose result is awaited.
QCoro::Task<bool> InboxController::pushChat(qint64 circleId, std::optional<QString> name,
                                            std::optional<qint64> memberCount)
{
    const QPointer<Navigator> navigator = m_view ? Navigator::of(m_view) : nullptr;
    if (!navigator)
        co_return false;
    const int before = navigator->topRouteId();
    openCircleChat(m_view, circleId, name, memberCount);
    const int route = navigator->topRouteId();
    if (route == before)
        co_return false;
    auto closed = navigator->result(route);
    co_await std::move(closed);
    co_return true;
}

// With a desktop shell the circle is selected for the pane and no page is pushed. Otherwise the
// chat is a page, and its closing is awaited so that the list can be loaded again.
QCoro::Task<void> InboxController::openCircle(CircleListItem circle)
{
    if (DesktopShell::of(m_view)) {
        // The pane shows it; the list stays as it is.
        const bool changedCircle = !m_selected || m_selected->id != circle.id;
        m_selected = circle;
        if (changedCircle)
            emit selectionChanged();
        InboxHooks::refreshUnread();
        co_return;
    }
    const QPointer<InboxController> self(this);
    auto page = pushChat(circle.id, circle.name, circle.memberCount);
    co_await std::move(page);
    if (self)
        runInBackground(load(), lcCircle, "inbox not loaded");
    // Needs nothing of the controller, so it runs even if the inbox has gone by now.
    InboxHooks::refreshUnread();
}

void InboxController::showDmError(const QString &title, const QString &detail, bool info)
{
    if (!m_view)
        return;
    showAppSnackBar(m_view, AppSnackMessage{title, detail, info ? AppSnackKind::Info : AppSnackKind::Error, {}});
}

QCoro::Task<void> InboxController::openDm(SocialUser user)
{
    const QPointer<InboxController> self(this);
    const QString couldNot = QStringLiteral("Couldn't open that chat");
    const QString check = QStringLiteral("Check your connection and try again.");
    std::optional<qint64> id;
    try {
        auto opening = CircleApi::openDm(user.id, *m_services.client);
        id = co_await std::move(opening);
    } catch (const ApiException &error) {
        if (!self)
            co_return;
        const std::optional<int> status = error.status();
        // A 404, for instance, shows the error's own message as information; a 401, a 500 or an
        // error without a status gives the general text as an error.
        if (status && *status >= 400 && *status <= 499 && *status != 401)
            showDmError(error.message(), QString(), true);
        else
            showDmError(couldNot, check, false);
        co_return;
    } catch (...) {
        if (self)
            showDmError(couldNot, check, false);
        co_return;
    }
    if (!self)
        co_return;
    if (!id) {
        showDmError(couldNot, check, false);
        co_return;
    }
    // A direct chat opens as a page in either layout.
    auto page = pushChat(*id, user.label(), std::nullopt);
    co_await std::move(page);
    if (!self)
        co_return;
    // The search stays as it was beneath the open chat and is closed here, once that page is gone.
    m_searchOpen = false;
    m_people.reset();
    m_searchText.clear();
    if (m_debounce)
        m_services.scheduler->cancel(m_debounce);
    m_debounce = 0;
    rebuild();
    runInBackground(load(), lcCircle, "inbox not loaded");
}

void InboxController::newCircle()
{
    runInBackground(create(), lcCircle, "circle not created");
}

// The list is loaded before the new chat is pushed over it, and again when the chat has closed.
// Without an id nothing was created, and neither happens.
QCoro::Task<void> InboxController::create()
{
    const QPointer<InboxController> self(this);
    auto asking = InboxHooks::askNewCircle(m_view);
    const std::optional<qint64> id = co_await std::move(asking);
    if (!self || !id)
        co_return;
    auto loading = load();
    co_await std::move(loading);
    if (!self)
        co_return;
    auto page = pushChat(*id, std::nullopt, std::nullopt);
    co_await std::move(page);
    if (self)
        runInBackground(load(), lcCircle, "inbox not loaded");
}

void InboxController::signIn()
{
    runInBackground(signInTask(), lcCircle, "sign-in not opened");
}

// Who is signed in afterwards decides, not how the sign-in page ended. changed is emitted at once
// because signedIn may differ before any new rows arrive.
QCoro::Task<void> InboxController::signInTask()
{
    const QPointer<InboxController> self(this);
    auto asking = openSignIn(m_view);
    co_await std::move(asking);
    if (self && signedIn()) {
        emit changed();
        runInBackground(load(), lcCircle, "inbox not loaded");
    }
}

#include "moc_inbox_controller.cpp"
