#include "app/shared_gl_context.h"

#include <QGuiApplication>
#include <QSslConfiguration>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// Where Qt keeps the context every window's shares with; exported by QtGui without a public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

SharedGlContext::SharedGlContext() : m_context(std::make_unique<QOpenGLContext>())
{
    qt_gl_set_global_share_context(m_context.get());
}

SharedGlContext::~SharedGlContext()
{
    waitMade();
    qt_gl_set_global_share_context(nullptr);
}

void SharedGlContext::startMaking()
{
    if (m_maker)
        return;
    QOpenGLContext *context = m_context.get();
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    QThread *home = QThread::currentThread();
    m_maker.reset(QThread::create([context, home] {
        // The TLS backend first: the error box's network client loads it in a moment, and
        // loading it behind the driver's libraries would hold the GUI thread on the dynamic
        // loader's lock for as long as those take.
        (void)QSslConfiguration::defaultConfiguration();
        context->create();
        // The share group is made here with the context; it lives where the context does.
        if (QOpenGLContextGroup *group = context->shareGroup())
            group->moveToThread(home);
    }));
    m_maker->start();
}

void SharedGlContext::waitMade()
{
    if (m_maker)
        m_maker->wait();
}
