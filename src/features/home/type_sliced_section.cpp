/*
 * Shows one content type's list at a time out of a set that is loaded whole. Under the filter
 * "all" the tab picks the slice, otherwise the filter does; setTab(), update() and fetchMore()
 * change the state and then publish it through refreshTitles(). Loading more asks for a longer
 * set, not for a next page.
 */
#include "features/home/type_sliced_section.h"

#include "features/home/home_page_order.h"
#include "features/home/rail_metrics.h"

#include <QPointer>

#include <array>

namespace {
constexpr std::array kTabSlices{"movie", "series", "anime", "asian"};
constexpr std::array kTabLabels{"Movie", "TV Show", "Anime", "Asian"};
} // namespace

TypeSlicedSection::TypeSlicedSection(const HomeSectionPlan &plan, Loader loader, QObject *parent)
    : HomeSection(plan, parent), m_loader(std::move(loader))
{
    if (plan.row)
        m_byType = plan.row->byType;
}

QString TypeSlicedSection::slice() const
{
    return showTabs() ? QString::fromLatin1(kTabSlices[std::size_t(m_tab)]) : filter();
}

QStringList TypeSlicedSection::tabLabels() const
{
    QStringList labels;
    for (const char *label : kTabLabels)
        labels.push_back(QString::fromLatin1(label));
    return labels;
}

double TypeSlicedSection::tabStripWidth() const
{
    return SegmentedTabsMetrics::stripWidthFor(tabLabels(), kTabInset, kOuterInset);
}

void TypeSlicedSection::update(const HomeSectionPlan &plan, const QString &newFilter)
{
    if (newFilter != filter())
        m_tab = 0;
    // While the row stays the same, the lists grown by fetchMore() and the finished marks are
    // kept.
    if (plan.row != m_plan.row) {
        m_byType = plan.row ? plan.row->byType : ContentSlices{};
        m_finished.clear();
        ++m_generation;
    }
    HomeSection::update(plan, newFilter);
    refreshTitles();
}

void TypeSlicedSection::setTab(int tab)
{
    if (tab < 0 || tab >= int(kTabSlices.size()) || tab == m_tab)
        return;
    m_tab = tab;
    refreshTitles();
}

void TypeSlicedSection::refreshTitles()
{
    const QList<ApiContent> *titles = findSlice(m_byType, slice());
    // A filter without a list shows the "all" list instead; a tab without one, under the filter
    // "all", shows an empty rail.
    if (!titles && filter() != HomeFilter::all)
        titles = findSlice(m_byType, HomeFilter::all);
    m_titles.setTitles(titles ? uniqueById(*titles) : QList<ApiContent>{});
    emit changed();
}

QCoro::Task<void> TypeSlicedSection::fetchMore()
{
    const QPointer<TypeSlicedSection> self(this);
    const QString asked = slice();
    const int generation = m_generation;
    // The limit is a total: with 24 titles held it asks for 48, and an answer that still holds 24
    // marks the slice finished. The slice is noted before the wait because the tab or filter may
    // change during it.
    const qsizetype held = sliceOf(m_byType, asked).size();
    std::optional<ContentSlices> answer;
    try {
        answer = co_await m_loader(int(held) + kPageStep);
    } catch (...) {
        // The rail asks again on its next scroll.
    }
    if (!self || !answer || generation != m_generation)
        co_return;
    m_byType = std::move(*answer);
    if (held >= sliceOf(m_byType, asked).size())
        m_finished.insert(asked);
    refreshTitles();
}

#include "moc_type_sliced_section.cpp"
