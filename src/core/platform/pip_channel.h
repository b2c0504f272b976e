#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

// The picture-in-picture channel "quintaro/pip" between an open player and the window. Out:
// "setPlaying" with {"playing": bool}, which the window's picture-in-picture controls follow. In:
// "toggle" (play or pause from those controls) and "mode" with the window's picture-in-picture
// state, which comes from MacWindow::pipChanged. One handler at a time; without one, inbound
// calls are dropped.
class PipChannel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

public:
    using Handler = std::function<void(const QString &method, const QVariant &argument)>;

    explicit PipChannel(QObject *parent = nullptr);
    static PipChannel &instance();

    // The handler stays until cleared by the same owner, or until the owner is destroyed.
    void setHandler(QObject *owner, Handler handler);
    void clearHandler(QObject *owner);
    bool hasHandler() const { return m_owner && m_handler; }

    // An outbound call; "setPlaying" is the only one there is.
    void send(const QString &method, const QVariantMap &arguments);
    bool playing() const { return m_playing; }

    // An inbound call.
    void receive(const QString &method, const QVariant &argument = {});

signals:
    void playingChanged();

private:
    QPointer<QObject> m_owner;
    Handler m_handler;
    bool m_playing = false;
};
