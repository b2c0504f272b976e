#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

// The player's key map: key combinations to intents, and the screen callbacks the intents end in.

enum class PlayerIntentKind {
    playPause,
    seekBy,
    volumeBy,
    seekFraction,
    mute,
    fullscreenToggle,
    leaveFullscreen,
    nextSubtitle,
    nextAudio,
    help,
    close,
};

struct PlayerIntent {
    PlayerIntentKind kind = PlayerIntentKind::playPause;
    double amount = 0;    // seconds, volume step or fraction
    bool repeats = false; // a held key acts again

    friend bool operator==(const PlayerIntent &, const PlayerIntent &) = default;
};

struct PlayerShortcut {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text; // matched instead of the key when not empty ("?")
    PlayerIntent intent;
};

QList<PlayerShortcut> desktopPlayerShortcuts();
// The intent of one key press; keypad and shift state of "?" are not part of the match.
std::optional<PlayerIntent> playerIntentFor(const QList<PlayerShortcut> &map, int key, Qt::KeyboardModifiers modifiers,
                                            const QString &text);

// The twelve screen callbacks the intents end in.
struct PlayerActionCallbacks {
    std::function<bool()> isFullscreen;
    std::function<void()> leaveFullscreen;
    std::function<void()> close;
    std::function<void()> cycleAudio;
    std::function<void()> cycleSubtitle;
    std::function<void()> toggleFullscreen;
    std::function<void()> toggleMute;
    std::function<void()> playPause;
    std::function<void(double)> seekBy;
    std::function<void(double)> seekToFraction;
    std::function<void()> showHelp;
    std::function<void(double)> volumeBy;
};

// Runs the intent; false when its action is disabled (Esc out of full screen), so that the key
// goes on to the window's own handling.
using PlayerActions = std::function<bool(const PlayerIntent &)>;
PlayerActions desktopPlayerActions(PlayerActionCallbacks callbacks);

// The target of a relative seek: the pending target (else the position) plus the step, within
// 0..duration. The screen's key seeks, the transport and the picture-in-picture controls share it.
double chainedSeekTarget(std::optional<double> pending, double position, double stepSeconds, double duration);
