/*
 * Holds a list of studios and a fold flag, and derives from them what a view shows. The derived
 * values are computed on each read, so one change signal covers them all and nothing can go stale.
 */
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The studio list folds to its first three studios when it holds more.
class StudioListLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList studios READ studios WRITE setStudios NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(QVariantList shown READ shown NOTIFY changed)
    Q_PROPERTY(bool collapsible READ collapsible NOTIFY changed)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)

public:
    static constexpr int kFolded = 3;

    using QObject::QObject;

    QVariantList studios() const { return m_studios; }
    void setStudios(const QVariantList &studios);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Exactly three studios do not fold; four do, hiding one.
    bool collapsible() const { return m_studios.size() > kFolded; }
    // Does not depend on the fold being open: five studios give 2 either way.
    int hiddenCount() const { return collapsible() ? int(m_studios.size()) - kFolded : 0; }
    QVariantList shown() const { return collapsible() && !m_expanded ? m_studios.mid(0, kFolded) : m_studios; }

    Q_INVOKABLE void toggle() { setExpanded(!m_expanded); }

signals:
    void changed();

private:
    QVariantList m_studios;
    bool m_expanded = false;
};
