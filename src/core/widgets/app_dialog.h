#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

class QQuickItem;

struct AppDialogText {
    QString title;
    QString message;
    QString dismissLabel;
    QString confirmLabel;
};

// Shows the app's question dialog over the window of context and completes with true when the
// viewer chose the confirm action; false for the other action, a tap outside, Esc, or when the
// dialog could not be shown or went away unanswered. A destructive confirm action is filled with
// the danger colour.
QCoro::Task<bool> askAppDialog(QQuickItem *context, AppDialogText text, bool destructive = false);

// Where the dialog view sends its answer; answers false when it goes unanswered.
class AppDialogSink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AppDialogSink() override;

    Q_INVOKABLE void answer(bool ok);
    bool isAnswered() const { return m_answered; }
    bool value() const { return m_value; }

signals:
    void answered(bool ok);

private:
    bool m_answered = false;
    bool m_value = false;
};
