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
} // namespace PlayerLifetime
