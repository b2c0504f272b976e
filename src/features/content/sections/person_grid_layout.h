#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The arithmetic of the people grid: de-duplication by person id, columns for the width and
// layout, and the collapsed view with its "Show N more" toggle.
class PersonGridLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList people READ people WRITE setPeople NOTIFY changed)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY changed)
    // Rows shown while collapsed; 0 shows everyone, always.
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY changed)
    Q_PROPERTY(QVariantList shown READ shown NOTIFY changed)
    Q_PROPERTY(bool collapsible READ collapsible NOTIFY changed)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)

public:
    static constexpr double kGap = 12;
    static constexpr double kRowGap = 16;

    using QObject::QObject;

    // 4; in the wide layout floor((width + 12) / 144), never fewer than 4.
    static int columnsFor(double width, bool wide);
    static double cellWidthFor(double width, int columns);
    // Collapsible when the people beyond columns x rows number at least half of it, rounded up.
    static bool collapsibleFor(int total, int visible);
    // Later entries with an id already taken are dropped; entries without an id stay.
    static QVariantList deduplicated(const QVariantList &people);

    QVariantList people() const { return m_people; }
    void setPeople(const QVariantList &people);
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    int rows() const { return m_rows; }
    void setRows(int rows);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    int columns() const { return columnsFor(m_width, m_wide); }
    double cellWidth() const { return cellWidthFor(m_width, columns()); }
    QVariantList shown() const;
    bool collapsible() const;
    int hiddenCount() const;

    Q_INVOKABLE void toggle() { setExpanded(!m_expanded); }

signals:
    void changed();

private:
    int visibleCount() const { return columns() * m_rows; }

    QVariantList m_people; // de-duplicated
    double m_width = 0;
    bool m_wide = false;
    int m_rows = 0;
    bool m_expanded = false;
};
