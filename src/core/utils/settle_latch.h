#pragma once

#include <QObject>

// A one-shot gate that a coroutine waits on (check isOpen(), then qCoro(latch, &SettleLatch::opened)):
// open() lets it through once; later calls do nothing. It lets a wait end by whichever comes first,
// the work or a timer.
class SettleLatch : public QObject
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
