/*
 * Sets a test process up like the program and reads what a navigator's top page shows. The scratch
 * home has to be set before the application object exists, and the program's own settings after
 * it.
 */
#include "startup_rig.h"

#include "app/startup.h"
#include "core/theme/app_fonts.h"
#include "quintaro_qml_plugins.h"
#include "support/frame_grab.h"

QUINTARO_IMPORT_QML_PLUGIN(Quintaro_AppPlugin)

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

void useScratchHome()
{
    // Static, so the folder lasts as long as the process that writes to it.
    static QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toUtf8());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void setUpLikeTheProgram()
{
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    // On Unix the application object adopts the environment's locale, so this has to follow it to
    // keep the decimal point in C number parsing.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    installAppTheme();
}

void addImportPaths(Startup &startup)
{
    quintaroAddImportPaths(startup.engine());
}

QQuickItem *topScreen(Navigator *navigator)
{
    QObject *page = navigator ? navigator->topObject() : nullptr;
    return page ? page->property("screenItem").value<QQuickItem *>() : nullptr;
}

double topContentId(Navigator *navigator)
{
    QQuickItem *screen = topScreen(navigator);
    // 0 stands both for no screen and for a screen without a contentId.
    return screen ? screen->property("contentId").toDouble() : 0;
}

void saveFrame(QQuickWindow *window, const QString &name)
{
    grabFrame(window, name);
}
