#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The statistics charts' arithmetic, kept apart from drawing so it can be checked on its own.

// The filled share of a horizontal bar: 0 for 0 or less, else the fraction held to 0..1 and
// raised to at least 0.06, so the smallest value still shows.
double trackFraction(double fraction);
// The scale of a column chart: its largest value, at least 1.
qint64 columnScale(const QList<qint64> &values);
// A column's share of its slot: 0 for 0 or less, else value / scale x 0.85, at least 0.06.
double columnShare(qint64 value, qint64 scale);
// The label under a column: its first character when abbreviating.
QString columnLabel(const QString &label, bool abbreviate);
// The width of a cell of the people grid over width W: four a row, 12 px apart.
double personCellWidth(double width);
// "1 film", "0 films", "12 films".
QString filmCountLabel(qint64 count);
// The ring's arc in degrees, clockwise from twelve o'clock: min(pct, 100) / 100 x 360; none at 0
// or below.
double ringSweepDegrees(qint64 pct);

// The same rules for views.
class StatCharts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static StatCharts *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE double trackFraction(double fraction) const { return ::trackFraction(fraction); }
    Q_INVOKABLE double personCellWidth(double width) const { return ::personCellWidth(width); }
    Q_INVOKABLE QString filmCountLabel(double count) const { return ::filmCountLabel(qint64(count)); }
    // The first character of a name in capitals; "?" for an empty name.
    Q_INVOKABLE QString initialOf(const QString &name) const;

private:
    StatCharts() = default;
};

// One column of StatColumns.
struct StatColumn {
    QString label;
    qint64 value = 0;
    bool highlighted = false;

    friend bool operator==(const StatColumn &, const StatColumn &) = default;
};

// The value or the label texts of a column chart, one row a column, in the properties of the Text
// that shows it: a chart change rewrites only the rows and roles it moved, with no list handed to
// the view to be read whole by every text.
class StatColumnTexts : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        QString text;
        QColor colour;
        bool clip = false;

        friend bool operator==(const Row &, const Row &) = default;
    };
    enum Role { XRole = Qt::UserRole + 1, YRole, WidthRole, HeightRole, TextRole, ColourRole, ClipRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row> &rows() const { return m_rows; }
    void setRows(const QList<Row> &rows);

private:
    QList<Row> m_rows;
};

// A column chart: per column a rounded slot and the bar from its bottom with a rounded top, drawn
// by one node; the value 3 px above the bar and the label 6 px under the slot are texts the view
// makes from `valueTexts` and `labelTexts`. The whole item is the chart; an empty column list draws nothing.
class StatColumnsItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StatColumnsPainter)
    // Each: label, value, highlighted.
    Q_PROPERTY(QVariantList columns READ columnsList WRITE setColumnsList NOTIFY changed)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(bool abbreviate READ abbreviate WRITE setAbbreviate NOTIFY changed)
    // The theme's colours and fonts, handed in by the view.
    Q_PROPERTY(QColor slotColour MEMBER m_slotColour WRITE setSlotColour NOTIFY changed)
    Q_PROPERTY(QColor mutedColour MEMBER m_mutedColour WRITE setMutedColour NOTIFY changed)
    Q_PROPERTY(QColor accentColour MEMBER m_accentColour WRITE setAccentColour NOTIFY changed)
    Q_PROPERTY(QFont valueFont MEMBER m_valueFont WRITE setValueFont NOTIFY changed)
    Q_PROPERTY(QFont labelFont MEMBER m_labelFont WRITE setLabelFont NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *valueTexts READ valueTexts CONSTANT)
    Q_PROPERTY(QAbstractItemModel *labelTexts READ labelTexts CONSTANT)

public:
    explicit StatColumnsItem(QQuickItem *parent = nullptr);

    QList<StatColumn> columns() const { return m_columns; }
    void setColumns(const QList<StatColumn> &columns);
    QVariantList columnsList() const;
    void setColumnsList(const QVariantList &columns);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    bool abbreviate() const { return m_abbreviate; }
    void setAbbreviate(bool abbreviate);
    void setSlotColour(const QColor &c);
    void setMutedColour(const QColor &c);
    void setAccentColour(const QColor &c);
    void setValueFont(const QFont &f);
    void setLabelFont(const QFont &f);
    int count() const { return int(m_columns.size()); }
    QAbstractItemModel *valueTexts() const { return m_valueTexts; }
    QAbstractItemModel *labelTexts() const { return m_labelTexts; }

    // Where column i's slot and bar stand in an item of the current size.
    QRectF slotRect(int index) const;
    QRectF barRect(int index) const;
    // How many repaints the setters asked for; one that changes nothing asks for none.
    int repaints() const { return m_repaints; }

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    template<typename T>
    void assign(T &field, const T &value);
    double labelBand() const;
    // Places the texts; until the chart is complete its bindings are still arriving one by one.
    void placeTexts();

    QList<StatColumn> m_columns;
    QColor m_colour = Qt::white;
    bool m_abbreviate = false;
    QColor m_slotColour = Qt::gray;
    QColor m_mutedColour = Qt::gray;
    QColor m_accentColour = Qt::white;
    QFont m_valueFont;
    QFont m_labelFont;
    int m_repaints = 0;
    StatColumnTexts *m_valueTexts;
    StatColumnTexts *m_labelTexts;
};

// The milestone ring: a full track circle, then for pct above 0 an arc from twelve o'clock
// clockwise with round caps; stroke 9, radius (w - 9) / 2 from the width alone. Drawn by its own
// node (no image painted and uploaded).
class RingPainterItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RingPainter)
    Q_PROPERTY(int pct READ pct WRITE setPct NOTIFY changed)
    Q_PROPERTY(QColor trackColour READ trackColour WRITE setTrackColour NOTIFY changed)
    Q_PROPERTY(QColor arcColour READ arcColour WRITE setArcColour NOTIFY changed)

public:
    explicit RingPainterItem(QQuickItem *parent = nullptr);

    int pct() const { return m_pct; }
    void setPct(int pct);
    QColor trackColour() const { return m_track; }
    void setTrackColour(const QColor &c);
    QColor arcColour() const { return m_arc; }
    void setArcColour(const QColor &c);
    int repaints() const { return m_repaints; }

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    int m_pct = 0;
    QColor m_track = Qt::gray;
    QColor m_arc = Qt::white;
    int m_repaints = 0;
};
