/*
 * Holds the behaviour that home sections share, and the factory that picks a section's class from
 * its plan. A section is constructed with a plan and then brought up to date through update(),
 * which the factory calls for the first time itself. Paging goes through loadMore(), which lets
 * one fetchMore() of the subclass run at a time and reports its start and end through
 * loadingMoreChanged().
 */
#include "features/home/home_section.h"

#include "features/home/next_watch_section.h"

#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/collection/franchise_opener.h"
#include "features/collection/franchise_card_metrics.h"

#include "features/home/bucket_section.h"
#include "features/home/continue_section.h"
#include "features/home/tail_rail_section.h"
#include "features/home/trending_section.h"
#include "features/home/type_sliced_section.h"

#include <QPointer>

// Key and kind are copied out of the plan because their properties are CONSTANT: update() replaces
// the plan but leaves these two as they were.
HomeSection::HomeSection(const HomeSectionPlan &plan, QObject *parent)
    : QObject(parent), m_plan(plan), m_key(plan.key), m_kind(plan.kind)
{
}

QString HomeSection::kindName() const
{
    switch (m_kind) {
    case HomeSectionKind::Continue: return QStringLiteral("continue");
    case HomeSectionKind::NextWatch: return QStringLiteral("nextWatch");
    case HomeSectionKind::Trending: return QStringLiteral("trending");
    case HomeSectionKind::TypeSliced: return QStringLiteral("typeSliced");
    case HomeSectionKind::Franchises: return QStringLiteral("franchises");
    case HomeSectionKind::Bucket: return QStringLiteral("bucket");
    case HomeSectionKind::TailRail: return QStringLiteral("tailRail");
    case HomeSectionKind::Note: return QStringLiteral("note");
    }
    return {};
}

QStringList HomeSection::franchiseNames() const
{
    QStringList names;
    if (m_plan.row)
        for (const ApiFranchise &f : m_plan.row->franchises)
            names.push_back(f.name);
    return names;
}

QVariantList HomeSection::franchiseCards() const
{
    // Cards keep the order of the row's franchises, which lets openFranchiseAt use a card's index
    // directly.
    QVariantList cards;
    if (m_plan.row)
        for (const ApiFranchise &f : m_plan.row->franchises)
            cards.push_back(FranchiseCardMetrics::cardOf(f));
    return cards;
}

void HomeSection::openFranchiseAt(QQuickItem *context, int index)
{
    if (!m_plan.row || index < 0 || index >= m_plan.row->franchises.size())
        return;
    const ApiFranchise &f = m_plan.row->franchises[index];
    runInBackground(openFranchise(context, f.name, f.slug, f.description), lcShell, "franchise not opened");
}

void HomeSection::update(const HomeSectionPlan &plan, const QString &filter)
{
    // Compared before the members are overwritten, and signalled after, so listeners read the new
    // values and an identical rebuild stays silent.
    const bool same = plan == m_plan && filter == m_filter;
    m_plan = plan;
    m_filter = filter;
    if (!same)
        emit changed();
}

void HomeSection::seeAll(QQuickItem *context)
{
    if (m_seeAll && hasSeeAll())
        m_seeAll(context, this);
}

void HomeSection::loadMore()
{
    if (m_loadingMore || !canLoadMore())
        return;
    // A QCoro task starts running at once, so m_loadingMore is already set when this returns and a
    // second call is turned away. Dropping the returned task does not stop it.
    runLoadMore();
}

QCoro::Task<void> HomeSection::runLoadMore()
{
    const QPointer<HomeSection> self(this);
    m_loadingMore = true;
    emit loadingMoreChanged();
    co_await fetchMore();
    // The section may be deleted while the fetch is pending; the QPointer is then null and no
    // member may be touched.
    if (!self)
        co_return;
    m_loadingMore = false;
    emit loadingMoreChanged();
}

HomeSection *makeHomeSection(const HomeSectionPlan &plan, const QString &filter, const HomeLoaders &loaders,
                             QObject *parent)
{
    HomeSection *section = nullptr;
    switch (plan.kind) {
    case HomeSectionKind::Trending: section = new TrendingSection(plan, loaders.trending, parent); break;
    case HomeSectionKind::TypeSliced:
        // Latest and Top Rated share this kind, so the key decides which loader the section gets.
        section = new TypeSlicedSection(plan, plan.key == HomeKeys::latest ? loaders.latest : loaders.topRated, parent);
        break;
    case HomeSectionKind::Bucket: section = new BucketSection(plan, loaders.watchType, parent); break;
    case HomeSectionKind::TailRail: section = new TailRailSection(plan, loaders.watchTypePage, parent); break;
    case HomeSectionKind::Continue: section = new ContinueSection(plan, parent); break;
    case HomeSectionKind::NextWatch: section = new NextWatchSection(plan, parent); break;
    default: section = new HomeSection(plan, parent); break;
    }
    // Called after construction so that a subclass's override runs, which a call from the base
    // constructor would not reach. It also hands over the filter, which the constructors are not
    // given.
    section->update(plan, filter);
    return section;
}

#include "moc_home_section.cpp"
