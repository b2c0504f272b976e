/*
 * Builds the rows for the keyboard help and the speed panel from fixed tables. The help exists
 * once as typed groups, and the view model is converted from those, so a changed shortcut needs
 * editing in one place. Nothing here reads the player; the current rate comes in as an argument.
 */
#include "features/player/player_panels.h"

#include <QVariantMap>

#include <cmath>

namespace {
constexpr double kRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
// The rates lie 0.25 apart, so at most one row matches: 1.255 marks 1.25, while 1.3 marks none.
constexpr double kSameRate = 0.01;
} // namespace

QList<ShortcutGroup> desktopShortcutHelp()
{
    // The key texts hold arrows and dots outside Latin-1 or ASCII, hence the UTF-8 conversion.
    const auto row = [](const char *action, const char *keys) {
        return ShortcutRow{QString::fromUtf8(action), QString::fromUtf8(keys)};
    };
    return {
        {QStringLiteral("Transport"),
         {row("Play / pause", "Space  ·  K"), row("Back / forward 10 s", "←  →"), row("Back / forward 10 s", "J  ·  L"),
          row("Back / forward 3 s", "Shift + ←  →"), row("Back / forward 1 min", "Ctrl + ←  →"),
          row("Jump to 0 % – 90 %", "0 – 9"), row("Start / end of film", "Home  ·  End")}},
        {QStringLiteral("Sound"),
         {row("Volume up / down", "↑  ↓"), row("Volume up / down", "Ctrl + ↑  ↓"), row("Mute", "M")}},
        {QStringLiteral("View"),
         {row("Full screen", "F  ·  Alt + Enter"), row("Leave full screen, then close", "Esc"),
          row("Close the film", "Ctrl + W")}},
        {QStringLiteral("Tracks"), {row("Next subtitle track", "V"), row("Next audio track", "B")}},
        {QStringLiteral("Mouse"),
         {row("Full screen", "Double-click"), row("Volume", "Wheel"), row("Show the controls", "Move")}},
    };
}

QVariantList desktopShortcutHelpModel()
{
    QVariantList groups;
    for (const ShortcutGroup &g : desktopShortcutHelp()) {
        QVariantList rows;
        for (const ShortcutRow &r : g.rows)
            rows.append(QVariantMap{{QStringLiteral("action"), r.action}, {QStringLiteral("keys"), r.keys}});
        groups.append(QVariantMap{{QStringLiteral("title"), g.title}, {QStringLiteral("rows"), rows}});
    }
    return groups;
}

QString speedLabel(double rate)
{
    if (std::abs(rate - 1.0) < 1e-9)
        return QStringLiteral("Normal");
    // The 'g' format drops trailing zeros, so 1.25 gives "1.25x", while 2.0 gives "2" and needs
    // the ".0" added below.
    QString text = QString::number(rate, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('x');
}

QList<SpeedRow> speedRows(double rate)
{
    QList<SpeedRow> rows;
    for (const double r : kRates)
        rows.append({r, speedLabel(r), std::abs(r - rate) < kSameRate});
    return rows;
}
