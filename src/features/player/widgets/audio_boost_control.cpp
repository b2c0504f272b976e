/*
 * Feeds the audio boost row from the AudioBoost that audioBoostFor gives for the current player,
 * and hands level changes to it. The level is read through boost() each time and not stored; only
 * the running flag and the last error are kept here, and changed() makes the view read again.
 */
#include "features/player/widgets/audio_boost_control.h"

#include "features/player/audio_boost_runner.h"
#include "features/player/data/audio_boost.h"

#include <QCoroTask>

#include <cmath>

void AudioBoostControlState::setPlayer(QObject *player)
{
    if (_player == player)
        return;
    _player = player;
    _error.clear();
    emit changed();
}

AudioBoost *AudioBoostControlState::boost() const
{
    return _player ? &audioBoostFor(_player) : nullptr;
}

// Without a player the row reads 100, the normal volume.
double AudioBoostControlState::level() const
{
    const AudioBoost *b = boost();
    return b ? b->level() : 100;
}

QString AudioBoostControlState::levelText() const
{
    return QStringLiteral("Audio boost: ") + QString::number(std::lround(level())) + QLatin1Char('%');
}

QString AudioBoostControlState::note() const
{
    // An error outranks the progress text, which outranks the standing notes.
    if (!_error.isEmpty())
        return _error;
    if (_applying)
        return QStringLiteral("Applying boost…");
    const AudioBoost *b = boost();
    if (b && b->softGainMode())
        return QStringLiteral("100% is normal. Boost quiet audio up to 200%. Loud scenes may distort.");
    return QStringLiteral("100% is normal. Boost quiet audio up to 200% with peak limiting.");
}

void AudioBoostControlState::apply(double level)
{
    if (!_player || _applying)
        return;
    // The lambda captures nothing, because its object is gone after this statement; what must
    // outlive the co_await travels as parameters in the coroutine frame.
    [](QPointer<AudioBoostControlState> self, QPointer<QObject> player, double level) -> QCoro::Task<void> {
        self->_applying = true;
        self->_error.clear();
        emit self->changed();
        bool failed = false;
        try {
            auto set = audioBoostFor(player).set(level);
            co_await set;
        } catch (const std::exception &) {
            failed = true;
        }
        // The row may have been destroyed during the wait.
        if (!self)
            co_return;
        if (failed)
            self->_error = QStringLiteral("Boost could not be applied. Normal volume still works.");
        self->_applying = false;
        emit self->changed();
    }(QPointer<AudioBoostControlState>(this), _player, level);
}

#include "moc_audio_boost_control.cpp"
