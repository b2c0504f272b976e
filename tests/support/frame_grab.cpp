#include "support/frame_grab.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

QString artifactsDir()
{
    QString dir = qEnvironmentVariable("QUINTARO_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir;
}

QImage grabFrame(QQuickWindow *window, const QString &name, int settleMs, int frames)
{
    if (!window)
        return {};
    if (!QQuickTest::qWaitForPolish(window))
        qWarning("grabFrame: the window's layout did not settle; the frame shows it midway");
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->requestUpdate();
    for (int i = 0; i < 50 && swapped.count() < frames; ++i) {
        swapped.wait(40);
        window->requestUpdate();
    }
    if (settleMs > 0)
        QTest::qWait(settleMs);
    QImage frame = window->grabWindow();
    // A window is opaque: three bytes a pixel and zlib's fastest level write a frame in half the
    // time, and hundreds are written per run.
    if (!name.isEmpty()) {
        const QString path = artifactsDir() + u'/' + name + QStringLiteral(".png");
        frame.convertToFormat(QImage::Format_RGB888).save(path, "PNG", 80);
    }
    return frame;
}
