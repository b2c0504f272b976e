/*
 * Stacks labelled bars of differing heights and keeps model rows only for those in or near the
 * visible part. New bars, fonts or widths make the heights stale; the polish step then measures
 * each bar, stacks the tops and hands the range in view to StatBarRows. The rows read their texts
 * and positions back from the list by bar index, so they must not outlive the bars they point to.
 * measured() lets a reported height replace the calculated one and moves the bars below.
 * Calculated and reported heights go into a table shared by all lists.
 */
#include "features/me/widgets/stat_bar_list.h"

#include <QColor>
#include <QFontMetricsF>
#include <QQuickWindow>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Laid out as Text lays out plain text: design metrics, wrapping at word boundaries or anywhere,
// line feeds as line separators; a line's height is rounded up by the layout itself.
struct TextBox {
    double width = 0;
    double height = 0;
};

// Gives the size of the text in that font. A negative wrapWidth means no wrapping, so only line
// feeds start a new line.
TextBox layOutText(QString text, const QFont &font, double wrapWidth)
{
    // An empty text still takes the height of one line, so a bar without a label is not flattened.
    if (text.isEmpty())
        return {0, double(qCeil(QFontMetricsF(font).height()))};
    // QTextLayout does not break at a line feed, only at the separator character.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrapWidth >= 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    TextBox box;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no valid height or natural width until its width is set, so this comes before
        // both are read. Unwrapped lines get 2147483647 / 256 = 8388607, wide enough not to break.
        line.setLineWidth(wrapWidth >= 0 ? wrapWidth : double(INT_MAX / 256));
        box.height += line.height();
        box.width = std::max(box.width, double(line.naturalTextWidth()));
    }
    layout.endLayout();
    return box;
}

// The taller of the two texts sets the height above the track. A label of two 17-pixel lines
// beside a value of one such line gives 34 + kTrackGap + kTrackHeight.
double measureBar(const StatBarEntry &entry, const QFont &labelFont, const QFont &valueFont, double width)
{
    // The value keeps its natural width, the label wraps in what is left.
    const TextBox value = layOutText(entry.valueText, valueFont, -1);
    const TextBox label = layOutText(entry.label, labelFont, width - value.width - StatBarListItem::kValueGap);
    return std::max(label.height, value.height) + StatBarListItem::kTrackGap + StatBarListItem::kTrackHeight;
}

// The Stats tab is made afresh on each visit and brings the same lists back: a bar measured once
// for a width and its fonts is not laid out again. Only the GUI thread measures.
QHash<QString, double> &barHeights()
{
    static QHash<QString, double> heights;
    return heights;
}

// Holds what the height depends on; fraction and colour are left out because they do not change
// it. The separators keep value "1" with label "2a" apart from value "12" with label "a".
// Seventeen digits tell any two different widths apart.
QString barKey(const StatBarEntry &entry, const QFont &labelFont, const QFont &valueFont, double width)
{
    return labelFont.key() + QChar(0x1f) + valueFont.key() + QChar(0x1f) + QString::number(width, 'g', 17) + QChar(0x1f)
           + entry.valueText + QChar(0x1f) + entry.label;
}

void rememberBarHeight(const QString &key, double height)
{
    // A full table is emptied at once. Lists already measured are not affected, as they hold their
    // own copies in m_heights.
    constexpr qsizetype kMostKept = 20000;
    if (barHeights().size() >= kMostKept)
        barHeights().clear();
    barHeights().insert(key, height);
}

double sharedBarHeight(const StatBarEntry &entry, const QFont &labelFont, const QFont &valueFont, double width)
{
    const QString key = barKey(entry, labelFont, valueFont, width);
    const auto found = barHeights().constFind(key);
    if (found != barHeights().cend())
        return *found;
    const double height = measureBar(entry, labelFont, valueFont, width);
    rememberBarHeight(key, height);
    return height;
}

} // namespace

StatBarRows::StatBarRows(StatBarListItem *list)
    : m_list(list)
{
}

int StatBarRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant StatBarRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    // Rows count from the start of the shown range: with m_first at 10, row 2 is bar 12.
    const int bar = m_first + index.row();
    const StatBarEntry &entry = m_list->bar(bar);
    switch (role) {
    case BarIndexRole:
        return bar;
    case LabelRole:
        return entry.label;
    case ValueTextRole:
        return entry.valueText;
    case FractionRole:
        return entry.fraction;
    case ColourRole:
        return entry.colour;
    case TopRole:
        return m_list->barTop(bar);
    default:
        return {};
    }
}

QHash<int, QByteArray> StatBarRows::roleNames() const
{
    return {{BarIndexRole, "barIndex"}, {LabelRole, "label"},     {ValueTextRole, "valueText"},
            {FractionRole, "fraction"}, {ColourRole, "colour"},   {TopRole, "barY"}};
}

