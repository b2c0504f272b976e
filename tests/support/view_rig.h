#pragma once

// Loads views for real in a window with a GL scene graph, and saves frame grabs for a person to
// look at.

#include "quintaro_qml_plugins.h"

#include "support/frame_grab.h"
#include "support/test_main.h"

#include <QByteArrayList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

struct ViewRig {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QByteArrayList imports; // the modules the loaded QML sees, besides QtQuick and QtQuick.Window

    explicit ViewRig(QByteArrayList moduleImports = {"Quintaro.Theme", "Quintaro.Widgets"})
        : imports(std::move(moduleImports))
    {
        quintaroAddImportPaths(engine);
    }

    // `body`: QML items placed in a window of the given size on the app's background. Returns when
    // the window is shown and laid out (no frame is waited for; grab() does that).
    QQuickWindow *load(const QByteArray &body, int width = 480, int height = 640)
    {
        window.reset();
        QByteArray source = "import QtQuick\nimport QtQuick.Window\n";
        for (const QByteArray &module : imports)
            source += "import " + module + '\n';
        source += "Window { width: " + QByteArray::number(width) + "; height: " + QByteArray::number(height)
                  + "; visible: true; color: \"#0E0E0D\"\n" + body + "\n}\n";
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/test/View.qml")));
        auto *w = qobject_cast<QQuickWindow *>(component.create());
        if (!w) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        window.reset(w);
        if (!QTest::qWaitForWindowExposed(w) || !QQuickTest::qWaitForPolish(w))
            return nullptr;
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

    // The window as drawn now, saved under `name` when one is given.
    QImage grab(const QString &name = {}, int settleMs = 0) { return grabFrame(window.get(), name, settleMs); }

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

// The entry of a view test: the GL scene graph must be chosen before the application object.
#define QUINTARO_VIEW_TEST_MAIN(TestClass)                                                                        \
    QUINTARO_TEST_ENTRY(argc, argv)                                                                                 \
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
