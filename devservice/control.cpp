/*
 * Keeps the request log, the queues of scripted answers and the holds behind one mutex, with one
 * condition variable for everything that waits. Scripts and holds are keyed by method and path,
 * and a request tries its own method before the entry for any method. Releasing, resetting and
 * shutting down change the state under the lock and then wake all waiters, each of which checks
 * again whether its own reason to wait is gone.
 */
#include "control.h"

namespace devsvc {

namespace {

// A long demo run must not grow without end; tests read far fewer.
constexpr std::size_t kLogLimit = 20'000;

} // namespace

Control::Control() : m_started(std::chrono::steady_clock::now()) {}

void Control::record(const httplib::Request &request)
{
    Json headers = Json::object();
    for (const auto &[name, value] : request.headers) {
        if (isPeerAddressHeader(name))
            continue;
        // A repeated header reads as one, joined the way HTTP allows.
        if (headers.contains(name))
            headers[name] = headers[name].get<std::string>() + ", " + value;
        else
            headers[name] = value;
    }
    // The query is kept as it was sent, still encoded: "/a?x=1&y=2" logs "x=1&y=2".
    const auto question = request.target.find('?');
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_started);
    Json entry{
        {"method", request.method},
        {"path", request.path},
        {"target", request.target},
        {"query", question == std::string::npos ? std::string() : request.target.substr(question + 1)},
        {"headers", std::move(headers)},
        {"body", request.body},
        {"at", elapsed.count()},
    };
    std::lock_guard guard(m_mutex);
    // Equality is enough, because the log grows by one entry at a time under the lock.
    if (m_log.size() == kLogLimit)
        m_log.pop_front();
    m_log.push_back(std::move(entry));
}

Json Control::log(const std::string &prefix, const std::optional<std::string> &exactPath) const
{
    Json entries = Json::array();
    std::lock_guard guard(m_mutex);
    for (const Json &entry : m_log) {
        const auto &path = entry["path"].get_ref<const std::string &>();
        if (exactPath ? path == *exactPath : path.starts_with(prefix))
            entries.push_back(entry);
    }
    // Braced initialisers run left to right, so the count is read before the entries are moved
    // away.
    return Json{{"count", entries.size()}, {"entries", std::move(entries)}};
}

void Control::script(const std::string &method, const std::string &path,
                     std::deque<ScriptedAnswer> answers)
{
    std::lock_guard guard(m_mutex);
    // An empty list removes the script, so no stored queue is ever empty and takeAnswer() can read
    // front() unchecked.
    if (answers.empty())
        m_scripts.erase({method, path});
    else
        m_scripts[{method, path}] = std::move(answers);
}

std::optional<ScriptedAnswer> Control::takeAnswer(const std::string &method,
                                                  const std::string &path)
{
    std::lock_guard guard(m_mutex);
    for (const Key &key : {Key{method, path}, Key{std::string(), path}}) {
        auto found = m_scripts.find(key);
        if (found == m_scripts.end())
            continue;
        auto &queue = found->second;
        // Copied before the countdown, which may pop the original. An answer with times 2 is given
        // twice: the first call leaves 1, the second reaches 0 and removes it.
        ScriptedAnswer answer = queue.front();
        if (--queue.front().times == 0)
            queue.pop_front();
        if (queue.empty())
            m_scripts.erase(found);
        return answer;
    }
    return std::nullopt;
}

void Control::hold(const std::string &method, const std::string &path)
{
    std::lock_guard guard(m_mutex);
    // Holding a path again keeps the existing hold, with its id and its count of waiting requests.
    if (!m_holds.contains({method, path}))
        m_holds[{method, path}] = Hold{m_nextHoldId++};
}

int Control::release(const std::string &method, const std::string &path)
{
    int released = 0;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_holds.find({method, path});
        if (found == m_holds.end())
            return 0;
        // Read before the erase, since the count goes away with the hold.
        released = found->second.waiting;
        m_holds.erase(found);
    }
    m_changed.notify_all();
    return released;
}

// The caller must hold m_mutex, and the iterator is good only until the hold is erased.
std::map<Control::Key, Control::Hold>::iterator Control::findHold(const std::string &method,
                                                                  const std::string &path)
{
    auto found = m_holds.find({method, path});
    return found != m_holds.end() ? found : m_holds.find({std::string(), path});
}

void Control::waitWhileHeld(const std::string &method, const std::string &path)
{
    std::unique_lock lock(m_mutex);
    auto held = findHold(method, path);
    if (held == m_holds.end())
        return;
    // Waits on this hold only: a new hold of the same path after a release is another one.
    const Key key = held->first;
    const std::uint64_t id = held->second.id;
    ++held->second.waiting;
    // Looks the hold up by key each time, because a release during the wait erases the entry. If
    // hold 1 is released and the path is held again as hold 2, the waiter sees a different id and
    // leaves.
    m_changed.wait(lock, [&] {
        auto current = m_holds.find(key);
        return m_stopping || current == m_holds.end() || current->second.id != id;
    });
    // The hold is still there only when shutdown ended the wait; after a release there is no count
    // left to lower.
    auto current = m_holds.find(key);
    if (current != m_holds.end() && current->second.id == id)
        --current->second.waiting;
}

// m_nextHoldId is not set back, so a request waiting on an old hold cannot mistake a later one for
// its own.
void Control::reset()
{
    {
        std::lock_guard guard(m_mutex);
        m_log.clear();
        m_scripts.clear();
        m_holds.clear();
    }
    m_changed.notify_all();
}

void Control::shutdown()
{
    {
        std::lock_guard guard(m_mutex);
        // Never cleared, not even by reset(), so later waits and sleeps also end at once.
        m_stopping = true;
    }
    m_changed.notify_all();
}

bool Control::sleep(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    // wait_for gives the predicate's final value, true only when stopping. Wake-ups meant for
    // holds do not shorten the sleep.
    return !m_changed.wait_for(lock, duration, [&] { return m_stopping; });
}

} // namespace devsvc
