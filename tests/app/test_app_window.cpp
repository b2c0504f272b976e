/*
 * Loads the program's main window by itself and checks that it appears, draws through OpenGL and
 * is dark in the middle. The graphics API is chosen before any window exists, since Qt Quick
 * cannot change it afterwards.
 */
#include "quintaro_qml_plugins.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quintaro_AppPlugin)

class TestAppWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

    void rootWindowRendersDark()
    {
        QQmlApplicationEngine engine;
        quintaroAddImportPaths(engine);
        engine.load(QUrl(QStringLiteral("qrc:/Quintaro/App/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // An exposed window may not have drawn yet; a swapped frame shows that rendering has
        // begun, so the API check and the grab have something real to look at.
        QTRY_VERIFY(swapped.count() > 0);
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

        const QImage frame = window->grabWindow();
        QVERIFY(!frame.isNull());
        // The middle is taken from the image's own size, so it holds under display scaling too.
        QCOMPARE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(0x0E, 0x0E, 0x0D));
        const QString artifacts = qEnvironmentVariable("QUINTARO_TEST_ARTIFACTS");
        // A failed check above returns from the test, so a picture is written just for a frame
        // that passed.
        if (!artifacts.isEmpty())
            frame.save(artifacts + QStringLiteral("/app_window.png"));
    }
};

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestAppWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_app_window.moc"
