#include "features/me/widgets/stats_charts.h"

#include "core/utils/format.h"
#include "features/me/widgets/chart_nodes.h"

#include <QFontMetricsF>
#include <QJSEngine>
#include <QQuickWindow>

#include <algorithm>

namespace {

constexpr double kMinShare = 0.06;
constexpr double kTallestShare = 0.85;
constexpr double kColumnGap = 6;
constexpr double kSlotRadius = 6;
constexpr double kValueGap = 3;
constexpr double kLabelGap = 6;
constexpr double kSlotOpacity = 0.45;
constexpr double kRingStroke = 9;
constexpr double kPersonGaps = 36; // three gaps of 12 px

} // namespace

double trackFraction(double fraction)
{
    if (!(fraction > 0))
        return 0;
    return std::max(std::clamp(fraction, 0.0, 1.0), kMinShare);
}

qint64 columnScale(const QList<qint64> &values)
{
    qint64 scale = 1;
    for (const qint64 v : values)
        scale = std::max(scale, v);
    return scale;
}

double columnShare(qint64 value, qint64 scale)
{
    if (value <= 0)
        return 0;
    return std::max(double(value) / double(std::max<qint64>(scale, 1)) * kTallestShare, kMinShare);
}

QString columnLabel(const QString &label, bool abbreviate)
{
    if (!abbreviate || label.isEmpty())
        return label;
    // A whole character: a surrogate pair stays together.
    return label.left(label.at(0).isHighSurrogate() && label.size() > 1 ? 2 : 1);
}

double personCellWidth(double width)
{
    return (width - kPersonGaps) / 4;
}

QString filmCountLabel(qint64 count)
{
    return count == 1 ? QStringLiteral("1 film") : QString::number(count) + QStringLiteral(" films");
}

double ringSweepDegrees(qint64 pct)
{
    if (pct <= 0)
        return 0;
    return double(std::min<qint64>(pct, 100)) / 100 * 360;
}

QString StatCharts::initialOf(const QString &name) const
{
    return displayInitial(name);
}

StatCharts *StatCharts::create(QQmlEngine *, QJSEngine *)
{
    static auto *charts = new StatCharts();
    QJSEngine::setObjectOwnership(charts, QJSEngine::CppOwnership);
    return charts;
}

QVariant StatColumnTexts::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case XRole:
        return row.x;
    case YRole:
        return row.y;
    case WidthRole:
        return row.width;
    case HeightRole:
        return row.height;
    case TextRole:
        return row.text;
    case ColourRole:
        return row.colour;
    case ClipRole:
        return row.clip;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatColumnTexts::roleNames() const
{
    return {{XRole, "textX"},         {YRole, "textY"},           {WidthRole, "textWidth"},
            {HeightRole, "textHeight"}, {TextRole, "shownText"}, {ColourRole, "textColour"},
            {ClipRole, "clipText"}};
}

void StatColumnTexts::setRows(const QList<Row> &rows)
{
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &was = m_rows[i];
        const Row &now = rows[i];
        if (was == now)
            continue;
        QList<int> roles;
        if (was.x != now.x)
            roles << XRole;
        if (was.y != now.y)
            roles << YRole;
        if (was.width != now.width)
            roles << WidthRole;
        if (was.height != now.height)
            roles << HeightRole;
        if (was.text != now.text)
            roles << TextRole;
        if (was.colour != now.colour)
            roles << ColourRole;
        if (was.clip != now.clip)
            roles << ClipRole;
        m_rows[i] = now;
        emit dataChanged(index(int(i)), index(int(i)), roles);
    }
}

StatColumnsItem::StatColumnsItem(QQuickItem *parent)
    : QQuickItem(parent), m_valueTexts(new StatColumnTexts(this)), m_labelTexts(new StatColumnTexts(this))
{
    setFlag(ItemHasContents, true);
}

void StatColumnsItem::componentComplete()
{
    QQuickItem::componentComplete();
    placeTexts();
}

void StatColumnsItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        placeTexts();
    }
}

template<typename T>
void StatColumnsItem::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    ++m_repaints;
    placeTexts();
    emit changed();
    update();
}

void StatColumnsItem::setColumns(const QList<StatColumn> &columns)
{
    assign(m_columns, columns);
}

QVariantList StatColumnsItem::columnsList() const
{
    QVariantList out;
    for (const StatColumn &c : m_columns)
        out.append(QVariantMap{{QStringLiteral("label"), c.label},
                               {QStringLiteral("value"), double(c.value)},
                               {QStringLiteral("highlighted"), c.highlighted}});
    return out;
}

void StatColumnsItem::setColumnsList(const QVariantList &columns)
{
    QList<StatColumn> out;
    for (const QVariant &entry : columns) {
        const QVariantMap map = entry.toMap();
        out.append({map.value(QStringLiteral("label")).toString(), qint64(map.value(QStringLiteral("value")).toDouble()),
                    map.value(QStringLiteral("highlighted")).toBool()});
    }
    setColumns(out);
}

