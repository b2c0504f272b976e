#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// The handlers behind Esc and Ctrl+F. Each is a process-wide slot that the shell fills while it
// is laid out wide and empties while it is narrow; an empty slot disables its key, which then
// reaches whatever else handles it (a focused text field, for one). Only the filler's token
// empties a slot on disposal, so a shell going away cannot take a newer shell's handler with it.
class DesktopEscapeAction
{
public:
    using Handler = std::function<void()>;

    static void setHandler(Handler handler, const void *owner);
    static void clear();
    static void clearIfOwner(const void *owner);
    static const void *owner();
    static bool isEnabled();
    static void invoke();

private:
    DesktopEscapeAction() = delete;
};

class DesktopSearchAction
{
public:
    // Completes when the search overlay has closed.
    using Handler = std::function<QCoro::Task<void>()>;

    static void setHandler(Handler handler, const void *owner);
    static void clear();
    static void clearIfOwner(const void *owner);
    static const void *owner();
    static bool isEnabled();
    // The handler's completion; a finished task when the slot is empty.
    static QCoro::Task<void> invoke();

private:
    DesktopSearchAction() = delete;
};

// What the root view's shortcuts read: whether each slot holds a handler, and the call into it.
class DesktopShortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool escapeEnabled READ escapeEnabled NOTIFY slotsChanged)
    Q_PROPERTY(bool searchEnabled READ searchEnabled NOTIFY slotsChanged)

public:
    static DesktopShortcuts &instance();
    static DesktopShortcuts *create(QQmlEngine *, QJSEngine *);

    bool escapeEnabled() const { return DesktopEscapeAction::isEnabled(); }
    bool searchEnabled() const { return DesktopSearchAction::isEnabled(); }

    Q_INVOKABLE void escape();
    // Does not wait for the overlay to close; a failure to open it is logged.
    Q_INVOKABLE void search();

signals:
    void slotsChanged();

private:
    DesktopShortcuts() = default;
};
