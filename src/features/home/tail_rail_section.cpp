/*
 * Shows a growing list of titles for one slug. update and fetchMore maintain the unfiltered pool,
 * then refreshTitles derives the visible list from it, so a new filter needs no new load.
 */
#include "features/home/tail_rail_section.h"

#include <QPointer>

TailRailSection::TailRailSection(const HomeSectionPlan &plan, Loader loader, QObject *parent)
    : HomeSection(plan, parent), m_loader(std::move(loader))
{
    if (plan.row) {
        m_slug = plan.row->slug.value_or(QString());
        m_pool = tailItems(*plan.row);
    }
}

void TailRailSection::update(const HomeSectionPlan &plan, const QString &filter)
{
    const QString slug = plan.row ? plan.row->slug.value_or(QString()) : QString();
    if (slug != m_slug) {
        m_slug = slug;
        m_pool = plan.row ? tailItems(*plan.row) : QList<ApiContent>{};
        m_finished = false;
    }
    HomeSection::update(plan, filter);
    refreshTitles();
}

void TailRailSection::refreshTitles()
{
    QList<ApiContent> visible = m_pool;
    if (filter() != HomeFilter::all)
        visible.removeIf([&](const ApiContent &c) { return !c.matchesSlice(filter()); });
    m_titles.setTitles(uniqueById(visible));
    emit changed();
}

QCoro::Task<void> TailRailSection::fetchMore()
{
    const QPointer<TailRailSection> self(this);
    const QString slug = m_slug;
    const qsizetype held = m_pool.size();
    std::optional<ApiPage> answer;
    try {
        // The limit is a total, not an offset: with 24 titles held it asks for 48.
        answer = co_await m_loader(slug, int(held) + kPageStep);
    } catch (...) {
    }
    // During the wait the section may be destroyed or change slug, so self is tested before m_slug
    // is read. A failed load leaves m_finished alone, so a later call can try again.
    if (!self || !answer || m_slug != slug)
        co_return;
    // The answer replaces the whole pool; one that is no longer than the pool ends the loading.
    if (answer->items.size() > m_pool.size())
        m_pool = std::move(answer->items);
    else
        m_finished = true;
    refreshTitles();
}

#include "moc_tail_rail_section.cpp"
