#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A bar list can hold a thousand bars while a screen shows a score of them. The list measures
// every bar's height from its texts (labels wrap), so it is as tall as all its bars stacked, and
// makes only the bars near the view it scrolls in: the nearest Flickable above it, else its window.
// The bar items come from a Repeater over `rows`; each reports its laid-out height back, so a
// measurement that ever differs from the item's own is corrected.

struct StatBarEntry {
    QString label;
    QString valueText;
    double fraction = 0;
    QVariant colour; // invalid: the list's colour
};

class StatBarListItem;

// The bars near the view, in order: a window over the list that grows and shrinks at its ends.
class StatBarRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { BarIndexRole = Qt::UserRole + 1, LabelRole, ValueTextRole, FractionRole, ColourRole, TopRole };

    explicit StatBarRows(StatBarListItem *list);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int first() const { return m_first; }
    int count() const { return m_count; }
    // Shows bars [first, first + count): rows leave and come at the ends where the old and the
    // new window overlap, the rest is made afresh.
    void show(int first, int count);
    // The bars were replaced: no rows until the next show().
    void clear();
    // The tops of the rows from bar `from` on moved.
    void topsMoved(int from);

private:
    StatBarListItem *m_list;
    int m_first = 0;
    int m_count = 0;
};

class StatBarListItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StatBarListBase)
    // Each: label, fraction, valueText, colour (optional).
    Q_PROPERTY(QVariantList bars READ bars WRITE setBars NOTIFY barsChanged)
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY fontsChanged)
    Q_PROPERTY(QFont valueFont READ valueFont WRITE setValueFont NOTIFY fontsChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(int barCount READ barCount NOTIFY barsChanged)

public:
    // A bar: the label row over a 5 px gap and the 10 px track; bars 12 px apart; the label
    // keeps 12 px from the value.
    static constexpr double kTrackGap = 5;
    static constexpr double kTrackHeight = 10;
    static constexpr double kBarSpacing = 12;
    static constexpr double kValueGap = 12;

    explicit StatBarListItem(QQuickItem *parent = nullptr);

    QVariantList bars() const { return m_source; }
    void setBars(const QVariantList &bars);
    QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &font);
    QFont valueFont() const { return m_valueFont; }
    void setValueFont(const QFont &font);
    QAbstractItemModel *rows() { return &m_rows; }
    int barCount() const { return int(m_bars.size()); }

    const StatBarEntry &bar(int index) const { return m_bars[index]; }
    // Where bar `index` starts in the list and how tall it is.
    Q_INVOKABLE double barTop(int index);
    Q_INVOKABLE double barHeight(int index);
    // A bar item's laid-out height; a different one replaces the measured height.
    Q_INVOKABLE void measured(int index, double height);

signals:
    void barsChanged();
    void fontsChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    void invalidate();
    void ensureMeasured();
    void restack(int from);
    void follow();
    void unfollow();
    // The chain to follow is found again at the next polish: a list being made is moved between
    // parents many times before it shows.
    void refollow()
    {
        m_refollow = true;
        polish();
    }
    void refresh() { polish(); }
    QRectF viewport() const;

    QVariantList m_source;
    QList<StatBarEntry> m_bars;
    QList<double> m_heights;
    QList<double> m_tops;
    QFont m_labelFont;
    QFont m_valueFont;
    double m_measuredWidth = -1;
    bool m_measured = false;
    StatBarRows m_rows;
    // The view scrolled in, and the items between it and the list whose moves move the list.
    QPointer<QQuickItem> m_view;
    QList<QMetaObject::Connection> m_following;
    bool m_refollow = false;
};
