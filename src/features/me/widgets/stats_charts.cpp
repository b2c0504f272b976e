/*
 * Works out and draws a column chart and a ring, and hands some of the arithmetic to QML through
 * StatCharts. In StatColumnsItem a changed value, colour or font passes through assign(), which
 * stores it, rewrites the text items with placeTexts(), emits changed() and asks for a repaint.
 * updatePaintNode() later builds its boxes from the same slotRect() and barRect() that placed the
 * texts, so the two agree. Each StatColumnTexts keeps its items between changes and compares old
 * rows with new ones. RingPainterItem has no texts and only repaints.
 */
#include "features/me/widgets/stats_charts.h"

#include "core/utils/format.h"
#include "features/me/widgets/chart_nodes.h"

#include <QFontMetricsF>
#include <QJSEngine>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>

#include <algorithm>

namespace {

constexpr double kMinShare = 0.06;
// The rest of the slot stays free above the tallest bar for its value: in a slot of 100 px that
// bar is 85 px, which leaves 15 px for the 3 px gap and a text of up to 12 px.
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
    // The negated test also catches NaN, which `fraction <= 0` would let through.
    if (!(fraction > 0))
        return 0;
    // 0.02 is raised to 0.06 and 1.7 is held to 1.
    return std::max(std::clamp(fraction, 0.0, 1.0), kMinShare);
}

qint64 columnScale(const QList<qint64> &values)
{
    // Starting at 1 keeps the divisor above zero for an empty list or one with no positive value.
    qint64 scale = 1;
    for (const qint64 v : values)
        scale = std::max(scale, v);
    return scale;
}

double columnShare(qint64 value, qint64 scale)
{
    if (value <= 0)
        return 0;
    // With a scale of 200, a value of 50 gives 0.25 x 0.85 = 0.2125, and a value of 1 gives
    // 0.00425, raised to 0.06. Nothing caps the result, so the scale must be at least as large as
    // the value, as columnScale() over the same columns makes it.
    return std::max(double(value) / double(std::max<qint64>(scale, 1)) * kTallestShare, kMinShare);
}

QString columnLabel(const QString &label, bool abbreviate)
{
    // The empty test has to come before at(0) below.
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
    // 25 gives 90 degrees; 130 is held to 100 and gives the full 360.
    return double(std::min<qint64>(pct, 100)) / 100 * 360;
}

QString StatCharts::initialOf(const QString &name) const
{
    return displayInitial(name);
}

StatCharts *StatCharts::create(QQmlEngine *, QJSEngine *)
{
    // One object serves every engine. C++ ownership stops an engine from deleting it on shutdown,
    // while this static pointer would still be handed to the next engine.
    static auto *charts = new StatCharts();
    QJSEngine::setObjectOwnership(charts, QJSEngine::CppOwnership);
    return charts;
}

namespace {

// A Text's own properties, found once: every text of every chart is the same type.
struct TextProperties {
    const QMetaObject *type = nullptr;
    QMetaProperty text, font, color, textFormat, horizontalAlignment, verticalAlignment;
};

// A cache of one entry, keyed by the meta-object: a text of another type replaces what was found.
// The reference points at that single entry, so use it before asking about another item.
const TextProperties &textProperties(const QObject *text)
{
    static TextProperties found;
    const QMetaObject *type = text->metaObject();
    if (found.type != type) {
        const auto property = [type](const char *name) { return type->property(type->indexOfProperty(name)); };
        found = {type,
                 property("text"),
                 property("font"),
                 property("color"),
                 property("textFormat"),
                 property("horizontalAlignment"),
                 property("verticalAlignment")};
    }
    return found;
}

} // namespace

StatColumnTexts::~StatColumnTexts() = default;

QQuickItem *StatColumnTexts::make(QQuickItem *chart, QQmlComponent *component, const Row &row, const QFont &font) const
{
    // A component declared in QML brings the context it was written in; one without a context is
    // created in the chart's own.
    QQmlContext *context = component->creationContext() ? component->creationContext() : qmlContext(chart);
    QObject *object = component->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // beginCreate() must be paired with completeCreate() even when the object is not an item
        // and is about to be deleted.
        if (object) {
            component->completeCreate();
            delete object;
        }
        // show() stores this null in the list too, so the items after it still line up with their
        // rows.
        return nullptr;
    }
    // Everything set before the text completes, so that it lays itself out once.
    const TextProperties &p = textProperties(item);
    item->setObjectName(QLatin1String(m_objectName));
    // The first parent owns the text and deletes it with the chart; the second places it in the
    // chart's scene and coordinates.
    item->setParent(chart);
    item->setParentItem(chart);
    // Service and user texts are never read as markup.
    p.textFormat.write(item, int(Qt::PlainText));
    p.horizontalAlignment.write(item, int(Qt::AlignHCenter));
    p.verticalAlignment.write(item, int(m_verticalAlignment));
    p.font.write(item, font);
    p.color.write(item, row.colour);
    p.text.write(item, row.text);
    item->setPosition({row.x, row.y});
    item->setSize({row.width, row.height});
    item->setClip(row.clip);
    component->completeCreate();
    return item;
}

