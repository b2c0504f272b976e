#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlComponent;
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

// The value or the label texts of a column chart, one a column: plain Text items the chart makes
// from its text component and keeps. A chart change rewrites only the properties it moved; a resize
// moves the same items. Made and set from here rather than by a view over a model: a chart's texts
// are most of what a statistics tab makes, and a delegate per text (its context, its model object,
// its required properties and bindings) cost several times the text itself.
class StatColumnTexts
{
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

    StatColumnTexts(const char *objectName, Qt::Alignment verticalAlignment)
        : m_objectName(objectName), m_verticalAlignment(verticalAlignment)
    {
    }
    ~StatColumnTexts();
    StatColumnTexts(const StatColumnTexts &) = delete;
    StatColumnTexts &operator=(const StatColumnTexts &) = delete;

    const QList<Row> &rows() const { return m_rows; }
    // Makes, rewrites or drops the chart's texts to show these rows in this font.
    void show(QQuickItem *chart, QQmlComponent *component, const QList<Row> &rows, const QFont &font);

private:
    QQuickItem *make(QQuickItem *chart, QQmlComponent *component, const Row &row, const QFont &font) const;

    const char *m_objectName;
    Qt::Alignment m_verticalAlignment;
    QList<Row> m_rows;
    QFont m_font;
    QList<QPointer<QQuickItem>> m_items;
};

// A column chart: per column a rounded slot and the bar from its bottom with a rounded top, drawn
// by one node; the value 3 px above the bar and the label 6 px under the slot are texts it makes from
// `textComponent` (a bare Text). The whole item is the chart; an empty column list draws nothing.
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
    // The text every value and label is made from; its properties are the chart's to set.
    Q_PROPERTY(QQmlComponent *textComponent READ textComponent WRITE setTextComponent NOTIFY changed)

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
    QQmlComponent *textComponent() const { return m_textComponent; }
    void setTextComponent(QQmlComponent *component);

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
    QPointer<QQmlComponent> m_textComponent;
    StatColumnTexts m_valueTexts{"columnValue", Qt::AlignBottom};
    StatColumnTexts m_labelTexts{"columnLabel", Qt::AlignTop};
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
