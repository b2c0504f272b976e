#pragma once

#include <QImage>
#include <QString>

class QQuickWindow;

// The folder frame grabs go to: $QUINTARO_TEST_ARTIFACTS (scripts/test sets it), else
// "artifacts" in the current folder. Created on the first call.
QString artifactsDir();

// The one way tests grab a window: waits until the window has laid out and drawn what it holds
// now (its polish done, then `frames` frames swapped after an update request), then, if
// `settleMs` > 0, that long for short animations to end; grabs the frame and, with a name, saves
// it as <artifactsDir>/<name>.png for a person to look at. Only grabbing waits for frames.
QImage grabFrame(QQuickWindow *window, const QString &name = {}, int settleMs = 0, int frames = 2);
