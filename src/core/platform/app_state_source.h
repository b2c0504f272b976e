#pragma once

#include <QObject>

// The application's state (active, inactive, hidden, suspended) as the player and the order sheet
// follow it. The running program forwards QGuiApplication's changes; tests make their own and set
// the state.
class AppStateSource : public QObject
{
    Q_OBJECT

public:
    explicit AppStateSource(QObject *parent = nullptr) : QObject(parent) {}
    static AppStateSource &application();

    Qt::ApplicationState state() const { return m_state; }
    void setState(Qt::ApplicationState state);

signals:
    void stateChanged(Qt::ApplicationState state);

private:
    Qt::ApplicationState m_state = Qt::ApplicationActive;
};
