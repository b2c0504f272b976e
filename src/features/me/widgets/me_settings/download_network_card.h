#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The Wi-Fi-only download preference's card: it reads the stored download preferences when it is
// made, and this build offers no control for them.
class DownloadNetworkCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DownloadNetworkCardState(QObject *parent = nullptr);
};
