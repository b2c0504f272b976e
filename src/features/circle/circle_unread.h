#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// A placeholder circles unread counter: with no circles to count, the count stays 0; start-up
// and the sign-in listener call it as they would a real one.
class CircleUnread : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static CircleUnread &instance();
    static CircleUnread *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    QCoro::Task<void> refresh();
    void clear();

    int refreshes() const { return m_refreshes; }
    int clears() const { return m_clears; }

signals:
    void countChanged();

private:
    CircleUnread() = default;
    void setCount(int count);

    int m_count = 0;
    int m_refreshes = 0;
    int m_clears = 0;
};
