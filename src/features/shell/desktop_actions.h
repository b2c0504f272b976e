#pragma once

#include "core/utils/owned_slot.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The handlers behind Esc and Ctrl+F. The shell fills each slot while it is laid out wide and
// empties it while it is narrow; an empty slot disables its key, which then reaches whatever else
// handles it (a focused text field, for one).
class DesktopEscapeAction
{
public:
    using Slot = OwnedSlot<void()>;
    static Slot &slot();

private:
    DesktopEscapeAction() = delete;
};

class DesktopSearchAction
{
public:
    // Completes when the search overlay has closed.
    using Slot = OwnedSlot<QCoro::Task<void>()>;
    static Slot &slot();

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

    bool escapeEnabled() const { return DesktopEscapeAction::slot().isSet(); }
    bool searchEnabled() const { return DesktopSearchAction::slot().isSet(); }

    Q_INVOKABLE void escape();
    // Does not wait for the overlay to close; a failure to open it is logged.
    Q_INVOKABLE void search();
    // The search handler's completion; a finished task when the slot is empty.
    static QCoro::Task<void> searchAndWait();

signals:
    void slotsChanged();

private:
    DesktopShortcuts() = default;
};
