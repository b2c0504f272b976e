#pragma once

#include <functional>
#include <utility>

// A process-wide hook that one part of the program fills for another to call: the shell fills
// the keys' handlers and the link opener, a feature fills the entry point a lower layer calls.
// Whoever fills it names itself with a token; only that token empties it again, so an owner that
// goes away cannot take a newer owner's handler with it. An empty slot means "nobody answers".
//
// Signature is a function type, e.g. OwnedSlot<void(qint64)>.
template<typename Signature>
class OwnedSlot
{
public:
    using Handler = std::function<Signature>;

    // onChange runs whenever the slot turns from empty to filled or back.
    explicit OwnedSlot(std::function<void()> onChange = {}) : m_onChange(std::move(onChange)) {}
    OwnedSlot(const OwnedSlot &) = delete;
    OwnedSlot &operator=(const OwnedSlot &) = delete;

    // Takes the slot for owner, whoever held it before. An empty handler empties it.
    void set(Handler handler, const void *owner)
    {
        const bool was = isSet();
        m_handler = std::move(handler);
        m_owner = m_handler ? owner : nullptr;
        if (was != isSet() && m_onChange)
            m_onChange();
    }

    // Empties the slot when owner holds it; returns whether it did.
    bool clear(const void *owner)
    {
        if (!isSet() || m_owner != owner)
            return false;
        set({}, nullptr);
        return true;
    }

    const void *owner() const { return m_owner; }
    bool isSet() const { return bool(m_handler); }
    explicit operator bool() const { return isSet(); }

    // A copy of the handler: the handler may replace or empty the slot while it runs.
    Handler handler() const { return m_handler; }

private:
    Handler m_handler;
    const void *m_owner = nullptr;
    std::function<void()> m_onChange;
};

// Fills a slot for as long as it lives, with itself as the owner; its end empties the slot
// however the scope is left (a failed test check returns early). A later owner keeps the slot.
template<typename Signature>
class SlotScope
{
public:
    SlotScope(OwnedSlot<Signature> &slot, typename OwnedSlot<Signature>::Handler handler) : m_slot(slot)
    {
        m_slot.set(std::move(handler), this);
    }
    ~SlotScope() { m_slot.clear(this); }
    SlotScope(const SlotScope &) = delete;
    SlotScope &operator=(const SlotScope &) = delete;

private:
    OwnedSlot<Signature> &m_slot;
};
