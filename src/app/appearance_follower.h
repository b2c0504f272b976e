#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Lets the look follow the desktop's accessibility settings for as long as the root view lives:
// no animations when the desktop asks for none, and its text scale, capped by the type scale.
// Values that stay at the desktop's defaults leave the look as it is.
class AppearanceFollower : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

public:
    explicit AppearanceFollower(QObject *parent = nullptr) : QObject(parent) {}

    void classBegin() override {}
    void componentComplete() override;
};
