#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Lets a page refuse to be popped: `PopGuard.allowed: false` on the page (or on the screen a
// CappedColumn page shows). A refused pop emits `refused` on the guard, so the page can say why.
class PopGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PopGuard is an attached property")
    QML_ATTACHED(PopGuard)
    Q_PROPERTY(bool allowed READ allowed WRITE setAllowed NOTIFY allowedChanged)

public:
    explicit PopGuard(QObject *parent = nullptr) : QObject(parent) {}

    static PopGuard *qmlAttachedProperties(QObject *object) { return new PopGuard(object); }
    // The guard a page declared; null when it declared none.
    static PopGuard *of(QObject *page);

    bool allowed() const { return m_allowed; }
    void setAllowed(bool allowed);

signals:
    void allowedChanged();
    void refused();

private:
    bool m_allowed = true;
};
