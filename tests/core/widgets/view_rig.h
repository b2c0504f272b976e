#pragma once

// Loads views of the shared controls for real in a window with a GL scene graph, and saves
// frame grabs for a person to look at.

#include "quintaro_qml_plugins.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

inline QString artifactsDir()
{
    QString dir = qEnvironmentVariable("QUINTARO_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir;
}

struct ViewRig {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    ViewRig() { engine.addImportPath(QStringLiteral("qrc:/")); }

    // `body`: QML items placed in a window of the given size; imports are added here.
    QQuickWindow *load(const QByteArray &body, int width = 480, int height = 640)
    {
        window.reset();
        const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Quintaro.Theme\n"
                                  "import Quintaro.Widgets\n"
                                  "Window { width: " + QByteArray::number(width) + "; height: " +
                                  QByteArray::number(height) + "; visible: true; color: \"#0E0E0D\"\n" + body + "\n}\n";
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/test/View.qml")));
        if (component.isError()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        auto *w = qobject_cast<QQuickWindow *>(component.create());
        if (!w) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        window.reset(w);
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        settleFrames();
        return w;
    }

    template<typename T = QQuickItem>
    T *find(const char *name) const
    {
        if (!window)
            return nullptr;
        if (auto *found = window->findChild<T *>(QString::fromLatin1(name)))
            return found;
        return window->contentItem()->findChild<T *>(QString::fromLatin1(name));
    }

    void settleFrames(int frames = 2)
    {
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->requestUpdate();
        for (int i = 0; i < 50 && swapped.count() < frames; ++i) {
            swapped.wait(40);
            window->requestUpdate();
        }
    }

    QImage grab(const QString &name)
    {
        settleFrames();
        QImage frame = window->grabWindow();
        frame.save(artifactsDir() + u'/' + name + QStringLiteral(".png"));
        return frame;
    }

    // Every item under root in the visual tree (delegates of repeaters have no QObject parent).
    static QList<QQuickItem *> descendants(QQuickItem *root)
    {
        QList<QQuickItem *> out;
        for (QQuickItem *child : root->childItems()) {
            out << child;
            out << descendants(child);
        }
        return out;
    }

    static QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"

#include <QGuiApplication>

// main() of a view test: the GL scene graph must be chosen before the application object.
#define QUINTARO_VIEW_TEST_MAIN(TestClass)                                                                        \
    int main(int argc, char *argv[])                                                                                \
    {                                                                                                               \
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);                                                 \
        QGuiApplication app(argc, argv);                                                                            \
        installAppTheme();                                                                                          \
        TestClass test;                                                                                             \
        return QTest::qExec(&test, argc, argv);                                                                     \
    }

// Motion back on after each test that turned it off.
struct MotionOff {
    explicit MotionOff(bool off = true) { Motion::instance().setAnimationsOff(off); }
    ~MotionOff() { Motion::instance().setAnimationsOff(false); }
};
