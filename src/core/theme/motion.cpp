/*
 * Holds one process-wide switch for turning animations off, which C++ and QML reach as the same
 * object, and signals only when its value changes.
 */
#include "core/theme/motion.h"

#include <QQmlEngine>

Motion &Motion::instance()
{
    static Motion *motion = new Motion;
    return *motion;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Motion::setAnimationsOff(bool off)
{
    if (m_animationsOff == off)
        return;
    m_animationsOff = off;
    emit animationsOffChanged();
}

#include "moc_motion.cpp"
