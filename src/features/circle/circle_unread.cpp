#include "features/circle/circle_unread.h"

#include <QJSEngine>

CircleUnread &CircleUnread::instance()
{
    static auto *unread = new CircleUnread();
    return *unread;
}

CircleUnread *CircleUnread::create(QQmlEngine *, QJSEngine *)
{
    auto *unread = &instance();
    QJSEngine::setObjectOwnership(unread, QJSEngine::CppOwnership);
    return unread;
}

QCoro::Task<void> CircleUnread::refresh()
{
    ++m_refreshes;
    setCount(0);
    co_return;
}

void CircleUnread::clear()
{
    ++m_clears;
    setCount(0);
}

void CircleUnread::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    emit countChanged();
}

#include "moc_circle_unread.cpp"
