/*
 * Turns key presses into player actions in two steps. playerShortcutFor finds the row of the key
 * map that a press matches and yields its intent; invokePlayerAction then looks up the action
 * stored under that intent's variant index and runs it if it is enabled. The table and the action
 * map meet only in the intent types, so a key can be moved without touching what it does.
 * chainedSeekTarget stands apart and does the arithmetic for relative seeks.
 */
#include "features/player/desktop_input.h"

namespace {

// The modifiers that take part in matching. Anything else Qt reports, such as KeypadModifier, is
// masked out, so an arrow key flagged as keypad still finds its row.
constexpr Qt::KeyboardModifiers kCounted = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// An action that runs one callback with the intent.
class CallbackAction final : public PlayerAction
{
public:
    explicit CallbackAction(std::function<void(const PlayerIntent &)> run) : m_run(std::move(run)) {}
    void invoke(const PlayerIntent &intent) override { m_run(intent); }

private:
    std::function<void(const PlayerIntent &)> m_run;
};

// The position of an intent type in the PlayerIntent variant, which is the key of the action map.
// Taking it from the type keeps the map right when the alternatives are reordered.
template<typename Intent>
constexpr std::size_t indexOf()
{
    return PlayerIntent(Intent{}).index();
}

} // namespace

QList<PlayerShortcut> desktopPlayerShortcuts()
{
    // Builds a row matched by key; its text stays empty, which is how playerShortcutFor tells it
    // from a typed-text row.
    const auto row = [](int key, Qt::KeyboardModifiers modifiers, bool repeats, PlayerIntent intent) {
        return PlayerShortcut{key, modifiers, {}, repeats, intent};
    };
    QList<PlayerShortcut> map = {
        row(Qt::Key_Space, Qt::NoModifier, false, PlayPauseIntent{}),
        row(Qt::Key_K, Qt::NoModifier, false, PlayPauseIntent{}),
        row(Qt::Key_Right, Qt::NoModifier, true, SeekByIntent{10}),
        row(Qt::Key_Left, Qt::NoModifier, true, SeekByIntent{-10}),
        row(Qt::Key_L, Qt::NoModifier, true, SeekByIntent{10}),
        row(Qt::Key_J, Qt::NoModifier, true, SeekByIntent{-10}),
        row(Qt::Key_Right, Qt::ShiftModifier, true, SeekByIntent{3}),
        row(Qt::Key_Left, Qt::ShiftModifier, true, SeekByIntent{-3}),
        row(Qt::Key_Right, Qt::ControlModifier, true, SeekByIntent{60}),
        row(Qt::Key_Left, Qt::ControlModifier, true, SeekByIntent{-60}),
        row(Qt::Key_Up, Qt::NoModifier, true, VolumeByIntent{0.05}),
        row(Qt::Key_Down, Qt::NoModifier, true, VolumeByIntent{-0.05}),
        row(Qt::Key_Up, Qt::ControlModifier, true, VolumeByIntent{0.05}),
        row(Qt::Key_Down, Qt::ControlModifier, true, VolumeByIntent{-0.05}),
        row(Qt::Key_M, Qt::NoModifier, false, MuteToggleIntent{}),
        row(Qt::Key_F, Qt::NoModifier, false, FullscreenToggleIntent{}),
        row(Qt::Key_Return, Qt::AltModifier, false, FullscreenToggleIntent{}),
        row(Qt::Key_Enter, Qt::AltModifier, false, FullscreenToggleIntent{}),
        row(Qt::Key_Escape, Qt::NoModifier, false, ExitFullscreenIntent{}),
        row(Qt::Key_W, Qt::ControlModifier, false, ClosePlayerIntent{}),
        row(Qt::Key_Home, Qt::NoModifier, false, SeekToFractionIntent{0.0}),
        row(Qt::Key_End, Qt::NoModifier, false, SeekToFractionIntent{1.0}),
        row(Qt::Key_V, Qt::NoModifier, false, CycleSubtitleIntent{}),
        row(Qt::Key_B, Qt::NoModifier, false, CycleAudioIntent{}),
        PlayerShortcut{0, Qt::NoModifier, QStringLiteral("?"), false, ShortcutsHelpIntent{}},
    };
    // Digits jump to tenths of the duration: 0 goes to the start, 7 to 0.7. This relies on
    // Qt::Key_0 to Qt::Key_9 being consecutive.
    for (int digit = 0; digit <= 9; ++digit)
        map.append(row(Qt::Key_0 + digit, Qt::NoModifier, false, SeekToFractionIntent{digit / 10.0}));
    return map;
}

