#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Counts the notifications of any observable object (every property's change signal), so a
// binding can depend on "something there changed" - the menu's badge counts follow it.
class ChangeRelay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using QObject::QObject;

    QObject *source() const { return m_source; }
    void setSource(QObject *source);
    int revision() const { return m_revision; }

public slots:
    void bump();

signals:
    void sourceChanged();
    void revisionChanged();

private:
    QPointer<QObject> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_revision = 0;
};
