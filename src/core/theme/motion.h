#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The "disable animations" accessibility setting. Qt 6.4 offers no platform API for it, so the
// app holds it here and every animation of the shared controls reads it.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool animationsOff READ animationsOff WRITE setAnimationsOff NOTIFY animationsOffChanged)

public:
    static Motion *create(QQmlEngine *, QJSEngine *);
    static Motion &instance();

    bool animationsOff() const { return m_animationsOff; }
    void setAnimationsOff(bool off);

signals:
    void animationsOffChanged();

private:
    Motion() = default;
    bool m_animationsOff = false;
};
