#include "features/me/widgets/stats_charts.h"

#include "core/utils/format.h"

#include <QFontMetricsF>
#include <QJSEngine>
#include <QPainter>
#include <QPainterPath>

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

StatColumnsItem::StatColumnsItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

template<typename T>
void StatColumnsItem::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    ++m_repaints;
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

void StatColumnsItem::paint(QPainter *painter)
{
    if (m_columns.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QColor slotFill = m_slotColour;
    slotFill.setAlphaF(slotFill.alphaF() * kSlotOpacity);
    QColor valueColour = m_mutedColour;
    valueColour.setAlphaF(valueColour.alphaF() * 0.8);
    const QFontMetricsF valueMetrics(m_valueFont);
    const QFontMetricsF labelMetrics(m_labelFont);
    for (int i = 0; i < m_columns.size(); ++i) {
        const StatColumn &column = m_columns[i];
        const QRectF slot = slotRect(i);
        const QRectF bar = barRect(i);
        painter->setPen(Qt::NoPen);
        painter->setBrush(slotFill);
        painter->drawRoundedRect(slot, kSlotRadius, kSlotRadius);
        if (bar.height() > 0) {
            // Rounded top corners and a square bottom, as one shape.
            const double r = std::min({kSlotRadius, bar.height(), bar.width() / 2});
            QPainterPath path;
            path.moveTo(bar.bottomLeft());
            path.lineTo(bar.left(), bar.top() + r);
            path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
            path.lineTo(bar.right() - r, bar.top());
            path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
            path.lineTo(bar.bottomRight());
            path.closeSubpath();
            painter->setBrush(m_colour);
            painter->drawPath(path);
        }
        const QColor emphasis = column.highlighted ? m_accentColour : QColor();
        painter->setFont(m_valueFont);
        painter->setPen(column.highlighted ? emphasis : valueColour);
        const double valueTop = bar.top() - kValueGap - valueMetrics.height();
        painter->drawText(QRectF(slot.left(), valueTop, slot.width(), valueMetrics.height()),
                          Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QString::number(column.value));
        painter->setFont(m_labelFont);
        painter->setPen(column.highlighted ? emphasis : m_mutedColour);
        // A label wider than its column is cut off at the column's edges.
        const QRectF labelBox(slot.left(), slot.bottom() + kLabelGap, slot.width(), labelMetrics.height());
        painter->save();
        painter->setClipRect(labelBox);
        painter->drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                          columnLabel(column.label, m_abbreviate));
        painter->restore();
    }
}

RingPainterItem::RingPainterItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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

void RingPainterItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2, height() / 2);
    const double r = (width() - kRingStroke) / 2;
    if (r <= 0)
        return;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(m_track, kRingStroke));
    painter->drawEllipse(box);
    const double sweep = ringSweepDegrees(m_pct);
    if (sweep <= 0)
        return;
    painter->setPen(QPen(m_arc, kRingStroke, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts 1/16 degrees anticlockwise from three o'clock.
    painter->drawArc(box, 90 * 16, int(-sweep * 16));
}

#include "moc_stats_charts.cpp"
