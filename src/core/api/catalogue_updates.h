#pragma once

#include <QObject>
#include <QString>

// Announces a catalogue path whose stored answer was replaced by a different fresh one; open
// screens that show that path reload.
class CatalogueUpdates : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastPath READ lastPath NOTIFY announced)
public:
    using QObject::QObject;
    static CatalogueUpdates &instance();

    QString lastPath() const { return m_lastPath; }
    // Sets lastPath and notifies, also when the same path is announced again.
    void announce(const QString &path);

signals:
    void announced(const QString &path);

private:
    QString m_lastPath;
};
