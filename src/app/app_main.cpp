#include "app/app_main.h"

#include "app/shared_gl_context.h"
#include "app/startup.h"
#include "core/deep_link/link_channel.h"
#include "core/platform/mac_window.h"
#include "core/telemetry/error_box.h"
#include "core/theme/app_fonts.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "quintaro_qml_plugins.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_AppPlugin)

#include <QGuiApplication>
#include <QLocale>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScopeGuard>

#include <clocale>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QCoro::Task<void> start(Startup &startup)
{
    if (co_await startup.run())
        co_return;
    std::fprintf(stderr, "Quintaro could not load its interface; see the messages above.\n");
    // Also when this ran before the event loop did.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void installTheme()
{
    try {
        if (const QStringList missing = installAppTheme(); !missing.isEmpty())
            ErrorBox::record(QStringLiteral("font families missing: ") + missing.join(QStringLiteral(", ")),
                             QStringLiteral("startup.fonts"), ErrorBox::kWarning);
    } catch (const std::exception &error) {
        ErrorBox::record(error, QStringLiteral("startup.fonts"), ErrorBox::kError);
    }
}

} // namespace

void applySceneGraphSettings()
{
    // The scene graph's picture atlas is sized after the window (2048x1024 for ours) and made
    // whole, 8 MiB, with its first picture, which the software driver also clears in full; the
    // first screens' small pictures fill far less than half of it, and a picture the atlas cannot
    // take gets a texture of its own.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", "512");
    // Text is smoothed in grey, not by the screen's colour subpixels. Nearly all of ours is drawn
    // over pictures, shades and translucent panels, or fades with its page, where subpixel
    // smoothing, which assumes an opaque background behind each glyph, leaves coloured fringes;
    // and a grey glyph reads its distance field at one point a pixel rather than at several,
    // which a software renderer pays for on every frame of every screen.
    if (!qEnvironmentVariableIsSet("QSG_DISTANCEFIELD_ANTIALIASING"))
        qputenv("QSG_DISTANCEFIELD_ANTIALIASING", "gray");
}

int quintaroMain(int argc, char *argv[], const AppMainHooks &hooks)
{
#ifdef Q_OS_UNIX
    // Everything the program and Qt write (caches, records, logs) is the viewer's alone; the
    // explicit modes of the program's own files stay as they are.
    ::umask(077);
#endif
    qSetMessagePattern(QString::fromLatin1(kLogMessagePattern));
    // Effects and the video item need a GL scene graph; it must be chosen before any window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    applySceneGraphSettings();
#ifdef QUINTARO_WEB_ENGINE
    // The trailer's web view draws through contexts shared with the windows' (all the web
    // engine's own set-up does here); the engine itself starts only when a trailer plays.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto sharedGl = std::make_unique<SharedGlContext>();
#endif

    QGuiApplication app(argc, argv);
    // The fonts' files are read and registered beside the start-up; the theme is put in just
    // before the view is made, all of it there by then. Its thread is started first: starting a
    // thread while the driver's libraries are being mapped waits on the mapping.
    startRegisteringAppFonts();
    const auto fontsDone = qScopeGuard([] { waitForAppFonts(); });
#ifdef QUINTARO_WEB_ENGINE
    sharedGl->startMaking();
    // Gone before the application object, as Qt's own would be: its driver goes with it.
    const auto releaseSharedGl = qScopeGuard([&sharedGl] { sharedGl.reset(); });
#endif
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUINTARO_APP_VERSION));
    // libmpv refuses to start unless numbers are formatted the C way; QGuiApplication has just
    // applied the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The one locale the program speaks.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The view waits for its types to compile on the engine's loader thread, longer than all the
    // steps below take; they start compiling first, and run beside the error box, the fonts'
    // registration and the launch work. Nothing of the view is made before the fonts are in.
    Startup::Options options;
    options.beforeRootView = [&] {
#ifdef QUINTARO_WEB_ENGINE
        sharedGl->waitMade();
#endif
        installTheme();
    };
    Startup startup(std::move(options));
    quintaroAddImportPaths(startup.engine());
    startup.prepareRootView();

    // Before the program's own first steps, so a failure in any of them is caught and reported.
    Startup::armErrorBox();

    // One window per user: a second launch hands its link to the running one and leaves.
    LinkChannel &links = LinkChannel::instance();
    try {
        if (!links.claimInstance(LinkChannel::linkFromArguments(QCoreApplication::arguments())))
            return 0;
    } catch (const std::exception &error) {
        // Without the check this launch goes on as the one window.
        ErrorBox::record(error, QStringLiteral("startup.singleInstance"), ErrorBox::kError);
    }

    QObject::connect(&links, &LinkChannel::activated, &app, [] { MacWindow::instance().activate(); });
    if (hooks.rootViewRunning)
        QObject::connect(&startup, &Startup::rootViewRunning, &app, [&startup, &hooks] { hooks.rootViewRunning(startup); });
    if (hooks.afterFirstFrameJob)
        QObject::connect(&startup, &Startup::firstFrameJobFinished, &app,
                         [&startup, &hooks] { hooks.afterFirstFrameJob(startup); });
    runInBackground(start(startup), lcStartup, "start-up not finished");
    return app.exec();
}
