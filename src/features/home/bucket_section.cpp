/*
 * Runs a rail whose titles come from one chosen bucket at a time. The first list arrives with the
 * plan; a pick empties the rail and loads anew, and paging asks for a longer list. Both loads may
 * finish after another pick or after the section is gone, so they check for that before they store
 * anything, then publish through one refresh.
 */
#include "features/home/bucket_section.h"

#include <QPointer>

BucketSection::BucketSection(const HomeSectionPlan &plan, Loader loader, QObject *parent)
    : HomeSection(plan, parent), m_loader(std::move(loader))
{
    if (!plan.row)
        return;
    m_buckets = plan.row->buckets;
    // The row's default bucket, else the first one, else an empty slug when there are no buckets.
    m_slug = plan.row->defaultSlug.value_or(m_buckets.isEmpty() ? QString() : m_buckets.first().slug);
    m_items = tailItems(*plan.row);
}

QVariantList BucketSection::buckets() const
{
    QVariantList list;
    for (const ApiBucket &b : m_buckets)
        list.push_back(QVariantMap{{QStringLiteral("value"), b.slug}, {QStringLiteral("slug"), b.slug},
                                   {QStringLiteral("label"), b.label}});
    return list;
}

QString BucketSection::emptyText() const
{
    return m_failed ? QStringLiteral("That didn't load. Pick it again to retry.")
                    : QStringLiteral("Nothing in this bucket yet.");
}

QString BucketSection::bucketLabel() const
{
    for (const ApiBucket &b : m_buckets)
        if (b.slug == m_slug)
            return b.label;
    return m_buckets.isEmpty() ? QString() : m_buckets.first().label;
}

void BucketSection::update(const HomeSectionPlan &plan, const QString &filter)
{
    // A bucket rail does not take new home data: its buckets, choice and titles stay.
    HomeSectionPlan kept = plan;
    // The held row goes into the copy, so the base class sees the rest of the new plan but not its
    // row.
    kept.row = m_plan.row;
    HomeSection::update(kept, filter);
    refreshTitles();
}

void BucketSection::refreshTitles()
{
    // Duplicates are dropped only from what is shown; m_items keeps them, as paging counts by its
    // size.
    m_titles.setTitles(m_items ? uniqueById(*m_items) : QList<ApiContent>{});
    emit changed();
}

void BucketSection::pick(const QString &slug)
{
    if (slug == m_slug)
        return;
    // Set before the fetch starts, because the answer is kept only if its slug is still the chosen
    // one.
    m_slug = slug;
    m_items.reset();
    m_failed = false;
    m_finished = false;
    refreshTitles();
    fetchBucket(slug);
}

QCoro::Task<void> BucketSection::fetchBucket(QString slug)
{
    const QPointer<BucketSection> self(this);
    std::optional<QList<ApiContent>> answer;
    try {
        answer = co_await m_loader(slug, kPageStep);
    } catch (...) {
    }
    if (!self || m_slug != slug)
        co_return;
    m_items = std::move(answer);
    // A loader that threw leaves no answer, which marks the failure and ends the loading state.
    m_failed = !m_items;
    refreshTitles();
}

QCoro::Task<void> BucketSection::fetchMore()
{
    const QPointer<BucketSection> self(this);
    const QString slug = m_slug;
    const qsizetype held = m_items->size();
    std::optional<QList<ApiContent>> answer;
    try {
        // The loader knows a limit but no offset: with 24 titles held it is asked for 48 from the
        // start.
        answer = co_await m_loader(slug, int(held) + kPageStep);
    } catch (...) {
    }
    if (!self || !answer || m_slug != slug || !m_items)
        co_return;
    // A longer list replaces the held one; no growth means the bucket is exhausted. A failed load
    // returned above, so paging stays open.
    if (answer->size() > m_items->size())
        m_items = std::move(*answer);
    else
        m_finished = true;
    refreshTitles();
}

#include "moc_bucket_section.cpp"
