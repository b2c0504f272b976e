#pragma once

// The benchmarks' process set-up before the application object, apart from the rest of the kit so
// that the benchmarks built on `support/frame_kit.h`, whose helpers share the kit's names, use it
// too.

#include "app/app_main.h"
#include "features/shell/shell_scene.h"
#include "support/isolate_state.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace bench {

// The program's state in a scratch place, the stand-in found, the GL scene graph.
inline void prepareProcess(const char *name, const char *devservicePath)
{
    isolateState(name);
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", devservicePath);
    useScratchHome();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Drawn as the program draws; the bare views beside it in this process draw the same way.
    applySceneGraphSettings();
}

} // namespace bench
