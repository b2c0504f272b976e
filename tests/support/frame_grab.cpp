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
    if (!name.isEmpty())
        frame.save(artifactsDir() + u'/' + name + QStringLiteral(".png"));
    return frame;
}
