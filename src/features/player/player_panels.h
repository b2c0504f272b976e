#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// What the player's own panels list.

struct ShortcutRow {
    QString action;
    QString keys;
};

struct ShortcutGroup {
    QString title;
    QList<ShortcutRow> rows;
};

// The keyboard help: "Transport", "Sound", "View", "Tracks", "Mouse", each with its rows.
QList<ShortcutGroup> desktopShortcutHelp();
// The same for a view: [{"title", "rows": [{"action", "keys"}]}].
QVariantList desktopShortcutHelpModel();

struct SpeedRow {
    double rate = 1.0;
    QString label;
    bool selected = false;
};

// The rows of the speed panel, 0.5x to 2.0x, with the current rate's row marked.
QList<SpeedRow> speedRows(double rate);
// "Normal" for 1.0, else the rate with at least one decimal and "x".
QString speedLabel(double rate);
