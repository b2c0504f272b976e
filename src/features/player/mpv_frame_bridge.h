#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>

// The way back from libmpv's render threads to a video item: the engine's update callback and the
// render thread post through it, and the item cuts it when it goes, so a late callback finds
// nobody instead of a freed item.
class MpvFrameBridge
{
public:
    explicit MpvFrameBridge(QObject *item) : m_item(item) {}

    void cut()
    {
        std::lock_guard lock(m_mutex);
        m_item = nullptr;
    }

    // Runs call on the item's thread, when the item is still there then.
    void post(std::function<void(QObject *)> call)
    {
        std::lock_guard lock(m_mutex);
        if (!m_item)
            return;
        QObject *item = m_item;
        QMetaObject::invokeMethod(item, [item, call = std::move(call)] { call(item); }, Qt::QueuedConnection);
    }

    // libmpv's update callback: only schedules a redraw.
    static void onUpdate(void *bridge)
    {
        static_cast<MpvFrameBridge *>(bridge)->post([](QObject *item) {
            QMetaObject::invokeMethod(item, "update");
        });
    }

private:
    std::mutex m_mutex;
    QObject *m_item;
};
