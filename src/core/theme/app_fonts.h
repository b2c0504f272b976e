#pragma once

#include <QString>
#include <QStringList>

// Registers the three families that ship inside the program ("Lufga", "GeistMono", "Urbanist")
// under those names, so `font.family: "Lufga"` finds them. Safe to call more than once.
// Returns the families that could not be registered (empty when all are there).
QStringList registerAppFonts();

// Starts registering those families on a thread of their own, so the reading and unpacking of the
// files runs beside the rest of the start-up; registerAppFonts() (and installAppTheme()) waits for
// it and finishes on its calling thread. Once, after the QGuiApplication exists; whoever starts it
// calls waitForAppFonts() (or the two above) before the application object goes.
void startRegisteringAppFonts();
void waitForAppFonts();

// Everything the look needs before the first window: the fonts above, the default font of
// unstyled text (the body style at 14) and the dark palette of the toolkit's controls.
// Call once after the QGuiApplication exists. Returns the families that could not be registered.
QStringList installAppTheme();
