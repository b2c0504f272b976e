#pragma once

// The root view as the program shows it, for view tests: its window, its two navigators and the
// shell's controller, and the ways a viewer uses them (keys, clicks, resizing).

#include "core/navigation/navigator.h"
#include "features/shell/shell_controller.h"

#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

// Call once in main() before the application object: the preference store and caches go to a
// folder of this test process.
void useScratchHome();

// The test entry of a root-view test: a scratch home, the GL scene graph, the program's names and
// theme, then the test object's run.
#define QUINTARO_SHELL_TEST_MAIN(TestClass)                                                                   \
    QUINTARO_TEST_ENTRY(argc, argv)                                                                           \
    {                                                                                                         \
        useScratchHome();                                                                                     \
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);                                           \
        QGuiApplication app(argc, argv);                                                                      \
        QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));                                      \
        QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));                                     \
        installAppTheme();                                                                                    \
        int result = 0;                                                                                       \
        {                                                                                                     \
            TestClass test;                                                                                   \
            result = QTest::qExec(&test, argc, argv);                                                         \
        }                                                                                                     \
        settleImageDownloads();                                                                               \
        return result;                                                                                        \
    }

// Ends the image downloads that the last screens left running and lets the event loop finish
// them, so that nothing is still on the wire when the application object goes.
void settleImageDownloads();

struct ShellScene {
    std::unique_ptr<QQmlApplicationEngine> engine;
    QPointer<QQuickWindow> window;
    // The first load restores the sign-in as the program's start does (signed out unless the
    // keychain holds a session); without it the process stays "restoring" for good, and what waits
    // on it (home's next-watch placeholder) keeps sweeping through every test. Off for a test of
    // what a screen shows while the restore is still under way.
    bool restoreSession = true;

    // Loads the root view at a size and waits for its first frame.
    bool load(int width = 1280, int height = 800);
    void unload();
    bool resize(int width, int height = 800);

    QQuickItem *shell() const;
    ShellController *controller() const;
    Navigator *root() const;
    Navigator *inner() const;
    QQuickItem *find(const QString &objectName) const;
    // The screen shown by a page of a navigator (the screen inside its CappedColumn).
    static QQuickItem *screenOf(QObject *page);

    // Waits for both navigators' page transitions to end: a stack in a transition takes no
    // pointer presses, so a press before then never reaches the page coming in.
    bool settle();
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(QQuickItem *item);
    QImage frame(const QString &artifactName = {});
    // Pushes a page holding one focused text field on the root navigator; returns the field.
    QQuickItem *pushPageWithField();
};

QColor pixel(const QImage &image, QQuickWindow *window, QPointF logical);
