#pragma once

// What the start-up tests share: a process set up as the program sets itself up, a scratch home
// for its preferences and caches, and a look at the root view it brings up.

#include "core/navigation/navigator.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

class Startup;

// Before the application object: preferences, caches and the secure store's neighbours go to a
// folder of this test process.
void useScratchHome();
// After it: what quintaroMain sets up before the start-up sequence.
void setUpLikeTheProgram();
// The module imports of the program, on the start-up's engine.
void addImportPaths(Startup &startup);

// The screen shown by the root navigator's top page, if it is a pushed page.
QQuickItem *topScreen(Navigator *navigator);
double topContentId(Navigator *navigator);

// Saves a frame of the window under $QUINTARO_TEST_ARTIFACTS.
void saveFrame(QQuickWindow *window, const QString &name);
