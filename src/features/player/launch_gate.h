#pragma once

#include <QObject>

// Opens once; a coroutine waits for it with qCoro(gate, &LaunchGate::opened) after checking
// isOpen(). Lets a wait end by whichever comes first: the work, or a timer of the scheduler.
class LaunchGate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        emit opened();
    }

signals:
    void opened();

private:
    bool m_open = false;
};
