/*
 * Runs asynchronous player calls so that a player disposed while they waited ends as a plain false
 * instead of an error. The wrappers catch whatever the awaited call throws, let
 * isDisposedPlayerError judge it, and rethrow the rest unchanged.
 */
#include "features/player/player_lifetime.h"

#include "features/player/data/player_data_log.h"

#include "features/player/mpv_player.h"


bool isDisposedPlayerError(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const MpvError &e) {
        // The disposed case is told apart only by this phrase in the error text, so the two must
        // stay in step.
        return QString::fromUtf8(e.what()).contains(QLatin1String("has been disposed"));
    } catch (...) {
        return false;
    }
}

// The by-value action lives in this coroutine's frame, keeping a lambda's captures alive while its
// task is suspended.
QCoro::Task<bool> PlayerLifetime::runSafely(std::function<QCoro::Task<void>()> action)
{
    std::exception_ptr failure;
    try {
        co_await action();
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isDisposedPlayerError(failure))
        co_return false;
    std::rethrow_exception(failure);
}

QCoro::Task<bool> PlayerLifetime::seekSafely(MpvPlayer *player, double seconds)
{
    std::exception_ptr failure;
    try {
        if (!player)
            co_return false;
        co_await player->seek(seconds);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isDisposedPlayerError(failure))
        co_return false;
    std::rethrow_exception(failure);
}

QCoro::Task<void> PlayerLifetime::detached(QCoro::Task<bool> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &) {
        qCInfo(lcPlayerData, "the engine refused %s", what);
    }
}