std::optional<PlayerShortcut> playerShortcutFor(const QList<PlayerShortcut> &map, int key,
                                                Qt::KeyboardModifiers modifiers, const QString &text)
{
    const Qt::KeyboardModifiers held = modifiers & kCounted;
    // The digits of the number pad are not the main row's: they jump nowhere.
    const bool padDigit = (modifiers & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
    // The first matching row wins, so order matters if two rows ever share a combination.
    for (const PlayerShortcut &s : map) {
        if (!s.text.isEmpty()) {
            // Whatever keys type it, as long as it is typed (Shift may be part of that).
            if (text == s.text && !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return s;
            continue;
        }
        // Placed after the text test, so a number pad digit is kept only from the rows matched by
        // key.
        if (padDigit)
            continue;
        // The modifiers must be equal, not merely included: Ctrl+Right finds the 60 second row and
        // never the plain 10 second one.
        if (s.key == key && (s.modifiers & kCounted) == held)
            return s;
    }
    return std::nullopt;
}

PlayerActions desktopPlayerActions(std::function<bool()> isFullscreen, std::function<void()> close,
                                   std::function<void()> cycleAudio, std::function<void()> cycleSubtitle,
                                   std::function<void()> leaveFullscreen, std::function<void()> toggleFullscreen,
                                   std::function<void()> toggleMute, std::function<void()> playPause,
                                   std::function<void(int)> seekBy, std::function<void(double)> seekToFraction,
                                   std::function<void()> showHelp, std::function<void(double)> volumeBy)
{
    // Wraps a callback that needs nothing from the intent. The callback must not be empty, since
    // calling an empty std::function throws.
    const auto plain = [](std::function<void()> callback) {
        return std::make_shared<CallbackAction>([callback = std::move(callback)](const PlayerIntent &) { callback(); });
    };
    PlayerActions actions;
    actions[indexOf<PlayPauseIntent>()] = plain(std::move(playPause));
    // std::get throws if the intent holds another alternative; storing the action under the index
    // of SeekByIntent and looking it up by intent.index() rules that out.
    actions[indexOf<SeekByIntent>()] = std::make_shared<CallbackAction>(
        [seekBy = std::move(seekBy)](const PlayerIntent &i) { seekBy(std::get<SeekByIntent>(i).seconds); });
    actions[indexOf<VolumeByIntent>()] = std::make_shared<CallbackAction>(
        [volumeBy = std::move(volumeBy)](const PlayerIntent &i) { volumeBy(std::get<VolumeByIntent>(i).delta); });
    actions[indexOf<SeekToFractionIntent>()] =
        std::make_shared<CallbackAction>([seekToFraction = std::move(seekToFraction)](const PlayerIntent &i) {
            seekToFraction(std::get<SeekToFractionIntent>(i).fraction);
        });
    actions[indexOf<MuteToggleIntent>()] = plain(std::move(toggleMute));
    actions[indexOf<FullscreenToggleIntent>()] = plain(std::move(toggleFullscreen));
    // The one action here that can be disabled: it asks isFullscreen at each key press, not once
    // when the map is built.
    actions[indexOf<ExitFullscreenIntent>()] =
        std::make_shared<_ExitFullscreenAction>(std::move(isFullscreen), std::move(leaveFullscreen));
    actions[indexOf<CycleSubtitleIntent>()] = plain(std::move(cycleSubtitle));
    actions[indexOf<CycleAudioIntent>()] = plain(std::move(cycleAudio));
    actions[indexOf<ShortcutsHelpIntent>()] = plain(std::move(showHelp));
    actions[indexOf<ClosePlayerIntent>()] = plain(std::move(close));
    return actions;
}

bool invokePlayerAction(const PlayerActions &actions, const PlayerIntent &intent)
{
    const auto found = actions.find(intent.index());
    if (found == actions.end() || !found->second->isEnabled(intent))
        return false;
    found->second->invoke(intent);
    return true;
}

double chainedSeekTarget(std::optional<double> pending, double position, double stepSeconds, double duration)
{
    // Building on the pending target lets quick presses add up: with 50 pending, the position
    // still at 42 and a step of 10, the target is 60 and not 52.
    const double sum = pending.value_or(position) + stepSeconds;
    if (sum < 0)
        return 0;
    // Near the end the step is cut short: 95 plus 10 in a duration of 100 gives 100.
    if (sum > duration)
        return duration;
    return sum;
}
