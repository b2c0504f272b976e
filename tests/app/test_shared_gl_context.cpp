// The context the windows share with (for the trailer's web view) is handed to Qt before the
// application object and made beside the start-up: Qt takes it instead of making its own, and a
// window made after it was made shares with it, from the GUI thread's side as Qt's own would.

#include "app/shared_gl_context.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

class TestSharedGlContext : public QObject
{
    Q_OBJECT

public:
    explicit TestSharedGlContext(SharedGlContext &shared) : m_shared(shared) {}

private:
    SharedGlContext &m_shared;

private slots:
    void qtTakesTheContextItWasHanded()
    {
        QCOMPARE(QOpenGLContext::globalShareContext(), m_shared.context());
    }

    void itIsMadeAndLivesOnTheGuiThread()
    {
        m_shared.waitMade();
        QOpenGLContext *context = m_shared.context();
        QVERIFY(context->isValid());
        QCOMPARE(context->thread(), QThread::currentThread());
        QVERIFY(context->shareGroup());
        QCOMPARE(context->shareGroup()->thread(), QThread::currentThread());
        QCOMPARE(context->screen(), QGuiApplication::primaryScreen());
    }

    void aWindowsContextSharesWithIt()
    {
        m_shared.waitMade();
        QQuickWindow window;
        window.resize(320, 200);
        window.setColor(Qt::black);
        QQuickItem box(window.contentItem());
        box.setSize(QSizeF(100, 100));
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(swapped.wait(10'000) || swapped.count() > 0);
        auto *windowContext = static_cast<QOpenGLContext *>(
            window.rendererInterface()->getResource(&window, QSGRendererInterface::OpenGLContextResource));
        QVERIFY(windowContext);
        QVERIFY(QOpenGLContext::areSharing(windowContext, m_shared.context()));
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    // As the program sets itself up: a GL scene graph, contexts shared, the shared one handed over
    // before the application object.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto shared = std::make_unique<SharedGlContext>();
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        shared->startMaking();
        TestSharedGlContext test(*shared);
        result = QTest::qExec(&test, argc, argv);
        shared.reset();
    }
    return result;
}

#include "test_shared_gl_context.moc"
