#include "core/utils/log.h"
#include "quintaro_qml_plugins.h"

Q_IMPORT_QML_PLUGIN(Quintaro_AppPlugin)

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <clocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    qSetMessagePattern(QString::fromLatin1(kLogMessagePattern));
    // Effects and the video item need a GL scene graph; it must be chosen before any window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUINTARO_APP_VERSION));
    // libmpv refuses to start unless numbers are formatted the C way; QGuiApplication has just
    // applied the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    quintaroAddImportPaths(engine);
    bool loadFailed = false;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [&] { loadFailed = true; },
                     Qt::DirectConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Quintaro/App/Main.qml")));
    if (loadFailed || engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "Quintaro could not load its interface; see the messages above.\n");
        return 1;
    }
    return app.exec();
}
