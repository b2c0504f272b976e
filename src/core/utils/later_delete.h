#pragma once

#include <QObject>

#include <memory>

// Owns an object that may still be inside one of its own signals when the owner lets go (a
// network reply, a keychain job): it is deleted from the event loop, not under its own feet.
struct LaterDelete {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<typename T>
using LaterPtr = std::unique_ptr<T, LaterDelete>;
