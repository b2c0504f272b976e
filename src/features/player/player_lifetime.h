#pragma once

#include <QCoroTask>

#include <exception>
#include <functional>

class MpvPlayer;

// True only for the error of a call on a player that was already disposed.
bool isDisposedPlayerError(std::exception_ptr error);

// Calls that may meet a player disposed while they waited (the screen closed meanwhile).
namespace PlayerLifetime {
// True when the action completed, false when the player was disposed; other errors pass on.
QCoro::Task<bool> runSafely(std::function<QCoro::Task<void>()> action);
QCoro::Task<bool> seekSafely(MpvPlayer *player, double seconds);
// For calls nobody waits on: a player that went meanwhile is no failure, any other refusal is
// logged by kind only (`what`), never with the engine's text.
QCoro::Task<void> detached(QCoro::Task<bool> task, const char *what);
} // namespace PlayerLifetime