// Item i shows row i. Items both lists have are rewritten in place, surplus ones are dropped from
// the end and missing ones are made. m_items is never longer than m_rows, but it can be shorter
// when there was no component to make texts from; a later call with a component fills the gap.
void StatColumnTexts::show(QQuickItem *chart, QQmlComponent *component, const QList<Row> &rows, const QFont &font)
{
    const bool fontMoved = font != m_font;
    const qsizetype kept = std::min(m_items.size(), rows.size());
    for (qsizetype i = 0; i < kept; ++i) {
        QQuickItem *item = m_items[i];
        if (!item)
            continue;
        const Row &was = m_rows[i];
        const Row &now = rows[i];
        const TextProperties &p = textProperties(item);
        // The font is not part of a Row, so it is written before the test that skips unchanged
        // rows.
        if (fontMoved)
            p.font.write(item, font);
        if (was == now)
            continue;
        if (was.text != now.text)
            p.text.write(item, now.text);
        if (was.colour != now.colour)
            p.color.write(item, now.colour);
        item->setPosition({now.x, now.y});
        item->setSize({now.width, now.height});
        item->setClip(now.clip);
    }
    while (m_items.size() > rows.size()) {
        QPointer<QQuickItem> item = m_items.takeLast();
        if (item) {
            // deleteLater() waits for the event loop, so the text leaves the scene now and cannot
            // show in a frame before that.
            item->setParentItem(nullptr);
            item->deleteLater();
        }
    }
    if (component) {
        for (qsizetype i = m_items.size(); i < rows.size(); ++i)
            m_items.append(make(chart, component, rows[i], font));
    }
    // Stored last, because the loop above compares against the old rows and the old font.
    m_rows = rows;
    m_font = font;
}

StatColumnsItem::StatColumnsItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
    setFlag(ItemHasContents, true);
}

void StatColumnsItem::componentComplete()
{
    // The base call marks the item complete, which placeTexts() tests, so it has to come first.
    QQuickItem::componentComplete();
    placeTexts();
}

void StatColumnsItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A pure move needs no work: the texts and the node move with the item.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        placeTexts();
    }
}

// The field is stored before placeTexts(), which reads the members, and the texts are in place
// before changed() reaches any handler. An equal value returns early, without a signal or a
// repaint.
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
        // A missing key gives an empty label, 0 or false. The value arrives as a real and loses
        // its fraction: 3.9 becomes 3.
        out.append({map.value(QStringLiteral("label")).toString(), qint64(map.value(QStringLiteral("value")).toDouble()),
                    map.value(QStringLiteral("highlighted")).toBool()});
    }
    setColumns(out);
}

void StatColumnsItem::setTextComponent(QQmlComponent *component)
{
    if (m_textComponent == component)
        return;
    // This bypasses assign() and counts no repaint, as the boxes do not depend on the component.
    // Texts already made stay; only missing ones are made from the new component.
    m_textComponent = component;
    placeTexts();
    emit changed();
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
    // The strip kept free under the slots. With labels 14 px high it is 20 px, so in an item 120
    // px high the slots end at 100 and the labels run from 106 to 120.
    return kLabelGap + QFontMetricsF(m_labelFont).height();
}

QRectF StatColumnsItem::slotRect(int index) const
{
    const auto n = m_columns.size();
    if (index < 0 || index >= n)
        return {};
    // n columns have n - 1 gaps: 7 columns in 246 px are (246 - 36) / 7 = 30 px wide, and column 2
    // starts at 72. The index test above has already returned for an empty list, so n is not zero
    // here.
    const double w = (width() - kColumnGap * double(n - 1)) / double(n);
    // An item too small for its gaps or label strip gives an empty slot rather than a negative
    // size.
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
    // In a slot 100 px high, values of 50 and 200 give bars of 21.25 and 85 px. A value of 0 gives
    // height 0 with its top at the slot's bottom, so its text still stands just above that edge.
    const double h = slot.height() * columnShare(m_columns[index].value, columnScale(values));
    return QRectF(slot.left(), slot.bottom() - h, slot.width(), h);
}

void StatColumnsItem::placeTexts()
{
    if (!isComponentComplete())
        return;
    QColor valueColour = m_mutedColour;
    // Scales the alpha the colour already has, so a translucent muted colour stays translucent.
    // Labels use the muted colour unscaled.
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
    m_valueTexts.show(this, m_textComponent, values, m_valueFont);
    m_labelTexts.show(this, m_textComponent, labels, m_labelFont);
}

// Runs on the render thread while the GUI thread is blocked, so it may read the chart's members
// without a lock.
QSGNode *StatColumnsItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    QColor slotFill = m_slotColour;
    slotFill.setAlphaF(slotFill.alphaF() * kSlotOpacity);
    QList<ChartBox> boxes;
    boxes.reserve(m_columns.size() * 2);
    for (int i = 0; i < m_columns.size(); ++i) {
        const QRectF slot = slotRect(i);
        const QRectF bar = barRect(i);
        // A slot 8 px wide gets a radius of 4, so opposite corners never overlap.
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
    // Kept as given; the limits are applied when drawing. 120 and 130 draw the same full ring but
    // still count as a change.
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
