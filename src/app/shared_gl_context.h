#pragma once

#include <QOpenGLContext>
#include <QThread>

#include <memory>

// The GL context every window's context shares with, so a web view's frames can be drawn in a
// window. Asked to (Qt::AA_ShareOpenGLContexts), Qt makes it inside the application object's
// constructor, on the GUI thread, before anything else can start: with a software driver that is
// as long as the rest of the start-up before the view. Made before the application object, this
// object hands Qt the context unmade (Qt then makes none of its own); startMaking() makes it on a
// thread of its own beside the start-up. Whatever makes a window's GL context (a window's first
// show) waits for waitMade() first. Goes before the application object does.
class SharedGlContext
{
public:
    SharedGlContext();
    ~SharedGlContext();

    SharedGlContext(const SharedGlContext &) = delete;
    SharedGlContext &operator=(const SharedGlContext &) = delete;

    // Once the application object exists (the screen is known from then on). Once.
    void startMaking();
    void waitMade();

    QOpenGLContext *context() const { return m_context.get(); }

private:
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QThread> m_maker;
};
