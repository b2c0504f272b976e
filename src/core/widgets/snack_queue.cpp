/*
 * Shows queued messages one card at a time, in the cycle Hidden, Entering, Shown, Leaving. show()
 * appends a message, and a running-out timer, a tap or a newer message starts the exit. The view
 * drives the rest through entered() and left(), and a report that does not fit the current phase
 * changes nothing.
 */
#include "core/widgets/snack_queue.h"

#include <QJSEngine>

SnackQueue::SnackQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setObjectName(QStringLiteral("snackTime"));
    connect(&m_timer, &QTimer::timeout, this, &SnackQueue::hideCurrent);
}

void SnackQueue::show(AppSnackMessage message)
{
    m_waiting.push_back(std::move(message));
    if (m_phase == Hidden) {
        presentNext();
        return;
    }
    // This emits only if the card was still entering or shown, so the signal below also covers a
    // card already leaving, when just the waiting count has changed.
    hideCurrent();
    emit changed();
}

void SnackQueue::show(const QString &title, const QVariantMap &options)
{
    AppSnackMessage m;
    m.title = title;
    m.detail = options.value(QStringLiteral("detail")).toString();
    const QVariant kind = options.value(QStringLiteral("kind"));
    const QString word = kind.toString();
    // A number matches no word and reaches the last branch, which clamps it: 7 becomes 2, Info.
    if (word == u"success")
        m.kind = AppSnackKind::Success;
    else if (word == u"error")
        m.kind = AppSnackKind::Error;
    else if (word == u"info" || !kind.isValid())
        m.kind = AppSnackKind::Info;
    else
        m.kind = AppSnackKind::Value(std::clamp(kind.toInt(), 0, 2));
    QVariant tap = options.value(QStringLiteral("onTap"));
    if (tap.metaType() == QMetaType::fromType<QJSValue>()) {
        QJSValue fn = tap.value<QJSValue>();
        if (fn.isCallable())
            m.onTap = [fn]() mutable { fn.call(); };
    }
    show(std::move(m));
}

void SnackQueue::presentNext()
{
    m_timer.stop();
    if (m_waiting.empty()) {
        m_phase = Hidden;
        m_current = {};
        emit changed();
        return;
    }
    m_current = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_phase = Entering;
    emit changed();
}

void SnackQueue::entered()
{
    if (m_phase != Entering)
        return;
    m_phase = Shown;
    // The time on screen counts from the end of the entrance.
    m_timer.start(durationFor(m_current.kind));
    emit changed();
}

void SnackQueue::hideCurrent()
{
    if (m_phase != Entering && m_phase != Shown)
        return;
    m_timer.stop();
    m_phase = Leaving;
    emit changed();
}

void SnackQueue::left()
{
    if (m_phase != Leaving)
        return;
    presentNext();
}

void SnackQueue::tap()
{
    if ((m_phase != Entering && m_phase != Shown) || !m_current.onTap)
        return;
    // Copied first, because a handler of changed() may call left() and replace m_current before
    // the action runs.
    auto action = m_current.onTap;
    hideCurrent();
    action();
}

#include "moc_snack_queue.cpp"
