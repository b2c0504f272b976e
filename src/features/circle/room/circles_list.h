#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The viewer's circles as plain rows (id, name, memberCount, letter, image, unread), loaded once:
// what the Circles page lists until the inbox takes its place.
class CirclesList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    explicit CirclesList(QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    Q_INVOKABLE void load();

signals:
    void changed();

private:
    QVariantList m_rows;
    bool m_loading = false;
    bool m_failed = false;
};
