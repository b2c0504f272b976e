#include "features/player/desktop_input.h"

#include <algorithm>

QList<PlayerShortcut> desktopPlayerShortcuts()
{
    using K = PlayerIntentKind;
    const auto seek = [](double s) { return PlayerIntent{K::seekBy, s, true}; };
    const auto volume = [](double v) { return PlayerIntent{K::volumeBy, v, true}; };
    QList<PlayerShortcut> map = {
        {Qt::Key_Space, Qt::NoModifier, {}, {K::playPause, 0, false}},
        {Qt::Key_K, Qt::NoModifier, {}, {K::playPause, 0, false}},
        {Qt::Key_Right, Qt::NoModifier, {}, seek(10)},
        {Qt::Key_L, Qt::NoModifier, {}, seek(10)},
        {Qt::Key_Left, Qt::NoModifier, {}, seek(-10)},
        {Qt::Key_J, Qt::NoModifier, {}, seek(-10)},
        {Qt::Key_Right, Qt::ShiftModifier, {}, seek(3)},
        {Qt::Key_Left, Qt::ShiftModifier, {}, seek(-3)},
        {Qt::Key_Right, Qt::ControlModifier, {}, seek(60)},
        {Qt::Key_Left, Qt::ControlModifier, {}, seek(-60)},
        {Qt::Key_Up, Qt::NoModifier, {}, volume(0.05)},
        {Qt::Key_Down, Qt::NoModifier, {}, volume(-0.05)},
        {Qt::Key_Up, Qt::ControlModifier, {}, volume(0.05)},
        {Qt::Key_Down, Qt::ControlModifier, {}, volume(-0.05)},
        {Qt::Key_M, Qt::NoModifier, {}, {K::mute, 0, false}},
        {Qt::Key_F, Qt::NoModifier, {}, {K::fullscreenToggle, 0, false}},
        {Qt::Key_Return, Qt::AltModifier, {}, {K::fullscreenToggle, 0, false}},
        {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, {}, {K::fullscreenToggle, 0, false}},
        {Qt::Key_Escape, Qt::NoModifier, {}, {K::leaveFullscreen, 0, false}},
        {Qt::Key_W, Qt::ControlModifier, {}, {K::close, 0, false}},
        {Qt::Key_Home, Qt::NoModifier, {}, {K::seekFraction, 0.0, false}},
        {Qt::Key_End, Qt::NoModifier, {}, {K::seekFraction, 1.0, false}},
        {Qt::Key_V, Qt::NoModifier, {}, {K::nextSubtitle, 0, false}},
        {Qt::Key_B, Qt::NoModifier, {}, {K::nextAudio, 0, false}},
        {0, Qt::NoModifier, QStringLiteral("?"), {K::help, 0, false}},
    };
    for (int digit = 0; digit <= 9; ++digit)
        map.append({Qt::Key_0 + digit, Qt::NoModifier, {}, {K::seekFraction, digit / 10.0, false}});
    return map;
}

std::optional<PlayerIntent> playerIntentFor(const QList<PlayerShortcut> &map, int key, Qt::KeyboardModifiers modifiers,
                                            const QString &text)
{
    const Qt::KeyboardModifiers wanted =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The digits of the number pad are not the main row's: they jump nowhere.
    const bool padDigit = (modifiers & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
    for (const PlayerShortcut &s : map) {
        if (!s.text.isEmpty()) {
            // Whatever keys type it, as long as it is typed (Shift may be part of that).
            if (text == s.text && !(wanted & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return s.intent;
            continue;
        }
        if (padDigit)
            continue;
        const Qt::KeyboardModifiers mine =
            s.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (s.key == key && mine == wanted)
            return s.intent;
    }
    return std::nullopt;
}

PlayerActions desktopPlayerActions(PlayerActionCallbacks c)
{
    return [c = std::move(c)](const PlayerIntent &intent) {
        using K = PlayerIntentKind;
        switch (intent.kind) {
        case K::playPause:
            c.playPause();
            return true;
        case K::seekBy:
            c.seekBy(intent.amount);
            return true;
        case K::volumeBy:
            c.volumeBy(intent.amount);
            return true;
        case K::seekFraction:
            c.seekToFraction(intent.amount);
            return true;
        case K::mute:
            c.toggleMute();
            return true;
        case K::fullscreenToggle:
            c.toggleFullscreen();
            return true;
        case K::leaveFullscreen:
            if (!c.isFullscreen())
                return false;
            c.leaveFullscreen();
            return true;
        case K::nextSubtitle:
            c.cycleSubtitle();
            return true;
        case K::nextAudio:
            c.cycleAudio();
            return true;
        case K::help:
            c.showHelp();
            return true;
        case K::close:
            c.close();
            return true;
        }
        return false;
    };
}

double chainedSeekTarget(std::optional<double> pending, double position, double stepSeconds, double duration)
{
    const double sum = pending.value_or(position) + stepSeconds;
    if (sum < 0)
        return 0;
    if (sum > duration)
        return duration;
    return sum;
}
