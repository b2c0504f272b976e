#pragma once

#include <functional>

class Startup;

// What main does, for the program and for programs that run it under measurement.
struct AppMainHooks {
    // Called once the root view's window exists, before its first frame.
    std::function<void(Startup &)> rootViewRunning;
    // Called once the first-frame job has run.
    std::function<void(Startup &)> afterFirstFrameJob;
};

int quintaroMain(int argc, char *argv[], const AppMainHooks &hooks = {});

// How the program's scene graph draws, set in the environment before the application object; a
// value the viewer set there stands. Programs that build the program's views without running
// quintaroMain (benchmarks) call it too, to draw them as the program does.
void applySceneGraphSettings();
