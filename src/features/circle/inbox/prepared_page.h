#pragma once

#include "core/telemetry/scheduler.h"
#include "core/utils/owned_slot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class QQuickItem;
class QQuickWindow;

// Waits for a quiet moment: no window of the program has swapped a frame for kQuietMs of the
// scheduler's time, and at least one frame has been swapped since the waiting began (nothing is
// made before a window's first paint). Work done then delays no frame.
class QuietMoment : public QObject
{
public:
    // Anything moving draws far more often than this; a caret's blink leaves longer gaps.
    static constexpr qint64 kQuietMs = 300;

    QuietMoment(Scheduler &scheduler, QObject *parent = nullptr);
    ~QuietMoment() override;

    // Runs then once it is quiet; a wait replaces the one before.
    void wait(std::function<void()> then);
    void cancel();
    bool waiting() const { return bool(m_then); }

private:
    void watchWindows();
    void check();

    Scheduler &m_scheduler;
    Scheduler::Id m_check = 0;
    std::function<void()> m_then;
    // When the last frame was heard of, on the scheduler's clock; none before the first.
    std::optional<qint64> m_lastFrameMs;
    // Heard of only while waiting.
    QList<QPointer<QQuickWindow>> m_watched;
    QList<QMetaObject::Connection> m_watches;
};

// A page of the circles made in a quiet moment before it is asked for: the column a navigator
// pushes with its screen inside, made at the size it will be shown at but outside any window,
// so that it draws nothing, takes no focus or input and is not reached by accessibility. Its
// screen is made with `ahead` set and sends nothing until it is opened; opening pushes it and
// starts it as a page made at the press is started. Gone unopened, it takes its page with it.
class PreparedPage
{
public:
    using Start = std::function<void(QQuickItem *screen)>;

    // None when context (the stack that will show it) has no engine or the page does not load.
    // user is whom it is made for.
    static std::unique_ptr<PreparedPage> make(QQuickItem *context, const QUrl &screen, QVariantMap columnProperties,
                                              QSizeF size, std::optional<QString> user, Start start);
    ~PreparedPage();
    PreparedPage(const PreparedPage &) = delete;
    PreparedPage &operator=(const PreparedPage &) = delete;

    const std::optional<QString> &user() const { return m_user; }
    // The stack it was made for: pushed on another, it would be sized and placed for this one.
    QQuickItem *stack() const { return m_stack; }
    QQuickItem *screen() const;
    // Pushes the page on navigator and starts its screen; the route, or -1 when it could not be
    // pushed (the page is gone then too).
    int open(Navigator *navigator);

private:
    PreparedPage() = default;

    QPointer<QQuickItem> m_column;
    QPointer<QQuickItem> m_stack;
    std::optional<QString> m_user;
    Start m_start;
};

// The inbox and the activity feed, made ahead: the column of the library pages around them
// (columnProperties: maxWidth), sized as the navigator's stack (context) that will show them. An
// inbox makes its feed's page with it.
std::unique_ptr<PreparedPage> prepareInboxPage(QQuickItem *context, const QUrl &screen, QVariantMap columnProperties,
                                               QSizeF size);
std::unique_ptr<PreparedPage> prepareActivityPage(QQuickItem *context, QSizeF size);

// Where the home menu's "Circles" finds the inbox made ahead; the shell, which makes it, answers.
namespace InboxAhead {

using Slot = OwnedSlot<bool(Navigator *)>;
Slot &slot();
// Pushes the inbox made ahead for navigator and starts it; false, with nothing pushed, when there
// is none for it.
bool open(Navigator *navigator);

} // namespace InboxAhead
