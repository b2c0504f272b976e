#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>

namespace AppSnackKind {
Q_NAMESPACE
QML_ELEMENT
enum Value { Success, Error, Info };
Q_ENUM_NS(Value)
} // namespace AppSnackKind

struct AppSnackMessage {
    QString title;
    QString detail;
    AppSnackKind::Value kind = AppSnackKind::Info;
    std::function<void()> onTap; // empty: the card does not react to taps
};

// The message host's state: the card on screen and the messages waiting behind it. A new message
// sends the shown one away; it appears once that one has left and gets its whole time. The view
// plays the entrance and exit and reports when each has finished.
class SnackQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(AppSnackKind::Value kind READ kind NOTIFY changed)
    Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY changed)
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)

public:
    enum Phase { Hidden, Entering, Shown, Leaving };
    Q_ENUM(Phase)

    static int durationFor(AppSnackKind::Value kind) { return kind == AppSnackKind::Error ? 5000 : 3000; }

    explicit SnackQueue(QObject *parent = nullptr);

    void show(AppSnackMessage message);
    // options: detail (text), kind (AppSnackKind or "success"/"error"/"info"), onTap (function).
    Q_INVOKABLE void show(const QString &title, const QVariantMap &options = {});

    // From the view.
    Q_INVOKABLE void entered();
    Q_INVOKABLE void left();
    Q_INVOKABLE void tap();
    // Sends the shown card away (as its time running out does).
    Q_INVOKABLE void hideCurrent();

    Phase phase() const { return m_phase; }
    QString title() const { return m_current.title; }
    QString detail() const { return m_current.detail; }
    AppSnackKind::Value kind() const { return m_current.kind; }
    bool tappable() const { return bool(m_current.onTap); }
    int durationMs() const { return m_phase == Hidden ? 0 : durationFor(m_current.kind); }
    int waiting() const { return int(m_waiting.size()); }
    // Time left on screen, -1 while the time is not running.
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

signals:
    void changed();

private:
    void presentNext();

    Phase m_phase = Hidden;
    AppSnackMessage m_current;
    std::deque<AppSnackMessage> m_waiting;
    QTimer m_timer;
};