// Moves the shown range with as few row changes as it can, so that delegates of bars in both
// ranges survive. From bars 10 to 29, show(15, 25) removes rows 0 to 4 and appends ten rows for
// bars 30 to 39.
void StatBarRows::show(int first, int count)
{
    if (count <= 0) {
        clear();
        return;
    }
    const int end = first + count;
    // Ranges that share no bar, even if they touch, have nothing to keep, so the rows are made
    // anew.
    if (m_count == 0 || first >= m_first + m_count || end <= m_first) {
        clear();
        beginInsertRows({}, 0, count - 1);
        m_first = first;
        m_count = count;
        endInsertRows();
        return;
    }
    // The overlap stays: only the ends change.
    if (first > m_first) {
        const int n = first - m_first;
        beginRemoveRows({}, 0, n - 1);
        // m_first moves along with the removal, so the rows that stay still name the same bars:
        // what was row 5 with m_first at 10 becomes row 0 with m_first at 15.
        m_first = first;
        m_count -= n;
        endRemoveRows();
    }
    if (end < m_first + m_count) {
        const int n = m_first + m_count - end;
        beginRemoveRows({}, m_count - n, m_count - 1);
        m_count -= n;
        endRemoveRows();
    }
    if (first < m_first) {
        const int n = m_first - first;
        beginInsertRows({}, 0, n - 1);
        m_first = first;
        m_count += n;
        endInsertRows();
    }
    if (end > m_first + m_count) {
        const int n = end - (m_first + m_count);
        beginInsertRows({}, m_count, m_count + n - 1);
        m_count += n;
        endInsertRows();
    }
}

void StatBarRows::clear()
{
    if (m_count == 0)
        return;
    beginRemoveRows({}, 0, m_count - 1);
    m_count = 0;
    endRemoveRows();
}

void StatBarRows::topsMoved(int from)
{
    // from counts bars, not rows. With m_first at 10, a move from bar 12 on starts at row 2, one
    // from bar 3 on starts at row 0, and one past the last shown bar emits nothing.
    const int row = std::max(0, from - m_first);
    if (row < m_count)
        emit dataChanged(index(row), index(m_count - 1), {TopRole});
}

StatBarListItem::StatBarListItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_rows(this)
{
}

void StatBarListItem::setBars(const QVariantList &bars)
{
    // Goes first, because the rows read m_bars by index and would point into the emptied list.
    m_rows.clear();
    m_source = bars;
    m_bars.clear();
    m_bars.reserve(bars.size());
    for (const QVariant &value : bars) {
        const QVariantMap map = value.toMap();
        StatBarEntry entry;
        entry.label = map.value(QStringLiteral("label")).toString();
        entry.valueText = map.value(QStringLiteral("valueText")).toString();
        entry.fraction = map.value(QStringLiteral("fraction")).toDouble();
        const QVariant colour = map.value(QStringLiteral("colour"));
        // A null from QML arrives as a valid variant that holds null, so both tests are needed to
        // leave the colour unset.
        if (colour.isValid() && !colour.isNull())
            entry.colour = colour;
        m_bars.append(entry);
    }
    invalidate();
    emit barsChanged();
}

void StatBarListItem::setLabelFont(const QFont &font)
{
    if (font == m_labelFont)
        return;
    m_labelFont = font;
    invalidate();
    emit fontsChanged();
}

void StatBarListItem::setValueFont(const QFont &font)
{
    if (font == m_valueFont)
        return;
    m_valueFont = font;
    invalidate();
    emit fontsChanged();
}

double StatBarListItem::barTop(int index)
{
    ensureMeasured();
    return index >= 0 && index < m_tops.size() ? m_tops[index] : 0;
}

double StatBarListItem::barHeight(int index)
{
    ensureMeasured();
    return index >= 0 && index < m_heights.size() ? m_heights[index] : 0;
}

// Replaces a calculated height with the one a bar reports. If a bar stored at 48 reports 65, the
// bars after it move down by 17 while its own top stays.
void StatBarListItem::measured(int index, double height)
{
    // A bar laid out for another width reports a height the next measuring replaces anyway.
    if (!m_measured || width() != m_measuredWidth || index < 0 || index >= m_heights.size() || !(height > 0))
        return;
    // A repeated or nearly equal report ends here, so that layout and reports do not set each
    // other off without end.
    if (std::abs(m_heights[index] - height) < 0.01)
        return;
    m_heights[index] = height;
    // Kept in the shared table too, so that the next list with this bar, width and fonts starts
    // from the reported height.
    rememberBarHeight(barKey(m_bars[index], m_labelFont, m_valueFont, m_measuredWidth), height);
    restack(index);
    m_rows.topsMoved(index + 1);
    refresh();
}

void StatBarListItem::componentComplete()
{
    QQuickItem::componentComplete();
    refollow();
}

void StatBarListItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Labels wrap by width, so only a new width makes the heights stale; a move or a new height
    // only affects which bars are in view.
    if (newGeometry.width() != oldGeometry.width())
        invalidate();
    else
        refresh();
}

void StatBarListItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Both changes can give the list other ancestors or another window, so the connections made by
    // follow() no longer fit.
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        refollow();
    } else if (change == ItemVisibleHasChanged && value.boolValue) {
        // updatePolish does nothing while the list is hidden, so the skipped work has to be asked
        // for again.
        refresh();
    }
}

void StatBarListItem::updatePolish()
{
    // A list made in slices (an asynchronous loader, hidden until it is ready) can be polished
    // before it is complete: it makes its bars once it is complete and shown.
    if (!isComponentComplete() || !isVisible())
        return;
    if (m_refollow) {
        m_refollow = false;
        follow();
    }
    // Comes before the window test, so the implicit height is right even when no rows can be
    // shown.
    ensureMeasured();
    // Without a window, viewport() would have nothing to fall back on when there is no m_view.
    if (m_bars.isEmpty() || !window()) {
        m_rows.clear();
        return;
    }
    // Half a view more on each side: a short scroll finds its bars made.
    const QRectF view = viewport();
    // A view 600 high gets 300 more on each side, one 300 high gets the minimum of 200.
    const double margin = std::max(view.height() / 2, 200.0);
    const double top = view.top() - margin;
    const double bottom = view.bottom() + margin;
    // The first bar ending below the top, the first starting at or below the bottom.
    int first = 0;
    {
        // Bars before lo end at or above top, bars from hi on end below it. With tops 0, 50, 100
        // and heights of 40, a top of 90 gives first = 2, because bar 1 ends exactly there. If no
        // bar ends below top, first is the bar count and no rows are shown.
        int lo = 0, hi = int(m_bars.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (m_tops[mid] + m_heights[mid] <= top)
                lo = mid + 1;
            else
                hi = mid;
        }
        first = lo;
    }
    // Searching from first on keeps the count from going negative; a count of 0 makes show() clear
    // the rows.
    const auto end = std::lower_bound(m_tops.cbegin() + first, m_tops.cend(), bottom);
    m_rows.show(first, int(end - (m_tops.cbegin() + first)));
}

void StatBarListItem::invalidate()
{
    m_measured = false;
    refresh();
}

void StatBarListItem::ensureMeasured()
{
    if (m_measured && width() == m_measuredWidth)
        return;
    // Both marks are set before the work, because restack and topsMoved emit signals whose
    // handlers may read barTop; that call then returns early and does not measure again.
    m_measured = true;
    m_measuredWidth = width();
    m_heights.resize(m_bars.size());
    for (qsizetype i = 0; i < m_bars.size(); ++i)
        m_heights[i] = sharedBarHeight(m_bars[i], m_labelFont, m_valueFont, m_measuredWidth);
    restack(0);
    m_rows.topsMoved(0);
}

// Recomputes the tops from bar from on; the top and height of the bar before it must already be
// right. Heights 40 and 60 give tops 0 and 40 + kBarSpacing and an implicit height of 100 +
// kBarSpacing.
void StatBarListItem::restack(int from)
{
    m_tops.resize(m_heights.size());
    double y = from > 0 ? m_tops[from - 1] + m_heights[from - 1] + kBarSpacing : 0;
    for (qsizetype i = from; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i] + kBarSpacing;
    }
    // The loop adds a gap after the last bar as well, which is taken off here.
    setImplicitHeight(m_heights.isEmpty() ? 0 : y - kBarSpacing);
}

void StatBarListItem::follow()
{
    // Drops the connections to the former ancestors first; otherwise they would pile up with each
    // call.
    unfollow();
    // Moving any item between the list and its view, scrolling the view or resizing it moves
    // what the view shows of the list.
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        m_following << connect(item, &QQuickItem::yChanged, this, &StatBarListItem::refresh)
                    << connect(item, &QQuickItem::parentChanged, this, &StatBarListItem::refollow);
        // Tested by class name, as the C++ class of Flickable is private to Qt; derived views such
        // as ListView match too. The walk stops at the nearest one.
        if (item->inherits("QQuickFlickable")) {
            m_view = item;
            m_following << connect(item, &QQuickItem::heightChanged, this, &StatBarListItem::refresh);
            return;
        }
    }
    // Reached only when no ancestor is a Flickable: the window itself is then the view.
    if (QQuickWindow *w = window())
        m_following << connect(w, &QWindow::heightChanged, this, &StatBarListItem::refresh);
}

void StatBarListItem::unfollow()
{
    for (const QMetaObject::Connection &c : std::as_const(m_following))
        disconnect(c);
    m_following.clear();
    m_view = nullptr;
}

// The visible area in the list's own coordinates. If the list starts at the top of the content and
// the view is scrolled by 500, the top is 500. Needs m_view or a window.
QRectF StatBarListItem::viewport() const
{
    if (m_view)
        return m_view->mapRectToItem(this, QRectF(0, 0, m_view->width(), m_view->height()));
    QQuickWindow *w = window();
    return w->contentItem()->mapRectToItem(this, QRectF(0, 0, w->width(), w->height()));
}

#include "moc_stat_bar_list.cpp"
