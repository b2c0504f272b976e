#pragma once

#include <QString>
#include <QVariant>

#include <coroutine>
#include <memory>
#include <stdexcept>

// A failed engine call. Its text names the call and libmpv's short error name, never a value
// that was passed (a URL or a header may be a credential).
class MpvError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The answer to one asynchronous libmpv request, filled by the player's event drain.
struct MpvReplyState {
    bool done = false;
    bool disposed = false;
    int error = 0;
    QVariant value;
    QString what; // the call, for the error text
    std::coroutine_handle<> waiter;
};

// Awaits an MpvReplyState; raises MpvError on failure and on a player disposed meanwhile.
class MpvReply
{
public:
    explicit MpvReply(std::shared_ptr<MpvReplyState> state) : m_state(std::move(state)) {}

    // Always suspends, also when the answer is there already: a request task then never
    // completes before its caller awaits it (GCC 12 can release an awaited temporary twice when
    // it is ready at once).
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    QVariant await_resume() const;

private:
    std::shared_ptr<MpvReplyState> m_state;
};

// The error text of a call on a player that is already disposed.
QString disposedPlayerText(const QString &what);
