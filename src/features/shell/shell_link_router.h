#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class Navigator;
class QQuickItem;

// Where a linked title opens: over the whole shell, after the dialogs and sheets on top close.
// Over a full-screen page (the player) the page closes first, and the title waits until the
// window has left its landscape full-screen shape, at most kLinkWaitMs.
class ShellLinkRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLinkWaitMs = 600;

    explicit ShellLinkRouter(QObject *parent = nullptr) : QObject(parent) {}

    // view: the shell's own view, which lies above the inner navigator.
    void open(QQuickItem *view, qint64 id);

private:
    QCoro::Task<void> openPastPage(QPointer<QQuickItem> view, QPointer<Navigator> root, qint64 id);
};
