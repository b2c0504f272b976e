#pragma once

#include <QString>
#include <QStringList>

// Registers the three families that ship inside the program ("Lufga", "GeistMono", "Urbanist")
// under those names, so `font.family: "Lufga"` finds them. Safe to call more than once.
// Returns the families that could not be registered (empty when all are there).
QStringList registerAppFonts();

// Everything the look needs before the first window: the fonts above, the default font of
// unstyled text (the body style at 14) and the dark palette of the toolkit's controls.
// Call once after the QGuiApplication exists. Returns the families that could not be registered.
QStringList installAppTheme();
