#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace devsvc {

struct Options {
    bool tls = false;
    bool demo = false;      // fuller data for the demo run; tests start without it
    std::string mediaDir;   // the files that /media/ serves
};

// The in-memory state that every area shares. One lock guards it all: handlers are short,
// and one lock keeps reads that cross areas (a session and its user's lists) consistent.
// /__control/reset brings every area back to its start.
class State
{
public:
    explicit State(Options options) : m_options(std::move(options)) {}

    const Options &options() const { return m_options; }

    // Take it once per handler: the lock is not recursive.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    // An area's data, made on first use and replaced by a fresh T at every reset. Call it
    // with the lock held and keep no reference past the lock.
    template<typename T>
    T &data()
    {
        auto &slot = m_slots[std::type_index(typeid(T))];
        if (!slot.value) {
            slot.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
            slot.value = slot.make();
        }
        return *static_cast<T *>(slot.value.get());
    }

    // For what a fresh T does not cover; hooks run under the lock, in registration order.
    void onReset(std::function<void()> hook) { m_resetHooks.push_back(std::move(hook)); }

    void reset();

private:
    struct Slot {
        std::shared_ptr<void> value;
        std::function<std::shared_ptr<void>()> make;
    };

    const Options m_options;
    std::mutex m_mutex;
    std::map<std::type_index, Slot> m_slots;
    std::vector<std::function<void()>> m_resetHooks;
};

} // namespace devsvc
