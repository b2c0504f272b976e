/*
 * Works out how many columns fit, how wide a cell is and which people are shown, from the people,
 * width, layout, row limit and expanded flag. The results are computed on each read and not
 * stored, so the single changed signal covers inputs and results together.
 */
#include "features/content/sections/person_grid_layout.h"

#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeastColumns = 4;
constexpr double kColumnPitch = 144;

} // namespace

int PersonGridLayout::columnsFor(double width, bool wide)
{
    if (!wide)
        return kLeastColumns;
    // A row of n cells has n - 1 gaps, so one gap is added before dividing by the pitch of cell
    // plus gap. A width of 1000 gives 1012 / 144, so 7 columns of about 132.6 each.
    return std::max(kLeastColumns, int(std::floor((width + kGap) / kColumnPitch)));
}

double PersonGridLayout::cellWidthFor(double width, int columns)
{
    return std::max(0.0, (width - (columns - 1) * kGap) / columns);
}

bool PersonGridLayout::collapsibleFor(int total, int visible)
{
    const int hidden = total - visible;
    // With 8 visible the limit is 9 / 2 = 4 hidden, so 12 people collapse and 11 are all shown.
    return hidden > 0 && hidden >= (visible + 1) / 2;
}

QVariantList PersonGridLayout::deduplicated(const QVariantList &people)
{
    QVariantList out;
    QSet<qint64> taken;
    for (const QVariant &entry : people) {
        const QVariant id = entry.toMap().value(QStringLiteral("personId"));
        if (id.isValid() && !id.isNull()) {
            if (taken.contains(id.toLongLong()))
                continue;
            taken.insert(id.toLongLong());
        }
        out.append(entry);
    }
    return out;
}

void PersonGridLayout::setPeople(const QVariantList &people)
{
    m_people = deduplicated(people);
    emit changed();
}

void PersonGridLayout::setAvailableWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

void PersonGridLayout::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    emit changed();
}

void PersonGridLayout::setRows(int rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    emit changed();
}

void PersonGridLayout::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit changed();
}

bool PersonGridLayout::collapsible() const
{
    // With no row limit visibleCount() is 0, and without the first test everyone would count as
    // hidden.
    return m_rows > 0 && collapsibleFor(int(m_people.size()), visibleCount());
}

// Does not depend on the expanded flag, so the number stays the same while the grid is open.
int PersonGridLayout::hiddenCount() const
{
    return collapsible() ? int(m_people.size()) - visibleCount() : 0;
}

QVariantList PersonGridLayout::shown() const
{
    if (collapsible() && !m_expanded)
        return m_people.mid(0, visibleCount());
    return m_people;
}

#include "moc_person_grid_layout.cpp"
