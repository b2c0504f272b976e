/*
 * Holds trending lists per content type for one time window at a time. They start from the home
 * row given at construction; picking another window drops them and asks the loader for new ones.
 * Later changes of lists or filter go through refreshTitles(), which fills the rail, derives the
 * carousel pages from it and emits changed().
 */
#include "features/home/trending_section.h"

#include "features/home/rail_metrics.h"
#include "features/home/trending_metrics.h"

#include <QPointer>

#include <array>

namespace {
// m_window indexes this array and the labels below, so both need the same order: index 1 asks for
// "week" and reads "Week".
constexpr std::array kWindowWords{"day", "week", "month"};
constexpr std::array kWindowLabels{"Day", "Week", "Month"};
} // namespace

TrendingSection::TrendingSection(const HomeSectionPlan &plan, Loader loader, QObject *parent)
    : HomeSection(plan, parent), m_loader(std::move(loader))
{
    if (plan.row)
        m_byType = plan.row->byType;
}

QString TrendingSection::noteText() const
{
    if (loading() || m_titles.count() > 0)
        return {};
    return m_failed ? QStringLiteral("Trending didn't load.") : QStringLiteral("Nothing trending here right now.");
}

QString TrendingSection::railKey() const
{
    return QStringLiteral("trending-%1-%2").arg(filter()).arg(m_window);
}

QStringList TrendingSection::windowLabels() const
{
    QStringList labels;
    for (const char *label : kWindowLabels)
        labels.push_back(QString::fromLatin1(label));
    return labels;
}

double TrendingSection::windowStripWidth() const
{
    return SegmentedTabsMetrics::stripWidthFor(windowLabels(), kTabInset, kOuterInset, kLetterSpacing);
}

QString TrendingSection::windowWord() const
{
    return QString::fromLatin1(kWindowWords[std::size_t(m_window)]);
}

std::optional<NetImageAddress> TrendingSection::firstPictureAt(double pageWidth, double pageRatio,
                                                               double sourceRatio) const
{
    if (m_pages.count() == 0)
        return std::nullopt;
    return NetImageAddress::forView(m_pages.imageAt(0), TrendingHeroMetrics::pictureWidthFor(pageWidth, pageRatio),
                                    sourceRatio);
}

void TrendingSection::update(const HomeSectionPlan &plan, const QString &filter)
{
    // The row it first read stays; a new filter picks another of its lists.
    HomeSectionPlan kept = plan;
    kept.row = m_plan.row;
    HomeSection::update(kept, filter);
    refreshTitles();
}

void TrendingSection::refreshTitles()
{
    QList<ApiContent> titles;
    if (m_byType) {
        bool found = false;
        for (const auto &[slice, list] : *m_byType)
            if (slice == filter()) {
                titles = list;
                found = true;
                break;
            }
        // A filter with no list of its own falls back to the "all" list; one whose list is present
        // but empty stays empty.
        if (!found)
            titles = sliceOf(*m_byType, HomeFilter::all);
    }
    m_titles.setTitles(uniqueById(titles));
    m_pages.setTitles(TrendingHeroMetrics::pagesOf(m_titles.titles()));
    emit changed();
}

void TrendingSection::pickWindow(int index)
{
    if (index == m_window || index < 0 || index >= int(kWindowWords.size()))
        return;
    m_window = index;
    // No lists and no failure is what loading() reports as loading, so the refresh below empties
    // the rail before the fetch starts.
    m_byType.reset();
    m_failed = false;
    refreshTitles();
    fetchWindow(index);
}

QCoro::Task<void> TrendingSection::fetchWindow(int index)
{
    const QPointer<TrendingSection> self(this);
    std::optional<ContentSlices> answer;
    try {
        answer = co_await m_loader(kWindowLimit, QString::fromLatin1(kWindowWords[std::size_t(index)]));
    } catch (...) {
    }
    // Picking Week and then Month leaves m_window at 2, so Week's answer, with index 1, is dropped
    // here. self is tested first because m_window dies with the section.
    if (!self || m_window != index)
        co_return;
    m_byType = std::move(answer);
    // A loader that threw left the answer empty, which ends the loading state as a failure.
    m_failed = !m_byType;
    refreshTitles();
}

#include "moc_trending_section.cpp"
