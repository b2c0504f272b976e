/*
 * Offers the controls' time formatting to QML through one shared object.
 */
#include "features/player/player_format.h"

#include "features/player/player_controls.h"

#include <QJSEngine>

#include <cmath>

PlayerFormat *PlayerFormat::create(QQmlEngine *, QJSEngine *)
{
    static auto *format = new PlayerFormat();
    // Without this the QML engine could claim and delete the static object, which later calls
    // return again.
    QJSEngine::setObjectOwnership(format, QJSEngine::CppOwnership);
    return format;
}

QString PlayerFormat::clock(double seconds)
{
    return formatClock(seconds);
}

#include "moc_player_format.cpp"
