/*
 * Builds pages while the program is idle, keeps them outside any window, and pushes them when they
 * are asked for. QuietMoment supplies the idle time: it listens to the windows' frames and runs
 * its callback once none has come for kQuietMs. PreparedPage::make builds the column with its
 * screen inside and owns it until open hands it to a navigator and then runs the start callback.
 * The two prepare functions differ in the screen they load and the controller they start, and
 * InboxAhead passes a request to open the inbox to whoever fills its slot.
 */
#include "features/circle/inbox/prepared_page.h"

#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "features/circle/activity/activity_feed_controller.h"
#include "features/circle/inbox/inbox_controller.h"
#include "features/circle/room/room_services.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char kAheadColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kAheadActivityScreen[] = "qrc:/Quintaro/Circle/CircleActivityScreen.qml";

std::optional<QString> viewerNow()
{
    const auto &user = RoomServices::current().auth->user();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

} // namespace

QuietMoment::QuietMoment(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

QuietMoment::~QuietMoment()
{
    cancel();
}

void QuietMoment::wait(std::function<void()> then)
{
    // A second wait swaps the callback but leaves a check that is already scheduled, so the
    // check's delay does not begin again.
    m_then = std::move(then);
    watchWindows();
    if (!m_check)
        m_check = m_scheduler.schedule(kQuietMs, this, [this] {
            // Cleared before check, which may schedule the next look and store its id here.
            m_check = 0;
            check();
        });
}

void QuietMoment::cancel()
{
    m_then = {};
    if (m_check)
        m_scheduler.cancel(m_check);
    m_check = 0;
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_watched.clear();
}

// Called again at each check, so windows opened during the wait are heard too. m_watched keeps a
// window from being connected twice.
void QuietMoment::watchWindows()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || m_watched.contains(quick))
            continue;
        m_watched << quick;
        // Swapped on the render thread; heard of here in this thread's next turn.
        m_watches << connect(quick, &QQuickWindow::frameSwapped, this,
                             [this] { m_lastFrameMs = m_scheduler.clock().monotonicMs(); }, Qt::QueuedConnection);
    }
}

void QuietMoment::check()
{
    if (!m_then)
        return;
    watchWindows();
    // With no frame heard of yet this is 0, so the wait goes on. If the last frame came 120 ms
    // ago, the next look is in 180 ms.
    const qint64 quietFor = m_lastFrameMs ? m_scheduler.clock().monotonicMs() - *m_lastFrameMs : 0;
    if (quietFor < kQuietMs) {
        m_check = m_scheduler.schedule(kQuietMs - quietFor, this, [this] {
            m_check = 0;
            check();
        });
        return;
    }
    // Taken out before cancel empties m_then. Cancelling comes before the call so that the
    // callback may itself call wait, and nothing of this object is touched afterwards.
    const std::function<void()> then = std::move(m_then);
    cancel();
    then();
}

std::unique_ptr<PreparedPage> PreparedPage::make(QQuickItem *context, const QUrl &screen, QVariantMap columnProperties,
                                                 QSizeF size, std::optional<QString> user, Start start)
{
    QQmlContext *outer = context ? qmlContext(context) : nullptr;
    QQmlEngine *engine = outer ? outer->engine() : nullptr;
    if (!engine || size.isEmpty())
        return nullptr;
    // The caller's own screen properties are kept; `ahead` is added to them and replaces any value
    // given for it.
    QVariantMap screenProperties = columnProperties.value(QStringLiteral("screenProperties")).toMap();
    screenProperties.insert(QStringLiteral("ahead"), true);
    columnProperties.insert(QStringLiteral("screenUrl"), screen);
    columnProperties.insert(QStringLiteral("screenProperties"), screenProperties);
    columnProperties.insert(QStringLiteral("width"), size.width());
    columnProperties.insert(QStringLiteral("height"), size.height());
    // In a context like the one a stack gives the pages it makes: the stack's own, over it.
    auto *pageContext = new QQmlContext(outer);
    pageContext->setContextObject(context);
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kAheadColumn)));
    QObject *made = component.isReady() ? component.createWithInitialProperties(columnProperties, pageContext) : nullptr;
    auto *column = qobject_cast<QQuickItem *>(made);
    if (!column) {
        if (!component.isReady())
            qWarning().noquote() << component.errorString();
        // The component may have made something that is not an item, so it is deleted here, before
        // the context it was made in.
        delete made;
        delete pageContext;
        return nullptr;
    }
    // Explicit C++ ownership keeps the engine's garbage collector from taking the column while
    // this page holds it.
    QQmlEngine::setObjectOwnership(column, QQmlEngine::CppOwnership);
    // The bindings in the column need their context, so it lives and goes with the column.
    pageContext->setParent(column);
    std::unique_ptr<PreparedPage> page(new PreparedPage);
    page->m_column = column;
    page->m_stack = context;
    page->m_user = std::move(user);
    page->m_start = std::move(start);
    // Returning here destroys page, and the column and its context with it.
    if (!page->screen())
        return nullptr;
    return page;
}

PreparedPage::~PreparedPage()
{
    delete m_column.data();
}

QQuickItem *PreparedPage::screen() const
{
    return m_column ? m_column->property("screenItem").value<QQuickItem *>() : nullptr;
}

int PreparedPage::open(Navigator *navigator)
{
    QQuickItem *column = m_column.data();
    QQuickItem *shown = screen();
    // Let go of before the push, so that the destructor does not delete a column that the
    // navigator now shows. A second open finds nothing and gives -1. The screen is read above
    // because screen() goes through m_column.
    m_column.clear();
    if (!column)
        return -1;
    if (!navigator || !shown) {
        delete column;
        return -1;
    }
    const int route = navigator->pushReady(column);
    // Started after a successful push and not before, as a screen made ahead sends nothing until
    // it is opened.
    if (route >= 0 && m_start)
        m_start(shown);
    return route;
}

std::unique_ptr<PreparedPage> prepareInboxPage(QQuickItem *context, const QUrl &screen, QVariantMap columnProperties,
                                               QSizeF size)
{
    std::unique_ptr<PreparedPage> page =
        PreparedPage::make(context, screen, std::move(columnProperties), size, viewerNow(), [](QQuickItem *shown) {
            if (auto *inbox = shown->property("inbox").value<InboxController *>())
                inbox->start();
        });
    // Its feed with it: the feed opens from the inbox sooner than a quiet moment comes.
    if (auto *inbox = page ? page->screen()->property("inbox").value<InboxController *>() : nullptr)
        inbox->prepareFeedIn(context);
    return page;
}

std::unique_ptr<PreparedPage> prepareActivityPage(QQuickItem *context, QSizeF size)
{
    return PreparedPage::make(context, QUrl(QString::fromLatin1(kAheadActivityScreen)), {}, size, viewerNow(),
                              [](QQuickItem *shown) {
                                  if (auto *feed = shown->property("feed").value<ActivityFeedController *>())
                                      feed->start();
                              });
}

InboxAhead::Slot &InboxAhead::slot()
{
    static Slot slot;
    return slot;
}

bool InboxAhead::open(Navigator *navigator)
{
    // A copy of the handler, so the call does not depend on the slot keeping it meanwhile.
    const Slot::Handler handler = slot().handler();
    return navigator && handler && handler(navigator);
}