void StatColumnsItem::setColour(const QColor &colour) { assign(m_colour, colour); }
void StatColumnsItem::setAbbreviate(bool abbreviate) { assign(m_abbreviate, abbreviate); }
void StatColumnsItem::setSlotColour(const QColor &c) { assign(m_slotColour, c); }
void StatColumnsItem::setMutedColour(const QColor &c) { assign(m_mutedColour, c); }
void StatColumnsItem::setAccentColour(const QColor &c) { assign(m_accentColour, c); }
void StatColumnsItem::setValueFont(const QFont &f) { assign(m_valueFont, f); }
void StatColumnsItem::setLabelFont(const QFont &f) { assign(m_labelFont, f); }

double StatColumnsItem::labelBand() const
{
    return kLabelGap + QFontMetricsF(m_labelFont).height();
}

QRectF StatColumnsItem::slotRect(int index) const
{
    const auto n = m_columns.size();
    if (index < 0 || index >= n)
        return {};
    const double w = (width() - kColumnGap * double(n - 1)) / double(n);
    return QRectF(index * (w + kColumnGap), 0, std::max(0.0, w), std::max(0.0, height() - labelBand()));
}

QRectF StatColumnsItem::barRect(int index) const
{
    const QRectF slot = slotRect(index);
    if (slot.isEmpty())
        return {};
    QList<qint64> values;
    for (const StatColumn &c : m_columns)
        values.append(c.value);
    const double h = slot.height() * columnShare(m_columns[index].value, columnScale(values));
    return QRectF(slot.left(), slot.bottom() - h, slot.width(), h);
}

void StatColumnsItem::placeTexts()
{
    if (!isComponentComplete())
        return;
    QColor valueColour = m_mutedColour;
    valueColour.setAlphaF(valueColour.alphaF() * 0.8);
    const QFontMetricsF valueMetrics(m_valueFont);
    const QFontMetricsF labelMetrics(m_labelFont);
    const double valueHeight = valueMetrics.height();
    const double labelHeight = labelMetrics.height();
    QList<StatColumnTexts::Row> values;
    QList<StatColumnTexts::Row> labels;
    values.reserve(m_columns.size());
    labels.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const StatColumn &column = m_columns[i];
        const QRectF slot = slotRect(i);
        const QRectF bar = barRect(i);
        const QString label = columnLabel(column.label, m_abbreviate);
        values.append({.x = slot.left(),
                       .y = bar.top() - kValueGap - valueHeight,
                       .width = slot.width(),
                       .height = valueHeight,
                       .text = QString::number(column.value),
                       .colour = column.highlighted ? m_accentColour : valueColour});
        labels.append({.x = slot.left(),
                       .y = slot.bottom() + kLabelGap,
                       .width = slot.width(),
                       .height = labelHeight,
                       .text = label,
                       .colour = column.highlighted ? m_accentColour : m_mutedColour,
                       // A label wider than its column is cut off at the column's edges.
                       .clip = labelMetrics.horizontalAdvance(label) > slot.width()});
    }
    m_valueTexts->setRows(values);
    m_labelTexts->setRows(labels);
}

QSGNode *StatColumnsItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QColor slotFill = m_slotColour;
    slotFill.setAlphaF(slotFill.alphaF() * kSlotOpacity);
    QList<ChartBox> boxes;
    boxes.reserve(m_columns.size() * 2);
    for (int i = 0; i < m_columns.size(); ++i) {
        const QRectF slot = slotRect(i);
        const QRectF bar = barRect(i);
        const double slotRadius = std::min({kSlotRadius, slot.width() / 2, slot.height() / 2});
        boxes.append({slot, slotRadius, slotRadius, slotFill});
        // Rounded top corners and a square bottom.
        if (bar.height() > 0)
            boxes.append({bar, std::min({kSlotRadius, bar.height(), bar.width() / 2}), 0, m_colour});
    }
    const double pixelScale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return updateBoxesNode(old, boxes, pixelScale);
}

RingPainterItem::RingPainterItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void RingPainterItem::setPct(int pct)
{
    if (m_pct == pct)
        return;
    m_pct = pct;
    ++m_repaints;
    emit changed();
    update();
}

void RingPainterItem::setTrackColour(const QColor &c)
{
    if (m_track == c)
        return;
    m_track = c;
    ++m_repaints;
    emit changed();
    update();
}

void RingPainterItem::setArcColour(const QColor &c)
{
    if (m_arc == c)
        return;
    m_arc = c;
    ++m_repaints;
    emit changed();
    update();
}

void RingPainterItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *RingPainterItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const double pixelScale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return updateRingNode(old, size(), pixelScale, kRingStroke, ringSweepDegrees(m_pct), m_track, m_arc);
}

#include "moc_stats_charts.cpp"
