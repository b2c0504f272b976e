/*
 * Attaches one AudioBoost to a player object and supplies the runner that carries out its
 * commands. audioBoostFor() finds the holder through a dynamic property of the player, or creates
 * and records it there. For an MpvPlayer the runner sends the command, reads the affected property
 * back and throws unless the value confirms it.
 */
#include "features/player/audio_boost_runner.h"

#include "features/player/mpv_player.h"

#include <QPointer>

namespace {

constexpr char kProperty[] = "quintaroAudioBoost";
constexpr char kNotApplied[] = "Audio boost filter was not applied";
constexpr char kUnavailable[] = "Audio processing unavailable";

// Owned by the player as a child, so it goes with it.
class BoostHolder : public QObject
{
public:
    BoostHolder(QObject *parent, AudioBoost::Runner runner) : QObject(parent), boost(std::move(runner)) {}
    AudioBoost boost;
};

QCoro::Task<void> runOn(QPointer<MpvPlayer> player, QStringList command)
{
    if (!player || player->isDisposed())
        throw AudioBoost::Failed(kUnavailable);
    auto run = player->command(command);
    co_await run;
    // The player can be destroyed during the await, so the weak pointer is tested again before the
    // next use.
    if (!player)
        throw AudioBoost::Failed(kUnavailable);
    const QString readName = command.value(0) == QLatin1String("set") ? command.value(1) : QStringLiteral("af");
    auto read = player->property(readName);
    const QString value = co_await read;
    if (!AudioBoost::commandApplied(command, value))
        throw AudioBoost::Failed(kNotApplied);
}

QCoro::Task<void> refuse(QStringList)
{
    throw AudioBoost::Failed(kUnavailable);
    // Never reached, but it makes the function a coroutine, so the exception is delivered through
    // the task and not thrown at the caller.
    co_return;
}

} // namespace

AudioBoost &audioBoostFor(QObject *player)
{
    Q_ASSERT(player);
    if (auto *holder = player->property(kProperty).value<QObject *>())
        return static_cast<BoostHolder *>(holder)->boost;
    AudioBoost::Runner runner;
    if (auto *mpv = qobject_cast<MpvPlayer *>(player)) {
        QPointer<MpvPlayer> weak(mpv);
        runner = [weak](QStringList command) { return runOn(weak, std::move(command)); };
    } else {
        runner = [](QStringList command) { return refuse(std::move(command)); };
    }
    auto *holder = new BoostHolder(player, std::move(runner));
    player->setProperty(kProperty, QVariant::fromValue<QObject *>(holder));
    return holder->boost;
}
