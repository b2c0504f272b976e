#include "features/player/player_format.h"

#include <QJSEngine>

#include <cmath>

PlayerFormat *PlayerFormat::create(QQmlEngine *, QJSEngine *)
{
    static auto *format = new PlayerFormat();
    QJSEngine::setObjectOwnership(format, QJSEngine::CppOwnership);
    return format;
}

QString PlayerFormat::clock(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}
