#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

// The player's key map: key combinations to intents, the actions the intents end in on the
// player screen, and the rows of the shortcut help.

struct PlayPauseIntent {
    friend bool operator==(const PlayPauseIntent &, const PlayPauseIntent &) = default;
};
struct SeekByIntent {
    int seconds = 0; // negative is back
    friend bool operator==(const SeekByIntent &, const SeekByIntent &) = default;
};
struct VolumeByIntent {
    double delta = 0; // on the 0..1 volume scale
    friend bool operator==(const VolumeByIntent &, const VolumeByIntent &) = default;
};
struct MuteToggleIntent {
    friend bool operator==(const MuteToggleIntent &, const MuteToggleIntent &) = default;
};
struct FullscreenToggleIntent {
    friend bool operator==(const FullscreenToggleIntent &, const FullscreenToggleIntent &) = default;
};
struct ExitFullscreenIntent {
    friend bool operator==(const ExitFullscreenIntent &, const ExitFullscreenIntent &) = default;
};
struct ClosePlayerIntent {
    friend bool operator==(const ClosePlayerIntent &, const ClosePlayerIntent &) = default;
};
struct SeekToFractionIntent {
    double fraction = 0; // 0..1 of the duration
    friend bool operator==(const SeekToFractionIntent &, const SeekToFractionIntent &) = default;
};
struct CycleSubtitleIntent {
    friend bool operator==(const CycleSubtitleIntent &, const CycleSubtitleIntent &) = default;
};
struct CycleAudioIntent {
    friend bool operator==(const CycleAudioIntent &, const CycleAudioIntent &) = default;
};
struct ShortcutsHelpIntent {
    friend bool operator==(const ShortcutsHelpIntent &, const ShortcutsHelpIntent &) = default;
};

using PlayerIntent =
    std::variant<PlayPauseIntent, SeekByIntent, VolumeByIntent, MuteToggleIntent, FullscreenToggleIntent,
                 ExitFullscreenIntent, ClosePlayerIntent, SeekToFractionIntent, CycleSubtitleIntent,
                 CycleAudioIntent, ShortcutsHelpIntent>;

// One row of the key map. A row matches only with exactly its modifiers among Ctrl, Shift, Alt
// and Meta (Num Lock does not count); a row with a text matches that typed text instead of a key.
struct PlayerShortcut {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
    bool repeats = false; // a held key acts again
    PlayerIntent intent;
};

QList<PlayerShortcut> desktopPlayerShortcuts();
// The row a key press matches, if any; the caller drops auto-repeats of rows that do not repeat.
std::optional<PlayerShortcut> playerShortcutFor(const QList<PlayerShortcut> &map, int key,
                                                Qt::KeyboardModifiers modifiers, const QString &text);

// What an intent does. Every action but leaving full screen is always enabled.
class PlayerAction
{
public:
    virtual ~PlayerAction() = default;
    virtual bool isEnabled(const PlayerIntent &) const { return true; }
    virtual void invoke(const PlayerIntent &intent) = 0;
};

// Leaving full screen is enabled only while in full screen, so that out of it Esc goes on to the
// window's own Esc.
class _ExitFullscreenAction final : public PlayerAction
{
public:
    _ExitFullscreenAction(std::function<bool()> enabled, std::function<void()> invoke)
        : m_enabled(std::move(enabled)), m_invoke(std::move(invoke))
    {
    }
    bool isEnabled(const PlayerIntent &) const override { return m_enabled(); }
    void invoke(const PlayerIntent &) override { m_invoke(); }

private:
    std::function<bool()> m_enabled;
    std::function<void()> m_invoke;
};

// One action per intent, keyed by the intent's alternative.
using PlayerActions = std::map<std::size_t, std::shared_ptr<PlayerAction>>;

PlayerActions desktopPlayerActions(std::function<bool()> isFullscreen, std::function<void()> close,
                                   std::function<void()> cycleAudio, std::function<void()> cycleSubtitle,
                                   std::function<void()> leaveFullscreen, std::function<void()> toggleFullscreen,
                                   std::function<void()> toggleMute, std::function<void()> playPause,
                                   std::function<void(int)> seekBy, std::function<void(double)> seekToFraction,
                                   std::function<void()> showHelp, std::function<void(double)> volumeBy);
// Runs the intent's action; false when it has none or it is disabled, so the key goes on.
bool invokePlayerAction(const PlayerActions &actions, const PlayerIntent &intent);

// The target of a relative seek: the pending target (else the position) plus the step, within
// 0..duration. The screen's key seeks, the transport and the picture-in-picture controls share it.
double chainedSeekTarget(std::optional<double> pending, double position, double stepSeconds, double duration);
