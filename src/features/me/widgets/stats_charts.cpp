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

StatColumnsItem::StatColumnsItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void StatColumnsItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    if (newGeometry.size() != oldGeometry.size())
        m_textsValid = false;
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        emit textsChanged();
    }
}

template<typename T>
void StatColumnsItem::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    ++m_repaints;
    // Before the signals: the bindings they wake read the texts at once.
    m_textsValid = false;
    emit changed();
    emit textsChanged();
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

QVariantList StatColumnsItem::texts() const
{
    if (m_textsValid)
        return m_texts;
    QColor valueColour = m_mutedColour;
    valueColour.setAlphaF(valueColour.alphaF() * 0.8);
    const double valueHeight = QFontMetricsF(m_valueFont).height();
    const double labelHeight = QFontMetricsF(m_labelFont).height();
    const QFontMetricsF labelMetrics(m_labelFont);
    QVariantList out;
    out.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const StatColumn &column = m_columns[i];
        const QRectF slot = slotRect(i);
        const QRectF bar = barRect(i);
        const QString label = columnLabel(column.label, m_abbreviate);
        out.append(QVariantMap{
            {QStringLiteral("x"), slot.left()},
            {QStringLiteral("width"), slot.width()},
            {QStringLiteral("valueY"), bar.top() - kValueGap - valueHeight},
            {QStringLiteral("labelY"), slot.bottom() + kLabelGap},
            {QStringLiteral("valueHeight"), valueHeight},
            {QStringLiteral("labelHeight"), labelHeight},
            {QStringLiteral("value"), QString::number(column.value)},
            {QStringLiteral("label"), label},
            {QStringLiteral("valueColour"), column.highlighted ? m_accentColour : valueColour},
            {QStringLiteral("labelColour"), column.highlighted ? m_accentColour : m_mutedColour},
            // A label wider than its column is cut off at the column's edges.
            {QStringLiteral("clipLabel"), labelMetrics.horizontalAdvance(label) > slot.width()},
        });
    }
    m_texts = out;
    m_textsValid = true;
    return out;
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
